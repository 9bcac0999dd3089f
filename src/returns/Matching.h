#pragma once
// Title and account matching: turns what a return line says (control number, the bank's title
// number, account number, company code at the bank) into the ERP's keys, and completes a line
// from the title, its account and the company's financial parameters. The return detail screen
// offers these services to the importers and the processing.
//
// An import asks for thousands of lines against a bank's whole portfolio, so what a lookup needs
// of the bank's titles (the digits of every bank number, the number each would print) is built
// once per bank and kept until reset(), instead of scanning the titles for every line.

#include "platform/Connection.h"
#include "platform/DataSet.h"

#include <QString>
#include <QVector>
#include <memory>
#include <optional>

namespace returns {

// The account a line or a file belongs to.
struct ContaLocalizada {
    double conta = 0;         // where its money is booked: the account's settlement account, or itself
    double contaOriginal = 0; // the account found (0: none)
    // The found account's guaranteed-collection flag; unset when no account was found.
    std::optional<double> caucionada;
};

// The company's settings forbid completing a line: the whole import stops. Raised inside the
// import's transaction; the caller shows `mensagem` once the transaction is undone.
class RecusaDosParametros : public std::exception {
public:
    explicit RecusaDosParametros(const QString &mensagem) : mensagem_(mensagem), utf8_(mensagem.toUtf8()) {}
    const QString &mensagem() const { return mensagem_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString mensagem_;
    QByteArray utf8_;
};

class Matching {
public:
    explicit Matching(platform::Connection &connection);
    ~Matching();

    // Forgets what was built for the banks (titles may have changed: a new import starts here).
    void reset();
    // Titles are found among those of this company and its branches only (0: any company): a
    // return never settles another company's titles. Forgets what was built for the banks.
    void setEmpresa(double empresa);
    // Reads at once, for a whole file, the titles with these keys and what completing their lines
    // needs of them; later lookups and completions of these keys use what was read. Runs inside
    // the caller's transaction (the keys travel through the key list).
    void LeTitulos(const QVector<double> &chaves);
    // The settlement date of a title read with the file (Null when it is open or was not read).
    QVariant DataBaixaTitulo(double titulo) const;

    double LocalizaSequencialTitulo(double codigoBanco, double chaveTitulo, const QString &nossoNumero,
                                    double SeqConta);
    double LocalizaTituloFactoring(double codigoBanco, const QString &identificadorTitulo);
    // `chaveConta`: the account the caller already knows (0: none).
    ContaLocalizada LocalizaChaveConta(double codigoBanco, double numeroConta,
                                       const QString &identificacaoEmpresaBanco, double chaveTitulo,
                                       double chaveConta, double carteirabanco);
    // Completes the current row of `linha` (a return line in edit or insert state). `codigoBanco`
    // is the return's bank. Raises RecusaDosParametros when the company discounts by rebate
    // instruction without one configured.
    bool BuscaDadosTitulo(platform::DataSet &linha, double codigoBanco, double ContaCorrente,
                          double ContaCorrenteOriginal, double TituloReceber, bool SetarDadosOcorrencia,
                          bool SetarDadosParametros, bool SetarValorRecebimento, bool SetarDadosConta,
                          bool SetarDadosAgencia);
    // A boleto web-service line before processing: the title's due date and whether it is overdue,
    // the settlement settings (surcharge and discount accounts, settlement type, history, movement
    // kind) and the split of the line's own payment, as a file line gets them. False when the
    // title is not there.
    bool ValoresServicoBoletos(platform::DataSet &linha, double ContaCorrenteOriginal, double TituloReceber);
    double BuscaInstrucaoBanco(double InstrucaoRecebida, double Banco);
    double BuscaInstrucaoBancoLiquida(double InstrucaoRecebida, double Banco);
    double RetornaTitCartCobranca(double ACod, double ATipoCobranca1, double ATipoCobranca2);
    double RetornadoCartCobranca(double ASequencial);
    QString TipoComplemento(double ACod);

private:
    struct Cache;
    bool daEmpresa(double titulo, const QVariant &empresaDoTitulo);
    // The title's row for the completion (read with the file, or now); nullptr when none.
    const platform::DataSet::Row *dadosDoTitulo(double titulo);
    void copiaParametros(platform::DataSet &linha, const platform::DataSet::Row *dados,
                         double ContaCorrenteOriginal, double TituloReceber, bool tudo);
    static void valoresRecebimento(platform::DataSet &linha, const platform::DataSet::Row &dados);
    platform::Connection &c_;
    std::unique_ptr<Cache> cache_;
    double empresa_ = 0;
};

} // namespace returns
