#include "session/Utilities.h"

#include "erp/Routines.h"
#include "platform/DataSet.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "platform/Values.h"
#include "platform/XlsWriter.h"
#include "session/GlobalLibrary.h"

#include <QFileInfo>

namespace session {

using platform::Query;

platform::Connection &mainConnection() {
    if (!Global_Library) throw platform::Error(QStringLiteral("Módulo de cobrança não inicializado."));
    return Global_Library->DBXConnection;
}

QVariant BuscaValorCampo(const QString &table, const QString &column, const QString &keyColumn,
                         const QVariant &keyValue, const QString &condition,
                         const QVariantMap &conditionParams) {
    QString sql = QStringLiteral("SELECT ") + platform::checkedIdentifier(column) + QStringLiteral(" FROM ") +
                  platform::checkedIdentifier(table) + QStringLiteral(" WHERE ") +
                  platform::checkedIdentifier(keyColumn) + QStringLiteral(" = :1");
    if (!condition.isEmpty()) sql += QStringLiteral("\nAND (") + condition + u')';
    Query q(mainConnection(), sql);
    q.ParamByName(QStringLiteral("1")).setValue(keyValue);
    for (auto it = conditionParams.constBegin(); it != conditionParams.constEnd(); ++it)
        q.ParamByName(it.key()).setValue(it.value());
    q.Open();
    if (q.IsEmpty()) return QVariant();
    return QVariant(q.Fields(0).AsString());
}

QVariant LerConfiguracao(const QString &column) {
    const QString name = platform::checkedIdentifier(column, false);
    Query q(mainConnection(), QStringLiteral("SELECT ") + name + QStringLiteral(" FROM ORBIS.CONFIG_ORBIS"));
    q.Open();
    if (q.IsEmpty()) return QVariant();
    return q.FieldByName(name).Value();
}

qint64 EmpresaSessao() {
    return qint64(erp::Routines(mainConnection()).Get_Empresa());
}

double ProximoSequencial(const QString &sequence) {
    const QString name = sequence.trimmed();
    try {
        return mainConnection().nextValue(name);
    } catch (const std::exception &) {
        throw platform::DatabaseError(QStringLiteral("Sequence %1 não existe!").arg(name));
    }
}

QDateTime DataHoraServidor() {
    platform::Connection &c = mainConnection();
    Query q(c, QStringLiteral("SELECT ") + c.dialect().currentTimestamp() + QStringLiteral(" AS \"Data\""));
    q.Open();
    return q.FieldByName(QStringLiteral("Data")).AsDateTime();
}

void LimpaClausulaIn(int chave) {
    Query q(mainConnection(), QStringLiteral("DELETE FROM ORBIS.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.ParamByName(QStringLiteral("Chave")).setAsInteger(chave);
    q.ExecSQL();
}

void InsereClausulaIn(int chave, const QVariant &value) {
    QString column;
    if (platform::VarIsNumber(value)) {
        column = QStringLiteral("NUMERO ) ");
    } else {
        switch (value.typeId()) {
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            column = QStringLiteral("DATA )");
            break;
        case QMetaType::QString:
        case QMetaType::QByteArray:
            column = QStringLiteral("CARACTER ) ");
            break;
        default:
            throw platform::Error(QStringLiteral("Tipo de dado inválido!"));
        }
    }
    Query q(mainConnection(), QStringLiteral("INSERT INTO ORBIS.CLAUSULA_IN ( CHAVE , ") + column +
                                  QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q.ParamByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    q.ParamByName(QStringLiteral("DADOS"))
        .setValue(value.typeId() == QMetaType::QByteArray ? QVariant(QString::fromUtf8(value.toByteArray()))
                                                          : value);
    q.ExecSQL();
}

bool GravaLogAuditoria(const QString &form, const QString &action, const QString &observacao) {
    try {
        const QVariant ativa = LerConfiguracao(QStringLiteral("ativa_log_auditoria"));
        // The ERP's switch reads 0 for "on".
        if (platform::VarIsNull(ativa) || platform::VarToFloat(ativa) != 0) return false;
        platform::Connection &c = mainConnection();
        Query q(c, QStringLiteral(
                       "INSERT INTO ORBIS.LOG_ORBIS (USUARIO, DATA, FORM, ACTION, OBSERVACAO) VALUES (") +
                       c.dialect().currentUser() + QStringLiteral(", ") + c.dialect().currentTimestamp() +
                       QStringLiteral(", :form, :action, :observacao)"));
        q.ParamByName(QStringLiteral("form")).setAsString(form.left(50));
        q.ParamByName(QStringLiteral("action")).setAsString(action);
        q.ParamByName(QStringLiteral("observacao")).setAsString(observacao);
        q.ExecSQL();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QString SubstituiTexto(const QString &text, const QString &pattern, const QString &replacement) {
    if (pattern.isEmpty()) return text;
    QString out = text;
    return out.replace(pattern, replacement, Qt::CaseSensitive);
}

void HabilitaControles(platform::Component &container, bool enabled) {
    for (platform::Component *child : container.Children()) {
        if (auto *edit = dynamic_cast<platform::Edit *>(child))
            edit->ReadOnly = !enabled;
        else if (dynamic_cast<platform::Button *>(child) || dynamic_cast<platform::RadioGroup *>(child) ||
                 dynamic_cast<platform::CheckBox *>(child) || dynamic_cast<platform::DateEdit *>(child))
            child->setEnabled(enabled);
        HabilitaControles(*child, enabled);
    }
}

void ExportaGridExcel(platform::Grid &grid) {
    platform::Dialogs &dialogs = platform::dialogs();
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Exportar dados do grid");
    request.filter = QStringLiteral("Excel|*.xls");
    request.defaultExt = QStringLiteral("Null");
    const std::optional<QString> chosen = dialogs.saveFile(request);
    if (!chosen || chosen->isEmpty()) return;
    const QString path = *chosen;
    if (QFileInfo::exists(path) &&
        dialogs.messageBox(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"),
                           QStringLiteral(".:: Confirmação ::."), platform::MsgIcon::Question,
                           platform::mbYes | platform::mbNo) != platform::ModalResult::Yes)
        return;
    // The extension as the file name shows it: the part from the last dot of the name on.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    if (extension.toUpper() != QStringLiteral(".XLS"))
        throw platform::Error(QStringLiteral("Extensão de arquivo não suportada!"));

    platform::DataSet *data = grid.DataSource;
    const bool hasRows = data && data->Active();
    QStringList captions;
    std::vector<int> fields; // dataset column of each exported column; -1: not in the dataset
    for (const platform::GridColumn &column : grid.Columns) {
        if (!column.visible) continue;
        platform::Field *field = hasRows ? data->FindField(column.field) : nullptr;
        QString caption = column.caption;
        if (caption.isEmpty() && field)
            caption = field->DisplayLabel.isEmpty() ? field->FieldName() : field->DisplayLabel;
        captions << caption;
        fields.push_back(field ? field->Index() : -1);
    }
    platform::XlsWriter writer;
    writer.addHeader(captions);
    if (hasRows) {
        // What the grid shows: the rows the person filtered, in the order sorted.
        for (int row : grid.RowsShown()) {
            QVariantList values;
            values.reserve(qsizetype(fields.size()));
            for (int field : fields)
                values << (field < 0 ? QVariant() : data->valueAt(row, field));
            writer.addRow(values);
        }
    }
    writer.save(path);
    dialogs.messageBox(QStringLiteral("Exportação do grid concluída."), QStringLiteral(".:: Informação ::."),
                       platform::MsgIcon::Information, platform::mbOK);
}

} // namespace session
