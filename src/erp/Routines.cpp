#include "erp/Routines.h"

#include "erp/Schema.h"

#include "platform/Errors.h"
#include "platform/Query.h"
#include "platform/Values.h"

#include <QRegularExpression>

namespace erp {

using platform::DialectKind;
using platform::Query;

void Routines::SET_EMPRESA(double empresa) {
    if (c_.kind() == DialectKind::SQLite) {
        Query q(c_, QStringLiteral("UPDATE temp.SESSAO_ORBIS SET EMPRESA = :empresa"));
        q.ParamByName(QStringLiteral("empresa")).setAsFloat(empresa);
        q.ExecSQL();
    } else {
        Query q(c_, QStringLiteral("SELECT set_config('orbis.empresa', :empresa, false)"));
        q.ParamByName(QStringLiteral("empresa")).setAsString(QString::number(qint64(empresa)));
        q.Open();
    }
}

double Routines::Get_Empresa() {
    Query q(c_, c_.kind() == DialectKind::SQLite
                    ? QStringLiteral("SELECT EMPRESA FROM temp.SESSAO_ORBIS")
                    : QStringLiteral("SELECT COALESCE(NULLIF(current_setting('orbis.empresa', true), ''), "
                                     "'0')::numeric AS EMPRESA"));
    q.Open();
    return q.IsEmpty() ? 0 : q.Fields(0).AsFloat();
}

void Routines::SET_NLS_PARAMETERS() {
    // Dates travel as ISO text; the session shows them day first, as the ERP's users read them.
    if (c_.kind() == DialectKind::PostgreSQL) c_.execute(QStringLiteral("SET datestyle TO 'ISO, DMY'"));
}

void Routines::SET_ROLE(const QString &role, const QString &password) {
    (void)password; // a PostgreSQL role is granted to the login, not unlocked by a password
    if (role.trimmed().isEmpty() || c_.kind() != DialectKind::PostgreSQL) return;
    c_.execute(QStringLiteral("SET ROLE ") + platform::checkedIdentifier(role, false));
}

QString Routines::sessionUser() {
    Query q(c_, QStringLiteral("SELECT ") + c_.dialect().currentUser() + QStringLiteral(" AS USUARIO"));
    q.Open();
    return q.Fields(0).AsString().trimmed().toUpper();
}

int Routines::right(const char *column, const QString &program) {
    Query q(c_, QStringLiteral("SELECT %1 FROM ORBIS.DIREITOS_USUARIO WHERE USUARIO = :usuario "
                               "AND (PROGRAMA = :programa OR PROGRAMA IS NULL) "
                               "ORDER BY CASE WHEN PROGRAMA IS NULL THEN 1 ELSE 0 END")
                    .arg(QString::fromLatin1(column)));
    q.ParamByName(QStringLiteral("usuario")).setAsString(sessionUser());
    q.ParamByName(QStringLiteral("programa")).setAsString(program);
    q.Open();
    return q.IsEmpty() ? 0 : int(q.Fields(0).AsInteger());
}

int Routines::get_NO_INSERT(const QString &program) {
    return right("NO_INSERT", program);
}
int Routines::get_NO_UPDATE(const QString &program) {
    return right("NO_UPDATE", program);
}
int Routines::get_NO_DELETE(const QString &program) {
    return right("NO_DELETE", program);
}

QString Routines::SO_NUMERO(const QString &text) {
    QString digits;
    for (QChar ch : text)
        if (ch >= u'0' && ch <= u'9') digits += ch;
    return digits;
}

double Routines::VALOR_ESTORNO_PARCIAL(double sequencialTitulo) {
    // What partial settlements already took from the title: a new remittance sends the rest.
    Query q(c_,
            QStringLiteral("SELECT COALESCE(SUM(VALOR_BRUTO), 0) AS VALOR FROM ORBIS_FIN.RECEBIMENTO_TITULO "
                           "WHERE SEQUENCIAL_TITULO_RECEBER = :titulo"));
    q.ParamByName(QStringLiteral("titulo")).setAsFloat(sequencialTitulo);
    q.Open();
    return platform::RoundCents(q.Fields(0).AsFloat());
}

double Routines::VALOR_ABATIMENTO_REMESSA(double sequencialRemessa, double sequencialTitulo,
                                          double sequencialInstrucao, double codigoInstrucao) {
    // The rebate amount travels in the instruction's complement.
    Query q(c_, QStringLiteral(
                    "SELECT COMPLEMENTO FROM ORBIS_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_REMESSA = :remessa "
                    "AND SEQUENCIAL_TITULO_RECEBER = :titulo AND SEQUENCIAL_INSTRUCAO_RECEBER = :instrucao "
                    "AND CODIGO_INSTRUCAO_COBRANCA = :codigo"));
    q.ParamByName(QStringLiteral("remessa")).setAsFloat(sequencialRemessa);
    q.ParamByName(QStringLiteral("titulo")).setAsFloat(sequencialTitulo);
    q.ParamByName(QStringLiteral("instrucao")).setAsFloat(sequencialInstrucao);
    q.ParamByName(QStringLiteral("codigo")).setAsFloat(codigoInstrucao);
    q.Open();
    if (q.IsEmpty()) return 0;
    return platform::RoundCents(platform::StrToFloatDef(q.Fields(0).AsString(), 0));
}

int Routines::POSSUE_INSTRUCAO_REMESSA(double sequencialRemessa, double sequencialTitulo,
                                       double codigoInstrucao) {
    Query q(c_,
            QStringLiteral(
                "SELECT COUNT(*) AS QTDE FROM ORBIS_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_REMESSA <> :remessa "
                "AND SEQUENCIAL_TITULO_RECEBER = :titulo AND CODIGO_INSTRUCAO_COBRANCA = :codigo"));
    q.ParamByName(QStringLiteral("remessa")).setAsFloat(sequencialRemessa);
    q.ParamByName(QStringLiteral("titulo")).setAsFloat(sequencialTitulo);
    q.ParamByName(QStringLiteral("codigo")).setAsFloat(codigoInstrucao);
    q.Open();
    return int(q.Fields(0).AsInteger());
}

int Routines::APENAS_INSTRUCAO_ABATIMENTO(double sequencialRemessa, double sequencialTitulo,
                                          double codigoInstrucao) {
    // Non-zero when the title's only instruction in the remittance is the rebate one.
    Query q(c_, QStringLiteral(
                    "SELECT SUM(CASE WHEN CODIGO_INSTRUCAO_COBRANCA = :codigo THEN 1 ELSE 0 END) AS ABAT, "
                    "COUNT(*) AS TOTAL FROM ORBIS_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_REMESSA = :remessa "
                    "AND SEQUENCIAL_TITULO_RECEBER = :titulo"));
    q.ParamByName(QStringLiteral("remessa")).setAsFloat(sequencialRemessa);
    q.ParamByName(QStringLiteral("titulo")).setAsFloat(sequencialTitulo);
    q.ParamByName(QStringLiteral("codigo")).setAsFloat(codigoInstrucao);
    q.Open();
    const qint64 abat = q.FieldByName(QStringLiteral("ABAT")).AsInteger();
    const qint64 total = q.FieldByName(QStringLiteral("TOTAL")).AsInteger();
    return abat > 0 && abat == total ? 1 : 0;
}

QString Routines::PARCELA(double sequencialTitulo) {
    // The installment is what follows the last "/" or "-" of the title number; "/01" otherwise.
    Query q(
        c_,
        QStringLiteral(
            "SELECT NUMERO_TITULO FROM ORBIS_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :titulo"));
    q.ParamByName(QStringLiteral("titulo")).setAsFloat(sequencialTitulo);
    q.Open();
    const QString numero = q.IsEmpty() ? QString() : q.Fields(0).AsString().trimmed();
    const int cut = std::max(numero.lastIndexOf(u'/'), numero.lastIndexOf(u'-'));
    const qint64 parcela = cut < 0 ? 1 : platform::StrToIntDef(SO_NUMERO(numero.mid(cut + 1)), 1);
    return QStringLiteral("/%1").arg(parcela % 100, 2, 10, QLatin1Char('0'));
}

QVariant Routines::TROCA_INSTRUCAO_COBRANCA(double codigoBanco, const QString &codigo,
                                            const QString &direcao) {
    const bool remessa = direcao.trimmed().toUpper() == u"REM";
    // Instructions the ERP sends (GERA_REMESSA = 1) map outwards; occurrences the bank reports map back.
    Query q(c_,
            remessa
                ? QStringLiteral("SELECT b.CODIGO_INSTRUCAO FROM ORBIS_FIN.INSTRUCAO_BANCO b "
                                 "JOIN ORBIS_FIN.INSTRUCAO_COBRANCA i ON i.CODIGO_INSTRUCAO_COBRANCA = "
                                 "b.CODIGO_INSTRUCAO_COBRANCA "
                                 "WHERE b.CODIGO_BANCO = :banco AND b.CODIGO_INSTRUCAO_COBRANCA = :codigo "
                                 "AND COALESCE(i.GERA_REMESSA, 0) = 1 ORDER BY b.ID_INSTRUCAO_BANCO")
                : QStringLiteral("SELECT b.CODIGO_INSTRUCAO_COBRANCA FROM ORBIS_FIN.INSTRUCAO_BANCO b "
                                 "JOIN ORBIS_FIN.INSTRUCAO_COBRANCA i ON i.CODIGO_INSTRUCAO_COBRANCA = "
                                 "b.CODIGO_INSTRUCAO_COBRANCA "
                                 "WHERE b.CODIGO_BANCO = :banco AND b.CODIGO_INSTRUCAO = :codigo "
                                 "AND COALESCE(i.GERA_REMESSA, 0) = 0 ORDER BY b.ID_INSTRUCAO_BANCO"));
    q.ParamByName(QStringLiteral("banco")).setAsFloat(codigoBanco);
    double number = 0;
    if (!platform::TryStrToFloat(codigo, number)) return QVariant();
    q.ParamByName(QStringLiteral("codigo")).setAsFloat(number);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
}

double Routines::VALOR_ABERTO(double sequencialTitulo) {
    Query q(c_,
            QStringLiteral("SELECT COALESCE(t.VALOR, 0) - %1 AS VALOR_ABERTO FROM ORBIS_FIN.TITULO_RECEBER t "
                           "WHERE t.SEQUENCIAL_TITULO_RECEBER = :titulo")
                .arg(coveredByReceiptsSql(QStringLiteral("t.SEQUENCIAL_TITULO_RECEBER"),
                                          QStringLiteral("ORBIS_FIN."))));
    q.ParamByName(QStringLiteral("titulo")).setAsFloat(sequencialTitulo);
    q.Open();
    if (q.IsEmpty()) return 0;
    const double open = platform::RoundCents(q.Fields(0).AsFloat());
    return open < 0 ? 0 : open;
}

ContaCorrenteRetorno Routines::PPL_CONTA_CORRENTE_RETORNO(double sequencialContaCorrente,
                                                          double sequencialTitulo,
                                                          const QString &carteiraBanco) {
    (void)sequencialTitulo; // the settings are the account's and the wallet's; the title does not change them
    // The wallet's own row wins over the account's general row (wallet Null).
    Query q(c_,
            QStringLiteral("SELECT CODIGO_HISTORICO_BANCARIO, CODIGO_TIPO_BAIXA, CODIGO_CARTEIRA, "
                           "SEQUENCIAL_CONTA_LIQUIDACAO "
                           "FROM ORBIS_FIN.CONTA_CORRENTE_RETORNO WHERE SEQUENCIAL_CONTA_CORRENTE = :conta "
                           "AND (CODIGO_CARTEIRA_BANCO = :carteira OR CODIGO_CARTEIRA_BANCO IS NULL) "
                           "ORDER BY CASE WHEN CODIGO_CARTEIRA_BANCO IS NULL THEN 1 ELSE 0 END"));
    q.ParamByName(QStringLiteral("conta")).setAsFloat(sequencialContaCorrente);
    q.ParamByName(QStringLiteral("carteira")).setAsFloat(platform::StrToFloatDef(carteiraBanco, -1));
    q.Open();
    ContaCorrenteRetorno row;
    if (q.IsEmpty()) return row;
    row.CODIGO_HISTORICO_BANCARIO = q.Fields(0).Value();
    row.CODIGO_TIPO_BAIXA = q.Fields(1).Value();
    row.CODIGO_CARTEIRA = q.Fields(2).Value();
    row.SEQUENCIAL_CONTA_LIQUIDACAO = q.Fields(3).Value();
    return row;
}

} // namespace erp
