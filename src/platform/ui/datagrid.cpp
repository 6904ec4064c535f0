/*
 * Shows the rows of a query in a read-only table with a count under one column. QueryTableModel
 * copies the column values out of the query at refresh, and the view then paints from that copy
 * without moving the query's cursor. DataGrid puts the view above a footer strip and computes the
 * footer's text from the model after each refresh. Columns belong in place before the rows are
 * read, since a cached row holds one value for each column known at that time.
 */
#include "platform/ui/datagrid.h"

#include "platform/db/database.h"
#include "platform/db/formatsettings.h"
#include "platform/db/query.h"
#include "platform/report/displayformat.h"
#include "platform/reportdata/queryreportrows.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace kavlo::ui {

QueryTableModel::QueryTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void QueryTableModel::setQuery(db::Query *query)
{
    m_query = query;
    refresh();
}

void QueryTableModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

// Reads the whole query again inside one model reset, so views never see a half-filled table. With
// no query or an inactive one the table ends up empty.
void QueryTableModel::refresh()
{
    beginResetModel();
    m_rows.clear();
    if (m_query && m_query->isActive()) {
        // The loop moves the query's own cursor, which other users of the query may rely on, so
        // its position is kept and put back afterwards.
        const int keep = m_query->recNo();
        for (m_query->first(); !m_query->eof(); m_query->next()) {
            QVariantList row;
            for (const GridColumn &column : std::as_const(m_columns))
                row << reportdata::displayValue(*m_query, column.field, column.isDate);
            m_rows << row;
        }
        // The kept position is limited to the last record: 7 in a query of 5 records becomes 4. An
        // empty query has no position to go back to.
        if (m_query->recordCount() > 0)
            m_query->moveTo(qMin(keep, m_query->recordCount() - 1));
    }
    endResetModel();
}

int QueryTableModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QueryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const GridColumn &column = m_columns.at(index.column());
    const QVariant &value = m_rows.at(index.row()).at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Dates stay values in the cache and become text only here, with the format settings in
        // force when the cell is painted. An invalid value skips this and shows as an empty cell.
        if (column.isDate && value.isValid())
            return db::FormatSettings::module().dateToText(
                db::DayDateTime::fromValue(value).value_or(db::DayDateTime()));
        return value;
    case Qt::TextAlignmentRole:
        return int(column.alignment);
    default:
        return {};
    }
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections outside the columns are left to the base class, which also keeps
    // at() within its range.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).caption;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

// Paints the summary texts under their columns; the texts are computed at refresh.
class GridFooter : public QWidget
{
public:
    GridFooter(QTableView *view, QWidget *parent) : QWidget(parent), m_view(view)
    {
        setFixedHeight(fontMetrics().height() + 8);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
    }

    // The footer holds a single text, so setting one for another column replaces the former.
    void setText(int column, const QString &text)
    {
        m_column = column;
        m_text = text;
        update();
    }
    QString text(int column) const { return column == m_column ? m_text : QString(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_column < 0)
            return;
        QPainter painter(this);
        const QHeaderView *header = m_view->horizontalHeader();
        // The section's position already takes horizontal scrolling into account. With a frame of
        // 1, the row header hidden and a section at 120, the cell starts at 121; scrolled by 50 it
        // starts at 71.
        const int left =
            m_view->frameWidth() +
            (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0) +
            header->sectionViewportPosition(m_column);
        // Leaves 3 pixels free on each side, so a section 100 wide gives the text 94.
        const QRect cell(left + 3, 0, header->sectionSize(m_column) - 6, height());
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    QTableView *m_view;
    int m_column = -1;
    QString m_text;
};

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent), m_view(new QTableView(this)), m_model(new QueryTableModel(this)),
      m_footer(new GridFooter(m_view, this))
{
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setAlternatingRowColors(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);
    // The footer is a widget apart from the view and takes its place from the header when
    // painting, so it has to be repainted whenever a column is resized or the view scrolls
    // sideways.
    auto repaintFooter = [this] { m_footer->update(); };
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, repaintFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
    // Focus given to the grid goes to the table, where the keyboard moves the selection.
    setFocusProxy(m_view);
}

void DataGrid::addColumn(const GridColumn &column)
{
    QList<GridColumn> columns = m_model->columns();
    columns << column;
    m_model->setColumns(columns);
    // setColumns() resets the model and with it the header, so the widths of the earlier columns
    // are applied again along with the new one's. A negative width leaves the size to the view.
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).width >= 0)
            m_view->setColumnWidth(i, columns.at(i).width);
    }
}

// The column is where the text appears; the field is what gets counted, and it may belong to
// another column. The query is read again at once to fill the footer.
void DataGrid::setFooterCount(int column, const QString &field, const QString &format)
{
    m_footerColumn = column;
    m_footerField = field;
    m_footerFormat = format;
    refresh();
}

void DataGrid::refresh()
{
    m_model->refresh();
    if (m_footerColumn < 0)
        return;
    qint64 count = 0;
    // Finds the first column showing the counted field, ignoring case. When no column shows it,
    // the count stays 0.
    const int fieldColumn = [this] {
        const auto &columns = m_model->columns();
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).field.compare(m_footerField, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // Counts rows with a valid value, repeated values included: 5 rows of which 2 hold an
        // invalid value give 3.
        if (fieldColumn >= 0 && m_model->index(row, fieldColumn).data().isValid())
            ++count;
    }
    const auto format = report::DisplayFormat::parse(m_footerFormat);
    // A format that cannot be parsed falls back to the plain number.
    m_footer->setText(m_footerColumn,
                      format ? format->format(double(count)) : QString::number(count));
}

QString DataGrid::footerText(int column) const
{
    return m_footer->text(column);
}

} // namespace kavlo::ui
