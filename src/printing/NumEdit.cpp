/*
 * Edits a number as text, with the text itself as the sole store of the value. A key is turned
 * into a character by typedCharacter and passed through FilterKey, ToggleSign, JumpToDecimals and
 * LimitDecimals, which may change or swallow it; TypeKey gives the rest to the line edit and
 * undoes what does not fit. Dropped text and middle-click pastes take the same path one character
 * at a time. Entering the box rewrites the text as a plain number, and leaving it runs the range
 * check, which can pull focus back. Without focus, paintEvent draws the formatted number instead
 * of the text.
 */
#include "printing/NumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <optional>

namespace {

// QLineEdit keeps this much room between its contents rectangle and the text.
constexpr int TextHorizontalMargin = 2;
constexpr int TextVerticalMargin = 1;

// The codes typedCharacter gives for Ctrl with a letter: C is the 3rd letter, V the 22nd and X the
// 24th. Backspace shares code 8 with Ctrl+H.
constexpr char16_t CopyChar = 3;
constexpr char16_t BackspaceChar = 8;
constexpr char16_t PasteChar = 22;
constexpr char16_t CutChar = 24;

// The character a key types, as the platform's edit control would receive it: Ctrl with a
// letter is a control character, Alt and keys that type nothing give none.
std::optional<QChar> typedCharacter(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    const bool ctrl = modifiers & Qt::ControlModifier;
    // Enter (13 or 10), Escape (27) and Ctrl+Backspace (127) get codes that FilterKey does not
    // accept, so in the box they beep and change nothing.
    switch (event.key()) {
    case Qt::Key_Backspace:
        return QChar(ctrl ? 127 : BackspaceChar);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(ctrl ? 10 : 13);
    case Qt::Key_Escape:
        return QChar(27);
    default:
        break;
    }
    // Ctrl+C gives Key_C - Key_A + 1 = 3. Ctrl with a key other than a letter counts as typing
    // nothing.
    if (ctrl) {
        if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
            return QChar(char16_t(event.key() - Qt::Key_A + 1));
        return std::nullopt;
    }
    // The events made by TypeText have no real key code, so their character is found here, in the
    // event's text.
    const QString text = event.text();
    if (text.size() == 1 && text.at(0).isPrint())
        return text.at(0);
    return std::nullopt;
}

bool isEditingControl(QChar key)
{
    const char16_t code = key.unicode();
    return code == CopyChar || code == BackspaceChar || code == PasteChar || code == CutChar;
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(FAlignment | Qt::AlignVCenter);
}

void TNumEdit::SetAlignment(Qt::Alignment alignment)
{
    // Drops any vertical flags, so the comparison below and the Alignment property deal with the
    // horizontal part alone; vertical centring is added back when it is passed on.
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment == FAlignment)
        return;
    FAlignment = alignment;
    QLineEdit::setAlignment(FAlignment | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetDecimals(quint8 decimals)
{
    // Read before FDecimals changes and then written in the new format, so fewer decimals round
    // the value for good: 12.75 with 0 decimals becomes 13.
    const double value = Value();
    FDecimals = decimals;
    setText(FixedText(value));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetShowSeparator(bool show)
{
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    update();
}

// The value is kept just as precisely as the text shows it: 3.14159 with 2 decimals is stored as
// 3.14, and Value() returns that.
void TNumEdit::SetValue(double value)
{
    setText(FixedText(value));
    if (hasFocus())
        selectAll();
    update();
}

double TNumEdit::TextToValue(const QString &text) const
{
    const QChar separator = DecimalSeparator();
    // The leading 0 keeps the string convertible for an empty text or a bare separator. With a
    // comma as separator, "-12,5" collects "012.5" and returns -12.5.
    QString digits = QStringLiteral("0");
    bool hasSeparator = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digits += c;
        } else if (c == separator && !hasSeparator) {
            digits += u'.';
            hasSeparator = true;
        }
    }
    const double value = digits.toDouble();
    // A lone "-" leaves digits at "0" and gives plain zero. "-0" collects "00" and gives negative
    // zero, which FixedText and UnfocusedText turn back into 0.
    if (digits != QLatin1String("0") && text.startsWith(u'-'))
        return -value;
    return value;
}

QChar TNumEdit::DecimalSeparator() const
{
    const QString point = locale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

QString TNumEdit::FixedText(double value) const
{
    // A negative zero would show as "-0".
    QString text = QString::number(value == 0 ? 0.0 : value, 'f', FDecimals);
    // QString::number writes a point and no grouping whatever the locale, so the one point, if
    // there is one, is the decimal separator.
    text.replace(u'.', DecimalSeparator());
    return text;
}

QString TNumEdit::UnfocusedText() const
{
    // A copy, so the number options set here do not touch the widget's own locale. In a locale
    // with comma grouping 1234.5 shows as "1,234.50", or as "1234.50" with ShowSeparator off.
    QLocale locale = this->locale();
    locale.setNumberOptions(FShowSeparator ? QLocale::DefaultNumberOptions
                                           : QLocale::OmitGroupSeparator);
    const double value = Value();
    return locale.toString(value == 0 ? 0.0 : value, 'f', FDecimals);
}

// True for an empty text too, as both lengths are 0. The filters rely on this to let a minus or a
// separator start a new number.
bool TNumEdit::SelectionCoversText() const
{
    return selectedText().size() == text().size();
}

// A typed character replaces the selection, so the filters measure from where the selection
// starts, not from the cursor, which may be at its other end.
int TNumEdit::Caret() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TNumEdit::Beep()
{
    QApplication::beep();
    Q_EMIT beeped();
}

bool TNumEdit::event(QEvent *event)
{
    // Window shortcuts win over the line edit's own chords (Ctrl+Z, Ctrl+A...), which the key
    // filter would reject anyway; copy, cut, paste and backspace stay the box's.
    if (event->type() == QEvent::ShortcutOverride) {
        const std::optional<QChar> typed = typedCharacter(*static_cast<QKeyEvent *>(event));
        // Codes below 32 include Enter and Escape, so window shortcuts on those keys win as well.
        // Digits and other printable characters go on to the line edit.
        if (typed && typed->unicode() < 32 && !isEditingControl(*typed)) {
            event->ignore();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    const std::optional<QChar> typed = typedCharacter(*event);
    // Arrows, Home, End and Delete type no character; they skip the filters and work as in a plain
    // line edit.
    if (!typed) {
        TypeKey(event, QChar());
        return;
    }
    QChar key = *typed;
    // Must come first: it turns a typed comma or point into the locale's separator, which the
    // later steps compare against. After any step the key may be null, hence the checks between
    // them.
    FilterKey(key);
    if (key == u'-')
        ToggleSign(key);
    if (!key.isNull() && key == DecimalSeparator())
        JumpToDecimals(key);
    if (!key.isNull())
        LimitDecimals(key);
    // Accepted although nothing was typed, so that a swallowed key does not travel on to the
    // parent widget.
    if (key.isNull()) {
        event->accept();
        return;
    }
    // An unchanged character goes on as the original event, whose key code and modifiers the line
    // edit needs for copy, cut and paste. A new event is made when the separator was exchanged.
    TypeKey(event, key == *typed ? QChar() : key);
}

void TNumEdit::TypeKey(QKeyEvent *event, QChar replacement)
{
    // Taken before the key is applied so that it can be undone: setText moves the cursor to the
    // end and drops the selection, so both are put back by hand. Only a text that grew is tested,
    // which means deleting works even in a box that is already too full.
    const QString before = text();
    const int cursor = cursorPosition();
    const int selStart = selectionStart();
    const int selLength = selectedText().size();
    if (replacement.isNull()) {
        QLineEdit::keyPressEvent(event);
    } else {
        const Qt::Key code = replacement == u','   ? Qt::Key_Comma
                             : replacement == u'.' ? Qt::Key_Period
                                                   : Qt::Key_unknown;
        QKeyEvent changed(QEvent::KeyPress, code, Qt::NoModifier, QString(replacement));
        QLineEdit::keyPressEvent(&changed);
        event->setAccepted(changed.isAccepted());
    }
    // The box does not scroll: what does not fit is not typed.
    if (text().size() > before.size() && !TextFits()) {
        setText(before);
        if (selLength > 0)
            setSelection(selStart, selLength);
        else
            setCursorPosition(cursor);
        Beep();
    }
}

bool TNumEdit::TextFits() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                               .marginsRemoved(textMargins());
    // With a contents width of 30 pixels the text may take 30 - 2 * 2 - 1 = 25.
    return fontMetrics().horizontalAdvance(text()) <=
           contents.width() - 2 * TextHorizontalMargin - 1;
}

void TNumEdit::FilterKey(QChar &key)
{
    const QChar separator = DecimalSeparator();
    // Either key serves as the decimal separator, whichever one the locale uses.
    if (key == u',' || key == u'.')
        key = separator;
    bool rejected =
        !(isEditingControl(key) || key == u'-' || key == separator || (key >= u'0' && key <= u'9'));
    // Nothing may be typed in front of the minus sign.
    if (!rejected && key != u'-' && Value() < 0 && cursorPosition() == 0 && !hasSelectedText())
        rejected = true;
    // Without decimals the box takes whole numbers, so the separator has no place in it.
    if (!rejected && key == separator && FDecimals == 0)
        rejected = true;
    if (rejected) {
        Beep();
        key = QChar();
    }
}

void TNumEdit::ToggleSign(QChar &key)
{
    // With the whole text selected, or none there, the minus is typed normally and starts a new
    // negative number.
    if (SelectionCoversText())
        return;
    const int caret = Caret();
    const QString before = text();
    const double value = Value();
    QString after = before;
    if (value > 0)
        after.prepend(u'-');
    else if (value < 0)
        after.remove(0, 1);
    if (after != before)
        setText(after);
    // The caret stays beside the same digit: in "12" at 1 it moves to 2 in "-12", and back to 1
    // when the sign goes. In front of a minus being removed the sum is -1, so it is held at 0. A
    // zero value keeps its text, and the key is still swallowed.
    setCursorPosition(qMax(0, caret + int(after.size() - before.size())));
    key = QChar();
}

void TNumEdit::JumpToDecimals(QChar &key)
{
    const QString current = text();
    const qsizetype separatorAt = current.indexOf(DecimalSeparator());
    // A separator is already there, so the key just moves behind it: in "12,50" the caret lands at
    // 3.
    if (separatorAt >= 0 && !SelectionCoversText()) {
        setCursorPosition(int(separatorAt) + 1);
        key = QChar();
        return;
    }
    const int caret = Caret();
    // Turns the digits after the caret into the fraction. With 2 decimals, "12345" and the caret
    // at 2 is cut to "1234", and the separator typed next makes it "12,34".
    if (!SelectionCoversText() && caret + FDecimals < current.size()) {
        // At most Decimals digits will follow the separator.
        setText(current.left(caret + FDecimals));
        setCursorPosition(caret);
    }
}

void TNumEdit::LimitDecimals(QChar &key)
{
    // Copy and cut insert nothing, so they must not shift the fraction.
    if (key.unicode() == CopyChar || key.unicode() == CutChar)
        return;
    const QString current = text();
    const qsizetype separatorPos = current.indexOf(DecimalSeparator()) + 1; // 1-based, 0: none
    // Applies when the caret is in a full fraction with nothing selected. In "12,50" separatorPos
    // is 3 and two characters follow it. Typing 7 at caret 3 first shortens the text to "12,5" and
    // then gives "12,75".
    if (separatorPos == 0 || Caret() < separatorPos || current.size() - separatorPos < FDecimals ||
        hasSelectedText())
        return;
    const int caret = cursorPosition();
    if (key.unicode() == BackspaceChar)
        return;
    if (caret < current.size()) {
        // The typed digit replaces the fraction's last one by shifting it out.
        setText(current.left(current.size() - 1));
        setCursorPosition(caret);
    } else {
        // At the end of a full fraction there is no later digit to push out, so the key is
        // refused.
        Beep();
        key = QChar();
    }
}

bool TNumEdit::CheckRange()
{
    if (FMinValue == 0 && FMaxValue == 0)
        return true;
    const double value = Value();
    if (FMinValue <= value && value <= FMaxValue)
        return true;
    // A receiver can explain the problem in its own way, so the beep is left out when one is
    // connected.
    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
        Q_EMIT OnOutOfRange(this);
    else
        Beep();
    selectAll();
    takeFocusBack();
    return false;
}

namespace {

// While focus returns to a box whose range check failed, the control it was moving to sees
// none of it: it was never entered, so it must not be left either.
class FocusPassage : public QObject
{
public:
    // Being a child of the box, the filter is removed with it even if the queued call in
    // takeFocusBack never runs.
    FocusPassage(QWidget *box) : QObject(box), m_box(box) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool focusEvent =
            event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
        // Returning true stops the event. Windows still get theirs, as they are not widgets, and
        // so does the box itself.
        return focusEvent && watched != m_box && watched->isWidgetType();
    }

private:
    QWidget *m_box;
};

} // namespace

void TNumEdit::takeFocusBack()
{
    // Focus has already moved on when the box hears of it; taking it back from inside that
    // change would send the other control a focus-out it never had the focus-in for.
    auto *passage = new FocusPassage(this);
    // The box is the context object of the queued call, so Qt drops the call if the box is
    // destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, passage] {
            // Tells focusInEvent that this is a return and not a new entry: the typed text is kept
            // and selected, and OnEnter is not emitted.
            m_refocusing = true;
            setFocus(Qt::OtherFocusReason);
            m_refocusing = false;
            delete passage;
        },
        Qt::QueuedConnection);
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    // Activating the window again, or closing a popup, returns focus without entering anew.
    const bool windowActivation =
        event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    // A window activation counts as entering if the box was not entered before, for example when
    // its window has just been shown.
    const bool enters = !m_refocusing && !(windowActivation && m_entered);
    if (enters)
        setText(FixedText(Value()));
    QLineEdit::focusInEvent(event);
    if (enters) {
        m_entered = true;
        // A mouse click places the caret after this event and would undo the selection, so
        // mousePressEvent selects the text again.
        m_selectAllOnPress = event->reason() == Qt::MouseFocusReason;
        Q_EMIT OnEnter();
    }
    if (enters || m_refocusing)
        selectAll();
    update();
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    const bool windowDeactivation =
        event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    // Switching to another window or opening a popup does not count as leaving: no range check, no
    // OnExit, and m_entered stays set.
    if (windowDeactivation) {
        QLineEdit::focusOutEvent(event);
        update();
        return;
    }
    // The box is about to get focus back, so the line edit is not told of the loss and m_entered
    // stays set.
    if (!CheckRange())
        return;
    m_entered = false;
    m_selectAllOnPress = false;
    QLineEdit::focusOutEvent(event);
    update();
    // Emitted last, when the line edit has finished with the event, since a receiver may set a new
    // value.
    Q_EMIT OnExit();
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (m_selectAllOnPress && event->button() == Qt::LeftButton)
        selectAll();
    // Cleared after the first press, so a second click places the caret as usual.
    m_selectAllOnPress = false;
}

void TNumEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The line edit would paste the X11 selection here unfiltered.
    if (event->button() == Qt::MiddleButton) {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection() && !isReadOnly()) {
            // Without a selection the pasted text is inserted and does not replace what was
            // marked.
            deselect();
            TypeText(clipboard->text(QClipboard::Selection));
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TNumEdit::dropEvent(QDropEvent *event)
{
    if (isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    deselect();
    // The text goes in where it was dropped, not where the caret was.
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    TypeText(event->mimeData()->text());
    // A copy: a text dragged from this very box keeps its source.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TNumEdit::TypeText(const QString &text)
{
    // A refused character beeps and the next one is still tried. A minus inside the text toggles
    // the sign of what has been typed so far.
    for (const QChar c : text) {
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        keyPressEvent(&typed);
    }
}

void TNumEdit::hideEvent(QHideEvent *event)
{
    // A box shown again must count as newly entered, even when focus comes back through window
    // activation.
    m_entered = false;
    QLineEdit::hideEvent(event);
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // Without focus the box shows the formatted number where the line edit would put its text.
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                               .marginsRemoved(textMargins())
                               .adjusted(TextHorizontalMargin, TextVerticalMargin,
                                         -TextHorizontalMargin, -TextVerticalMargin);
    // The grouped number can be wider than the plain text that TextFits measured: 1234567 gains
    // two separators. What does not fit is cut off inside the frame.
    painter.setClipRect(contents);
    painter.setFont(font());
    // An enabled box uses the Active text colour even while its window is inactive.
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(contents, int(FAlignment | Qt::AlignVCenter), UnfocusedText());
}
