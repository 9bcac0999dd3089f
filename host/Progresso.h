#pragma once
// Progress of long work on standard error, for the person watching a terminal: what is being done,
// how much of it, the rate and the time left, rewritten in place. Nothing is written when standard
// error is a file or a pipe, so logs and scripts see only the command's results. While it is
// shown, lines written through platform::writeConsoleLine (the command's results, the module's
// messages) go above it.

#include <QElapsedTimer>
#include <QString>

namespace host {

class LinhaDeProgresso {
public:
    LinhaDeProgresso();
    ~LinhaDeProgresso(); // ends a line left open
    LinhaDeProgresso(const LinhaDeProgresso &) = delete;
    LinhaDeProgresso &operator=(const LinhaDeProgresso &) = delete;

    // `feitos` of `total` (`unidade`: "linhas", "remessas") of the step `etapa`; a new step starts
    // its own line and its own clock.
    void mostra(const QString &etapa, int feitos, int total, const QString &unidade);
    // Ends the line in progress, so what the command prints next starts on a line of its own; a
    // step that did not reach its total is erased instead.
    void encerra();
    // Erases the line in progress, so a result can be printed in its place; the next `mostra`
    // draws it again, with the same clock.
    void limpa();

    bool ativa() const { return ativa_; }

private:
    void desenha();
    void apaga();

    bool ativa_;
    bool aberta_ = false;
    QString etapa_, unidade_;
    int feitos_ = 0, total_ = 0;
    QElapsedTimer relogio_;
};

// The line of progress, as printed: "Gravando linhas: 500/1000 (50%)  250 linhas/s  faltam 2 s".
QString textoDeProgresso(const QString &etapa, int feitos, int total, const QString &unidade,
                         qint64 milissegundos);

} // namespace host
