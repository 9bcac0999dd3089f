#include "JsonComandos.h"

#include "JsonSaida.h"

#include <QJsonArray>

namespace host {

namespace {

QJsonValue textoOuNulo(const QString &texto) {
    return texto.isEmpty() ? QJsonValue() : QJsonValue(texto);
}

} // namespace

QJsonObject cicloJson(const CicloResultado &r) {
    QJsonArray omitidas;
    for (const CicloOmitida &o : r.omitidas) {
        QJsonObject j;
        j[json::kSequencialRemessa] = o.remessa;
        j[json::kCodigoBanco] = o.banco;
        j[QStringLiteral("gerador")] = textoOuNulo(o.gerador);
        j[QStringLiteral("motivo")] = o.motivo;
        omitidas.append(j);
    }
    QJsonArray remessas;
    for (const CicloConta &c : r.contas) {
        QJsonObject j;
        j[json::kSequencialRemessa] = c.remessa;
        j[QStringLiteral("sequencial_conta_corrente")] = c.conta;
        j[json::kCodigoBanco] = c.banco;
        j[QStringLiteral("gerador")] = c.gerador;
        j[QStringLiteral("importador")] = c.importador;
        j[QStringLiteral("titulos_enviados")] = c.titulosEnviados;
        j[QStringLiteral("linhas_retornadas")] = c.linhasRetornadas;
        j[QStringLiteral("titulos_liquidados")] = c.titulosLiquidados;
        j[QStringLiteral("linhas_rejeitadas")] = c.linhasRejeitadas;
        j[QStringLiteral("valor_liquidado")] = json::valor(c.valorLiquidado);
        j[QStringLiteral("falha")] = textoOuNulo(c.falha);
        remessas.append(j);
    }
    QJsonObject totais;
    totais[QStringLiteral("recebimentos")] = r.recebimentos;
    totais[QStringLiteral("valor_recebimentos")] = json::valor(r.valorRecebimentos);
    totais[QStringLiteral("movimentos")] = r.movimentos;
    totais[QStringLiteral("valor_movimentos")] = json::valor(r.valorMovimentos);
    totais[QStringLiteral("titulos_em_aberto")] = r.titulosEmAberto;
    QJsonObject doc;
    doc[QStringLiteral("omitidas")] = omitidas;
    doc[QStringLiteral("remessas")] = remessas;
    doc[QStringLiteral("totais")] = totais;
    return doc;
}

QJsonObject relatorioRetornoJson(const RelatorioRetorno &r) {
    QJsonArray ocorrencias;
    for (const RelatorioRetorno::Ocorrencia &o : r.ocorrencias) {
        QJsonObject j;
        j[json::kOcorrencia] = o.codigo;
        j[json::kDescricaoOcorrencia] = o.descricao;
        j[json::kLinhas] = o.linhas;
        j[json::kValorPago] = json::valor(o.pago);
        j[json::kValorDespesa] = json::valor(o.despesa);
        ocorrencias.append(j);
    }
    QJsonArray liquidados;
    for (const RelatorioRetorno::Liquidado &l : r.liquidados) {
        QJsonObject j;
        j[json::kLinha] = l.linha;
        j[json::kNossoNumero] = l.nossoNumero;
        j[json::kNumeroTitulo] = l.numeroTitulo;
        j[QStringLiteral("sequencial_titulo_receber")] = l.titulo;
        j[json::kValorPago] = json::valor(l.pago);
        j[json::kValorDespesa] = json::valor(l.despesa);
        j[json::kDataCredito] = json::data(l.credito);
        liquidados.append(j);
    }
    QJsonArray rejeitadas;
    for (const RelatorioRetorno::Rejeitada &l : r.rejeitadas) {
        QJsonObject j;
        j[json::kLinha] = l.linha;
        j[json::kNossoNumero] = l.nossoNumero;
        j[QStringLiteral("erros")] = l.erros;
        rejeitadas.append(j);
    }
    QJsonObject doc;
    doc[json::kSequencialRetorno] = r.retorno;
    doc[json::kCodigoEmpresa] = r.empresa;
    doc[json::kCodigoBanco] = r.banco;
    doc[json::kNumeroConta] = r.conta;
    doc[json::kArquivo] = r.arquivo;
    doc[QStringLiteral("data_retorno")] = json::data(r.data);
    doc[json::kLinhas] = r.linhas;
    doc[QStringLiteral("linhas_processadas")] = r.processadas;
    doc[QStringLiteral("ocorrencias")] = ocorrencias;
    doc[QStringLiteral("liquidados")] = liquidados;
    doc[QStringLiteral("rejeitadas")] = rejeitadas;
    return doc;
}

QJsonObject validacaoJson(const QString &arquivo, const Validacao &v) {
    QJsonArray problemas;
    for (const remittance::Problema &p : v.problemas) {
        QJsonObject j;
        j[QStringLiteral("registro")] = p.registro;
        j[QStringLiteral("posicao")] = p.posicao;
        j[QStringLiteral("tamanho")] = p.tamanho;
        j[QStringLiteral("campo")] = p.campo;
        j[QStringLiteral("conteudo")] = p.valor;
        j[QStringLiteral("esperado")] = p.esperado;
        j[QStringLiteral("texto")] = p.texto();
        problemas.append(j);
    }
    QJsonObject doc;
    doc[json::kArquivo] = arquivo;
    doc[QStringLiteral("gerador")] = textoOuNulo(v.gerador);
    doc[QStringLiteral("registros")] = v.registros;
    doc[QStringLiteral("avisos")] = QJsonArray::fromStringList(v.avisos);
    doc[QStringLiteral("problemas")] = problemas;
    return doc;
}

} // namespace host
