/*
 * Shows a report in a maximised modal window with paging, zoom, find, print and export. Execute
 * gives the report to the page viewer and runs the dialog; the pages are generated when the page
 * box is first entered, in NumEdit1Enter, and Executed records that this was done. Find and export
 * call the same method when it has not run yet. Buttons, keys and the zoom list command the
 * viewer, whose pageChanged and statusChanged signals write the page number and the status line
 * back. Focus is led back to the page box, because its key presses also scroll and turn the pages.
 */
#include "printing/U_Preview.h"

#include "platform/report/document.h"
#include "platform/report/pdfdevice.h"
#include "platform/report/report.h"
#include "platform/reportui/pageviewer.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/openlistkeys.h"
#include "platform/ui/standardglyph.h"
#include "printing/NumEdit.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <climits>

using kavlo::report::PageViewer;
using kavlo::ui::guarded;

namespace {

const QColor Navy(0, 0, 128);

// An entry of the zoom list. The percent counts just with the Percentage setting; the two fitting
// modes carry 0 there.
struct ZoomRule
{
    QString text;
    PageViewer::ZoomSetting setting;
    int percent;
};

const QList<ZoomRule> &zoomRules()
{
    using Z = PageViewer::ZoomSetting;
    // The list shows these in this order, and the first must stay page width: the constructor
    // starts the viewer with it and FormShow selects index 0. The texts must differ from one
    // another, because AdrockComboBox1Change finds the rule by its text. "Tamanho Normal" and
    // "100%" lead to the same zoom.
    static const QList<ZoomRule> rules{
        {QStringLiteral("Largura da Página"), Z::PageWidth, 0},
        {QStringLiteral("Página Inteira"), Z::WholePage, 0},
        {QStringLiteral("Tamanho Normal"), Z::Percentage, 100},
        {QStringLiteral("10%"), Z::Percentage, 10},
        {QStringLiteral("25%"), Z::Percentage, 25},
        {QStringLiteral("50%"), Z::Percentage, 50},
        {QStringLiteral("75%"), Z::Percentage, 75},
        {QStringLiteral("100%"), Z::Percentage, 100},
        {QStringLiteral("150%"), Z::Percentage, 150},
    };
    return rules;
}

void paintNavy(QWidget *widget, bool bold)
{
    QPalette palette = widget->palette();
    // Labels take their text colour from WindowText and tool buttons from ButtonText, so setting
    // both lets one helper serve either.
    palette.setColor(QPalette::WindowText, Navy);
    palette.setColor(QPalette::ButtonText, Navy);
    widget->setPalette(palette);
    if (bold) {
        QFont font = widget->font();
        font.setBold(true);
        widget->setFont(font);
    }
}

} // namespace

// Drawn in code on a 32 by 32 pixmap, so no image file is needed. It stands outside the unnamed
// namespace because the print button of TF_Print_Form5 uses it too.
QIcon printerGlyph()
{
    QPixmap pixmap(32, 32);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(9, 3, 14, 10)); // paper going in
    painter.setBrush(QColor(150, 150, 150));
    painter.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(8, 20, 16, 9)); // printed sheet
    painter.setPen(QPen(Navy, 1));
    painter.drawLine(QPointF(11, 23.5), QPointF(21, 23.5));
    painter.drawLine(QPointF(11, 26.5), QPointF(18, 26.5));
    return QIcon(pixmap);
}

namespace {

QToolButton *speedButton(QWidget *parent, const QString &objectName, QStyle::StandardPixmap glyph,
                         const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFixedSize(25, 25);
    button->setIcon(kavlo::ui::standardGlyph(parent, glyph));
    button->setToolTip(hint);
    // A speed button never takes focus away from the page box.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QFrame *loweredPanel(QWidget *parent, const QString &objectName, QSize size)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(objectName);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setMinimumSize(size);
    return panel;
}

QLabel *groupCaption(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignHCenter);
    paintNavy(label, false);
    return label;
}

} // namespace

// Becomes null by itself when the window is destroyed, which TF_Print_Form5::Preview relies on
// when it cleans up.
QPointer<TF_Preview> F_Preview;

TF_Preview::TF_Preview(QWidget *parent) : Guarded<QDialog>(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    // Replaces the dialog's default flags altogether, so every title bar button that is wanted has
    // to be named here.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(979, 692);

    // Comes before the rest because it creates the page box, the zoom list and the buttons that
    // the connections and the popup menu below use.
    createToolBar();

    ppViewer1 = new PageViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setPageColor(palette().color(QPalette::Base));
    ppViewer1->setDeadSpace(30);
    // The percentage is kept for later; the viewer starts at page width.
    ppViewer1->setZoomPercentage(100);
    ppViewer1->setZoomSetting(PageViewer::ZoomSetting::PageWidth);
    // The page box drives the viewer; the first control in tab order must stay the page box.
    ppViewer1->setFocusPolicy(Qt::NoFocus);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont statusFont = L_Status->font();
    statusFont.setBold(true);
    L_Status->setFont(statusFont);
    QPalette statusPalette = L_Status->palette();
    statusPalette.setColor(QPalette::WindowText, Qt::black);
    L_Status->setPalette(statusPalette);
    auto *statusLayout = new QHBoxLayout(Panel1);
    statusLayout->setContentsMargins(4, 0, 4, 0);
    statusLayout->addWidget(L_Status);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    // The stretch of 1 gives the viewer all spare height; the toolbar and the status line keep
    // their fixed heights.
    layout->addWidget(ppViewer1, 1);
    // The find bar goes between the two when first opened.
    layout->addWidget(Panel1);

    // Needs the zoom list to exist, since OpenListKeys is given a pointer to it at once.
    createPopupMenu();

    connect(B_Sair, &QToolButton::clicked, this, guarded(this, [this] { B_SairClick(); }));
    connect(B_Imprime, &QToolButton::clicked, this, guarded(this, [this] { B_ImprimeClick(); }));
    connect(B_Exporta, &QToolButton::clicked, this, guarded(this, [this] { B_ExportaClick(); }));
    connect(SpeedButton3, &QToolButton::clicked, this,
            guarded(this, [this] { SpeedButton3Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this,
            guarded(this, [this] { SpeedButton4Click(); }));
    connect(SpeedButton5, &QToolButton::clicked, this,
            guarded(this, [this] { SpeedButton5Click(); }));
    connect(SpeedButton6, &QToolButton::clicked, this,
            guarded(this, [this] { SpeedButton6Click(); }));
    connect(NumEdit1, &TNumEdit::OnEnter, this, guarded(this, [this] { NumEdit1Enter(); }));
    connect(NumEdit1, &TNumEdit::OnExit, this, guarded(this, [this] { NumEdit1Exit(); }));
    // Lets eventFilter see the page box's keys before the box does, so they can scroll and turn
    // pages.
    NumEdit1->installEventFilter(this);
    // The activated signal comes when the user picks an entry, the current one included, and not
    // from setCurrentIndex. Picking the same zoom again therefore applies it again.
    connect(AdrockComboBox1, &QComboBox::activated, this,
            guarded(this, [this] { AdrockComboBox1Change(); }));
    connect(ppViewer1, &PageViewer::pageChanged, this,
            guarded(this, [this] { ppViewer1PageChange(); }));
    connect(ppViewer1, &PageViewer::statusChanged, this,
            guarded(this, [this] { ppViewer1StatusChange(); }));

    setTabOrder(NumEdit1, AdrockComboBox1);
    NumEdit1->setFocus();
}

void TF_Preview::createToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);

    // Shared by the three large buttons. The lambda adds the button to the toolbar itself, so the
    // order of the calls is the order on screen.
    auto bigButton = [this](const QString &objectName, const QString &caption, const QString &hint,
                            const QIcon &glyph) {
        auto *button = new QToolButton(ToolBar1);
        button->setObjectName(objectName);
        button->setText(caption);
        button->setToolTip(hint);
        button->setIcon(glyph);
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setFixedSize(65, 50);
        // A click does not move focus out of the page box, so a number still being typed there is
        // not acted on by NumEdit1Exit.
        button->setFocusPolicy(Qt::NoFocus);
        paintNavy(button, true);
        ToolBar1->addWidget(button);
        return button;
    };
    B_Sair = bigButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                       QStringLiteral("Fechar a janela"),
                       kavlo::ui::standardGlyph(this, QStyle::SP_DialogCloseButton));
    B_Imprime = bigButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir o relatório"), printerGlyph());
    ToolButton7 = ToolBar1->addSeparator();
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));

    Panel4 = new QWidget(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setMinimumSize(543, 50);
    auto *groups = new QHBoxLayout(Panel4);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(2);
    groups->addWidget(createPagingGroup());
    groups->addWidget(createZoomGroup());
    groups->addStretch(1);
    ToolBar1->addWidget(Panel4);

    // After the window's own controls, which stay as they are.
    ToolButton8 = ToolBar1->addSeparator();
    ToolButton8->setObjectName(QStringLiteral("ToolButton8"));
    B_Exporta = bigButton(QStringLiteral("B_Exporta"), QStringLiteral("&Exportar…"),
                          QStringLiteral("Exportar o relatório para PDF, XLSX ou CSV"),
                          kavlo::ui::standardGlyph(this, QStyle::SP_DialogSaveButton));
    // Overrides the width of 65 that bigButton has just set, to give the longer caption room.
    B_Exporta->setFixedSize(75, 50);
}

QFrame *TF_Preview::createPagingGroup()
{
    Panel2 = loweredPanel(Panel4, QStringLiteral("Panel2"), QSize(155, 49));
    Label2 = groupCaption(Panel2, QStringLiteral("Label2"), QStringLiteral("Paginação"));
    SpeedButton3 = speedButton(Panel2, QStringLiteral("SpeedButton3"), QStyle::SP_MediaSkipBackward,
                               QStringLiteral("Primeira página"));
    SpeedButton4 = speedButton(Panel2, QStringLiteral("SpeedButton4"), QStyle::SP_MediaSeekBackward,
                               QStringLiteral("Página anterior"));
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    // The starting width; fitPageBox widens the box once the number of pages is known.
    NumEdit1->setFixedSize(34, 24);
    QFont boxFont = NumEdit1->font();
    boxFont.setPixelSize(13);
    boxFont.setBold(true);
    NumEdit1->setFont(boxFont);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->SetAlignment(Qt::AlignHCenter);
    // With 0 decimals TNumEdit refuses the separator, so no fraction can be typed as a page
    // number.
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->SetValue(1);
    // A right click anywhere, the page box included, opens the window's menu.
    NumEdit1->setContextMenuPolicy(Qt::NoContextMenu);
    SpeedButton5 = speedButton(Panel2, QStringLiteral("SpeedButton5"), QStyle::SP_MediaSeekForward,
                               QStringLiteral("Próxima página"));
    SpeedButton6 = speedButton(Panel2, QStringLiteral("SpeedButton6"), QStyle::SP_MediaSkipForward,
                               QStringLiteral("Última página"));

    auto *controls = new QHBoxLayout;
    controls->setSpacing(1);
    // The casts give the list a single element type; without them the different pointer types
    // would not form one.
    for (QWidget *w : {static_cast<QWidget *>(SpeedButton3), static_cast<QWidget *>(SpeedButton4),
                       static_cast<QWidget *>(NumEdit1), static_cast<QWidget *>(SpeedButton5),
                       static_cast<QWidget *>(SpeedButton6)})
        controls->addWidget(w);
    auto *layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(3, 1, 3, 2);
    layout->setSpacing(1);
    layout->addWidget(Label2);
    layout->addLayout(controls);
    return Panel2;
}

QFrame *TF_Preview::createZoomGroup()
{
    Panel3 = loweredPanel(Panel4, QStringLiteral("Panel3"), QSize(138, 49));
    Label3 = groupCaption(Panel3, QStringLiteral("Label3"), QStringLiteral("Zoom"));
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    // Added in table order, which FormShow depends on when it selects the first entry.
    for (const ZoomRule &rule : zoomRules())
        AdrockComboBox1->addItem(rule.text);
    // Wider than 124 pixels where the font needs it, so "Largura da Página" is read whole.
    AdrockComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    AdrockComboBox1->setMinimumWidth(124);
    auto *layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(3, 1, 3, 2);
    layout->setSpacing(1);
    layout->addWidget(Label3);
    layout->addWidget(AdrockComboBox1, 0, Qt::AlignHCenter);
    return Panel3;
}

// Called by AbrePesquisa on the first opening, so a window whose find bar is not used does not pay
// for it.
void TF_Preview::createSearchBar()
{
    PanelPesquisa = new QWidget(this);
    // Inserting at the index of Panel1 puts the bar between the viewer and the status line. The
    // cast holds as long as the constructor gives the window a box layout.
    static_cast<QBoxLayout *>(layout())->insertWidget(layout()->indexOf(Panel1), PanelPesquisa);
    PanelPesquisa->setObjectName(QStringLiteral("PanelPesquisa"));
    auto *label = new QLabel(QStringLiteral("&Pesquisar:"), PanelPesquisa);
    E_Pesquisa = new QLineEdit(PanelPesquisa);
    E_Pesquisa->setObjectName(QStringLiteral("E_Pesquisa"));
    E_Pesquisa->setClearButtonEnabled(true);
    E_Pesquisa->setMinimumWidth(240);
    label->setBuddy(E_Pesquisa);
    auto button = [this](const QString &objectName, const QString &text, const QString &hint,
                         QStyle::StandardPixmap glyph) {
        auto *b = new QToolButton(PanelPesquisa);
        b->setObjectName(objectName);
        b->setText(text);
        b->setToolTip(hint);
        b->setIcon(kavlo::ui::standardGlyph(this, glyph));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    B_PesquisaAnterior =
        button(QStringLiteral("B_PesquisaAnterior"), QStringLiteral("Anterior"),
               QStringLiteral("Ocorrência anterior (Shift+F3)"), QStyle::SP_ArrowUp);
    B_PesquisaProxima = button(QStringLiteral("B_PesquisaProxima"), QStringLiteral("Próxima"),
                               QStringLiteral("Próxima ocorrência (F3)"), QStyle::SP_ArrowDown);
    auto *close = button(QStringLiteral("B_FechaPesquisa"), QString(),
                         QStringLiteral("Fechar a pesquisa (Esc)"), QStyle::SP_DialogCloseButton);
    auto *row = new QHBoxLayout(PanelPesquisa);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(label);
    row->addWidget(E_Pesquisa);
    row->addWidget(B_PesquisaAnterior);
    row->addWidget(B_PesquisaProxima);
    row->addStretch(1);
    row->addWidget(close);
    // Lets eventFilter handle Enter and Escape in the find box.
    E_Pesquisa->installEventFilter(this);
    // A new text starts again from the page shown.
    connect(E_Pesquisa, &QLineEdit::textEdited, this, [this] { ppViewer1->clearFound(); });
    connect(B_PesquisaAnterior, &QToolButton::clicked, this,
            guarded(this, [this] { Pesquisa(true); }));
    connect(B_PesquisaProxima, &QToolButton::clicked, this,
            guarded(this, [this] { Pesquisa(false); }));
    connect(close, &QToolButton::clicked, this, guarded(this, [this] { FechaPesquisa(); }));
}

void TF_Preview::AbrePesquisa()
{
    // The pages must have been generated before a search, and the page box may not have been
    // entered yet.
    if (!Executed)
        NumEdit1Enter();
    if (!E_Pesquisa)
        createSearchBar();
    PanelPesquisa->show();
    // If focus was in the page box, leaving it runs NumEdit1Exit, so a page number typed there is
    // gone to first.
    E_Pesquisa->setFocus(Qt::ShortcutFocusReason);
    // The last search text is still there when the bar is reopened; selected, it is replaced by
    // the first character typed.
    E_Pesquisa->selectAll();
}

void TF_Preview::FechaPesquisa()
{
    // The bar may not exist yet. It is hidden and not deleted, so its text is kept for the next
    // opening.
    if (PanelPesquisa)
        PanelPesquisa->hide();
    ppViewer1->clearFound();
    // Gives the paging keys back to the viewer, since they work through the page box.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

bool TF_Preview::Pesquisa(bool backwards)
{
    // F3 and Shift+F3 work before the bar has been created. With no find box, or just spaces in
    // it, the text is empty and the bar opens instead of a search.
    const QString text = E_Pesquisa ? E_Pesquisa->text().trimmed() : QString();
    if (text.isEmpty()) {
        AbrePesquisa();
        return false;
    }
    if (!ppViewer1->find(text, backwards)) {
        ShowStatus(QStringLiteral("Texto não encontrado: \"%1\"").arg(text));
        return false;
    }
    ShowStatus(QStringLiteral("\"%1\" encontrado na página %2 de %3")
                   .arg(text)
                   .arg(ppViewer1->absolutePageNo())
                   .arg(ppViewer1->pageCount()));
    return true;
}

void TF_Preview::ShowStatus(const QString &text)
{
    L_Status->setText(text);
}

void TF_Preview::createPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Builds one menu entry together with its shortcut. The handler is a template parameter, so
    // each caller can pass its own lambda.
    auto item = [this](const QString &objectName, const QString &text, const QKeySequence &key,
                       auto handler) {
        auto *action = new QAction(text, this);
        action->setObjectName(objectName);
        action->setShortcut(key);
        // The shortcuts work anywhere in the window, whether or not the menu is open.
        addAction(action);
        PopupMenu1->addAction(action);
        connect(action, &QAction::triggered, this, guarded(this, handler));
        return action;
    };
    // Goes through the button, so the shortcut does nothing while the button is disabled.
    Imprime1 = item(QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
                    QKeySequence(Qt::CTRL | Qt::Key_P), [this] { B_Imprime->click(); });
    PopupMenu1->addSeparator();
    // Entering the box selects its number, so the page number typed next replaces it.
    Irparapgina1 = item(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                        QKeySequence(Qt::CTRL | Qt::Key_G), [this] { NumEdit1->setFocus(); });
    // A line edit normally claims Ctrl+Z for undo; TNumEdit::event gives it up, which is why this
    // shortcut also works from the page box.
    Zoom1 = item(QStringLiteral("Zoom1"), QStringLiteral("Zoom"),
                 QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { AdrockComboBox1->setFocus(); });
    Pesquisar1 = item(QStringLiteral("Pesquisar1"), QStringLiteral("Pesquisar ..."),
                      QKeySequence(Qt::CTRL | Qt::Key_F), [this] { AbrePesquisa(); });
    ProximaOcorrencia1 =
        item(QStringLiteral("ProximaOcorrencia1"), QStringLiteral("Próxima ocorrência"),
             QKeySequence(Qt::Key_F3), [this] { Pesquisa(false); });
    OcorrenciaAnterior1 =
        item(QStringLiteral("OcorrenciaAnterior1"), QStringLiteral("Ocorrência anterior"),
             QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { Pesquisa(true); });
    PopupMenu1->addSeparator();
    Sair1 = item(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape),
                 [this] { B_Sair->click(); });
    // Escape is the one shortcut of this menu that the open zoom list needs for itself, so Sair1
    // is the only action passed.
    new kavlo::ui::OpenListKeys(AdrockComboBox1, {Sair1});
}

// Does the styling and layout work ahead of the first show. It neither shows the window nor
// generates pages.
void TF_Preview::prepare()
{
    ensurePolished();
    layout()->activate();
}

void TF_Preview::Execute(kavlo::report::Report *Report)
{
    // The viewer works with this report for as long as the window is open, so the report must live
    // until Execute returns.
    ppViewer1->setReport(Report);
    // Adds the maximised flag and keeps the other state bits.
    setWindowState(windowState() | Qt::WindowMaximized);
    NumEdit1->setFocus();
    // Blocks until the window is closed. No page has been generated by this method itself; that
    // follows from the page box getting focus.
    exec();
}

void TF_Preview::showEvent(QShowEvent *event)
{
    Guarded<QDialog>::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Treating them as a new opening would generate the report again and reset the zoom
    // list.
    if (event->spontaneous())
        return;
    // Must come before the page box gets focus: entering it runs NumEdit1Enter, which tests the
    // Executed flag that FormShow clears.
    FormShow();
    // The click that opened the window may still be settling (a double click on the screen's
    // button), and without a window manager nobody activates the window: ask for it, and give
    // the page box the focus once the window is active, so Page Down turns the page.
    m_focusPageBoxOnActivate = true;
    activateWindow();
    // A window that is active already may get no further activation event, so the focus is set
    // here and the request is withdrawn.
    if (isActiveWindow()) {
        m_focusPageBoxOnActivate = false;
        NumEdit1->setFocus(Qt::ActiveWindowFocusReason);
    }
}

bool TF_Preview::event(QEvent *event)
{
    // The base class goes first, so that the focus it restores on activation is in place before
    // the page box takes it.
    const bool handled = Guarded<QDialog>::event(event);
    if (event->type() == QEvent::WindowActivate && m_focusPageBoxOnActivate) {
        // Used once per opening. Later activations leave focus where the user had it.
        m_focusPageBoxOnActivate = false;
        NumEdit1->setFocus(Qt::ActiveWindowFocusReason);
    }
    return handled;
}

void TF_Preview::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->exec(event->globalPos());
    event->accept();
}

bool TF_Preview::eventFilter(QObject *watched, QEvent *event)
{
    // Escape in the find bar closes the bar, not the window.
    if (watched == E_Pesquisa &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Accepting the ShortcutOverride keeps Escape from triggering Sair1, and Qt then sends it
        // as an ordinary KeyPress. That second event closes the bar.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            kavlo::ui::runGuarded(this, [this] { FechaPesquisa(); });
        return true;
    }
    if (watched == E_Pesquisa && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift+Enter searches backwards, as Shift+F3 does.
            const bool backwards = key->modifiers() & Qt::ShiftModifier;
            kavlo::ui::runGuarded(this, [this, backwards] { Pesquisa(backwards); });
            // Enter is used up here and reaches neither the line edit nor the dialog.
            return true;
        }
    }
    // The page box still gets the key afterwards.
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress) {
        // Because the box gets the key as well, Left, Right, Home and End scroll the page and also
        // move the caret in the number.
        const auto *key = static_cast<QKeyEvent *>(event);
        kavlo::ui::runGuarded(this, [&] { NumEdit1KeyDown(key->key(), key->modifiers()); });
    }
    return Guarded<QDialog>::eventFilter(watched, event);
}

void TF_Preview::FormShow()
{
    // Makes the next entry into the page box generate the report afresh.
    Executed = false;
    const QSignalBlocker quiet(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
}

void TF_Preview::NumEdit1Enter()
{
    // Focus comes back to the box many times, from the zoom list or the find bar, but the report
    // is generated once per opening.
    if (Executed)
        return;
    ppViewer1->generate();
    // Set after generate has returned: if that throws, the flag stays false and the next entry
    // tries again.
    Executed = true;
    // The page count it measures by is known just after generating.
    fitPageBox();
}

void TF_Preview::fitPageBox()
{
    // Every page number of the report must fit: the box does not scroll.
    const QString widest(QString::number(ppViewer1->pageCount()).size(), u'8');
    // A report of 250 pages is measured as "888". If that takes 27 pixels, the width becomes 27 +
    // 12 = 39; the 12 leaves room for the frame and the margins TNumEdit subtracts. Short reports
    // keep the starting width of 34.
    NumEdit1->setFixedWidth(qMax(34, NumEdit1->fontMetrics().horizontalAdvance(widest) + 12));
}

void TF_Preview::NumEdit1Exit()
{
    // Without pages there is none to go to, and the typed number is left as it is.
    if (ppViewer1->pageCount() == 0)
        return;
    const double value = NumEdit1->Value();
    // Converting a double outside the range of int is undefined in C++, so it is limited first:
    // 99999999999 becomes INT_MAX.
    const int page = value >= INT_MAX ? INT_MAX : value <= INT_MIN ? INT_MIN : int(value);
    ppViewer1->gotoPage(page);
    // A number outside the report shows the nearest page; the box must name that page.
    if (NumEdit1->Value() != ppViewer1->absolutePageNo())
        NumEdit1->SetValue(ppViewer1->absolutePageNo());
}

void TF_Preview::NumEdit1KeyDown(int key, Qt::KeyboardModifiers shift)
{
    PageViewer *viewer = ppViewer1;
    // The scroll position at which the end of the page meets the end of the view: a range of 1000
    // and a view of 600 give 400. It is negative when the page is shorter than the view. Being a
    // lambda, it measures whichever page is current when it is called.
    const auto bottom = [viewer] { return viewer->verticalRange() - viewer->clientHeight(); };
    // The keypad flag is ignored, so Ctrl with Home or End works from the numeric keypad as well.
    const bool ctrlAlone = (shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Goes to the typed page while focus stays in the box.
        NumEdit1Exit();
        break;
    case Qt::Key_PageUp:
        if (viewer->verticalPosition() == 0) {
            // The order matters: bottom() must be measured on the page just turned to, so that
            // reading backwards continues from its end.
            viewer->priorPage();
            viewer->setVerticalPosition(bottom());
        } else {
            // Ten increments, the same distance as ten presses of the Up key.
            viewer->setVerticalPosition(viewer->verticalPosition() -
                                        10 * viewer->verticalIncrement());
        }
        break;
    case Qt::Key_PageDown:
        // A page that fits the view is at its bottom already.
        if (viewer->verticalPosition() >= qMax(0, bottom())) {
            // Turns the page once its end is in view, and the next page starts from its top.
            viewer->nextPage();
            viewer->setVerticalPosition(0);
        } else {
            viewer->setVerticalPosition(viewer->verticalPosition() +
                                        10 * viewer->verticalIncrement());
        }
        break;
    case Qt::Key_End:
        // With Ctrl it goes to the last page, without it to the end of the current one; Home
        // mirrors this with the first page and the top.
        if (ctrlAlone)
            viewer->lastPage();
        else
            viewer->setVerticalPosition(bottom());
        break;
    case Qt::Key_Home:
        if (ctrlAlone)
            viewer->firstPage();
        else
            viewer->setVerticalPosition(0);
        break;
    case Qt::Key_Left:
        viewer->setHorizontalPosition(viewer->horizontalPosition() - viewer->horizontalIncrement());
        break;
    case Qt::Key_Right:
        viewer->setHorizontalPosition(viewer->horizontalPosition() + viewer->horizontalIncrement());
        break;
    case Qt::Key_Up:
        viewer->setVerticalPosition(viewer->verticalPosition() - viewer->verticalIncrement());
        break;
    case Qt::Key_Down:
        viewer->setVerticalPosition(viewer->verticalPosition() + viewer->verticalIncrement());
        break;
    default:
        break;
    }
}

void TF_Preview::ppViewer1PageChange()
{
    // Keeps the box in step however the page was changed. If the box has focus, SetValue also
    // selects the number, so the next digit replaces it. Setting the value does not emit OnExit,
    // so this does not lead back to gotoPage.
    NumEdit1->SetValue(ppViewer1->absolutePageNo());
}

void TF_Preview::ppViewer1StatusChange()
{
    L_Status->setText(ppViewer1->status());
}

// The four paging buttons speak to the viewer alone; the number in the page box follows through
// pageChanged.
void TF_Preview::SpeedButton3Click()
{
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click()
{
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click()
{
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click()
{
    ppViewer1->lastPage();
}

void TF_Preview::AdrockComboBox1Change()
{
    const QString text = AdrockComboBox1->currentText();
    for (const ZoomRule &rule : zoomRules()) {
        if (rule.text != text)
            continue;
        if (rule.setting == PageViewer::ZoomSetting::Percentage)
            ppViewer1->setZoomPercentage(rule.percent);
        else
            ppViewer1->setZoomSetting(rule.setting);
        break;
    }
    // Choosing a zoom moves focus to the list, so it is handed back here and Page Down and the
    // arrows work on the page again.
    NumEdit1->setFocus();
}

void TF_Preview::B_ImprimeClick()
{
    ppViewer1->print();
}

void TF_Preview::B_SairClick()
{
    // Closing ends the exec running in Execute, which then returns to its caller.
    close();
}

// Sets what B_ExportaClick offers. An empty provider leaves the single PDF choice, and an empty
// name falls back to the report's document name.
void TF_Preview::SetExports(const QString &suggestedName, ExportProvider provider)
{
    m_exportName = suggestedName;
    m_exports = std::move(provider);
}

void TF_Preview::B_ExportaClick()
{
    // The exports are of the pages shown; a click before they were laid out lays them out.
    if (!Executed)
        NumEdit1Enter();
    // A reference into the viewer, not a copy. The PDF option below captures it the same way, so
    // that option must not be used after the viewer's document is gone.
    const kavlo::report::Document &document = ppViewer1->document();
    QList<kavlo::exporting::ExportOption> options;
    if (m_exports) {
        // The provider's list replaces the default one, so a provider that should offer PDF has to
        // include it itself.
        options = m_exports(document);
    } else {
        // The title is copied into the option, and is empty when the viewer has no report.
        const QString title = ppViewer1->report() ? ppViewer1->report()->documentName() : QString();
        options.append(
            {kavlo::exporting::ExportFormat::Pdf, [&document, title](const QString &file) {
                 kavlo::report::PdfDevice::write(document, file, title);
             }});
    }
    // A name given through SetExports wins. Without one the report's document name is used, and
    // with neither the name passed on is empty.
    const QString name = m_exportName.isEmpty() && ppViewer1->report()
                             ? ppViewer1->report()->documentName()
                             : m_exportName;
    kavlo::exporting::exportInteractively(this, name, options);
}
