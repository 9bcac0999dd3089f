// The sample remittance context the README points to runs as written, and a context that lacks a
// column the generator reads is refused in Portuguese, naming the column and its dataset.

#include "HostRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using hosttest::cobranca;
using hosttest::Execucao;

TEST(ContextoExemplo, theSampleContextWritesABradescoRemittanceAndAMissingColumnIsNamed) {
    QTemporaryDir pasta;
    const QString exemplo = QStringLiteral(COBRANCA_SOURCE_DIR "/docs/contexto-exemplo.json");
    const QString rem = pasta.filePath(QStringLiteral("exemplo.rem"));
    const QStringList remessa = {QStringLiteral("remessa"), QStringLiteral("--gerador"),
                                 QStringLiteral("ex_gera_remessa_cobranca_bradesco"),
                                 QStringLiteral("--contexto")};
    Execucao r = cobranca(remessa + QStringList{exemplo, QStringLiteral("--saida"), rem});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"instruções: 2  registros: 4")) << r.out.toStdString();
    r = cobranca({QStringLiteral("validar"), rem});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();

    QFile f(exemplo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QJsonObject contexto = QJsonDocument::fromJson(f.readAll()).object();
    QJsonArray linhas = contexto[u"qryRemessaCNAB400"].toArray();
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        QJsonObject linha = linhas[i].toObject();
        linha.remove(QStringLiteral("DIGITO_CONTA_CORRENTE"));
        linhas[i] = linha;
    }
    contexto[u"qryRemessaCNAB400"] = linhas;
    const QString semDigito = pasta.filePath(QStringLiteral("sem-digito.json"));
    QFile out(semDigito);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(contexto).toJson());
    out.close();
    const QString recusada = pasta.filePath(QStringLiteral("recusada.rem"));
    r = cobranca(remessa + QStringList{semDigito, QStringLiteral("--saida"), recusada});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(
        u"Campo \"DIGITO_CONTA_CORRENTE\" não encontrado no conjunto de dados \"qryRemessaCNAB400\"."))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(recusada));
}
