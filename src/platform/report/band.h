#pragma once

#include "platform/report/elements.h"
#include "platform/report/rowsource.h"

#include <QList>
#include <QObject>

#include <functional>

namespace kavlo::report {

class Band : public QObject
{
    Q_OBJECT
public:
    enum class Kind { PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };
    // Runs for each row before the band prints; may change the visibility of elements.
    using BeforePrint = std::function<void(const Row &row)>;

    Band(Kind kind, QObject *parent);

    Kind kind() const { return m_kind; }
    qreal height() const { return m_height; }
    void setHeight(qreal mm) { m_height = mm; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    const QList<Element *> &elements() const { return m_elements; }

    void setBeforePrint(BeforePrint callback) { m_beforePrint = std::move(callback); }
    const BeforePrint &beforePrint() const { return m_beforePrint; }

    // Creates an element on this band; the band owns it.
    template <class T> T *add(const QString &name, const QRectF &mm)
    {
        auto *element = new T(this);
        element->setObjectName(name);
        element->setGeometry(mm);
        m_elements.append(element);
        return element;
    }

private:
    Kind m_kind;
    qreal m_height = 0;
    bool m_visible = true;
    QList<Element *> m_elements;
    BeforePrint m_beforePrint;
};

// Rows with the same value of the break field; groups nest in the order they were added.
class Group : public QObject
{
    Q_OBJECT
public:
    Group(const QString &breakField, QObject *parent);

    QString breakField() const { return m_breakField; }
    Band *header() const { return m_header; }
    Band *footer() const { return m_footer; }
    // Moves a group that would not fit on the rest of the page to the next one.
    bool keepTogether() const { return m_keepTogether; }
    void setKeepTogether(bool keep) { m_keepTogether = keep; }
    bool outline() const { return m_outline; }
    void setOutline(bool outline) { m_outline = outline; }

private:
    QString m_breakField;
    Band *m_header;
    Band *m_footer;
    bool m_keepTogether = true;
    bool m_outline = true;
};

} // namespace kavlo::report
