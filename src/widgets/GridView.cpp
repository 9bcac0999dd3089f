/*
 * Shows a screen's grid component in a Qt table. DataSetModel reads rows and values from the
 * grid's dataset through an observer, and either rebuilds itself or appends rows when the dataset
 * changes. GridFilterProxy filters and sorts those rows above it, and BandedHeader draws column
 * bands in a two-tier header. GridView wires these together with a row of filter edits lined up
 * under the column titles. The dataset's current record and the table's current row follow each
 * other, and syncing_ and the model's quiet flag keep a move on one side from echoing back. Column
 * widths are fitted to titles and values once per reset, except the columns the person resized.
 */
#include "widgets/GridView.h"

#include "platform/Values.h"
#include "widgets/Binding.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace widgets {

using platform::DataSet;
using platform::FieldType;

namespace {

// A check-box value is ticked only when it is non-null and reads as the number 1; any other
// number, 2 included, counts as cleared.
bool ticked(const QVariant &v) {
    return !platform::VarIsNull(v) && platform::VarToFloat(v) == 1;
}

} // namespace

// Null reads as empty text whatever the type. Numbers in fields whose name starts with "VALOR" (in
// any letter case) use the money format, other numbers the plain float text, dates the date-time
// text, and every other type the variant's string.
QString cellText(const platform::Field &field, const QVariant &value) {
    if (platform::VarIsNull(value)) return QString();
    switch (field.DataType()) {
    case FieldType::DateTime:
        return platform::DateTimeToStr(platform::VarToDateTime(value));
    case FieldType::Float:
    case FieldType::Integer: {
        const double d = platform::VarToFloat(value);
        if (field.FieldName().startsWith(QStringLiteral("VALOR"), Qt::CaseInsensitive))
            return platform::FormatMoney(d);
        return platform::FloatToStr(d);
    }
    default:
        return platform::VarToStr(value);
    }
}

// Calling reload here attaches the observer and builds the columns before any view asks for rows.
DataSetModel::DataSetModel(platform::Grid &grid, QObject *parent) : QAbstractTableModel(parent), grid_(grid) {
    reload();
}

DataSetModel::~DataSetModel() {
    // Detaches from the dataset so its changes no longer call dataSetChanged on a destroyed model.
    if (data_ && observer_) data_->removeObserver(observer_);
}

void DataSetModel::reload() {
    // The whole rebuild sits inside one reset, so views drop every index they held and ask again
    // after endResetModel.
    beginResetModel();
    // The observer moves only when the grid points at another dataset; a reload over the same
    // dataset keeps its observer, so repeated reloads never stack observers.
    if (data_ != grid_.DataSource) {
        if (data_ && observer_) data_->removeObserver(observer_);
        data_ = grid_.DataSource;
        observer_ = data_ ? data_->addObserver([this] { dataSetChanged(); }) : 0;
    }
    columns_.clear();
    fields_.clear();
    const bool active = data_ && data_->Active();
    // Columns the grid lists are taken as given, hidden ones dropped, even while the dataset is
    // closed; the dataset's own fields are used only when the list is empty and the dataset is
    // open.
    if (!grid_.Columns.empty()) {
        for (const platform::GridColumn &c : grid_.Columns)
            if (c.visible) columns_.push_back(c);
    } else if (active) {
        // A grid without a column list shows every visible field of its dataset.
        for (int i = 0; i < data_->FieldCount(); ++i) {
            const platform::Field &f = data_->Fields(i);
            if (f.Visible)
                columns_.push_back({f.FieldName(), f.DisplayLabel.isEmpty() ? f.FieldName() : f.DisplayLabel,
                                    true, 0, QString()});
        }
    }
    // fields_ runs parallel to columns_: each entry is the field's index in the dataset, or -1
    // when the dataset is closed or has no field of that name, so data reads values by index.
    for (const platform::GridColumn &c : columns_) {
        platform::Field *f = active ? data_->FindField(c.field) : nullptr;
        fields_.push_back(f ? f->Index() : -1);
    }
    // A closed or missing dataset shows no rows.
    rows_ = active ? data_->RecordCount() : 0;
    endResetModel();
}

// Called by the dataset's observer on any change; it chooses between a full reset, appended rows
// and a repaint of every cell.
void DataSetModel::dataSetChanged() {
    if (quiet_) return;
    const bool active = data_ && data_->Active();
    const int rows = active ? data_->RecordCount() : 0;
    // Fields appear when a dataset opens: the columns are worked out again.
    bool columnsChanged = false;
    // Compares each column's current field index with the one stored at the last reload and stops
    // at the first mismatch. For example, a column whose field was -1 while the dataset was closed
    // finds index 3 once it opens, and that counts as a change.
    for (size_t i = 0; i < columns_.size() && !columnsChanged; ++i) {
        platform::Field *f = active ? data_->FindField(columns_[i].field) : nullptr;
        columnsChanged = (f ? f->Index() : -1) != fields_[i];
    }
    // A reset also follows when rows were removed, since the model cannot tell which ones went,
    // and when a grid without its own column list has no columns yet but its dataset is now open,
    // so its fields can become columns.
    if (columnsChanged || rows < rows_ || (grid_.Columns.empty() && int(columns_.size()) == 0 && active)) {
        reload();
        return;
    }
    // Lines appended one by one (an import): the new rows are added, not the whole grid redone.
    if (rows > rows_) {
        // For example, with rows_ at 10 and the dataset now holding 12, rows 10 and 11 are
        // inserted and rows_ becomes 12.
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    }
    // Every cell is reported as changed because the observer does not say which values moved; with
    // no rows or no columns there is no valid range to report.
    if (rows_ > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(rows_ - 1, int(columns_.size()) - 1));
}

int DataSetModel::rowCount(const QModelIndex &parent) const {
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : rows_;
}

int DataSetModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

// A column out of range gives -1, the same as a column whose field is missing.
int DataSetModel::fieldOf(int column) const {
    return column >= 0 && column < int(fields_.size()) ? fields_[column] : -1;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const {
    // The row is checked against the dataset's live count too, since between a removal and the
    // reset a view can still ask for a row that is gone.
    if (!index.isValid() || !data_ || !data_->Active() || index.row() >= data_->RecordCount()) return {};
    const int field = fieldOf(index.column());
    // A column without a field reads as null, so it shows empty and sorts with the nulls.
    const QVariant value = field < 0 ? QVariant() : data_->valueAt(index.row(), field);
    // Check columns are matched by field name with letter case ignored, the same way flags matches
    // them.
    const bool check = checkFields.contains(columns_[index.column()].field, Qt::CaseInsensitive);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: // the whole text of a cell too narrow for it
        // A check column shows only its box, with no text and no tip.
        if (check || field < 0) return {};
        return cellText(data_->Fields(field), value);
    case Qt::EditRole:
        // The raw value, which lessThan sorts on and an editor starts from.
        return value;
    case Qt::CheckStateRole:
        if (!check) return {};
        return ticked(value) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Numeric fields align right.
        if (field >= 0 && (data_->Fields(field).DataType() == FieldType::Float ||
                           data_->Fields(field).DataType() == FieldType::Integer))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
        // rowColors and RowColor get the model row, which is the dataset row from 0; the proxy
        // maps the view's rows to it.
        if (rowColors) {
            const QColor c = rowColors(index.row()).text;
            if (c.isValid()) return c;
        }
        return {};
    case Qt::BackgroundRole: {
        QColor c = rowColors ? rowColors(index.row()).background : QColor();
        // The background comes from rowColors first and falls back to the grid's RowColor for that
        // row; a colour that is still invalid leaves the view's own.
        if (!c.isValid() && grid_.RowColor) c = QColor(grid_.RowColor(index.row()));
        if (c.isValid()) return c;
        return {};
    }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The vertical header and sections out of range go to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return columns_[section].caption;
    // BandRole gives the band text that BandedHeader groups columns by.
    if (role == BandRole) return columns_[section].band;
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Without an editable callback, or while it returns false, no cell is checkable or editable,
    // whatever the field lists say.
    if (!index.isValid() || !editable || !editable()) return f;
    const QString field = columns_[index.column()].field;
    if (checkFields.contains(field, Qt::CaseInsensitive)) f |= Qt::ItemIsUserCheckable;
    // A field in editFields becomes editable only when onEdit is set, since setData hands the
    // typed text to it.
    if (onEdit && editFields.contains(field, Qt::CaseInsensitive)) f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    // Typed text goes to onEdit with the dataset row and field name; the model never writes it
    // into the dataset itself, so the cell changes only if onEdit stores a value and the dataset
    // reports it.
    if (role == Qt::EditRole && (flags(index) & Qt::ItemIsEditable)) {
        runHandler([&] { onEdit(index.row(), columns_[index.column()].field, value.toString()); });
        return true;
    }
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable)) return false;
    const QString field = columns_[index.column()].field;
    // A box is on when the incoming state equals Qt::Checked; anything else clears it.
    const bool on = value.toInt() == Qt::Checked;
    runHandler([&] {
        if (onCheck) {
            onCheck(index.row(), field, on);
            return;
        }
        // Without onCheck, the value is written here: the dataset moves to the row's record (RecNo
        // counts from 1, so model row 4 is record 5), edits it, stores 1 or 0 and posts.
        data_->CheckBrowseMode();
        data_->setRecNo(index.row() + 1);
        data_->Edit();
        data_->FieldByName(field).setValue(on ? 1 : 0);
        data_->Post();
    });
    return true;
}

// Setting the same text again does nothing; any change filters every row again at once.
void GridFilterProxy::setColumnFilter(int column, const QString &text) {
    if (filters_.value(column) == text) return;
    filters_[column] = text;
    invalidateRowsFilter();
}

bool GridFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    // Filters combine: a row stays only when every non-empty filter matches its column.
    for (auto it = filters_.cbegin(); it != filters_.cend(); ++it) {
        if (it.value().trimmed().isEmpty()) continue;
        const QModelIndex i = sourceModel()->index(sourceRow, it.key());
        QString text = i.data(Qt::DisplayRole).toString();
        // Check columns have no display text, so they are matched as "1" when ticked and "0" when
        // cleared; the filter "1" keeps the ticked rows.
        if (i.data(Qt::CheckStateRole).isValid())
            text =
                i.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
        // The filter is trimmed and matched as a part of the text, so " ab " matches "Cabo".
        if (!text.contains(it.value().trimmed(), Qt::CaseInsensitive)) return false;
    }
    return true;
}

bool GridFilterProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    // By value, so numbers and dates sort as such and not as their text.
    const QVariant a = left.data(Qt::EditRole), b = right.data(Qt::EditRole);
    // Nulls come first: a null is less than any value, and two nulls are equal, so they stay
    // together.
    if (platform::VarIsNull(a) || platform::VarIsNull(b))
        return platform::VarIsNull(a) && !platform::VarIsNull(b);
    // Values that cannot be ordered against each other do not compare as Less.
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

BandedHeader::BandedHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    // The band's caption spans several sections: repaint all of them when one moves.
    connect(this, &QHeaderView::sectionResized, this, [this] { viewport()->update(); });
    connect(this, &QHeaderView::sectionMoved, this, [this] { viewport()->update(); });
}

// The band text comes from the model through BandRole; without a model no column has a band.
QString BandedHeader::bandOf(int logicalIndex) const {
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal, DataSetModel::BandRole).toString()
                   : QString();
}

bool BandedHeader::hasBands() const {
    for (int i = 0; model() && i < count(); ++i)
        if (!bandOf(i).isEmpty()) return true;
    return false;
}

QSize BandedHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    // With any band at all, the header is twice as tall: the upper tier for band captions, the
    // lower for column captions.
    if (hasBands()) s.setHeight(s.height() * 2);
    return s;
}

void BandedHeader::paintSection(QPainter *painter, const QRect &rect, int logical) const {
    // The parameter takes another name because logicalIndex is the header's own member function,
    // which is used below to turn visual positions back into logical ones.
    const int logicalIndex_ = logical; // logicalIndex() is the header's own
    const QString band = bandOf(logicalIndex_);
    // A column without a band paints normally over the full height of both tiers.
    if (band.isEmpty()) {
        QHeaderView::paintSection(painter, rect, logicalIndex_);
        return;
    }
    const int half = rect.height() / 2;
    // The band's extent: the neighbouring sections, in visual order, with the same band.
    int first = visualIndex(logicalIndex_), last = first;
    while (first > 0 && bandOf(logicalIndex(first - 1)) == band)
        --first;
    while (last + 1 < count() && bandOf(logicalIndex(last + 1)) == band)
        ++last;
    // bandRect spans the whole band in viewport coordinates, so each section draws the same
    // caption centred over all of it.
    const int left = sectionViewportPosition(logicalIndex(first));
    const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    const QRect bandRect(left, rect.top(), right - left, half);

    painter->save();
    // The clip keeps each section to the upper half of its own rect, so each one paints only its
    // slice of the shared band and the slices join into one caption.
    painter->setClipRect(rect.adjusted(0, 0, 0, -(rect.height() - half)));
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = bandRect;
    opt.section = logicalIndex_;
    opt.text = band;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
    // The column's own caption fills the lower half.
    QHeaderView::paintSection(painter, rect.adjusted(0, half, 0, 0), logicalIndex_);
}

GridView::GridView(platform::Grid &grid, QWidget *parent) : QWidget(parent), grid_(grid) {
    setObjectName(grid.Name);
    // The model and the proxy are children of the view and are destroyed with it.
    model_ = new DataSetModel(grid, this);
    proxy_ = new GridFilterProxy(this);
    proxy_->setSourceModel(model_);
    // Rows are sorted and filtered when the person asks, not again at every posted line: an import
    // with the window open posts thousands of them.
    proxy_->setDynamicSortFilter(false);

    table_ = new QTableView(this);
    table_->setObjectName(grid.Name + QStringLiteral("_view"));
    table_->setHorizontalHeader(new BandedHeader(table_));
    table_->setModel(proxy_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the cells a screen lets the person type into open an editor, by typing or F2.
    table_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    // Rows are six pixels taller than a line of text.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setAlternatingRowColors(false);
    // The selected row is drawn white on the grid's selected-row colour; the module's grid styles
    // use dark blue where a screen names none.
    {
        const QColor selecionada(grid.SelectedRowColor.isEmpty() ? QStringLiteral("#0a246a")
                                                                 : grid.SelectedRowColor);
        QPalette p = table_->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(group, QPalette::Highlight, selecionada);
            p.setColor(group, QPalette::HighlightedText, Qt::white);
        }
        table_->setPalette(p);
    }
    // Sorting starts on but with no sort indicator, so rows keep the dataset's order until a title
    // is clicked.
    setMemorySort(true);

    // The filter row has no layout: its edits are placed by hand in placeFilters to line up with
    // the columns.
    filterRow_ = new QWidget(this);
    filterRow_->setObjectName(grid.Name + QStringLiteral("_filtro"));
    filterRow_->setFixedHeight(table_->fontMetrics().height() + 10);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(filterRow_);
    layout->addWidget(table_, 1);

    // Runs on every model reset and once below: it rebuilds one edit per column with the filter
    // text the proxy already holds for that column number, then sets each column not resized by
    // the person to the larger of its width and its title's width.
    const auto columnsChanged = [this] {
        for (QLineEdit *e : filters_)
            delete e;
        filters_.clear();
        for (int c = 0; c < model_->columnCount(); ++c) {
            auto *e = new QLineEdit(filterRow_);
            e->setPlaceholderText(QStringLiteral("filtro"));
            e->setClearButtonEnabled(true);
            e->setText(proxy_->columnFilter(c));
            // Each edit captures its column number; edits are rebuilt on every reset, so the
            // numbers match the current columns.
            connect(e, &QLineEdit::textChanged, this,
                    [this, c](const QString &t) { proxy_->setColumnFilter(c, t); });
            e->show();
            filters_.push_back(e);
        }
        // fitting_ marks widths set by code, so the sectionResized handler does not record them as
        // the person's.
        fitting_ = true;
        for (int c = 0; c < model_->columnCount(); ++c)
            if (!resizedByPerson_.contains(model_->column(c).field))
                table_->setColumnWidth(c, std::max(model_->column(c).width, headerWidth(c)));
        fitting_ = false;
        placeFilters();
        table_->horizontalHeader()->updateGeometry();
    };
    // Slots run in connection order, so columns and filters are rebuilt before the cursor is
    // followed, and fitted_ is cleared before fitColumns_ runs.
    connect(model_, &QAbstractItemModel::modelReset, this, columnsChanged);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { followCursor(); });
    // The rows shown size the columns: each as wide as its title and its widest value (up to a
    // cap, the rest in the cell's tip); the grid scrolls sideways when they do not all fit.
    fitColumns_ = [this] {
        // Only a laid-out view knows how wide its rows' values are.
        if (fitted_ || model_->rowCount() == 0 || !table_->isVisible()) return;
        // Fitting from values happens once per reset; rows appended later reach fitColumns_ but
        // find fitted_ already set.
        fitted_ = true;
        fitting_ = true;
        const QAbstractItemView *vista = table_; // the widest value, from the item view's side
        for (int c = 0; c < model_->columnCount(); ++c)
            if (!resizedByPerson_.contains(model_->column(c).field))
                table_->setColumnWidth(
                    c, std::max(headerWidth(c), std::min(vista->sizeHintForColumn(c), maxColumnWidth())));
        fitting_ = false;
    };
    // New rows of another return (a reload) are measured again; rows an import appends one by one
    // are not, or every posted line would cost a measure.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { fitted_ = false; });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { fitColumns_(); });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { fitColumns_(); });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { followCursor(); });
    // Runs once now, since the model's reset in its constructor came before these connections
    // existed.
    columnsChanged();
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        placeFilters();
        // A column the person resizes keeps that width from now on.
        if (!fitting_ && column < model_->columnCount())
            resizedByPerson_.insert(model_->column(column).field);
    });
    connect(table_->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { placeFilters(); });
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeFilters(); });
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { rowChosen(current); });
    connect(table_, &QTableView::doubleClicked, this, [this] {
        if (onDoubleClick) runHandler(onDoubleClick);
    });
    table_->installEventFilter(this);
    filterRow_->installEventFilter(this);

    // The grid component's own state (enabled, visible), and the rows it shows for the export.
    new Binding(grid, this, {});
    // The grid asks this view for the rows it shows; the destructor clears the callback so the
    // grid never calls into a destroyed view.
    grid.VisibleRows = [this] { return visibleRows(); };
    followCursor();
}

GridView::~GridView() {
    grid_.VisibleRows = nullptr;
}

QLineEdit *GridView::filterEdit(int column) const {
    return column >= 0 && column < int(filters_.size()) ? filters_[column] : nullptr;
}

void GridView::setFilterRowVisible(bool visible) {
    filterRow_->setVisible(visible);
}

int GridView::headerWidth(int column) const {
    // The title's text with the header's margins and the room of the sort arrow.
    return table_->horizontalHeader()->sectionSizeHint(column);
}

int GridView::maxColumnWidth() const {
    // About fifty letters: a name or a reason text reads whole, and one long text does not push
    // every other column out of sight.
    return table_->fontMetrics().averageCharWidth() * 50;
}

// Turning sorting on clears the indicator so no column is sorted until a click; turning it off
// sorts by column -1, which gives back the source order.
void GridView::setMemorySort(bool on) {
    if (on) table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table_->setSortingEnabled(on);
    table_->horizontalHeader()->setSortIndicatorShown(on);
    if (!on) proxy_->sort(-1);
}

// Each proxy row is mapped back to its model row, which is the dataset row counted from 0.
std::vector<int> GridView::visibleRows() const {
    std::vector<int> rows;
    for (int r = 0; r < proxy_->rowCount(); ++r)
        rows.push_back(proxy_->mapToSource(proxy_->index(r, 0)).row());
    return rows;
}

// Each edit sits at its column's viewport position plus the frame and any vertical header, so it
// follows horizontal scrolling and resized or moved columns; a hidden column's edit is hidden.
void GridView::placeFilters() {
    const int offset = table_->frameWidth() +
                       (table_->verticalHeader()->isVisible() ? table_->verticalHeader()->width() : 0);
    for (int c = 0; c < int(filters_.size()); ++c) {
        QHeaderView *h = table_->horizontalHeader();
        filters_[c]->setGeometry(offset + h->sectionViewportPosition(c), 0, h->sectionSize(c),
                                 filterRow_->height());
        filters_[c]->setVisible(!h->isSectionHidden(c));
    }
}

// Moves the table's current row to the dataset's record (RecNo counts from 1). It stops when the
// record is filtered out or already current, and syncing_ keeps rowChosen from moving the dataset
// back.
void GridView::followCursor() {
    platform::DataSet *ds = model_->dataSet();
    if (syncing_ || !ds || !ds->Active() || ds->IsEmpty()) return;
    const QModelIndex source = model_->index(ds->RecNo() - 1, 0);
    const QModelIndex shown = proxy_->mapFromSource(source);
    if (!shown.isValid() || table_->currentIndex().row() == shown.row()) return;
    syncing_ = true;
    // Keeps the current cell's column; with no current cell the column is -1 and the first column
    // is used.
    const int column = std::max(0, table_->currentIndex().column());
    table_->setCurrentIndex(shown.siblingAtColumn(column));
    syncing_ = false;
}

void GridView::rowChosen(const QModelIndex &current) {
    platform::DataSet *ds = model_->dataSet();
    if (syncing_ || !current.isValid() || !ds || !ds->Active()) return;
    const int row = proxy_->mapToSource(current).row();
    // Nothing happens when the dataset already stands on the row, so choosing the same row again
    // runs no handler.
    if (row < 0 || ds->RecNo() == row + 1) return;
    syncing_ = true;
    // The model stays quiet during the move, so the observer calls it causes neither reset nor
    // repaint the model while the view is changing its current row.
    model_->setQuiet(true);
    runHandler([ds, row] {
        ds->CheckBrowseMode();
        ds->setRecNo(row + 1); // the screen's after-scroll handler runs here
    });
    model_->setQuiet(false);
    syncing_ = false;
}

bool GridView::eventFilter(QObject *watched, QEvent *event) {
    // Fitting waits for the next turn of the event loop, after the show, when the table is visible
    // and laid out; fitColumns_ returns early while it is hidden.
    if (watched == table_ && event->type() == QEvent::Show)
        QTimer::singleShot(0, this, [this] { fitColumns_(); });
    if (watched == filterRow_ && event->type() == QEvent::Resize) placeFilters();
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Enter moves to the next column, from the last back to the first.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier &&
            model_->columnCount() > 0) {
            const QModelIndex current = table_->currentIndex();
            const int row = current.isValid() ? current.row() : 0;
            // With 4 columns, Enter on column 3 goes to column 0 of the same row; the row never
            // changes.
            const int column = current.isValid() ? (current.column() + 1) % model_->columnCount() : 0;
            if (proxy_->rowCount() > 0) table_->setCurrentIndex(proxy_->index(row, column));
            // Enter is taken even when there are no rows, so the table never acts on it.
            return true;
        }
        if (k->key() == Qt::Key_F3 && onLookupKey && table_->currentIndex().isValid()) {
            // The current cell's column is mapped to the model to find the field name handed to
            // onLookupKey.
            const QString field = model_->column(proxy_->mapToSource(table_->currentIndex()).column()).field;
            runHandler([this, &field] { onLookupKey(field); });
            return true;
        }
        if (k->key() == Qt::Key_Space && table_->currentIndex().isValid()) {
            // Space ticks the box of the current row, as a click on it does.
            const QModelIndex i = table_->currentIndex();
            // Only checkable cells (a check field while editable) take Space; elsewhere the table
            // handles the key as usual.
            if (i.flags() & Qt::ItemIsUserCheckable) {
                const bool on = i.data(Qt::CheckStateRole).toInt() == Qt::Checked;
                // Goes through the proxy, so it reaches the model's setData with the same rules as
                // a click on the box.
                proxy_->setData(i, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace widgets
