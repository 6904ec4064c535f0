/*
 * Keeps at most one Qt translator installed, the one matching the dispatcher's language. The
 * constructor calls follow() itself because the signal reports only later changes. The dispatcher
 * is also the parent, so it must not be null, and its destruction ends this object too.
 */
#include "platform/i18n/qttexts.h"

#include "platform/i18n/languagedispatcher.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kavlo::i18n {

QtTexts::QtTexts(LanguageDispatcher *dispatcher) : QObject(dispatcher)
{
    connect(dispatcher, &LanguageDispatcher::activeLanguageChanged, this, &QtTexts::follow);
    follow(dispatcher->activeLanguage());
}

QtTexts::~QtTexts()
{
    // English has no locale name, so follow() removes the installed translator and loads nothing.
    follow(LanguageDispatcher::English);
}

QString QtTexts::localeName(int language)
{
    switch (language) {
    case LanguageDispatcher::Portuguese:
        return QStringLiteral("pt_BR");
    case LanguageDispatcher::Spanish:
        return QStringLiteral("es");
    default:
        return {};
    }
}

void QtTexts::follow(int language)
{
    // The old translator goes first, so when the new one cannot be loaded the texts revert to
    // English rather than staying in the previous language.
    if (m_installed) {
        QCoreApplication::removeTranslator(m_installed);
        delete m_installed;
        m_installed = nullptr;
    }
    const QString locale = localeName(language);
    if (locale.isEmpty())
        return;
    auto *translator = new QTranslator(this);
    // Without the translations installed Qt's texts stay in English: nothing to report.
    if (!translator->load(QStringLiteral("qt_") + locale,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    m_installed = translator;
}

} // namespace kavlo::i18n
