#pragma once
// The ERP database's stored routines the module relies on, one method each, answered on the
// module's connection. Where the ERP keeps a routine in a package, the method carries the
// routine's own name so a reader finds it from the statement that calls it.

#include "platform/Connection.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace erp {

// One row of the per-account, per-wallet return settings; any member may be Null.
struct ContaCorrenteRetorno {
    QVariant CODIGO_HISTORICO_BANCARIO;
    QVariant CODIGO_TIPO_BAIXA;
    QVariant CODIGO_CARTEIRA;
    QVariant SEQUENCIAL_CONTA_LIQUIDACAO;
};

class Routines {
public:
    explicit Routines(platform::Connection &connection) : c_(connection) {}

    // ORBIS.PKG_ORBIS: the company the session works for.
    void SET_EMPRESA(double empresa);
    double Get_Empresa();
    // ORBIS.SET_NLS_PARAMETERS: the session's national-language settings.
    void SET_NLS_PARAMETERS();
    // The role the module's statements run under (a deployment setting; the password is a
    // secret and never leaves this call).
    void SET_ROLE(const QString &role, const QString &password);

    // ORBIS.PKG_ORBIS.get_NO_*: 1 when the session's user lacks the right, Null read as 0.
    // Rights are kept per user, optionally per program (screen); a program row wins over the
    // user's general row.
    int get_NO_INSERT(const QString &program = QString());
    int get_NO_UPDATE(const QString &program = QString());
    int get_NO_DELETE(const QString &program = QString());
    QString sessionUser();

    // ORBIS.SO_NUMERO: the digits of a text.
    static QString SO_NUMERO(const QString &text);

    // ORBIS_FIN.PKG_REMESSA
    double VALOR_ESTORNO_PARCIAL(double sequencialTitulo);
    // ORBIS_FIN.VALOR_ABATIMENTO_REMESSA: rebate of an instruction (0 when none).
    double VALOR_ABATIMENTO_REMESSA(double sequencialRemessa, double sequencialTitulo,
                                    double sequencialInstrucao, double codigoInstrucao);
    // ORBIS_FIN.POSSUE_INSTRUCAO_REMESSA: non-zero when the title's instruction of that code already
    // went to the bank in another remittance, so this one must not send it again.
    // ORBIS_FIN.APENAS_INSTRUCAO_ABATIMENTO: non-zero when the title's only instruction in the
    // remittance is the rebate.
    int POSSUE_INSTRUCAO_REMESSA(double sequencialRemessa, double sequencialTitulo, double codigoInstrucao);
    int APENAS_INSTRUCAO_ABATIMENTO(double sequencialRemessa, double sequencialTitulo,
                                    double codigoInstrucao);
    // ORBIS_FIN.PARCELA: installment text of a title ("/01" style; characters 2-3 are the number).
    QString PARCELA(double sequencialTitulo);
    // ORBIS_FIN.PKG_INSTRUCAO_COBRANCA.TROCA_INSTRUCAO_COBRANCA: "REM" gives the bank's code for an
    // ERP instruction, "RET" the ERP instruction for a bank occurrence; Null when unmapped.
    QVariant TROCA_INSTRUCAO_COBRANCA(double codigoBanco, const QString &codigo, const QString &direcao);
    // ORBIS_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO: title value less its receipts.
    double VALOR_ABERTO(double sequencialTitulo);
    // ORBIS_FIN.PKG_CONTA_CORRENTE.PPL_CONTA_CORRENTE_RETORNO
    ContaCorrenteRetorno PPL_CONTA_CORRENTE_RETORNO(double sequencialContaCorrente, double sequencialTitulo,
                                                    const QString &carteiraBanco);

private:
    int right(const char *column, const QString &program);
    platform::Connection &c_;
};

} // namespace erp
