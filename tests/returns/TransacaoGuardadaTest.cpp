// An import and a processing run stopped from inside their transaction by an exception of a kind
// nobody expects (out of memory, an empty function called): the database is as it was before, and
// the connection has no transaction left open.

#include "ReturnScreens.h"

#include "returns/ImportacaoRetorno.h"
#include "returns/ProcessamentoRetorno.h"

#include <functional>

using namespace platform;
using namespace returnstest;

class TransacaoGuardada : public ReturnScreens {
protected:
    // Every row of every table an import and a run write.
    QStringList retrato() {
        QStringList out;
        for (const TabelaDoRetorno &t : kTabelasDoRetorno)
            out << QLatin1StringView(t.tabela) << linhasDaTabela(main(), t);
        return out;
    }
    void semTransacaoAberta() {
        EXPECT_FALSE(main().inTransaction());
        EXPECT_NO_THROW({
            Transaction t(main());
            t.commit();
        });
    }
    // Progress that raises `excecao` when the step named `etapa` is reported.
    static returns::ObservadorProgresso falhaEm(const QString &etapa, std::function<void()> excecao) {
        return [etapa, excecao](const returns::Progresso &p) {
            if (p.etapa == etapa) excecao();
        };
    }
    returns::PedidoImportacao pedido(const QString &caminho) {
        returns::PedidoImportacao p;
        p.banco = 237;
        p.empresa = 1;
        p.conta = contaBradesco;
        p.numeroConta = numeroBradesco;
        p.arquivo = caminho;
        return p;
    }
};
COBRANCA_DATABASE_TEST_SUITE(TransacaoGuardada);

TEST_P(TransacaoGuardada, anUnexpectedExceptionInsideAnImportOrARunLeavesNothingAndNoTransactionOpen) {
    const auto valor = [this](int i) {
        return scalar(QStringLiteral(
                          "SELECT VALOR FROM ORBIS_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                          .arg(qint64(titulos[i])))
            .toDouble();
    };
    std::vector<Detalhe> detalhes = {
        {contaBradesco, titulos[0], QString(), 2, QStringLiteral("150130"), 0, 2},
        {contaBradesco, titulos[0], QString(), 6, QStringLiteral("150130"), valor(0), 3},
        {contaBradesco, titulos[1], QString(), 6, QStringLiteral("150130"), valor(1), 4},
    };
    const QString caminho = arquivo(QStringLiteral("CB170201.RET"), detalhes);
    const struct {
        const char *nome;
        std::function<void()> excecao;
    } excecoes[] = {
        {"out of memory", [] { throw std::bad_alloc(); }},
        {"an empty function called", [] { throw std::bad_function_call(); }},
    };

    for (const auto &e : excecoes) {
        SCOPED_TRACE(e.nome);
        Dialogos d;
        d.expectMessage(kConcluido);
        const QStringList antes = retrato();
        {
            returns::ImportacaoRetorno importacao(main(), &d,
                                                  falhaEm(QStringLiteral("Gravando linhas"), e.excecao));
            EXPECT_ANY_THROW(importacao.importa(pedido(caminho)));
        }
        EXPECT_EQ(retrato(), antes);
        semTransacaoAberta();
        EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
    }

    // Imported for real, then the runs that stop.
    Dialogos d;
    d.expectMessage(kConcluido);
    const returns::ResultadoImportacao importado =
        returns::ImportacaoRetorno(main(), &d).importa(pedido(caminho));
    ASSERT_TRUE(importado.concluida);
    ASSERT_EQ(importado.linhas, 3);
    returns::PedidoProcessamento run;
    run.retorno = importado.retorno;
    run.banco = 237;
    run.empresa = 1;
    run.tipoRemessa = QStringLiteral("SM");
    for (const auto &e : excecoes) {
        SCOPED_TRACE(e.nome);
        d.expectMessage(QStringLiteral("Deseja realmente processar os títulos importados?"),
                        ModalResult::Yes);
        const QStringList antes = retrato();
        {
            returns::ProcessamentoRetorno processamento(
                main(), &d, falhaEm(QStringLiteral("Processando linhas"), e.excecao));
            EXPECT_ANY_THROW(processamento.processa(run));
        }
        EXPECT_EQ(retrato(), antes);
        semTransacaoAberta();
    }
    // And the same return processes in full afterwards.
    d.expectMessage(QStringLiteral("Deseja realmente processar os títulos importados?"), ModalResult::Yes)
        .expectMessage(QStringLiteral("Processamento concluído!\rForam processadas 3 linhas."));
    const returns::ResultadoProcessamento feito = returns::ProcessamentoRetorno(main(), &d).processa(run);
    EXPECT_EQ(feito.resultado, returns::ResultadoProcessamento::Resultado::Sucesso);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.RECEBIMENTO_TITULO")), 2);
    EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
    EXPECT_TRUE(d.allAnswered());
}
