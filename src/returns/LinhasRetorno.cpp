#include "returns/LinhasRetorno.h"

namespace returns {

QString sqlLinhasRetorno() {
    return QStringLiteral(
        "SELECT a.*, cc.NOME, CASE a.SITUACAO WHEN 'O' THEN 'OK' WHEN 'R' THEN 'Rejeitado' ELSE '' END AS "
        "DESC_SITUACAO, cc.LAYOUT_REMESSA, cc.LAYOUT_RETORNO, t.DATA_BAIXA AS DATA_BAIXA_TITULO "
        "FROM ORBIS_FIN.ARQUIVO_RETORNO a "
        "LEFT JOIN ORBIS_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE = a.SEQUENCIAL_CONTA_CORRENTE "
        "LEFT JOIN ORBIS_FIN.TITULO_RECEBER t ON t.SEQUENCIAL_TITULO_RECEBER = a.SEQUENCIAL_TITULO_RECEBER "
        "WHERE a.SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO ORDER BY a.LINHA, a.ID_ARQUIVO_RETORNO");
}

void configuraLinhas(platform::ClientDataSet &linhas, platform::Provider &provider) {
    provider.keyFields = {QStringLiteral("ID_ARQUIVO_RETORNO")};
    linhas.setProvider(&provider);
    linhas.AfterOpen = [&linhas](platform::DataSet &ds) {
        linhas.SetFlagKey({QStringLiteral("ID_ARQUIVO_RETORNO")});
        // Processing alone sets these; the joined ones are not columns of the line table.
        for (const char *f : {"NOME", "DESC_SITUACAO", "SITUACAO", "REJEITADO", "LAYOUT_REMESSA",
                              "LAYOUT_RETORNO", "DATA_BAIXA_TITULO"})
            if (platform::Field *field = ds.FindField(QString::fromLatin1(f))) field->ProviderFlags = 0;
    };
}

void iniciaLinha(platform::DataSet &linha, double id, double retorno) {
    const auto set = [&linha](const char *name, const QVariant &value) {
        linha.FieldByName(QString::fromLatin1(name)).setValue(value);
    };
    set("ID_ARQUIVO_RETORNO", id);
    set("SEQUENCIAL_RETORNO", retorno);
    for (const char *zero : {"EXECUTA_MOV_BANCARIO", "EXECUTA_RET_INSTRUCAO", "ATUALIZA_NOSSO_NUMERO",
                             "REJEITADO", "PROCESSADO"})
        set(zero, 0);
    set("CONCILIADO", QStringLiteral("S"));
    for (const char *money : {"VALOR_PAGO", "VALOR_DESPESA", "VALOR_ENCARGOS", "VALOR_ACRESCIMO",
                              "VALOR_DESCONTO", "VALOR_BRUTO"})
        set(money, 0.0);
    set("SELECIONA", 0);
    set("EXCLUIDO", 0);
    set("COMPLEMENTO", QString(""));
    set("DATA_OPERACAO", QVariant());
}

void empresaDaLinha(platform::DataSet &linha, double empresaRetorno) {
    platform::Field &empresa = linha.FieldByName(QStringLiteral("CODIGO_EMPRESA"));
    if (empresa.IsNull() || empresa.AsFloat() == 0) empresa.setAsFloat(empresaRetorno);
}

} // namespace returns
