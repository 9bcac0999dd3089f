#include "Progresso.h"

#include "platform/Dialogs.h"

#include <cstdio>
#include <unistd.h>

namespace host {

QString textoDeProgresso(const QString &etapa, int feitos, int total, const QString &unidade,
                         qint64 milissegundos) {
    QString texto = etapa + QStringLiteral(": ") + QString::number(feitos);
    if (total > 0)
        texto += u'/' + QString::number(total) + QStringLiteral(" (") +
                 QString::number(qint64(feitos) * 100 / total) + QStringLiteral("%)");
    // Before a second has passed the rate says nothing yet.
    if (milissegundos >= 1000 && feitos > 0) {
        const double porSegundo = feitos * 1000.0 / double(milissegundos);
        texto += QStringLiteral("  ") + QString::number(porSegundo, 'f', porSegundo < 10 ? 1 : 0) + u' ' +
                 unidade + QStringLiteral("/s");
        if (total > feitos)
            texto += QStringLiteral("  faltam ") +
                     QString::number(qint64((total - feitos) / porSegundo + 0.5)) + QStringLiteral(" s");
    }
    return texto;
}

LinhaDeProgresso::LinhaDeProgresso() : ativa_(::isatty(STDERR_FILENO) == 1) {
    // Whatever the command or the module writes to the terminal meanwhile goes on a line of its
    // own: the progress is erased first and drawn again below it.
    if (ativa_) platform::setConsoleLiveLine({[this] { apaga(); }, [this] { desenha(); }});
}

LinhaDeProgresso::~LinhaDeProgresso() {
    encerra();
    if (ativa_) platform::setConsoleLiveLine({});
}

void LinhaDeProgresso::mostra(const QString &etapa, int feitos, int total, const QString &unidade) {
    if (!ativa_) return;
    if (etapa != etapa_) {
        encerra();
        etapa_ = etapa;
        relogio_.start();
    }
    feitos_ = feitos;
    total_ = total;
    unidade_ = unidade;
    desenha();
}

void LinhaDeProgresso::desenha() {
    if (etapa_.isEmpty()) return;
    // "\r" and erase to the end of the line: a shorter text leaves nothing of the longer one.
    std::fprintf(
        stderr, "\r%s\033[K",
        textoDeProgresso(etapa_, feitos_, total_, unidade_, relogio_.elapsed()).toUtf8().constData());
    std::fflush(stderr);
    aberta_ = true;
}

void LinhaDeProgresso::apaga() {
    if (aberta_) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
    aberta_ = false;
}

void LinhaDeProgresso::encerra() {
    // A step left short of its total (the work stopped, or told its last count only now and
    // then) does not stay on screen as if it had stopped there: it is erased.
    if (aberta_ && total_ > 0 && feitos_ < total_) apaga();
    if (aberta_) {
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
    aberta_ = false;
    etapa_.clear();
}

void LinhaDeProgresso::limpa() {
    apaga();
}

} // namespace host
