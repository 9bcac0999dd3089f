#pragma once
// The module's data module connected to a fresh test database, a small table of clients to look
// up and edit, and a modal runner that plays the person for each form that opens.

#include "platform/Components.h"
#include "platform/Query.h"
#include "session/GlobalLibrary.h"
#include "session/Module.h"
#include "session/Utilities.h"
#include "support/ModuleSession.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <deque>

class UiDatabase : public testsupport::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped()) return;
        testsupport::conectaModulo(*db, logs.path());
        main().execute(
            QStringLiteral("CREATE TABLE ORBIS.CLIENTE_TESTE (CODIGO INTEGER PRIMARY KEY, NOME VARCHAR(60), "
                           "CIDADE VARCHAR(60))"));
        const struct {
            int codigo;
            const char *nome, *cidade;
        } rows[] = {{1, "ANA", "RECIFE"},          {2, "BRUNO", "NATAL"},     {3, "O'BRIEN", "RECIFE"},
                    {4, "CARLA 100%", "SALVADOR"}, {5, "ana maria", "BELEM"}, {10, "DANIEL", "NATAL"}};
        for (const auto &r : rows) {
            platform::Query q(main(), QStringLiteral("INSERT INTO ORBIS.CLIENTE_TESTE VALUES (:c, :n, :d)"));
            q.ParamByName(QStringLiteral("c")).setAsInteger(r.codigo);
            q.ParamByName(QStringLiteral("n")).setAsString(QString::fromUtf8(r.nome));
            q.ParamByName(QStringLiteral("d")).setAsString(QString::fromUtf8(r.cidade));
            q.ExecSQL();
        }
    }
    void TearDown() override {
        if (!IsSkipped()) session::libExit();
        DatabaseTest::TearDown();
    }
    platform::Connection &main() { return session::mainConnection(); }
    void exec(const QString &sql) {
        platform::Query q(main(), sql);
        q.ExecSQL();
    }
    int count(const QString &where) {
        platform::Query q(main(), QStringLiteral("SELECT COUNT(*) FROM ORBIS.CLIENTE_TESTE WHERE ") + where);
        q.Open();
        return int(q.Fields(0).AsInteger());
    }
    QTemporaryDir logs;
};

// Plays the person: each form shown modally gets the next scripted action, in order; a form
// nobody scripted is cancelled and counted.
class ScriptedForms {
public:
    using Action = std::function<void(platform::Form &)>;
    ScriptedForms() : scope_([this](platform::Form &f) { run(f); }) {}
    ScriptedForms &then(Action action) {
        actions_.push_back(std::move(action));
        return *this;
    }
    int shown = 0;
    int unexpected = 0;

private:
    void run(platform::Form &form) {
        ++shown;
        if (actions_.empty()) {
            ++unexpected;
            form.setModalResult(platform::ModalResult::Cancel);
            return;
        }
        Action a = std::move(actions_.front());
        actions_.pop_front();
        a(form);
    }
    std::deque<Action> actions_;
    platform::ModalRunnerScope scope_;
};
