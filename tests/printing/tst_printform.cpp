// The report screen base on a screen of its own: what the toolbar runs, the guard around it,
// the exit button, and the language component's texts while the screen lives.
#include "platform/i18n/languagecomponent.h"
#include "platform/i18n/languagedispatcher.h"
#include "platform/ui/messagepresenter.h"
#include "printing/C_Print_Form5.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// A derived screen that keeps the base's binding of "&Imprime" and counts its previews.
class CountingScreen : public TF_Print_Form5
{
public:
    CountingScreen() { FormCreate(); }

    int previews = 0;
    std::function<void()> during;

    void B_VisualizaClick(QObject *Sender) override
    {
        TF_Print_Form5::B_VisualizaClick(Sender);
        ++previews;
        if (during)
            during();
    }
};

// Keeps what the message boxes would have said.
class Messages : public kavlo::ui::MessagePresenter
{
public:
    Messages() { install(this); }
    ~Messages() override { install(nullptr); }
    void show(QWidget *, Kind, const QString &text) override { texts << text; }
    QStringList texts;
};

} // namespace

class TestPrintForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toolbarRunsTheBoundHandlers()
    {
        CountingScreen screen;
        QCOMPARE(screen.windowTitle(), QStringLiteral("Relatorio"));
        QCOMPARE(screen.size(), QSize(481, 199));
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        // "&Imprime" keeps the base's empty handler.
        QTest::mouseClick(screen.B_Imprime, Qt::LeftButton);
        QCOMPARE(screen.previews, 0);
        QTest::mouseClick(screen.B_Visualiza, Qt::LeftButton);
        QCOMPARE(screen.previews, 1);

        // A click that arrives while the handler runs is dropped without a word.
        Messages messages;
        screen.during = [&screen] {
            screen.during = nullptr;
            QVERIFY(screen.BotaoClicado);
            screen.B_Visualiza->click();
            screen.B_Imprime->click();
        };
        QTest::mouseClick(screen.B_Visualiza, Qt::LeftButton);
        QCOMPARE(screen.previews, 2);
        QVERIFY(messages.texts.isEmpty());

        // A handler that fails is reported, and leaves the buttons working.
        screen.during = [] { throw std::runtime_error("falhou"); };
        QTest::mouseClick(screen.B_Visualiza, Qt::LeftButton);
        QCOMPARE(messages.texts, QStringList{QStringLiteral("falhou")});
        QVERIFY(!screen.BotaoClicado);
        screen.during = nullptr;
        QTest::mouseClick(screen.B_Visualiza, Qt::LeftButton);
        QCOMPARE(screen.previews, 4);

        QTest::mouseClick(screen.B_Sair, Qt::LeftButton);
        QVERIFY(!screen.isVisible());
    }

    void languageFollowsTheDispatcher()
    {
        kavlo::i18n::LanguageDispatcher dispatcher;
        dispatcher.makeMain();
        auto screen = std::make_unique<CountingScreen>();
        dispatcher.setActiveLanguage(kavlo::i18n::LanguageDispatcher::Spanish);
        QCOMPARE(screen->windowTitle(), QStringLiteral("Reporte"));
        QCOMPARE(screen->B_Visualiza->text(), QStringLiteral("&Ver"));
        QCOMPARE(screen->B_Sair->toolTip(), QStringLiteral("Cierre la ventana"));
        QCOMPARE(kavlo::i18n::warningCaption(2), QStringLiteral("Advertencia"));
        // The base's Portuguese column holds the message boxes' original texts.
        QCOMPARE(kavlo::i18n::warningCaption(1), QStringLiteral("Warning"));
        screen->setCaption(QStringLiteral("Tela própria"));
        QCOMPARE(screen->windowTitle(), QStringLiteral("Reporte"));
        dispatcher.setActiveLanguage(kavlo::i18n::LanguageDispatcher::Portuguese);
        QCOMPARE(screen->windowTitle(), QStringLiteral("Tela própria"));
        QCOMPARE(screen->B_Visualiza->text(), QStringLiteral("&Visualiza"));
        // Without a report screen the boxes keep the platform's own texts.
        screen.reset();
        QCOMPARE(kavlo::i18n::warningCaption(1), QStringLiteral("Aviso"));
    }
};

QObject *createTestPrintForm()
{
    return new TestPrintForm;
}

#include "tst_printform.moc"
