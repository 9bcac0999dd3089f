#include "Database.h"

#include "erp/DemoData.h"
#include "erp/Schema.h"
#include "platform/Errors.h"
#include "platform/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

namespace host {

using platform::Query;

std::unique_ptr<platform::Connection> openDatabase(const QString &db, bool create) {
    platform::ConnectionParams params;
    if (db.startsWith(QStringLiteral("pg:"))) {
        params.driver = platform::DialectKind::PostgreSQL;
        params.server = db.mid(3);
    } else {
        params.driver = platform::DialectKind::SQLite;
        params.server = QDir(db).absolutePath();
        params.create = create;
    }
    auto connection = std::make_unique<platform::Connection>(QStringLiteral("cobranca-host"));
    connection->setParams(params);
    connection->open();
    return connection;
}

namespace {
// The demo companies are the ERP user ORBIS's; the login that made the database works for them too,
// so the demonstration runs as whoever made it (on PostgreSQL, the role of the connection; the
// embedded database's one user is ORBIS already).
void permiteEmpresasAoLogin(platform::Connection &c) {
    Query grant(c, QStringLiteral("INSERT INTO ORBIS.EMPRESAS_PERMITIDAS (USUARIO, CODIGO_EMPRESA) "
                                  "SELECT %1, e.CODIGO_EMPRESA FROM ORBIS_FIS.EMPRESA e WHERE NOT EXISTS "
                                  "(SELECT 1 FROM ORBIS.EMPRESAS_PERMITIDAS p WHERE p.USUARIO = %1 AND "
                                  "p.CODIGO_EMPRESA = e.CODIGO_EMPRESA)")
                       .arg(c.dialect().currentUser()));
    grant.ExecSQL();
}

QStringList sqliteFiles(const QString &folder) {
    QStringList files{QDir(folder).filePath(QStringLiteral("SESSAO.db"))};
    for (const QString &schema : platform::Connection::schemas())
        files << QDir(folder).filePath(schema + QStringLiteral(".db"));
    return files;
}
} // namespace

InitSummary createDatabase(const QString &db, bool demo) {
    const bool sqlite = !db.startsWith(QStringLiteral("pg:"));
    const QString folder = sqlite ? QDir(db).absolutePath() : QString();
    bool madeFolder = false;
    if (sqlite) {
        if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("ORBIS_FIN.db"))))
            throw platform::Error(
                QStringLiteral("A pasta %1 já contém um banco de dados do ERP.").arg(folder));
        if (QFileInfo(folder).exists() && !QFileInfo(folder).isDir())
            throw platform::Error(QStringLiteral("%1 não é uma pasta.").arg(folder));
        if (!QFileInfo::exists(folder)) {
            if (!QDir().mkpath(folder))
                throw platform::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(folder));
            madeFolder = true;
        }
    }
    InitSummary summary;
    summary.demo = demo;
    try {
        auto connection = openDatabase(db, true);
        summary.dialect = connection->dialect().name();
        if (erp::schemaExists(*connection))
            throw platform::Error(QStringLiteral("O banco de dados já contém as tabelas do ERP."));
        platform::Transaction transaction(*connection);
        erp::createSchema(*connection);
        if (demo) {
            const erp::DemoSummary d = erp::loadDemoData(*connection);
            permiteEmpresasAoLogin(*connection);
            summary.text =
                QStringLiteral("Dados de demonstração: %1 empresas, %2 bancos, %3 contas, %4 clientes, "
                               "%5 títulos, %6 remessas com %7 instruções.")
                    .arg(d.empresas)
                    .arg(d.bancos)
                    .arg(d.contas)
                    .arg(d.clientes)
                    .arg(d.titulos)
                    .arg(d.remessas)
                    .arg(d.instrucoes);
        }
        transaction.commit();
    } catch (...) {
        if (sqlite) {
            for (const QString &f : sqliteFiles(folder))
                QFile::remove(f);
            if (madeFolder) QDir().rmdir(folder);
        }
        throw;
    }
    return summary;
}

namespace {
// The format with %1 to %9 replaced by the values in one pass: a value is printed as it is, even
// when it holds a "%3" of its own.
QString preenche(const QString &format, const QStringList &values) {
    QString line;
    for (int i = 0; i < format.size(); ++i) {
        const int n = i + 1 < format.size() && format[i] == u'%' ? format[i + 1].digitValue() : -1;
        if (n >= 1 && n <= values.size()) {
            line += values[n - 1];
            ++i;
        } else {
            line += format[i];
        }
    }
    return line;
}

QJsonArray rows(Query &q, const QStringList &names, QStringList &lines, const QString &format) {
    QJsonArray array;
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        QJsonObject row;
        QStringList values;
        for (int i = 0; i < names.size(); ++i) {
            platform::Field &f = q.Fields(i);
            if (f.IsNull())
                row.insert(names[i], QJsonValue::Null);
            else if (f.DataType() == platform::FieldType::Float ||
                     f.DataType() == platform::FieldType::Integer)
                row.insert(names[i], f.AsFloat());
            else
                row.insert(names[i], f.AsString());
            values << f.AsString();
        }
        array.append(row);
        lines << preenche(format, values);
    }
    return array;
}
} // namespace

QString semSenha(const QString &db) {
    if (!db.startsWith(QStringLiteral("pg:"))) return db;
    // libpq keywords: password = value, the value bare or in single quotes with \' and \\ inside.
    static const QRegularExpression keyword(
        QStringLiteral(R"((^|\s)password\s*=\s*('(?:[^'\\]|\\.)*'|\S*))"));
    static const QRegularExpression userinfo(QStringLiteral(R"(^(postgres(?:ql)?://[^:@/?]*):[^@/?]*@)"));
    static const QRegularExpression parameter(QStringLiteral(R"(([?&])password=[^&]*&?)"));
    QString text = db.mid(3).trimmed();
    text.replace(keyword, QString())
        .replace(userinfo, QStringLiteral("\\1@"))
        .replace(parameter, QStringLiteral("\\1"));
    if (text.endsWith(u'?') || text.endsWith(u'&')) text.chop(1);
    return QStringLiteral("pg:") + text.trimmed();
}

DatabaseInfo readInfo(const QString &db, const std::function<bool(const QString &)> &temExport) {
    auto connection = openDatabase(db);
    platform::Connection &c = *connection;
    DatabaseInfo info;
    QStringList lines;

    Query empresas(
        c, QStringLiteral(
               "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CNPJ FROM ORBIS_FIS.EMPRESA ORDER BY CODIGO_EMPRESA"));
    lines << QStringLiteral("Empresas:");
    info.json.insert(
        QStringLiteral("empresas"),
        rows(empresas,
             {QStringLiteral("codigo_empresa"), QStringLiteral("razao_social"), QStringLiteral("cnpj")},
             lines, QStringLiteral("  %1  %2  %3")));

    Query bancos(
        c, QStringLiteral(
               "SELECT CODIGO_BANCO, NOME, RETORNO_COBRANCA_ELETRONICA, PREFIXO_RETORNO, EXTENSAO_RETORNO "
               "FROM ORBIS_FIN.BANCO ORDER BY CODIGO_BANCO"));
    lines << QString() << QStringLiteral("Bancos (código, nome, importador, prefixo e extensão do retorno):");
    info.json.insert(
        QStringLiteral("bancos"),
        rows(bancos,
             {QStringLiteral("codigo_banco"), QStringLiteral("nome"), QStringLiteral("importador"),
              QStringLiteral("prefixo_retorno"), QStringLiteral("extensao_retorno")},
             lines, QStringLiteral("  %1  %2  %3  %4 %5")));

    Query contas(
        c, QStringLiteral(
               "SELECT cc.SEQUENCIAL_CONTA_CORRENTE, a.CODIGO_BANCO, cc.NUMERO_CONTA, cc.GERADOR_REMESSA, "
               "COALESCE(NULLIF(cc.RETORNO_COBRANCA_ELETRONICA, ''), b.RETORNO_COBRANCA_ELETRONICA) AS "
               "IMPORTADOR, "
               "cc.LAYOUT_REMESSA, cc.LAYOUT_RETORNO, cc.TIPO_REMESSA FROM ORBIS_FIN.CONTA_CORRENTE cc "
               "JOIN ORBIS_FIN.AGENCIA a ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA "
               "LEFT JOIN ORBIS_FIN.BANCO b ON b.CODIGO_BANCO = a.CODIGO_BANCO "
               "ORDER BY cc.SEQUENCIAL_CONTA_CORRENTE"));
    lines
        << QString()
        << (temExport
                ? QStringLiteral(
                      "Contas (chave, banco, número, gerador, importador, layouts remessa/retorno, "
                      "tipo; o que o módulo tem):")
                : QStringLiteral(
                      "Contas (chave, banco, número, gerador, importador, layouts remessa/retorno, tipo):"));
    const qsizetype primeiraConta = lines.size();
    QJsonArray contasJson = rows(contas,
                                 {QStringLiteral("sequencial_conta_corrente"), QStringLiteral("codigo_banco"),
                                  QStringLiteral("numero_conta"), QStringLiteral("gerador"),
                                  QStringLiteral("importador"), QStringLiteral("layout_remessa"),
                                  QStringLiteral("layout_retorno"), QStringLiteral("tipo_remessa")},
                                 lines, QStringLiteral("  %1  %2  %3  %4  %5  %6/%7  %8"));
    // Whether the module has the account's generator and importer.
    for (qsizetype i = 0; temExport && i < contasJson.size(); ++i) {
        QJsonObject conta = contasJson[i].toObject();
        const QString gerador = conta.value(QStringLiteral("gerador")).toString().trimmed();
        const QString importador = conta.value(QStringLiteral("importador")).toString().trimmed();
        const bool temGerador = !gerador.isEmpty() && temExport(gerador);
        const bool temImportador = !importador.isEmpty() && temExport(importador);
        conta.insert(QStringLiteral("tem_gerador"), temGerador);
        conta.insert(QStringLiteral("tem_importador"), temImportador);
        contasJson[i] = conta;
        lines[primeiraConta + i] += QStringLiteral("  [gerador: %1, importador: %2]")
                                        .arg(temGerador ? QStringLiteral("sim") : QStringLiteral("não"),
                                             temImportador ? QStringLiteral("sim") : QStringLiteral("não"));
    }
    info.json.insert(QStringLiteral("contas"), contasJson);

    Query remessas(c,
                   QStringLiteral("SELECT r.SEQUENCIAL_REMESSA, r.SEQUENCIAL_CONTA_CORRENTE, r.CODIGO_BANCO, "
                                  "(SELECT COUNT(*) FROM ORBIS_FIN.INSTRUCAO_TITULO i WHERE "
                                  "i.SEQUENCIAL_REMESSA = r.SEQUENCIAL_REMESSA) AS INSTRUCOES "
                                  "FROM ORBIS_FIN.REMESSA r ORDER BY r.SEQUENCIAL_REMESSA"));
    lines << QString() << QStringLiteral("Remessas (chave, conta, banco, instruções):");
    info.json.insert(QStringLiteral("remessas"),
                     rows(remessas,
                          {QStringLiteral("sequencial_remessa"), QStringLiteral("sequencial_conta_corrente"),
                           QStringLiteral("codigo_banco"), QStringLiteral("instrucoes")},
                          lines, QStringLiteral("  %1  %2  %3  %4")));
    info.text = lines.join(u'\n');
    return info;
}

} // namespace host
