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
#include <memory>

namespace returns {

class Matching {
public:
    explicit Matching(platform::Connection &connection);
    ~Matching();

    // Forgets what was built for the banks (titles may have changed: a new import starts here).
    void reset();

    double LocalizaSequencialTitulo(double codigoBanco, double chaveTitulo, const QString &nossoNumero,
                                    double SeqConta);
    double LocalizaTituloFactoring(double codigoBanco, const QString &identificadorTitulo);
    void LocalizaChaveConta(double codigoBanco, double numeroConta, const QString &identificacaoEmpresaBanco,
                            double chaveTitulo, double &chaveConta, double &chaveContaOriginal,
                            double &cobrancaCaucionada, double carteirabanco);
    // Completes the current row of `linha` (a return line in edit or insert state). `codigoBanco`
    // is the return's bank. Raises the silent abort after its warning when the company discounts
    // by rebate instruction without one configured.
    bool BuscaDadosTitulo(platform::DataSet &linha, double codigoBanco, double ContaCorrente,
                          double ContaCorrenteOriginal, double TituloReceber, bool SetarDadosOcorrencia,
                          bool SetarDadosParametros, bool SetarValorRecebimento, bool SetarDadosConta,
                          bool SetarDadosAgencia);
    double BuscaInstrucaoBanco(double InstrucaoRecebida, double Banco);
    double BuscaInstrucaoBancoLiquida(double InstrucaoRecebida, double Banco);
    double RetornaTitCartCobranca(double ACod, double ATipoCobranca1, double ATipoCobranca2);
    double RetornadoCartCobranca(double ASequencial);
    QString TipoComplemento(double ACod);

private:
    struct Cache;
    platform::Connection &c_;
    std::unique_ptr<Cache> cache_;
};

} // namespace returns
