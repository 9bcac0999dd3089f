/*
 * Imports a bank return file for a company, after checking that the session user may see the
 * company and that the bank exists. The account is resolved first; then the file is either sent to
 * the boleto web service, with an optional reconciliation query, or imported as the lines of a new
 * return. With `processar`, a completed send or import is then processed, and the change in
 * recorded title receipts is credited to the run. `contaDoArquivo` finds the file's bank and the
 * one active account it belongs to, and `retornoResultadoJson` turns the outcome into the
 * command's JSON. `importarRetorno` opens its session and installs its dialogs before any query
 * runs.
 */
#include "RetornoImportar.h"

#include "ArquivoComum.h"
#include "Database.h"
#include "JsonSaida.h"
#include "ModuleLibrary.h"
#include "Sessao.h"
#include "erp/Routines.h"
#include "importers/Deteccao.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "platform/Values.h"
#include "returns/ContaRetorno.h"
#include "returns/ImportacaoRetorno.h"
#include "returns/ProcessamentoRetorno.h"
#include "returns/ServicoBoletos.h"
#include "session/Module.h"
#include "session/Utilities.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QScopeGuard>
#include <set>

namespace host {

namespace {

// True when there is at least one row in EMPRESAS_PERMITIDAS for the session user and this
// company.
bool empresaPermitida(platform::Connection &c, double empresa) {
    platform::Query q(c, QStringLiteral("SELECT 1 FROM ORBIS.EMPRESAS_PERMITIDAS WHERE USUARIO = :USUARIO "
                                        "AND CODIGO_EMPRESA = :EMPRESA"));
    q.ParamByName(QStringLiteral("USUARIO")).setAsString(erp::Routines(c).sessionUser());
    q.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(empresa);
    q.Open();
    return !q.IsEmpty();
}

// Only builds the error, and callers throw it; the company code is printed as an integer.
platform::Error empresaRecusada(double empresa) {
    return platform::Error(
        QStringLiteral("Empresa %1 não encontrada ou não permitida ao usuário.").arg(qint64(empresa)));
}

// Only checks that a BANCO row exists with this code.
bool bancoExiste(platform::Connection &c, double banco) {
    platform::Query q(c, QStringLiteral("SELECT 1 FROM ORBIS_FIN.BANCO WHERE CODIGO_BANCO = :BANCO"));
    q.ParamByName(QStringLiteral("BANCO")).setAsFloat(banco);
    q.Open();
    return !q.IsEmpty();
}

// The processing that follows the import, with its outcome in `resultado`.
// The title receipts recorded so far, and their amount.
std::pair<int, double> recebimentos(platform::Connection &c) {
    // The whole table is counted, with no filter by return, so the difference between two readings
    // is what gets credited to a run.
    platform::Query q(c, QStringLiteral("SELECT COUNT(*), COALESCE(SUM(VALOR_LIQUIDO), 0) FROM "
                                        "ORBIS_FIN.RECEBIMENTO_TITULO"));
    q.Open();
    return {int(q.Fields(0).AsInteger()), q.Fields(1).AsFloat()};
}

// Takes a snapshot of the receipts, and the guard takes the difference on any exit, whether by
// return or by exception. Example: 120 receipts worth 5000.00 before and 135 worth 6250.50 after
// give recebimentos 15 and valorRecebido 1250.50. A SilentAbort leaves `processamento` at its
// default, and other exceptions propagate after the guard has run.
void processa(platform::Connection &c, platform::ConsoleDialogs &dialogos, const RetornoPedido &pedido,
              const returns::ContaRetorno &conta, RetornoResultado &resultado,
              const returns::ObservadorProgresso &progresso) {
    const auto antes = recebimentos(c);
    const auto depois = qScopeGuard([&] {
        try {
            const auto agora = recebimentos(c);
            resultado.recebimentos = agora.first - antes.first;
            resultado.valorRecebido = platform::RoundCents(agora.second - antes.second);
        } catch (...) { // the run's own outcome is what counts
        }
    });
    returns::PedidoProcessamento processamento;
    processamento.retorno = resultado.retorno;
    processamento.banco = pedido.banco;
    processamento.empresa = pedido.empresa;
    processamento.tipoRemessa = conta.tipoRemessa;
    try {
        const returns::ResultadoProcessamento p =
            returns::ProcessamentoRetorno(c, &dialogos, progresso).processa(processamento);
        using Resultado = returns::ResultadoProcessamento::Resultado;
        // Any result other than Sucesso or Falha is reported as Nenhum.
        resultado.processamento = p.resultado == Resultado::Sucesso ? RetornoResultado::Processamento::Sucesso
                                  : p.resultado == Resultado::Falha ? RetornoResultado::Processamento::Falha
                                                                    : RetornoResultado::Processamento::Nenhum;
        // A run that was rolled back processed nothing, as its log says.
        resultado.processadas = p.resultado == Resultado::Sucesso ? p.processados : 0;
        // Rejected and excluded counts are copied whatever the outcome.
        resultado.rejeitadas = p.rejeitados;
        resultado.ignoradas = p.excluidos;
        resultado.segundosProcessamento = p.segundos;
        resultado.processadorProcessamento = p.segundosProcessador;
        resultado.erros = p.erros;
        resultado.avisos = p.avisos;
    } catch (const platform::SilentAbort &) { // refused after its message
    }
}

// A number as the bank and the ERP both may write it: digits only, leading zeros dropped.
QString identificador(const QString &text) {
    // Example: "0012.345-6" becomes "123456", and "000" becomes an empty string, which callers
    // skip.
    QString digits;
    for (QChar c : text)
        if (c.isDigit()) digits += c;
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    return digits;
}

// A company account in the file's bank; `chave` is its SEQUENCIAL_CONTA_CORRENTE, and
// `identificadores` holds only non-empty, distinct normalized numbers.
struct ContaCandidata {
    double chave = 0;
    QString numero;
    QStringList identificadores; // number, number with digit, company code, identification, assignor
};

// Active accounts only, where a null ATIVA counts as active, restricted to the bank through the
// agency; ordered by key so the candidate list keeps a fixed order.
std::vector<ContaCandidata> contasDaEmpresa(platform::Connection &c, double empresa, double banco) {
    platform::Query q(
        c, QStringLiteral("SELECT cc.SEQUENCIAL_CONTA_CORRENTE, cc.NUMERO_CONTA, cc.DIGITO, "
                          "cc.CODIGO_EMPRESA_BANCO, cc.IDENTIFICACAO_EMPRESA_COBRANCA, "
                          "cc.CODIGO_CEDENTE, cc.DIGITO_CEDENTE "
                          "FROM ORBIS_FIN.CONTA_CORRENTE cc JOIN ORBIS_FIN.AGENCIA a "
                          "ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA "
                          "WHERE cc.CODIGO_EMPRESA = :EMPRESA AND a.CODIGO_BANCO = :BANCO "
                          "AND COALESCE(cc.ATIVA, 'S') = 'S' ORDER BY cc.SEQUENCIAL_CONTA_CORRENTE"));
    q.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(empresa);
    q.ParamByName(QStringLiteral("BANCO")).setAsFloat(banco);
    q.Open();
    std::vector<ContaCandidata> contas;
    for (; !q.Eof(); q.Next()) {
        ContaCandidata conta;
        conta.chave = q.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsFloat();
        conta.numero = q.FieldByName(QStringLiteral("NUMERO_CONTA")).AsString().trimmed();
        const QString digito = q.FieldByName(QStringLiteral("DIGITO")).AsString().trimmed();
        const QString cedente = q.FieldByName(QStringLiteral("CODIGO_CEDENTE")).AsString();
        for (const QString &id :
             {conta.numero, conta.numero + digito,
              q.FieldByName(QStringLiteral("CODIGO_EMPRESA_BANCO")).AsString(),
              q.FieldByName(QStringLiteral("IDENTIFICACAO_EMPRESA_COBRANCA")).AsString(), cedente,
              cedente + q.FieldByName(QStringLiteral("DIGITO_CEDENTE")).AsString().trimmed()}) {
            // Empty results and duplicates are dropped. Example: NUMERO_CONTA "012345" with an
            // empty DIGITO gives "12345" for both of the first two entries, and it is stored once.
            const QString n = identificador(id);
            if (!n.isEmpty() && !conta.identificadores.contains(n)) conta.identificadores << n;
        }
        contas.push_back(conta);
    }
    return contas;
}

// The header field names the account: the same number, or a field that ends with it (agency and
// account written together) when the number is long enough not to match by chance.
bool cabecalhoNomeia(const QStringList &doArquivo, const ContaCandidata &conta) {
    // Example: the header field "1234567890", agency and account together, ends with the id
    // "567890" and matches. An id "90" matches only if the field is exactly "90".
    for (const QString &campo : doArquivo)
        for (const QString &id : conta.identificadores)
            if (campo == id || (id.size() >= 5 && campo.endsWith(id))) return true;
    return false;
}

} // namespace

// Uses a connection of its own, opened only for this check.
void confereEmpresa(const QString &db, double empresa) {
    auto c = openDatabase(db);
    if (!empresaPermitida(*c, empresa)) throw empresaRecusada(empresa);
}

// Stages, in order: detect the file, read every line to collect detail account keys, normalize the
// header, then match the header, else the detail keys, else the company's only account. It throws
// unless exactly one account remains.
ContaDoArquivo contaDoArquivo(const QString &db, double empresa, const QString &arquivo, double banco,
                              const std::function<void(const QString &, int, int)> &progresso) {
    // The readings of the candidate importers, then the chosen one's: one step more.
    const QString etapa = QStringLiteral("Reconhecendo o arquivo");
    int leituras = 1;
    const auto informa = [&](int feitas, int total) {
        leituras = total + 1;
        if (progresso) progresso(etapa, feitas, leituras);
    };
    informa(0, 0);
    // A positive `banco` forces detection to that bank code and reports no progress, so `leituras`
    // stays 1.
    const importers::Deteccao d =
        banco > 0 ? importers::detectaForcado(arquivo, QString(), QString::number(qint64(banco)))
                  : importers::detectaArquivo(arquivo, informa);
    if (!d.reconhecido()) throw platform::Error(d.mensagem());
    ContaDoArquivo escolha;
    // A forced bank takes precedence over the detected one.
    escolha.banco = banco > 0 ? banco : d.codigoBanco();
    // Only the accounts the details name are kept: the file is read in constant memory.
    std::set<double> chavesNosDetalhes;
    const importers::LeituraRetorno leitura =
        importers::leRetorno(arquivo, d, [&chavesNosDetalhes](importers::LinhaRetorno &&l) {
            // Only positive keys are kept; lines with no key add nothing.
            if (l.conta.chave > 0) chavesNosDetalhes.insert(l.conta.chave);
        });
    if (progresso) progresso(etapa, leituras, leituras);
    const importers::CabecalhoRetorno &h = leitura.cabecalho;
    QStringList doArquivo;
    // The header yields at most three ids: company, account, and agency followed by account,
    // normalized and without empties or duplicates.
    for (const QString &campo : {h.empresa, h.conta, h.agencia + h.conta}) {
        const QString n = identificador(campo);
        if (!n.isEmpty() && !doArquivo.contains(n)) doArquivo << n;
    }

    auto c = openDatabase(db);
    const std::vector<ContaCandidata> contas = contasDaEmpresa(*c, empresa, escolha.banco);
    const QString banco3 = QString::number(qint64(escolha.banco));
    // An empty account list is reported before any matching is tried.
    if (contas.empty())
        throw platform::Error(
            QStringLiteral("O arquivo é do banco %1, em que a empresa %2 não tem conta ativa.")
                .arg(banco3)
                .arg(qint64(empresa)));
    // Pointers into `contas`, which stays alive until the function returns.
    std::vector<const ContaCandidata *> servem;
    for (const ContaCandidata &conta : contas)
        if (cabecalhoNomeia(doArquivo, conta)) servem.push_back(&conta);
    escolha.criterio = QStringLiteral("pelo cabeçalho");
    // Detail keys are consulted only when no account matched by header; a header that names
    // several accounts is never narrowed by them.
    if (servem.empty()) {
        for (const ContaCandidata &conta : contas)
            if (chavesNosDetalhes.count(conta.chave)) servem.push_back(&conta);
        escolha.criterio = QStringLiteral("pela chave da conta nos detalhes");
    }
    // The single-account fallback applies only when the file gave no header ids and no detail keys
    // at all; a header that names another account does not fall back.
    if (servem.empty() && doArquivo.isEmpty() && chavesNosDetalhes.empty() && contas.size() == 1) {
        servem.push_back(&contas.front());
        escolha.criterio = QStringLiteral("única conta da empresa no banco");
    }
    if (servem.size() != 1) {
        QStringList numeros;
        for (const ContaCandidata *conta : servem.empty() ? std::vector<const ContaCandidata *>() : servem)
            numeros << conta->numero;
        throw platform::Error(
            servem.empty()
                ? QStringLiteral(
                      "O arquivo é do banco %1, mas nenhuma conta da empresa %2 nesse banco é a do "
                      "arquivo; informe --conta.")
                      .arg(banco3)
                      .arg(qint64(empresa))
                : QStringLiteral(
                      "O arquivo é do banco %1 e serve a %2 contas da empresa %3 (%4); informe --conta.")
                      .arg(banco3)
                      .arg(servem.size())
                      .arg(qint64(empresa))
                      .arg(numeros.join(QStringLiteral(", "))));
    }
    // The trimmed account number; `criterio` records which rule chose it.
    escolha.conta = servem.front()->numero;
    return escolha;
}

RetornoResultado importarRetorno(const RetornoPedido &pedido) {
    // File checks and the required --conta run before any session or connection is opened.
    exigeArquivoComum(pedido.arquivo);
    const QFileInfo arquivo(pedido.arquivo);
    if (!arquivo.isFile() || !arquivo.isReadable())
        throw platform::Error(QStringLiteral("Arquivo de retorno não encontrado: %1").arg(pedido.arquivo));
    if (pedido.conta.trimmed().isEmpty()) throw platform::Error(QStringLiteral("Informe --conta"));

    // The session is held for the whole run; every query below uses its main connection.
    Sessao sessao(connectionTextFor(pedido.db, pedido.empresa));
    platform::Connection &c = session::mainConnection();
    platform::ConsoleDialogs dialogos(pedido.sim);
    dialogos.setOnlyAttention(pedido.soAtencao);
    dialogos.setPresetFile(arquivo.absoluteFilePath());
    // The processing's confirmations are what --processar asks for.
    for (const char *pergunta : {"Deseja realmente processar os títulos importados?",
                                 "O arquivo de retorno contém títulos já liquidados (títulos destacados em "
                                 "vermelho)! Deseja continuar o "
                                 "processamento?"})
        if (pedido.processar) dialogos.setAnswer(QString::fromUtf8(pergunta), platform::ModalResult::Yes);
    // Installs `dialogos` for the rest of the function, so the import, service and processing
    // classes see its preset answers.
    platform::DialogsScope escopo(dialogos);
    // Adapts the library's progress to the caller's callback; nothing is reported when none is
    // given.
    const returns::ObservadorProgresso progresso = [&pedido](const returns::Progresso &p) {
        if (pedido.progresso) pedido.progresso(p.etapa, p.feitos, p.total);
    };

    if (!empresaPermitida(c, pedido.empresa)) throw empresaRecusada(pedido.empresa);
    if (!bancoExiste(c, pedido.banco))
        throw platform::Error(QStringLiteral("Banco %1 não encontrado ou sem rotina de retorno cadastrada.")
                                  .arg(qint64(pedido.banco)));

    RetornoResultado resultado;
    const returns::ContaRetorno conta =
        returns::contaDoRetorno(c, pedido.banco, pedido.empresa, pedido.conta);
    // An account that is not accepted ends the run without an exception: a warning, a `falha`
    // text, and no return created.
    if (conta.situacao != returns::ContaRetorno::Situacao::Encontrada) {
        dialogos.messageBox(returns::mensagemConta(conta.situacao), QStringLiteral("Atenção"),
                            platform::MsgIcon::Warning, platform::mbOK);
        resultado.falha = QStringLiteral("a conta %1 não foi aceita para o banco %2.")
                              .arg(pedido.conta.trimmed(), QString::number(qint64(pedido.banco)));
        return resultado;
    }

    if (returns::contaDoServicoBoletos(conta.tipoRemessa)) {
        // A new return; a send that does not complete leaves none behind.
        resultado.retorno = returns::novoRetorno(c, pedido.empresa, pedido.banco, conta.chave);
        // The boleto web service reads the file: it is sent, and its reconciliation consulted.
        resultado.servico = true;
        QFile file(arquivo.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) {
            returns::excluiRetorno(c, resultado.retorno);
            throw platform::IOError(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                        .arg(pedido.arquivo, file.errorString()));
        }
        // The whole file is held in memory for the send.
        const QByteArray bytes = file.readAll();
        returns::ServicoBoletos servico(c, &dialogos);
        const returns::RetornoServico retorno{resultado.retorno, pedido.empresa, pedido.banco, conta.chave};
        try {
            resultado.protocolo = servico.EnviaRetornoPlugBoleto(retorno, bytes);
        } catch (const platform::SilentAbort &) { // refused, after the service's message
            returns::excluiRetorno(c, resultado.retorno);
            // Zeroed so the JSON shows no return number for a deleted return.
            resultado.retorno = 0;
            resultado.falha = QStringLiteral("o serviço de boletos recusou o arquivo.");
            return resultado;
        } catch (...) {
            returns::excluiRetorno(c, resultado.retorno);
            throw;
        }
        resultado.concluido = true;
        if (pedido.consultar) {
            try {
                const returns::ResultadoConsulta consulta =
                    servico.ConsultaRetornoPlugBoleto(retorno, false, arquivo.absoluteFilePath());
                // `consultado` is true only for a query that finished as Concluida. Any other
                // status leaves `falha` empty, so the run goes on to processing.
                resultado.consultado = consulta.situacao == returns::ResultadoConsulta::Situacao::Concluida;
                resultado.conciliadas = consulta.conciliadas;
                resultado.naoConciliadas = consulta.naoConciliadas;
                resultado.boletosRecusados = int(consulta.boletosIgnorados.size());
            } catch (const platform::SilentAbort &) {
                resultado.falha = QStringLiteral("a consulta ao serviço de boletos não foi concluída.");
            } catch (const platform::Error &e) {
                resultado.falha = e.message();
            }
            // A failed query marks the run as not completed and skips processing, keeping the
            // return and its protocol.
            if (!resultado.falha.isEmpty()) {
                resultado.concluido = false;
                return resultado;
            }
        }
        if (!pedido.processar) return resultado;
        processa(c, dialogos, pedido, conta, resultado, progresso);
        return resultado;
    }
    // A new return, created with the lines: an import that does not complete leaves none behind.
    returns::PedidoImportacao importacao;
    importacao.banco = pedido.banco;
    importacao.empresa = pedido.empresa;
    importacao.conta = conta.chave;
    importacao.numeroConta = conta.numero;
    importacao.layout = conta.layoutRetorno;
    importacao.arquivo = arquivo.absoluteFilePath();
    importacao.componente = conta.componente;
    importacao.agencia = conta.agencia + u'-' + conta.digitoAgencia;
    importacao.contaComDigito = conta.numero + u'-' + conta.digito;
    importacao.pasta = arquivo.absolutePath();
    importacao.bancoDigitado = pedido.banco;
    const returns::ResultadoImportacao lido =
        returns::ImportacaoRetorno(c, &dialogos, progresso).importa(importacao);
    resultado.retorno = lido.retorno;
    // An import that finished but read zero lines still counts as not completed.
    resultado.concluido = lido.concluida && lido.linhas > 0;
    resultado.linhas = lido.linhas;
    resultado.titulos = lido.titulos;
    resultado.contas = lido.contas;
    resultado.observacoes = lido.observacoes;
    resultado.naoGravadas = lido.naoGravadas;
    resultado.retornoAnterior = lido.retornoAnterior;
    if (!resultado.concluido) {
        // A previous import of the file takes precedence over the other two messages.
        resultado.falha =
            lido.retornoAnterior > 0
                ? QStringLiteral("o arquivo já foi importado no retorno %1 (--sim o importa de novo).")
                      .arg(platform::FloatToStr(lido.retornoAnterior))
            : lido.concluida ? QStringLiteral("nenhuma linha foi importada.")
                             : QStringLiteral("a importação não foi concluída.");
        return resultado;
    }
    if (!pedido.processar) return resultado;

    processa(c, dialogos, pedido, conta, resultado, progresso);
    return resultado;
}

// Empty strings and a zero return number become JSON null.
QJsonObject retornoResultadoJson(const RetornoPedido &pedido, const RetornoResultado &r,
                                 const QString &escolha) {
    QJsonObject o;
    o[json::kArquivo] = pedido.arquivo;
    o[json::kCodigoEmpresa] = pedido.empresa;
    o[json::kCodigoBanco] = pedido.banco;
    o[json::kNumeroConta] = pedido.conta;
    o[QStringLiteral("escolha")] = escolha.isEmpty() ? QJsonValue() : QJsonValue(escolha);
    o[json::kSequencialRetorno] = r.retorno > 0 ? QJsonValue(r.retorno) : QJsonValue();
    o[QStringLiteral("concluido")] = r.concluido;
    o[QStringLiteral("falha")] = r.falha.isEmpty() ? QJsonValue() : QJsonValue(r.falha);
    o[json::kLinhas] = r.linhas;
    o[QStringLiteral("titulos_localizados")] = r.titulos;
    o[QStringLiteral("contas_localizadas")] = r.contas;
    o[QStringLiteral("linhas_com_observacoes")] = r.observacoes;
    o[QStringLiteral("nao_gravadas")] = QJsonArray::fromStringList(r.naoGravadas);
    // `servico_boletos` stays null unless the web-service path ran.
    QJsonValue servico;
    if (r.servico) {
        QJsonObject s;
        s[QStringLiteral("protocolo")] = r.protocolo.isEmpty() ? QJsonValue() : QJsonValue(r.protocolo);
        s[QStringLiteral("consultado")] = r.consultado;
        s[QStringLiteral("linhas_conciliadas")] = r.conciliadas;
        s[QStringLiteral("linhas_nao_conciliadas")] = r.naoConciliadas;
        s[QStringLiteral("boletos_recusados")] = r.boletosRecusados;
        servico = s;
    }
    o[QStringLiteral("servico_boletos")] = servico;
    QJsonValue processamento;
    // The processing block appears only when processing was requested, the run completed, and
    // every line was recorded; otherwise it is null.
    if (pedido.processar && r.concluido && r.naoGravadas.isEmpty()) {
        QJsonObject p;
        p[QStringLiteral("situacao")] =
            r.processamento == RetornoResultado::Processamento::Sucesso ? QStringLiteral("processado")
            : r.processamento == RetornoResultado::Processamento::Falha ? QStringLiteral("rejeitado")
                                                                        : QStringLiteral("nao_processado");
        p[QStringLiteral("linhas_processadas")] = r.processadas;
        p[QStringLiteral("linhas_rejeitadas")] = r.rejeitadas;
        p[QStringLiteral("linhas_ignoradas")] = r.ignoradas;
        p[QStringLiteral("erros")] = QJsonArray::fromStringList(r.erros);
        p[QStringLiteral("avisos")] = QJsonArray::fromStringList(r.avisos);
        p[QStringLiteral("recebimentos")] = r.recebimentos;
        // The received amount is written through `json::valor`, as the JSON's other money values
        // are.
        p[QStringLiteral("valor_recebido")] = json::valor(r.valorRecebido);
        processamento = p;
    }
    o[QStringLiteral("processamento")] = processamento;
    return o;
}

} // namespace host
