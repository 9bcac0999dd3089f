#include "returns/ProcessamentoRetorno.h"

#include "erp/Routines.h"
#include "importers/RecordReader.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "platform/Values.h"
#include "returns/LinhasRetorno.h"
#include "returns/LiquidacaoRetorno.h"
#include "returns/ServicoBoletos.h"
#include "session/Utilities.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <ctime>
#include <memory>

namespace returns {

using namespace platform;
using Resultado = ResultadoProcessamento::Resultado;

namespace {

const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

double tempoDeProcessador() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

QVariant nuloSeVazio(const QVariant &v) {
    return VarIsNull(v) || VarToStr(v).trimmed().isEmpty() ? QVariant() : v;
}

// The import remarks that leave an amount or a date the settlement needs unread: the line is
// rejected, never closed without its money, until the person corrects it or sets it aside.
const QStringView kLeiturasIlegiveis[] = {importers::kValorInvalido};

bool leituraIlegivel(const QString &observacao) {
    for (QStringView remark : kLeiturasIlegiveis)
        if (observacao.contains(remark)) return true;
    return false;
}

// The columns of a log item, in the order the run fills them.
const char *const kColunasItem[] = {"ID_LOG_RETORNO_ITEM",
                                    "ID_LOG_RETORNO",
                                    "SEQUENCIAL_TITULO_RECEBER",
                                    "CODIGO_OCORRENCIA",
                                    "DESCRICAO_OCORRENCIA",
                                    "DATA_VENCIMENTO",
                                    "VALOR_TITULO",
                                    "VALOR_PAGO",
                                    "DATA_LIQUIDACAO",
                                    "ACRESCIMO",
                                    "DESCONTO",
                                    "MOTIVO",
                                    "LIQUIDADO",
                                    "CARTEIRA_BANCO"};
enum Item {
    I_ID,
    I_LOG,
    I_TITULO,
    I_OCORRENCIA,
    I_DESCRICAO,
    I_VENCIMENTO,
    I_VALOR_TITULO,
    I_VALOR_PAGO,
    I_DATA_LIQUIDACAO,
    I_ACRESCIMO,
    I_DESCONTO,
    I_MOTIVO,
    I_LIQUIDADO,
    I_CARTEIRA,
    I_COLUNAS
};

} // namespace

// One run: what it read once, what it has done so far.
struct ProcessamentoRetorno::Execucao {
    Execucao(ProcessamentoRetorno &s, const PedidoProcessamento &pedido)
        : c(s.c_), d(s.dialogs_()), m(s.matching_), p(pedido), linhas(c, sqlLinhasRetorno()),
          progresso(s.progresso_) {}

    Connection &c;
    Dialogs &d;
    Matching &m;
    const PedidoProcessamento &p;
    Query linhas;
    const ObservadorProgresso &progresso;
    ResultadoProcessamento r;

    // The company's collection parameters.
    QString tipoDesconto, tipoAcrescimo;
    QVariant instrucaoAbatimento;
    // The return's lines came from the boleto web service.
    bool servico = false;
    // The log row of the return, and what its file is.
    double idLog = 0;
    QString arquivo;

    // What a run reads once instead of per line.
    QHash<double, QString> dataBaixaConta;   // RETORNO_DATA_BAIXA_TITULO per account
    QHash<double, QString> tipoComplemento;  // TIPO_COMPLEMENTO per instruction
    QHash<double, QVariantList> borderos;    // the borderô's factoring and bank, per borderô
    QHash<QString, double> tipoBaixaBordero; // per factoring and company, or account and wallet
    QHash<double, int> recebimentoFatura;    // 1: the settlement type settles by invoice receipt
    QHash<QString, double> retornaCarteira;  // per instruction and the title's collection kinds

    std::vector<QVariantList> itens; // the run's log items, written before the commit
    QList<double> rejeitadas;        // keys of the lines the run rejected
    struct ErroLinha {
        QVariant linha;
        QString mensagem;
    };
    QList<ErroLinha> erros;
    // Payments that reached a title already settled: booked nowhere, so the operator is told and
    // the run keeps them as error rows of its log.
    QList<ErroLinha> avisos;
    int linhaAtual = 0;

    // ---- the current line
    QHash<QString, int> indice;
    QVariant valor(const char *nome) const {
        return linhas.valueAt(linhaAtual, indice.value(QString::fromLatin1(nome), -1));
    }
    double numero(const char *nome) const { return VarToFloat(valor(nome)); }
    QString texto(const char *nome) const { return VarToStr(valor(nome)); }

    void abreLinhas();
    void completaLinhasServico();
    void leParametros();
    bool linhasAtivas(bool &liquidados) const;
    QString dataBaixaDaConta(double conta);
    QVariantList novoItem();
    void processaLinha(LiquidacaoRetorno &liquidacao, platform::KeyBlock &idsItem);
    void rejeita(const QString &erro);
    double tipoBaixaDoBordero(double bordero);
    int faturaDoTipo(double tipoBaixa);
    void gravaItens();
    void gravaErros(const QList<ErroLinha> &linhas);
    void gravaLog(int importados, int rejeitados, int processado);
    void sucesso();
    void falha();
};

void ProcessamentoRetorno::Execucao::abreLinhas() {
    linhas.ParamByName(QStringLiteral("SEQUENCIAL_RETORNO")).setAsFloat(p.retorno);
    linhas.Close();
    linhas.Open();
    indice.clear();
    for (int i = 0; i < linhas.FieldCount(); ++i)
        indice.insert(linhas.Fields(i).FieldName().toUpper(), i);
}

// The web-service lines take from their titles what a file line takes at import: the due date, the
// settlement settings and the split of the payment. Stored before the run, so the run and the
// screen read the same values.
void ProcessamentoRetorno::Execucao::completaLinhasServico() {
    Query q(c, sqlLinhasRetorno());
    Provider provider(q, QStringLiteral("ORBIS_FIN.ARQUIVO_RETORNO"));
    ClientDataSet cds;
    configuraLinhas(cds, provider);
    q.ParamByName(QStringLiteral("SEQUENCIAL_RETORNO")).setAsFloat(p.retorno);
    cds.Open();
    Transaction t(c);
    for (cds.First(); !cds.Eof(); cds.Next()) {
        const double titulo = cds.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat();
        if (titulo <= 0) continue;
        cds.Edit();
        if (m.ValoresServicoBoletos(
                cds, cds.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_ORIGINAL")).AsFloat(), titulo))
            cds.Post();
        else
            cds.Cancel();
    }
    cds.ApplyUpdates();
    t.commit();
}

void ProcessamentoRetorno::Execucao::leParametros() {
    Query q(c, QStringLiteral(
                   "SELECT INSTRUCAO_ABATIMENTO_COBRANCA, TIPO_ACRESCIMO_COBRANCA, "
                   "TIPO_DESCONTO_COBRANCA FROM ORBIS_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"));
    q.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(p.empresa);
    q.Open();
    if (q.IsEmpty()) return;
    instrucaoAbatimento = q.Fields(0).Value();
    tipoAcrescimo = q.Fields(1).AsString().toUpper();
    tipoDesconto = q.Fields(2).AsString();
}

bool ProcessamentoRetorno::Execucao::linhasAtivas(bool &liquidados) const {
    liquidados = false;
    bool ativa = false;
    const int excluido = indice.value(QStringLiteral("EXCLUIDO")),
              baixa = indice.value(QStringLiteral("DATA_BAIXA")),
              baixaTitulo = indice.value(QStringLiteral("DATA_BAIXA_TITULO"));
    for (int row = 0; row < linhas.RecordCount(); ++row) {
        if (VarToFloat(linhas.valueAt(row, excluido)) != 0) continue;
        ativa = true;
        if (!VarIsNull(linhas.valueAt(row, baixa)) || !VarIsNull(linhas.valueAt(row, baixaTitulo)))
            liquidados = true;
    }
    return ativa;
}

QString ProcessamentoRetorno::Execucao::dataBaixaDaConta(double conta) {
    auto it = dataBaixaConta.constFind(conta);
    if (it == dataBaixaConta.constEnd())
        it = dataBaixaConta.insert(
            conta, VarToStr(session::BuscaValorCampo(QStringLiteral("ORBIS_FIN.CONTA_CORRENTE"),
                                                     QStringLiteral("RETORNO_DATA_BAIXA_TITULO"),
                                                     QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), conta))
                       .trimmed());
    return *it;
}

// A log item from the current line (the settlement date by the account's rule; no negative
// discount, none for partial settlements).
QVariantList ProcessamentoRetorno::Execucao::novoItem() {
    QVariantList item(I_COLUNAS);
    item[I_LOG] = idLog;
    item[I_TITULO] = valor("SEQUENCIAL_TITULO_RECEBER");
    item[I_OCORRENCIA] = valor("CODIGO_OCORRENCIA");
    item[I_DESCRICAO] = valor("DESCRICAO_OCORRENCIA");
    item[I_VENCIMENTO] = valor("DATA_VENCIMENTO");
    item[I_VALOR_TITULO] = valor("VALOR_TITULO");
    item[I_VALOR_PAGO] = valor("VALOR_PAGO");
    item[I_DATA_LIQUIDACAO] = dataBaixaDaConta(numero("SEQUENCIAL_CONTA_CORRENTE")) == u"C"
                                  ? valor("DATA_CREDITO")
                                  : valor("DATA_MOVIMENTO");
    item[I_ACRESCIMO] = valor("VALOR_ACRESCIMO");
    item[I_DESCONTO] = tipoDesconto == u"P" ? 0.0 : std::max(0.0, numero("VALOR_DESCONTO"));
    return item;
}

// ------------------------------------------------------------------------------ the run

ProcessamentoRetorno::ProcessamentoRetorno(Connection &connection, Dialogs *dialogs,
                                           ObservadorProgresso progresso)
    : c_(connection), dialogos_(dialogs), progresso_(std::move(progresso)), matching_(connection) {}

ProcessamentoRetorno::~ProcessamentoRetorno() = default;

ResultadoProcessamento ProcessamentoRetorno::processa(const PedidoProcessamento &pedido) {
    Execucao e(*this, pedido);
    Dialogs &d = dialogs_();
    // The person confirms.
    if (d.messageBox(QStringLiteral("Deseja realmente processar os títulos importados?"),
                     QStringLiteral(".:: Confirmar Processamento do Retorno ::."), MsgIcon::Question,
                     mbYes | mbNo) != ModalResult::Yes)
        return e.r;
    // File accounts ("SM") and boleto web-service accounts ("PM", "PA"); any other kind nothing.
    e.servico = contaDoServicoBoletos(pedido.tipoRemessa);
    if (!e.servico && pedido.tipoRemessa != u"SM") return e.r;
    if (e.servico) {
        // A web-service return is processed once.
        if (ServicoBoletos(c_, &d).RetornoProcessado(pedido.retorno)) {
            ExibeMensagem(d, QStringLiteral("Este retorno do serviço de boletos já foi processado."),
                          importers::TtipoMensagem::alerta);
            return e.r;
        }
        matching_.reset();
        e.completaLinhasServico();
    }

    // Nothing imported.
    e.abreLinhas();
    if (e.linhas.IsEmpty()) {
        d.messageBox(QStringLiteral("Não existe nenhum título importado para processar o retorno.\r\r"
                                    "Importe algum \"arquivo retorno\" para poder processá-lo !"),
                     kAdvertencia, MsgIcon::Warning, mbOK);
        Abort();
    }
    // The log row the run counts in (a return without its import log gets one), and its file on
    // the return.
    {
        Transaction t(c_);
        const LogDoRetorno log = logDoRetorno(c_, pedido.retorno);
        e.idLog = log.id;
        e.arquivo = log.arquivo;
        Query nome(c_, QStringLiteral("UPDATE ORBIS_FIN.RETORNO SET NOME_ARQUIVO = :ARQUIVO WHERE "
                                      "SEQUENCIAL_RETORNO = :RETORNO"));
        nome.ParamByName(QStringLiteral("ARQUIVO"))
            .setValue(e.arquivo.isNull() ? QVariant() : QVariant(e.arquivo));
        nome.ParamByName(QStringLiteral("RETORNO")).setAsFloat(pedido.retorno);
        nome.ExecSQL();
        t.commit();
    }

    // Only lines not set aside count; titles settled before are shown and confirmed. The
    // web-service lines are never set aside, and their settled titles only pass unsettled.
    bool liquidados = false;
    if (!e.servico && !e.linhasAtivas(liquidados)) {
        d.messageBox(QStringLiteral("Não existe item Ativo para ser processado.\r\r"
                                    "Verifique se não foram todos Ignorados/Excluído!"),
                     kAdvertencia, MsgIcon::Warning, mbOK);
        Abort();
    }
    if (liquidados &&
        d.messageBox(QStringLiteral("O arquivo de retorno contém títulos já liquidados (títulos "
                                    "destacados em vermelho)! Deseja continuar o processamento?"),
                     QStringLiteral(".:: Confirmação ::."), MsgIcon::Question,
                     mbYes | mbNo) != ModalResult::Yes)
        Abort();

    // The transaction over the lines.
    QElapsedTimer cronometro;
    cronometro.start();
    const double processadorInicio = tempoDeProcessador();
    const int total = e.linhas.RecordCount();
    matching_.reset();
    c_.startTransaction();
    try {
        e.leParametros();
        LiquidacaoRetorno liquidacao(c_);
        KeyBlock idsItem(c_, QStringLiteral("ORBIS_FIN.SQ_LOG_RETORNO_ITEM"), std::min(total, 256));
        for (e.linhaAtual = 0; e.linhaAtual < total; ++e.linhaAtual) {
            e.processaLinha(liquidacao, idsItem);
            if (progresso_ && (e.linhaAtual % 256 == 0 || e.linhaAtual + 1 == total))
                progresso_({QStringLiteral("Processando linhas"), e.linhaAtual + 1, total});
            d.processMessages();
        }
        liquidacao.encerra();
        // All lines went through: commit; any rejected line: roll back.
        if (e.r.rejeitados == 0) {
            e.sucesso();
            c_.commit();
            e.r.segundos = cronometro.nsecsElapsed() / 1e9;
            e.r.segundosProcessador = tempoDeProcessador() - processadorInicio;
            e.r.resultado = Resultado::Sucesso;
        } else {
            c_.rollback();
            e.r.segundos = cronometro.nsecsElapsed() / 1e9;
            e.r.segundosProcessador = tempoDeProcessador() - processadorInicio;
            e.r.resultado = Resultado::Falha;
            e.falha();
        }
    } catch (const SilentAbort &) {
        c_.rollback();
        throw;
    } catch (const Error &err) {
        c_.rollback();
        throw Error(err.message() + QStringLiteral("\rProblemas ao executar processo.\r"
                                                   "Verifique os erros e tente processar novamente!"));
    }

    if (e.r.resultado == Resultado::Sucesso) {
        // The processed file is renamed so it is not imported again; a failed rename is ignored.
        if (!e.arquivo.isEmpty() && QFile::exists(e.arquivo)) {
            const QFileInfo info(e.arquivo);
            QFile::rename(e.arquivo, info.dir().filePath(info.completeBaseName() + QStringLiteral(".BAK")));
        }
        d.messageBox(QStringLiteral("Processamento concluído!\rForam processadas ") +
                         QString::number(e.r.processados) + QStringLiteral(" linhas."),
                     QStringLiteral(".:: Confirma Processamento Retorno ::."), MsgIcon::Information, mbOK);
    } else {
        d.messageBox(QStringLiteral("Existe ") + QString::number(e.r.rejeitados) +
                         QStringLiteral(" linha(s) com inconsistência no Retorno.\r"
                                        "Acerte essas inconsistências e tente processar novamente."),
                     QStringLiteral(".:: Inconsistências no Processamento de Retorno ::."), MsgIcon::Warning,
                     mbOK);
    }
    for (const Execucao::ErroLinha &erro : std::as_const(e.erros))
        e.r.erros << QStringLiteral("linha %1: %2").arg(VarToStr(erro.linha), erro.mensagem.trimmed());
    if (e.r.resultado == Resultado::Sucesso)
        for (const Execucao::ErroLinha &aviso : std::as_const(e.avisos))
            e.r.avisos << QStringLiteral("linha %1: %2").arg(VarToStr(aviso.linha), aviso.mensagem);
    return e.r;
}

// ------------------------------------------------------------------------------ one line

void ProcessamentoRetorno::Execucao::processaLinha(LiquidacaoRetorno &liquidacao, KeyBlock &idsItem) {
    const double titulo = numero("SEQUENCIAL_TITULO_RECEBER");
    // Web-service lines without a title are left for the user.
    if (servico && titulo <= 0) return;
    // A line set aside only leaves its log item.
    if (!servico && numero("EXCLUIDO") != 0) {
        ++r.excluidos;
        if (titulo > 0) {
            QVariantList item = novoItem();
            item[I_ID] = idsItem.next();
            item[I_MOTIVO] = QStringLiteral("Linha Ignorada");
            item[I_LIQUIDADO] = 0;
            item[I_CARTEIRA] = valor("CARTEIRA_BANCO");
            itens.push_back(std::move(item));
        }
        return;
    }

    try {
        liquidacao.iniciaLinha();
        if (leituraIlegivel(texto("OBS_IMPORTACAO")))
            throw Error(QStringLiteral(" O arquivo não dá o valor ou a data da linha como o layout diz: a "
                                       "linha não é processada até ser corrigida ou excluída."));
        QVariantList item = novoItem();
        ParametrosLiquidacao q;
        const LiquidacaoRetorno::Titulo estado = liquidacao.LeTitulo(titulo);
        q.BAIXADO = estado.baixado;
        q.TITULO_EXISTE = estado.existe;
        // What the line itself carries.
        q.ATUALIZA_NOSSO_NUMERO = int(numero("ATUALIZA_NOSSO_NUMERO"));
        q.NOSSO_NUMERO = valor("NOSSO_NUMERO");
        q.NOSSO_NUMERO_BCOCORRESPONDENTE = nuloSeVazio(valor("NOSSO_NUMERO_CORRESPONDENTE"));
        q.CONTA_ACRESCIMO1 = valor("CONTA_ACRESCIMO1");
        q.CONTA_DESCONTO1 = valor("CONTA_DESCONTO1");
        q.SEQUENCIAL_TITULO_RECEBER = titulo;

        // Settlements the company's rules hold back.
        const double valorAcrescimo = numero("VALOR_ACRESCIMO");
        const double valorDesconto = numero("VALOR_DESCONTO");
        const bool movimenta = numero("EXECUTA_MOV_BANCARIO") == 1;
        const bool bloqueado =
            movimenta && ((tipoDesconto.toUpper() == u"N" &&
                           RoundCents(numero("VALOR_TITULO")) > RoundCents(numero("VALOR_PAGO"))) ||
                          (tipoAcrescimo == u"N" && valorAcrescimo > 0 && numero("VENCIDO") == 0) ||
                          (tipoAcrescimo == u"T" && valorAcrescimo > 0));
        const bool parcial = tipoDesconto == u"P" && valorDesconto > 0;
        if (bloqueado) {
            item[I_MOTIVO] = valorAcrescimo <= 0 ? QStringLiteral("Titulo com desconto")
                                                 : QStringLiteral("Titulo com acréscimo");
        } else {
            q.INSERE_INSTRUCAO = int(numero("EXECUTA_RET_INSTRUCAO"));
            q.INSERE_RECEBIMENTO = movimenta ? 1 : 0;
            q.INSERE_INSTRUCAO_ABATIMENTO = tipoDesconto == u"I" ? 1 : 0;
            q.LIQUIDACAO_PARCIAL = parcial ? 1 : 0;
            if (parcial) item[I_MOTIVO] = QStringLiteral("Liquidação Parcial");
        }
        // The log item's outcome. Money on a title settled before (by an earlier file or an earlier
        // line of this one) is not booked again; the item does not count it and the run says so.
        item[I_LIQUIDADO] = q.INSERE_RECEBIMENTO == 1 && !parcial && estado.baixado == 0 ? 1 : 0;
        // (The web service repeats a boleto's paid amount on each of its movements: only a bank
        // file's line is a payment of its own.)
        if (!servico && q.INSERE_RECEBIMENTO == 1 && estado.baixado != 0 && numero("VALOR_PAGO") > 0)
            avisos.append({valor("LINHA"), QStringLiteral("título já liquidado: pagamento de R$ ") +
                                               FormatMoney(RoundCents(numero("VALOR_PAGO"))) +
                                               QStringLiteral(" não lançado")});
        item[I_CARTEIRA] = servico ? valor("CARTEIRA_TITULO") : valor("CARTEIRA_BANCO");
        // The instruction the bank's occurrence stands for; the web service's lines already carry
        // the ERP's instruction.
        q.INSTRUCAO_RETORNADA = servico ? numero("CODIGO_OCORRENCIA")
                                        : m.BuscaInstrucaoBanco(numero("CODIGO_OCORRENCIA"), p.banco);
        // An instruction the title already has is dated again, not recorded twice.
        if (servico && ExisteInstrucaoTitulo(c, numero("CODIGO_OCORRENCIA"), titulo)) {
            AtualizaDataInstrucao(c, titulo, numero("CODIGO_OCORRENCIA"));
            q.INSERE_INSTRUCAO = 0;
            q.INSERE_INSTRUCAO_ABATIMENTO = 0;
        }
        q.SEQUENCIAL_RETORNO = p.retorno;
        q.OBS_INSTRUCAO = texto("MOTIVO_REJEICAO");
        q.COMPLEMENTO = texto("COMPLEMENTO");
        q.INSTRUCAO_ABATIMENTO_COBRANCA = instrucaoAbatimento;
        // Titles negotiated in a borderô say whether they return to the collection wallet; the
        // others keep the flag they have.
        const double bordero = estado.bordero;
        if (bordero > 0) {
            const double instrucao = VarToFloat(q.INSTRUCAO_RETORNADA), tipo1 = numero("TIPO_COBRANCA1"),
                         tipo2 = numero("TIPO_COBRANCA2");
            const QString chave = FloatToStr(instrucao) + u'|' + FloatToStr(tipo1) + u'|' + FloatToStr(tipo2);
            auto it = retornaCarteira.constFind(chave);
            if (it == retornaCarteira.constEnd())
                it = retornaCarteira.insert(chave, m.RetornaTitCartCobranca(instrucao, tipo1, tipo2));
            q.RETORNA_TIT_CARTEIRA_COBRANCA = *it;
        }
        // The settlement's values.
        if (q.INSERE_RECEBIMENTO == 1) {
            if (bordero > 0) {
                const double tipoBaixa = tipoBaixaDoBordero(bordero);
                q.INSERE_RECEBIMENTO_FATURA = estado.retornadoCarteira == 1 ? 0 : faturaDoTipo(tipoBaixa);
                q.CODIGO_TIPO_BAIXA = tipoBaixa;
            } else {
                q.INSERE_RECEBIMENTO_FATURA = 0;
                q.CODIGO_TIPO_BAIXA = valor("CODIGO_TIPO_BAIXA");
            }
            q.CODIGO_EMPRESA = valor("CODIGO_EMPRESA");
            q.SEQUENCIAL_CONTA_CORRENTE = valor("SEQUENCIAL_CONTA_CORRENTE");
            q.CODIGO_HISTORICO = valor("CODIGO_HISTORICO");
            q.CODIGO_ESPECIE_MOVIMENTO = valor("CODIGO_ESPECIE_MOVIMENTO");
            q.NUMERO_TITULO = valor("NUMERO_TITULO");
            if (dataBaixaDaConta(numero("SEQUENCIAL_CONTA_CORRENTE")) == u"C") {
                q.DATA_CREDITO = valor("DATA_CREDITO");
                q.DATA_OPERACAO = nuloSeVazio(valor("DATA_OPERACAO"));
            } else {
                q.DATA_CREDITO = valor("DATA_MOVIMENTO");
            }
            q.VALOR_BRUTO = numero("VALOR_BRUTO");
            q.VALOR_PAGO = numero("VALOR_PAGO");
            q.VALOR_DESCONTO = valorDesconto;
            q.VALOR_ACRESCIMO = valorAcrescimo;
        }
        // The bank's wallet and identifier; the line becomes "OK".
        q.CARTEIRA_RETORNO_BANCO = valor("CARTEIRA_BANCO");
        q.SITUACAO = QStringLiteral("O");
        q.IDENTIFICADOR_TITULO_BANCO = nuloSeVazio(valor("IDENTIFICADOR_TITULO_BANCO"));
        // The complement must be what the instruction says it is.
        if (numero("EXECUTA_RET_INSTRUCAO") == 1) {
            const double instrucao = VarToFloat(q.INSTRUCAO_RETORNADA);
            auto tipoIt = tipoComplemento.constFind(instrucao);
            if (tipoIt == tipoComplemento.constEnd())
                tipoIt = tipoComplemento.insert(instrucao, m.TipoComplemento(instrucao));
            const QString complemento = q.COMPLEMENTO.trimmed();
            double n = 0;
            const bool valido = *tipoIt == u"D"   ? StrToDateDef(complemento, QDate()).isValid()
                                : *tipoIt == u"N" ? TryStrToFloat(complemento, n)
                                                  : true;
            if (!valido) {
                const QString mensagem =
                    QStringLiteral("Erro na Formatação do Tipo do Complemento da Instrução de Código ") +
                    FloatToStr(instrucao) + QStringLiteral("! Por favor, verifique o Cadastro! ");
                d.messageBox(mensagem, QStringLiteral(".:: Erro ::."), MsgIcon::Error, mbOK);
                // Rejected like any failing line: its mark and its error row say why.
                liquidacao.desfazLinha();
                rejeita(u' ' + mensagem);
                return;
            }
        }
        // The settlement statement.
        liquidacao.executa(q);
        item[I_ID] = idsItem.next();
        itens.push_back(std::move(item));
        ++r.processados;
    } catch (const SilentAbort &) {
        throw;
    } catch (const Error &err) {
        if (!c.isOpen()) throw; // a connection that is gone ends the run
        liquidacao.desfazLinha();
        rejeita(err.message());
    }
}

void ProcessamentoRetorno::Execucao::rejeita(const QString &erro) {
    ++r.rejeitados;
    rejeitadas << numero("ID_ARQUIVO_RETORNO");
    // A line whose title was not found names it by the bank's number: its key would be a 0 the
    // observation already shows.
    const double titulo = numero("SEQUENCIAL_TITULO_RECEBER");
    const QString identifica =
        titulo != 0 ? QStringLiteral(" Chave Tit(") + FloatToStr(titulo) + u')'
                    : QStringLiteral(" Nosso Número(") + texto("NOSSO_NUMERO").trimmed() + u')';
    erros.append({valor("LINHA"), texto("OBS_IMPORTACAO").trimmed() + identifica + erro});
}

double ProcessamentoRetorno::Execucao::tipoBaixaDoBordero(double bordero) {
    // The borderô: its factoring company (with its name) or its bank (with its name).
    auto dados = borderos.constFind(bordero);
    if (dados == borderos.constEnd()) {
        Query q(c,
                QStringLiteral("SELECT b.CODIGO_FACTORING, f.RAZAO_SOCIAL, b.CODIGO_BANCO, bc.NOME "
                               "FROM ORBIS_FIN.BORDERO b "
                               "LEFT JOIN ORBIS_FIN.FACTORING f ON f.CODIGO_FACTORING = b.CODIGO_FACTORING "
                               "LEFT JOIN ORBIS_FIN.BANCO bc ON bc.CODIGO_BANCO = b.CODIGO_BANCO "
                               "WHERE b.SEQUENCIAL_BORDERO = :BORDERO"));
        q.ParamByName(QStringLiteral("BORDERO")).setAsFloat(bordero);
        q.Open();
        dados =
            borderos.insert(bordero, q.IsEmpty() ? QVariantList{{}, {}, {}, {}}
                                                 : QVariantList{q.Fields(0).Value(), q.Fields(1).Value(),
                                                                q.Fields(2).Value(), q.Fields(3).Value()});
    }
    const QString empresa = FloatToStr(numero("CODIGO_EMPRESA"));
    const double factoring = VarToFloat(dados->at(0));
    if (factoring <= 0) {
        // Negotiated with a bank: the account's settings for the wallet.
        const QString carteira = FloatToStr(numero("CARTEIRA_BANCO"));
        const QString chave =
            QStringLiteral("b|") + FloatToStr(numero("SEQUENCIAL_CONTA_ORIGINAL")) + u'|' + carteira;
        auto tipo = tipoBaixaBordero.constFind(chave);
        if (tipo == tipoBaixaBordero.constEnd()) {
            const QVariant v = erp::Routines(c)
                                   .PPL_CONTA_CORRENTE_RETORNO(numero("SEQUENCIAL_CONTA_ORIGINAL"),
                                                               numero("SEQUENCIAL_TITULO_RECEBER"), carteira)
                                   .CODIGO_TIPO_BAIXA;
            tipo = tipoBaixaBordero.insert(chave, VarToStr(v).trimmed().isEmpty() ? 0 : VarToFloat(v));
        }
        if (*tipo == 0)
            throw Error(QStringLiteral(" Da empresa ") + empresa +
                        QStringLiteral("  está vinculado a um Borderô negociado com o Banco ") +
                        (VarIsNull(dados->at(2)) ? QString() : FloatToStr(VarToFloat(dados->at(2)))) +
                        QStringLiteral(" - ") + VarToStr(dados->at(3)) + QStringLiteral(", Carteira ") +
                        FloatToStr(numero("CARTEIRA_TITULO")) +
                        QStringLiteral(",  e não foi encontrado Tipo de Baixa configurada nos Parametros de "
                                       "Cobrança para a conta do Título! Por favor, verifique!"));
        return *tipo;
    }
    // Negotiated with a factoring company: the company's parameters for it, else their default.
    const QString chave = QStringLiteral("f|") + FloatToStr(factoring) + u'|' + empresa;
    auto tipo = tipoBaixaBordero.constFind(chave);
    if (tipo == tipoBaixaBordero.constEnd()) {
        Query t(c, QStringLiteral(
                       "SELECT COALESCE((SELECT d.TIPO_BAIXA FROM ORBIS_FIN.DESCONTO_DUPLICATA_FACTORING d "
                       "WHERE d.ID_PARAMETRO = p.ID_PARAMETRO AND d.CODIGO_FACTORING = :FACTORING), "
                       "p.TIPO_BAIXA_DESCONTO_DUPLICATA, 0) FROM ORBIS_FIN.PARAMETROS p "
                       "WHERE p.CODIGO_EMPRESA = :EMPRESA"));
        t.ParamByName(QStringLiteral("FACTORING")).setAsFloat(factoring);
        t.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(numero("CODIGO_EMPRESA"));
        t.Open();
        tipo = tipoBaixaBordero.insert(chave, t.IsEmpty() ? 0 : t.Fields(0).AsFloat());
    }
    if (*tipo == 0)
        throw Error(
            QStringLiteral(" Da empresa ") + empresa + QStringLiteral(" está vinculado a um Borderô ") +
            QStringLiteral(" negociado com a Factoring ") + FloatToStr(factoring) + QStringLiteral(" - ") +
            VarToStr(dados->at(1)) + QStringLiteral(" , e não foi encontrado Tipo de Baixa") +
            QStringLiteral(" configurada nos Parametros Financeiro, aba ") + u'"' +
            QStringLiteral("Negociação Desconto Títulos") + u'"' + QStringLiteral("! Por favor, verifique!"));
    return *tipo;
}

int ProcessamentoRetorno::Execucao::faturaDoTipo(double tipoBaixa) {
    auto it = recebimentoFatura.constFind(tipoBaixa);
    if (it == recebimentoFatura.constEnd())
        it = recebimentoFatura.insert(
            tipoBaixa,
            VarToStr(session::BuscaValorCampo(QStringLiteral("ORBIS_FIN.TIPO_BAIXA"), QStringLiteral("TIPO"),
                                              QStringLiteral("CODIGO_TIPO_BAIXA"), tipoBaixa)) == u"N"
                ? 1
                : 0);
    return *it;
}

// ------------------------------------------------------------------------------ the outcome

void ProcessamentoRetorno::Execucao::gravaItens() {
    if (itens.empty()) return;
    // Many items to a statement: one round trip per item was a sixth of a run on PostgreSQL.
    constexpr int kItensPorComando = 50;
    QStringList colunas;
    for (const char *coluna : kColunasItem)
        colunas << QString::fromLatin1(coluna);
    const auto comando = [&](int quantos) {
        QStringList linhas;
        for (int item = 0, marca = 0; item < quantos; ++item) {
            QStringList marcas;
            for (int i = 0; i < I_COLUNAS; ++i)
                marcas << QStringLiteral(":V%1").arg(marca++);
            linhas << u'(' + marcas.join(u',') + u')';
        }
        return std::make_unique<Query>(c,
                                       QStringLiteral("INSERT INTO ORBIS_FIN.LOG_RETORNO_ITEM (%1) VALUES %2")
                                           .arg(colunas.join(u','), linhas.join(u',')));
    };
    std::unique_ptr<Query> cheio, resto;
    for (std::size_t primeiro = 0; primeiro < itens.size();) {
        const int quantos = int(std::min<std::size_t>(kItensPorComando, itens.size() - primeiro));
        std::unique_ptr<Query> &insere = quantos == kItensPorComando ? cheio : resto;
        if (!insere) insere = comando(quantos);
        for (int item = 0; item < quantos; ++item)
            for (int i = 0; i < I_COLUNAS; ++i)
                insere->Params(item * I_COLUNAS + i).Value = itens[primeiro + std::size_t(item)][i];
        insere->ExecSQL();
        primeiro += std::size_t(quantos);
    }
}

void ProcessamentoRetorno::Execucao::gravaLog(int importados, int rejeitados, int processado) {
    Query q(c, QStringLiteral(
                   "UPDATE ORBIS_FIN.LOG_RETORNO SET IMPORTADOS = :IMPORTADOS, REJEITADOS = :REJEITADOS, "
                   "PROCESSADO = :PROCESSADO, EXCLUIDO = :EXCLUIDO WHERE ID_LOG_RETORNO = :ID"));
    q.ParamByName(QStringLiteral("IMPORTADOS")).setAsInteger(importados);
    q.ParamByName(QStringLiteral("REJEITADOS")).setAsInteger(rejeitados);
    q.ParamByName(QStringLiteral("PROCESSADO")).setAsInteger(processado);
    q.ParamByName(QStringLiteral("EXCLUIDO")).setAsInteger(r.excluidos);
    q.ParamByName(QStringLiteral("ID")).setAsFloat(idLog);
    q.ExecSQL();
}

// Inside the transaction: the lines' situation, the log and its items, the processed file kept with
// the return. A crash after the commit leaves the return processed, never half-recorded.
void ProcessamentoRetorno::Execucao::sucesso() {
    // Every line of a title the run kept a line of: the lines kept, by the return's index, and the
    // few lines set aside beside a kept one, by key. (Asked as one statement with a sub-select of
    // the same table, PostgreSQL planned it over lines written in this transaction, without
    // statistics yet, as a nested loop whose cost grew with the square of the lines.)
    Query situacao(c, QStringLiteral("UPDATE ORBIS_FIN.ARQUIVO_RETORNO SET SITUACAO = 'O', PROCESSADO = 1 "
                                     "WHERE SEQUENCIAL_RETORNO = :RETORNO AND COALESCE(EXCLUIDO, 0) = 0"));
    situacao.ParamByName(QStringLiteral("RETORNO")).setAsFloat(p.retorno);
    situacao.ExecSQL();
    const int excluido = indice.value(QStringLiteral("EXCLUIDO")),
              titulo = indice.value(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")),
              id = indice.value(QStringLiteral("ID_ARQUIVO_RETORNO"));
    QSet<double> mantidos;
    for (int row = 0; row < linhas.RecordCount(); ++row)
        if (VarToFloat(linhas.valueAt(row, excluido)) == 0 && !VarIsNull(linhas.valueAt(row, titulo)))
            mantidos.insert(VarToFloat(linhas.valueAt(row, titulo)));
    Query aoLado(c, QStringLiteral("UPDATE ORBIS_FIN.ARQUIVO_RETORNO SET SITUACAO = 'O', PROCESSADO = 1 "
                                   "WHERE ID_ARQUIVO_RETORNO = :ID"));
    for (int row = 0; row < linhas.RecordCount(); ++row)
        if (VarToFloat(linhas.valueAt(row, excluido)) != 0 && !VarIsNull(linhas.valueAt(row, titulo)) &&
            mantidos.contains(VarToFloat(linhas.valueAt(row, titulo)))) {
            aoLado.ParamByName(QStringLiteral("ID")).setValue(linhas.valueAt(row, id));
            aoLado.ExecSQL();
        }
    gravaLog(r.processados, 0, 1);
    gravaItens();
    gravaErros(avisos);
    if (servico) MarcaRetornoProcessado(c, p.retorno);
    QFile file(arquivo);
    if (!arquivo.isEmpty() && file.exists() && file.open(QIODevice::ReadOnly)) {
        Query blob(c, QStringLiteral("UPDATE ORBIS_FIN.RETORNO SET ARQUIVO_RETORNO = :ARQUIVO_RETORNO "
                                     "WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO"));
        blob.ParamByName(QStringLiteral("ARQUIVO_RETORNO")).setAsBlob(file.readAll());
        blob.ParamByName(QStringLiteral("SEQUENCIAL_RETORNO")).setAsFloat(p.retorno);
        file.close();
        blob.ExecSQL();
    }
}

// After the rollback, and kept: the counters, the rejection marks and the error rows of the run.
void ProcessamentoRetorno::Execucao::falha() {
    Transaction t(c);
    gravaLog(0, r.rejeitados, 0);
    session::LimpaClausulaIn(1);
    for (double chave : std::as_const(rejeitadas))
        session::InsereClausulaIn(1, qint64(chave));
    Query marca(c, QStringLiteral(
                       "UPDATE ORBIS_FIN.ARQUIVO_RETORNO SET SITUACAO = 'R', REJEITADO = 1 "
                       "WHERE ID_ARQUIVO_RETORNO IN (SELECT NUMERO FROM ORBIS.CLAUSULA_IN WHERE CHAVE = 1)"));
    marca.ExecSQL();
    gravaErros(erros);
    t.commit();
}

void ProcessamentoRetorno::Execucao::gravaErros(const QList<ErroLinha> &linhas) {
    if (linhas.isEmpty()) return;
    Query erro(c, QStringLiteral(
                      "INSERT INTO ORBIS_FIN.LOG_RETORNO_ERRO (ID_LOG_RETORNO_ERRO, ID_LOG_RETORNO, LINHA, "
                      "MENSAGEM) VALUES (:ID, :LOG, :LINHA, :MENSAGEM)"));
    for (const ErroLinha &e : linhas) {
        erro.ParamByName(QStringLiteral("ID"))
            .setAsFloat(c.nextValue(QStringLiteral("ORBIS_FIN.SQ_LOG_RETORNO_ERRO")));
        erro.ParamByName(QStringLiteral("LOG")).setAsFloat(idLog);
        erro.ParamByName(QStringLiteral("LINHA")).setValue(e.linha);
        erro.ParamByName(QStringLiteral("MENSAGEM")).setAsString(e.mensagem);
        erro.ExecSQL();
    }
}

} // namespace returns
