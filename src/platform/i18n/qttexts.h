#pragma once

#include <QObject>

class QTranslator;

namespace kavlo::i18n {

class LanguageDispatcher;

// Qt's own texts (the print dialog, a text box's menu, key names) in the module's language:
// Qt's translations for the dispatcher's language are installed on the application while this
// object lives, and follow every change of language. English needs none.
class QtTexts : public QObject
{
public:
    explicit QtTexts(LanguageDispatcher *dispatcher);
    ~QtTexts() override;

    // The locale whose Qt translations a module language takes; empty for English.
    static QString localeName(int language);

private:
    void follow(int language);

    QTranslator *m_installed = nullptr;
};

} // namespace kavlo::i18n
