#include "RetornoImportar.h"

#include "ModuleLibrary.h"
#include "erp/Routines.h"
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
#include <QScopeGuard>

namespace host {

namespace {

// The in-process data module, released on every way out.
struct Sessao {
    explicit Sessao(const QString &connectionText) {
        session::moduleLoad();
        try {
            session::dbSync(connectionText.toLocal8Bit().constData());
        } catch (...) {
            session::libExit();
            throw;
        }
    }
    ~Sessao() { session::libExit(); }
    Sessao(const Sessao &) = delete;
    Sessao &operator=(const Sessao &) = delete;
};

bool empresaPermitida(platform::Connection &c, double empresa) {
    platform::Query q(c, QStringLiteral("SELECT 1 FROM ORBIS.EMPRESAS_PERMITIDAS WHERE USUARIO = :USUARIO "
                                        "AND CODIGO_EMPRESA = :EMPRESA"));
    q.ParamByName(QStringLiteral("USUARIO")).setAsString(erp::Routines(c).sessionUser());
    q.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(empresa);
    q.Open();
    return !q.IsEmpty();
}

bool bancoExiste(platform::Connection &c, double banco) {
    platform::Query q(c, QStringLiteral("SELECT 1 FROM ORBIS_FIN.BANCO WHERE CODIGO_BANCO = :BANCO"));
    q.ParamByName(QStringLiteral("BANCO")).setAsFloat(banco);
    q.Open();
    return !q.IsEmpty();
}

// The processing that follows the import, with its outcome in `resultado`.
// The title receipts recorded so far, and their amount.
std::pair<int, double> recebimentos(platform::Connection &c) {
    platform::Query q(c, QStringLiteral("SELECT COUNT(*), COALESCE(SUM(VALOR_LIQUIDO), 0) FROM "
                                        "ORBIS_FIN.RECEBIMENTO_TITULO"));
    q.Open();
    return {int(q.Fields(0).AsInteger()), q.Fields(1).AsFloat()};
}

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
        resultado.processamento = p.resultado == Resultado::Sucesso ? RetornoResultado::Processamento::Sucesso
                                  : p.resultado == Resultado::Falha ? RetornoResultado::Processamento::Falha
                                                                    : RetornoResultado::Processamento::Nenhum;
        // A run that was rolled back processed nothing, as its log says.
        resultado.processadas = p.resultado == Resultado::Sucesso ? p.processados : 0;
        resultado.rejeitadas = p.rejeitados;
        resultado.ignoradas = p.excluidos;
        resultado.segundosProcessamento = p.segundos;
        resultado.processadorProcessamento = p.segundosProcessador;
        resultado.erros = p.erros;
        resultado.avisos = p.avisos;
    } catch (const platform::SilentAbort &) { // refused after its message
    }
}

} // namespace

RetornoResultado importarRetorno(const RetornoPedido &pedido) {
    const QFileInfo arquivo(pedido.arquivo);
    if (!arquivo.isFile() || !arquivo.isReadable())
        throw platform::Error(QStringLiteral("Arquivo de retorno não encontrado: %1").arg(pedido.arquivo));
    if (pedido.conta.trimmed().isEmpty()) throw platform::Error(QStringLiteral("Informe --conta"));

    Sessao sessao(connectionTextFor(pedido.db, pedido.empresa));
    platform::Connection &c = session::mainConnection();
    platform::ConsoleDialogs dialogos(pedido.sim);
    dialogos.setPresetFile(arquivo.absoluteFilePath());
    // The processing's confirmations are what --processar asks for.
    for (const char *pergunta : {"Deseja realmente processar os títulos importados?",
                                 "O arquivo de retorno contém títulos já liquidados (títulos destacados em "
                                 "vermelho)! Deseja continuar o "
                                 "processamento?"})
        if (pedido.processar) dialogos.setAnswer(QString::fromUtf8(pergunta), platform::ModalResult::Yes);
    platform::DialogsScope escopo(dialogos);

    if (!empresaPermitida(c, pedido.empresa))
        throw platform::Error(QStringLiteral("Empresa %1 não encontrada ou não permitida ao usuário.")
                                  .arg(qint64(pedido.empresa)));
    if (!bancoExiste(c, pedido.banco))
        throw platform::Error(QStringLiteral("Banco %1 não encontrado ou sem rotina de retorno cadastrada.")
                                  .arg(qint64(pedido.banco)));

    RetornoResultado resultado;
    const returns::ContaRetorno conta =
        returns::contaDoRetorno(c, pedido.banco, pedido.empresa, pedido.conta);
    if (conta.situacao != returns::ContaRetorno::Situacao::Encontrada) {
        dialogos.messageBox(returns::mensagemConta(conta.situacao), QStringLiteral("Atenção"),
                            platform::MsgIcon::Warning, platform::mbOK);
        resultado.falha = QStringLiteral("a conta %1 não foi aceita para o banco %2.")
                              .arg(pedido.conta.trimmed(), QString::number(qint64(pedido.banco)));
        return resultado;
    }

    // A new return; an import that does not complete leaves none behind.
    resultado.retorno = returns::novoRetorno(c, pedido.empresa, pedido.banco, conta.chave);
    if (returns::contaDoServicoBoletos(conta.tipoRemessa)) {
        // The boleto web service reads the file: it is sent, and its reconciliation consulted.
        resultado.servico = true;
        QFile file(arquivo.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) {
            returns::excluiRetorno(c, resultado.retorno);
            throw platform::IOError(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                        .arg(pedido.arquivo, file.errorString()));
        }
        const QByteArray bytes = file.readAll();
        returns::ServicoBoletos servico(c, &dialogos);
        const returns::RetornoServico retorno{resultado.retorno, pedido.empresa, pedido.banco, conta.chave};
        try {
            resultado.protocolo = servico.EnviaRetornoPlugBoleto(retorno, bytes);
        } catch (const platform::SilentAbort &) { // refused, after the service's message
            returns::excluiRetorno(c, resultado.retorno);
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
                resultado.consultado = consulta.situacao == returns::ResultadoConsulta::Situacao::Concluida;
                resultado.conciliadas = consulta.conciliadas;
                resultado.naoConciliadas = consulta.naoConciliadas;
                resultado.boletosRecusados = int(consulta.boletosIgnorados.size());
            } catch (const platform::SilentAbort &) {
                resultado.falha = QStringLiteral("a consulta ao serviço de boletos não foi concluída.");
            } catch (const platform::Error &e) {
                resultado.falha = e.message();
            }
            if (!resultado.falha.isEmpty()) {
                resultado.concluido = false;
                return resultado;
            }
        }
        if (!pedido.processar) return resultado;
        processa(c, dialogos, pedido, conta, resultado);
        return resultado;
    }
    returns::PedidoImportacao importacao;
    importacao.retorno = resultado.retorno;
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
    const returns::ObservadorProgresso progresso = [&pedido](const returns::Progresso &p) {
        if (pedido.progresso) pedido.progresso(p.etapa, p.feitos, p.total);
    };
    const returns::ResultadoImportacao lido =
        returns::ImportacaoRetorno(c, &dialogos, progresso).importa(importacao);
    resultado.concluido = lido.concluida && lido.linhas > 0;
    resultado.linhas = lido.linhas;
    resultado.titulos = lido.titulos;
    resultado.contas = lido.contas;
    resultado.observacoes = lido.observacoes;
    resultado.naoGravadas = lido.naoGravadas;
    if (!resultado.concluido) {
        resultado.falha = lido.concluida ? QStringLiteral("nenhuma linha foi importada.")
                                         : QStringLiteral("a importação não foi concluída.");
        returns::excluiRetorno(c, resultado.retorno);
        resultado.retorno = 0;
        return resultado;
    }
    if (!pedido.processar) return resultado;

    processa(c, dialogos, pedido, conta, resultado, progresso);
    return resultado;
}

} // namespace host
