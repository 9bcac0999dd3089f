#include "returns/ImportacaoRetorno.h"

#include "erp/RegrasBanco.h"
#include "erp/Routines.h"
#include "importers/Frame.h"
#include "importers/Importers.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "platform/Values.h"
#include "returns/BillingComponent.h"
#include "returns/ContaRetorno.h"
#include "returns/LinhasRetorno.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace returns {

using importers::ChavesLinha;
using importers::LeituraRetorno;
using importers::LinhaRetorno;
using importers::TtipoMensagem;
using platform::Query;

namespace {

const QString kMsgNaoImportou = QStringLiteral("Não foi possível Importar os títulos do arquivo retorno!");
const QString kMsgConcluido = QStringLiteral("Processo de Importação de títulos do Arquivo concluído!");

// Lines stored in one go: the dataset that holds them never grows past this.
constexpr int kLinhasPorGravacao = 1000;

// A lock another process held past the wait ends the whole import: a line is never left out
// because the database was busy.
void paraSeOcupado(const QString &mensagem) {
    if (mensagem == platform::kBancoOcupado) throw platform::DatabaseError(mensagem);
}

// The hex SHA-256 of the file's contents; empty when it cannot be read (the importer says why).
QByteArray hashDoArquivo(const QString &caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&arquivo)) return {};
    return hash.result().toHex();
}

} // namespace

// What the importer sees of the import: the file, the layout, the progress, the services its own
// checks use, and the place its lines go.
class ImportacaoRetorno::Alvo : public importers::ImportTarget, public importers::Localizador {
public:
    explicit Alvo(ImportacaoRetorno &servico) : s_(servico) {
        ArquivoImportado = servico.pedido_.arquivo;
        codigo_banco = servico.pedido_.banco;
        rgLayout.setItemIndex(servico.pedido_.layout);
        ProgressaoImportacao.addObserver([this](platform::Component &) {
            const int lidos = ProgressaoImportacao.Position();
            if (lidos % 512 == 0 || lidos == ProgressaoImportacao.Max())
                s_.progresso(QStringLiteral("Lendo o arquivo"), lidos, ProgressaoImportacao.Max());
        });
    }

    bool NomeArquivoPadraoBanco(double CodigoBanco, const QString &NomeArquivo) override {
        return returns::NomeArquivoPadraoBanco(s_.c_, s_.pedido_.conta, CodigoBanco, NomeArquivo);
    }
    bool ExibeMensagem(const QString &mensagem, TtipoMensagem tipoMensagem) override {
        return returns::ExibeMensagem(s_.dialogs_(), mensagem, tipoMensagem);
    }
    QString BuscaRetornoCobrancaConta(double banco, const QString &conta, double &seqConta) override {
        return returns::BuscaRetornoCobrancaConta(s_.c_, banco, conta, seqConta);
    }
    void LocalizaChaveConta(double codigoBanco, double numeroConta, const QString &identificacaoEmpresaBanco,
                            double chaveTitulo, double &chaveConta, double &chaveContaOriginal,
                            double &cobrancaCaucionada, double carteirabanco) override {
        s_.matching_.LocalizaChaveConta(codigoBanco, numeroConta, identificacaoEmpresaBanco, chaveTitulo,
                                        chaveConta, chaveContaOriginal, cobrancaCaucionada, carteirabanco);
    }
    double LocalizaSequencialTitulo(double codigoBanco, double chaveTitulo, const QString &nossoNumero,
                                    double SeqConta) override {
        return s_.matching_.LocalizaSequencialTitulo(codigoBanco, chaveTitulo, nossoNumero, SeqConta);
    }
    double LocalizaTituloFactoring(double codigoBanco, const QString &identificadorTitulo) override {
        return s_.matching_.LocalizaTituloFactoring(codigoBanco, identificadorTitulo);
    }
    void GravaLinhas(LeituraRetorno &leitura) override {
        gravou = true;
        registros = leitura.registros;
        s_.gravaLinhas(*this, leitura);
    }

    bool gravou = false;
    int registros = 0;

private:
    ImportacaoRetorno &s_;
};

ImportacaoRetorno::ImportacaoRetorno(platform::Connection &connection, platform::Dialogs *dialogs,
                                     ObservadorProgresso progresso)
    : c_(connection), dialogos_(dialogs), progresso_(std::move(progresso)), matching_(connection) {}

ImportacaoRetorno::~ImportacaoRetorno() = default;

void ImportacaoRetorno::progresso(const QString &etapa, int feitos, int total) {
    if (progresso_) progresso_({etapa, feitos, total});
}

ResultadoImportacao ImportacaoRetorno::importa(const PedidoImportacao &pedido) {
    QElapsedTimer cronometro;
    cronometro.start();
    pedido_ = pedido;
    resultado_ = {};
    liquida_.clear();
    idLog_ = 0;
    repeticao_ = false;
    matching_.setEmpresa(pedido.empresa);

    // Kept on the return: the same contents imported again for the account would book its payments
    // twice (asked about once the file has passed the importer's own checks).
    hash_ = pedido.componente ? QByteArray() : hashDoArquivo(pedido.arquivo);

    // The earlier lines go first, on their own, whatever the file turns out to be.
    if (pedido.retorno > 0) {
        Query q(c_,
                QStringLiteral("DELETE FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO"));
        q.ParamByName(QStringLiteral("RETORNO")).setAsFloat(pedido.retorno);
        q.ExecSQL();
    }

    Alvo alvo(*this);
    try {
        if (pedido.componente) {
            leComponente(alvo);
        } else {
            // The importer: the account's when the bank's accounts name their own, else the bank's.
            Query banco(c_,
                        QStringLiteral(
                            "SELECT b.RETORNO_COBRANCA_ELETRONICA, CASE WHEN EXISTS (SELECT 1 FROM "
                            "ORBIS_FIN.CONTA_CORRENTE cc JOIN ORBIS_FIN.AGENCIA a ON a.SEQUENCIAL_AGENCIA = "
                            "cc.SEQUENCIAL_AGENCIA WHERE a.CODIGO_BANCO = b.CODIGO_BANCO AND "
                            "TRIM(COALESCE(cc.RETORNO_COBRANCA_ELETRONICA, '')) <> '') THEN 1 ELSE 0 END "
                            "FROM ORBIS_FIN.BANCO b WHERE b.CODIGO_BANCO = :BANCO"));
            banco.ParamByName(QStringLiteral("BANCO")).setAsFloat(pedido.banco);
            banco.Open();
            QString nome;
            if (!banco.IsEmpty() && banco.Fields(1).AsInteger() != 0) {
                if (pedido.numeroConta.trimmed().isEmpty()) {
                    returns::ExibeMensagem(dialogs_(),
                                           QStringLiteral("Por favor Informe uma Conta Corrente! "),
                                           TtipoMensagem::alerta);
                    return resultado_;
                }
                alvo.SeqConta = 0;
                nome =
                    returns::BuscaRetornoCobrancaConta(c_, pedido.banco, pedido.numeroConta, alvo.SeqConta);
            } else if (!banco.IsEmpty()) {
                nome = banco.Fields(0).AsString();
            }
            const importers::ImportadorRetorno importador = importers::findImporter(nome.trimmed());
            if (!importador) {
                returns::ExibeMensagem(dialogs_(), kMsgNaoImportou, TtipoMensagem::erro);
                return resultado_;
            }
            dialogs_().processMessages();
            importers::ImportTarget *alvoImportador = &alvo;
            importador(&alvoImportador);
        }
        // The import log, then everything at once. A new return with no line is not kept.
        if (pedido_.retorno > 0) {
            if (!transacao_) transacao_ = std::make_unique<platform::Transaction>(c_);
            gravaLog(resultado_.linhas);
            if (resultado_.linhas > 0) registraArquivo();
            transacao_->commit();
        }
        transacao_.reset();
    } catch (const platform::SilentAbort &) { // refused, after its own message
        transacao_.reset();
        const double anterior = resultado_.retornoAnterior;
        resultado_ = {};
        resultado_.recusada = true;
        resultado_.retornoAnterior = anterior;
        return resultado_;
    } catch (...) {
        transacao_.reset();
        throw;
    }
    resultado_.registros = alvo.registros;
    resultado_.concluida = true;
    resultado_.retorno = pedido_.retorno;
    resultado_.segundos = cronometro.nsecsElapsed() / 1e9;
    returns::ExibeMensagem(dialogs_(), kMsgConcluido, TtipoMensagem::informacao);
    return resultado_;
}

// ------------------------------------------------------------------------------ the lines

void ImportacaoRetorno::gravaLinhas(Alvo &alvo, LeituraRetorno &leitura) {
    const int total = int(leitura.linhas.size());
    if (pedido_.retorno <= 0 && total == 0) return; // no return for a file without lines
    if (jaImportado()) platform::Abort();
    // The contents are claimed on the return before any line is written: of two imports of the
    // same file racing each other, the second waits for the first and is then asked as if the
    // first had been there before.
    const double retornoPedido = pedido_.retorno;
    for (;;) {
        transacao_ = std::make_unique<platform::Transaction>(c_);
        if (pedido_.retorno <= 0)
            pedido_.retorno = novoRetorno(c_, pedido_.empresa, pedido_.banco, pedido_.conta);
        const QString recusa = total == 0 ? QString() : reservaArquivo();
        if (recusa.isEmpty()) break;
        transacao_.reset();
        pedido_.retorno = retornoPedido;
        if (jaImportado()) platform::Abort();
        if (!repeticao_) throw platform::DatabaseError(recusa); // not another return's contents
    }
    gravaLog(0); // the log row the lines' error rows belong to

    // The titles the file names by key, at once; then each line's title and account, in file order
    // (an account's guaranteed-collection flag carries over to the lines whose account is not found).
    QVector<double> chavesDoArquivo;
    chavesDoArquivo.reserve(total);
    for (const LinhaRetorno &l : leitura.linhas)
        if (l.titulo.chave > 0) chavesDoArquivo << l.titulo.chave;
    matching_.LeTitulos(chavesDoArquivo);
    std::vector<ChavesLinha> chaves(leitura.linhas.size());
    double caucionada = 0;
    QVector<double> encontrados;
    for (int i = 0; i < total; ++i) {
        chaves[i] = importers::localizaChaves(leitura.linhas[i], alvo, caucionada);
        // A layout that reads no account (a factoring's own file) books into the account the return
        // was imported on: a payment is never booked into no account.
        if (!leitura.linhas[i].conta.busca && pedido_.conta > 0)
            chaves[i].conta = chaves[i].contaOriginal = pedido_.conta;
        encontrados << chaves[i].titulo;
        if (i % 1000 == 0) progresso(QStringLiteral("Localizando títulos"), i, total);
    }
    matching_.LeTitulos(encontrados); // titles found by their bank number

    // The lines, completed and stored a block at a time.
    Query qry(c_, sqlLinhasRetorno());
    platform::Provider provider(qry, QStringLiteral("ORBIS_FIN.ARQUIVO_RETORNO"));
    platform::ClientDataSet linhas;
    configuraLinhas(linhas, provider);
    qry.ParamByName(QStringLiteral("SEQUENCIAL_RETORNO")).setAsFloat(-1);
    linhas.Open(); // no rows: the columns
    QVector<platform::FieldDef> colunas;
    for (int i = 0; i < linhas.FieldCount(); ++i)
        colunas.push_back(
            {linhas.Fields(i).FieldName(), linhas.Fields(i).DataType(), linhas.Fields(i).Size()});
    linhas.OnReconcileError = [this](platform::ClientDataSet &ds, const platform::UpdateError &e) {
        paraSeOcupado(e.message);
        const int linha = ds.FieldByName(QStringLiteral("LINHA")).Index();
        resultado_.naoGravadas
            << QStringLiteral("linha %1: %2").arg(platform::VarToStr(e.values[linha]), e.message);
        --resultado_.linhas;
        return platform::ReconcileAction::Skip;
    };
    platform::KeyBlock ids(c_, QStringLiteral("ORBIS_FIN.SQ_ARQUIVO_RETORNO"), kLinhasPorGravacao);
    const auto grava = [&] {
        linhas.ApplyUpdates(-1);
        linhas.LoadData(colunas, {});
    };

    struct ErroLinha {
        double linha;
        QString mensagem;
    };
    std::vector<ErroLinha> errosLog;
    const auto campo = [&linhas](const char *nome) -> platform::Field & {
        return linhas.FieldByName(QString::fromLatin1(nome));
    };
    for (int i = 0; i < total; ++i) {
        const LinhaRetorno &l = leitura.linhas[i];
        const ChavesLinha &k = chaves[i];
        try {
            linhas.Append();
            iniciaLinha(linhas, ids.next(), pedido_.retorno);
            importers::colunasDaLinha(
                l, k, [&campo](const char *coluna, const QVariant &valor) { campo(coluna).setValue(valor); });
            matching_.BuscaDadosTitulo(linhas, pedido_.banco, k.conta, k.contaOriginal, k.titulo, true, true,
                                       true, true, true);
            campo("EXECUTA_RET_INSTRUCAO").setAsInteger(1);
            bool liquida = l.liquidacao.liquida;
            if (l.liquidacao.bancoInstrucao > 0) {
                const QString chave = platform::FloatToStr(l.liquidacao.bancoInstrucao) + u'|' +
                                      platform::FloatToStr(l.CODIGO_OCORRENCIA);
                auto it = liquida_.constFind(chave);
                if (it == liquida_.constEnd())
                    it = liquida_.insert(chave, matching_.BuscaInstrucaoBancoLiquida(
                                                    l.CODIGO_OCORRENCIA, l.liquidacao.bancoInstrucao) > 0);
                liquida = *it;
            }
            // A line the file does not give as the layout says is never settled.
            if (!l.problemas.isEmpty()) {
                liquida = false;
                const QString obs = campo("OBS_IMPORTACAO").AsString().trimmed();
                campo("OBS_IMPORTACAO")
                    .setAsString((obs.isEmpty() ? QString() : obs + u' ') +
                                 l.problemas.join(QStringLiteral("; ")));
            }
            if (liquida) campo("EXECUTA_MOV_BANCARIO").setAsInteger(1);
            // Titles settled before the import show their settlement date.
            campo("DATA_BAIXA").setValue(matching_.DataBaixaTitulo(k.titulo));
            empresaDaLinha(linhas, pedido_.empresa);
            linhas.Post();
            ++resultado_.linhas;
            resultado_.titulos += k.titulo > 0;
            resultado_.contas += campo("SEQUENCIAL_CONTA_CORRENTE").AsFloat() > 0;
            resultado_.observacoes += !campo("OBS_IMPORTACAO").AsString().trimmed().isEmpty();
            if (!l.erroLog.isEmpty()) errosLog.push_back({l.LINHA, l.erroLog});
        } catch (const platform::SilentAbort &) { // the completion refused the whole import
            throw;
        } catch (const platform::Error &e) { // this line only
            paraSeOcupado(e.message());
            if (linhas.State() != platform::DataSetState::Browse) linhas.Cancel();
            resultado_.naoGravadas
                << QStringLiteral("linha %1: %2").arg(platform::FloatToStr(l.LINHA), e.message());
        }
        if (linhas.RecordCount() >= kLinhasPorGravacao) grava();
        if (i % 1000 == 0) progresso(QStringLiteral("Gravando linhas"), i, total);
    }
    grava();
    progresso(QStringLiteral("Gravando linhas"), total, total);

    // The bank's refusals the layout reports as error rows of the log.
    if (!errosLog.empty()) {
        Query erro(
            c_, QStringLiteral("INSERT INTO ORBIS_FIN.LOG_RETORNO_ERRO (ID_LOG_RETORNO_ERRO, ID_LOG_RETORNO, "
                               "LINHA, MENSAGEM) VALUES (:ID, :LOG, :LINHA, :MENSAGEM)"));
        for (const ErroLinha &e : errosLog) {
            erro.ParamByName(QStringLiteral("ID"))
                .setAsFloat(c_.nextValue(QStringLiteral("ORBIS_FIN.SQ_LOG_RETORNO_ERRO")));
            erro.ParamByName(QStringLiteral("LOG")).setAsFloat(idLog_);
            erro.ParamByName(QStringLiteral("LINHA")).setAsFloat(e.linha);
            erro.ParamByName(QStringLiteral("MENSAGEM")).setAsString(e.mensagem);
            erro.ExecSQL();
        }
    }
}

// The return's import log row: created the first time, written again by each import.
void ImportacaoRetorno::gravaLog(int registros) {
    if (idLog_ == 0) idLog_ = logDoRetorno(c_, pedido_.retorno).id;
    Query q(c_, QStringLiteral(
                    "UPDATE ORBIS_FIN.LOG_RETORNO SET ARQUIVO = :ARQUIVO, ESTRUTURA = 'OK', "
                    "REGISTROS = :REGISTROS, IMPORTADOS = 0, REJEITADOS = 0 WHERE ID_LOG_RETORNO = :ID"));
    q.ParamByName(QStringLiteral("ARQUIVO")).setAsString(pedido_.arquivo);
    q.ParamByName(QStringLiteral("REGISTROS")).setAsInteger(registros);
    q.ParamByName(QStringLiteral("ID")).setAsFloat(idLog_);
    q.ExecSQL();
}

// Another return of the account (of the bank and company when the account is not known) holds
// the same contents: imported again only when the person confirms.
bool ImportacaoRetorno::jaImportado() {
    if (hash_.isEmpty()) return false;
    Query q(c_,
            QStringLiteral("SELECT SEQUENCIAL_RETORNO FROM ORBIS_FIN.RETORNO WHERE HASH_ARQUIVO = :HASH "
                           "AND SEQUENCIAL_RETORNO <> :RETORNO AND ((:CONTA > 0 AND "
                           "SEQUENCIAL_CONTA_CORRENTE = :CONTA) OR (:CONTA <= 0 AND CODIGO_BANCO = :BANCO "
                           "AND CODIGO_EMPRESA = :EMPRESA)) ORDER BY SEQUENCIAL_RETORNO"));
    q.ParamByName(QStringLiteral("HASH")).setAsString(QString::fromLatin1(hash_));
    q.ParamByName(QStringLiteral("RETORNO")).setAsFloat(pedido_.retorno);
    q.ParamByName(QStringLiteral("CONTA")).setAsFloat(pedido_.conta);
    q.ParamByName(QStringLiteral("BANCO")).setAsFloat(pedido_.banco);
    q.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(pedido_.empresa);
    q.Open();
    if (q.IsEmpty()) return false;
    const double anterior = q.Fields(0).AsFloat();
    q.Close();
    if (returns::ExibeMensagem(dialogs_(),
                               QStringLiteral("Este arquivo já foi importado no retorno %1 desta conta; "
                                              "importá-lo de novo lança os mesmos pagamentos outra vez.\r\r"
                                              "Deseja importá-lo mesmo assim?")
                                   .arg(platform::FloatToStr(anterior)),
                               TtipoMensagem::confirmacao)) {
        repeticao_ = true;
        return false;
    }
    resultado_.retornoAnterior = anterior;
    return true;
}

// The contents on the return, in the import's transaction. The database's refusal when another
// return of the account holds them already (its unique index says so, whoever committed first).
QString ImportacaoRetorno::reservaArquivo() {
    if (hash_.isEmpty()) return {};
    Query q(c_, QStringLiteral("UPDATE ORBIS_FIN.RETORNO SET HASH_ARQUIVO = :HASH, REPETICAO_CONFIRMADA = "
                               ":REPETICAO WHERE SEQUENCIAL_RETORNO = :RETORNO"));
    q.ParamByName(QStringLiteral("HASH")).setAsString(QString::fromLatin1(hash_));
    q.ParamByName(QStringLiteral("REPETICAO")).setAsInteger(repeticao_ ? 1 : 0);
    q.ParamByName(QStringLiteral("RETORNO")).setAsFloat(pedido_.retorno);
    try {
        q.ExecSQL();
        return {};
    } catch (const platform::Error &e) {
        paraSeOcupado(e.message());
        // A repeat the person confirmed never collides: anything else is the database's own fault.
        if (repeticao_) throw;
        return e.message().isEmpty() ? QStringLiteral("?") : e.message();
    }
}

// The file the lines came from, and what it held, kept on the return.
void ImportacaoRetorno::registraArquivo() {
    Query q(c_, QStringLiteral("UPDATE ORBIS_FIN.RETORNO SET NOME_ARQUIVO = :ARQUIVO, HASH_ARQUIVO = :HASH "
                               "WHERE SEQUENCIAL_RETORNO = :RETORNO"));
    q.ParamByName(QStringLiteral("ARQUIVO")).setAsString(pedido_.arquivo.left(255));
    q.ParamByName(QStringLiteral("HASH"))
        .setValue(hash_.isEmpty() ? QVariant() : QVariant(QString::fromLatin1(hash_)));
    q.ParamByName(QStringLiteral("RETORNO")).setAsFloat(pedido_.retorno);
    q.ExecSQL();
}

// ------------------------------------------------------------------------------ the outside component

void ImportacaoRetorno::leComponente(Alvo &alvo) {
    if (!returns::NomeArquivoPadraoBanco(c_, pedido_.conta, pedido_.bancoDigitado, pedido_.arquivo)) {
        returns::ExibeMensagem(
            dialogs_(),
            QStringLiteral("Nome do arquivo fora do padrão para o ") + pedido_.rotuloBanco +
                QStringLiteral(".\rVerifique os prefixos e extensões de retorno, cadastrados no "
                               "Banco."),
            TtipoMensagem::alerta);
        platform::Abort();
    }
    std::unique_ptr<BillingComponent> componente = createBillingComponent();
    componente->CodigoAgencia = pedido_.agencia;
    componente->NumeroContaCorrente = pedido_.contaComDigito;
    componente->DiretorioArquivoRetorno = pedido_.pasta;
    componente->ArquivoRetorno = QFileInfo(pedido_.arquivo).fileName();
    if (pedido_.layout == 0)
        componente->LayoutRetorno = erp::regras::layoutComponente240(pedido_.banco);
    else if (pedido_.layout == 1)
        componente->LayoutRetorno = QStringLiteral("CNAB400");
    componente->OcorrenciasCobranca.clear();
    componente->CarregaArquivosRetorno();

    // Each occurrence as a typed line; Caixa's control number carries the title alone, and its bank
    // number is tried again by its digits.
    const bool caixa = erp::regras::caixaNoComponente(pedido_.banco);
    LeituraRetorno leitura;
    int posicao = 0;
    for (const OcorrenciaCobranca &o : componente->OcorrenciasCobranca) {
        LinhaRetorno l;
        const QString controle = o.NumeroControleParticipante;
        l.SEU_NUMERO = controle.trimmed();
        l.NOSSO_NUMERO = o.NossoNumero;
        l.titulo.banco = pedido_.banco;
        l.titulo.chave =
            platform::StrToFloatDef((caixa ? controle.left(11) : controle.mid(10, 15)).trimmed(), 0);
        l.titulo.nossoNumero = o.NossoNumero;
        if (caixa) {
            const QString digitos = erp::Routines::SO_NUMERO(o.NossoNumero);
            l.titulo.outrosNossosNumeros = {digitos.left(10), digitos};
        }
        l.conta.banco = pedido_.banco;
        l.conta.chave = caixa ? pedido_.conta : platform::StrToFloatDef(controle.left(10).trimmed(), 0);
        l.CODIGO_OCORRENCIA = o.CodigoOcorrencia;
        l.DATA_MOVIMENTO = o.DataOcorrencia;
        l.VALOR_DESPESA = platform::RoundCents(o.ValorTarifa + o.ValorOutrasDespesas);
        l.VALOR_PAGO = platform::RoundCents(o.ValorPago);
        l.DATA_CREDITO = o.DataCredito;
        l.MOTIVO_REJEICAO = o.MotivosRejeicao.join(QStringLiteral(", "));
        l.LINHA = ++posicao;
        l.liquidacao = importers::Liquidacao::fixa(o.Pagamento);
        leitura.linhas.push_back(std::move(l));
    }
    leitura.registros = int(leitura.linhas.size());
    alvo.GravaLinhas(leitura);
}

} // namespace returns
