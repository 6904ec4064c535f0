#pragma once

#include "platform/report/displayformat.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QRectF>

namespace kavlo::report {

class Group;

struct FontStyle
{
    QString family = QStringLiteral("Arial");
    qreal pointSize = 10;
    bool bold = false;
    bool italic = false;

    // The font measured and drawn on every device; hinting off so widths do not depend on
    // the device resolution.
    QFont toFont() const;
    bool operator==(const FontStyle &) const = default;
};

// Something placed on a band. Geometry is in millimetres: x from the left margin, y from the
// top of the band. The object name is how screens find an element (`ppEmpresa`).
class Element : public QObject
{
    Q_OBJECT
public:
    enum class Kind {
        Label,
        DataText,
        Memo,
        SumVariable,
        SystemVariable,
        Image,
        Line,
        Shape,
        CheckBox
    };

    virtual Kind kind() const = 0;

    QRectF geometry() const { return m_geometry; }
    void setGeometry(const QRectF &mm) { m_geometry = mm; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }

protected:
    explicit Element(QObject *parent) : QObject(parent) {}

private:
    QRectF m_geometry;
    bool m_visible = true;
    QColor m_color = Qt::black;
};

class TextElement : public Element
{
    Q_OBJECT
public:
    FontStyle font() const { return m_font; }
    void setFont(const FontStyle &font) { m_font = font; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    // An auto-sized text may run past its box; otherwise it is cut at the box's edges.
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize) { m_autoSize = autoSize; }

protected:
    using Element::Element;

private:
    FontStyle m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_autoSize = false;
};

class Label : public TextElement
{
    Q_OBJECT
public:
    explicit Label(QObject *parent = nullptr) : TextElement(parent) {}
    Kind kind() const override { return Kind::Label; }
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

private:
    QString m_text;
};

// Text with a format; fields of different types share one format kind.
class FormattedText : public TextElement
{
    Q_OBJECT
public:
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &pattern) { m_displayFormat = pattern; }

protected:
    using TextElement::TextElement;

private:
    QString m_displayFormat;
};

class DataText : public FormattedText
{
    Q_OBJECT
public:
    explicit DataText(QObject *parent = nullptr) : FormattedText(parent) {}
    Kind kind() const override { return Kind::DataText; }
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &field) { m_fieldName = field; }
    // Prints only when the value differs from the previous row's.
    bool suppressRepeatedValues() const { return m_suppressRepeated; }
    void setSuppressRepeatedValues(bool suppress) { m_suppressRepeated = suppress; }

private:
    QString m_fieldName;
    bool m_suppressRepeated = false;
};

// Word-wrapped text that makes its band grow. Prints its field if it has one, else its text.
class Memo : public TextElement
{
    Q_OBJECT
public:
    explicit Memo(QObject *parent = nullptr) : TextElement(parent) {}
    Kind kind() const override { return Kind::Memo; }
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &field) { m_fieldName = field; }
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch) { m_stretch = stretch; }

private:
    QString m_fieldName;
    QString m_text;
    bool m_stretch = true;
};

// Running sum of a field; starts again when `resetGroup` breaks, or never when it has none.
class SumVariable : public FormattedText
{
    Q_OBJECT
public:
    explicit SumVariable(QObject *parent = nullptr) : FormattedText(parent) {}
    Kind kind() const override { return Kind::SumVariable; }
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &field) { m_fieldName = field; }
    Group *resetGroup() const { return m_resetGroup; }
    void setResetGroup(Group *group) { m_resetGroup = group; }
    // Adds each amount rounded to `decimals` (half away from zero), as its line prints it, so
    // the printed lines add up to the printed sum; negative: the exact amounts.
    int addedDecimals() const { return m_addedDecimals; }
    void setAddedDecimals(int decimals) { m_addedDecimals = decimals; }

private:
    QString m_fieldName;
    Group *m_resetGroup = nullptr;
    int m_addedDecimals = -1;
};

class SystemVariable : public FormattedText
{
    Q_OBJECT
public:
    enum class Variable { PrintDateTime, PageNumber };
    explicit SystemVariable(QObject *parent = nullptr) : FormattedText(parent) {}
    Kind kind() const override { return Kind::SystemVariable; }
    Variable variable() const { return m_variable; }
    void setVariable(Variable variable) { m_variable = variable; }

private:
    Variable m_variable = Variable::PageNumber;
};

// A picture stretched to its box.
class Image : public Element
{
    Q_OBJECT
public:
    explicit Image(QObject *parent = nullptr) : Element(parent) {}
    Kind kind() const override { return Kind::Image; }
    QImage image() const { return m_image; }
    void setImage(const QImage &image)
    {
        m_image = image;
        m_fileName.clear();
    }
    // Loaded when the report generates; a file that does not load stops the report.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

private:
    QImage m_image;
    QString m_fileName;
};

class Line : public Element
{
    Q_OBJECT
public:
    enum class Style { Solid, Dotted };
    // Which edge of its box the line runs along.
    enum class Position { Top, Bottom, Left, Right };
    explicit Line(QObject *parent = nullptr) : Element(parent) {}
    Kind kind() const override { return Kind::Line; }
    qreal weight() const { return m_weight; }
    void setWeight(qreal points) { m_weight = points; }
    Style style() const { return m_style; }
    void setStyle(Style style) { m_style = style; }
    Position position() const { return m_position; }
    void setPosition(Position position) { m_position = position; }

private:
    qreal m_weight = 0.75;
    Style m_style = Style::Solid;
    Position m_position = Position::Top;
};

// A filled rectangle without outline.
class Shape : public Element
{
    Q_OBJECT
public:
    explicit Shape(QObject *parent = nullptr) : Element(parent) {}
    Kind kind() const override { return Kind::Shape; }
};

class CheckBox : public Element
{
    Q_OBJECT
public:
    explicit CheckBox(QObject *parent = nullptr) : Element(parent) {}
    Kind kind() const override { return Kind::CheckBox; }
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked) { m_checked = checked; }

private:
    bool m_checked = false;
};

} // namespace kavlo::report
