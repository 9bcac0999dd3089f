#pragma once
// The module's screens on the desktop: the dialogs, the modal runner and the grid printer put in
// force, the list screen opened for the host (modal after the clock check, or modeless), and the
// screens still open released when the module exits.

#include <QDateTime>

namespace widgets {

// Qt dialogs, modal windows and the grid printer become the module's; safe to call again.
void installDesktop();

// The server's and the local clock differ by more than three hours (an eighth of a day).
bool relogiosDivergem(const QDateTime &servidor, const QDateTime &local);
inline const char *const kMsgRelogio = "Data/hora do servidor é muito diferente do computador local.";

inline const char *const kMsgSemTela =
    "Não há tela gráfica para abrir as telas do módulo: defina DISPLAY ou WAYLAND_DISPLAY.";

inline const char *const kMsgTelaMuda = "Não há tela gráfica para abrir as telas do módulo: %1 não responde.";

// Raises kMsgSemTela (or kMsgTelaMuda, naming the display that did not answer a connection) when a windowed
// application would find no display to draw on, instead of letting Qt end the whole process (the host's
// included).
void exigeTelaGrafica();

// What Ex_F_ArquivoRetorno does: a new list screen becomes the current one; modal, it is shown
// only when the clocks agree and is destroyed afterwards; modeless, it lives until it is closed.
// Makes the module's own windowed application object when the host has none; without a display
// to draw on it raises kMsgSemTela instead.
void abreArquivoRetorno(bool modal);

// The modeless list screens still open, and the desktop's hooks; called by LibExit.
void liberaTelas();

} // namespace widgets
