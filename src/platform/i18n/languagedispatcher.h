#pragma once

#include <QObject>
#include <QStringList>

namespace kavlo::i18n {

// The module's interface language, numbered from 1: 1 Portuguese, 2 Spanish, 3 English.
// Language components linked to it switch their texts as soon as it changes.
class LanguageDispatcher : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        int activeLanguage READ activeLanguage WRITE setActiveLanguage NOTIFY activeLanguageChanged)

public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };

    explicit LanguageDispatcher(QObject *parent = nullptr);
    ~LanguageDispatcher() override;

    // The dispatcher of the module's data module, when there is one.
    static LanguageDispatcher *main();
    void makeMain();

    const QStringList &languageNames() const; // "Portuguese", "Spanish", "English"
    int activeLanguage() const { return m_active; }
    // Any number is taken as it comes: the host decides, and components fall back for
    // numbers they hold no texts for.
    void setActiveLanguage(int language);

Q_SIGNALS:
    void activeLanguageChanged(int language);

private:
    int m_active = Portuguese;
};

} // namespace kavlo::i18n
