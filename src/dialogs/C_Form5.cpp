/*
 * Turns the fixed window of TF_Global_Form5 into a resizable one that closes by its "&Sair" button
 * or by Escape. Both routes end in B_SairClick, since the Escape action only clicks the button.
 * The base constructor has to run first: it builds the toolbar the button goes into and sets the
 * limits and colours replaced here.
 */
#include "dialogs/C_Form5.h"

#include "platform/ui/entertabfilter.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/standardglyph.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

TF_Single_Form5::TF_Single_Form5(QWidget *parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    setMinimumSize(0, 0);
    // The base fixed the size, which pins minimum and maximum alike; lifting only one would still
    // stop resizing in that direction.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(398, 210);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                           QStringLiteral("Fechar a tela"),
                           kavlo::ui::standardGlyph(this, QStyle::SP_DialogCloseButton));
    connect(B_Sair, &QToolButton::clicked, this,
            kavlo::ui::guarded(this, [this] { B_SairClick(); }));

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    // A popup menu attached to no menu bar does not bring its shortcuts to life; owning the action
    // makes Escape work in the window.
    addAction(Sair1);
    connect(Sair1, &QAction::triggered, this, kavlo::ui::guarded(this, [this] { Sair1Click(); }));

    kavlo::ui::EnterAsTabFilter::install(this);
}

void TF_Single_Form5::FormCreate()
{
    // Lets the window system settle the new window before the screen fills it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

void TF_Single_Form5::Sair1Click()
{
    B_Sair->click();
}
