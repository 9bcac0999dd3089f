#pragma once
// Running the `cobranca` command as an operator does, and the ERP database it is pointed at.

#include "Database.h"
#include "platform/Query.h"
#include "support/TestDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <initializer_list>

namespace hosttest {

struct Execucao {
    int code;
    QString out, err;
};

// What the command runs with besides the test's own environment.
struct Ambiente {
    QStringList sem;            // variables removed
    QMap<QString, QString> com; // variables set
    QString pasta;              // working folder, when not the test's
    int limiteMs = 600000;      // then the command is stopped and its code is -1
};

inline Execucao cobranca(const QStringList &args, const Ambiente &ambiente = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &nome : ambiente.sem)
        env.remove(nome);
    for (auto it = ambiente.com.begin(); it != ambiente.com.end(); ++it)
        env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    if (!ambiente.pasta.isEmpty()) p.setWorkingDirectory(ambiente.pasta);
    p.start(QStringLiteral(COBRANCA_HOST_PATH), args);
    if (!p.waitForFinished(ambiente.limiteMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The demo's Bradesco account whose remittances travel as files (not the web service's), and its
// remittance, as `cobranca info --json` lists them; an empty account when the command fails.
struct ContaDoDemo {
    QJsonObject conta;
    double remessa = 0;
};
inline ContaDoDemo contaBradescoDoDemo(const QString &db) {
    const Execucao info =
        cobranca({QStringLiteral("info"), QStringLiteral("--db"), db, QStringLiteral("--json")});
    const QJsonObject json = QJsonDocument::fromJson(info.out.toUtf8()).object();
    ContaDoDemo out;
    for (const QJsonValue &v : json[QStringLiteral("contas")].toArray())
        if (v.toObject()[QStringLiteral("gerador")].toString() == u"ex_gera_remessa_cobranca_bradesco" &&
            v.toObject()[QStringLiteral("tipo_remessa")].toString() == u"SM")
            out.conta = v.toObject();
    for (const QJsonValue &v : json[QStringLiteral("remessas")].toArray())
        if (!out.conta.isEmpty() && v.toObject()[QStringLiteral("sequencial_conta_corrente")] ==
                                        out.conta[QStringLiteral("sequencial_conta_corrente")])
            out.remessa = v.toObject()[QStringLiteral("sequencial_remessa")].toDouble();
    return out;
}

// The ERP's administrator lets the database user the host connects as work for the companies.
inline void permiteEmpresas(const QString &db, std::initializer_list<int> empresas) {
    auto admin = host::openDatabase(db);
    const QString usuario = admin->dialect().currentUser();
    for (int empresa : empresas) {
        platform::Query grant(
            *admin, QStringLiteral("INSERT INTO ORBIS.EMPRESAS_PERMITIDAS (USUARIO, CODIGO_EMPRESA) "
                                   "SELECT %1, %2 WHERE NOT EXISTS (SELECT 1 FROM "
                                   "ORBIS.EMPRESAS_PERMITIDAS WHERE USUARIO = %1 AND "
                                   "CODIGO_EMPRESA = %2)")
                        .arg(usuario)
                        .arg(empresa));
        grant.ExecSQL();
    }
}

// A database the command creates itself: a new SQLite folder inside the test's own, or the test's
// PostgreSQL database, still empty.
class HostDatabaseTest : public testsupport::DatabaseTest {
protected:
    bool withSchema() const override { return false; }
    QString target() const {
        return GetParam() == platform::DialectKind::SQLite ? db->folder() + QStringLiteral("/erp")
                                                           : db->dbArgument();
    }
};

} // namespace hosttest
