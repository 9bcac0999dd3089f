#pragma once
// The return screens on the demo database: the module's data module connected to a fresh test
// database with the demo data, the list screen shown for company 1 and Bradesco, and small
// helpers to write Bradesco CNAB 400 return files and to read the database back.

#include "erp/DemoData.h"
#include "erp/Routines.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "returns/U_ArquivoRetorno.h"
#include "returns/U_ArquivoRetornoDetalhe.h"
#include "session/GlobalLibrary.h"
#include "session/Module.h"
#include "session/Utilities.h"
#include "support/ModuleSession.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace returnstest {

// One Bradesco CNAB 400 detail record: control number (account key + title key), nosso número,
// occurrence, occurrence date, amount paid and the record's sequence number.
struct Detalhe {
    double conta = 0, titulo = 0;
    QString nossoNumero;
    int ocorrencia = 2;
    QString data = QStringLiteral("150130"); // DDMMYY
    double pago = 0;
    int sequencial = 2;
};

// The record of `d`, credited on `credito` (DDMMYY), or on the occurrence date when none is given.
inline QString registro(const Detalhe &d, const QString &credito = QString()) {
    QString r(400, u' ');
    const auto put = [&r](int pos, const QString &text) { r.replace(pos - 1, text.size(), text); };
    put(1, QStringLiteral("1"));
    put(38, QStringLiteral("%1%2")
                .arg(qint64(d.conta), 10, 10, QLatin1Char('0'))
                .arg(qint64(d.titulo), 15, 10, QLatin1Char('0')));
    put(71, d.nossoNumero.leftJustified(11, u' '));
    put(109, QStringLiteral("%1").arg(d.ocorrencia, 2, 10, QLatin1Char('0')));
    put(111, d.data);
    put(254, QStringLiteral("%1").arg(qint64(d.pago * 100 + 0.5), 13, 10, QLatin1Char('0')));
    put(296, credito.isEmpty() ? d.data : credito);
    put(395, QStringLiteral("%1").arg(d.sequencial, 6, 10, QLatin1Char('0')));
    return r;
}

class ReturnScreens : public testsupport::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped()) return;
        {
            platform::Transaction t(connection());
            erp::loadDemoData(connection());
            t.commit();
        }
        testsupport::conectaModulo(*db, logs.path());
        // The companies are permitted to whoever the test database connects as.
        const QString usuario = erp::Routines(main()).sessionUser();
        if (usuario != u"ORBIS")
            for (int empresa : {1, 2})
                exec(QStringLiteral(
                         "INSERT INTO ORBIS.EMPRESAS_PERMITIDAS (USUARIO, CODIGO_EMPRESA) VALUES ('%1', %2)")
                         .arg(usuario)
                         .arg(empresa));
        contaBradesco =
            scalar(QStringLiteral(
                       "SELECT SEQUENCIAL_CONTA_CORRENTE FROM ORBIS_FIN.CONTA_CORRENTE WHERE "
                       "GERADOR_REMESSA = 'ex_gera_remessa_cobranca_bradesco' AND TIPO_REMESSA = 'SM'"))
                .toDouble();
        numeroBradesco = scalar(QStringLiteral("SELECT NUMERO_CONTA FROM ORBIS_FIN.CONTA_CORRENTE WHERE "
                                               "SEQUENCIAL_CONTA_CORRENTE = %1")
                                    .arg(qint64(contaBradesco)))
                             .toString();
        platform::Query q(main(),
                          QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM ORBIS_FIN.TITULO_RECEBER "
                                         "WHERE SEQUENCIAL_CONTA_CORRENTE = :C ORDER BY 1"));
        q.ParamByName(QStringLiteral("C")).setAsFloat(contaBradesco);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            titulos << q.Fields(0).AsFloat();
        session::setEmpresa(1);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            lista.reset();
            returns::F_ArquivoRetorno = nullptr;
            session::libExit();
        }
        DatabaseTest::TearDown();
    }

    platform::Connection &main() { return session::mainConnection(); }
    void exec(const QString &sql) {
        platform::Query q(main(), sql);
        q.ExecSQL();
    }
    QVariant scalar(const QString &sql) {
        platform::Query q(main(), sql);
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
    }
    int count(const QString &sql) { return scalar(sql).toInt(); }

    // The list screen shown (company 1, Bradesco by the company's default bank), made current.
    returns::TF_ArquivoRetorno &abreLista() {
        lista = std::make_unique<returns::TF_ArquivoRetorno>();
        returns::F_ArquivoRetorno = lista.get();
        lista->Show();
        return *lista;
    }

    // "Novo" on the list screen; `pessoa` plays the person on the detail screen, then "Grava".
    void novoRetorno(const std::function<void(returns::TF_ArquivoRetornoDetalhe &)> &pessoa) {
        platform::ModalRunnerScope runner([&](platform::Form &form) {
            auto &detalhe = dynamic_cast<returns::TF_ArquivoRetornoDetalhe &>(form);
            try {
                pessoa(detalhe);
            } catch (...) {
                detalhe.B_Grava.Click();
                throw;
            }
            detalhe.B_Grava.Click();
        });
        lista->B_Novo.Click();
    }
    returns::TF_ArquivoRetornoDetalhe &detalhe() {
        return dynamic_cast<returns::TF_ArquivoRetornoDetalhe &>(*lista->sgDataControl1.vFormDetail());
    }
    double retornoAtual() {
        return lista->Main_CDS.FieldByName(QStringLiteral("SEQUENCIAL_RETORNO")).AsFloat();
    }

    // A return file of the given details, framed by a header and a trailer; `credito` as in registro().
    QString arquivo(const QString &nome, const std::vector<Detalhe> &detalhes,
                    const QString &credito = QString()) {
        QByteArray bytes = platform::BankFileCodec::configured().encode(
                               QStringLiteral("02RETORNO01COBRANCA").leftJustified(400, u' ')) +
                           "\r\n";
        for (const Detalhe &d : detalhes)
            bytes += platform::BankFileCodec::configured().encode(registro(d, credito)) + "\r\n";
        bytes += platform::BankFileCodec::configured().encode(QStringLiteral("9").leftJustified(400, u' ')) +
                 "\r\n";
        const QString path = QDir(files.path()).filePath(nome);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return QString();
        f.write(bytes);
        return path;
    }
    // A settlement (06) and an entry (02) of titles of the Bradesco account.
    std::vector<Detalhe> detalhesBradesco(int n) {
        std::vector<Detalhe> out;
        for (int i = 0; i < n; ++i)
            out.push_back({contaBradesco, titulos.at(i % titulos.size()), QString(), i % 2 ? 6 : 2,
                           QStringLiteral("150130"), i % 2 ? 123.45 : 0, i + 2});
        return out;
    }

    // The detail screen's import; the dialogs script chooses the file.
    void importa(returns::TF_ArquivoRetornoDetalhe &d) { d.B_ImportarArquivo.Click(); }

    QTemporaryDir logs, files;
    std::unique_ptr<returns::TF_ArquivoRetorno> lista;
    double contaBradesco = 0;
    QString numeroBradesco;
    QList<double> titulos;
};

// Scripted dialogs that also fail the test when a message box is shown, or the event loop is let
// run, while the module's connection is inside a transaction: questions come before a run's
// transaction, messages after it.
class Dialogos : public platform::ScriptedDialogs {
public:
    platform::ModalResult messageBox(const QString &text, const QString &caption, platform::MsgIcon icon,
                                     int buttons) override {
        if (session::mainConnection().inTransaction())
            failures << QStringLiteral("mensagem dentro de uma transação: ") + text;
        return ScriptedDialogs::messageBox(text, caption, icon, buttons);
    }
    void processMessages() override {
        if (session::mainConnection().inTransaction())
            failures << QStringLiteral("eventos atendidos dentro de uma transação");
        ScriptedDialogs::processMessages();
    }
};

// The tables an import and its processing write, and the columns that may differ between two runs
// on two databases: the moment they ran, and the folder the file was in.
struct TabelaDoRetorno {
    const char *tabela;
    const char *ordem;
    QStringList ignoradas;
};
inline const TabelaDoRetorno kTabelasDoRetorno[] = {
    {"ORBIS_FIN.RETORNO", "SEQUENCIAL_RETORNO", {"DATA", "NOME_ARQUIVO"}},
    {"ORBIS_FIN.ARQUIVO_RETORNO", "ID_ARQUIVO_RETORNO", {}},
    {"ORBIS_FIN.LOG_RETORNO", "ID_LOG_RETORNO", {"DATA", "ARQUIVO"}},
    {"ORBIS_FIN.LOG_RETORNO_ITEM", "ID_LOG_RETORNO_ITEM", {}},
    {"ORBIS_FIN.LOG_RETORNO_ERRO", "ID_LOG_RETORNO_ERRO", {}},
    {"ORBIS_FIN.TITULO_RECEBER", "SEQUENCIAL_TITULO_RECEBER", {"DATA_RETORNO_CARTEIRA"}},
    {"ORBIS_FIN.RECEBIMENTO_TITULO", "ID_RECEBIMENTO_TITULO", {}},
    {"ORBIS_FIN.MOVIMENTO_BANCARIO", "SEQUENCIAL_MOVIMENTO_BANCARIO", {}},
    {"ORBIS_FIN.INSTRUCAO_TITULO", "SEQUENCIAL_INSTRUCAO_RECEBER", {}},
};

// Every row of the table as text, column by column, without the columns the runs may differ in.
inline QStringList linhasDaTabela(platform::Connection &c, const TabelaDoRetorno &t) {
    platform::Query q(c, QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                             .arg(QLatin1StringView(t.tabela), QLatin1StringView(t.ordem)));
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList valores;
        for (int i = 0; i < q.FieldCount(); ++i) {
            const QString nome = q.Fields(i).FieldName().toUpper();
            if (t.ignoradas.contains(nome)) continue;
            valores << nome + u'=' +
                           (q.Fields(i).IsNull() ? QStringLiteral("<nulo>") : q.Fields(i).AsString());
        }
        out << valores.join(QStringLiteral(" | "));
    }
    return out;
}

inline const QString kConcluido = QStringLiteral("Processo de Importação de títulos do Arquivo concluído!");
inline const QString kProcessar = QStringLiteral("Deseja processar o retorno?");
inline const QString kNaoImportou =
    QStringLiteral("Não foi possível Importar os títulos do arquivo retorno!");
// The processing's confirmation and the messages that end a run.
inline const QString kConfirma = QStringLiteral("Deseja realmente processar os títulos importados?");
inline QString concluido(int n) {
    return QStringLiteral("Processamento concluído!\rForam processadas %1 linhas.").arg(n);
}
inline QString inconsistencias(int n) {
    return QStringLiteral("Existe %1 linha(s) com inconsistência no Retorno.\r"
                          "Acerte essas inconsistências e tente processar novamente.")
        .arg(n);
}

} // namespace returnstest
