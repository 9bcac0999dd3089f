#include "returns/U_ArquivoRetornoAtencao.h"

#include "platform/Values.h"
#include "returns/U_ArquivoRetorno.h"

namespace returns {

using namespace platform;

TF_ArquivoRetornoAtencao::TF_ArquivoRetornoAtencao(TF_ArquivoRetorno &lista, Connection &connection)
    : TCF_Single_Form7(QStringLiteral("F_ArquivoRetornoAtencao")), qryAtencao(connection), lista_(lista) {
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
    cxGridAtencao.SelectedRowColor = TF_ArquivoRetorno::CorFundoSelecionada;
}

void TF_ArquivoRetornoAtencao::FormShow() {
    qryAtencao.Close();
    qryAtencao.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(lista_.EmpresaSelecionada());
    qryAtencao.Open();
}

void TF_ArquivoRetornoAtencao::cxGridAtencaoDblClick() {
    if (!qryAtencao.Active() || qryAtencao.IsEmpty()) return;
    const QDate dia = qryAtencao.FieldByName(QStringLiteral("DATA_RETORNO")).AsDateTime().date();
    lista_.nedtCodBanco.setText(FloatToStr(qryAtencao.FieldByName(QStringLiteral("CODIGO_BANCO")).AsFloat()));
    lista_.cxDataInicial.setDate(dia);
    lista_.cxDataFinal.setDate(dia);
    lista_.nedtCodBanco.Exit();
    lista_.B_LocalizaClick();
    setModalResult(ModalResult::Ok);
    Close();
}

} // namespace returns
