#pragma once

#include "platform/ui/guarded.h"

#include <QDialog>

class QAction;
class QFrame;
class QIcon;
class QToolButton;
class QToolBar;

// The bare window of the module's ordinary screens: fixed border, white toolbar strip on top,
// the client area below it for the screen's own controls.
class TF_Global_Form5 : public kavlo::ui::Guarded<QDialog>
{
    Q_OBJECT

public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    QWidget *clientArea() const { return m_clientArea; }

    // A toolbar button: flat, 65 by 26, glyph above a bold navy caption.
    QToolButton *addToolButton(const QString &name, const QString &caption, const QString &hint,
                               const QIcon &glyph);
    // A divider between groups of toolbar buttons.
    QAction *addToolDivider(const QString &name);

    QWidget *Panel_ToolBar;
    QWidget *Panel_TopToolBar;
    QToolBar *ToolBar1;
    QFrame *Bevel_Panel;
    QWidget *Panel_Separator_1;

protected:
    // Runs each time the program shows the screen (not when the window system shows it again).
    virtual void FormShow() {}
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_clientArea;
    bool m_centered = false;
};

// The font the original screens were drawn with.
QFont screenFont();
// Places a window in the middle of the screen it will show on.
void centerOnScreen(QWidget *window);
