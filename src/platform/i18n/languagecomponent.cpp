/*
 * Keeps a screen's texts by key and picks the form for the dispatcher's active language, or
 * Portuguese without a dispatcher. A change of language reaches apply(), which hands fresh texts
 * to the bound functions and then emits languageChanged. Add texts before binding them, since
 * bind() looks its text up at once. Message box captions take a language number instead: they
 * search the components registered through carryMessageBoxTexts(), then fall back to the built-in
 * forms.
 */
#include "platform/i18n/languagecomponent.h"

#include "platform/i18n/languagedispatcher.h"

namespace kavlo::i18n {

namespace {

// Languages count from 1 and forms from 0, so language 2 over {"Aviso", "Advertencia", "Warning"}
// gives "Advertencia". A number out of range or an empty form falls back to the first form; an
// empty list gives an empty string.
QString pick(const QStringList &forms, int language)
{
    if (language >= 1 && language <= forms.size() && !forms.at(language - 1).isEmpty())
        return forms.at(language - 1);
    return forms.value(0);
}

QList<QPointer<LanguageComponent>> &messageBoxCarriers()
{
    static QList<QPointer<LanguageComponent>> carriers;
    return carriers;
}

QString messageBoxText(const char *key, const QStringList &builtIn, int language)
{
    auto &carriers = messageBoxCarriers();
    // Destroyed components leave null pointers behind, which must go before the loop below
    // dereferences the entries.
    carriers.removeIf([](const QPointer<LanguageComponent> &c) { return c.isNull(); });
    const QString name = QString::fromLatin1(key);
    // Runs from the back, so of several components holding the key the last one registered wins.
    for (auto it = carriers.crbegin(); it != carriers.crend(); ++it) {
        if ((*it)->hasText(name))
            return pick((*it)->forms(name), language);
    }
    return pick(builtIn, language);
}

} // namespace

LanguageComponent::LanguageComponent(QObject *parent) : QObject(parent) {}

void LanguageComponent::setDispatcher(LanguageDispatcher *dispatcher)
{
    // Without this, a change in the former dispatcher would still run apply().
    if (m_dispatcher)
        disconnect(m_dispatcher, nullptr, this, nullptr);
    m_dispatcher = dispatcher;
    if (dispatcher)
        connect(dispatcher, &LanguageDispatcher::activeLanguageChanged, this,
                &LanguageComponent::apply);
    apply();
}

int LanguageComponent::language() const
{
    return m_dispatcher ? m_dispatcher->activeLanguage() : int(LanguageDispatcher::Portuguese);
}

QStringList formsOf(const Translation &translation)
{
    QStringList forms;
    for (const char *form : translation.forms)
        forms << QString::fromUtf8(form);
    return forms;
}

void LanguageComponent::addText(const QString &key, const QStringList &forms)
{
    m_texts.insert(key, forms);
}

void LanguageComponent::addTexts(std::span<const Translation> translations)
{
    for (const Translation &translation : translations)
        addText(QString::fromLatin1(translation.key), formsOf(translation));
}

QString LanguageComponent::text(const QString &key) const
{
    return pick(m_texts.value(key), language());
}

void LanguageComponent::bind(const QString &key, std::function<void(const QString &)> apply)
{
    apply(text(key));
    // The key is kept rather than the text, so apply() can look it up again in the new language.
    // Bindings are never removed: whatever the function captures must stay valid as long as this
    // component.
    m_bindings.append({key, std::move(apply)});
}

void LanguageComponent::carryMessageBoxTexts(const QHash<QString, QStringList> &texts)
{
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        m_texts.insert(it.key(), it.value());
    messageBoxCarriers().append(this);
}

void LanguageComponent::apply()
{
    for (const auto &binding : std::as_const(m_bindings))
        binding.second(text(binding.first));
    // Comes after the bindings, so listeners find the bound texts already switched.
    Q_EMIT languageChanged(language());
}

QString warningCaption(int language)
{
    return messageBoxText(
        "SMsgDlgWarning",
        {QStringLiteral("Aviso"), QStringLiteral("Advertencia"), QStringLiteral("Warning")},
        language);
}

QString errorCaption(int language)
{
    return messageBoxText(
        "SMsgDlgError", {QStringLiteral("Erro"), QStringLiteral("Error"), QStringLiteral("Error")},
        language);
}

QString informationCaption(int language)
{
    return messageBoxText("SMsgDlgInformation",
                          {QStringLiteral("Informação"), QStringLiteral("Información"),
                           QStringLiteral("Information")},
                          language);
}

QString okButton(int language)
{
    return messageBoxText("SMsgDlgOK",
                          {QStringLiteral("OK"), QStringLiteral("Aceptar"), QStringLiteral("OK")},
                          language);
}

} // namespace kavlo::i18n
