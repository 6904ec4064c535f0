#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

class QTableView;

namespace kavlo::db {
class Query;
}

namespace kavlo::ui {

struct GridColumn
{
    QString caption;
    QString field;
    int width = -1; // -1: the rest of the grid's width (last column only)
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool isDate = false;
};

// The rows of a query for a read-only grid. The query is not owned; refresh() after it was
// reopened.
class QueryTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit QueryTableModel(QObject *parent = nullptr);

    void setQuery(db::Query *query);
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QPointer<db::Query> m_query;
    QList<GridColumn> m_columns;
    QList<QVariantList> m_rows; // copied at refresh, so painting never touches the query
};

class GridFooter;

// A read-only data grid over a query, with a footer row for summaries.
class DataGrid : public QWidget
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);

    QTableView *view() const { return m_view; }
    QueryTableModel *model() const { return m_model; }
    void setQuery(db::Query *query) { m_model->setQuery(query); }
    void addColumn(const GridColumn &column);
    // The count of non-null values of `field`, formatted with a display format ("Total:,0").
    void setFooterCount(int column, const QString &field, const QString &format);
    void refresh();
    QString footerText(int column) const;

private:
    QTableView *m_view;
    QueryTableModel *m_model;
    GridFooter *m_footer;
    int m_footerColumn = -1;
    QString m_footerField;
    QString m_footerFormat;
};

} // namespace kavlo::ui
