#pragma once
// The boleto web service on this computer, as `cobranca servico-boletos` runs it, for the tests:
// started on a free loopback port with a folder of its own, told to misbehave through the files of
// that folder, stopped when the test ends.

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class ServicoBoletosLocal {
public:
    // `gravados`: answers recorded before, by protocol token (the service's own record of a
    // reconciliation: "titulos", "titulosNaoConciliados" and the "boletos" they name), which it
    // answers as if it had read their files.
    explicit ServicoBoletosLocal(const QHash<QString, QByteArray> &gravados = {}) {
        for (auto it = gravados.begin(); it != gravados.end(); ++it) {
            QFile f(QDir(pasta_.path()).filePath(it.key() + QStringLiteral(".json")));
            if (f.open(QIODevice::WriteOnly)) f.write(it.value());
        }
        processo_.start(QStringLiteral(COBRANCA_HOST_PATH),
                        {QStringLiteral("servico-boletos"), QStringLiteral("--porta"), QStringLiteral("0"),
                         QStringLiteral("--dados"), pasta_.path()});
        QString saida;
        while (processo_.waitForReadyRead(10000)) {
            saida += QString::fromUtf8(processo_.readAllStandardOutput());
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("(http://127\\.0\\.0\\.1:\\d+)")).match(saida);
            if (m.hasMatch()) {
                endereco_ = m.captured(1);
                break;
            }
        }
    }
    ~ServicoBoletosLocal() { para(); }
    ServicoBoletosLocal(const ServicoBoletosLocal &) = delete;
    ServicoBoletosLocal &operator=(const ServicoBoletosLocal &) = delete;

    // "http://127.0.0.1:PORT"; empty when the service did not start.
    const QString &endereco() const { return endereco_; }
    void para() {
        if (processo_.state() == QProcess::NotRunning) return;
        processo_.kill();
        processo_.waitForFinished(5000);
    }
    // The answer the service gives to one request ("envio", "consulta", "boleto", "boleto ID"):
    // "401", "500", "json-invalido", "vazio", "lento"; "atraso" sets a slow answer's seconds.
    void falha(const QString &pedido, const QString &resposta) {
        linhas_ << pedido + u'=' + resposta;
        grava(QStringLiteral("falhas"), linhas_);
    }
    void semFalhas() {
        linhas_.clear();
        grava(QStringLiteral("falhas"), linhas_);
    }
    // Nossos números the service reports as not reconciled.
    void naoConciliados(const QStringList &nossos) { grava(QStringLiteral("nao-conciliados"), nossos); }
    // The protocols the service received.
    int protocolos() const { return int(QDir(pasta_.path()).entryList({QStringLiteral("*.json")}).size()); }

private:
    void grava(const QString &nome, const QStringList &linhas) {
        QFile f(QDir(pasta_.path()).filePath(nome));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write((linhas.join(u'\n') + u'\n').toUtf8());
    }
    QTemporaryDir pasta_;
    QProcess processo_;
    QString endereco_;
    QStringList linhas_;
};

} // namespace testsupport
