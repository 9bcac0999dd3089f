#pragma once
// One detail of a bank return as its layout reads it: what the bank says happened to a title
// (occurrence, dates, amounts, numbers, reasons) and how the title and the account are to be found.
// Layouts fill it from the record alone, with no database and no screen; the import service then
// finds the title and the account, completes the line from the ERP and stores it as a row of
// ORBIS_FIN.ARQUIVO_RETORNO. Members named in upper case are the columns they become.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace importers {

// How the title of a line is found.
struct BuscaTitulo {
    enum class Modo {
        Localiza,       // LocalizaSequencialTitulo(banco, chave, nossoNumero, conta)
        ChaveDoArquivo, // no lookup: the key the file carries is the title
        Factoring,      // LocalizaTituloFactoring(bancoFactoring, identificador), then Localiza
    };
    Modo modo = Modo::Localiza;
    double banco = 0;    // bank code of the lookup
    double chave = 0;    // title key the remittance wrote into the file (0: none)
    QString nossoNumero; // the bank's number of the title, as the lookup receives it
    double conta = 0;    // account the title must belong to (0: any)
    // Tried in order, with no key, while no title was found (the bank's number in other forms).
    QStringList outrosNossosNumeros;
    double bancoFactoring = 0;
    QString identificador; // bank-side identifier of the title (Factoring)
};

// How the account of a line is found (LocalizaChaveConta).
struct BuscaConta {
    bool busca = true;      // false: the layout reads no account (the import puts the return's)
    double banco = 0;       // bank code of the lookup
    double numeroConta = 0; // account number in the file (0: none)
    QString identificacao;  // the company's identification at the bank
    double chave = 0;       // account key the remittance wrote into the file (0: none)
    double carteira = 0;    // the bank's wallet (0: none)
};

// When processing may record a receipt for the line (EXECUTA_MOV_BANCARIO).
struct Liquidacao {
    // Above 0: the bank's return instruction with the line's occurrence decides
    // (BuscaInstrucaoBancoLiquida with this bank).
    double bancoInstrucao = 0;
    // Otherwise the layout's own rule decided.
    bool liquida = false;

    static Liquidacao pelaInstrucao(double banco) { return {banco, false}; }
    static Liquidacao fixa(bool liquida) { return {0, liquida}; }
};

struct LinhaRetorno {
    BuscaTitulo titulo;
    BuscaConta conta;
    Liquidacao liquidacao;

    // Columns as the file gives them. A null text, an invalid date or a null variant is not written
    // (the column keeps what a new line starts with); amounts start at 0.
    QVariant CODIGO_EMPRESA_BANCO;
    QString IDENTIFICACAO_EMPRESA;
    double LINHA = 0;
    QString SEU_NUMERO;
    QString NOSSO_NUMERO;
    QString NOSSO_NUMERO_CORRESPONDENTE;
    double CODIGO_OCORRENCIA = 0;
    QString MOTIVO_REJEICAO;
    QString MOTIVO_PROTESTO;
    QVariant IDENTIFICADOR_TITULO_BANCO;
    QVariant CARTEIRA_BANCO;
    QVariant TIPO_COBRANCA1, TIPO_COBRANCA2;
    QString NUMERO_TITULO;
    QDate DATA_VENCIMENTO;
    QDate DATA_MOVIMENTO;
    QDate DATA_OPERACAO;
    QDate DATA_CREDITO;
    // The credit date when the line's account is guaranteed collection (caucionada); unset: the
    // account's kind does not change it.
    std::optional<QDate> DATA_CREDITO_CAUCIONADA;
    double VALOR_PAGO = 0;
    double VALOR_DESPESA = 0;
    double VALOR_ENCARGOS = 0;
    double VALOR_ACRESCIMO = 0;
    double VALOR_DESCONTO = 0;

    // What reading the record found wrong (a field that is not what the layout says), for the
    // line's import remarks. A line with any of these is never settled.
    QStringList problemas;
    // What the reading found odd without making the line's fields wrong (a record shorter than
    // its layout: the fields past its end read as blank), for the operator reading the file.
    QStringList avisos;
    // The message of an error row of the return's log written for this line (empty: none).
    QString erroLog;
};

// What the header (and trailer) records say of the file as a whole.
struct CabecalhoRetorno {
    QString banco;     // the bank code the header carries (empty: the layout has none)
    QString nomeBanco; // the bank's name in the header
    QString empresa;   // the company's code or identification at the bank
    QString agencia;   // agency and account, where the header names them
    QString conta;
    QDate dataArquivo;   // the file's date
    QString dataCredito; // the header's credit date as written, fallback for the details
    int largura = 0;     // width of the first record
};

// One file read by a layout: the header's facts and the lines, in file order.
struct LeituraRetorno {
    // What the file is read for: the account's layout item ("Layout do Arquivo": 0 CNAB240
    // Febraban, 1 CNAB 400, 2 CNAB 444, 3 CNAB240 Autbank) and the return's bank.
    int layout = 1;
    double codigoBanco = 0;

    // The account the file belongs to, as the layout's check of the file before its lines found it
    // (the account a Sicredi trailer names): its key and its number at the bank; 0 when none.
    double conta = 0;
    double numeroConta = 0;

    CabecalhoRetorno cabecalho;
    std::vector<LinhaRetorno> linhas;
    // A reading that hands its lines on as it goes (readRecords with a sink) holds only the lines
    // a later record may still change: `entregues` lines were handed on before `linhas[0]`.
    std::size_t entregues = 0;
    std::size_t totalLinhas() const { return entregues + linhas.size(); }
    // What a later record found wrong with lines already handed on (a trailer's count): the lines
    // numbered [primeira, ultima) among all the file's lines.
    struct ProblemaTardio {
        std::size_t primeira = 0, ultima = 0;
        QString problema;
    };
    std::vector<ProblemaTardio> tardios;
    // The batch being read, for layouts whose lines come in batches of segments (CNAB 240): where it
    // began, to check its trailer's count, and whether the last line may still be completed by the
    // segments that follow it (only until a record other than a segment comes between).
    struct Lote {
        int registroInicial = 0;       // the batch header's number among the records read
        std::size_t primeiraLinha = 0; // its first line, numbered among all the file's lines
        bool linhaAberta = false;
    } lote;
    int registros = 0; // records read, headers and trailers included
    // The first record was neither a header nor a detail of the layout: where a bank's file has
    // its header, this one has something else.
    bool primeiroEstranho = false;
    int detalhes = 0; // detail records met (a layout may make one line of several)
};

} // namespace importers
