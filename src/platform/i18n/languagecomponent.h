#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <span>

namespace kavlo::i18n {

class LanguageDispatcher;

// A text as a screen's table writes it: its key, then its Portuguese, Spanish and English forms.
struct Translation
{
    const char *key;
    const char *forms[3];
};

QStringList formsOf(const Translation &translation);

// The translations of one screen: each text has a Portuguese, a Spanish and an English form.
// Linked to a dispatcher it follows the active language; texts a language lacks stay
// Portuguese.
class LanguageComponent : public QObject
{
    Q_OBJECT

public:
    explicit LanguageComponent(QObject *parent = nullptr);

    void setDispatcher(LanguageDispatcher *dispatcher);
    LanguageDispatcher *dispatcher() const { return m_dispatcher; }
    int language() const;

    // forms: Portuguese, Spanish, English.
    void addText(const QString &key, const QStringList &forms);
    void addTexts(std::span<const Translation> translations);
    QString text(const QString &key) const;
    bool hasText(const QString &key) const { return m_texts.contains(key); }
    QStringList forms(const QString &key) const { return m_texts.value(key); }
    // Runs now and on every change of language, e.g. to set a button's caption.
    void bind(const QString &key, std::function<void(const QString &)> apply);

    // Also holds the captions and buttons of the message boxes ("SMsgDlgWarning",
    // "SMsgDlgError", "SMsgDlgInformation", "SMsgDlgOK"...). While it lives, the newest such
    // component gives those boxes their texts in the active language.
    void carryMessageBoxTexts(const QHash<QString, QStringList> &texts);

Q_SIGNALS:
    void languageChanged(int language);

private:
    void apply();

    QPointer<LanguageDispatcher> m_dispatcher;
    QHash<QString, QStringList> m_texts;
    QList<QPair<QString, std::function<void(const QString &)>>> m_bindings;
};

// Captions and buttons of the module's message boxes in a language: a living component's that
// carries them, or the built-in ones.
QString warningCaption(int language);
QString errorCaption(int language);
QString informationCaption(int language);
QString okButton(int language);

} // namespace kavlo::i18n
