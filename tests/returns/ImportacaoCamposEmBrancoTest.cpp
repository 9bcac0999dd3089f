// A return line is never lost because a numeric field of its record is blank: Credit Partners'
// details with no bank identifier (189-197) are stored, each with the identifier 0.

#include "ReturnScreens.h"

using namespace platform;
using namespace returnstest;

class ImportacaoCamposEmBranco : public ReturnScreens {};
COBRANCA_DATABASE_TEST_SUITE(ImportacaoCamposEmBranco);

TEST_P(ImportacaoCamposEmBranco, aDetailWithABlankNumericFieldIsStoredWithZeroThere) {
    const QString numero = scalar(QStringLiteral("SELECT NUMERO_CONTA FROM ORBIS_FIN.CONTA_CORRENTE WHERE "
                                                 "RETORNO_COBRANCA_ELETRONICA = "
                                                 "'ex_importa_retorno_cobranca_creditpartners'"))
                               .toString();
    ASSERT_FALSE(numero.isEmpty()) << "the demo has a Credit Partners account";
    abreLista();
    // The Bradesco-shaped details leave Credit Partners' identifier (189-197) blank.
    const QString path = arquivo(QStringLiteral("CB150197.RET"), detalhesBradesco(2));
    ScriptedDialogs d;
    d.expectOpenFile(path).expectMessage(kConcluido).expectMessage(kProcessar, ModalResult::No);
    DialogsScope scope(d);
    novoRetorno([&](returns::TF_ArquivoRetornoDetalhe &tela) {
        tela.DBEContaCorrente.setText(numero);
        tela.DBEContaCorrente.Exit();
        importa(tela);
    });
    EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = %1 "
                             "AND IDENTIFICADOR_TITULO_BANCO = 0")
                  .arg(qint64(retornoAtual()))),
        2);
}
