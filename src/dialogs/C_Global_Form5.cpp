/*
 * Builds the frame shared by the ordinary screens: a white strip with the toolbar on top and a
 * client area that takes the remaining height. Derived screens add their buttons afterwards, and
 * these line up in the order of the calls. The first show centres the window; a show made by the
 * program also ends in FormShow, once the base class has handled the event.
 */
#include "dialogs/C_Global_Form5.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QWidget *whitePanel(const QString &name, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    // A child widget leaves its parent's background visible unless it fills its own, so the white
    // set below would not appear.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

} // namespace

QFont screenFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    return font;
}

void centerOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // move() places the frame's corner, so the frame is what gets centred. A 400 by 240 frame on
    // an available area of 1920 by 1040 starting at 0,0 lands at 760,400.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

TF_Global_Form5::TF_Global_Form5(QWidget *parent) : Guarded<QDialog>(parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFont(screenFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);

    Panel_ToolBar = whitePanel(QStringLiteral("Panel_ToolBar"), this);
    // The sum of the three rows stacked below without spacing: 5 for the top panel, 30 for the
    // toolbar and 2 for the bevel. Changing one of them means changing this too.
    Panel_ToolBar->setFixedHeight(37);
    Panel_TopToolBar = whitePanel(QStringLiteral("Panel_TopToolBar"), Panel_ToolBar);
    Panel_TopToolBar->setFixedHeight(5);
    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(30);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setStyleSheet(
        QStringLiteral("QToolBar { background: white; border: none; spacing: 0px; padding: 0px; }"
                       "QToolButton { padding: 0px; margin: 0px; color: #000080; font-weight: "
                       "bold; font-size: 8pt; }"));
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    ToolBar1->setIconSize(QSize(10, 10));
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(2);
    Panel_Separator_1 = whitePanel(QStringLiteral("Panel_Separator_1"), ToolBar1);
    Panel_Separator_1->setFixedWidth(1);
    ToolBar1->addWidget(Panel_Separator_1);

    auto *strip = new QVBoxLayout(Panel_ToolBar);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    strip->addWidget(Panel_TopToolBar);
    strip->addWidget(ToolBar1);
    strip->addWidget(Bevel_Panel);

    m_clientArea = new QWidget(this);
    m_clientArea->setObjectName(QStringLiteral("ClientArea"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(m_clientArea, 1);

    // Sets both size limits, so a derived screen that wants another size must change these before
    // resizing.
    setFixedSize(398, 210);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

QToolButton *TF_Global_Form5::addToolButton(const QString &name, const QString &caption,
                                            const QString &hint, const QIcon &glyph)
{
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(glyph);
    button->setIconSize(QSize(10, 10));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(65, 26);
    // A click leaves the focus in the field being edited, and Tab passes over the toolbar.
    button->setFocusPolicy(Qt::NoFocus);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(palette);
    ToolBar1->addWidget(button);
    return button;
}

QAction *TF_Global_Form5::addToolDivider(const QString &name)
{
    QAction *divider = ToolBar1->addSeparator();
    divider->setObjectName(name);
    return divider;
}

void TF_Global_Form5::showEvent(QShowEvent *event)
{
    if (!m_centered) {
        // Only the first show centres; later ones keep the place the user moved the window to.
        m_centered = true;
        centerOnScreen(this);
    }
    Guarded<QDialog>::showEvent(event);
    // Restoring a minimised window sends a spontaneous show, which must not run the screen's
    // opening steps again.
    if (!event->spontaneous())
        FormShow();
}
