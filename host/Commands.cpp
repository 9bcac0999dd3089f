#include "Commands.h"

#include "ArquivoComum.h"
#include "Ciclo.h"
#include "Cobertura.h"
#include "Database.h"
#include "JsonComandos.h"
#include "JsonSaida.h"
#include "ModuleLibrary.h"
#include "Processo.h"
#include "Progresso.h"
#include "Remessa.h"
#include "RetornoImportar.h"
#include "RetornoLer.h"
#include "RetornoPasta.h"
#include "RetornoRelatorio.h"
#include "ServicoBoletosLocal.h"
#include "SimuladorBanco.h"
#include "Telas.h"
#include "Validar.h"
#include "importers/Deteccao.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Values.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace host {

namespace {

// Results go out as they are known: a person watching the terminal (or a pipe) sees each row when
// its work ends, above the progress line.
void out(const QString &text) {
    platform::writeConsoleLine(stdout, text);
}
void err(const QString &text) {
    platform::writeConsoleLine(stderr, text);
}

// A command line the command does not understand: told with the usage of that command, exit 2.
class ErroDeUso : public platform::Error {
public:
    using platform::Error::Error;
};

// "--name value", "--name=value" and "--flag" options after the command words.
struct Options {
    QMap<QString, QString> values;
    QStringList flags;
    QString value(const QString &name) const { return values.value(name); }
    bool has(const QString &name) const { return flags.contains(name) || values.contains(name); }
};

QString required(const Options &o, const QString &name) {
    const QString v = o.value(name);
    if (v.isEmpty()) throw ErroDeUso(QStringLiteral("informe --") + name);
    return v;
}

// Keys and codes travel as 64-bit integers: a number beyond them (1e308) names nothing.
bool cabeEmChave(double value) {
    return std::isfinite(value) && std::fabs(value) < 0x1p63;
}

// The progress line, unless --quiet asked for silence.
class Progresso {
public:
    void mostra(const QString &etapa, int feitos, int total, const QString &unidade) {
        if (!silencioso()) linha_.mostra(etapa, feitos, total, unidade);
    }
    void limpa() { linha_.limpa(); }
    void encerra() { linha_.encerra(); }

private:
    LinhaDeProgresso linha_;
};

double numeric(const Options &o, const QString &name, double fallback, const char *what) {
    if (!o.has(name)) return fallback;
    double value = 0;
    if (!platform::TryStrToFloat(o.value(name), value) || !cabeEmChave(value))
        throw ErroDeUso(QStringLiteral("--%1 deve ser %2").arg(name, QString::fromUtf8(what)));
    return value;
}

// A percentage of titles: out of range is a usage error, told before any work.
double percentual(const Options &o, const QString &name, double fallback) {
    const double value = numeric(o, name, fallback, "um percentual entre 0 e 100");
    if (value < 0 || value > 100)
        throw ErroDeUso(QStringLiteral("--%1 deve ser um percentual entre 0 e 100").arg(name));
    return value;
}

// The module opens the database as the ERP would: a database it cannot use is its error.
void checkThroughModule(const QString &db) {
    ModuleLibrary module;
    module.DBSyncXE(connectionTextFor(db));
    module.LibExit();
}

int initDb(const Options &o) {
    const QString db = required(o, QStringLiteral("db"));
    const InitSummary summary = createDatabase(db, o.has(QStringLiteral("demo")));
    checkThroughModule(db);
    out(QStringLiteral("Banco de dados criado em %1 (%2).").arg(semSenha(db), summary.dialect));
    if (summary.demo) out(summary.text);
    return 0;
}

int info(const Options &o) {
    const QString db = required(o, QStringLiteral("db"));
    checkThroughModule(db);
    const ModuleLibrary module;
    const DatabaseInfo info = readInfo(db, [&module](const QString &name) { return module.hasExport(name); });
    if (o.has(QStringLiteral("json")))
        out(json::texto(info.json));
    else
        out(info.text);
    return 0;
}

int remessa(const Options &o) {
    if (o.has(QStringLiteral("todas"))) {
        int escritas = 0, semGerador = 0;
        Progresso progresso;
        const auto feita = [&](const RemessaResultado &r, int feitas, int total) {
            progresso.limpa();
            if (r.arquivo.isEmpty()) {
                ++semGerador;
            } else {
                ++escritas;
                out(r.gerador.leftJustified(52) +
                    QStringLiteral("  %1 instruções, %2 registros  ").arg(r.linhas).arg(r.registros) +
                    r.arquivo);
            }
            progresso.mostra(QStringLiteral("Remessas"), feitas, total, QStringLiteral("remessas"));
        };
        gerarTodas(required(o, QStringLiteral("db")), required(o, QStringLiteral("pasta")), feita);
        progresso.encerra();
        out(QStringLiteral("%1 remessas gravadas; %2 aguardam um gerador que o módulo ainda não tem.")
                .arg(escritas)
                .arg(semGerador));
        return 0;
    }
    RemessaPedido pedido;
    pedido.db = o.value(QStringLiteral("db"));
    pedido.contexto = o.value(QStringLiteral("contexto"));
    pedido.saida = required(o, QStringLiteral("saida"));
    pedido.gerador = o.value(QStringLiteral("gerador"));
    if (pedido.contexto.isEmpty()) {
        required(o, QStringLiteral("db"));
        bool ok = false;
        pedido.remessa = required(o, QStringLiteral("remessa")).toDouble(&ok);
        if (!ok || !cabeEmChave(pedido.remessa))
            throw ErroDeUso(QStringLiteral("--remessa deve ser a chave numérica da remessa"));
    } else {
        required(o, QStringLiteral("gerador"));
    }
    if (o.has(QStringLiteral("layout"))) {
        bool ok = false;
        pedido.layout = o.value(QStringLiteral("layout")).toInt(&ok);
        if (!ok || pedido.layout < 0 || pedido.layout > 3)
            throw ErroDeUso(QStringLiteral("--layout deve ser 0, 1, 2 ou 3"));
    }
    const RemessaResultado r = gerarRemessa(pedido);
    out(QStringLiteral("Arquivo de remessa: ") + r.arquivo);
    out(QStringLiteral("Gerador: ") + r.gerador +
        QStringLiteral("  instruções: %1  registros: %2").arg(r.linhas).arg(r.registros));
    return 0;
}

int simularBanco(const Options &o) {
    const double percent = percentual(o, QStringLiteral("liquidar"), 0);
    QDate date = QDate::currentDate();
    if (o.has(QStringLiteral("data"))) {
        date = platform::StrToDateDef(o.value(QStringLiteral("data")), QDate());
        if (!date.isValid()) throw ErroDeUso(QStringLiteral("--data deve ser uma data DD/MM/AAAA"));
    }
    const SimulacaoResultado r = host::simularBanco(required(o, QStringLiteral("remessa")),
                                                    required(o, QStringLiteral("saida")), percent, date);
    out(QStringLiteral("Retorno gravado em ") + r.arquivo);
    out(QStringLiteral("Títulos: %1  entradas confirmadas: %2  liquidados: %3")
            .arg(r.titulos)
            .arg(r.confirmados)
            .arg(r.liquidados));
    return 0;
}

// What an import did, as a person reads it; the failures go to standard error, with the exit code.
void imprimeRetorno(const RetornoPedido &pedido, const RetornoResultado &r) {
    out(QStringLiteral("Retorno: %1").arg(qint64(r.retorno)));
    if (r.servico) {
        // The boleto web service: the file sent, and what the consult wrote.
        out(r.protocolo.isEmpty()
                ? QStringLiteral("Serviço de boletos: arquivo não enviado")
                : QStringLiteral("Serviço de boletos: arquivo enviado, protocolo ") + r.protocolo);
        if (r.consultado)
            out(QStringLiteral("Consulta: linhas conciliadas: %1  não conciliadas: %2  boletos recusados: %3")
                    .arg(r.conciliadas)
                    .arg(r.naoConciliadas)
                    .arg(r.boletosRecusados));
    } else {
        out(QStringLiteral("Linhas: %1  títulos localizados: %2  contas localizadas: %3  com observações: %4")
                .arg(r.linhas)
                .arg(r.titulos)
                .arg(r.contas)
                .arg(r.observacoes));
    }
    if (!r.concluido || !r.naoGravadas.isEmpty() || !pedido.processar) return;
    const char *situacao = r.processamento == RetornoResultado::Processamento::Sucesso ? "processado"
                           : r.processamento == RetornoResultado::Processamento::Falha ? "rejeitado"
                                                                                       : "não processado";
    out(QStringLiteral("Processamento: %1  linhas processadas: %2  rejeitadas: %3  ignoradas: %4")
            .arg(QString::fromUtf8(situacao))
            .arg(r.processadas)
            .arg(r.rejeitadas)
            .arg(r.ignoradas));
    for (const QString &e : r.erros)
        out(QStringLiteral("  erro ") + e);
    for (const QString &a : r.avisos)
        out(QStringLiteral("  atenção ") + a);
    if (r.servico)
        out(QStringLiteral("Recebimentos de títulos registrados: %1 (%2)")
                .arg(r.recebimentos)
                .arg(platform::FormatMoney(r.valorRecebido)));
}

int falhasDoRetorno(const RetornoPedido &pedido, const RetornoResultado &r) {
    if (!r.concluido) {
        err(QStringLiteral("erro: ") + r.falha);
        return 1;
    }
    // Every detail read is a stored line, or is named here with the reason.
    for (const QString &linha : r.naoGravadas)
        err(QStringLiteral("erro: não gravada: ") + linha);
    if (!r.naoGravadas.isEmpty()) {
        err(QStringLiteral("erro: %1 linha(s) do arquivo não foram gravadas no retorno %2.")
                .arg(r.naoGravadas.size())
                .arg(qint64(r.retorno)));
        return 1;
    }
    if (pedido.processar && r.processamento != RetornoResultado::Processamento::Sucesso) {
        err(QStringLiteral("erro: o retorno não foi processado."));
        return 1;
    }
    return 0;
}

int retornoImportarPasta(const Options &o) {
    for (const char *sozinho : {"arquivo", "banco", "conta", "sim", "consultar"})
        if (o.has(QString::fromLatin1(sozinho)))
            throw ErroDeUso(
                QStringLiteral("--pasta não se combina com --%1").arg(QString::fromLatin1(sozinho)));
    PastaPedido pedido;
    pedido.db = required(o, QStringLiteral("db"));
    required(o, QStringLiteral("empresa"));
    pedido.empresa = numeric(o, QStringLiteral("empresa"), 0, "o código numérico da empresa");
    pedido.pasta = required(o, QStringLiteral("pasta"));
    pedido.processar = o.has(QStringLiteral("processar"));
    const bool json = o.has(QStringLiteral("json"));
    using S = ArquivoDaPasta::Situacao;
    const auto feito = [json](const ArquivoDaPasta &a) {
        // A file left alone or failed needs the operator; one already imported does not.
        if (a.situacao == S::DeixadoDeLado)
            err(QStringLiteral("aviso: %1 deixado de lado: %2").arg(a.nome, a.motivo));
        else if (a.situacao == S::Falhou)
            err(QStringLiteral("erro: %1: %2").arg(a.nome, a.motivo));
        if (json) return;
        if (a.situacao == S::JaImportado)
            out(QStringLiteral("%1: %2; deixado de lado.").arg(a.nome, a.motivo));
        else if (a.importou && a.situacao != S::JaImportado)
            out(QStringLiteral("%1: retorno %2 (banco %3, conta %4): %5 linha(s)%6.")
                    .arg(a.nome)
                    .arg(qint64(a.resultado.retorno))
                    .arg(qint64(a.pedido.banco))
                    .arg(a.pedido.conta)
                    .arg(a.resultado.linhas)
                    .arg(a.resultado.processamento == RetornoResultado::Processamento::Sucesso
                             ? QStringLiteral(", processado")
                             : QString()));
        for (const QString &aviso : a.resultado.avisos)
            out(QStringLiteral("  atenção ") + aviso);
    };
    const PastaResultado r = importarPasta(pedido, feito);
    if (json)
        out(json::texto(pastaJson(r)));
    else
        out(QStringLiteral(
                "Pasta %1: %2 importado(s)%3, %4 já importado(s), %5 deixado(s) de lado, %6 com falha.")
                .arg(pedido.pasta)
                .arg(r.conta(S::Importado))
                .arg(pedido.processar ? QStringLiteral(" e processado(s)") : QString())
                .arg(r.conta(S::JaImportado))
                .arg(r.conta(S::DeixadoDeLado))
                .arg(r.conta(S::Falhou)));
    return r.conta(S::Falhou) == 0 ? 0 : 1;
}

int retornoImportar(const Options &o) {
    if (o.has(QStringLiteral("pasta"))) return retornoImportarPasta(o);
    const bool json = o.has(QStringLiteral("json"));
    RetornoPedido pedido;
    pedido.db = required(o, QStringLiteral("db"));
    required(o, QStringLiteral("empresa"));
    pedido.empresa = numeric(o, QStringLiteral("empresa"), 0, "o código numérico da empresa");
    pedido.banco = numeric(o, QStringLiteral("banco"), 0, "o código numérico do banco");
    pedido.conta = o.value(QStringLiteral("conta"));
    pedido.arquivo = required(o, QStringLiteral("arquivo"));
    exigeArquivoComum(pedido.arquivo);
    Progresso progresso;
    QString escolha;
    if (pedido.conta.isEmpty() && !o.has(QStringLiteral("conta"))) {
        if (!QFileInfo(pedido.arquivo).isFile())
            throw platform::Error(
                QStringLiteral("Arquivo de retorno não encontrado: %1").arg(pedido.arquivo));
        const ContaDoArquivo conta =
            contaDoArquivo(pedido.db, pedido.empresa, pedido.arquivo, pedido.banco,
                           [&progresso](const QString &etapa, int feitos, int total) {
                               progresso.mostra(etapa, feitos, total, QStringLiteral("leituras"));
                           });
        pedido.banco = conta.banco;
        pedido.conta = conta.conta;
        escolha = conta.criterio;
        if (!json)
            out(QStringLiteral("Banco %1 e conta %2 escolhidos pelo arquivo (%3).")
                    .arg(qint64(pedido.banco))
                    .arg(pedido.conta, conta.criterio));
    } else if (!o.has(QStringLiteral("banco"))) {
        if (!QFileInfo(pedido.arquivo).isFile())
            throw platform::Error(
                QStringLiteral("Arquivo de retorno não encontrado: %1").arg(pedido.arquivo));
        const importers::Deteccao d = importers::detectaArquivo(pedido.arquivo);
        if (!d.reconhecido()) throw platform::Error(d.mensagem());
        pedido.banco = d.codigoBanco();
        escolha = QStringLiteral("banco pelo arquivo");
        if (!json) out(QStringLiteral("Banco %1 reconhecido pelo arquivo.").arg(qint64(pedido.banco)));
    }
    pedido.sim = o.has(QStringLiteral("sim"));
    pedido.processar = o.has(QStringLiteral("processar"));
    pedido.soAtencao = silencioso();
    pedido.progresso = [&progresso](const QString &etapa, int feitos, int total) {
        progresso.mostra(etapa, feitos, total, QStringLiteral("linhas"));
    };
    pedido.consultar = o.has(QStringLiteral("consultar"));
    const RetornoResultado r = importarRetorno(pedido);
    progresso.encerra();
    if (json)
        out(json::texto(retornoResultadoJson(pedido, r, escolha)));
    else
        imprimeRetorno(pedido, r);
    return falhasDoRetorno(pedido, r);
}

int servicoBoletos(const Options &o) {
    ServicoBoletosOpcoes opcoes;
    const double porta = numeric(o, QStringLiteral("porta"), -1, "um número de porta entre 0 e 65535");
    required(o, QStringLiteral("porta"));
    if (porta < 0 || porta > 65535 || porta != double(int(porta)))
        throw ErroDeUso(QStringLiteral("--porta deve ser um número de porta entre 0 e 65535"));
    opcoes.porta = int(porta);
    opcoes.dados = o.value(QStringLiteral("dados"));
    opcoes.importador = o.has(QStringLiteral("importador"))
                            ? o.value(QStringLiteral("importador"))
                            : QStringLiteral("ex_importa_retorno_cobranca_bradesco");
    return executaServicoBoletos(opcoes);
}

int ciclo(const Options &o) {
    const double liquidar = percentual(o, QStringLiteral("liquidar"), 60);
    const QString db = required(o, QStringLiteral("db"));
    const QString pasta = required(o, QStringLiteral("pasta"));
    const bool json = o.has(QStringLiteral("json"));
    Progresso progresso;
    bool cabecalho = false;
    int falhas = 0;
    CicloAcompanhamento acompanhamento;
    acompanhamento.omitida = [json](const CicloOmitida &r) {
        if (json) return;
        out(QStringLiteral("Fora do ciclo: remessa ") + QString::number(qint64(r.remessa)) +
            QStringLiteral(" (banco ") + QString::number(qint64(r.banco)) +
            (r.gerador.isEmpty() ? QString() : QStringLiteral(", ") + r.gerador) + QStringLiteral("): ") +
            r.motivo);
    };
    acompanhamento.contaConcluida = [&](const CicloConta &c, int feitas, int total) {
        progresso.limpa();
        if (!c.falha.isEmpty()) ++falhas;
        if (json) {
            progresso.mostra(QStringLiteral("Ciclo"), feitas, total, QStringLiteral("remessas"));
            return;
        }
        if (!cabecalho) {
            cabecalho = true;
            out(QStringLiteral("%1 %2 %3 %4 %5 %6 %7  %8")
                    .arg(QStringLiteral("remessa"), 7)
                    .arg(QStringLiteral("banco"), 5)
                    .arg(QStringLiteral("títulos enviados"), 16)
                    .arg(QStringLiteral("linhas retornadas"), 17)
                    .arg(QStringLiteral("títulos liquidados"), 18)
                    .arg(QStringLiteral("linhas rejeitadas"), 17)
                    .arg(QStringLiteral("valor liquidado"), 15)
                    .arg(QStringLiteral("gerador / importador")));
        }
        out(QStringLiteral("%1 %2 %3 %4 %5 %6 %7  ")
                .arg(qint64(c.remessa), 7)
                .arg(qint64(c.banco), 5)
                .arg(c.titulosEnviados, 16)
                .arg(c.linhasRetornadas, 17)
                .arg(c.titulosLiquidados, 18)
                .arg(c.linhasRejeitadas, 17)
                .arg(platform::FormatMoney(c.valorLiquidado), 15) +
            c.gerador + QStringLiteral(" / ") + c.importador);
        if (!c.falha.isEmpty()) out(QStringLiteral("        falha: ") + c.falha);
        progresso.mostra(QStringLiteral("Ciclo"), feitas, total, QStringLiteral("remessas"));
    };
    const CicloResultado r = executarCiclo(db, pasta, liquidar, acompanhamento);
    progresso.encerra();
    if (json) {
        out(json::texto(cicloJson(r)));
        return falhas == 0 ? 0 : 1;
    }
    out(QString());
    out(QStringLiteral("Recebimentos de títulos: %1 (%2)  movimentos bancários de retorno: %3 (%4)  "
                       "títulos em aberto: %5")
            .arg(r.recebimentos)
            .arg(platform::FormatMoney(r.valorRecebimentos))
            .arg(r.movimentos)
            .arg(platform::FormatMoney(r.valorMovimentos))
            .arg(r.titulosEmAberto));
    return falhas == 0 ? 0 : 1;
}

int cobertura(const Options &o) {
    const QString readme = o.value(QStringLiteral("readme"));
    if (readme.isEmpty()) {
        std::fputs(tabelaDeCobertura().toUtf8().constData(), stdout);
        return 0;
    }
    QFile file(readme);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("Não foi possível ler %1: %2").arg(readme, file.errorString()));
    const QByteArray atualizado = readmeComCobertura(QString::fromUtf8(file.readAll())).toUtf8();
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(atualizado) != atualizado.size())
        throw platform::Error(
            QStringLiteral("Não foi possível gravar %1: %2").arg(readme, file.errorString()));
    out(QStringLiteral("Tabela de cobertura atualizada em %1.").arg(readme));
    return 0;
}

// The commands: their words, how they are called, what they do, their options.
struct Comando {
    QString nome;       // "init-db", "retorno importar"
    QStringList formas; // how it is called, after "cobranca"
    const char *faz;    // one sentence
    QStringList valores, sinalizadores;
    int (*executa)(const Options &);
    // The option a bare argument stands for ("retorno ler ARQUIVO"); empty: none is taken.
    QString posicional = {};
};

int retornoTela(const Options &o) {
    return abreRetorno(required(o, QStringLiteral("db")),
                       numeric(o, QStringLiteral("empresa"), 1, "o código numérico da empresa"),
                       !o.has(QStringLiteral("nao-modal")));
}

int capturarTelas(const Options &o) {
    return capturaTelas(required(o, QStringLiteral("db")), required(o, QStringLiteral("saida")));
}

int retornoLer(const Options &o) {
    LeituraPedido pedido;
    pedido.arquivo = required(o, QStringLiteral("arquivo"));
    pedido.banco = o.value(QStringLiteral("banco"));
    pedido.importador = o.value(QStringLiteral("importador"));
    if (o.has(QStringLiteral("json")) && o.has(QStringLiteral("csv")))
        throw ErroDeUso(QStringLiteral("use --json ou --csv, não ambos"));
    const FormatoLeitura formato = o.has(QStringLiteral("json"))  ? FormatoLeitura::Json
                                   : o.has(QStringLiteral("csv")) ? FormatoLeitura::Csv
                                                                  : FormatoLeitura::Texto;
    escreveLeitura(pedido, formato, [](const QByteArray &pedaco) {
        std::fwrite(pedaco.constData(), 1, pedaco.size(), stdout);
    });
    return 0;
}

int retornoRelatorio(const Options &o) {
    const QString db = required(o, QStringLiteral("db"));
    required(o, QStringLiteral("retorno"));
    const double retorno = numeric(o, QStringLiteral("retorno"), 0, "a chave numérica do retorno");
    if (int(o.has(QStringLiteral("pdf"))) + int(o.has(QStringLiteral("xls"))) +
            int(o.has(QStringLiteral("json"))) >
        1)
        throw ErroDeUso(QStringLiteral("use só um de --pdf, --xls e --json"));
    const RelatorioRetorno r = leRelatorioRetorno(db, retorno);
    if (o.has(QStringLiteral("json"))) {
        out(json::texto(relatorioRetornoJson(r)));
    } else if (o.has(QStringLiteral("pdf"))) {
        gravaRelatorioPdf(r, o.value(QStringLiteral("pdf")));
        out(QStringLiteral("Relatório gravado em ") + o.value(QStringLiteral("pdf")));
    } else if (o.has(QStringLiteral("xls"))) {
        gravaRelatorioXls(r, o.value(QStringLiteral("xls")));
        out(QStringLiteral("Relatório gravado em ") + o.value(QStringLiteral("xls")));
    } else {
        std::fputs(relatorioRetornoTexto(r).toUtf8().constData(), stdout);
    }
    return 0;
}

int validar(const Options &o) {
    const QString arquivo = required(o, QStringLiteral("arquivo"));
    if (o.has(QStringLiteral("gerador")) && !o.has(QStringLiteral("db")))
        throw ErroDeUso(QStringLiteral("--gerador pede --db"));
    const Validacao v =
        validarArquivo(arquivo, o.value(QStringLiteral("db")), o.value(QStringLiteral("gerador")));
    if (o.has(QStringLiteral("json"))) {
        out(json::texto(validacaoJson(arquivo, v)));
        if (v.problemas.empty()) return 0;
        err(QStringLiteral("erro: %1 problema(s) em %2 registros.").arg(v.problemas.size()).arg(v.registros));
        return 1;
    }
    out(v.gerador.isEmpty()
            ? QStringLiteral("Estrutura do arquivo conferida (sem --db, os campos não são conferidos).")
            : QStringLiteral("Conferido com o layout que o gerador %1 grava.").arg(v.gerador));
    for (const QString &aviso : v.avisos)
        out(QStringLiteral("aviso: ") + aviso);
    for (const remittance::Problema &p : v.problemas)
        out(p.texto());
    if (!v.problemas.empty()) {
        err(QStringLiteral("erro: %1 problema(s) em %2 registros.").arg(v.problemas.size()).arg(v.registros));
        return 1;
    }
    out(QStringLiteral("Nenhum problema em %1 registros.").arg(v.registros));
    return 0;
}

const std::vector<Comando> &comandos() {
    static const std::vector<Comando> lista = {
        {QStringLiteral("init-db"),
         {QStringLiteral("init-db --db DB [--demo]")},
         "cria o banco de dados do ERP em uma transação (com --demo, dados de demonstração) e o abre pelo "
         "módulo",
         {QStringLiteral("db")},
         {QStringLiteral("demo")},
         initDb},
        {QStringLiteral("info"),
         {QStringLiteral("info --db DB [--json]")},
         "lista empresas, bancos, contas e remessas",
         {QStringLiteral("db")},
         {QStringLiteral("json")},
         info},
        {QStringLiteral("remessa"),
         {QStringLiteral("remessa --db DB --remessa CHAVE --saida ARQUIVO [--layout N] [--gerador EXPORT]"),
          QStringLiteral("remessa --contexto ARQUIVO.json --gerador EXPORT --saida ARQUIVO [--db DB] "
                         "[--layout N]"),
          QStringLiteral("remessa --db DB --todas --pasta PASTA")},
         "grava o arquivo de remessa com o gerador da conta (ou o informado); com --todas, todas as remessas "
         "pendentes cujo gerador o módulo tem",
         {QStringLiteral("db"), QStringLiteral("remessa"), QStringLiteral("saida"), QStringLiteral("layout"),
          QStringLiteral("gerador"), QStringLiteral("contexto"), QStringLiteral("pasta")},
         {QStringLiteral("todas")},
         remessa},
        {QStringLiteral("simular-banco"),
         {QStringLiteral(
             "simular-banco --remessa ARQUIVO --saida ARQUIVO [--liquidar PCT] [--data DD/MM/AAAA]")},
         "escreve o retorno que o banco daria à remessa",
         {QStringLiteral("remessa"), QStringLiteral("saida"), QStringLiteral("liquidar"),
          QStringLiteral("data")},
         {},
         simularBanco},
        {QStringLiteral("retorno importar"),
         {QStringLiteral(
              "retorno importar --db DB --empresa C [--banco B] [--conta NUMERO] --arquivo ARQUIVO [--sim] "
              "[--consultar] [--processar] [--json]"),
          QStringLiteral("retorno importar --db DB --empresa C --pasta PASTA [--processar] [--json]")},
         "importa o arquivo de retorno num novo retorno da empresa e, com --processar, processa as linhas; "
         "sem --banco ou --conta, o banco e a conta são reconhecidos pelo arquivo; nas contas do serviço de "
         "boletos (PM, PA) envia o arquivo ao serviço e, com --consultar, grava a conciliação que ele "
         "devolve; com --pasta, cada arquivo da pasta cujo nome é o de um retorno de banco ou conta, "
         "deixando de lado os já importados e os que não se sabe de que conta são",
         {QStringLiteral("db"), QStringLiteral("empresa"), QStringLiteral("banco"), QStringLiteral("conta"),
          QStringLiteral("arquivo"), QStringLiteral("pasta")},
         {QStringLiteral("sim"), QStringLiteral("consultar"), QStringLiteral("processar"),
          QStringLiteral("json")},
         retornoImportar},
        {QStringLiteral("servico-boletos"),
         {QStringLiteral("servico-boletos --porta N [--dados PASTA] [--importador EXPORT]")},
         "serviço de boletos local em 127.0.0.1 (porta 0: uma porta livre), para demonstrações e testes: "
         "recebe arquivos de retorno e responde a conciliação e os boletos",
         {QStringLiteral("porta"), QStringLiteral("dados"), QStringLiteral("importador")},
         {},
         servicoBoletos},
        {QStringLiteral("retorno ler"),
         {QStringLiteral("retorno ler ARQUIVO [--banco B | --importador EXPORT] [--json | --csv]")},
         "lê um arquivo de retorno sem banco de dados: o importador reconhecido pelo cabeçalho (ou o "
         "informado), os dados do cabeçalho, uma linha por detalhe e os totais por ocorrência",
         {QStringLiteral("arquivo"), QStringLiteral("banco"), QStringLiteral("importador")},
         {QStringLiteral("json"), QStringLiteral("csv")},
         retornoLer,
         QStringLiteral("arquivo")},
        {QStringLiteral("retorno relatorio"),
         {QStringLiteral(
             "retorno relatorio --db DB --retorno CHAVE [--pdf ARQUIVO | --xls ARQUIVO | --json]")},
         "mostra o que um retorno fez: linhas por ocorrência, títulos liquidados com valores e despesas, "
         "linhas "
         "rejeitadas com seus erros; no terminal, em PDF ou na planilha .xls das telas",
         {QStringLiteral("db"), QStringLiteral("retorno"), QStringLiteral("pdf"), QStringLiteral("xls")},
         {QStringLiteral("json")},
         retornoRelatorio},
        {QStringLiteral("validar"),
         {QStringLiteral("validar ARQUIVO [--db DB [--gerador EXPORT]] [--json]")},
         "confere um arquivo de remessa ou de retorno: larguras, fim de linha CR LF, tipos e ordem dos "
         "registros, numeração, contagens dos trailers; com --db, os campos do layout que o gerador do banco "
         "grava (numéricos, textos fixos, dígito do nosso número)",
         {QStringLiteral("arquivo"), QStringLiteral("db"), QStringLiteral("gerador")},
         {QStringLiteral("json")},
         validar,
         QStringLiteral("arquivo")},
        {QStringLiteral("ciclo"),
         {QStringLiteral("ciclo --db DB --pasta PASTA [--liquidar PCT] [--json]")},
         "remessa, retorno simulado do banco, importação e processamento de cada remessa pendente; totais "
         "da base",
         {QStringLiteral("db"), QStringLiteral("pasta"), QStringLiteral("liquidar")},
         {QStringLiteral("json")},
         ciclo},
        {QStringLiteral("retorno"),
         {QStringLiteral("retorno --db DB [--empresa C] [--nao-modal]")},
         "abre a tela de retornos pela exportação do módulo (precisa de uma tela gráfica)",
         {QStringLiteral("db"), QStringLiteral("empresa")},
         {QStringLiteral("nao-modal")},
         retornoTela},
        {QStringLiteral("capturar-telas"),
         {QStringLiteral("capturar-telas --db DB --saida PASTA")},
         "grava imagens das telas sobre uma cópia de DB, que não é alterado (sobre uma base de "
         "demonstração temporária quando DB não tem uma, ou é PostgreSQL)",
         {QStringLiteral("db"), QStringLiteral("saida")},
         {},
         capturarTelas},
        {QStringLiteral("cobertura"),
         {QStringLiteral("cobertura [--readme ARQUIVO]")},
         "mostra os bancos com os geradores e importadores do módulo; com --readme, atualiza a tabela no "
         "README",
         {QStringLiteral("readme")},
         {},
         cobertura},
    };
    return lista;
}

const char *const kSobreDb = "DB é a pasta do banco SQLite, ou pg: seguido de palavras-chave do libpq\n"
                             "(por exemplo pg:host=/tmp/pg dbname=erp) para PostgreSQL.";

QString uso(const Comando &c) {
    QString text;
    for (const QString &forma : c.formas)
        text += (text.isEmpty() ? QStringLiteral("uso: cobranca ") : QStringLiteral("     cobranca ")) +
                forma + u'\n';
    text += u'\n' + QString::fromUtf8(c.faz) + u'.';
    if (c.valores.contains(QStringLiteral("db")))
        text += QStringLiteral("\n\n") + QString::fromUtf8(kSobreDb);
    return text;
}

QString usoGeral() {
    QString text = QStringLiteral("uso: cobranca <comando> [opções]\n\n");
    for (const Comando &c : comandos()) {
        for (const QString &forma : c.formas)
            text += QStringLiteral("  cobranca ") + forma + u'\n';
        text += QStringLiteral("      ") + QString::fromUtf8(c.faz) + u'\n';
    }
    text +=
        QStringLiteral("\n  cobranca help COMANDO | COMANDO --help   o uso de um comando\n"
                       "  cobranca --version                       a versão\n"
                       "  -q, --quiet (em qualquer comando)        nada na saída de erros, a não ser o que "
                       "falhou ou pede a atenção do operador\n\n") +
        QString::fromUtf8(kSobreDb);
    return text;
}

bool pedeAjuda(const QString &argument) {
    return argument == u"-h" || argument == u"--help";
}

// The options after the command words, checked against the command's own: an unknown option, a
// value where none is taken, or an option that needs a value and has none is a usage error. A
// value that starts with "-" must be written --name=value.
Options opcoes(const Comando &c, const QStringList &args) {
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        if (!a.startsWith(QStringLiteral("--")) || a.size() == 2) {
            if (c.posicional.isEmpty() || a.startsWith(u'-') || o.values.contains(c.posicional))
                throw ErroDeUso(QStringLiteral("argumento inesperado: ") + a);
            o.values.insert(c.posicional, a);
            continue;
        }
        const int eq = a.indexOf(u'=');
        const QString name = a.mid(2, eq < 0 ? -1 : eq - 2);
        if (c.valores.contains(name)) {
            if (eq >= 0)
                o.values.insert(name, a.mid(eq + 1));
            else if (i + 1 < args.size() && !args[i + 1].startsWith(u'-'))
                o.values.insert(name, args[++i]);
            else
                throw ErroDeUso(QStringLiteral("falta o valor de --") + name);
        } else if (c.sinalizadores.contains(name)) {
            if (eq >= 0) throw ErroDeUso(QStringLiteral("--%1 não leva valor").arg(name));
            o.flags << name;
        } else {
            throw ErroDeUso(QStringLiteral("opção desconhecida para %1: --%2").arg(c.nome, name));
        }
    }
    return o;
}

} // namespace

bool pedeSilencio(const QString &argument) {
    return argument == u"-q" || argument == u"--quiet";
}

int run(const QStringList &todos) {
    // --quiet goes with every command, wherever it is written.
    QStringList arguments = todos;
    silencioso() = arguments.removeIf(pedeSilencio) > 0;
    if (arguments.isEmpty()) {
        err(usoGeral());
        return 2;
    }
    const QString first = arguments[0];
    if (pedeAjuda(first) || first == u"help" || first == u"ajuda") {
        if (arguments.size() == 1) {
            out(usoGeral());
            return 0;
        }
        const QString asked = arguments.mid(1).join(u' ');
        bool found = false;
        for (const Comando &c : comandos())
            if (c.nome == asked || c.nome.startsWith(asked + u' ')) { // "retorno": both of its forms
                out(uso(c));
                found = true;
            }
        if (found) return 0;
        err(QStringLiteral("erro: comando desconhecido: ") + asked);
        err(usoGeral());
        return 2;
    }
    if (first == u"--version" || first == u"-V") {
        out(QStringLiteral("cobranca " COBRANCA_VERSION));
        return 0;
    }
    const Comando *comando = nullptr;
    for (const Comando &c : comandos())
        if (arguments.mid(0, int(c.nome.count(u' ')) + 1).join(u' ') == c.nome &&
            (!comando || c.nome.size() > comando->nome.size()))
            comando = &c;
    if (!comando) {
        err(QStringLiteral("erro: Comando desconhecido: ") + first);
        err(usoGeral());
        return 2;
    }
    const QStringList rest = arguments.mid(int(comando->nome.count(u' ')) + 1);
    if (std::any_of(rest.begin(), rest.end(), pedeAjuda)) {
        out(uso(*comando));
        return 0;
    }
    try {
        return comando->executa(opcoes(*comando, rest));
    } catch (const ErroDeUso &e) {
        err(QStringLiteral("erro: ") + e.message());
        err(uso(*comando));
        return 2;
    } catch (const platform::Error &e) {
        err(QStringLiteral("erro: ") + e.message());
        return 1;
    } catch (const std::exception &e) {
        err(QStringLiteral("erro: erro interno: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}

} // namespace host
