#pragma once
// Start-up and shut-down of the module inside the host's process, and the session entry points
// behind the exported functions.

class QCoreApplication;

namespace session {

// Makes a windowed application object (the screens' layer passes one).
using ApplicationMaker = QCoreApplication *(*)(int &argc, char **argv);
// The application object in force. When the host has none the module makes its own: a plain one,
// or the one `make` gives; a plain one the module made earlier is replaced by the windowed one.
// The host's own application object is never replaced.
QCoreApplication *ensureApplication(ApplicationMaker make = nullptr);

// When the host loads the module: the data module exists, nothing is connected yet, dates read
// and write as "dd/mm/yyyy".
void moduleLoad();
// Configures the main connection from the host's connection text and opens it.
void dbSync(const char *connectionText);
// Sets the company of the database session.
void setEmpresa(double empresa);
// Releases the module's objects; the host calls it last, before unloading.
void libExit();

} // namespace session
