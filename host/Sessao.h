#pragma once
// The module's data module opened in this process on the host's database, released on every way
// out: for commands that run the module's services directly rather than through its exports.

#include "session/Module.h"

#include <QString>

namespace host {

struct Sessao {
    explicit Sessao(const QString &connectionText) {
        session::moduleLoad();
        try {
            session::dbSync(connectionText.toLocal8Bit().constData());
        } catch (...) {
            session::libExit();
            throw;
        }
    }
    ~Sessao() { session::libExit(); }
    Sessao(const Sessao &) = delete;
    Sessao &operator=(const Sessao &) = delete;
};

} // namespace host
