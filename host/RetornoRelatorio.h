#pragma once
// `cobranca retorno relatorio`: what a return did, read back from the ERP database: its lines by
// occurrence, the titles its processing settled with amounts and fees, and the lines rejected with
// their errors; on the terminal, as a PDF, or as the spreadsheet the screens export.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace host {

struct RelatorioRetorno {
    double retorno = 0;
    double empresa = 0, banco = 0;
    QString nomeEmpresa, nomeBanco;
    QString conta, arquivo;
    QDate data;
    int linhas = 0, processadas = 0;

    // What the processing did with the return: never run (or run with nothing to do), done (when
    // and by whom, where the titles it touched still say so), or its last run undone.
    enum class Situacao { NaoProcessado, Processado, Desfeito } situacao = Situacao::NaoProcessado;
    QDateTime processadoEm;
    QString processadoPor;
    int rejeitadasNoDesfeito = 0; // lines the undone run rejected

    struct Ocorrencia {
        double codigo = 0;
        QString descricao;
        int linhas = 0;
        double pago = 0, despesa = 0;
    };
    std::vector<Ocorrencia> ocorrencias;

    // A processed line that recorded the title's receipt.
    struct Liquidado {
        int linha = 0;
        QString nossoNumero, numeroTitulo;
        double titulo = 0, pago = 0, despesa = 0;
        QDate credito;
    };
    std::vector<Liquidado> liquidados;

    // A line processing rejected, with the errors of the last run that logged any for it.
    struct Rejeitada {
        int linha = 0;
        QString nossoNumero, erros;
    };
    std::vector<Rejeitada> rejeitadas;
};

// The report's sums: every line, by amount paid and fees; the titles settled and their sum.
struct TotaisRetorno {
    int linhas = 0;
    double pago = 0, despesa = 0;
    int liquidados = 0;
    double pagoLiquidados = 0, despesaLiquidados = 0;
};
TotaisRetorno totaisRetorno(const RelatorioRetorno &r);
// The return's state in one sentence: "Processado em 17/12/2026 15:30 por ORBIS.", "Não
// processado.", "Último processamento desfeito com 1 erro: nenhum título foi liquidado."
QString situacaoRetorno(const RelatorioRetorno &r);
// Company, bank and account, and the return's key: the heading of every page.
QString cabecalhoRetorno(const RelatorioRetorno &r);

// Raises platform::Error when the database or the return cannot be read.
RelatorioRetorno leRelatorioRetorno(const QString &db, double retorno);

QString relatorioRetornoTexto(const RelatorioRetorno &r);
QString relatorioRetornoHtml(const RelatorioRetorno &r);
// Needs the application object of a graphical process (fonts); raises IOError when the file cannot
// be written.
void gravaRelatorioPdf(const RelatorioRetorno &r, const QString &caminho);
void gravaRelatorioXls(const RelatorioRetorno &r, const QString &caminho);

} // namespace host
