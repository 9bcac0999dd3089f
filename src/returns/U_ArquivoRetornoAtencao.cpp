/*
 * Builds and runs the attention list: a query of the company's returns whose situation is
 * 'Pendente', shown in a grid with the bank, account, return number, day and situation. The query
 * is reopened with the company each time the form is shown. A double-click on a row hands that
 * row's bank code and day to the callback given at construction, when there is one, and closes the
 * form with an Ok result.
 */
#include "returns/U_ArquivoRetornoAtencao.h"

#include "platform/Values.h"
#include "returns/ServicosRetorno.h"

namespace returns {

using namespace platform;

TF_ArquivoRetornoAtencao::TF_ArquivoRetornoAtencao(double empresa, Escolha escolhe, Connection &connection)
    : TCF_Single_Form7(QStringLiteral("F_ArquivoRetornoAtencao")), qryAtencao(connection), empresa_(empresa),
      escolhe_(std::move(escolhe)) {
    // The situation expression is written twice, once in the select list and once in the filter,
    // because a select-list alias cannot be used in the WHERE clause. The text from
    // logsPorRetornoSql() is placed among the joins, before WHERE.
    setCaption(QStringLiteral("Arquivo de Retorno Atenção"));
    // Returns without an account are left out: the inner join to the account.
    qryAtencao.setSQL(
        QStringLiteral("SELECT r.CODIGO_BANCO, b.NOME AS DESCRICAO_BANCO, cc.NUMERO_CONTA, "
                       "r.SEQUENCIAL_CONTA_CORRENTE, r.SEQUENCIAL_RETORNO, r.DATA, %1 AS DATA_RETORNO, "
                       "%2 AS SITUACAO FROM ORBIS_FIN.RETORNO r "
                       "JOIN ORBIS_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE = "
                       "r.SEQUENCIAL_CONTA_CORRENTE "
                       "LEFT JOIN ORBIS_FIN.BANCO b ON b.CODIGO_BANCO = r.CODIGO_BANCO %3"
                       "WHERE r.CODIGO_EMPRESA = :EMPRESA AND %2 = 'Pendente' "
                       "ORDER BY DATA_RETORNO, r.SEQUENCIAL_RETORNO")
            .arg(connection.dialect().truncDate(QStringLiteral("r.DATA")), situacaoRetornoSql(),
                 logsPorRetornoSql()));
    cxGridAtencao.DataSource = &qryAtencao;
    cxGridAtencao.Columns = {
        {QStringLiteral("CODIGO_BANCO"), QStringLiteral("Banco"), true, 60, {}},
        {QStringLiteral("DESCRICAO_BANCO"), QStringLiteral("Descrição Banco"), true, 200, {}},
        {QStringLiteral("NUMERO_CONTA"), QStringLiteral("N° Conta"), true, 100, {}},
        {QStringLiteral("SEQUENCIAL_RETORNO"), QStringLiteral("Nº Retorno"), true, 80, {}},
        {QStringLiteral("DATA_RETORNO"), QStringLiteral("Data"), true, 100, {}},
        {QStringLiteral("SITUACAO"), QStringLiteral("Situação"), true, 90, {}},
    };
    cxGridAtencao.SelectedRowColor = kCorFundoSelecionada;
}

void TF_ArquivoRetornoAtencao::FormShow() {
    // Closing first makes the open use the company just bound, and each showing of the form reads
    // the list again.
    qryAtencao.Close();
    qryAtencao.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(empresa_);
    qryAtencao.Open();
}

void TF_ArquivoRetornoAtencao::cxGridAtencaoDblClick() {
    // With no open list or no row, nothing is chosen and the form stays open.
    if (!qryAtencao.Active() || qryAtencao.IsEmpty()) return;
    // DATA_RETORNO is already cut to the day by the query; date() drops any time part the field
    // still carries.
    const QDate dia = qryAtencao.FieldByName(QStringLiteral("DATA_RETORNO")).AsDateTime().date();
    if (escolhe_) escolhe_(qryAtencao.FieldByName(QStringLiteral("CODIGO_BANCO")).AsFloat(), dia);
    setModalResult(ModalResult::Ok);
    Close();
}

} // namespace returns
