/*
 * Holds the active language number and signals its changes, and remembers one dispatcher as the
 * main one until it is destroyed or another takes its place.
 */
#include "platform/i18n/languagedispatcher.h"

namespace kavlo::i18n {

namespace {
LanguageDispatcher *g_main = nullptr;
}

LanguageDispatcher::LanguageDispatcher(QObject *parent) : QObject(parent) {}

LanguageDispatcher::~LanguageDispatcher()
{
    if (g_main == this)
        g_main = nullptr;
}

LanguageDispatcher *LanguageDispatcher::main()
{
    return g_main;
}

void LanguageDispatcher::makeMain()
{
    g_main = this;
}

const QStringList &LanguageDispatcher::languageNames() const
{
    static const QStringList names{QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                                   QStringLiteral("English")};
    return names;
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    // Setting the same number again emits nothing, so linked components do not rerun their
    // bindings.
    if (m_active == language)
        return;
    m_active = language;
    Q_EMIT activeLanguageChanged(language);
}

} // namespace kavlo::i18n
