#pragma once

#include <QLineEdit>

class QKeyEvent;

// A single-line box for a number. Only characters that can form a number get in, the fraction
// keeps a fixed number of decimals and "-" toggles the sign. Without focus the box shows the
// number aligned and with thousands separators; with focus it shows the plain number to edit.
// Separators are those of the widget's locale (the process's, unless a parent sets another).
class TNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(quint8 Decimals READ Decimals WRITE SetDecimals)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE SetShowSeparator)
    Q_PROPERTY(double Value READ Value WRITE SetValue)

public:
    explicit TNumEdit(QWidget *parent = nullptr);

    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment alignment);
    quint8 Decimals() const { return FDecimals; }
    void SetDecimals(quint8 decimals);
    // Both 0: no range.
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value) { FMaxValue = value; }
    double MinValue() const { return FMinValue; }
    void SetMinValue(double value) { FMinValue = value; }
    bool ShowSeparator() const { return FShowSeparator; }
    void SetShowSeparator(bool show);

    // Lives only in the text.
    double Value() const { return TextToValue(text()); }
    void SetValue(double value);

    // Digits and the first decimal separator count; everything else is skipped. A leading
    // minus makes the value negative, a minus anywhere else does nothing.
    double TextToValue(const QString &text) const;

    QChar DecimalSeparator() const;
    // What the box shows while it does not have focus.
    QString UnfocusedText() const;

Q_SIGNALS:
    // The range check failed on leaving the box; without a receiver the box beeps instead.
    void OnOutOfRange(TNumEdit *sender);
    // Focus entered the box (after the text became the plain number).
    void OnEnter();
    // Focus left the box and the range check passed.
    void OnExit();
    // A key was rejected or the range check failed without an OnOutOfRange receiver.
    void beeped();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // The steps of the key filter; each may clear key (a null QChar) to stop it.
    void FilterKey(QChar &key);
    void ToggleSign(QChar &key);
    void JumpToDecimals(QChar &key);
    void LimitDecimals(QChar &key);
    // False, with focus kept in the box and its text selected, when the value is out of range.
    bool CheckRange();

private:
    void takeFocusBack();
    QString FixedText(double value) const;
    bool SelectionCoversText() const;
    int Caret() const;
    void Beep();
    // Passes a filtered key on to the line edit; typing stops where the box is full.
    void TypeKey(QKeyEvent *event, QChar key);
    // Text that arrives other than by keys goes through the key filter as if typed.
    void TypeText(const QString &text);
    bool TextFits() const;

    Qt::Alignment FAlignment = Qt::AlignRight;
    quint8 FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;

    // Focus at the window's level: a window that loses and regains activation keeps it.
    bool m_entered = false;
    bool m_refocusing = false;
    bool m_selectAllOnPress = false;
};
