#include "returns/ContaRetorno.h"

#include "platform/Query.h"
#include "platform/Values.h"

namespace returns {

using platform::Query;

QString mensagemConta(ContaRetorno::Situacao situacao) {
    switch (situacao) {
    case ContaRetorno::Situacao::Encontrada:
        return QString();
    case ContaRetorno::Situacao::Inexistente:
        return QStringLiteral("Não existe uma conta com esse número, por favor, verifique!");
    case ContaRetorno::Situacao::Repetida:
        return QStringLiteral("Existe mais de uma conta com esse número, por favor, use a pesquisa.");
    case ContaRetorno::Situacao::NaoEncontrada:
        return QStringLiteral("Conta Corrente não encontrada! ");
    case ContaRetorno::Situacao::Varias:
        return QStringLiteral("Existem várias contas correntes com o número informado.\r"
                              "Informe a conta corrente desejada clicando no botão de Pesquisa!");
    }
    return QString();
}

ContaRetorno contaDoRetorno(platform::Connection &c, double banco, double empresa, const QString &numero) {
    ContaRetorno conta;
    // The key: the account with that number, of the company and the bank when they are given.
    Query chave(c, QStringLiteral(
                       "SELECT cc.SEQUENCIAL_CONTA_CORRENTE FROM ORBIS_FIN.CONTA_CORRENTE cc "
                       "JOIN ORBIS_FIN.AGENCIA a ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA "
                       "WHERE cc.NUMERO_CONTA = :NUMERO AND (:EMPRESA = 0 OR cc.CODIGO_EMPRESA = :EMPRESA) "
                       "AND (:BANCO = 0 OR a.CODIGO_BANCO = :BANCO)"));
    chave.ParamByName(QStringLiteral("NUMERO")).setAsString(numero.trimmed());
    chave.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(empresa);
    chave.ParamByName(QStringLiteral("BANCO")).setAsFloat(banco);
    chave.Open();
    if (chave.IsEmpty()) return conta;
    if (chave.RecordCount() > 1) {
        conta.situacao = ContaRetorno::Situacao::Repetida;
        return conta;
    }
    conta.chave = chave.Fields(0).AsFloat();

    // Active, of the bank, for the company or its branches; QTDE counts those with the number.
    const QString filtro = QStringLiteral(
        "FROM ORBIS_FIN.CONTA_CORRENTE %1 JOIN ORBIS_FIN.AGENCIA %2 ON %2.SEQUENCIAL_AGENCIA = "
        "%1.SEQUENCIAL_AGENCIA JOIN ORBIS_FIS.EMPRESA %3 ON %3.CODIGO_EMPRESA = %1.CODIGO_EMPRESA "
        "WHERE %1.ATIVA = 'S' AND %2.CODIGO_BANCO = :BANCO "
        "AND (%1.CODIGO_EMPRESA = :EMPRESA OR %3.CODIGO_EMPRESA_MATRIZ = :EMPRESA) "
        "AND %1.NUMERO_CONTA = :NUMERO");
    Query q(c, QStringLiteral("SELECT cc.SEQUENCIAL_CONTA_CORRENTE, cc.NUMERO_CONTA, cc.DIGITO, cc.NOME, "
                              "cc.LAYOUT_RETORNO, cc.TIPO_REMESSA, cc.UTILIZA_COBREBEMX, ag.CODIGO_AGENCIA, "
                              "ag.DIGITO AS DIGITO_AGENCIA, (SELECT COUNT(*) ") +
                   filtro.arg(QStringLiteral("c2"), QStringLiteral("a2"), QStringLiteral("e2")) +
                   QStringLiteral(") AS QTDE ") +
                   filtro.arg(QStringLiteral("cc"), QStringLiteral("ag"), QStringLiteral("em")) +
                   QStringLiteral(" AND cc.SEQUENCIAL_CONTA_CORRENTE = :CHAVE"));
    q.ParamByName(QStringLiteral("BANCO")).setAsFloat(banco);
    q.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(empresa);
    q.ParamByName(QStringLiteral("NUMERO")).setAsString(numero.trimmed());
    q.ParamByName(QStringLiteral("CHAVE")).setAsFloat(conta.chave);
    q.Open();
    if (q.IsEmpty()) {
        conta.situacao = ContaRetorno::Situacao::NaoEncontrada;
        return conta;
    }
    const auto texto = [&q](const char *campo) {
        return q.FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
    };
    conta.numero = texto("NUMERO_CONTA");
    conta.digito = texto("DIGITO");
    conta.nome = q.FieldByName(QStringLiteral("NOME")).AsString();
    conta.layoutRetorno = int(q.FieldByName(QStringLiteral("LAYOUT_RETORNO")).AsInteger());
    conta.tipoRemessa = texto("TIPO_REMESSA");
    conta.componente = q.FieldByName(QStringLiteral("UTILIZA_COBREBEMX")).AsInteger() == 1;
    conta.agencia = texto("CODIGO_AGENCIA");
    conta.digitoAgencia = texto("DIGITO_AGENCIA");
    conta.situacao = q.FieldByName(QStringLiteral("QTDE")).AsFloat() > 1 ? ContaRetorno::Situacao::Varias
                                                                         : ContaRetorno::Situacao::Encontrada;
    return conta;
}

double novoRetorno(platform::Connection &c, double empresa, double banco, double conta) {
    const double retorno = c.nextValue(QStringLiteral("ORBIS_FIN.SQ_RETORNO"));
    Query q(c,
            QStringLiteral("INSERT INTO ORBIS_FIN.RETORNO (SEQUENCIAL_RETORNO, CODIGO_EMPRESA, CODIGO_BANCO, "
                           "SEQUENCIAL_CONTA_CORRENTE, DATA, NOME_ARQUIVO, EXCLUIDO) VALUES (:RETORNO, "
                           ":EMPRESA, :BANCO, :CONTA, %1, '.', 0)")
                .arg(c.dialect().currentTimestamp()));
    q.ParamByName(QStringLiteral("RETORNO")).setAsFloat(retorno);
    q.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(empresa);
    q.ParamByName(QStringLiteral("BANCO")).setAsFloat(banco);
    q.ParamByName(QStringLiteral("CONTA")).setAsFloat(conta);
    q.ExecSQL();
    return retorno;
}

void excluiRetorno(platform::Connection &c, double retorno) {
    platform::Transaction t(c);
    for (const char *sql :
         {"DELETE FROM ORBIS_FIN.LOG_RETORNO_ERRO WHERE ID_LOG_RETORNO IN (SELECT ID_LOG_RETORNO "
          "FROM ORBIS_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO)",
          "DELETE FROM ORBIS_FIN.LOG_RETORNO_ITEM WHERE ID_LOG_RETORNO IN (SELECT ID_LOG_RETORNO "
          "FROM ORBIS_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO)",
          "DELETE FROM ORBIS_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO",
          "DELETE FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO",
          "DELETE FROM ORBIS_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO"}) {
        Query q(c, QString::fromLatin1(sql));
        q.ParamByName(QStringLiteral("RETORNO")).setAsFloat(retorno);
        q.ExecSQL();
    }
    t.commit();
}

} // namespace returns
