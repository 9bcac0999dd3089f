/*
 * Shows one receivable title, read-only, with its client's names. The constructor sets up the
 * query that joins the title to its client and binds each labelled edit to one of the query's
 * columns. FormShow then reopens the query for chave_titulo and loads the edits. The value is the
 * exception: FormShow formats and sets it itself.
 */
#include "returns/U_ArquivoRetornoDetalheTitulo.h"

#include "platform/Values.h"

namespace returns {

using namespace platform;

TF_ArquivoRetornoDetalheTitulo::TF_ArquivoRetornoDetalheTitulo(Connection &connection)
    : TCF_Single_Form7(QStringLiteral("F_ArquivoRetornoDetalheTitulo")), qryTitulo(connection) {
    setCaption(QStringLiteral("Detalhes do Título"));
    // A CHAVE of 0 matches every title, ordered by key, so the edits then show the lowest-keyed
    // title; any other key matches at most that one title. The LEFT JOIN keeps a title that has no
    // client, leaving the client columns null.
    qryTitulo.setSQL(
        QStringLiteral("SELECT t.*, c.RAZAO_SOCIAL AS RAZAO_SOCIAL_CLIENTE, "
                       "c.NOME_FANTASIA AS NOME_FANTAZIA_CLIENTE FROM ORBIS_FIN.TITULO_RECEBER t "
                       "LEFT JOIN ORBIS_FIN.CLIENTE c ON c.CODIGO_CLIENTE = t.CODIGO_CLIENTE "
                       "WHERE (:CHAVE = 0 OR t.SEQUENCIAL_TITULO_RECEBER = :CHAVE) "
                       "ORDER BY t.SEQUENCIAL_TITULO_RECEBER"));
    gbCliente.setCaption(QStringLiteral("Cliente"));
    // Each entry pairs a label with its edit, the label's caption and the query column the edit
    // reads. The loop below binds them all to qryTitulo and makes every edit read-only.
    const struct {
        Label &rotulo;
        DBEdit &campo;
        const char *legenda;
        const char *coluna;
    } campos[] = {
        {lblNumeroTitulo, edtNumeroTitulo, "N° Titulo", "NUMERO_TITULO"},
        {lblVencimentoOriginal, edtVencimentoOriginal, "Vencimento Original", "DATA_VENCIMENTO_ORIGINAL"},
        {lblVencimento, edtVencimento, "Vencimento", "DATA_VENCIMENTO"},
        {lblValor, edtValor, "Valor", "VALOR"},
        {lblRazaoSocial, edtRazaoSocial, "Razão Social", "RAZAO_SOCIAL_CLIENTE"},
        {lblNomeFantasia, edtNomeFantasia, "Nome Fantasia", "NOME_FANTAZIA_CLIENTE"},
    };
    for (const auto &c : campos) {
        c.rotulo.setCaption(QString::fromUtf8(c.legenda));
        c.campo.DataSource = &qryTitulo;
        c.campo.DataField = QString::fromLatin1(c.coluna);
        c.campo.ReadOnly = true;
    }
}

void TF_ArquivoRetornoDetalheTitulo::FormShow() {
    qryTitulo.Close();
    qryTitulo.ParamByName(QStringLiteral("CHAVE")).setAsFloat(chave_titulo);
    qryTitulo.Open();
    // edtValor is left out of this loop because its text is set below in the money format, not
    // loaded raw from the field.
    for (DBEdit *e :
         {&edtNumeroTitulo, &edtVencimentoOriginal, &edtVencimento, &edtRazaoSocial, &edtNomeFantasia})
        e->LoadFromField();
    // The value in the display format "###,###,##0.00".
    edtValor.setText(qryTitulo.IsEmpty()
                         ? QString()
                         : FormatMoney(qryTitulo.FieldByName(QStringLiteral("VALOR")).AsFloat()));
}

} // namespace returns
