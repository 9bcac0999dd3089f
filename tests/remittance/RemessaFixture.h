#pragma once
// A remittance as the host hands it over, built in memory: the rows of the main query (every column
// as text, a null where a row leaves a column out), the layout item, a file in a temporary folder
// and scripted message boxes. Runs a generator and reads the file back record by record.

#include "cobranca/ArquivoRemessa.h"
#include "platform/Dialogs.h"
#include "remittance/Generators.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

// A text shown as text when a comparison of two texts fails.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace remittance_test {

using Columns = QMap<QString, QVariant>; // column → value; a null QVariant is a null column

struct RemessaFixture {
    cobranca::TF_ArquivoRemessaDetalhe form;
    cobranca::TF_ArquivoRemessaDetalhe *formVariable = &form;
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    platform::DialogsScope dialogsScope{dialogs};

    explicit RemessaFixture(int layoutItem = 1) {
        form.rgLayout.ItemIndex = layoutItem;
        form.NomeArquivoRemessa = dir.filePath(QStringLiteral("remessa.rem"));
        guarantorAddress(QString(), {}); // the host's address query finds nobody until told otherwise
    }

    // Loads the rows; the columns are the union of the rows' columns, all text.
    void load(const std::vector<Columns> &rows, const QStringList &withoutColumns = {}) {
        QStringList names;
        for (const Columns &row : rows)
            for (const QString &name : row.keys())
                if (!names.contains(name) && !withoutColumns.contains(name)) names << name;
        loadWithColumns(names, rows);
    }
    void loadWithColumns(const QStringList &names, const std::vector<Columns> &rows) {
        loadInto(form.qryRemessaCNAB400, names, rows);
    }
    // The first Itaú layout's own query, Q_ArquivoItau, loaded the same way.
    void loadArquivoItau(const std::vector<Columns> &rows) {
        QStringList names;
        for (const Columns &row : rows)
            for (const QString &name : row.keys())
                if (!names.contains(name)) names << name;
        loadInto(form.Q_ArquivoItau, names, rows);
    }
    static void loadInto(cobranca::HostDataSet &target, const QStringList &names,
                         const std::vector<Columns> &rows) {
        QList<cobranca::FieldDef> defs;
        for (const QString &name : names)
            defs.push_back({name, cobranca::FieldType::String});
        std::vector<cobranca::Row> data;
        for (const Columns &row : rows) {
            cobranca::Row values;
            for (const QString &name : names)
                values << row.value(name);
            data.push_back(values);
        }
        target.LoadData(defs, std::move(data));
    }

    // The guarantor's address query answers `row` for the CPF/CNPJ `cnpj`, nothing for any other.
    void guarantorAddress(const QString &cnpj, const QStringList &row) {
        form.Q_BradescoRegistro7.OnOpen = [cnpj, row](cobranca::HostDataSet &q) {
            std::vector<cobranca::Row> rows;
            if (!row.isEmpty() && q.ParamByName(QStringLiteral("CNPJ")).toString() == cnpj)
                rows.push_back({row.value(0), row.value(1), row.value(2), row.value(3)});
            q.LoadData({{QStringLiteral("endereco")},
                        {QStringLiteral("cep")},
                        {QStringLiteral("cidade")},
                        {QStringLiteral("uf")}},
                       std::move(rows));
        };
    }

    void run(remittance::Gerador generator) { generator(&formVariable); }

    // Every scripted message was shown, and no other.
    void expectMessagesAsScripted() const {
        EXPECT_TRUE(dialogs.failures.isEmpty()) << dialogs.failures.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(dialogs.allAnswered()) << "a scripted message was not shown";
    }

    QByteArray bytes() const {
        QFile file(form.NomeArquivoRemessa);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll();
    }

    // The records of the file; fails the test when a record does not end in CR LF.
    QStringList records() const {
        const QString text = QString::fromLatin1(bytes());
        if (text.isEmpty()) return {};
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n"))) << "the last record ends with CR LF";
        QStringList lines = text.split(QStringLiteral("\r\n"));
        lines.removeLast();
        for (const QString &line : lines)
            EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << "line end inside a record";
        return lines;
    }
};

// The records of a real remittance of another public CNAB project (under COBRANCA_PEER_FIXTURES when
// set, else the shared fixtures beside the project), without line ends; empty when it is not there.
inline QStringList peerRecords(const QString &relativePath) {
    QString root = qEnvironmentVariable("COBRANCA_PEER_FIXTURES");
    if (root.isEmpty()) root = QStringLiteral(COBRANCA_SOURCE_DIR "/../shared/fixtures/peers");
    QFile file(root + u'/' + relativePath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList records = QString::fromLatin1(file.readAll()).remove(u'\r').split(u'\n');
    if (!records.isEmpty() && records.last().isEmpty()) records.removeLast();
    return records;
}

// A row with some of its columns changed.
using Changes = std::initializer_list<std::pair<const char *, QVariant>>;
inline Columns with(Columns row, Changes changes) {
    for (const auto &[column, value] : changes)
        row[QString::fromLatin1(column)] = value;
    return row;
}

// A record number as CNAB 400 writes it: six digits.
inline QString six(int n) {
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

// Positions as the layouts give them: 1-based, inclusive.
inline QString at(const QString &record, int position, int length) {
    return record.mid(position - 1, length);
}

} // namespace remittance_test
