// `cobranca capturar-telas`: the pictures of the screens from a database it makes itself.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CapturaTelas, makesTheDemoDatabaseAndSavesEachScreen) {
    QTemporaryDir pasta;
    const QString db = QDir(pasta.path()).filePath(QStringLiteral("erp"));
    const QString saida = QDir(pasta.path()).filePath(QStringLiteral("telas"));
    QProcess p;
    p.start(QStringLiteral(COBRANCA_HOST_PATH),
            {QStringLiteral("capturar-telas"), QStringLiteral("--db"), db, QStringLiteral("--saida"), saida});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const char *nome : {"lista-retornos.png", "detalhe-retorno-rejeitado.png",
                             "detalhe-retorno-processado.png", "detalhe-titulo.png", "pesquisa-banco.png"}) {
        const QImage imagem(QDir(saida).filePath(QString::fromLatin1(nome)));
        EXPECT_FALSE(imagem.isNull()) << nome;
        EXPECT_GE(imagem.width(), 400) << nome;
    }
}
