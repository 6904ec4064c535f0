/*
 * Builds the toolbar window that report parameter screens derive from, and runs their preview and
 * print handlers one at a time. The constructor creates the buttons, sets the default handlers and
 * binds the texts. FormCreate, called later by the concrete screen, copies the handlers then in
 * place and connects the two report buttons. A click passes through ExecutaVisualiza or
 * ExecutaImprime to executaGuardado, which takes focus off the current field, refuses to start
 * while BotaoClicado is set, and calls the copied handler. A handler that has a report to show can
 * pass it to Preview, which blocks until the preview window closes.
 */
#include "printing/C_Print_Form5.h"

#include "platform/i18n/languagecomponent.h"
#include "platform/i18n/languagedispatcher.h"
#include "platform/ui/entertabfilter.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/moduleapplication.h"
#include "platform/ui/silentabort.h"
#include "platform/ui/standardglyph.h"
#include "printing/U_Preview.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>

using kavlo::i18n::formsOf;
using kavlo::i18n::LanguageComponent;
using kavlo::i18n::Translation;

namespace {

// The texts of the language component: Portuguese (the design language), Spanish, English.
constexpr Translation ScreenTexts[] = {
    {"Caption", {"Relatorio", "Reporte", "Report"}},
    {"B_Visualiza.Caption", {"&Visualiza", "&Ver", "&View"}},
    {"B_Imprime.Caption", {"&Imprime", "&Imprime", "&Print"}},
    {"B_Sair.Caption", {"&Sair", "&Salir", "E&xit"}},
    {"B_Visualiza.Hint",
     {"Exibir o relatório em vídeo", "Vea el informe en video", "View the report on video"}},
    {"B_Imprime.Hint", {"Imprimir o relatório", "Imprimir el informe", "Print the report"}},
    {"B_Sair.Hint", {"Fechar a janela", "Cierre la ventana", "Close the window"}},
};

// The message boxes' captions and buttons, in the same three languages.
constexpr Translation MessageBoxTexts[] = {
    {"SMsgDlgWarning", {"Warning", "Advertencia", "Warning"}},
    {"SMsgDlgError", {"Error", "Error", "Error"}},
    {"SMsgDlgInformation", {"Information", "Información", "Information"}},
    {"SMsgDlgConfirm", {"Confirm", "Confirmar", "Confirm"}},
    {"SMsgDlgYes", {"&Yes", "&Sí", "&Yes"}},
    {"SMsgDlgNo", {"&No", "&No", "&No"}},
    {"SMsgDlgOK", {"OK", "OK", "OK"}},
    {"SMsgDlgCancel", {"Cancel", "Cancelar", "Cancel"}},
    {"SMsgDlgAbort", {"&Abort", "&Abortar", "&Abort"}},
    {"SMsgDlgRetry", {"&Retry", "&Reintente", "&Retry"}},
    {"SMsgDlgIgnore", {"&Ignore", "&Pasar por alto", "&Ignore"}},
    {"SMsgDlgAll", {"&All", "&Todo", "&All"}},
    {"SMsgDlgNoToAll", {"N&o to All", "N&o a todo", "N&o to All"}},
    {"SMsgDlgYesToAll", {"Yes to &All", "Sí &a todo", "Yes to &All"}},
    {"SMsgDlgHelp", {"&Help", "&Ayudar", "&Help"}},
};

} // namespace

TF_Print_Form5::TF_Print_Form5(QWidget *parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    setFixedSize(481, 199);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    // Captions and hints are left empty here; the bindings made in createLanguage fill them in.
    B_Visualiza = addToolButton(QStringLiteral("B_Visualiza"), QString(), QString(),
                                kavlo::ui::standardGlyph(this, QStyle::SP_FileDialogContentsView));
    B_Imprime = addToolButton(QStringLiteral("B_Imprime"), QString(), QString(), printerGlyph());
    B_Sair = addToolButton(QStringLiteral("B_Sair"), QString(), QString(),
                           kavlo::ui::standardGlyph(this, QStyle::SP_DialogCloseButton));
    ToolButton1 = addToolDivider(QStringLiteral("ToolButton1"));
    connect(B_Sair, &QToolButton::clicked, this,
            kavlo::ui::guarded(this, [this] { B_SairClick(); }));

    // The defaults call virtual methods through this at click time, so an override in a derived
    // screen is reached although the lambda is made in the base constructor.
    OnVisualizaClick = [this](QObject *sender) { B_VisualizaClick(sender); };
    OnImprimeClick = [this](QObject *sender) { B_ImprimeClick(sender); };

    // Needs the three buttons to exist already, since it reads their object names and keeps
    // pointers to them.
    createLanguage();
    kavlo::ui::EnterAsTabFilter::install(this);
}

// Members are destroyed before the QObject base deletes its children, so without this delete
// m_printer would go while the child dialog still pointed to it. A dialog that was never opened is
// null, which delete accepts.
TF_Print_Form5::~TF_Print_Form5()
{
    // The dialog holds the printer.
    delete m_printDialog;
}

void TF_Print_Form5::createLanguage()
{
    siLang_F_Print_Form5 = new LanguageComponent(this);
    siLang_F_Print_Form5->setObjectName(QStringLiteral("siLang_F_Print_Form5"));
    siLang_F_Print_Form5->addTexts(ScreenTexts);
    QHash<QString, QStringList> boxes;
    for (const Translation &translation : MessageBoxTexts)
        boxes.insert(QString::fromLatin1(translation.key), formsOf(translation));
    siLang_F_Print_Form5->carryMessageBoxTexts(boxes);

    // The object name doubles as the key prefix: B_Sair looks up "B_Sair.Caption" and
    // "B_Sair.Hint" in ScreenTexts. Renaming a button means renaming its keys too.
    auto bindButton = [this](QToolButton *button) {
        const QString name = button->objectName();
        siLang_F_Print_Form5->bind(name + QStringLiteral(".Caption"),
                                   [button](const QString &text) { button->setText(text); });
        siLang_F_Print_Form5->bind(name + QStringLiteral(".Hint"),
                                   [button](const QString &text) { button->setToolTip(text); });
    };
    bindButton(B_Visualiza);
    bindButton(B_Imprime);
    bindButton(B_Sair);
    siLang_F_Print_Form5->bind(QStringLiteral("Caption"),
                               [this](const QString &text) { setWindowTitle(text); });
    siLang_F_Print_Form5->setDispatcher(kavlo::i18n::LanguageDispatcher::main());
}

void TF_Print_Form5::setCaption(const QString &caption)
{
    // Relies on "Caption" staying the first entry of ScreenTexts. With "Vendas" as the caption the
    // forms become "Vendas", "Reporte", "Report", and the title then takes the form the language
    // component gives back.
    QStringList forms = formsOf(ScreenTexts[0]);
    forms[0] = caption;
    siLang_F_Print_Form5->addText(QStringLiteral("Caption"), forms);
    setWindowTitle(siLang_F_Print_Form5->text(QStringLiteral("Caption")));
}

void TF_Print_Form5::FormCreate()
{
    // User input stays queued during this call, so a click cannot be delivered before the buttons
    // are connected below.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // These are copies: assigning OnVisualizaClick or OnImprimeClick after this point no longer
    // changes what the buttons run.
    EventoVisualizaFilho = OnVisualizaClick;
    EventoImprimeFilho = OnImprimeClick;
    // FormCreate must run once per window. A second call would connect both buttons again, and one
    // click would run its handler twice.
    connect(B_Visualiza, &QToolButton::clicked, this,
            kavlo::ui::guarded(this, [this] { ExecutaVisualiza(B_Visualiza); }));
    connect(B_Imprime, &QToolButton::clicked, this,
            kavlo::ui::guarded(this, [this] { ExecutaImprime(B_Imprime); }));
    BotaoClicado = false;
}

void TF_Print_Form5::FormShow() {}

void TF_Print_Form5::ExecutaVisualiza(QObject *Sender)
{
    executaGuardado(EventoVisualizaFilho, Sender);
}

void TF_Print_Form5::ExecutaImprime(QObject *Sender)
{
    executaGuardado(EventoImprimeFilho, Sender);
}

void TF_Print_Form5::executaGuardado(const ClickHandler &handler, QObject *Sender)
{
    // The field being left finishes its own handling before the report reads it.
    const QPointer<QWidget> left = focusWidget();
    if (left)
        left->clearFocus();
    // Thrown before the scope guard below exists, so a refused click leaves the flag set for the
    // run still in progress.
    if (BotaoClicado)
        throw kavlo::ui::SilentAbort();
    BotaoClicado = true;
    // Clears the flag on a normal return and on an exception alike; otherwise one failed report
    // would block both buttons from then on.
    const auto reset = qScopeGuard([this] { BotaoClicado = false; });
    // Calling an empty std::function throws, so a button without a handler simply does nothing.
    if (handler)
        handler(Sender);
    // Back in the field the user left for the report; a check that stops the run (it throws)
    // puts the focus on the field it concerns instead.
    if (left && left->isVisible() && left->isEnabled())
        left->setFocus(Qt::OtherFocusReason);
}

// The base versions do nothing: a screen either overrides them or assigns its own handlers before
// FormCreate.
void TF_Print_Form5::B_VisualizaClick(QObject *) {}

void TF_Print_Form5::B_ImprimeClick(QObject *) {}

void TF_Print_Form5::B_SairClick()
{
    close();
}

void TF_Print_Form5::ToolButton6Click()
{
    close();
}

QPrintDialog *TF_Print_Form5::PrintDialog1()
{
    // The printer is made first because the dialog keeps a pointer to it. Later calls return the
    // same pair, so choices made in the dialog carry over to its next opening.
    if (!m_printDialog) {
        m_printer = std::make_unique<QPrinter>();
        m_printDialog = new QPrintDialog(m_printer.get(), this);
        m_printDialog->setObjectName(QStringLiteral("PrintDialog1"));
        m_printDialog->setOptions(QAbstractPrintDialog::PrintPageRange);
    }
    return m_printDialog;
}

void TF_Print_Form5::B_ConfiguraClick()
{
    PrintDialog1()->exec();
}

// Execute returns once the window is closed, and the scope guard then schedules its deletion, also
// when Execute throws. F_Preview is a guarded pointer, so the guard skips a window that has
// already been destroyed.
void TF_Print_Form5::Preview(QObject *, kavlo::report::Report *Report)
{
    auto *application = kavlo::ui::ModuleApplication::instance();
    F_Preview = application ? application->createForm<TF_Preview>() : new TF_Preview(this);
    const auto release = qScopeGuard([] {
        if (F_Preview)
            F_Preview->deleteLater();
    });
    F_Preview->Execute(Report);
}
