#pragma once
// `cobranca retorno` opens the module's return screens through its export, as the ERP does;
// `cobranca capturar-telas` draws them off screen on a demo database and saves pictures of them.

#include <QString>
#include <QStringList>

namespace host {

// The commands below run without the host's own Qt application object: the module (or the
// picture taker) makes the windowed one.
bool comandoDeTelas(const QStringList &arguments);
// The commands below draw (a PDF report) and need a graphical application object, off screen.
bool comandoQueDesenha(const QStringList &arguments);
// The list screen of company `empresa` through the module's export, modal or not.
int abreRetorno(const QString &db, double empresa, bool modal);
// Pictures of the screens in `saida`, from the demo database in `db` (made when it holds none).
int capturaTelas(const QString &db, const QString &saida);

} // namespace host
