#pragma once
// Small stateless database utilities every screen and bank routine uses. Each runs one short-lived
// query on the main connection. Names handed over by callers must be plain identifiers; values
// are always bound.

#include "platform/Components.h"
#include "platform/Connection.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace session {

// First column of the first row of "SELECT column FROM table WHERE keyColumn = :1" (and the
// condition, whose :NAME values come in conditionParams), as text; Null when there is no row.
QVariant BuscaValorCampo(const QString &table, const QString &column, const QString &keyColumn,
                         const QVariant &keyValue, const QString &condition = QString(),
                         const QVariantMap &conditionParams = {});
// A column of the ERP's configuration row with its own type; Null when the table is empty.
QVariant LerConfiguracao(const QString &column);
// The company the session works for.
qint64 EmpresaSessao();
// Next value of a sequence; any failure reads "Sequence <name> não existe!".
double ProximoSequencial(const QString &sequence);
// The database server's current date and time.
QDateTime DataHoraServidor();
void LimpaClausulaIn(int chave);
// Integer, floating, currency and byte values go to NUMERO, dates to DATA, text to CARACTER;
// anything else raises "Tipo de dado inválido!".
void InsereClausulaIn(int chave, const QVariant &value);
// Writes an audit entry when the ERP's audit switch "ativa_log_auditoria" is 0; false otherwise
// or on any error.
bool GravaLogAuditoria(const QString &form, const QString &action, const QString &observacao);
// Every occurrence of pattern, left to right, replaced text not scanned again; case-sensitive.
QString SubstituiTexto(const QString &text, const QString &pattern, const QString &replacement);

// Every control below the container, at any depth: edits (plain and data-aware) become read-only
// when `enabled` is false and editable when true; buttons, radio groups, combo boxes, check boxes
// and date edits are enabled or disabled. The container itself and other controls stay as they are.
void HabilitaControles(platform::Component &container, bool enabled);
// Asks for a file name and writes the grid's visible columns (captions as the header row) and the
// rows of its dataset as a classic Excel (.xls) workbook. Cancelling, or declining to replace an
// existing file, does nothing; a name not ending in ".xls" raises "Extensão de arquivo não
// suportada!".
void ExportaGridExcel(platform::Grid &grid);

// The main connection of the data module; raises when the module has no open connection.
platform::Connection &mainConnection();

} // namespace session
