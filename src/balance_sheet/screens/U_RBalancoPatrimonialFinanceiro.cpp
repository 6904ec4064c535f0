/*
 * Collects the choices for a balance sheet, runs it alone or beside other periods, and previews,
 * prints or exports the result; a double click in the preview opens the records behind a line.
 * Each run reads the controls into a request through pedido(), checks it, and replaces the stored
 * result only once the run has returned. m_relatorioComparativo decides which result is current:
 * relatorioAtual() returns it when set and ppReport otherwise, so code that reads m_comparacao or
 * m_resultado must follow the same choice. m_comparacaoAnterior holds the last settled comparison,
 * to which a cancelled column dialog returns.
 */
#include "balance_sheet/screens/U_RBalancoPatrimonialFinanceiro.h"

#include "balance_sheet/core/BalanceSheetComparisonLayout.h"
#include "balance_sheet/core/BalanceSheetExport.h"
#include "balance_sheet/core/BalanceSheetLayout.h"
#include "balance_sheet/core/BalanceSheetRun.h"
#include "balance_sheet/core/BalanceSheetStatement.h"
#include "balance_sheet/screens/U_ColunasComparacao.h"
#include "balance_sheet/screens/U_DetalheBalanco.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "platform/db/database.h"
#include "platform/db/formatsettings.h"
#include "platform/db/query.h"
#include "platform/db/statementcatalogue.h"
#include "platform/decimal/decimalvariant.h"
#include "platform/i18n/languagecomponent.h"
#include "platform/i18n/languagedispatcher.h"
#include "platform/report/elements.h"
#include "platform/report/report.h"
#include "platform/reportui/exportdialog.h"
#include "platform/reportui/pageviewer.h"
#include "platform/reportui/printerdevice.h"
#include "platform/ui/busyrun.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/focusreturn.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/messagepresenter.h"
#include "platform/ui/nowheel.h"
#include "platform/ui/silentabort.h"
#include "platform/ui/standardglyph.h"
#include "printing/U_Preview.h"
#include "routines/RotinasBanco.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTextBlock>
#include <QToolButton>

#include <iterator>
#include <optional>
#include <stdexcept>

using namespace kavlo;

namespace {

// A refused entry that is no warning: the error dialog shows it, as the platform's conversion
// errors.
void refuse(const std::optional<balance_sheet::RequestProblem> &problem)
{
    // An empty problem lets the caller go on, so a check can be passed in directly. Otherwise the
    // exception ends the caller at this point.
    if (problem)
        throw balance_sheet::RequestError(*problem);
}
// Left edge shared by the input boxes. Captions are right-aligned in the space before it and end 6
// pixels short: 112 - 6 = 106 wide.
constexpr int ControlsLeft = 112;

QLabel *caption(QWidget *parent, const QString &name, const QString &text, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(0, top, ControlsLeft - 6, 21);
    return label;
}

// Name of the stored list. Under another name the periods already saved would not be found.
const QString UltimosPeriodosKey = QStringLiteral("balancoPatrimonialFinanceiro/ultimosPeriodos");

// The pattern is fixed and does not follow the system locale. An invalid date gives an empty text.
QString dayText(QDate day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

// "Comparar com": the choices in the list's order, in the three languages.
struct Escolha
{
    TF_RBalancoPatrimonialFinanceiro::Comparacao comparacao;
    balance_sheet::ComparisonPreset preset;
    // How many months the preset goes back; 0 where the preset does not count months.
    int meses;
    // The key is also the last part of the entry's translation key, as in
    // "cbxCompararCom.MesAnterior", so it has to be unique within the table.
    i18n::Translation texto;
};
using Comparacao = TF_RBalancoPatrimonialFinanceiro::Comparacao;
using balance_sheet::ComparisonPreset;
// The order matters: an entry's place here is its index in the box and must equal its enum value,
// which the static_assert below checks.
constexpr Escolha Escolhas[] = {
    {Comparacao::Nenhum, ComparisonPreset::Nenhum, 0, {"Nenhum", {"Nenhum", "Ninguno", "None"}}},
    {Comparacao::MesAnterior,
     ComparisonPreset::MesAnterior,
     0,
     {"MesAnterior", {"Mês anterior", "Mes anterior", "Previous month"}}},
    {Comparacao::AnoAnterior,
     ComparisonPreset::AnoAnterior,
     0,
     {"AnoAnterior", {"Ano anterior", "Año anterior", "Previous year"}}},
    {Comparacao::Ultimos3,
     ComparisonPreset::UltimosMeses,
     3,
     {"Ultimos3", {"Últimos 3 meses", "Últimos 3 meses", "Last 3 months"}}},
    {Comparacao::Ultimos6,
     ComparisonPreset::UltimosMeses,
     6,
     {"Ultimos6", {"Últimos 6 meses", "Últimos 6 meses", "Last 6 months"}}},
    {Comparacao::Ultimos12,
     ComparisonPreset::UltimosMeses,
     12,
     {"Ultimos12", {"Últimos 12 meses", "Últimos 12 meses", "Last 12 months"}}},
    {Comparacao::Personalizado,
     ComparisonPreset::Personalizado,
     0,
     {"Personalizado", {"Personalizado…", "Personalizado…", "Custom…"}}},
};

// The list's index is the choice's value.
constexpr bool escolhasNaOrdem()
{
    for (std::size_t i = 0; i < std::size(Escolhas); ++i) {
        if (std::size_t(Escolhas[i].comparacao) != i)
            return false;
    }
    return true;
}
// Stops the build when an entry is moved or inserted out of order. EditaColunas selects
// Personalizado by its enum value, and comparacaoEscolhida() reads the entry by index, so a
// shifted table would run the wrong comparison.
static_assert(escolhasNaOrdem());

// Also accepts an index outside the table: -1, which a box without a current entry reports,
// becomes entry 0, Nenhum.
const Escolha &escolhaEm(int indice)
{
    return Escolhas[std::clamp(indice, 0, int(std::size(Escolhas)) - 1)];
}

// Each entry holds its forms in the order Portuguese, Spanish, English.
constexpr i18n::Translation TextosComparacao[] = {
    {"Label_CompararCom.Caption", {"Comparar com", "Comparar con", "Compare with"}},
    {"cbxCompararCom.Hint",
     {"Colunas de outros períodos ao lado do período do relatório",
      "Columnas de otros períodos al lado del período del informe",
      "Columns of other periods beside the report's period"}},
};
// One line of the summary's hint per column: its number, period and base date.
constexpr i18n::Translation ColunaResumo = {
    "ColunaResumo", {"%1: %2 a %3 (base %4)", "%1: %2 a %3 (base %4)", "%1: %2 to %3 (base %4)"}};

ui::DateEdit *dateBox(QWidget *parent, const QString &name, int left, int top)
{
    auto *box = new ui::DateEdit(parent);
    box->setObjectName(name);
    box->setGeometry(left, top, 122, 21);
    return box;
}

} // namespace

// Queries, the empty first result and its report come before the controls, because buildControls()
// hands the company queries to the lookup boxes. FormCreate() runs last, when everything exists.
TF_RBalancoPatrimonialFinanceiro::TF_RBalancoPatrimonialFinanceiro(TF_PesquisaGlobal5 *pesquisa,
                                                                   QWidget *parent)
    : TF_Print_Form5(parent), m_pesquisa(pesquisa)
{
    setObjectName(QStringLiteral("F_RBalancoPatrimonialFinanceiro"));
    setCaption(QStringLiteral("Balanço Patrimonial (Financeiro)"));
    setFixedSize(542, Panel_ToolBar->height() + 289);

    Q_Empresa = new db::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->setStatement(QString::fromLatin1(db::statements::Empresa));
    Q_EmpresaLocal = new db::Query(this);
    Q_EmpresaLocal->setObjectName(QStringLiteral("Q_EmpresaLocal"));
    Q_EmpresaLocal->setStatement(QString::fromLatin1(db::statements::EmpresaLocal));
    Qr_Relatorio = new db::Query(this);
    Qr_Relatorio->setObjectName(QStringLiteral("Qr_Relatorio"));
    Q_Almoxarifado = new db::Query(this);
    Q_Almoxarifado->setObjectName(QStringLiteral("Q_Almoxarifado"));
    // The report is given a row source from the start, here that of the still empty result.
    // PreparaRelatorio exchanges it after each single run.
    ppBDEPipeline = m_resultado.rowSource();
    ppReport = balance_sheet::BalanceSheetLayout::create(this);
    ppReport->setObjectName(QStringLiteral("ppReport"));
    ppReport->setDataSource(ppBDEPipeline.get());

    buildControls();

    // Preview and print run the same handler, told apart by the button.
    OnImprimeClick = [this](QObject *sender) { B_VisualizaClick(sender); };
    FormCreate();
}

// ppReport is a child object, deleted by the base class after this class's own members, the row
// source among them, are already gone. Detaching it here keeps it from holding a dead source in
// between.
TF_RBalancoPatrimonialFinanceiro::~TF_RBalancoPatrimonialFinanceiro()
{
    // The report reads the pipeline until it goes.
    ppReport->setDataSource(nullptr);
}

// Creates the controls at fixed positions. The comparison box has to exist before the tab order is
// set, and the date boxes before the comparison signals and the period menu attach to them.
void TF_RBalancoPatrimonialFinanceiro::buildControls()
{
    QWidget *area = clientArea();
    const int left = ControlsLeft;

    Label_EmpresaLocal =
        caption(area, QStringLiteral("Label_EmpresaLocal"), QStringLiteral("Empresa Local"), 16);
    cbxEmpresaLocal = new ui::LookupComboBox(area);
    cbxEmpresaLocal->setObjectName(QStringLiteral("cbxEmpresaLocal"));
    cbxEmpresaLocal->setGeometry(left, 16, 356, 21);
    cbxEmpresaLocal->setListSource(Q_EmpresaLocal, QStringLiteral("CODIGO_EMPRESA"),
                                   QStringLiteral("RAZAO_SOCIAL"));

    Label_Empresa = caption(area, QStringLiteral("Label_Empresa"), QStringLiteral("Empresa"), 42);
    cbxEmpresa = new ui::LookupComboBox(area);
    cbxEmpresa->setObjectName(QStringLiteral("cbxEmpresa"));
    cbxEmpresa->setGeometry(left, 42, 356, 21);
    cbxEmpresa->setListSource(Q_Empresa, QStringLiteral("CODIGO_EMPRESA"),
                              QStringLiteral("RAZAO_SOCIAL"));

    Label_Periodo =
        caption(area, QStringLiteral("Label_Periodo"), QStringLiteral("Período Emissão"), 68);
    Edt_DataInicio = dateBox(area, QStringLiteral("Edt_DataInicio"), left, 68);
    Edt_DataFim = dateBox(area, QStringLiteral("Edt_DataFim"), left + 122 + 8, 68);

    Label_DataBase =
        caption(area, QStringLiteral("Label_DataBase"), QStringLiteral("Data Base"), 94);
    Edt_DataBase = dateBox(area, QStringLiteral("Edt_DataBase"), left, 94);

    Label_Almoxarifado =
        caption(area, QStringLiteral("Label_Almoxarifado"), QStringLiteral("Almoxarifado"), 120);
    MAlmoxarifado = new QPlainTextEdit(area);
    MAlmoxarifado->setObjectName(QStringLiteral("MAlmoxarifado"));
    MAlmoxarifado->setGeometry(left, 120, 80, 84);
    MAlmoxarifado->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MAlmoxarifado->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MAlmoxarifado->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leaves the box like any field; Enter stays a new line.
    MAlmoxarifado->setTabChangesFocus(true);

    Btn_PesquisaAlmoxarifado = new QToolButton(area);
    Btn_PesquisaAlmoxarifado->setObjectName(QStringLiteral("Btn_PesquisaAlmoxarifado"));
    Btn_PesquisaAlmoxarifado->setGeometry(left + 80 + 4, 120, 20, 20);
    Btn_PesquisaAlmoxarifado->setAutoRaise(true);
    Btn_PesquisaAlmoxarifado->setIcon(
        kavlo::ui::standardGlyph(this, QStyle::SP_FileDialogContentsView));
    Btn_PesquisaAlmoxarifado->setToolTip(QStringLiteral("Consulta ..."));
    // The button stays out of the tab order and does not take the focus when clicked.
    Btn_PesquisaAlmoxarifado->setFocusPolicy(Qt::NoFocus);
    connect(Btn_PesquisaAlmoxarifado, &QToolButton::clicked, this,
            ui::guarded(this, [this] { Btn_PesquisaAlmoxarifadoClick(); }));

    MNomesAlmoxarifado = new QPlainTextEdit(area);
    MNomesAlmoxarifado->setObjectName(QStringLiteral("MNomesAlmoxarifado"));
    MNomesAlmoxarifado->setGeometry(left + 108, 120, 356 - 108, 84);
    MNomesAlmoxarifado->setReadOnly(true);
    MNomesAlmoxarifado->setFocusPolicy(Qt::NoFocus);
    MNomesAlmoxarifado->setFrameShape(QFrame::NoFrame);
    MNomesAlmoxarifado->setBackgroundRole(QPalette::Window);
    MNomesAlmoxarifado->viewport()->setBackgroundRole(QPalette::Window);
    MNomesAlmoxarifado->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MNomesAlmoxarifado->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MNomesAlmoxarifado->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Line beside line: the names scroll with the codes.
    MNomesAlmoxarifado->document()->setDocumentMargin(MAlmoxarifado->document()->documentMargin());
    // The link runs one way, from codes to names. The names box has no visible scroll bar and
    // takes no focus.
    connect(MAlmoxarifado->verticalScrollBar(), &QScrollBar::valueChanged,
            MNomesAlmoxarifado->verticalScrollBar(), &QScrollBar::setValue);
    // Runs on each keystroke, which is affordable because it looks names up in the map already
    // loaded. Only a change of company queries the database again.
    connect(MAlmoxarifado, &QPlainTextEdit::textChanged, this,
            [this] { mostraNomesAlmoxarifado(); });
    connect(cbxEmpresa, &QComboBox::currentIndexChanged, this,
            ui::guarded(this, [this] { carregaNomesAlmoxarifado(); }));

    ChkBxOcultarSaldoZero = new QCheckBox(QStringLiteral("Ocultar Contas com Saldo Zero"), area);
    ChkBxOcultarSaldoZero->setObjectName(QStringLiteral("ChkBxOcultarSaldoZero"));
    ChkBxOcultarSaldoZero->setGeometry(left, 214, 356, 21);
    ChkBxOcultarSaldoZero->setChecked(true);

    buildComparisonControl();

    QWidget *order[] = {cbxEmpresaLocal, cbxEmpresa,     Edt_DataInicio, Edt_DataFim,
                        Edt_DataBase,    cbxCompararCom, MAlmoxarifado,  ChkBxOcultarSaldoZero};
    // Starts at 1 because each step links a control to the one before it.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    cbxEmpresaLocal->setFocus();
    buildPeriodMenu();
}

void TF_RBalancoPatrimonialFinanceiro::buildComparisonControl()
{
    QWidget *area = clientArea();
    // Beside the base date, whose dates the columns move back from.
    constexpr int top = 94;
    // The box starts at 112 + 218 = 330 and is 112 + 356 - 330 = 138 wide, so it ends at 468 like
    // the company boxes above. Its label fills the 82 pixels from 242 to 324.
    constexpr int boxLeft = ControlsLeft + 218;
    Label_CompararCom = new QLabel(area);
    Label_CompararCom->setObjectName(QStringLiteral("Label_CompararCom"));
    Label_CompararCom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label_CompararCom->setGeometry(ControlsLeft + 130, top, boxLeft - ControlsLeft - 130 - 6, 21);
    cbxCompararCom = new QComboBox(area);
    cbxCompararCom->setObjectName(QStringLiteral("cbxCompararCom"));
    cbxCompararCom->setGeometry(boxLeft, top, ControlsLeft + 356 - boxLeft, 21);
    ui::ignoreWheel(cbxCompararCom); // "Personalizado…" opens the grid
    Label_CompararCom->setBuddy(cbxCompararCom);
    Label_ResumoComparacao = new QLabel(area);
    Label_ResumoComparacao->setObjectName(QStringLiteral("Label_ResumoComparacao"));
    // Starts at 474, 6 after the box, and is 542 - 112 - 356 - 8 = 66 wide, which leaves 2 pixels
    // to the edge of the 542 wide form.
    Label_ResumoComparacao->setGeometry(ControlsLeft + 356 + 6, top, 542 - ControlsLeft - 356 - 8,
                                        21);

    i18n::LanguageComponent *idioma = siLang_F_Print_Form5;
    idioma->addTexts(TextosComparacao);
    idioma->bind(QStringLiteral("Label_CompararCom.Caption"),
                 [this](const QString &text) { Label_CompararCom->setText(text); });
    idioma->bind(QStringLiteral("cbxCompararCom.Hint"),
                 [this](const QString &text) { cbxCompararCom->setToolTip(text); });
    for (const Escolha &escolha : Escolhas) {
        // The count before adding is the new entry's index. The lambda copies it, so each binding
        // keeps renaming its own entry.
        const int indice = cbxCompararCom->count();
        // Added without text; the caption comes through the binding below, in the current
        // language.
        cbxCompararCom->addItem(QString());
        const QString chave =
            QStringLiteral("cbxCompararCom.") + QString::fromLatin1(escolha.texto.key);
        idioma->addText(chave, i18n::formsOf(escolha.texto));
        idioma->bind(chave, [this, indice](const QString &text) {
            cbxCompararCom->setItemText(indice, text);
        });
    }
    // The summary and its hint are put together in code, not bound to a text, so they must be
    // rebuilt when the language changes.
    connect(idioma, &i18n::LanguageComponent::languageChanged, this,
            [this] { mostraResumoComparacao(); });
    // activated comes only from the user, and also when the same entry is picked again. That lets
    // "Personalizado…" reopen the dialog, while setCurrentIndex in the code does not open it a
    // second time.
    connect(cbxCompararCom, &QComboBox::activated, this,
            ui::guarded(this, [this](int indice) { escolheComparacao(indice); }));
    // Unlike activated, this also follows a change made by code, such as the return to the
    // previous choice after a cancelled dialog.
    connect(cbxCompararCom, &QComboBox::currentIndexChanged, this,
            [this] { mostraResumoComparacao(); });
    // Preset columns are counted from these dates, so each change moves the periods listed in the
    // hint.
    for (ui::DateEdit *box : {Edt_DataInicio, Edt_DataFim, Edt_DataBase})
        connect(box, &ui::DateEdit::dateChanged, this, [this] { mostraResumoComparacao(); });
}

TF_RBalancoPatrimonialFinanceiro::Comparacao
TF_RBalancoPatrimonialFinanceiro::comparacaoEscolhida() const
{
    return escolhaEm(cbxCompararCom->currentIndex()).comparacao;
}

// Builds the request from the controls as they stand now. Typed columns are taken as stored, while
// preset columns are worked out again from the main dates, so they follow the date boxes and the
// typed ones do not.
balance_sheet::ComparisonRequest TF_RBalancoPatrimonialFinanceiro::pedidoComparativo() const
{
    balance_sheet::ComparisonRequest comparativo;
    comparativo.main = pedido();
    const Escolha &escolha = escolhaEm(cbxCompararCom->currentIndex());
    if (escolha.comparacao == Comparacao::Personalizado)
        comparativo.others = ColunasPersonalizadas;
    else
        comparativo.others =
            balance_sheet::presetColumns(comparativo.mainPeriod(), escolha.preset, escolha.meses);
    return comparativo;
}

// m_comparacaoAnterior must keep its old value until EditaColunas returns, which takes the
// starting columns from it. If "Últimos 3 meses" was chosen and the dialog is cancelled, the box
// goes back to it.
void TF_RBalancoPatrimonialFinanceiro::escolheComparacao(int indice)
{
    if (escolhaEm(indice).comparacao == Comparacao::Personalizado) {
        if (!EditaColunas())
            cbxCompararCom->setCurrentIndex(m_comparacaoAnterior);
    }
    m_comparacaoAnterior = cbxCompararCom->currentIndex();
}

// Opens the column dialog with the focus on the given column and date. On Cancel it returns false
// and changes nothing; on OK it stores the columns and makes Personalizado the current choice.
bool TF_RBalancoPatrimonialFinanceiro::EditaColunas(int coluna, balance_sheet::RequestField campo)
{
    // The grid starts from what the user last chose: a preset's columns, or the typed ones.
    QList<balance_sheet::ComparisonPeriod> colunas = ColunasPersonalizadas;
    const Escolha &anterior = escolhaEm(m_comparacaoAnterior);
    // A preset replaces the stored columns as the starting point, so the user edits the periods
    // just compared. After Nenhum or Personalizado the last typed columns are offered again.
    if (anterior.comparacao != Comparacao::Nenhum &&
        anterior.comparacao != Comparacao::Personalizado) {
        const balance_sheet::BalanceSheetRequest principal = pedido();
        colunas = balance_sheet::presetColumns(
            {principal.dataInicial, principal.dataFinal, principal.dataBase}, anterior.preset,
            anterior.meses);
    }
    const ui::FocusReturn back;
    TF_ColunasComparacao grade(pedido(), colunas, this);
    // Column 0 is the main one and has no row, so column 3 is row 2. Column 0 or a number past the
    // end lands on the nearest row. The dialog must hold at least one row, since std::clamp needs
    // an upper bound not below 0.
    const int linha = std::clamp(coluna - 1, 0, grade.linhas() - 1);
    // Box numbers as caixa() takes them: 0 start, 1 end, 2 base. Any other field leads to the
    // start date.
    int data = 0;
    if (campo == balance_sheet::RequestField::DataFinal)
        data = 1;
    else if (campo == balance_sheet::RequestField::DataBase)
        data = 2;
    grade.caixa(linha, data)->setFocus();
    if (grade.exec() != QDialog::Accepted)
        return false;
    // Stored before the box changes, because the index signal redraws the summary from these
    // columns.
    ColunasPersonalizadas = grade.colunas();
    cbxCompararCom->setCurrentIndex(int(Comparacao::Personalizado));
    m_comparacaoAnterior = cbxCompararCom->currentIndex();
    mostraResumoComparacao(); // the same choice again, with other columns
    return true;
}

void TF_RBalancoPatrimonialFinanceiro::mostraResumoComparacao()
{
    if (comparacaoEscolhida() == Comparacao::Nenhum) {
        Label_ResumoComparacao->clear();
        Label_ResumoComparacao->setToolTip(QString());
        return;
    }
    const balance_sheet::ComparisonRequest comparativo = pedidoComparativo();
    Label_ResumoComparacao->setText(
        TF_ColunasComparacao::resumo(comparativo.columnCount(), siLang_F_Print_Form5->language()));
    const QStringList formas = i18n::formsOf(ColunaResumo);
    // The language number counts from 1, so 2 picks the second form. A number without a form falls
    // back to the first.
    const QString linha = formas.value(siLang_F_Print_Form5->language() - 1, formas.constFirst());
    QStringList colunas;
    for (int coluna = 0; coluna < comparativo.columnCount(); ++coluna) {
        const balance_sheet::BalanceSheetRequest datas = comparativo.columnRequest(coluna);
        // The first call fills %1; the second fills %2 to %4 together. Column 0, the main one, is
        // shown as number 1.
        colunas << QString(linha)
                       .arg(coluna + 1)
                       .arg(dayText(datas.dataInicial.date()), dayText(datas.dataFinal.date()),
                            dayText(datas.dataBase.date()));
    }
    Label_ResumoComparacao->setToolTip(colunas.join(u'\n'));
}

// Builds one menu for all three date boxes, since an entry sets the three dates together whichever
// box it was opened from.
void TF_RBalancoPatrimonialFinanceiro::buildPeriodMenu()
{
    m_periodos = new QMenu(this);
    m_periodos->setObjectName(QStringLiteral("MenuPeriodos"));
    const std::pair<Periodo, QString> presets[] = {
        {Periodo::MesAtual, QStringLiteral("Mês atual")},
        {Periodo::MesAnterior, QStringLiteral("Mês anterior")},
        {Periodo::AnoAtual, QStringLiteral("Ano atual")},
        {Periodo::AnoAnterior, QStringLiteral("Ano anterior")},
    };
    for (const auto &preset : presets) {
        const Periodo periodo = preset.first; // clang before 16 cannot capture a binding
        QAction *action = m_periodos->addAction(preset.second);
        // Today is read when the entry is chosen, not when the menu is built, so a window left
        // open past midnight still gets the right month.
        connect(action, &QAction::triggered, this,
                [this, periodo] { aplicaDatas(datasDe(periodo, Hoje())); });
    }
    m_ultimos = m_periodos->addMenu(QStringLiteral("Últimos usados"));
    m_ultimos->setObjectName(QStringLiteral("MenuUltimosPeriodos"));
    for (ui::DateEdit *box : {Edt_DataInicio, Edt_DataFim, Edt_DataBase}) {
        box->setExtraMenu(m_periodos);
        // The remembered periods are read again at each opening, so one saved by a run shows up
        // without building a new menu.
        connect(box, &ui::DateEdit::extraMenuOpening, this, [this] { fillPeriodMenu(); });
    }
}

void TF_RBalancoPatrimonialFinanceiro::fillPeriodMenu()
{
    // Clearing also deletes the old actions with their connections, which are created anew below.
    m_ultimos->clear();
    const QList<Datas> ultimos = UltimosPeriodos();
    m_ultimos->setEnabled(!ultimos.isEmpty());
    for (const Datas &datas : ultimos) {
        QAction *action = m_ultimos->addAction(
            QStringLiteral("%1 a %2 (base %3)")
                .arg(dayText(datas.inicio), dayText(datas.fim), dayText(datas.base)));
        connect(action, &QAction::triggered, this, [this, datas] { aplicaDatas(datas); });
    }
}

// Each period is a full month or year, with its last day as base date. For 15/03/2024, MesAnterior
// gives 01/02/2024 to 29/02/2024 and AnoAnterior gives 01/01/2023 to 31/12/2023.
TF_RBalancoPatrimonialFinanceiro::Datas TF_RBalancoPatrimonialFinanceiro::datasDe(Periodo periodo,
                                                                                  QDate hoje)
{
    const QDate mes(hoje.year(), hoje.month(), 1);
    const QDate ano(hoje.year(), 1, 1);
    const auto de = [](QDate inicio, QDate fim) { return Datas{inicio, fim, fim}; };
    switch (periodo) {
    case Periodo::MesAtual:
        // The first day of the next month less one day is the month's last day, whatever its
        // length and also in December.
        return de(mes, mes.addMonths(1).addDays(-1));
    case Periodo::MesAnterior:
        return de(mes.addMonths(-1), mes.addDays(-1));
    case Periodo::AnoAtual:
        return de(ano, ano.addYears(1).addDays(-1));
    case Periodo::AnoAnterior:
        return de(ano.addYears(-1), ano.addDays(-1));
    }
    return {};
}

void TF_RBalancoPatrimonialFinanceiro::aplicaDatas(const Datas &datas)
{
    Edt_DataInicio->setDate(db::DayDateTime::fromDate(datas.inicio));
    Edt_DataFim->setDate(db::DayDateTime::fromDate(datas.fim));
    Edt_DataBase->setDate(db::DayDateTime::fromDate(datas.base));
}

// Reads the list back with the most recent first. Each entry is three ISO dates joined by commas:
// start, end, base.
QList<TF_RBalancoPatrimonialFinanceiro::Datas> TF_RBalancoPatrimonialFinanceiro::UltimosPeriodos()
{
    QList<Datas> ultimos;
    // A hand-edited or older entry that is no three dates is skipped, never shown half.
    const QStringList guardados =
        exporting::userSettings().value(UltimosPeriodosKey).toStringList();
    for (const QString &guardado : guardados) {
        const QStringList dias = guardado.split(u',');
        if (dias.size() != 3)
            continue;
        const Datas datas{QDate::fromString(dias.at(0), Qt::ISODate),
                          QDate::fromString(dias.at(1), Qt::ISODate),
                          QDate::fromString(dias.at(2), Qt::ISODate)};
        // Also drops repeated entries and stops at the maximum, so a longer stored list does not
        // make the menu longer.
        if (datas.inicio.isValid() && datas.fim.isValid() && datas.base.isValid() &&
            !ultimos.contains(datas) && ultimos.size() < MaxUltimosPeriodos)
            ultimos << datas;
    }
    return ultimos;
}

void TF_RBalancoPatrimonialFinanceiro::lembraPeriodo(const Datas &datas)
{
    QList<Datas> ultimos = UltimosPeriodos();
    // Saving takes a lock file and a synced write: a period run again leaves the list as it is.
    if (!ultimos.isEmpty() && ultimos.first() == datas)
        return;
    // Removing before prepending moves a known period to the front instead of listing it twice:
    // with A, B, C stored, running B leaves B, A, C.
    ultimos.removeAll(datas);
    ultimos.prepend(datas);
    QStringList guardados;
    // Prepending can make the list one longer than allowed; the limit here drops the oldest.
    for (qsizetype i = 0; i < ultimos.size() && i < MaxUltimosPeriodos; ++i) {
        const Datas &d = ultimos.at(i);
        guardados << QStringList{d.inicio.toString(Qt::ISODate), d.fim.toString(Qt::ISODate),
                                 d.base.toString(Qt::ISODate)}
                         .join(u',');
    }
    QSettings settings = exporting::userSettings();
    settings.setValue(UltimosPeriodosKey, guardados);
}

// Each showing sets the three dates back to today and both companies to their defaults. The
// comparison, the warehouse codes and the check box are left as they were.
void TF_RBalancoPatrimonialFinanceiro::FormShow()
{
    TF_Print_Form5::FormShow();
    const db::DayDateTime hoje = db::DayDateTime::fromDate(QDate::currentDate());
    Edt_DataInicio->setDate(hoje);
    Edt_DataFim->setDate(hoje);
    Edt_DataBase->setDate(hoje);
    Q_Empresa->open();
    cbxEmpresa->refresh();
    cbxEmpresa->setKeyValue(module::EmpresaAtual());
    // Closed first so that a repeated showing reads the list again.
    Q_EmpresaLocal->close();
    Q_EmpresaLocal->open();
    cbxEmpresaLocal->refresh();
    cbxEmpresaLocal->setKeyValue(0);
    // Called directly because choosing the same company again does not change the box's index, and
    // then no signal would load the names.
    carregaNomesAlmoxarifado();
}

// A plain snapshot of the controls without any checking; the callers validate what they need.
// Callers that run a report keep one snapshot, so the checks and the run see the same values.
balance_sheet::BalanceSheetRequest TF_RBalancoPatrimonialFinanceiro::pedido() const
{
    balance_sheet::BalanceSheetRequest pedido;
    pedido.empresa = cbxEmpresa->keyValue();
    pedido.empresaLocal = cbxEmpresaLocal->keyValue();
    pedido.dataInicial = Edt_DataInicio->date();
    pedido.dataFinal = Edt_DataFim->date();
    pedido.dataBase = Edt_DataBase->date();
    // Every line is passed on, blank ones included, so positions in the list match lines in the
    // box. An empty box still has one line and gives one empty text.
    for (QTextBlock line = MAlmoxarifado->document()->begin(); line.isValid(); line = line.next())
        pedido.almoxarifados << line.text();
    pedido.ocultarSaldoZero = ChkBxOcultarSaldoZero->isChecked();
    pedido.idioma = siLang_F_Print_Form5->language();
    return pedido;
}

// Finds the control that a refused field belongs to. PreparaRelatorio uses the result at once, so
// each field that can bring a warning needs a case here.
QWidget *TF_RBalancoPatrimonialFinanceiro::campo(balance_sheet::RequestField field) const
{
    using balance_sheet::RequestField;
    switch (field) {
    case RequestField::EmpresaLocal:
        return cbxEmpresaLocal;
    case RequestField::Empresa:
        return cbxEmpresa;
    case RequestField::DataInicial:
        return Edt_DataInicio;
    case RequestField::DataFinal:
        return Edt_DataFim;
    case RequestField::DataBase:
        return Edt_DataBase;
    case RequestField::Almoxarifados:
        return MAlmoxarifado;
    }
    return nullptr;
}

void TF_RBalancoPatrimonialFinanceiro::gravaAlmoxarifados()
{
    const balance_sheet::BalanceSheetRequest entradas = pedido();
    // Throws on a bad line, so the list is not written when a code is refused.
    refuse(balance_sheet::warehouseLineProblem(entradas));
    balance_sheet::writeWarehouseList(entradas);
}

// The typed codes are checked and written before the search opens, so a bad line stops here. Each
// chosen code is then added on a line of its own, and the text signal brings in its name.
void TF_RBalancoPatrimonialFinanceiro::Btn_PesquisaAlmoxarifadoClick()
{
    gravaAlmoxarifados();
    MAlmoxarifado->setFocus();

    if (!m_pesquisa)
        throw Error(QStringLiteral("A pesquisa do módulo não está disponível."));
    const QVariantList escolhidos = m_pesquisa->OpenMany(almoxarifadosSql(true), 1, 1, 1,
                                                         pgWordSearch, QStringLiteral("Código"));
    for (const QVariant &escolhido : escolhidos) {
        if (!escolhido.isNull() && escolhido.isValid())
            MAlmoxarifado->appendPlainText(escolhido.toString());
    }
}

// Builds the list of active warehouses in companies the user may see, code first and name second.
// carregaNomesAlmoxarifado() reads the columns by position, so their order must stay. With
// semListados, codes present in clausula_in under key 1 are left out.
QString TF_RBalancoPatrimonialFinanceiro::almoxarifadosSql(bool semListados) const
{
    QStringList sql{
        QStringLiteral("select tmp.codigo_almoxarifado \"Código\", tmp.nome \"Descrição\""),
        QStringLiteral("from (select codigo_almoxarifado, nome, ativo from kavlo_mat.almoxarifado"),
        QStringLiteral("where kavlo.permissao_empresa(codigo_empresa) = 1"),
    };
    if (semListados)
        sql << QStringLiteral("and not exists (select 1 from kavlo.clausula_in c where c.chave = 1 "
                              "and c.numero = almoxarifado.codigo_almoxarifado)");
    const balance_sheet::BalanceSheetRequest entradas = pedido();
    // An unusable company choice is refused by exception before it is turned into a number.
    refuse(balance_sheet::choiceProblem(entradas, balance_sheet::RequestField::Empresa));
    const double empresa = balance_sheet::statementParams(entradas).codigoEmpresa;
    // Company 0 adds no condition, which leaves the warehouses of all permitted companies.
    if (empresa != 0)
        // A number from the company list, written back as a number: never typed text.
        sql << QStringLiteral(" and  codigo_empresa = ") +
                   db::FormatSettings::module().floatToText(empresa);
    sql << QStringLiteral("and ativo = 1")
        << QStringLiteral("order by codigo_almoxarifado asc) tmp");
    return sql.join(QLatin1Char('\n'));
}

// Refills the map from code to name for the chosen company, then redraws the names.
void TF_RBalancoPatrimonialFinanceiro::carregaNomesAlmoxarifado()
{
    m_nomesAlmoxarifado.clear();
    const balance_sheet::BalanceSheetRequest entradas = pedido();
    // Tested here because almoxarifadosSql() would throw for such a company. The map then stays
    // empty, and any line with text shows "(não encontrado)".
    if (!balance_sheet::choiceProblem(entradas, balance_sheet::RequestField::Empresa)) {
        Q_Almoxarifado->close();
        Q_Almoxarifado->setSql(almoxarifadosSql(false));
        Q_Almoxarifado->open();
        for (; !Q_Almoxarifado->eof(); Q_Almoxarifado->next())
            m_nomesAlmoxarifado.insert(Q_Almoxarifado->value(0).toLongLong(),
                                       Q_Almoxarifado->value(1).toString());
        Q_Almoxarifado->close();
    }
    mostraNomesAlmoxarifado();
}

// Writes exactly one line for each line of codes, an empty one for a blank, because the two boxes
// are read side by side.
void TF_RBalancoPatrimonialFinanceiro::mostraNomesAlmoxarifado()
{
    QStringList nomes;
    for (QTextBlock line = MAlmoxarifado->document()->begin(); line.isValid(); line = line.next()) {
        const QString texto = line.text().trimmed();
        bool numero = false;
        // Compared as a number, so "007" finds warehouse 7. Text that is no number counts as not
        // found.
        const qint64 codigo = texto.toLongLong(&numero);
        if (texto.isEmpty())
            nomes << QString();
        else if (numero && m_nomesAlmoxarifado.contains(codigo))
            nomes << m_nomesAlmoxarifado.value(codigo);
        else
            nomes << QStringLiteral("(não encontrado)");
    }
    MNomesAlmoxarifado->setPlainText(nomes.join(u'\n'));
    // Setting the text moves the names back to the top, so they are returned to where the codes
    // are scrolled.
    MNomesAlmoxarifado->verticalScrollBar()->setValue(MAlmoxarifado->verticalScrollBar()->value());
}

// Checks the entries, runs the report and leaves the result ready for relatorioAtual(). Each
// refusal leaves by exception before the run, so the previous result and report remain in place.
void TF_RBalancoPatrimonialFinanceiro::PreparaRelatorio(const std::function<void()> &enquantoRoda)
{
    // A typed text that is no date is told as such, never as a missing date.
    for (ui::DateEdit *box : {Edt_DataInicio, Edt_DataFim, Edt_DataBase}) {
        const QString problema = box->problem();
        if (problema.isEmpty())
            continue;
        ui::showWarning(box->window(), problema);
        box->setFocus(Qt::OtherFocusReason);
        // The warning has already been shown; this only ends the run, without a second message.
        throw ui::SilentAbort();
    }
    const balance_sheet::BalanceSheetRequest entradas = pedido();
    if (const auto problema = balance_sheet::validateRequest(entradas)) {
        // Only warnings are tied to a control here. Other problems go out as an exception carrying
        // their message.
        if (problema->kind != balance_sheet::RequestProblem::Kind::Warning)
            throw balance_sheet::RequestError(*problema);
        QWidget *box = campo(problema->field);
        ui::showWarning(box->window(), problema->message);
        box->setFocus(Qt::OtherFocusReason);
        throw ui::SilentAbort();
    }
    if (comparacaoEscolhida() != Comparacao::Nenhum) {
        preparaComparativo(entradas, enquantoRoda);
        return;
    }
    // The run fills a local result, so one that throws leaves m_resultado and the report on it as
    // they were.
    balance_sheet::BalanceSheetResult resultado;
    ui::runBusy(
        this, Qr_Relatorio->database(),
        [&] { resultado = balance_sheet::runBalanceSheet(*Qr_Relatorio, entradas); }, enquantoRoda);
    // From here the single report is the current one. relatorioAtual() decides by this pointer, so
    // it has to read as null after the delete.
    delete m_relatorioComparativo;
    // Remembered only after the run, so periods that were refused or failed do not enter the list.
    lembraPeriodo(
        {entradas.dataInicial.date(), entradas.dataFinal.date(), entradas.dataBase.date()});
    // The layout lets go of the last run's rows before they go.
    ppReport->setDataSource(nullptr);
    // The row source is created after the move, from the member that stays alive, and not from the
    // local result, which ends with this method.
    m_resultado = std::move(resultado);
    ppBDEPipeline = m_resultado.rowSource();
    ppReport->setDataSource(ppBDEPipeline.get());
    balance_sheet::BalanceSheetLayout::apply(*ppReport, m_resultado);
    Almoxarifado = m_resultado.captions.almoxarifado;
}

// The counterpart of the single run for several columns. It checks the columns, runs them all as
// one busy task and builds a new report from the stored result.
void TF_RBalancoPatrimonialFinanceiro::preparaComparativo(
    const balance_sheet::BalanceSheetRequest &entradas, const std::function<void()> &enquantoRoda)
{
    balance_sheet::ComparisonRequest comparativo = pedidoComparativo();
    // The main column takes the request already validated by the caller, so that what was checked
    // is what runs.
    comparativo.main = entradas;
    if (const auto problema = balance_sheet::columnsProblem(comparativo)) {
        ui::showWarning(window(), problema->problem.message);
        cbxCompararCom->setFocus(Qt::OtherFocusReason);
        // Typed columns are mended where they were typed.
        if (comparacaoEscolhida() == Comparacao::Personalizado)
            EditaColunas(problema->column, problema->problem.field);
        // Thrown even when the user has just corrected the columns with OK: the report has to be
        // started again.
        throw ui::SilentAbort();
    }
    db::Database *banco = Qr_Relatorio->database();
    balance_sheet::ComparisonResult resultado;
    ui::runBusy(
        this, banco, [&] { resultado = balance_sheet::runComparison(banco, comparativo); },
        enquantoRoda);
    lembraPeriodo(
        {entradas.dataInicial.date(), entradas.dataFinal.date(), entradas.dataBase.date()});
    // The old report was made from m_comparacao, so it goes before that result is replaced.
    delete m_relatorioComparativo;
    m_comparacao = std::move(resultado);
    // Built from the member and not from the local result, which has been moved from and ends with
    // this method.
    m_relatorioComparativo =
        balance_sheet::BalanceSheetComparisonLayout::create(m_comparacao, this);
    m_relatorioComparativo->setObjectName(QStringLiteral("ppReportComparativo"));
    // The first column is the main one, the report's own period.
    Almoxarifado = m_comparacao.columns.constFirst().captions.almoxarifado;
}

report::Report *TF_RBalancoPatrimonialFinanceiro::relatorioAtual() const
{
    if (m_relatorioComparativo)
        return m_relatorioComparativo;
    return ppReport;
}

// Serves both buttons: it runs the report, then prints it when Sender is B_Imprime and opens the
// preview otherwise. An exception from PreparaRelatorio skips the rest.
void TF_RBalancoPatrimonialFinanceiro::B_VisualizaClick(QObject *Sender)
{
    TF_Print_Form5::B_VisualizaClick(Sender);
    // The preview window is built while the statement runs, so the user does not wait for it
    // afterwards; a run that fails or is refused takes it away unseen.
    QPointer<TF_Preview> janela;
    // Runs on every way out, by exception as well as after the preview closes. The QPointer is
    // null if the window was never made or is already gone.
    const auto release = qScopeGuard([&janela] {
        if (janela)
            janela->deleteLater();
    });
    std::function<void()> enquantoRoda;
    // For printing the function stays empty, so no preview window is built.
    if (Sender != B_Imprime)
        enquantoRoda = [this, &janela] {
            janela = new TF_Preview(this);
            janela->prepare();
        };
    PreparaRelatorio(enquantoRoda);
    report::Report *relatorio = relatorioAtual();
    const bool comparativo = relatorio != ppReport;
    // Both kinds of run name the file after the main column's company and base date.
    const balance_sheet::BalanceSheetResult &principal =
        comparativo ? m_comparacao.columns.constFirst() : m_resultado;
    // Files are named by report, company and base date; a printed PDF is titled by the caption.
    const QString arquivo = exporting::proposedFileName(
        {comparativo ? QStringLiteral("Balanço Patrimonial Comparativo")
                     : QStringLiteral("Balanço Patrimonial"),
         principal.captions.empresa, principal.request.dataBase.date().toString(Qt::ISODate)});
    relatorio->setDocumentName(windowTitle());
    if (Sender == B_Imprime) {
        relatorio->setAllowPrintToFile(true);
        relatorio->setDeviceType(report::PrinterDeviceType);
        report::PrinterDevice(*relatorio).exec(this, arquivo);
        return;
    }
    relatorio->setDeviceType(report::ScreenDeviceType);
    // Covers a run that ended without calling the function above.
    if (!janela)
        janela = new TF_Preview(this);
    F_Preview = janela;
    // Keeps the kind of run by value, because the lambda may be called after this method's locals
    // are gone; the results themselves are read from the members.
    F_Preview->SetExports(arquivo, [this, comparativo](const report::Document &document) {
        if (comparativo)
            return balance_sheet::comparisonExports(document, m_comparacao);
        return balance_sheet::balanceSheetExports(document, m_resultado);
    });
    connect(F_Preview->ppViewer1, &report::PageViewer::rowActivated, this,
            ui::guarded(this, [this](const report::RowHit &hit) { ppViewer1RowActivated(hit); }));
    // A double click on text outside any row gets the same notice as a row without records.
    connect(F_Preview->ppViewer1, &report::PageViewer::textActivatedWithoutRow, this,
            ui::guarded(this, [] {
                if (F_Preview)
                    F_Preview->ShowStatus(SemRegistros());
            }));
    const ui::FocusReturn back;
    F_Preview->Execute(relatorio);
}

QString TF_RBalancoPatrimonialFinanceiro::SemRegistros()
{
    return QStringLiteral("Esta linha não tem uma lista de registros.");
}

// Turns a clicked row into a request for its records. It gives nothing when the group has no
// record list or the row has no key. The company name is left empty for the caller to fill.
std::optional<DetalheBalancoPedido> TF_RBalancoPatrimonialFinanceiro::pedidoDeRegistros(
    const report::RowHit &hit, const balance_sheet::BalanceSheetRequest &pedido,
    const QString &campoSaldo) const
{
    DetalheBalancoPedido registros;
    registros.params = balance_sheet::statementParams(pedido);
    registros.codigoGrupo = hit.data.value(QStringLiteral("CODIGO_GRUPO")).toInt();
    // The key, not the line's number: lines renumber when the book changes.
    registros.chaveLinha = hit.data.value(QStringLiteral("CHAVE_LINHA")).toString();
    if (!balance_sheet::detailGroups().contains(registros.codigoGrupo) ||
        registros.chaveLinha.isEmpty())
        return std::nullopt;
    QStringList partes{hit.data.value(QStringLiteral("DESCRICAO_GRUPO")).toString(),
                       hit.data.value(QStringLiteral("DESCRICAO_SUBGRUPO")).toString(),
                       hit.data.value(QStringLiteral("DETALHES_1")).toString()};
    // Empty parts are dropped before joining, so a line without a subgroup does not show two
    // dashes in a row.
    partes.removeAll(QString());
    registros.titulo = partes.join(QStringLiteral(" — "));
    // campoSaldo names the clicked amount: SALDO in the single report, SALDO_ and the column's
    // number in a comparison. The detail window compares the records' total with it.
    registros.saldoImpresso = decimalOf(hit.data.value(campoSaldo));
    return registros;
}

// Chooses between three cases: an amount in a comparison, a group subtotal, or a plain line. Each
// ends with a request or with the notice that there are no records.
void TF_RBalancoPatrimonialFinanceiro::ppViewer1RowActivated(const report::RowHit &hit)
{
    // A double click that opens nothing must not look like one that was missed.
    const auto semRegistros = [] {
        if (F_Preview)
            F_Preview->ShowStatus(SemRegistros());
    };
    report::Report *relatorio = relatorioAtual();
    if (hit.band != relatorio->detail()->objectName())
        return semRegistros(); // headers and totals have no records of their own
    std::optional<DetalheBalancoPedido> pedido;
    if (relatorio != ppReport) {
        // Each column's amount opens that column's records; a column without the line has none.
        const auto coluna = balance_sheet::BalanceSheetComparisonLayout::amountColumn(hit.element);
        // The 0 only serves to form a name when the click was not on an amount; the next test
        // checks coluna before the name is used.
        const QString saldo = QStringLiteral("SALDO_%1").arg(coluna.value_or(0));
        if (coluna && decimalOf(hit.data.value(saldo))) {
            // Takes the dates of the clicked column, so an amount of column 2 lists the records of
            // that column's period and not the main one's.
            pedido = pedidoDeRegistros(hit, m_comparacao.request.columnRequest(*coluna), saldo);
            if (pedido)
                pedido->empresa = m_comparacao.columns.constFirst().captions.empresa;
        }
    } else if (hit.element == u"ppDBCalcSubtotal" || hit.element == u"ppLineSubtotal") {
        // No line key is set, so the request names the group as a whole.
        pedido = DetalheBalancoPedido{};
        pedido->params = balance_sheet::statementParams(m_resultado.request);
        pedido->codigoGrupo = hit.data.value(QStringLiteral("CODIGO_GRUPO")).toInt();
        pedido->titulo = hit.data.value(QStringLiteral("DESCRICAO_GRUPO")).toString() +
                         QStringLiteral(" — subtotal");
        // The row does not supply the subtotal, so it is added up from the previewed rows of the
        // same group: balances of 100.00, 50.00 and -20.00 give 130.00.
        Decimal subtotal;
        for (const report::Row &row : F_Preview->ppViewer1->document().rows()) {
            if (row.value(QStringLiteral("CODIGO_GRUPO")).toInt() == pedido->codigoGrupo)
                subtotal += decimalOf(row.value(QStringLiteral("SALDO"))).value_or(0);
        }
        pedido->saldoImpresso = subtotal;
        // A group without a record list cancels the request, which leads to the notice below.
        if (!balance_sheet::detailGroups().contains(pedido->codigoGrupo))
            pedido.reset();
    } else {
        pedido = pedidoDeRegistros(hit, m_resultado.request, QStringLiteral("SALDO"));
    }
    if (!pedido)
        return semRegistros();
    // Fills in the company for requests from the single report; a comparison has already set its
    // own.
    if (pedido->empresa.isEmpty())
        pedido->empresa = m_resultado.captions.empresa;
    db::Database *banco = db::Database::find(QStringLiteral("Data_Base"));
    balance_sheet::DetailListing registros;
    // The records are read before the window is created, so an exception while reading opens no
    // empty window.
    ui::runBusy(this, banco, [&] { registros = balance_sheet::loadDetail(banco, *pedido); });
    auto *detalhe = new TF_DetalheBalanco(*pedido, std::move(registros), F_Preview);
    // The window has the preview as its parent and would otherwise stay until the preview closes,
    // one more for each double click.
    const auto release = qScopeGuard([detalhe] { detalhe->deleteLater(); });
    const ui::FocusReturn back;
    detalhe->exec();
}
