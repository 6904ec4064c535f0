#pragma once

#include <QString>

class QWidget;

namespace kavlo::ui {

// Every message box of the module goes through the installed presenter, so tests can read
// what the user would have been told.
class MessagePresenter
{
public:
    enum class Kind { Warning, Error, Information };

    virtual ~MessagePresenter() = default;
    // Shows a box with a single OK button and returns when it is closed.
    virtual void show(QWidget *parent, Kind kind, const QString &text) = 0;

    static MessagePresenter &current();
    // nullptr puts the standard message boxes back. The presenter is not owned.
    static void install(MessagePresenter *presenter);
};

// Standard message boxes; caption and button follow the module's active language.
class MessageBoxPresenter : public MessagePresenter
{
public:
    void show(QWidget *parent, Kind kind, const QString &text) override;
};

void showWarning(QWidget *parent, const QString &text);
void showError(QWidget *parent, const QString &text);

} // namespace kavlo::ui
