#pragma once
// `cobranca retorno relatorio`: what a return did, read back from the ERP database: its lines by
// occurrence, the titles its processing settled with amounts and fees, and the lines rejected with
// their errors; on the terminal, as a PDF, or as the spreadsheet the screens export.

#include <QDate>
#include <QString>
#include <vector>

namespace host {

struct RelatorioRetorno {
    double retorno = 0;
    double empresa = 0, banco = 0;
    QString conta, arquivo;
    QDate data;
    int linhas = 0, processadas = 0;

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

// Raises platform::Error when the database or the return cannot be read.
RelatorioRetorno leRelatorioRetorno(const QString &db, double retorno);

QString relatorioRetornoTexto(const RelatorioRetorno &r);
QString relatorioRetornoHtml(const RelatorioRetorno &r);
// Needs the application object of a graphical process (fonts); raises IOError when the file cannot
// be written.
void gravaRelatorioPdf(const RelatorioRetorno &r, const QString &caminho);
void gravaRelatorioXls(const RelatorioRetorno &r, const QString &caminho);

} // namespace host
