/*
 * Routes the module's messages to one replaceable presenter. showWarning() and showError() ask
 * current() for it at each call, so install() takes effect from the next message on; the standard
 * presenter builds a modal box in the active language.
 */
#include "platform/ui/messagepresenter.h"

#include "platform/i18n/languagecomponent.h"
#include "platform/i18n/languagedispatcher.h"
#include "platform/ui/focusreturn.h"

#include <QMessageBox>
#include <QPushButton>

namespace kavlo::ui {

namespace {

MessagePresenter *g_installed = nullptr;

int activeLanguage()
{
    const auto *dispatcher = i18n::LanguageDispatcher::main();
    return dispatcher ? dispatcher->activeLanguage() : int(i18n::LanguageDispatcher::Portuguese);
}

} // namespace

MessagePresenter &MessagePresenter::current()
{
    // Stays in existence beside an installed presenter. Since g_installed is a bare pointer,
    // whoever installs one must put nullptr back before deleting it.
    static MessageBoxPresenter standard;
    return g_installed ? *g_installed : standard;
}

void MessagePresenter::install(MessagePresenter *presenter)
{
    g_installed = presenter;
}

void MessageBoxPresenter::show(QWidget *parent, Kind kind, const QString &text)
{
    const int language = activeLanguage();
    QMessageBox box(parent);
    switch (kind) {
    case Kind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(i18n::warningCaption(language));
        break;
    case Kind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(i18n::errorCaption(language));
        break;
    case Kind::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(i18n::informationCaption(language));
        break;
    }
    box.setText(text);
    QPushButton *ok = box.addButton(i18n::okButton(language), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    // Escape and the window's close button count as OK, the only way out of the box.
    box.setEscapeButton(ok);
    // Must be created before exec(), while the user's control still has the focus. It is destroyed
    // before the box, when exec() has already closed it.
    const FocusReturn back;
    box.exec();
}

void showWarning(QWidget *parent, const QString &text)
{
    MessagePresenter::current().show(parent, MessagePresenter::Kind::Warning, text);
}

void showError(QWidget *parent, const QString &text)
{
    MessagePresenter::current().show(parent, MessagePresenter::Kind::Error, text);
}

} // namespace kavlo::ui
