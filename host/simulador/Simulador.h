#pragma once
// The bank's side of collection, for trying the module without a bank. Each family of remittance
// layouts has its simulated bank: it reads a remittance by the bank's own published positions (never
// through the module's generators, so a generator that writes a field in the wrong place shows up
// in the return the module reads back) and writes the return that bank would send: every title
// registered and every other instruction confirmed, then the given share of the titles paid, each
// once, with the bank's fee and a credit on the next business day.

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
    // The importer the account reads its returns with. A bank that writes more than one return
    // layout answers in the one agreed with the account, which this names (empty: the bank's own).
    QString importador;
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

// ---- Answering title by title

// One detail of the remittance as the bank reads it: the title it names and what it asks of it.
// A title may come in several details of one remittance: its entry and, say, a new due date.
struct Instrucao {
    QString titulo;    // what tells the title apart in the remittance: its numbers, as written
    QString movimento; // the instruction: "01" entry, "02" write-off, "04" rebate, "06" due date,
                       // "09" protest
    qint64 valor = 0;  // the title's value, cents
};

// What the bank reports of a title.
enum class Evento { Entrada, Baixa, Abatimento, Vencimento, Protesto, Liquidacao };
// The occurrence code of an event in the banks' returns (CNAB 400 and the CNAB 240 segment T alike):
// "02" entry confirmed, "09" written off, "12" rebate granted, "14" due date changed, "19" protest
// instruction received, "06" settled.
QString codigoDoEvento(Evento evento);

// One record of the answer: the detail it answers (index in the remittance's details) and the event.
struct Passo {
    int instrucao;
    Evento evento;
};

// The bank's answer, title by title: the confirmation matching each instruction in file order (a
// title's entry confirmed once; an instruction the bank does not know is left unanswered), then the
// settlement of the first registered titles paid (`pedido`'s share), each at most once, on the
// detail of its entry.
struct Plano {
    QList<Passo> passos;
    int titulos = 0;     // titles registered (with an entry)
    int confirmados = 0; // entry confirmations
    int liquidados = 0;
    qint64 valorTitulos = 0, valorLiquidados = 0; // of the registered titles
    int emCobranca() const { return titulos - liquidados; }
    qint64 valorEmCobranca() const { return valorTitulos - valorLiquidados; }
};
Plano planoDaResposta(const QList<Instrucao> &instrucoes, const Pedido &pedido);
// For each detail, the 1-based order of its title among the remittance's titles: the number a bank
// gives a title sent without one is the same for every detail of that title.
QList<int> ordemDosTitulos(const QList<Instrucao> &instrucoes);

// What a bank reports of one title.
struct OcorrenciaRetorno {
    QString codigo;  // "02" entry confirmed, "06" settled
    qint64 tarifa;   // collection fee, cents
    qint64 pago;     // amount paid, cents
    QString credito; // credit date DDMMYY, or zeros when nothing is credited
};
// The answer of the banks whose returns close with a trailer of totals ("9201", the bank, the titles
// registered and settled with their values): the header, the plan's records, and the trailer.
// `detalhe` writes the record answering detail i of the remittance, with the record's number.
Resposta respostaComTotais(const QString &header, const QString &banco, const QList<Instrucao> &instrucoes,
                           qint64 tarifa, const Pedido &pedido,
                           const std::function<QString(int, const OcorrenciaRetorno &, int)> &detalhe);

QString zeros(int tamanho);
// The title value of detail record `registro` (1-based) of remittance `nome`, in cents; raises
// platform::Error naming the record and positions when they do not hold digits.
qint64 valorDoTitulo(const QString &detalhe, qsizetype registro, const QString &nome, int posicao,
                     int tamanho);
// The plan's records, each written by `escreve` (the detail it answers, the event); the counts of
// the answer filled from the plan, which is returned for the trailer.
Plano respondeTitulos(Resposta &resposta, const QList<Instrucao> &instrucoes, const Pedido &pedido,
                      const std::function<void(int instrucao, Evento evento)> &escreve);

// The value of a remittance detail in cents, at 127-139 where every CNAB 400 layout writes it, after
// checking the record is 400 characters long. Raises platform::Error naming the record (`indice`,
// 0-based, in the file `nomeArquivo`) and what is wrong with it; `banco` names the bank with its
// article ("da Caixa").
qint64 valorDoDetalhe(const QString &registro, qsizetype indice, const QString &nomeArquivo,
                      const QString &banco);

// The return a bank sends: the header, the plan's records, and the trailer (told the plan). Each
// record is given its number in the file.
Resposta respondeTitulos(const QList<Instrucao> &instrucoes, const Pedido &pedido,
                         const std::function<QString()> &header,
                         const std::function<QString(int instrucao, Evento evento, int sequencia)> &detalhe,
                         const std::function<QString(const Plano &plano, int sequencia)> &trailer);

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
