/*
 * Keeps three sequences in step: the combo's entries, m_keys and the rows of the query, so that
 * one index serves all of them. refresh() fills the first two from the query, and
 * followCurrentRow() moves the query whenever the choice changes.
 */
#include "platform/ui/lookupcombo.h"

#include "platform/db/query.h"

namespace kavlo::ui {

namespace {

bool sameKey(const QVariant &a, const QVariant &b)
{
    // Null equals nothing, so setKeyValue() with a null value clears the choice.
    if (a.isNull() || b.isNull())
        return false;
    bool aNumber = false;
    bool bNumber = false;
    const double x = a.toDouble(&aNumber);
    const double y = b.toDouble(&bNumber);
    // The text "12" and the number 12 match here; "A1" is no number and is compared as text.
    if (aNumber && bNumber)
        return x == y;
    return a.toString() == b.toString();
}

} // namespace

LookupComboBox::LookupComboBox(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, &LookupComboBox::followCurrentRow);
}

void LookupComboBox::setListSource(db::Query *query, const QString &keyField,
                                   const QString &listField)
{
    m_query = query;
    m_keyField = keyField;
    m_listField = listField;
}

void LookupComboBox::refresh()
{
    // The first addItem() makes entry 0 current. Unblocked, that would move the query in the
    // middle of the loop below.
    const QSignalBlocker quiet(this);
    clear();
    m_keys.clear();
    if (!m_query || !m_query->isActive())
        return;
    for (m_query->first(); !m_query->eof(); m_query->next()) {
        m_keys << m_query->value(m_keyField);
        addItem(m_query->field(m_listField).asString());
    }
    setCurrentIndex(-1);
}

QVariant LookupComboBox::keyValue() const
{
    const int index = currentIndex();
    return index >= 0 && index < m_keys.size() ? m_keys.at(index) : QVariant();
}

void LookupComboBox::setKeyValue(const QVariant &value)
{
    for (int i = 0; i < m_keys.size(); ++i) {
        if (sameKey(m_keys.at(i), value)) {
            setCurrentIndex(i);
            // setCurrentIndex() emits nothing if entry i was already chosen, yet the query may
            // stand on another row.
            followCurrentRow(i);
            return;
        }
    }
    setCurrentIndex(-1);
}

void LookupComboBox::followCurrentRow(int index)
{
    if (m_query && m_query->isActive() && index >= 0 && index < m_query->recordCount())
        m_query->moveTo(index);
}

} // namespace kavlo::ui
