// Bad return files and bad contexts on the demo's Bradesco account, through `cobranca retorno
// importar`: a file that is not this bank's, not 8-bit text, empty or already imported is refused
// with its message and leaves the database as it was; a detail whose amount or width is not the
// layout's is stored with a remark and never settled; processing books no receipt of nothing, of
// less, on another company's title or into no account; a database another process holds makes the
// import fail whole with "banco de dados ocupado".

#include "HostRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

using hosttest::cobranca;
using hosttest::Execucao;

namespace {

// Bradesco CNAB 400 positions (0-based here) the cases corrupt.
constexpr int kHeaderBanco = 76;   // 77-79
constexpr int kIdentificacao = 20; // 21-37
constexpr int kControle = 37;      // 38-62: account key 38-47, title key 48-62
constexpr int kChaveTitulo = 47;   // 48-62
constexpr int kValorPago = 253;    // 254-266
constexpr int kNossoNumero = 70;   // 71-81
constexpr int kOcorrencia = 108;   // 109-110

struct Contagem {
    int retornos, linhas, logs, recebimentos, movimentos;
    bool operator==(const Contagem &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Contagem &c) {
    return os << "retornos " << c.retornos << ", linhas " << c.linhas << ", logs " << c.logs
              << ", recebimentos " << c.recebimentos << ", movimentos " << c.movimentos;
}

} // namespace

class RetornoArquivosRuins : public hosttest::HostDatabaseTest {
protected:
    void SetUp() override {
        HostDatabaseTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_EQ(
            cobranca({QStringLiteral("init-db"), QStringLiteral("--db"), target(), QStringLiteral("--demo")})
                .code,
            0);
        const hosttest::ContaDoDemo demo = hosttest::contaBradescoDoDemo(target());
        ASSERT_FALSE(demo.conta.isEmpty());
        numeroConta = demo.conta[QStringLiteral("numero_conta")].toString();
        const double remessa = demo.remessa;
        ASSERT_GT(remessa, 0);
        const QString rem = caminho(QStringLiteral("bradesco.rem"));
        Execucao r = cobranca({QStringLiteral("remessa"), QStringLiteral("--db"), target(),
                               QStringLiteral("--remessa"), QString::number(qint64(remessa)),
                               QStringLiteral("--saida"), rem});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // Every title paid: each detail is a payment.
        const QString ret = caminho(QStringLiteral("CB1501A0.RET"));
        r = cobranca({QStringLiteral("simular-banco"), QStringLiteral("--remessa"), rem,
                      QStringLiteral("--saida"), ret, QStringLiteral("--liquidar"), QStringLiteral("100")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        QFile f(ret);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QByteArray &linha : f.readAll().split('\n'))
            if (!linha.isEmpty()) registros << QByteArray(linha).replace('\r', "");
        ASSERT_GE(registros.size(), 8); // header, six details at least, trailer
        ASSERT_EQ(registros[1].at(0), '1');
        hosttest::permiteEmpresas(target(), {1});
    }

    QString caminho(const QString &nome) const { return QDir(db->folder()).filePath(nome); }

    QString escreve(const QString &nome, const QList<QByteArray> &linhas) {
        const QString path = caminho(nome);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(linhas.join("\r\n") + "\r\n");
        return path;
    }

    QStringList importar(const QString &arquivo, const QString &conta = {}) const {
        return {QStringLiteral("retorno"),   QStringLiteral("importar"),
                QStringLiteral("--db"),      target(),
                QStringLiteral("--empresa"), QStringLiteral("1"),
                QStringLiteral("--banco"),   QStringLiteral("237"),
                QStringLiteral("--conta"),   conta.isEmpty() ? numeroConta : conta,
                QStringLiteral("--arquivo"), arquivo};
    }

    int conta(const QString &sql) {
        auto c = host::openDatabase(target());
        platform::Query q(*c, sql);
        q.Open();
        return q.Fields(0).AsInteger();
    }

    Contagem contagem() {
        return {conta(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.RETORNO")),
                conta(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO")),
                conta(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.LOG_RETORNO")),
                conta(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.RECEBIMENTO_TITULO")),
                conta(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.MOVIMENTO_BANCARIO"))};
    }

    // The title key a detail names.
    static qint64 tituloDe(const QByteArray &detalhe) {
        return detalhe.mid(kChaveTitulo, 15).trimmed().toLongLong();
    }

    // The records of the bank's file that pay a title (occurrence 06); the others confirm entries.
    QList<int> pagamentos() const {
        QList<int> out;
        for (int i = 1; i < registros.size() - 1; ++i)
            if (registros[i].mid(kOcorrencia, 2) == "06") out << i;
        return out;
    }

    QString numeroConta;
    QList<QByteArray> registros; // the bank's file, without line ends
};
COBRANCA_DATABASE_TEST_SUITE(RetornoArquivosRuins);

TEST_P(RetornoArquivosRuins, aFileThatIsNotThisBanksOrHasNoLineIsRefusedAndLeavesNothing) {
    const QList<QByteArray> bom = registros;
    const auto comHeader = [&bom](const QByteArray &header) {
        QList<QByteArray> l = bom;
        l[0] = header;
        return l;
    };
    QByteArray banrisul = bom[0], brasil = bom[0];
    banrisul.replace(kHeaderBanco, 3, "041");
    brasil.replace(kHeaderBanco, 3, "001");
    QList<QByteArray> utf8 = bom;
    utf8[1].replace(kNossoNumero + 20, 1, "\xC3\x89"); // an "É" where a blank was
    QByteArray binario;
    for (int i = 0; i < 4096; ++i)
        binario += char((i * 37 + 11) % 256 == '\n' ? 0 : (i * 37 + 11) % 256);

    const struct {
        const char *caso;
        QList<QByteArray> linhas;
        QString conta;
        const char *mensagem;
    } casos[] = {
        {"Banrisul",
         comHeader(banrisul),
         {},
         "O arquivo é do banco 041; este retorno lê arquivos do banco 237."},
        {"Banco do Brasil", comHeader(brasil), {}, "O arquivo é do banco 001"},
        {"header inventado",
         comHeader("999FAKE"),
         {},
         "O primeiro registro do arquivo não é o header do banco 237"},
        {"UTF-8", utf8, {}, "O arquivo está gravado em UTF-8"},
        {"vazio", {}, {}, "nenhuma linha foi importada."},
        {"só o header", {bom.first(), bom.last()}, {}, "nenhuma linha foi importada."},
        {"binário", {binario}, {}, "erro: "},
        {"conta recusada", bom, QStringLiteral("999999"), "a conta 999999 não foi aceita para o banco 237."},
    };
    const Contagem antes = contagem();
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const QString arquivo = escreve(QStringLiteral("CB1501R%1.RET").arg(++n), c.linhas);
        if (c.linhas.isEmpty()) QFile(arquivo).resize(0);
        const Execucao r = cobranca(importar(arquivo, c.conta) +
                                    QStringList{QStringLiteral("--sim"), QStringLiteral("--processar")});
        EXPECT_EQ(r.code, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.mensagem))) << r.err.toStdString();
        EXPECT_EQ(contagem(), antes);
    }
}

TEST_P(RetornoArquivosRuins, processingBooksNoReceiptOfNothingOnAnotherCompanysTitleOrIntoNoAccount) {
    // Three payments that must not be booked; the run is rejected and nothing at all is booked.
    const QList<int> pago = pagamentos();
    ASSERT_GE(pago.size(), 3);
    QList<QByteArray> ruim = registros;
    ruim[pago[0]].replace(kValorPago, 13, "0000000000000");         // paid nothing
    ruim[pago[1]].replace(kIdentificacao, 42, QByteArray(42, '0')); // no account found
    ruim[pago[1]].replace(kChaveTitulo, 15,
                          QByteArray::number(tituloDe(registros[pago[1]])).rightJustified(15, '0'));
    // Another company's title: none of its lines finds it.
    const qint64 outraEmpresa = tituloDe(registros[pago[2]]);
    int linhasDaOutra = 0;
    for (int i = 1; i < registros.size() - 1; ++i)
        linhasDaOutra += tituloDe(registros[i]) == outraEmpresa;
    {
        auto c = host::openDatabase(target());
        platform::Query q(*c, QStringLiteral("UPDATE ORBIS_FIN.TITULO_RECEBER SET CODIGO_EMPRESA = 99 WHERE "
                                             "SEQUENCIAL_TITULO_RECEBER = %1")
                                  .arg(outraEmpresa));
        q.ExecSQL();
    }
    const Contagem antes = contagem();
    const Execucao r = cobranca(importar(escreve(QStringLiteral("CB1501B1.RET"), ruim)) +
                                QStringList{QStringLiteral("--sim"), QStringLiteral("--processar")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(
        r.out.contains(QStringLiteral("Processamento: rejeitado  linhas processadas: 0  rejeitadas: %1")
                           .arg(2 + linhasDaOutra)))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("erro linha %1: ").arg(pago[0] + 1)) &&
                r.out.contains(QStringLiteral("Ocorrência de liquidação com valor pago 0.00")))
        << r.out.toStdString();
    EXPECT_TRUE(
        r.out.contains(QStringLiteral("Conta corrente não encontrada: o movimento bancário não é lançado.")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Título não encontrado no banco de dados.")))
        << r.out.toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE "
                                   "SEQUENCIAL_TITULO_RECEBER = %1")
                        .arg(outraEmpresa)),
              0);
    const Contagem depois = contagem();
    EXPECT_EQ(depois.recebimentos, antes.recebimentos);
    EXPECT_EQ(depois.movimentos, antes.movimentos);
}

TEST_P(RetornoArquivosRuins, amountsThatAreNotDigitsRejectTheRunAndRecordsOfAnotherWidthAreNeverSettled) {
    const struct {
        const char *valor; // the amount paid as the file gives it; null: a record one character long
    } casos[] = {{"-000000204774"}, {"00000001E+300"}, {"00000002047,7"}, {"      2047474"}, {nullptr}};
    // One payment each, and one at least left as the bank wrote it.
    const QList<int> pago = pagamentos();
    ASSERT_GT(pago.size(), int(std::size(casos)));
    QList<QByteArray> ruim = registros;
    QList<qint64> titulos;
    int i = 0;
    for (const auto &c : casos) {
        if (c.valor)
            ruim[pago[i]].replace(kValorPago, 13, c.valor);
        else
            ruim[pago[i]].insert(kOcorrencia + 10,
                                 'X'); // every field after it one position on: 401 characters
        titulos << tituloDe(registros[pago[i]]);
        ++i;
    }
    const Contagem antes = contagem();
    const Execucao r = cobranca(importar(escreve(QStringLiteral("CB1501C1.RET"), ruim)) +
                                QStringList{QStringLiteral("--sim"), QStringLiteral("--processar")});
    // Each amount not read rejects the run with an error row naming where it was and what it held;
    // the run is undone, so nothing at all is booked until the lines are corrected or set aside.
    // (The longer record shifts an amount too: its line is rejected with the others.)
    EXPECT_EQ(r.code, 1) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(
        r.out.contains(QStringLiteral("Processamento: rejeitado  linhas processadas: 0  rejeitadas: 5")))
        << r.out.toStdString();
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(
            r.out.contains(QStringLiteral("erro linha %1: Valor inválido nas posições 254 a 266: \"%2\".")
                               .arg(pago[k] + 1)
                               .arg(QString::fromLatin1(casos[k].valor))))
            << r.out.toStdString();
    EXPECT_EQ(contagem().recebimentos, antes.recebimentos);
    EXPECT_EQ(contagem().movimentos, antes.movimentos);
    auto c = host::openDatabase(target());
    for (qint64 titulo : std::as_const(titulos)) {
        SCOPED_TRACE(titulo);
        platform::Query linha(*c,
                              QStringLiteral("SELECT EXECUTA_MOV_BANCARIO, VALOR_PAGO, OBS_IMPORTACAO, "
                                             "COALESCE(PROCESSADO, 0) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE "
                                             "SEQUENCIAL_TITULO_RECEBER = %1 AND CODIGO_OCORRENCIA = 6")
                                  .arg(titulo));
        linha.Open();
        ASSERT_FALSE(linha.IsEmpty());
        EXPECT_EQ(linha.Fields(0).AsInteger(), 0);
        EXPECT_TRUE(linha.Fields(2).AsString().contains(QStringLiteral("Valor inválido")) ||
                    linha.Fields(2).AsString().contains(QStringLiteral("Registro com 401 caracteres")))
            << linha.Fields(2).AsString().toStdString();
        EXPECT_EQ(linha.Fields(3).AsInteger(), 0); // never closed without its money
    }
}

// Two imports of the same contents under two names, started together, again and again: the
// database lets exactly one through; the other says the file is already imported and leaves nothing.
TEST_P(RetornoArquivosRuins, twoImportsOfTheSameContentsStartedTogetherLetExactlyOneThrough) {
    const int detalhes = int(registros.size()) - 2;
    const int pagos = int(pagamentos().size());
    for (int rodada = 1; rodada <= 20; ++rodada) {
        SCOPED_TRACE(rodada);
        // Contents of their own each round: the header's advice number (109-113) told apart.
        QList<QByteArray> linhas = registros;
        linhas[0].replace(108, 5, QByteArray::number(rodada).rightJustified(5, '0'));
        const QString a = escreve(QStringLiteral("CB15%1A.RET").arg(rodada, 2, 10, QChar(u'0')), linhas);
        const QString b = escreve(QStringLiteral("CB15%1B.RET").arg(rodada, 2, 10, QChar(u'0')), linhas);
        const Contagem antes = contagem();
        QProcess pa, pb;
        pa.start(QStringLiteral(COBRANCA_HOST_PATH),
                 importar(a) + QStringList{QStringLiteral("--processar")});
        pb.start(QStringLiteral(COBRANCA_HOST_PATH),
                 importar(b) + QStringList{QStringLiteral("--processar")});
        ASSERT_TRUE(pa.waitForFinished(120000));
        ASSERT_TRUE(pb.waitForFinished(120000));
        const QString erros = QString::fromUtf8(pa.readAllStandardError() + pb.readAllStandardError());
        ASSERT_EQ((pa.exitCode() == 0) + (pb.exitCode() == 0), 1) << erros.toStdString();
        EXPECT_EQ(pa.exitCode() + pb.exitCode(), 1) << erros.toStdString();
        EXPECT_TRUE(erros.contains(QStringLiteral("Este arquivo já foi importado no retorno")))
            << erros.toStdString();
        const Contagem depois = contagem();
        EXPECT_EQ(depois.retornos, antes.retornos + 1);
        EXPECT_EQ(depois.linhas, antes.linhas + detalhes);
        // Each payment of the file booked once, in the first round; later rounds find them settled.
        EXPECT_EQ(depois.recebimentos, pagos);
    }
}

TEST_P(RetornoArquivosRuins, aDetailThatCannotBeStoredFailsTheImportAndIsNamed) {
    // The database refuses the second detail; the others are stored.
    const int recusada = registros[2].mid(394, 6).toInt();
    {
        auto c = host::openDatabase(target());
        c->execute(
            GetParam() == platform::DialectKind::SQLite
                ? QStringLiteral("CREATE TRIGGER ORBIS_FIN.TRG_RECUSA_LINHA BEFORE INSERT ON ARQUIVO_RETORNO "
                                 "WHEN NEW.LINHA = %1 BEGIN SELECT RAISE(ABORT, 'linha recusada'); END")
                      .arg(recusada)
                : QStringLiteral("ALTER TABLE ORBIS_FIN.ARQUIVO_RETORNO ADD CONSTRAINT CK_RECUSA_LINHA "
                                 "CHECK (LINHA <> %1)")
                      .arg(recusada));
    }
    const Execucao r = cobranca(importar(escreve(QStringLiteral("CB1501E1.RET"), registros)));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("erro: não gravada: linha %1: ").arg(recusada)))
        << r.err.toStdString();
    const qint64 retorno = conta(QStringLiteral("SELECT MAX(SEQUENCIAL_RETORNO) FROM ORBIS_FIN.RETORNO"));
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("erro: 1 linha(s) do arquivo não foram gravadas no retorno %1.").arg(retorno)))
        << r.err.toStdString();
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = %1")
                  .arg(retorno)),
        registros.size() - 3);
}

TEST_P(RetornoArquivosRuins, theSameFileUnderAnotherNameIsImportedAgainOnlyWhenThePersonConfirms) {
    const QString primeiro = escreve(QStringLiteral("CB1501D1.RET"), registros);
    Execucao r = cobranca(importar(primeiro));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const qint64 retorno = conta(QStringLiteral("SELECT MAX(SEQUENCIAL_RETORNO) FROM ORBIS_FIN.RETORNO"));
    {
        // The return keeps the file it was imported from, and what it held.
        auto c = host::openDatabase(target());
        platform::Query q(*c, QStringLiteral("SELECT NOME_ARQUIVO, HASH_ARQUIVO FROM ORBIS_FIN.RETORNO WHERE "
                                             "SEQUENCIAL_RETORNO = %1")
                                  .arg(retorno));
        q.Open();
        EXPECT_EQ(q.Fields(0).AsString(), QFileInfo(primeiro).absoluteFilePath());
        EXPECT_EQ(q.Fields(1).AsString().size(), 64);
    }
    const Contagem antes = contagem();
    const QString segundo = caminho(QStringLiteral("CB1501D2.RET"));
    ASSERT_TRUE(QFile::copy(primeiro, segundo));
    r = cobranca(importar(segundo));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("Este arquivo já foi importado no retorno %1 desta conta").arg(retorno)))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("o arquivo já foi importado no retorno %1").arg(retorno)))
        << r.err.toStdString();
    EXPECT_EQ(contagem(), antes);

    r = cobranca(importar(segundo) + QStringList{QStringLiteral("--sim")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(contagem().retornos, antes.retornos + 1);
}

TEST_P(RetornoArquivosRuins, aDatabaseAnotherProcessHoldsFailsTheImportWholeOrIsWaitedFor) {
    const QString arquivo = escreve(QStringLiteral("CB1501E1.RET"), registros);
    const int detalhes = int(registros.size()) - 2;
    const Contagem antes = contagem();

    // Another session holding the writer's lock, on the file or on the return table.
    const QString nome = QStringLiteral("trava-%1").arg(quintptr(this));
    {
        QSqlDatabase trava;
        if (GetParam() == platform::DialectKind::SQLite) {
            trava = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            trava.setDatabaseName(QDir(target()).filePath(QStringLiteral("ORBIS_FIN.db")));
        } else {
            trava = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
            trava.setConnectOptions(db->dbArgument().mid(3)); // without "pg:"
        }
        ASSERT_TRUE(trava.open());
        QSqlQuery q(trava);
        const auto trava_ = [&] {
            ASSERT_TRUE(q.exec(GetParam() == platform::DialectKind::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                                           : QStringLiteral("BEGIN")));
            if (GetParam() == platform::DialectKind::PostgreSQL) {
                ASSERT_TRUE(q.exec(QStringLiteral("LOCK TABLE orbis_fin.retorno IN EXCLUSIVE MODE")));
            }
        };

        // Held past the wait: refused whole, with nothing left.
        trava_();
        hosttest::Ambiente curto;
        curto.com.insert(QStringLiteral("COBRANCA_DATABASE_BUSY_TIMEOUT"), QStringLiteral("300"));
        Execucao r = cobranca(importar(arquivo), curto);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("banco de dados ocupado"))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Sequence"))) << r.err.toStdString();
        q.exec(QStringLiteral("ROLLBACK"));
        EXPECT_EQ(contagem(), antes);

        // Released within the wait: every detail stored.
        trava_();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("COBRANCA_DATABASE_BUSY_TIMEOUT"), QStringLiteral("20000"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(COBRANCA_HOST_PATH), importar(arquivo));
        QThread::msleep(1500);
        q.exec(QStringLiteral("ROLLBACK"));
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(contagem().linhas, antes.linhas + detalhes);
        trava.close();
    }
    QSqlDatabase::removeDatabase(nome);
}
