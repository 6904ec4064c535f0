/*
 * Builds a small dialog that shows a fixed notice, the current interface language and an exit
 * button. A language component drives both changing texts: the button through a bound translation,
 * the language line through a handler on languageChanged.
 */
#include "module/PlaceholderReportScreen.h"

#include "platform/i18n/languagecomponent.h"
#include "platform/i18n/languagedispatcher.h"
#include "platform/ui/handlerguard.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavlo::module {

PlaceholderReportScreen::PlaceholderReportScreen(QWidget *parent)
    : Guarded<QDialog>(parent), m_language(new i18n::LanguageComponent(this)),
      m_languageLine(new QLabel(this))
{
    setObjectName(QStringLiteral("F_RBalancoPatrimonialFinanceiro"));
    setWindowTitle(QStringLiteral("Balanço Patrimonial (Financeiro)"));
    auto *text =
        new QLabel(QStringLiteral("A tela do relatório ainda não faz parte deste módulo.\n"
                                  "A conexão e a sessão do aplicativo já foram recebidas."),
                   this);
    m_languageLine->setObjectName(QStringLiteral("LabelIdioma"));
    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("B_Sair"));
    // The handler goes through ui::guarded, as a slot called straight from Qt's event loop must
    // not let an exception escape into it.
    connect(close, &QPushButton::clicked, this, ui::guarded(this, [this] { this->close(); }));

    m_language->addText(QStringLiteral("sair"), {QStringLiteral("&Sair"), QStringLiteral("&Salir"),
                                                 QStringLiteral("E&xit")});
    m_language->bind(QStringLiteral("sair"), [close](const QString &t) { close->setText(t); });
    auto showLanguage = [this] {
        const auto *dispatcher = m_language->dispatcher();
        const int language = m_language->language();
        // Languages count from 1 and the list from 0, so language 1 reads entry 0. value() returns
        // an empty string for an index outside the list.
        const QString name =
            dispatcher ? dispatcher->languageNames().value(language - 1) : QString();
        // Without a name the second placeholder becomes empty, and trimmed() removes the blank
        // left after the number.
        m_languageLine->setText(
            QStringLiteral("Idioma da interface: %1 %2")
                .arg(language)
                .arg(name.isEmpty() ? QString() : QLatin1Char('(') + name + QLatin1Char(')'))
                .trimmed());
    };
    connect(m_language, &i18n::LanguageComponent::languageChanged, this, showLanguage);
    m_language->setDispatcher(i18n::LanguageDispatcher::main());
    // Fills the line once by hand, so it has text even if setting the dispatcher signals no
    // change.
    showLanguage();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_languageLine);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(420, 160);
}

} // namespace kavlo::module
