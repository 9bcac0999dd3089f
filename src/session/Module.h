#pragma once
// Start-up and shut-down of the module inside the host's process, and the session entry points
// behind the exported functions.

namespace session {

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
