// What every importer of the catalogue owes the operator, whatever its layout: a detail whose
// fields the bank left blank is still a line, and its numeric columns hold numbers.

#include "FakeTarget.h"

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "platform/Values.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace importers;
using namespace importers::test;

namespace {

// Records of a detail with nothing but its record type (CNAB 400 and 444: the type in position
// 1; CNAB 240: record type 3 with segment T, then U).
QList<QStringList> detalhesEmBranco(int largura) {
    if (largura == 240) return {{record({{8, "3"}, {14, "T"}}, 240), record({{8, "3"}, {14, "U"}}, 240)}};
    QList<QStringList> todos;
    for (const char *tipo : {"1", "7", "8"})
        todos.append({record({{1, tipo}}, largura)});
    return todos;
}

} // namespace

TEST(TodosImportadores, aDetailWithEveryFieldBlankIsStillALineWithNumbersInItsNumericColumns) {
    // The text columns of a return line; every other column an importer writes is a number or a date.
    const QSet<QString> textos = {
        "IDENTIFICACAO_EMPRESA", "SEU_NUMERO",      "NOSSO_NUMERO",   "NOSSO_NUMERO_CORRESPONDENTE",
        "NUMERO_TITULO",         "MOTIVO_REJEICAO", "MOTIVO_PROTESTO"};
    for (const QString &nome : importerNames()) {
        SCOPED_TRACE(nome.toStdString());
        const ImporterLayout *layout = findLayout(nome);
        ASSERT_NE(layout, nullptr);
        for (int item : layout->layouts) {
            const int largura = layout->widthFor(item);
            std::size_t linhas = 0;
            for (const QStringList &registros : detalhesEmBranco(largura)) {
                const LeituraRetorno leitura = readRecords(*layout, registros, item, 237);
                linhas += leitura.linhas.size();
                for (const LinhaRetorno &l : leitura.linhas)
                    colunasDaLinha(l, ChavesLinha{}, [&](const char *coluna, const QVariant &valor) {
                        const QString c = QString::fromLatin1(coluna);
                        if (textos.contains(c) || platform::VarIsNull(valor) ||
                            valor.typeId() == QMetaType::QDateTime)
                            return;
                        EXPECT_TRUE(platform::VarIsNumber(valor))
                            << "item " << item << ": " << coluna << " = \"" << valor.toString().toStdString()
                            << '"';
                    });
            }
            EXPECT_GE(linhas, 1u) << "item " << item << ", records of " << largura;
        }
    }
}
