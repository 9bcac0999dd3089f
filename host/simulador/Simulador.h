#pragma once
// The bank's side of collection, for trying the module without a bank. Each family of remittance
// layouts has its simulated bank: it reads a remittance by the bank's own published positions (never
// through the module's generators, so a generator that writes a field in the wrong place shows up
// in the return the module reads back) and writes the return that bank would send: every title
// registered, then the given share of the titles paid, with the bank's fee and a credit on the next
// business day.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace host::simulador {

// What the simulated bank is asked.
struct Pedido {
    double percentualLiquidar = 0; // share of the titles paid, 0 to 100, first titles of the file first
    QDate dataOcorrencia;          // the day the bank reports
};

// The return the bank sends, and what it holds.
struct Resposta {
    QStringList registros; // the records, without line ends
    int titulos = 0;       // titles the remittance registers
    int confirmados = 0;   // entry confirmations written
    int liquidados = 0;    // settlements written
};

struct Familia {
    QString nome; // the layout, for messages ("Bradesco CNAB 400")
    // True when the remittance's records (decoded, without line ends) are of this family.
    std::function<bool(const QStringList &registros)> reconhece;
    // The return; raises platform::Error naming the record and positions of what it cannot read.
    std::function<Resposta(const QStringList &registros, const QString &nomeArquivo, const Pedido &pedido)>
        responde;
    // The importers that read the return it writes.
    QStringList importadores;
};

// Every family the simulated bank answers, in the order they are tried.
const std::vector<Familia> &familias();
// The family of a remittance, or nullptr.
const Familia *familiaDaRemessa(const QStringList &registros);
// True when some family's return is read by this importer.
bool importadorSimulado(const QString &importador);

// ---- Rules every family's bank follows

// The first business day after the occurrence: the bank credits what it received on the next day it
// opens (weekends skipped; holidays are not simulated).
QDate proximoDiaUtil(const QDate &data);
// How many of `titulos` titles are paid at `percentual` %: rounded down, with a small tolerance so
// that 29 % of 100 titles is 29.
int titulosALiquidar(int titulos, double percentual);
// A value in cents, zero-filled to `tamanho` digits.
QString numero(qint64 valor, int tamanho);
QString ddmmyy(const QDate &data);
QString ddmmyyyy(const QDate &data);
bool somenteDigitos(const QString &texto);
// `tamanho` zeros; a text left-aligned in `tamanho` blank-filled positions.
QString zerados(int tamanho);
QString alfa(const QString &texto, int tamanho);
// The title's value of a remittance detail (positions 127-139 in cents), which must be a
// 400-character record (or 444 with the invoice key, where the layout has that file); raises
// platform::Error naming the record (1-based `numero`) and what is wrong.
qint64 valorDoDetalhe(const QString &registro, qsizetype numero, const QString &nomeArquivo,
                      bool aceita444 = false);

// What a bank reports of one title.
struct OcorrenciaRetorno {
    QString codigo;  // "02" entry confirmed, "06" settled
    qint64 tarifa;   // collection fee, cents
    qint64 pago;     // amount paid, cents
    QString credito; // credit date DDMMYY, or zeros when nothing is credited
};
// The answer of the banks whose returns close with a trailer of totals ("9201", the bank, the titles
// registered and settled with their values): the header, the entry confirmation (02) of every title,
// the settlement (06) of the first titles paid with the fee and the credit on the next business day,
// and the trailer. `valores` are the titles' values in file order; `detalhe` writes title i's record
// for an occurrence, with the record's number.
Resposta respostaComTotais(const QString &header, const QString &banco, const QList<qint64> &valores,
                           qint64 tarifa, const Pedido &pedido,
                           const std::function<QString(int, const OcorrenciaRetorno &, int)> &detalhe);

QString zeros(int tamanho);
// The title value of detail record `registro` (1-based) of remittance `nome`, in cents; raises
// platform::Error naming the record and positions when they do not hold digits.
qint64 valorDoTitulo(const QString &detalhe, qsizetype registro, const QString &nome, int posicao,
                     int tamanho);
// The bank's answer for `titulos` titles in file order: an entry confirmation for each, then the
// settlement of the first ones paid (`pedido`'s share). `escreve` writes the records of one title's
// occurrence into the return. Fills the counts of the answer.
void respondeTitulos(Resposta &resposta, int titulos, const Pedido &pedido,
                     const std::function<void(int titulo, bool liquidado)> &escreve);

// The value of a remittance detail in cents, at 127-139 where every CNAB 400 layout writes it, after
// checking the record is 400 characters long. Raises platform::Error naming the record (`indice`,
// 0-based, in the file `nomeArquivo`) and what is wrong with it; `banco` names the bank with its
// article ("da Caixa").
qint64 valorDoDetalhe(const QString &registro, qsizetype indice, const QString &nomeArquivo,
                      const QString &banco);

// The return a bank sends for `titulos` titles: the header, an entry confirmation for each title,
// then the settlement of the first titles paid, and the trailer (told how many were settled). Each
// record is given its number in the file.
Resposta respondeTitulos(int titulos, const Pedido &pedido, const std::function<QString()> &header,
                         const std::function<QString(int titulo, bool liquidacao, int sequencia)> &detalhe,
                         const std::function<QString(int liquidados, int sequencia)> &trailer);

// ---- The families (one file each)
Familia bradesco();
Familia itau();
Familia safra();
Familia correspondente();
Familia votorantim();
Familia catalogo400();
Familia cnab240(); // any bank's CNAB 240, Sicoob's included
Familia sicoob();
Familia sicredi();
Familia bancoDoBrasil();
Familia caixa();
Familia santander();

} // namespace host::simulador
