#pragma once
// A screen's grid as a table view: a model over the grid's dataset and visible columns, sorting
// by a click on a column title, a filter row above the columns, a banded header ("Registros"
// above the counts), the row colours the screen asks for, and the dataset's cursor following the
// selected row (and the other way round).

#include "platform/Components.h"
#include "platform/DataSet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QPointer>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QWidget>
#include <functional>

class QLineEdit;

namespace widgets {

// How a value reads in a grid cell: dates as dd/mm/yyyy, amounts with cents, keys as integers.
QString cellText(const platform::Field &field, const QVariant &value);

// Text and background of one row; invalid colours leave the grid's own.
struct RowColors {
    QColor text;
    QColor background;
};

class DataSetModel : public QAbstractTableModel {
public:
    // The band of a column, asked through headerData with this role.
    static constexpr int BandRole = Qt::UserRole + 1;

    explicit DataSetModel(platform::Grid &grid, QObject *parent = nullptr);
    ~DataSetModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    platform::Grid &grid() const { return grid_; }
    platform::DataSet *dataSet() const { return data_; }
    // The dataset field shown in a column; -1 when the dataset lacks it.
    int fieldOf(int column) const;
    const platform::GridColumn &column(int column) const { return columns_[column]; }

    // Colours per dataset row; empty: the grid's RowColor background only.
    std::function<RowColors(int row)> rowColors;
    // Fields shown as a check box (value 1 ticked); editable while `editable` says so.
    QStringList checkFields;
    std::function<bool()> editable;
    // Writes a ticked or cleared box into its line; the default edits, sets and posts the row.
    std::function<void(int row, const QString &field, bool checked)> onCheck;
    // Fields the person may type into (while `editable` says so); what is typed goes to `onEdit`,
    // which validates and stores it.
    QStringList editFields;
    std::function<void(int row, const QString &field, const QString &text)> onEdit;

    // Rebuilds columns and rows after the dataset or the grid's columns changed.
    void reload();
    // While the grid itself moves the dataset's cursor nothing changes in the rows: the model
    // keeps quiet, so a view in the middle of filtering or sorting is not told twice.
    void setQuiet(bool quiet) { quiet_ = quiet; }

private:
    void dataSetChanged();
    platform::Grid &grid_;
    platform::DataSet *data_ = nullptr;
    std::vector<platform::GridColumn> columns_;
    std::vector<int> fields_;
    int observer_ = 0;
    int rows_ = 0;
    bool quiet_ = false;
};

// Each non-empty filter text must appear, letter case ignored, in its column's text.
class GridFilterProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setColumnFilter(int column, const QString &text);
    QString columnFilter(int column) const { return filters_.value(column); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QHash<int, QString> filters_;
};

// A header of two tiers: a column with a band shows the band's caption above its own, spanning
// the neighbouring columns of the same band; a column without one uses both tiers.
class BandedHeader : public QHeaderView {
public:
    explicit BandedHeader(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    bool hasBands() const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    QString bandOf(int logicalIndex) const;
};

class GridView : public QWidget {
public:
    explicit GridView(platform::Grid &grid, QWidget *parent = nullptr);
    ~GridView() override;

    QTableView *table() const { return table_; }
    DataSetModel *model() const { return model_; }
    GridFilterProxy *proxy() const { return proxy_; }
    // The filter row's edit of a column.
    QLineEdit *filterEdit(int column) const;
    void setFilterRowVisible(bool visible);
    // Sorting by the column titles in memory; off when the screen sorts itself (in the database).
    void setMemorySort(bool on);
    // The width a column needs for its title, and the most any column takes for its values.
    int headerWidth(int column) const;
    int maxColumnWidth() const;

    // The dataset rows in the order the grid shows them, filtered rows left out.
    std::vector<int> visibleRows() const;

    std::function<void()> onDoubleClick;
    // F3 on a cell: the field's lookup.
    std::function<void(const QString &field)> onLookupKey;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeFilters();
    void followCursor();
    void rowChosen(const QModelIndex &current);

    platform::Grid &grid_;
    DataSetModel *model_;
    GridFilterProxy *proxy_;
    QTableView *table_;
    QWidget *filterRow_;
    std::vector<QLineEdit *> filters_;
    QStringList filterFields_;
    bool syncing_ = false;
    bool fitted_ = false;
    bool fitting_ = false;
    QSet<QString> resizedByPerson_; // the fields of the columns the person resized
    std::function<void()> fitColumns_;
};

} // namespace widgets
