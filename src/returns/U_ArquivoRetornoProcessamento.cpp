// Processing of a return's lines on the detail screen: every line settled, recorded or rejected
// inside one read-committed transaction; any rejected line rolls the whole run back and leaves
// only the rejection marks and the error rows.

#include "erp/Routines.h"
#include "platform/Errors.h"
#include "platform/Values.h"
#include "returns/U_ArquivoRetorno.h"
#include "returns/U_ArquivoRetornoDetalhe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace returns {

using namespace platform;
using importers::TtipoMensagem;

namespace {

const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

// The line's own savepoint: a failing line is undone alone, so the transaction stays usable for
// the error row and the lines after it.
void savepoint(Connection &c, const char *comando) {
    c.execute(QString::fromLatin1(comando));
}

class LinhaCorrente {
public:
    explicit LinhaCorrente(DataSet &ds) : ds_(ds) {}
    const Field &operator()(const char *nome) const { return ds_.FieldByName(QString::fromLatin1(nome)); }
    double numero(const char *nome) const { return VarToFloat((*this)(nome).Value()); }
    QVariant valor(const char *nome) const { return (*this)(nome).Value(); }
    QString texto(const char *nome) const { return (*this)(nome).AsString(); }

private:
    DataSet &ds_;
};

QVariant nuloSeVazio(const QVariant &v) {
    return VarIsNull(v) || VarToStr(v).trimmed().isEmpty() ? QVariant() : v;
}

} // namespace

// ------------------------------------------------------------------------------ the run

void TF_ArquivoRetornoDetalhe::B_ProcessarRetornoClick() {
    // The run starts with no rejected line; Itaú's error list is read again.
    processou = true;
    rejeitadas_.clear();
    errosDoProcesso_.clear();
    if (codigo_banco == 341) {
        cdsErros.Close();
        cdsErros.Open();
    }
    // A processed or set-aside return is never processed again (the button is disabled then).
    if (retornoProcessado() || retornoExcluido()) return;
    // The person confirms.
    if (dialogs().messageBox(QStringLiteral("Deseja realmente processar os títulos importados?"),
                             QStringLiteral(".:: Confirmar Processamento do Retorno ::."), MsgIcon::Question,
                             mbYes | mbNo) != ModalResult::Yes)
        return;
    // File accounts are processed here; web-service accounts by their own run.
    const QString tipoRemessa = tipoRemessaDaConta();
    if (tipoRemessa == u"PM" || tipoRemessa == u"PA") {
        ExibeMensagem(QStringLiteral("O processamento do retorno do web service de boletos ainda não está "
                                     "disponível nesta versão do módulo."),
                      TtipoMensagem::informacao);
        return;
    }
    if (tipoRemessa != u"SM") return;
    processaArquivo();
}

void TF_ArquivoRetornoDetalhe::processaArquivo() {
    // Nothing imported.
    if (!cdsRetorno.Active() || cdsRetorno.IsEmpty()) {
        dialogs().messageBox(QStringLiteral("Não existe nenhum título importado para processar o retorno.\r\r"
                                            "Importe algum \"arquivo retorno\" para poder processá-lo !"),
                             kAdvertencia, MsgIcon::Warning, mbOK);
        Abort();
    }
    // Progress, and what is pending saved before the transaction starts.
    ProgressaoImportacao.Min = 0;
    ProgressaoImportacao.setMax(cdsRetorno.RecordCount());
    ProgressaoImportacao.setPosition(0);
    ProgressaoImportacao.setVisible(true);
    const auto esconde = qScopeGuard([this] { ProgressaoImportacao.setVisible(false); });
    if (cdsLog.IsEmpty()) { // a return without its import log still needs one for the counters
        cdsLog.Append();
        cdsLog.FieldByName(QStringLiteral("ARQUIVO")).setAsString(ArquivoImportado);
        cdsLog.Post();
    }
    ClientDataSet &h = cabecalho();
    if (h.State() == DataSetState::Browse) h.Edit();
    h.FieldByName(QStringLiteral("NOME_ARQUIVO"))
        .setValue(cdsLog.FieldByName(QStringLiteral("ARQUIVO")).Value());
    gravaCabecalho();
    if (cdsLog.State() != DataSetState::Browse) cdsLog.Post();
    cdsLog.ApplyUpdates();
    cdsRetorno.CheckBrowseMode();
    cdsErros.ApplyUpdates();

    // Only lines not set aside count; titles settled before are shown and confirmed.
    bool liquidados = false;
    if (!linhasAtivas(liquidados)) {
        dialogs().messageBox(QStringLiteral("Não existe item Ativo para ser processado.\r\r"
                                            "Verifique se não foram todos Ignorados/Excluído!"),
                             kAdvertencia, MsgIcon::Warning, mbOK);
        cdsRetorno.Edit();
        Abort();
    }
    if (liquidados &&
        dialogs().messageBox(
            QStringLiteral("O arquivo de retorno contém títulos já liquidados (títulos destacados "
                           "em vermelho)! Deseja continuar o processamento?"),
            QStringLiteral(".:: Confirmação ::."), MsgIcon::Question, mbYes | mbNo) != ModalResult::Yes) {
        cdsRetorno.Edit();
        Abort();
    }

    // The transaction over the lines.
    const QVariant linhaAtual = cdsRetorno.FieldByName(QStringLiteral("ID_ARQUIVO_RETORNO")).Value();
    cdsRetorno.DisableControls();
    B_ImportarArquivo.setEnabled(false);
    UltimoProcessamento = {};
    lidos_ = {};
    // Whatever happens: the lines read again, back on the line the person was on, grid released.
    const auto libera = qScopeGuard([this, linhaAtual] {
        try {
            cdsRetorno.CheckBrowseMode();
            abreLinhas();
            rejeitadas_.clear();
            if (!VarIsNull(linhaAtual)) cdsRetorno.Locate(QStringLiteral("ID_ARQUIVO_RETORNO"), {linhaAtual});
        } catch (...) { // the run's own error is the one to show
        }
        cdsRetorno.EnableControls();
    });

    QElapsedTimer cronometro;
    cronometro.start();
    c_.startTransaction();
    try {
        cdsRetorno.First();
        qryParametros.Close();
        qryParametros.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresaSelecionada());
        qryParametros.Open();
        abreLogItens();
        LiquidacaoRetorno liquidacao(c_);

        // Every line in order; the window stays responsive.
        for (cdsRetorno.First(); !cdsRetorno.Eof(); cdsRetorno.Next()) {
            ProgressaoImportacao.StepBy(1);
            processaLinha(liquidacao);
            dialogs().processMessages();
        }

        // All lines went through: commit; any rejected line: roll back.
        if (c_.inTransaction()) {
            if (UltimoProcessamento.rejeitados == 0) {
                c_.commit();
                UltimoProcessamento.segundos = cronometro.nsecsElapsed() / 1e9;
                sucesso();
            } else {
                UltimoProcessamento.segundos = cronometro.nsecsElapsed() / 1e9;
                falha();
            }
        }
    } catch (const SilentAbort &) {
        c_.rollback();
        throw;
    } catch (const Error &e) {
        c_.rollback();
        throw Error(e.message() + QStringLiteral("\rProblemas ao executar processo.\r"
                                                 "Verifique os erros e tente processar novamente!"));
    }
}

bool TF_ArquivoRetornoDetalhe::linhasAtivas(bool &liquidados) {
    liquidados = false;
    bool ativa = false;
    const int excluido = cdsRetorno.FieldByName(QStringLiteral("EXCLUIDO")).Index();
    for (int row = 0; row < cdsRetorno.RecordCount(); ++row) {
        if (VarToFloat(cdsRetorno.valueAt(row, excluido)) != 0) continue;
        ativa = true;
        if (tituloLiquidado(row)) liquidados = true;
    }
    return ativa;
}

// ------------------------------------------------------------------------------ one line

void TF_ArquivoRetornoDetalhe::processaLinha(LiquidacaoRetorno &liquidacao) {
    const LinhaCorrente linha(cdsRetorno);
    const double titulo = linha.numero("SEQUENCIAL_TITULO_RECEBER");
    // A line set aside only leaves its log item.
    if (linha.numero("EXCLUIDO") != 0) {
        ++UltimoProcessamento.excluidos;
        if (titulo > 0) {
            CadastrarLogItem();
            cdsLogItem.FieldByName(QStringLiteral("MOTIVO")).setAsString(QStringLiteral("Linha Ignorada"));
            cdsLogItem.FieldByName(QStringLiteral("LIQUIDADO")).setAsInteger(0);
            cdsLogItem.FieldByName(QStringLiteral("CARTEIRA_BANCO")).setValue(linha.valor("CARTEIRA_BANCO"));
            cdsLogItem.Post();
        }
        return;
    }

    savepoint(c_, "SAVEPOINT LINHA_RETORNO");
    try {
        // The log item, and whether the title was settled before this line.
        CadastrarLogItem();
        ParametrosLiquidacao p;
        const LiquidacaoRetorno::Titulo estado = liquidacao.LeTitulo(titulo);
        p.BAIXADO = estado.baixado;
        // What the line itself carries.
        p.ATUALIZA_NOSSO_NUMERO = int(linha.numero("ATUALIZA_NOSSO_NUMERO"));
        p.NOSSO_NUMERO = linha.valor("NOSSO_NUMERO");
        p.NOSSO_NUMERO_BCOCORRESPONDENTE = linha.valor("NOSSO_NUMERO_CORRESPONDENTE");
        p.CONTA_ACRESCIMO1 = linha.valor("CONTA_ACRESCIMO1");
        p.CONTA_DESCONTO1 = linha.valor("CONTA_DESCONTO1");
        p.SEQUENCIAL_TITULO_RECEBER = titulo;

        // Settlements the company's rules hold back.
        const QString desconto =
            qryParametros.IsEmpty()
                ? QString()
                : qryParametros.FieldByName(QStringLiteral("TIPO_DESCONTO_COBRANCA")).AsString();
        const QString acrescimo =
            qryParametros.IsEmpty()
                ? QString()
                : qryParametros.FieldByName(QStringLiteral("TIPO_ACRESCIMO_COBRANCA")).AsString().toUpper();
        const double valorAcrescimo = linha.numero("VALOR_ACRESCIMO");
        const double valorDesconto = linha.numero("VALOR_DESCONTO");
        const bool movimenta = linha.numero("EXECUTA_MOV_BANCARIO") == 1;
        const bool bloqueado =
            movimenta && ((desconto.toUpper() == u"N" && RoundCents(linha.numero("VALOR_TITULO")) >
                                                             RoundCents(linha.numero("VALOR_PAGO"))) ||
                          (acrescimo == u"N" && valorAcrescimo > 0 && linha.numero("VENCIDO") == 0) ||
                          (acrescimo == u"T" && valorAcrescimo > 0));
        Field &motivo = cdsLogItem.FieldByName(QStringLiteral("MOTIVO"));
        const bool parcial = desconto == u"P" && valorDesconto > 0;
        if (bloqueado) {
            motivo.setAsString(valorAcrescimo <= 0 ? QStringLiteral("Titulo com desconto")
                                                   : QStringLiteral("Titulo com acréscimo"));
        } else {
            p.INSERE_INSTRUCAO = int(linha.numero("EXECUTA_RET_INSTRUCAO"));
            p.INSERE_RECEBIMENTO = movimenta ? 1 : 0;
            p.INSERE_INSTRUCAO_ABATIMENTO = desconto == u"I" ? 1 : 0;
            p.LIQUIDACAO_PARCIAL = parcial ? 1 : 0;
            if (parcial) motivo.setAsString(QStringLiteral("Liquidação Parcial"));
        }
        // The log item's outcome.
        cdsLogItem.FieldByName(QStringLiteral("LIQUIDADO"))
            .setAsInteger(p.INSERE_RECEBIMENTO == 1 && !parcial ? 1 : 0);
        cdsLogItem.FieldByName(QStringLiteral("CARTEIRA_BANCO")).setValue(linha.valor("CARTEIRA_BANCO"));
        // The instruction the bank's occurrence stands for.
        p.INSTRUCAO_RETORNADA = matching.BuscaInstrucaoBanco(linha.numero("CODIGO_OCORRENCIA"), codigo_banco);
        p.SEQUENCIAL_RETORNO = retornoAtual();
        p.OBS_INSTRUCAO = linha.texto("MOTIVO_REJEICAO");
        p.COMPLEMENTO = linha.texto("COMPLEMENTO");
        if (!qryParametros.IsEmpty())
            p.INSTRUCAO_ABATIMENTO_COBRANCA =
                qryParametros.FieldByName(QStringLiteral("INSTRUCAO_ABATIMENTO_COBRANCA")).Value();
        // Titles negotiated in a borderô say whether they return to the collection wallet; the
        // others keep the flag they have.
        const double bordero = estado.bordero;
        if (bordero > 0) {
            const double instrucao = VarToFloat(p.INSTRUCAO_RETORNADA),
                         tipo1 = linha.numero("TIPO_COBRANCA1"), tipo2 = linha.numero("TIPO_COBRANCA2");
            const QString chave = FloatToStr(instrucao) + u'|' + FloatToStr(tipo1) + u'|' + FloatToStr(tipo2);
            auto it = lidos_.retornaCarteira.constFind(chave);
            if (it == lidos_.retornaCarteira.constEnd())
                it = lidos_.retornaCarteira.insert(chave,
                                                   matching.RetornaTitCartCobranca(instrucao, tipo1, tipo2));
            p.RETORNA_TIT_CARTEIRA_COBRANCA = *it;
        }
        // The settlement's values.
        if (p.INSERE_RECEBIMENTO == 1) {
            if (bordero > 0) {
                const double tipoBaixa = tipoBaixaDoBordero(bordero);
                p.INSERE_RECEBIMENTO_FATURA =
                    estado.retornadoCarteira == 1 ? 0 : recebimentoFatura(tipoBaixa);
                p.CODIGO_TIPO_BAIXA = tipoBaixa;
            } else {
                p.INSERE_RECEBIMENTO_FATURA = 0;
                p.CODIGO_TIPO_BAIXA = linha.valor("CODIGO_TIPO_BAIXA");
            }
            p.CODIGO_EMPRESA = linha.valor("CODIGO_EMPRESA");
            p.SEQUENCIAL_CONTA_CORRENTE = linha.valor("SEQUENCIAL_CONTA_CORRENTE");
            p.CODIGO_HISTORICO = linha.valor("CODIGO_HISTORICO");
            p.CODIGO_ESPECIE_MOVIMENTO = linha.valor("CODIGO_ESPECIE_MOVIMENTO");
            p.NUMERO_TITULO = linha.valor("NUMERO_TITULO");
            if (dataBaixaDaConta(linha.numero("SEQUENCIAL_CONTA_CORRENTE")) == u"C") {
                p.DATA_CREDITO = linha.valor("DATA_CREDITO");
                p.DATA_OPERACAO = nuloSeVazio(linha.valor("DATA_OPERACAO"));
            } else {
                p.DATA_CREDITO = linha.valor("DATA_MOVIMENTO");
            }
            p.VALOR_BRUTO = linha.numero("VALOR_BRUTO");
            p.VALOR_PAGO = linha.numero("VALOR_PAGO");
            p.VALOR_DESCONTO = valorDesconto;
            p.VALOR_ACRESCIMO = valorAcrescimo;
        }
        // The bank's wallet and identifier; the line becomes "OK".
        p.CARTEIRA_RETORNO_BANCO = linha.valor("CARTEIRA_BANCO");
        p.SITUACAO = QStringLiteral("O");
        p.IDENTIFICADOR_TITULO_BANCO = nuloSeVazio(linha.valor("IDENTIFICADOR_TITULO_BANCO"));
        // The complement must be what the instruction says it is.
        if (linha.numero("EXECUTA_RET_INSTRUCAO") == 1) {
            const double instrucao = VarToFloat(p.INSTRUCAO_RETORNADA);
            auto tipoIt = lidos_.tipoComplemento.constFind(instrucao);
            if (tipoIt == lidos_.tipoComplemento.constEnd())
                tipoIt = lidos_.tipoComplemento.insert(instrucao, matching.TipoComplemento(instrucao));
            const QString tipo = *tipoIt;
            const QString complemento = p.COMPLEMENTO.trimmed();
            double numero = 0;
            const bool valido = tipo == u"D"   ? StrToDateDef(complemento, QDate()).isValid()
                                : tipo == u"N" ? TryStrToFloat(complemento, numero)
                                               : true;
            if (!valido) {
                dialogs().messageBox(
                    QStringLiteral("Erro na Formatação do Tipo do Complemento da Instrução de "
                                   "Código ") +
                        FloatToStr(VarToFloat(p.INSTRUCAO_RETORNADA)) +
                        QStringLiteral("! Por favor, verifique o Cadastro! "),
                    QStringLiteral(".:: Erro ::."), MsgIcon::Error, mbOK);
                ++UltimoProcessamento.rejeitados;
                if (cdsLogItem.State() != DataSetState::Browse) cdsLogItem.Cancel();
                savepoint(c_, "ROLLBACK TO SAVEPOINT LINHA_RETORNO");
                savepoint(c_, "RELEASE SAVEPOINT LINHA_RETORNO");
                return;
            }
        }
        // The settlement statement.
        liquidacao.executa(p);
        cdsLogItem.Post();
        ++UltimoProcessamento.processados;
        savepoint(c_, "RELEASE SAVEPOINT LINHA_RETORNO");
    } catch (const Error &e) {
        rejeitaLinha(e.message());
    }
}

void TF_ArquivoRetornoDetalhe::rejeitaLinha(const QString &erro) {
    if (cdsLogItem.State() != DataSetState::Browse) cdsLogItem.Cancel();
    // Undoes what the line did; a connection that is gone ends the run here.
    savepoint(c_, "ROLLBACK TO SAVEPOINT LINHA_RETORNO");
    savepoint(c_, "RELEASE SAVEPOINT LINHA_RETORNO");
    ++UltimoProcessamento.rejeitados;
    const LinhaCorrente linha(cdsRetorno);
    rejeitadas_ << linha.numero("ID_ARQUIVO_RETORNO");
    cdsRetorno.Edit();
    cdsRetorno.FieldByName(QStringLiteral("REJEITADO")).setAsInteger(1);
    cdsRetorno.FieldByName(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("R"));
    cdsRetorno.Post();
    cdsLogItem.CancelUpdates();

    const QString mensagem = linha.texto("OBS_IMPORTACAO").trimmed() + QStringLiteral(" Chave Tit(") +
                             FloatToStr(linha.numero("SEQUENCIAL_TITULO_RECEBER")) + u')' + erro;
    errosDoProcesso_.append({linha.valor("LINHA"), mensagem});
    cdsErros.Append();
    cdsErros.FieldByName(QStringLiteral("ID_LOG_RETORNO_ERRO"))
        .setAsFloat(c_.nextValue(QStringLiteral("ORBIS_FIN.SQ_LOG_RETORNO_ERRO")));
    cdsErros.FieldByName(QStringLiteral("ID_LOG_RETORNO"))
        .setValue(cdsLog.FieldByName(QStringLiteral("ID_LOG_RETORNO")).Value());
    cdsErros.FieldByName(QStringLiteral("LINHA")).setValue(linha.valor("LINHA"));
    cdsErros.FieldByName(QStringLiteral("MENSAGEM")).setAsString(mensagem);
    cdsErros.Post();
    cdsErros.ApplyUpdates(0);
}

double TF_ArquivoRetornoDetalhe::tipoBaixaDoBordero(double bordero) {
    const LinhaCorrente linha(cdsRetorno);
    // The borderô: its factoring company (with its name) or its bank (with its name).
    auto dados = lidos_.borderos.constFind(bordero);
    if (dados == lidos_.borderos.constEnd()) {
        Query q(c_,
                QStringLiteral("SELECT b.CODIGO_FACTORING, f.RAZAO_SOCIAL, b.CODIGO_BANCO, bc.NOME "
                               "FROM ORBIS_FIN.BORDERO b "
                               "LEFT JOIN ORBIS_FIN.FACTORING f ON f.CODIGO_FACTORING = b.CODIGO_FACTORING "
                               "LEFT JOIN ORBIS_FIN.BANCO bc ON bc.CODIGO_BANCO = b.CODIGO_BANCO "
                               "WHERE b.SEQUENCIAL_BORDERO = :BORDERO"));
        q.ParamByName(QStringLiteral("BORDERO")).setAsFloat(bordero);
        q.Open();
        dados = lidos_.borderos.insert(bordero, q.IsEmpty()
                                                    ? QVariantList{{}, {}, {}, {}}
                                                    : QVariantList{q.Fields(0).Value(), q.Fields(1).Value(),
                                                                   q.Fields(2).Value(), q.Fields(3).Value()});
    }
    const QString empresa = FloatToStr(linha.numero("CODIGO_EMPRESA"));
    const double factoring = VarToFloat(dados->at(0));
    if (factoring <= 0) {
        // Negotiated with a bank: the account's settings for the wallet.
        const QString carteira = FloatToStr(linha.numero("CARTEIRA_BANCO"));
        const QString chave =
            QStringLiteral("b|") + FloatToStr(linha.numero("SEQUENCIAL_CONTA_ORIGINAL")) + u'|' + carteira;
        auto tipo = lidos_.tipoBaixaBordero.constFind(chave);
        if (tipo == lidos_.tipoBaixaBordero.constEnd()) {
            const QVariant v =
                erp::Routines(c_)
                    .PPL_CONTA_CORRENTE_RETORNO(linha.numero("SEQUENCIAL_CONTA_ORIGINAL"),
                                                linha.numero("SEQUENCIAL_TITULO_RECEBER"), carteira)
                    .CODIGO_TIPO_BAIXA;
            tipo = lidos_.tipoBaixaBordero.insert(chave, VarToStr(v).trimmed().isEmpty() ? 0 : VarToFloat(v));
        }
        if (*tipo == 0)
            throw Error(QStringLiteral(" Da empresa ") + empresa +
                        QStringLiteral("  está vinculado a um Borderô negociado com o Banco ") +
                        (VarIsNull(dados->at(2)) ? QString() : FloatToStr(VarToFloat(dados->at(2)))) +
                        QStringLiteral(" - ") + VarToStr(dados->at(3)) + QStringLiteral(", Carteira ") +
                        FloatToStr(linha.numero("CARTEIRA_TITULO")) +
                        QStringLiteral(",  e não foi encontrado Tipo de Baixa configurada nos Parametros de "
                                       "Cobrança para a conta do Título! Por favor, verifique!"));
        return *tipo;
    }
    // Negotiated with a factoring company: the company's parameters for it, else their default.
    const QString chave = QStringLiteral("f|") + FloatToStr(factoring) + u'|' + empresa;
    auto tipo = lidos_.tipoBaixaBordero.constFind(chave);
    if (tipo == lidos_.tipoBaixaBordero.constEnd()) {
        Query t(c_, QStringLiteral(
                        "SELECT COALESCE((SELECT d.TIPO_BAIXA FROM ORBIS_FIN.DESCONTO_DUPLICATA_FACTORING d "
                        "WHERE d.ID_PARAMETRO = p.ID_PARAMETRO AND d.CODIGO_FACTORING = :FACTORING), "
                        "p.TIPO_BAIXA_DESCONTO_DUPLICATA, 0) FROM ORBIS_FIN.PARAMETROS p "
                        "WHERE p.CODIGO_EMPRESA = :EMPRESA"));
        t.ParamByName(QStringLiteral("FACTORING")).setAsFloat(factoring);
        t.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(linha.numero("CODIGO_EMPRESA"));
        t.Open();
        tipo = lidos_.tipoBaixaBordero.insert(chave, t.IsEmpty() ? 0 : t.Fields(0).AsFloat());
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

int TF_ArquivoRetornoDetalhe::recebimentoFatura(double tipoBaixa) {
    auto it = lidos_.recebimentoFatura.constFind(tipoBaixa);
    if (it == lidos_.recebimentoFatura.constEnd())
        it = lidos_.recebimentoFatura.insert(
            tipoBaixa,
            VarToStr(session::BuscaValorCampo(QStringLiteral("ORBIS_FIN.TIPO_BAIXA"), QStringLiteral("TIPO"),
                                              QStringLiteral("CODIGO_TIPO_BAIXA"), tipoBaixa)) == u"N"
                ? 1
                : 0);
    return *it;
}

// ------------------------------------------------------------------------------ the outcome

void TF_ArquivoRetornoDetalhe::sucesso() {
    UltimoProcessamento.resultado = Resultado::Sucesso;
    cdsLog.Edit();
    cdsLog.FieldByName(QStringLiteral("IMPORTADOS")).setAsInteger(UltimoProcessamento.processados);
    cdsLog.FieldByName(QStringLiteral("REJEITADOS")).setAsInteger(0);
    cdsLog.FieldByName(QStringLiteral("PROCESSADO")).setAsInteger(1);
    cdsLog.FieldByName(QStringLiteral("EXCLUIDO")).setAsInteger(UltimoProcessamento.excluidos);
    B_ProcessarRetorno.setEnabled(false);
    B_Excluir.setEnabled(false);

    // The processed file is kept with the return, and renamed so it is not imported again.
    const QString arquivo = cdsLog.FieldByName(QStringLiteral("ARQUIVO")).AsString();
    QFile file(arquivo);
    if (!arquivo.isEmpty() && file.exists() && file.open(QIODevice::ReadOnly)) {
        Query blob(c_, QStringLiteral("UPDATE ORBIS_FIN.RETORNO SET ARQUIVO_RETORNO = :ARQUIVO_RETORNO "
                                      "WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO"));
        blob.ParamByName(QStringLiteral("ARQUIVO_RETORNO")).setAsBlob(file.readAll());
        blob.ParamByName(QStringLiteral("SEQUENCIAL_RETORNO")).setAsFloat(retornoAtual());
        file.close();
        blob.ExecSQL();
        const QFileInfo info(arquivo);
        QFile::rename(arquivo, info.dir().filePath(info.completeBaseName() + QStringLiteral(".BAK")));
    }
    dialogs().messageBox(QStringLiteral("Processamento concluído!\rForam processadas ") +
                             QString::number(UltimoProcessamento.processados) + QStringLiteral(" linhas."),
                         QStringLiteral(".:: Confirma Processamento Retorno ::."), MsgIcon::Information,
                         mbOK);
    cdsLogItem.ApplyUpdates();
    cdsRetorno.CheckBrowseMode();
    gravaLogProcessamento();
}

void TF_ArquivoRetornoDetalhe::falha() {
    UltimoProcessamento.resultado = Resultado::Falha;
    // Rolled back before the warning, so no lock is held while the person reads it.
    c_.rollback();
    dialogs().messageBox(QStringLiteral("Existe ") + QString::number(UltimoProcessamento.rejeitados) +
                             QStringLiteral(" linha(s) com inconsistência no Retorno.\r"
                                            "Acerte essas inconsistências e tente processar novamente."),
                         QStringLiteral(".:: Inconsistências no Processamento de Retorno ::."),
                         MsgIcon::Warning, mbOK);
    cdsLog.Edit();
    cdsLog.FieldByName(QStringLiteral("IMPORTADOS")).setAsInteger(0);
    cdsLog.FieldByName(QStringLiteral("REJEITADOS")).setAsInteger(UltimoProcessamento.rejeitados);
    cdsLog.FieldByName(QStringLiteral("PROCESSADO")).setAsInteger(0);
    cdsLog.FieldByName(QStringLiteral("EXCLUIDO")).setAsInteger(UltimoProcessamento.excluidos);
    cdsLogItem.CancelUpdates();

    // After the rollback, and kept: the rejection marks and the error rows of the run.
    Transaction t(c_);
    session::LimpaClausulaIn(1);
    for (double chave : rejeitadas_)
        session::InsereClausulaIn(1, qint64(chave));
    Query marca(
        c_,
        QStringLiteral("UPDATE ORBIS_FIN.ARQUIVO_RETORNO SET SITUACAO = 'R', REJEITADO = 1 "
                       "WHERE ID_ARQUIVO_RETORNO IN (SELECT NUMERO FROM ORBIS.CLAUSULA_IN WHERE CHAVE = 1)"));
    marca.ExecSQL();
    Query erro(c_, QStringLiteral(
                       "INSERT INTO ORBIS_FIN.LOG_RETORNO_ERRO (ID_LOG_RETORNO_ERRO, ID_LOG_RETORNO, LINHA, "
                       "MENSAGEM) VALUES (:ID, :LOG, :LINHA, :MENSAGEM)"));
    for (const ErroLinha &e : errosDoProcesso_) {
        erro.ParamByName(QStringLiteral("ID"))
            .setAsFloat(c_.nextValue(QStringLiteral("ORBIS_FIN.SQ_LOG_RETORNO_ERRO")));
        erro.ParamByName(QStringLiteral("LOG"))
            .setValue(cdsLog.FieldByName(QStringLiteral("ID_LOG_RETORNO")).Value());
        erro.ParamByName(QStringLiteral("LINHA")).setValue(e.linha);
        erro.ParamByName(QStringLiteral("MENSAGEM")).setAsString(e.mensagem);
        erro.ExecSQL();
    }
    t.commit();
    cdsErros.Close();
    cdsErros.Open();
    gravaLogProcessamento();
}

void TF_ArquivoRetornoDetalhe::gravaLogProcessamento() {
    cdsLog.Post(); // the after-post step copies the counters to the header and stores the row
    gravaCabecalho();
    // Stored: nothing is left to save, so leaving the screen asks nothing.
    if (cabecalho().State() == DataSetState::Edit) cabecalho().Cancel();
    B_Grava.setEnabled(false);
}

// ------------------------------------------------------------------------------ the log items

void TF_ArquivoRetornoDetalhe::abreLogItens() {
    cdsLogItem.Close();
    qryLogItem.ParamByName(QStringLiteral("ID_LOG_RETORNO"))
        .setValue(cdsLog.FieldByName(QStringLiteral("ID_LOG_RETORNO")).Value());
    cdsLogItem.Open();
}

QString TF_ArquivoRetornoDetalhe::dataBaixaDaConta(double conta) {
    auto it = lidos_.dataBaixaConta.constFind(conta);
    if (it == lidos_.dataBaixaConta.constEnd())
        it = lidos_.dataBaixaConta.insert(
            conta, VarToStr(session::BuscaValorCampo(QStringLiteral("ORBIS_FIN.CONTA_CORRENTE"),
                                                     QStringLiteral("RETORNO_DATA_BAIXA_TITULO"),
                                                     QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), conta))
                       .trimmed());
    return *it;
}

void TF_ArquivoRetornoDetalhe::CadastrarLogItem() {
    if (!cdsLogItem.Active()) abreLogItens();
    const LinhaCorrente linha(cdsRetorno);
    cdsLogItem.Append();
    const auto set = [this](const char *nome, const QVariant &valor) {
        cdsLogItem.FieldByName(QString::fromLatin1(nome)).setValue(valor);
    };
    set("ID_LOG_RETORNO_ITEM", c_.nextValue(QStringLiteral("ORBIS_FIN.SQ_LOG_RETORNO_ITEM")));
    set("ID_LOG_RETORNO", cdsLog.FieldByName(QStringLiteral("ID_LOG_RETORNO")).Value());
    for (const char *nome : {"SEQUENCIAL_TITULO_RECEBER", "CODIGO_OCORRENCIA", "DESCRICAO_OCORRENCIA",
                             "DATA_VENCIMENTO", "VALOR_TITULO", "VALOR_PAGO"})
        set(nome, linha.valor(nome));
    set("DATA_LIQUIDACAO", dataBaixaDaConta(linha.numero("SEQUENCIAL_CONTA_CORRENTE")) == u"C"
                               ? linha.valor("DATA_CREDITO")
                               : linha.valor("DATA_MOVIMENTO"));
    set("ACRESCIMO", linha.valor("VALOR_ACRESCIMO"));
    const QString tipoDesconto =
        qryParametros.Active() && !qryParametros.IsEmpty()
            ? qryParametros.FieldByName(QStringLiteral("TIPO_DESCONTO_COBRANCA")).AsString()
            : QString();
    set("DESCONTO", tipoDesconto == u"P" ? 0.0 : std::max(0.0, linha.numero("VALOR_DESCONTO")));
}

} // namespace returns
