#include "Commands.h"

#include "Ciclo.h"
#include "Cobertura.h"
#include "Database.h"
#include "ModuleLibrary.h"
#include "Remessa.h"
#include "RetornoImportar.h"
#include "SimuladorBanco.h"
#include "Telas.h"
#include "platform/Errors.h"
#include "platform/Values.h"

#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <cstdio>

namespace host {

namespace {

void out(const QString &text) {
    std::fputs((text + u'\n').toUtf8().constData(), stdout);
}
void err(const QString &text) {
    std::fputs((text + u'\n').toUtf8().constData(), stderr);
}

const char *usage =
    "uso: cobranca <comando> [opções]\n"
    "\n"
    "  init-db --db PASTA|pg:PALAVRAS [--demo]   cria o banco de dados do ERP (com dados de demonstração)\n"
    "  info    --db PASTA|pg:PALAVRAS [--json]   lista empresas, bancos, contas e remessas\n"
    "  remessa --db DB --remessa CHAVE --saida ARQUIVO [--layout N] [--gerador EXPORT]\n"
    "  remessa --db DB --todas --pasta PASTA     grava todas as remessas pendentes cujo gerador o módulo "
    "tem\n"
    "  remessa --contexto ARQUIVO.json --gerador EXPORT --saida ARQUIVO [--db DB] [--layout N]\n"
    "                                             grava o arquivo de remessa com o gerador da conta\n"
    "  simular-banco --remessa ARQUIVO --saida ARQUIVO [--liquidar PCT] [--data DD/MM/AAAA]\n"
    "                                             escreve o retorno que o banco daria à remessa\n"
    "  retorno importar --db DB --empresa C --banco B --conta NUMERO --arquivo ARQUIVO [--sim] "
    "[--processar]\n"
    "                                             importa o arquivo de retorno num novo retorno da empresa\n"
    "                                             e, com --processar, processa as linhas em seguida\n"
    "  ciclo --db DB --pasta PASTA [--liquidar PCT]  remessa, retorno simulado do banco, importação e\n"
    "                                             processamento de cada remessa pendente; totais da base\n"
    "  retorno --db DB [--empresa C] [--nao-modal]  abre a tela de retornos pela exportação do módulo\n"
    "  capturar-telas --db DB --saida PASTA       grava imagens das telas (cria a base de demonstração)\n"
    "  cobertura [--readme ARQUIVO]               tabela dos bancos com os geradores e importadores do "
    "módulo;\n"
    "                                             com --readme, atualiza a tabela no README\n"
    "\n"
    "PASTA é a pasta do banco SQLite; pg: seguido de palavras-chave do libpq usa PostgreSQL\n"
    "(por exemplo pg:host=/tmp/pg dbname=erp).";

// "--name value" and "--flag" options after the command word.
struct Options {
    QMap<QString, QString> values;
    QStringList flags;
    QString value(const QString &name) const { return values.value(name); }
    bool has(const QString &name) const { return flags.contains(name) || values.contains(name); }
};

Options parse(const QStringList &args, const QStringList &valued) {
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        if (!a.startsWith(QStringLiteral("--")))
            throw platform::Error(QStringLiteral("Argumento inesperado: ") + a);
        const QString name = a.mid(2);
        if (valued.contains(name)) {
            if (i + 1 >= args.size()) throw platform::Error(QStringLiteral("Falta o valor de --") + name);
            o.values.insert(name, args[++i]);
        } else {
            o.flags << name;
        }
    }
    return o;
}

QString required(const Options &o, const QString &name) {
    const QString v = o.value(name);
    if (v.isEmpty()) throw platform::Error(QStringLiteral("Informe --") + name);
    return v;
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
    out(QStringLiteral("Banco de dados criado em %1 (%2).").arg(db, summary.dialect));
    if (summary.demo) out(summary.text);
    return 0;
}

int info(const Options &o) {
    const QString db = required(o, QStringLiteral("db"));
    checkThroughModule(db);
    const ModuleLibrary module;
    const DatabaseInfo info = readInfo(db, [&module](const QString &name) { return module.hasExport(name); });
    if (o.has(QStringLiteral("json")))
        out(QString::fromUtf8(QJsonDocument(info.json).toJson(QJsonDocument::Indented)).trimmed());
    else
        out(info.text);
    return 0;
}

int remessa(const Options &o) {
    if (o.has(QStringLiteral("todas"))) {
        int escritas = 0, semGerador = 0;
        for (const RemessaResultado &r :
             gerarTodas(required(o, QStringLiteral("db")), required(o, QStringLiteral("pasta")))) {
            if (r.arquivo.isEmpty()) {
                ++semGerador;
                continue;
            }
            ++escritas;
            out(QStringLiteral("%1  %2 instruções, %3 registros  %4")
                    .arg(r.gerador, -52)
                    .arg(r.linhas)
                    .arg(r.registros)
                    .arg(r.arquivo));
        }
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
        bool ok = false;
        pedido.remessa = required(o, QStringLiteral("remessa")).toDouble(&ok);
        if (!ok) throw platform::Error(QStringLiteral("--remessa deve ser a chave numérica da remessa"));
    }
    if (o.has(QStringLiteral("layout"))) {
        bool ok = false;
        pedido.layout = o.value(QStringLiteral("layout")).toInt(&ok);
        if (!ok || pedido.layout < 0) throw platform::Error(QStringLiteral("--layout deve ser 0, 1, 2 ou 3"));
    }
    const RemessaResultado r = gerarRemessa(pedido);
    out(QStringLiteral("Arquivo de remessa: %1").arg(r.arquivo));
    out(QStringLiteral("Gerador: %1  instruções: %2  registros: %3")
            .arg(r.gerador)
            .arg(r.linhas)
            .arg(r.registros));
    return 0;
}

int simularBanco(const Options &o) {
    double percent = 0;
    if (o.has(QStringLiteral("liquidar")) &&
        !platform::TryStrToFloat(o.value(QStringLiteral("liquidar")), percent))
        throw platform::Error(QStringLiteral("--liquidar deve ser um percentual entre 0 e 100"));
    QDate date = QDate::currentDate();
    if (o.has(QStringLiteral("data"))) date = platform::StrToDate(o.value(QStringLiteral("data")));
    const SimulacaoResultado r = host::simularBanco(required(o, QStringLiteral("remessa")),
                                                    required(o, QStringLiteral("saida")), percent, date);
    out(QStringLiteral("Retorno gravado em %1").arg(r.arquivo));
    out(QStringLiteral("Títulos: %1  entradas confirmadas: %2  liquidados: %3")
            .arg(r.titulos)
            .arg(r.confirmados)
            .arg(r.liquidados));
    return 0;
}

int retornoImportar(const Options &o) {
    RetornoPedido pedido;
    pedido.db = required(o, QStringLiteral("db"));
    double valor = 0;
    if (!platform::TryStrToFloat(required(o, QStringLiteral("empresa")), valor))
        throw platform::Error(QStringLiteral("--empresa deve ser o código numérico da empresa"));
    pedido.empresa = valor;
    if (!platform::TryStrToFloat(required(o, QStringLiteral("banco")), valor))
        throw platform::Error(QStringLiteral("--banco deve ser o código numérico do banco"));
    pedido.banco = valor;
    pedido.conta = required(o, QStringLiteral("conta"));
    pedido.arquivo = required(o, QStringLiteral("arquivo"));
    pedido.sim = o.has(QStringLiteral("sim"));
    pedido.processar = o.has(QStringLiteral("processar"));
    const RetornoResultado r = importarRetorno(pedido);
    out(QStringLiteral("Retorno: %1").arg(qint64(r.retorno)));
    out(QStringLiteral("Linhas: %1  títulos localizados: %2  contas localizadas: %3  com observações: %4")
            .arg(r.linhas)
            .arg(r.titulos)
            .arg(r.contas)
            .arg(r.observacoes));
    if (!r.concluido) {
        err(QStringLiteral("erro: ") + r.falha);
        return 1;
    }
    if (!pedido.processar) return 0;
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
    if (r.processamento != RetornoResultado::Processamento::Sucesso) {
        err(QStringLiteral("erro: o retorno não foi processado."));
        return 1;
    }
    return 0;
}

int ciclo(const Options &o) {
    double liquidar = 60;
    if (o.has(QStringLiteral("liquidar")) &&
        !platform::TryStrToFloat(o.value(QStringLiteral("liquidar")), liquidar))
        throw platform::Error(QStringLiteral("--liquidar deve ser um percentual"));
    const CicloResultado r =
        executarCiclo(required(o, QStringLiteral("db")), required(o, QStringLiteral("pasta")), liquidar);
    out(QStringLiteral("%1 %2 %3 %4 %5 %6 %7  %8")
            .arg(QStringLiteral("remessa"), 7)
            .arg(QStringLiteral("banco"), 5)
            .arg(QStringLiteral("títulos enviados"), 16)
            .arg(QStringLiteral("linhas retornadas"), 17)
            .arg(QStringLiteral("títulos liquidados"), 18)
            .arg(QStringLiteral("linhas rejeitadas"), 17)
            .arg(QStringLiteral("valor liquidado"), 15)
            .arg(QStringLiteral("gerador / importador")));
    int falhas = 0;
    for (const CicloConta &c : r.contas) {
        out(QStringLiteral("%1 %2 %3 %4 %5 %6 %7  %8 / %9")
                .arg(qint64(c.remessa), 7)
                .arg(qint64(c.banco), 5)
                .arg(c.titulosEnviados, 16)
                .arg(c.linhasRetornadas, 17)
                .arg(c.titulosLiquidados, 18)
                .arg(c.linhasRejeitadas, 17)
                .arg(platform::FormatMoney(c.valorLiquidado), 15)
                .arg(c.gerador, c.importador));
        if (!c.falha.isEmpty()) {
            ++falhas;
            out(QStringLiteral("        falha: ") + c.falha);
        }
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

} // namespace

int run(const QStringList &arguments) {
    if (arguments.isEmpty() || arguments[0] == u"--help" || arguments[0] == u"ajuda") {
        out(QString::fromUtf8(usage));
        return arguments.isEmpty() ? 2 : 0;
    }
    const QString command = arguments[0];
    const QStringList rest = arguments.mid(1);
    try {
        if (command == u"init-db") return initDb(parse(rest, {QStringLiteral("db")}));
        if (command == u"info") return info(parse(rest, {QStringLiteral("db")}));
        if (command == u"remessa")
            return remessa(
                parse(rest, {QStringLiteral("db"), QStringLiteral("remessa"), QStringLiteral("saida"),
                             QStringLiteral("layout"), QStringLiteral("gerador"), QStringLiteral("contexto"),
                             QStringLiteral("pasta")}));
        if (command == u"simular-banco")
            return simularBanco(
                parse(rest, {QStringLiteral("db"), QStringLiteral("remessa"), QStringLiteral("saida"),
                             QStringLiteral("liquidar"), QStringLiteral("data")}));
        if (comandoDeTelas(arguments)) return telas(command, rest);
        if (command == u"retorno" && !rest.isEmpty() && rest[0] == u"importar")
            return retornoImportar(
                parse(rest.mid(1), {QStringLiteral("db"), QStringLiteral("empresa"), QStringLiteral("banco"),
                                    QStringLiteral("conta"), QStringLiteral("arquivo")}));
        if (command == u"cobertura") return cobertura(parse(rest, {QStringLiteral("readme")}));
        if (command == u"ciclo")
            return ciclo(
                parse(rest, {QStringLiteral("db"), QStringLiteral("pasta"), QStringLiteral("liquidar")}));
        err(QStringLiteral("Comando desconhecido: ") + command);
        err(QString::fromUtf8(usage));
        return 2;
    } catch (const std::exception &e) {
        err(QStringLiteral("erro: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}

} // namespace host
