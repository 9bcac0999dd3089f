#pragma once
// The frame every return-file importer follows: refuse a file whose name does not fit the bank,
// count the lines for the progress bar, accept or refuse the account's layout, read every record
// into typed return lines, and hand them to the target, which finds their titles and accounts and
// stores them. Layouts give only what differs (record tests, positions, rules) as pure functions
// of a record; the order of the steps and the file handling live here once.

#include "importers/ImportTarget.h"
#include "importers/LinhaRetorno.h"
#include "importers/RecordReader.h"

#include <QFile>
#include <QString>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace importers {

struct ImporterLayout {
    double bank = 0;         // passed to the file-name check; 0: the bank of the return being imported
    QString fileNameMessage; // shown when the file name does not fit
    QString layoutMessage;   // shown when the account's layout is item 0 and not accepted
    std::set<int> layouts;   // accepted items of "Layout do Arquivo"
    // The bank codes the file's header may carry (CabecalhoRetorno::banco): a file of another bank
    // is refused. Empty: the layout's header names no bank.
    std::set<QString> headerBanks;
    // Width of the layout's detail records (400, 444, 240): a detail of another width is not read
    // as the layout says, so it is never settled. 0: not checked.
    int recordWidth = 400;
    // Where the layout items read records of different widths (Sicoob: CNAB 240 on item 0, CNAB 400
    // on item 1): the width of each listed item; the others use recordWidth.
    std::map<int, int> recordWidths;
    int widthFor(int layoutItem) const {
        const auto it = recordWidths.find(layoutItem);
        return it == recordWidths.end() ? recordWidth : it->second;
    }
    // Importers that serve any bank (CNAB 240): the return's own bank (the screen's codigo_banco) is
    // the bank of the file-name check and of its message ("o Banco 85."), and the bank the file's
    // header must carry; `bank`, `fileNameMessage` and `headerBanks` are then not used.
    bool bancoDoRetorno = false;

    // Header record: recognised by isHeader, its facts read by header.
    std::function<bool(const RecordReader &)> isHeader;
    std::function<void(const RecordReader &, CabecalhoRetorno &)> header;
    // Detail record: recognised by isDetail, read into one line by detail (which sees the file read
    // so far: the header's facts, the layout item, the return's bank).
    std::function<bool(const RecordReader &)> isDetail;
    std::function<LinhaRetorno(const RecordReader &, const LeituraRetorno &)> detail;
    // Layouts whose line spans several records (a CNAB 240 segment T and the segments after it):
    // reads any record, starting or completing lines. When set, it replaces isDetail and detail.
    std::function<void(const RecordReader &, LeituraRetorno &)> record;
    // A check of the file against the screen before its lines are read (the account the file
    // belongs to): false ends the import with no line. What it finds goes into the reading that
    // follows (LeituraRetorno::conta, numeroConta), where the records see it.
    std::function<bool(ImportTarget &, LeituraRetorno &)> prepare;
};

// The CNAB 400 return header ("02RETORNO") as the banks write it: the company's code at the bank
// from position 27, the bank's code at 77-79 and its name from 80, the file's date (DDMMYY) from
// 95. Where a bank moves or widens one of these, its layout gives its own span.
struct Cabecalho400 {
    Span empresa{27, 20};
    Span nomeBanco{80, 15};
    Span data{95, 6};
};
bool isHeader400(const RecordReader &record);
void leCabecalho400(const RecordReader &record, CabecalhoRetorno &cabecalho, const Cabecalho400 &campos = {});

// The layout of the member exported under `exportName` among a family's member table, each member's
// layout made once by `layoutOf`; nullptr when the name is not a member's.
template <typename Member, std::size_t N>
const ImporterLayout *memberLayout(const Member (&members)[N], QLatin1StringView exportName,
                                   ImporterLayout (*layoutOf)(const Member &)) {
    static const std::vector<std::pair<const char *, ImporterLayout>> layouts = [&] {
        std::vector<std::pair<const char *, ImporterLayout>> all;
        for (const Member &m : members)
            all.emplace_back(m.exportName, layoutOf(m));
        return all;
    }();
    for (const auto &[name, layout] : layouts)
        if (exportName == QLatin1StringView(name)) return &layout;
    return nullptr;
}

// "Nome do arquivo fora do padrão para <label>\rVerifique os prefixos e extensões de retorno,
// cadastrados no Banco." (label with its article and final full stop: "o Banco Bradesco.").
QString fileNameMessage(const QString &label);
// "Layout \"CNAB240\" não disponível para <label>" (label with its article and full stop).
QString layoutMessage(const QString &label);

// Reads the records of a file into typed lines, with no database and no screen. `step` is called
// once per record read.
// `inicial` is the reading as the layout's check of the file left it.
LeituraRetorno readRecords(const ImporterLayout &layout, class ReturnFile &file, int layoutItem,
                           double codigoBanco, const std::function<void()> &step = {},
                           LeituraRetorno inicial = {});
// The same over records held in memory (tests, files already read).
LeituraRetorno readRecords(const ImporterLayout &layout, const QStringList &records, int layoutItem = 1,
                           double codigoBanco = 0, LeituraRetorno inicial = {});

// The refusal of a file whose header names another bank than the layout's (or, for layouts of any
// bank, the return's `codigoBanco`); empty when the file may be read.
QString headerBankProblem(const ImporterLayout &layout, const LeituraRetorno &leitura, double codigoBanco);

// Runs the frame for the host's variable that holds the target.
void runImporter(ImportTarget **form, const ImporterLayout &layout);

// A return file read line by line: lines end with CR LF or LF; the text is decoded from the
// configured code page; a UTF-8 byte-order mark at the start is not part of the first record. Only
// the first kMaxRecord bytes of a line are kept, the rest skipped: no layout reads that far, and a
// binary file without line ends cannot fill memory.
class ReturnFile {
public:
    static constexpr qint64 kMaxRecord = 64 * 1024;
    explicit ReturnFile(const QString &path); // raises IOError when the file cannot be read
    bool readLine(QString &line);             // false at the end of the file

    // True when the file is UTF-8 text with characters of more than one byte (an accented letter).
    static bool isMultibyteUtf8(const QString &path);
    // The number of lines readLine yields, counted without holding the file in memory.
    static int countLines(const QString &path);

private:
    QFile file_;
    bool first_ = true;
    bool utf8_ = false;
};

// ------------------------------------------------------------------------------ finding the keys

// The lookups a line's title and account are found with (the return detail screen's services).
class Localizador {
public:
    virtual ~Localizador() = default;
    virtual double LocalizaSequencialTitulo(double codigoBanco, double chaveTitulo,
                                            const QString &nossoNumero, double SeqConta) = 0;
    virtual double LocalizaTituloFactoring(double codigoBanco, const QString &identificadorTitulo) = 0;
    virtual void LocalizaChaveConta(double codigoBanco, double numeroConta,
                                    const QString &identificacaoEmpresaBanco, double chaveTitulo,
                                    double &chaveConta, double &chaveContaOriginal,
                                    double &cobrancaCaucionada, double carteirabanco) = 0;
};

// The keys a line ends up with.
struct ChavesLinha {
    double titulo = 0;        // SEQUENCIAL_TITULO_RECEBER (0: not found)
    double conta = 0;         // SEQUENCIAL_CONTA_CORRENTE
    double contaOriginal = 0; // SEQUENCIAL_CONTA_ORIGINAL
    QDate dataCredito;        // DATA_CREDITO once the account's kind is known
};

// Finds the title, then the account, of one line, in the order the lookups depend on each other.
// `cobrancaCaucionada` is the guaranteed-collection flag of the last account found in the file: 0
// when the import starts, kept from one line to the next when a lookup finds no account.
ChavesLinha localizaChaves(const LinhaRetorno &linha, Localizador &localizador, double &cobrancaCaucionada);

// Every column the file gives a line, its keys included, with its value (a null QVariant clears the
// column): the one mapping of a typed line onto a row of ORBIS_FIN.ARQUIVO_RETORNO.
void colunasDaLinha(const LinhaRetorno &linha, const ChavesLinha &chaves,
                    const std::function<void(const char *, const QVariant &)> &coluna);

} // namespace importers
