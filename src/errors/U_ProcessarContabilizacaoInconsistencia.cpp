/*
 * Lists accounting inconsistencies in a grid and prints the same rows as a report. One query,
 * Q_Inconsistencia, feeds both: the grid reads it directly and the report through Q_Relatorio. The
 * constructor builds the query, grid, report source and layout in that order, opens the query and
 * then calls FormCreate, which works out the company and period texts. Those texts reach the paper
 * just before printing, through RelatorioBeforePrint. A caller may reopen the query between
 * creation and showing, and FormShow then refreshes the grid.
 */
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include "platform/db/database.h"
#include "platform/db/formatsettings.h"
#include "platform/db/query.h"
#include "platform/db/statementcatalogue.h"
#include "platform/report/layoutkit.h"
#include "platform/report/report.h"
#include "platform/reportdata/queryreportrows.h"
#include "platform/reportui/printerdevice.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/standardglyph.h"
#include "routines/RotinasBanco.h"

#include <QIcon>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kavlo;
using namespace kavlo::report;

namespace {

DataText *campo(Band *band, const QString &name, const QString &field, qreal left, qreal width,
                Qt::Alignment alignment = Qt::AlignLeft)
{
    // The namespace is needed because the parameter named field hides the function of that name.
    // The top of 0.5 and font size of 8 are set here once, so the fields of a row line up.
    return report::field(band, name, field, left, 0.5, width, arial(8), alignment);
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(885, 560);

    ToolButton1 = addToolDivider(QStringLiteral("ToolButton1"));
    B_Imprime =
        addToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                      QStringLiteral("Imprimir o relatório"),
                      QIcon::fromTheme(QStringLiteral("document-print"),
                                       kavlo::ui::standardGlyph(this, QStyle::SP_FileIcon)));
    connect(B_Imprime, &QToolButton::clicked, this,
            ui::guarded(this, [this] { B_ImprimeClick(); }));

    // The screen is the query's parent and deletes it; callers reach it through the member to
    // reopen it, but do not own it.
    Q_Inconsistencia = new db::Query(this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->setStatement(db::statements::Inconsistencias);

    cxGrid1 = new ui::DataGrid(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    cxGrid1->addColumn({QStringLiteral("Empresa"), QStringLiteral("CODIGO_EMPRESA"), 76, right});
    cxGrid1->addColumn({QStringLiteral("Data"), QStringLiteral("DATA"), 74, left, true});
    cxGrid1->addColumn({QStringLiteral("Chave"), QStringLiteral("CHAVE"), 69, left});
    cxGrid1->addColumn({QStringLiteral("Espécie"), QStringLiteral("ESPECIE"), 126, left});
    cxGrid1->addColumn({QStringLiteral("Documento"), QStringLiteral("DOCUMENTO"), 146, left});
    cxGrid1->addColumn({QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), -1, left});
    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid1);

    // Must exist before montaRelatorio, which hands its address to the report. It wraps the grid's
    // own query, so no second statement is run for printing.
    Q_Relatorio = std::make_unique<reportdata::QueryReportRows>(
        Q_Inconsistencia, QStringList{QStringLiteral("DATA")});
    Relatorio = new Report(this);
    Relatorio->setObjectName(QStringLiteral("Relatorio"));
    montaRelatorio();

    // An error here leaves the constructor, and the children made so far are deleted with the
    // QObject base. The caller gets the exception and no screen.
    Q_Inconsistencia->open();
    cxGrid1->setQuery(Q_Inconsistencia);
    cxGrid1->setFooterCount(0, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Total:,0"));

    // Called last, when the controls and the report exist. Inside a constructor the call reaches
    // this class's version, even if a derived class has its own.
    FormCreate();
}

// Defined here, where QueryReportRows is a complete type, as deleting the object held by
// Q_Relatorio requires.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    // The base class's own setup runs first, before the texts of this screen are worked out.
    TF_Single_Form5::FormCreate();
    sEmpresaContabil = module::NomeEmpresa(module::EmpresaAtual().toDouble());
    // The date comes from DataHoraServidor and is used for both ends, so the printed period starts
    // and ends on the same day. It is worked out once, at creation, and later prints of this
    // screen reuse it.
    const QString hoje = db::FormatSettings::module().dateToText(module::DataHoraServidor());
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow()
{
    TF_Single_Form5::FormShow();
    // The query may have been reopened since the screen was created.
    cxGrid1->refresh();
    // The focus goes to the table inside the grid, so that the keyboard moves through the rows at
    // once.
    cxGrid1->view()->setFocus();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // Set again at each click, before the report is handed to PrinterDevice, so a print starts
    // from the printer whatever the report was set to before.
    Relatorio->setDeviceType(PrinterDeviceType);
    // The temporary object lives until the end of this statement, which covers the whole of
    // exec().
    PrinterDevice(*Relatorio).exec(this);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    // Both names must match labels made in montaRelatorio, where they are created with empty text.
    Relatorio->element<Label>(QStringLiteral("ppEmpresa"))->setText(sEmpresaContabil);
    Relatorio->element<Label>(QStringLiteral("ppPeriodo"))->setText(sPeriodoContabil);
}

// Runs once, from the constructor, and lays out the page from top to bottom. Positions are in
// millimetres from the left margin and from the top of their band.
void TF_ProcessarContabilizacaoInconsistencia::montaRelatorio()
{
    const PageSetup page = a4Page(QMarginsF(6.35, 6.35, 6.35, 19.05));
    // A4 is 210 wide, and the side margins of 6.35 leave 197.3. The ruled lines use this width,
    // and the columns end at 193.5 (108.0 + 85.5), inside it.
    const qreal largura = printableWidth(page);
    Relatorio->setPageSetup(page);
    Relatorio->setDataSource(Q_Relatorio.get());
    Relatorio->setDocumentName(QStringLiteral("Relação Inconsistências Contabilização"));
    // A PDF file when no printer is installed.
    Relatorio->setAllowPrintToFile(true);
    // The layout is built before FormCreate has set the company and period, so their texts are
    // fetched at print time and not copied here.
    Relatorio->setBeforePrint([this] { RelatorioBeforePrint(); });

    Band *cabecalho = Relatorio->pageHeader();
    cabecalho->setHeight(38.1);
    const qreal larguraTitulo = 120;
    // The left edge is worked out from the right one: 196.9 - 120 = 76.9. With right alignment the
    // title ends at 196.9, the same edge as the page number in the footer.
    label(cabecalho, QStringLiteral("ppTitulo"), 196.9 - larguraTitulo, 2, larguraTitulo,
          QStringLiteral("Relação Inconsistências Contabilização"), arial(14, true),
          Qt::AlignRight);
    line(cabecalho, QStringLiteral("ppLinhaTitulo"), 0, 10.5, largura);
    label(cabecalho, QStringLiteral("ppLabelEmpresa"), 0, 13, 15, QStringLiteral("Empresa:"),
          arial(9, false, true));
    label(cabecalho, QStringLiteral("ppEmpresa"), 15.6, 13, 150, QString(), arial(9, false, true));
    label(cabecalho, QStringLiteral("ppLabelPeriodo"), 0, 18.5, 15, QStringLiteral("Período:"),
          arial(9, false, true));
    label(cabecalho, QStringLiteral("ppPeriodo"), 15.6, 18.5, 150, QString(),
          arial(9, false, true));
    line(cabecalho, QStringLiteral("ppLinhaColunasTopo"), 0, 30.5, largura);
    // The headings have positions of their own, apart from the detail fields below, so moving a
    // column means changing both places. The names are plain ASCII and are read as Latin-1; the
    // texts have accents and must be read as UTF-8.
    const struct
    {
        const char *name;
        const char *text;
        qreal left;
        qreal width;
    } colunas[] = {
        {"ppColunaEmpresa", "Empresa", 0.8, 12},
        {"ppColunaData", "Data", 13.2, 20},
        {"ppColunaChave", "Chave", 40.2, 9},
        {"ppColunaEspecie", "Espécie", 49.5, 36},
        {"ppColunaDocumento", "Documento", 86.5, 21},
        {"ppColunaDescricao", "Descrição", 108.0, 85.5},
    };
    for (const auto &coluna : colunas)
        label(cabecalho, QString::fromLatin1(coluna.name), coluna.left, 32, coluna.width,
              QString::fromUtf8(coluna.text), arial(8));
    // Together with the line at 30.5 this encloses the headings, which stand at 32; both lie
    // within the header's height of 38.1.
    line(cabecalho, QStringLiteral("ppLinhaColunasBase"), 0, 36.5, largura);

    Band *detalhe = Relatorio->detail();
    detalhe->setHeight(4.5);
    campo(detalhe, QStringLiteral("ppCodigoEmpresa"), QStringLiteral("CODIGO_EMPRESA"), 0.5, 11.1,
          Qt::AlignRight);
    // campo returns the field it made, so the date format can be set on it directly.
    campo(detalhe, QStringLiteral("ppData"), QStringLiteral("DATA"), 13.2, 20)
        ->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    // Right-aligned to 48.5 (31.0 + 17.5), which leaves 0.7 before ppEspecie at 49.2. The heading
    // starts further right, at 40.2, to stand over the end of the value.
    campo(detalhe, QStringLiteral("ppChave"), QStringLiteral("CHAVE"), 31.0, 17.5, Qt::AlignRight);
    campo(detalhe, QStringLiteral("ppEspecie"), QStringLiteral("ESPECIE"), 49.2, 36.5);
    campo(detalhe, QStringLiteral("ppDocumento"), QStringLiteral("DOCUMENTO"), 86.5, 21);
    // The paper shows DESCRICAO_ERRO, while the grid column shows DESCRICAO, so the query has to
    // return both.
    memo(detalhe, QStringLiteral("ppDescricaoErro"), QStringLiteral("DESCRICAO_ERRO"), 108.0, 0.5,
         85.5, arial(8));

    Band *rodape = Relatorio->pageFooter();
    rodape->setHeight(5.0);
    line(rodape, QStringLiteral("ppLinhaRodape"), 0, 0, largura);
    label(rodape, QStringLiteral("ppLabelKavlo"), 0, 0.8, 80,
          QStringLiteral("Kavlo - Sistemas Corporativos - RB"), arial(9));
    // The caption sizes itself to its text; the date after it has a fixed start at 152.5, just
    // past the 152.4 where the nominal width ends.
    label(rodape, QStringLiteral("ppLabelEmissao"), 138.4, 0.8, 14, QStringLiteral("Emissão:"),
          arial(9))
        ->setAutoSize(true);
    systemVariable(rodape, QStringLiteral("ppEmissao"), SystemVariable::Variable::PrintDateTime,
                   152.5, 0.8, 20, arial(9), Qt::AlignLeft, DateFormat);
    label(rodape, QStringLiteral("ppLabelPagina"), 178.9, 0.8, 9, QStringLiteral("Pag.:"), arial(9))
        ->setAutoSize(true);
    // Starts at 186.9, where the caption's nominal box ends (178.9 + 9 = 187.9 less the overlap of
    // 1), and is right-aligned to 196.9, so longer page numbers grow to the left.
    systemVariable(rodape, QStringLiteral("ppPagina"), SystemVariable::Variable::PageNumber, 186.9,
                   0.8, 10, arial(9), Qt::AlignRight);
}
