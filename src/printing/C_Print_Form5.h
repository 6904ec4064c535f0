#pragma once

#include "dialogs/C_Global_Form5.h"

#include <functional>
#include <memory>

class QAction;
class QPrintDialog;
class QPrinter;
class QToolButton;

namespace kavlo::i18n {
class LanguageComponent;
}
namespace kavlo::report {
class Report;
}

// The base of the module's report parameter screens: the toolbar with preview, print and close,
// Enter moving between fields, and one preview or print at a time.
class TF_Print_Form5 : public TF_Global_Form5
{
    Q_OBJECT

public:
    using ClickHandler = std::function<void(QObject *Sender)>;

    explicit TF_Print_Form5(QWidget *parent = nullptr);
    ~TF_Print_Form5() override;

    QToolButton *B_Visualiza;
    QToolButton *B_Imprime;
    QToolButton *B_Sair;
    QAction *ToolButton1;
    kavlo::i18n::LanguageComponent *siLang_F_Print_Form5;

    // What the form binds to the two buttons: B_VisualizaClick and B_ImprimeClick unless a
    // derived screen binds other handlers before its FormCreate runs.
    ClickHandler OnVisualizaClick;
    ClickHandler OnImprimeClick;

    bool BotaoClicado = false;
    ClickHandler EventoVisualizaFilho;
    ClickHandler EventoImprimeFilho;

    // The system print dialog, with a page range; created on first use.
    QPrintDialog *PrintDialog1();

    virtual void B_VisualizaClick(QObject *Sender);
    virtual void B_ImprimeClick(QObject *Sender);
    void B_SairClick();
    void ToolButton6Click();
    void B_ConfiguraClick();
    // Shows the report in a preview window, released afterwards whatever happens.
    void Preview(QObject *Sender, kavlo::report::Report *Report);

    // The screen's caption in the design language; the other languages keep the base's.
    void setCaption(const QString &caption);

protected:
    // A concrete screen calls its own at the end of its constructor; each calls its base's
    // first.
    virtual void FormCreate();
    void FormShow() override;

private:
    void createLanguage();
    void ExecutaVisualiza(QObject *Sender);
    void ExecutaImprime(QObject *Sender);
    void executaGuardado(const ClickHandler &handler, QObject *Sender);

    std::unique_ptr<QPrinter> m_printer;
    QPrintDialog *m_printDialog = nullptr;
};
