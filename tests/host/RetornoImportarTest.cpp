// From remittance to imported return with the `cobranca` command: the demo's Bradesco remittance
// written, the bank's answer simulated with half of the titles paid, and the return file imported
// headless through the return screens.

#include "HostRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using hosttest::cobranca;
using hosttest::Execucao;

namespace {
// The fields of a Bradesco CNAB 400 detail the import must carry over.
struct Registro {
    QString controle;
    int ocorrencia;
    QDate data;
    double pago;
};

std::vector<Registro> detalhes(const QString &path) {
    std::vector<Registro> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw).remove(u'\r');
        if (!line.startsWith(u'1')) continue;
        out.push_back({line.mid(37, 25), line.mid(108, 2).toInt(),
                       QDate::fromString(line.mid(110, 6), QStringLiteral("ddMMyy")).addYears(100),
                       line.mid(253, 13).toDouble() / 100});
    }
    return out;
}
} // namespace

class RetornoImportar : public hosttest::HostDatabaseTest {};
COBRANCA_DATABASE_TEST_SUITE(RetornoImportar);

TEST_P(RetornoImportar, theSimulatedBradescoReturnOfTheDemoRemittanceIsImportedLineByLine) {
    ASSERT_EQ(
        cobranca({QStringLiteral("init-db"), QStringLiteral("--db"), target(), QStringLiteral("--demo")})
            .code,
        0);
    const hosttest::ContaDoDemo demo = hosttest::contaBradescoDoDemo(target());
    const QJsonObject conta = demo.conta;
    ASSERT_FALSE(conta.isEmpty());
    const double remessa = demo.remessa;
    ASSERT_GT(remessa, 0);

    const QString rem = QDir(db->folder()).filePath(QStringLiteral("bradesco.rem"));
    const QString ret = QDir(db->folder()).filePath(QStringLiteral("CB1501A1.RET"));
    Execucao r =
        cobranca({QStringLiteral("remessa"), QStringLiteral("--db"), target(), QStringLiteral("--remessa"),
                  QString::number(qint64(remessa)), QStringLiteral("--saida"), rem});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = cobranca({QStringLiteral("simular-banco"), QStringLiteral("--remessa"), rem,
                  QStringLiteral("--saida"), ret, QStringLiteral("--liquidar"), QStringLiteral("50")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const std::vector<Registro> arquivo = detalhes(ret);
    ASSERT_GT(arquivo.size(), 2u);

    hosttest::permiteEmpresas(target(), {1});
    const QString numero = conta[QStringLiteral("numero_conta")].toString();
    const QStringList importar = {QStringLiteral("retorno"),   QStringLiteral("importar"),
                                  QStringLiteral("--db"),      target(),
                                  QStringLiteral("--empresa"), QStringLiteral("1"),
                                  QStringLiteral("--banco"),   QStringLiteral("237"),
                                  QStringLiteral("--conta"),   numero,
                                  QStringLiteral("--arquivo")};
    r = cobranca(importar + QStringList{ret});
    ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Processo de Importação de títulos do Arquivo concluído!")));
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("Linhas: %1  títulos localizados: %1  contas localizadas: %1").arg(arquivo.size())))
        << r.out.toStdString();

    auto c = host::openDatabase(target());
    platform::Query q(
        *c, QStringLiteral("SELECT LINHA, SEU_NUMERO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CONTA_CORRENTE, "
                           "CODIGO_OCORRENCIA, DATA_MOVIMENTO, VALOR_PAGO, DESCRICAO_OCORRENCIA, "
                           "MOTIVO_REJEICAO, EXECUTA_MOV_BANCARIO, CODIGO_EMPRESA "
                           "FROM ORBIS_FIN.ARQUIVO_RETORNO ORDER BY LINHA"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), int(arquivo.size()));
    int pagos = 0;
    for (const Registro &reg : arquivo) {
        SCOPED_TRACE(q.Fields(0).AsInteger());
        EXPECT_EQ(q.Fields(1).AsString(), reg.controle.trimmed());
        EXPECT_EQ(q.Fields(2).AsFloat(), reg.controle.mid(10).toDouble()); // the title the remittance named
        EXPECT_EQ(q.Fields(3).AsFloat(), conta[QStringLiteral("sequencial_conta_corrente")].toDouble());
        EXPECT_EQ(q.Fields(4).AsInteger(), reg.ocorrencia);
        EXPECT_EQ(q.Fields(5).AsDateTime().date(), reg.data);
        EXPECT_DOUBLE_EQ(q.Fields(6).AsFloat(), reg.pago);
        EXPECT_FALSE(q.Fields(7).AsString().isEmpty());
        if (reg.ocorrencia == 2) {
            EXPECT_FALSE(q.Fields(8).AsString().isEmpty()); // "Ocorrência aceita"
        }
        EXPECT_EQ(q.Fields(9).AsInteger(), reg.ocorrencia == 6 ? 1 : 0);
        EXPECT_EQ(q.Fields(10).AsFloat(), 1);
        pagos += reg.ocorrencia == 6;
        q.Next();
    }
    EXPECT_GT(pagos, 0);

    // A file whose name does not fit the bank is refused and the command says it failed.
    const QString errado = QDir(db->folder()).filePath(QStringLiteral("retorno.txt"));
    ASSERT_TRUE(QFile::copy(ret, errado));
    r = cobranca(importar + QStringList{errado});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Nome do arquivo fora do padrão para o Banco Bradesco.")))
        << r.err.toStdString();

    // Processed right after the import: a detail of a title the ERP does not know rejects the run,
    // which settles nothing and says why; the bank's own file then processes.
    QFile original(ret);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QList<QByteArray> registros = original.readAll().split('\n');
    original.close();
    registros[1]
        .replace(37, 25, QByteArray(25, '9'))
        .replace(70, 12, QByteArray(12, '9'))
        .replace(126, 20, QByteArray(20, '0'));
    const QString estranho = QDir(db->folder()).filePath(QStringLiteral("CB1501A2.RET"));
    QFile f(estranho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(registros.join('\n'));
    f.close();
    r = cobranca(importar + QStringList{estranho, QStringLiteral("--sim"), QStringLiteral("--processar")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("Processamento: rejeitado  linhas processadas: 0  rejeitadas: 1  ignoradas: 0")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("erro linha 2: ")) &&
                r.out.contains(QStringLiteral("Título não encontrado no banco de dados (nosso número ")))
        << r.out.toStdString();
    // The error row has the form of every other: the import remark, the title key (0: none was
    // found), the error, which names the bank's number of the title it could not find.
    EXPECT_TRUE(r.out.contains(QStringLiteral(" Chave Tit(0) Título não encontrado no banco de dados (nosso "
                                              "número 9999999999")))
        << r.out.toStdString();
    auto banco = host::openDatabase(target());
    platform::Query recebimentos(*banco, QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.RECEBIMENTO_TITULO"));
    recebimentos.Open();
    EXPECT_EQ(recebimentos.Fields(0).AsInteger(), 0);

    const QString bom = QDir(db->folder()).filePath(QStringLiteral("CB1501A3.RET"));
    ASSERT_TRUE(QFile::copy(ret, bom));
    r = cobranca(importar + QStringList{bom, QStringLiteral("--sim"), QStringLiteral("--processar")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("Processamento: processado  linhas processadas: %1").arg(arquivo.size())))
        << r.out.toStdString();
    EXPECT_FALSE(QFile::exists(bom)); // renamed to .BAK once processed
}
