#pragma once

#include <QComboBox>
#include <QPointer>
#include <QVariant>

namespace kavlo::db {
class Query;
}

namespace kavlo::ui {

// A pick list over the rows of an open query: shows one column and holds another, the key, as
// its value. The chosen entry's row is the query's current row.
class LookupComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit LookupComboBox(QWidget *parent = nullptr);

    // The query is not owned; refresh() once it is open.
    void setListSource(db::Query *query, const QString &keyField, const QString &listField);
    // Reads the rows again; nothing is chosen afterwards.
    void refresh();

    // Null while nothing is chosen.
    QVariant keyValue() const;
    // Chooses the row whose key equals `value` (numbers compared as numbers); a value no row
    // holds leaves nothing chosen.
    void setKeyValue(const QVariant &value);

private:
    void followCurrentRow(int index);

    QPointer<db::Query> m_query;
    QString m_keyField;
    QString m_listField;
    QVariantList m_keys;
};

} // namespace kavlo::ui
