// The boleto web-service cycle of `cobranca retorno importar` against the local service: the demo's
// web-service account sends the bank's return, consults the reconciliation and processes it; and
// every way the service or the settings can fail, each with its message and nothing half-written.

#include "HostRun.h"
#include "platform/Values.h"
#include "support/ServicoBoletosLocal.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

using hosttest::Ambiente;
using hosttest::cobranca;
using hosttest::Execucao;

namespace {

// One detail record of the bank's return file, read back so the database can be compared with what
// the file says.
struct Detalhe {
    QString nosso; // as the Bradesco layout reads it (without its check digit)
    // The two characters at offset 108, as an integer.
    int ocorrencia;
    QDate data;
    // In currency units, not cents; 0 for records that pay nothing.
    double pago;
};

std::vector<Detalhe> detalhes(const QString &path) {
    std::vector<Detalhe> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        // Removing '\r' lets CRLF files parse the same as LF files.
        const QString line = QString::fromLatin1(raw).remove(u'\r');
        if (!line.startsWith(u'1')) continue;
        // Fixed offsets: 11 characters at 70, 2 at 108, a ddMMyy date at 110, and 13 digits at 253
        // divided by 100 (so "0000000012345" becomes 123.45). QDate reads a two-digit year in the
        // 1900s, so addYears(100) moves it to the following century.
        out.push_back({line.mid(70, 11), line.mid(108, 2).toInt(),
                       QDate::fromString(line.mid(110, 6), QStringLiteral("ddMMyy")).addYears(100),
                       line.mid(253, 13).toDouble() / 100});
    }
    return out;
}

// 32 random hex digits, new for each fixture. Finding them in any output can then only mean the
// token was echoed.
QString tokenAleatorio() {
    QString t;
    for (int i = 0; i < 32; ++i)
        t += QString::number(QRandomGenerator::global()->bounded(16), 16);
    return t;
}

} // namespace

// SetUp writes the demo remittance of the "PM" account and the bank's simulated return, then
// parses it into arquivoLido. Each test imports fresh copies of that file through importa, using
// settings from ambiente that point at the local `servico`.
class ServicoBoletos : public hosttest::HostDatabaseTest {
protected:
    void SetUp() override {
        HostDatabaseTest::SetUp();
        // If the base SetUp skipped, nothing may run against the database.
        if (IsSkipped()) return;
        ASSERT_EQ(
            cobranca({QStringLiteral("init-db"), QStringLiteral("--db"), target(), QStringLiteral("--demo")})
                .code,
            0);
        hosttest::permiteEmpresas(target(), {1, 2});
        const Execucao info =
            cobranca({QStringLiteral("info"), QStringLiteral("--db"), target(), QStringLiteral("--json")});
        const QJsonObject json = QJsonDocument::fromJson(info.out.toUtf8()).object();
        // If several accounts are "PM", the last one listed wins; its number is later passed as
        // --conta.
        double chave = 0;
        for (const QJsonValue &v : json[QStringLiteral("contas")].toArray())
            if (v.toObject()[QStringLiteral("tipo_remessa")].toString() == u"PM") {
                chave = v.toObject()[QStringLiteral("sequencial_conta_corrente")].toDouble();
                numero = v.toObject()[QStringLiteral("numero_conta")].toString();
            }
        ASSERT_GT(chave, 0) << "the demo has a web-service account";
        double remessa = 0;
        // The last remittance of that account wins; if there is none, remessa stays 0.
        for (const QJsonValue &v : json[QStringLiteral("remessas")].toArray())
            if (v.toObject()[QStringLiteral("sequencial_conta_corrente")].toDouble() == chave)
                remessa = v.toObject()[QStringLiteral("sequencial_remessa")].toDouble();
        const QString rem = QDir(db->folder()).filePath(QStringLiteral("plug.rem"));
        arquivo = QDir(db->folder()).filePath(QStringLiteral("CB1512P1.RET"));
        ASSERT_EQ(cobranca({QStringLiteral("remessa"), QStringLiteral("--db"), target(),
                            QStringLiteral("--remessa"), QString::number(qint64(remessa)),
                            QStringLiteral("--saida"), rem})
                      .code,
                  0);
        ASSERT_EQ(
            cobranca({QStringLiteral("simular-banco"), QStringLiteral("--remessa"), rem,
                      QStringLiteral("--saida"), arquivo, QStringLiteral("--liquidar"), QStringLiteral("50")})
                .code,
            0);
        arquivoLido = detalhes(arquivo);
        // More than two details are needed so that refusing one boleto still leaves lines to
        // reconcile.
        ASSERT_GT(arquivoLido.size(), 2u);
        ASSERT_FALSE(servico.endereco().isEmpty()) << "the local service started";
    }

    // Settings reach the program through environment variables; COBRANCA_CONFIG goes in `sem`, to
    // be left out of the environment. The default timeout is "10"; the failure cases pass "1"
    // while the service is given a delay of 3.
    Ambiente ambiente(const QString &timeout = QStringLiteral("10")) const {
        Ambiente a;
        a.com = {{QStringLiteral("COBRANCA_WEBSERVICE_ENDERECO"), servico.endereco()},
                 {QStringLiteral("COBRANCA_WEBSERVICE_CNPJ_SH"), QStringLiteral("11222333000181")},
                 {QStringLiteral("COBRANCA_WEBSERVICE_TOKEN_SH"), token},
                 {QStringLiteral("COBRANCA_WEBSERVICE_CNPJ_CEDENTE"), QStringLiteral("24056954000184")},
                 {QStringLiteral("COBRANCA_WEBSERVICE_TIMEOUT"), timeout}};
        a.sem = {QStringLiteral("COBRANCA_CONFIG")};
        return a;
    }

    // A copy of the bank's file each time: processing renames the file it processed.
    Execucao importa(const QStringList &opcoes, const Ambiente &a) {
        // ++copias gives every import its own file name, C1, C2 and so on, because a processed
        // file is renamed.
        const QString copia = QDir(db->folder()).filePath(QStringLiteral("CB1512C%1.RET").arg(++copias));
        QFile::copy(arquivo, copia);
        // Every import is for company 1, bank 237 and the fixture's account, with --sim. The
        // caller's options come after these.
        const Execucao r = cobranca(QStringList{QStringLiteral("retorno"), QStringLiteral("importar"),
                                                QStringLiteral("--db"), target(), QStringLiteral("--empresa"),
                                                QStringLiteral("1"), QStringLiteral("--banco"),
                                                QStringLiteral("237"), QStringLiteral("--conta"), numero,
                                                QStringLiteral("--arquivo"), copia, QStringLiteral("--sim")} +
                                        opcoes,
                                    a);
        // The software-house token is a secret: no output carries it.
        EXPECT_FALSE(r.out.contains(token) || r.err.contains(token));
        return r;
    }

    // Each helper opens its own connection, so it sees what the separate program process
    // committed. No row gives a null QVariant.
    QVariant escalar(const QString &sql) {
        auto c = host::openDatabase(target());
        platform::Query q(*c, sql);
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
    }
    void executa(const QString &sql) {
        auto c = host::openDatabase(target());
        platform::Query q(*c, sql);
        q.ExecSQL();
    }
    int contagem(const QString &tabela) {
        return int(escalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toLongLong());
    }

    // Built with the fixture, so the service already runs when SetUp checks its address.
    testsupport::ServicoBoletosLocal servico;
    const QString token = tokenAleatorio();
    QString numero, arquivo;
    std::vector<Detalhe> arquivoLido;
    int copias = 0;
};
COBRANCA_DATABASE_TEST_SUITE(ServicoBoletos);

TEST_P(ServicoBoletos, theReturnIsSentConsultedAndProcessedAndItsPaidTitlesSettleOnce) {
    // --consultar asks the service for the reconciliation after sending; --processar then settles
    // the titles.
    const Execucao r = importa({QStringLiteral("--consultar"), QStringLiteral("--processar")}, ambiente());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Every detail line must be reconciled, with none refused.
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("Consulta: linhas conciliadas: %1  não conciliadas: 0  boletos recusados: 0")
            .arg(arquivoLido.size())))
        << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("PlugBoleto Arquivo de Retorno Importado com sucesso.")));

    // The token on the return, the return processed.
    EXPECT_EQ(
        escalar(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.RETORNO WHERE TOKEN_RETORNO_PLUGBOLETO IS NOT "
                               "NULL AND SITUACAO_PLUGBOLETO = 'Processado'"))
            .toInt(),
        1);
    // One line per movement, with the file's amounts and dates; the paid ones settle their titles.
    int pagos = 0;
    double total = 0;
    // Each detail must have at least one line joined to its title by nosso número. A paid detail
    // also needs exactly one line that books the bank movement, with the file's amount at two
    // decimals and its title closed.
    for (const Detalhe &d : arquivoLido) {
        SCOPED_TRACE(d.nosso.toStdString());
        const QString onde =
            QStringLiteral("FROM ORBIS_FIN.ARQUIVO_RETORNO a JOIN ORBIS_FIN.TITULO_RECEBER t ON "
                           "t.SEQUENCIAL_TITULO_RECEBER = a.SEQUENCIAL_TITULO_RECEBER WHERE "
                           "a.NOSSO_NUMERO = '%1' AND t.NUMERO_TITULO_BANCO = '%1'")
                .arg(d.nosso);
        EXPECT_GE(escalar(QStringLiteral("SELECT COUNT(*) ") + onde).toInt(), 1);
        // Unpaid details are the entry-only lines and stop after the existence check.
        if (d.pago <= 0) continue;
        ++pagos;
        total += d.pago;
        // The boleto's entry and its settlement are two lines; only the settlement books the payment.
        EXPECT_EQ(escalar(QStringLiteral("SELECT COUNT(*) ") + onde +
                          QStringLiteral(" AND a.EXECUTA_MOV_BANCARIO = 1 AND a.VALOR_PAGO = %1 AND "
                                         "t.DATA_BAIXA IS NOT NULL")
                              .arg(d.pago, 0, 'f', 2))
                      .toInt(),
                  1)
            << r.out.toStdString();
        // The booking line's occurrence must be the instruction mapped to service occurrence 6,
        // and its movement date must match the date parsed from the file.
        EXPECT_EQ(escalar(QStringLiteral("SELECT COUNT(*) ") + onde +
                          QStringLiteral(" AND a.EXECUTA_MOV_BANCARIO = 1 AND a.CODIGO_OCORRENCIA = (SELECT "
                                         "CODIGO_INSTRUCAO_COBRANCA FROM ORBIS_FIN.INSTRUCAO_COBRANCA WHERE "
                                         "OCORRENCIA_PLUGBOLETO = 6)"))
                      .toInt(),
                  1);
        auto c = host::openDatabase(target());
        platform::Query data(
            *c, QStringLiteral("SELECT a.DATA_MOVIMENTO ") + onde +
                    QStringLiteral(" AND a.CODIGO_OCORRENCIA = (SELECT CODIGO_INSTRUCAO_COBRANCA "
                                   "FROM ORBIS_FIN.INSTRUCAO_COBRANCA WHERE OCORRENCIA_PLUGBOLETO = 6)"));
        data.Open();
        ASSERT_FALSE(data.IsEmpty());
        EXPECT_EQ(data.Fields(0).AsDateTime().date(), d.data);
    }
    ASSERT_GT(pagos, 0);
    // There must be one title receipt per paid detail, and the terminal must report the same count
    // and sum.
    EXPECT_EQ(contagem(QStringLiteral("ORBIS_FIN.RECEBIMENTO_TITULO")), pagos);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Recebimentos de títulos registrados: %1 (%2)")
                                   .arg(pagos)
                                   .arg(platform::FormatMoney(total))))
        << r.out.toStdString();

    // The same file again, to a new return: its titles are settled, nothing is received twice.
    const Execucao outra =
        importa({QStringLiteral("--consultar"), QStringLiteral("--processar")}, ambiente());
    // The second import creates a new return, but its titles are already settled, so it registers
    // no receipts and the receipt count stays where it was.
    ASSERT_EQ(outra.code, 0) << outra.err.toStdString();
    EXPECT_TRUE(outra.out.contains(QStringLiteral("Recebimentos de títulos registrados: 0 (0,00)")));
    EXPECT_EQ(contagem(QStringLiteral("ORBIS_FIN.RECEBIMENTO_TITULO")), pagos);
}

TEST_P(ServicoBoletos, everyFailureHasItsMessageAndLeavesNoTokenNoLinesAndNoSettlement) {
    const QString e = servico.endereco();
    struct Caso {
        const char *pedido, *resposta;
        QString mensagem; // on the error output
        bool enviado;     // the return (with its token) stays: the send went through
    };
    const QString corpo401 =
        QStringLiteral("{\"_mensagem\":\"Credenciais inválidas.\",\"_status\":\"erro\"}");
    const QString corpo500 =
        QStringLiteral("{\"_mensagem\":\"Erro interno do serviço.\",\"_status\":\"erro\"}");
    // `pedido` chooses the failing request (send or consult) and `resposta` how it fails.
    // `enviado` marks the consult failures, where the send succeeded and its return row remains.
    const Caso casos[] = {
        {"envio", "401", QStringLiteral(".:: Erro ::. Ocorreu o Erro ") + corpo401, false},
        {"envio", "500", QStringLiteral(".:: Erro ::. Ocorreu o Erro ") + corpo500, false},
        {"envio", "json-invalido",
         QStringLiteral("erro: A resposta do serviço de boletos em %1/api/v1/retornos não é o JSON esperado.")
             .arg(e),
         false},
        {"envio", "vazio",
         QStringLiteral("erro: A resposta do serviço de boletos não traz o membro \"protocolo\"."), false},
        {"consulta", "401",
         QStringLiteral("erro: O serviço de boletos respondeu com o erro HTTP 401 em %1/api/v1/retornos/")
             .arg(e),
         true},
        {"consulta", "500",
         QStringLiteral("erro: O serviço de boletos respondeu com o erro HTTP 500 em %1/api/v1/retornos/")
             .arg(e),
         true},
        {"consulta", "json-invalido",
         QStringLiteral("erro: A resposta do serviço de boletos em %1/api/v1/retornos/").arg(e), true},
        {"consulta", "vazio",
         QStringLiteral(".:: Erro ::. Ocorreu um Erro ao Tentar Consultar o Arquivo Nenhum título encontrado "
                        "no arquivo. \n"
                        "erro: a consulta ao serviço de boletos não foi concluída."),
         true},
        {"consulta", "lento",
         QStringLiteral("erro: O serviço de boletos não respondeu em 1 segundos (%1/api/v1/retornos/").arg(e),
         true},
    };
    servico.falha(QStringLiteral("atraso"), QStringLiteral("3"));
    for (const Caso &caso : casos) {
        SCOPED_TRACE(std::string(caso.pedido) + "=" + caso.resposta);
        // semFalhas clears every configured failure, so the delay and the case's own failure are
        // set again for each case.
        servico.semFalhas();
        servico.falha(QStringLiteral("atraso"), QStringLiteral("3"));
        servico.falha(QString::fromLatin1(caso.pedido), QString::fromLatin1(caso.resposta));
        // Counted before the run: the return count rises by one only when the send succeeded, and
        // no return lines may exist after any case.
        const int retornos = contagem(QStringLiteral("ORBIS_FIN.RETORNO"));
        const Execucao r = importa({QStringLiteral("--consultar"), QStringLiteral("--processar")},
                                   ambiente(QStringLiteral("1")));
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(caso.mensagem)) << r.err.toStdString();
        EXPECT_EQ(contagem(QStringLiteral("ORBIS_FIN.RETORNO")), retornos + (caso.enviado ? 1 : 0));
        EXPECT_EQ(contagem(QStringLiteral("ORBIS_FIN.ARQUIVO_RETORNO")), 0);
    }
    // Across all cases, nothing was settled.
    EXPECT_EQ(contagem(QStringLiteral("ORBIS_FIN.RECEBIMENTO_TITULO")), 0);
    servico.semFalhas();

    // A movement code no instruction stands for stops the consult before it writes anything.
    executa(QStringLiteral("UPDATE ORBIS_FIN.INSTRUCAO_COBRANCA SET OCORRENCIA_PLUGBOLETO = NULL WHERE "
                           "OCORRENCIA_PLUGBOLETO = 6"));
    // With no instruction mapped to occurrence 6, the consult fails before it writes lines. The
    // UPDATE that follows restores the mapping by description, because the later steps need it.
    Execucao r = importa({QStringLiteral("--consultar")}, ambiente());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("erro: Verifique em Codigo Instrucao Cobranca, a Ocorrencia do Plug Boleto")))
        << r.err.toStdString();
    EXPECT_EQ(contagem(QStringLiteral("ORBIS_FIN.ARQUIVO_RETORNO")), 0);
    executa(QStringLiteral("UPDATE ORBIS_FIN.INSTRUCAO_COBRANCA SET OCORRENCIA_PLUGBOLETO = 6 WHERE "
                           "DESCRICAO = 'LIQUIDACAO'"));

    // One boleto the service refuses is passed over; the consult writes the others.
    const Detalhe &recusado = arquivoLido.front();
    // A boleto can appear on more than one line (its entry and its settlement), so every line with
    // the refused nosso número is counted. For example, 10 lines with 2 for that boleto expect 8
    // reconciled.
    int dele = 0;
    for (const Detalhe &d : arquivoLido)
        dele += d.nosso == recusado.nosso ? 1 : 0;
    servico.falha(QStringLiteral("boleto PB") + recusado.nosso, QStringLiteral("500"));
    r = importa({QStringLiteral("--consultar")}, ambiente());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(
        r.out.contains(QStringLiteral("linhas conciliadas: %1  não conciliadas: 0  boletos recusados: 1")
                           .arg(int(arquivoLido.size()) - dele)))
        << r.out.toStdString();
    servico.semFalhas();

    // Without every setting no request is built; plain HTTP goes nowhere but this computer.
    const int protocolos = servico.protocolos();
    // The address is removed from the variables to set and added to those left out, so the program
    // gets no address at all.
    Ambiente semEndereco = ambiente();
    semEndereco.com.remove(QStringLiteral("COBRANCA_WEBSERVICE_ENDERECO"));
    semEndereco.sem << QStringLiteral("COBRANCA_WEBSERVICE_ENDERECO");
    r = importa({}, semEndereco);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("erro: Configuração do serviço de boletos incompleta: informe "
                                              "webservice/endereco.")))
        << r.err.toStdString();
    Ambiente remoto = ambiente();
    // A plain-HTTP address that is not this computer must be rejected.
    remoto.com[QStringLiteral("COBRANCA_WEBSERVICE_ENDERECO")] = QStringLiteral("http://192.0.2.10");
    r = importa({}, remoto);
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("erro: Configuração do serviço de boletos inválida: webservice/endereco "
                       "deve ser um endereço https (http só é aceito para o próprio computador).")))
        << r.err.toStdString();
    // An unchanged protocol count shows that neither bad configuration sent a request to the
    // service.
    EXPECT_EQ(servico.protocolos(), protocolos);

    // The service down.
    servico.para();
    // After para() the connection is refused, and the message must name the service's address.
    r = importa({}, ambiente());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("erro: O serviço de boletos recusou a conexão em %1/api/v1/retornos.").arg(e)))
        << r.err.toStdString();
}
