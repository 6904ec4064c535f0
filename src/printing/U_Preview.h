#pragma once

#include "platform/reportui/exportdialog.h"
#include "platform/ui/guarded.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class TNumEdit;

namespace kavlo::report {
class Document;
class PageViewer;
class Report;
} // namespace kavlo::report

// The module's preview window: pages through a generated report, zooms, prints it. The report
// is generated when focus first enters the page box after the window is shown, not when it is
// bound, so the window is on screen while the pages are laid out.
class TF_Preview : public kavlo::ui::Guarded<QDialog>
{
    Q_OBJECT

public:
    // The exports a report offers for the pages the preview laid out.
    using ExportProvider =
        std::function<QList<kavlo::exporting::ExportOption>(const kavlo::report::Document &)>;

    explicit TF_Preview(QWidget *parent = nullptr);

    // What "Exportar…" offers, and the file name it suggests; without it, the PDF of the
    // pages as shown.
    void SetExports(const QString &suggestedName, ExportProvider provider);

    // Polishes the hidden window and sizes its controls, work its first show would do: for a
    // caller with time to spare while the report's data comes.
    void prepare();

    // Binds the report and shows the window modally; returns when it closes.
    void Execute(kavlo::report::Report *Report);

    kavlo::report::PageViewer *ppViewer1;
    QFrame *Panel1;
    QLabel *L_Status;
    QToolBar *ToolBar1;
    QToolButton *B_Sair;
    QToolButton *B_Imprime;
    QAction *ToolButton7;
    QWidget *Panel4;
    QFrame *Panel2;
    QLabel *Label2;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton4;
    TNumEdit *NumEdit1;
    QToolButton *SpeedButton5;
    QToolButton *SpeedButton6;
    QFrame *Panel3;
    QLabel *Label3;
    QComboBox *AdrockComboBox1;
    QAction *ToolButton8;
    QToolButton *B_Exporta;
    QMenu *PopupMenu1;
    QAction *Imprime1;
    QAction *Irparapgina1;
    QAction *Zoom1;
    QAction *Sair1;
    // Ctrl+F: the find bar above the status line; F3 and Shift+F3 step through the matches.
    // The bar is built when first opened: null until then.
    QAction *Pesquisar1;
    QAction *ProximaOcorrencia1;
    QAction *OcorrenciaAnterior1;
    QWidget *PanelPesquisa = nullptr;
    QLineEdit *E_Pesquisa = nullptr;
    QToolButton *B_PesquisaAnterior = nullptr;
    QToolButton *B_PesquisaProxima = nullptr;

    // Says something about the page in the status line until the page or its status changes.
    void ShowStatus(const QString &text);
    void AbrePesquisa();
    void FechaPesquisa();
    // False when the text is nowhere in the report (the status line says so).
    bool Pesquisa(bool backwards);

    // The report was asked to generate its pages since the window was last shown.
    bool Executed = false;

    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void NumEdit1KeyDown(int key, Qt::KeyboardModifiers shift);
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void AdrockComboBox1Change();
    void B_ImprimeClick();
    void B_SairClick();
    void B_ExportaClick();

protected:
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void createToolBar();
    QFrame *createPagingGroup();
    QFrame *createZoomGroup();
    void createPopupMenu();
    void fitPageBox();
    void createSearchBar();

    // The page box takes the focus when the shown window first becomes active.
    bool m_focusPageBoxOnActivate = false;

    QString m_exportName;
    ExportProvider m_exports;
};

// The preview window while a screen shows one.
extern QPointer<TF_Preview> F_Preview;

// The printer drawn for the toolbars' print buttons.
QIcon printerGlyph();
