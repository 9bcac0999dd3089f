// The README's coverage table is the one the module's catalogues make.

#include "Cobertura.h"

#include "platform/Errors.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(Cobertura, readmeTableIsTheOneTheCataloguesMake) {
    QFile readme(QStringLiteral(COBRANCA_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    EXPECT_EQ(host::readmeComCobertura(text), text)
        << "the README's coverage table is out of date: run `cobranca cobertura --readme README.md`";
}

TEST(Cobertura, tableHasOneRowPerBankWithItsExportsAndLayouts) {
    const QString table = host::tabelaDeCobertura();
    EXPECT_TRUE(table.startsWith(QStringLiteral("| banco |")));
    EXPECT_TRUE(
        table.contains(QStringLiteral("| 745 BANCO CITIBANK S.A. | `citibank` | `citibank` | CNAB 400 | "
                                      "CNAB 400 |")))
        << table.toStdString();
    EXPECT_THROW(host::readmeComCobertura(QStringLiteral("sem marcas")), platform::Error);
}
