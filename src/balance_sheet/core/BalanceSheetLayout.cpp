/*
 * Builds the balance sheet's page in millimetres as bands of named elements, fills it from a run
 * and breaks it into pages. create() puts together header, groups, summary and footer with the
 * variable captions left empty; apply() finds those elements by name and sets them; layOut() does
 * both, lends the rows to the report and generates the document. The element names are therefore
 * the link between building and filling: one changed in a build function must change in apply()
 * too.
 */
#include "balance_sheet/core/BalanceSheetLayout.h"

#include "balance_sheet/core/BalanceSheetResult.h"
#include "platform/report/document.h"
#include "platform/report/elements.h"
#include "platform/report/layoutkit.h"
#include "platform/report/report.h"

#include <memory>

namespace kavlo::balance_sheet {

using namespace kavlo::report;

namespace {

// The Letter page with 6.35 mm margins all round, as the report was drawn.
const qreal FullWidth = printableWidth(letterPage());

} // namespace

// The x positions are those of the Letter page, where `right` is 0. With a printable width 60 mm
// larger, the title moves from 153.447 to 213.447 while the logo and the captions on the left stay
// where they are.
void BalanceSheetLayout::buildPageHeader(Band *header, qreal width)
{
    // What sits at the right keeps its distance from the right margin.
    const qreal right = width - FullWidth;
    header->setHeight(41.54);
    header->add<Image>(QStringLiteral("ppImage1"), QRectF(1.058, 0, 51.858, 20.373));
    label(header, QStringLiteral("ppLabel3"), right + 153.447, 14.552, 49.212,
          QStringLiteral("Balanço Patrimonial"), arial(14, true), Qt::AlignRight);
    line(header, QStringLiteral("ppLine4"), 0, 20.638, width);

    // `label` and `name` are element names, not printed text: the first for the fixed caption
    // `text`, the second for the value beside it, which apply() looks up.
    struct Caption
    {
        const char *label;
        const char *name;
        QString text;
        qreal top;
        qreal width;
    };
    // Values stop short of the check box, or of the report code box further down.
    const Caption captions[] = {
        {"ppLabelEmpresaLocal", "ppEmpresaLocal", QStringLiteral("Empresa Local:"), 21.431, 134.0},
        {"ppLabelEmpresa", "ppEmpresa", QStringLiteral("Empresa:"), 25.135, 134.0},
        {"ppLabelPeriodo", "ppPeriodo", QStringLiteral("Período:"), 28.84, 166.0},
        {"ppLabelDataBase", "ppDataBase", QStringLiteral("Data Base:"), 32.808, 166.0},
        {"ppLabelAlmoxarifado", "ppAlmoxarifado", QStringLiteral("Almoxarifado:"), 36.513, 166.0},
    };
    // Each entry becomes two labels at the same height: the caption, right-aligned to end at
    // 20.902, and its value from 21.431 on, empty until apply(). On the Letter page a 134 mm value
    // ends at 155.431, before the check box at 156.369, and a 166 mm one at 187.431, before the
    // code box at 188.107.
    for (const Caption &caption : captions) {
        label(header, QString::fromLatin1(caption.label), 0, caption.top, 20.902, caption.text,
              arial(7, false, true), Qt::AlignRight);
        label(header, QString::fromLatin1(caption.name), 21.431, caption.top, caption.width,
              QString(), arial(7, false, true));
    }

    header->add<CheckBox>(QStringLiteral("myCheckBoxSaldoZero"),
                          QRectF(right + 156.369, 22.49, 6.35, 4.233));
    label(header, QStringLiteral("ppLabelOcultarSaldoZero"), right + 160.602, 22.49, 42.598,
          QStringLiteral("Ocultar Contas com Saldo Zero"), arial(8, false, true))
        ->setAutoSize(true);
    auto *codeBox = header->add<Shape>(QStringLiteral("ppShapeCodigo"),
                                       QRectF(right + 188.107, 36.314, 14.552, 5.027));
    codeBox->setColor(QColor(201, 201, 201));
    label(header, QStringLiteral("ppLabelCodigo"), right + 189.402, 36.771, 13.257,
          QStringLiteral("CTB004"), arial(10, true))
        ->setAutoSize(true);
    line(header, QStringLiteral("ppLine3"), 0, 41.253, width);
}

namespace {

// The side is the outer group and the account group the inner one. The inner group's caption and
// subtotal sit in the detail band instead of its own header and footer, so a group takes no more
// lines than it has rows: the caption shows on the first row and the subtotal on the last.
void buildGroups(Report *report)
{
    Group *grandGroup =
        report->addGroup(QStringLiteral("ppGroup2"), QStringLiteral("CODIGO_GRANDE_GRUPO"));
    grandGroup->header()->setHeight(6.085);
    field(grandGroup->header(), QStringLiteral("ppDBTextDescricaoGrandeGrupo"),
          QStringLiteral("DESCRICAO_GRANDE_GRUPO"), 0, 1.323, 70.908, arial(8, true));
    grandGroup->footer()->setHeight(5.556);
    line(grandGroup->footer(), QStringLiteral("ppLineGrandeGrupo"), 0, 0, FullWidth);
    // Tied to the side's group, so the total covers the rows of one side and not the whole report.
    sum(grandGroup->footer(), QStringLiteral("ppDBCalcTotalGrandeGrupo"), QStringLiteral("SALDO"),
        grandGroup, 159.279, 1.058, 42.598, arial(8, true))
        ->setAddedDecimals(AmountDecimals);

    Group *group = report->addGroup(QStringLiteral("ppGroup1"), QStringLiteral("CODIGO_GRUPO"));
    // Nothing is printed in this group's own bands; the footer's 1.852 mm only leave a gap before
    // the next group.
    group->header()->setHeight(0);
    group->footer()->setHeight(1.852);

    Band *detail = report->detail();
    detail->setHeight(3.704);
    const FontStyle plain = arial(7);
    // Repeats are suppressed, so the group's caption prints once and not beside each of its
    // subgroups.
    field(detail, QStringLiteral("ppDBTextDescricaoGrupo"), QStringLiteral("DESCRICAO_GRUPO"),
          2.646, 0, 30.692, arial(7, true))
        ->setSuppressRepeatedValues(true);
    field(detail, QStringLiteral("ppDBTextCodigoSubgrupo"), QStringLiteral("CODIGO_SUBGRUPO"),
          35.19, 0, 9.26, plain, Qt::AlignRight);
    field(detail, QStringLiteral("ppDBTextDescricaoSubgrupo"), QStringLiteral("DESCRICAO_SUBGRUPO"),
          46.302, 0, 65.881, plain);
    field(detail, QStringLiteral("ppDBTextDetalhes1"), QStringLiteral("DETALHES_1"), 113.242, 0,
          23.813, plain);
    field(detail, QStringLiteral("ppDBTextSaldo"), QStringLiteral("SALDO"), 138.642, 0, 29.369,
          plain, Qt::AlignRight, AmountFormat);
    // In the detail band this sum is a running one: rows of 100, 50 and 25 bring it to 100, 150
    // and 175, and only the last is the group's subtotal. That is why DetailBeforePrint hides it
    // on the rows before.
    auto *subtotal = sum(detail, QStringLiteral("ppDBCalcSubtotal"), QStringLiteral("SALDO"), group,
                         171.186, 0, 30.692, arial(7, true));
    subtotal->setAddedDecimals(AmountDecimals);
    auto *subtotalLine = line(detail, QStringLiteral("ppLineSubtotal"), 135.202, 3.175, 67.998);
    subtotalLine->setStyle(Line::Style::Dotted);
    subtotalLine->setColor(QColor(192, 192, 192));
    // The callback holds plain pointers to the two elements, so both must stay in the band for as
    // long as it can print.
    detail->setBeforePrint([subtotal, subtotalLine](const Row &row) {
        BalanceSheetLayout::DetailBeforePrint(row, subtotal, subtotalLine);
    });
}

// The result adds up SALDO_COMPUTADO, each row's share of the result, where the subtotals and side
// totals add up SALDO. With no group given, the sum runs over the whole report.
void buildSummary(Band *summary)
{
    summary->setHeight(7.144);
    auto *bar =
        summary->add<Shape>(QStringLiteral("ppShapeResultado"), QRectF(0, 0.794, FullWidth, 6.085));
    bar->setColor(QColor(128, 128, 128));
    label(summary, QStringLiteral("ppLabelResultado"), 1.058, 2.381, 60,
          QStringLiteral("RESULTADO DO BALANÇO"), arial(8, true))
        ->setColor(Qt::white);
    auto *result =
        sum(summary, QStringLiteral("ppDBCalcResultado"), QStringLiteral("SALDO_COMPUTADO"),
            nullptr, 150.548, 2.381, 51.329, arial(8, true));
    result->setColor(Qt::white);
    result->setAddedDecimals(AmountDecimals);
}

} // namespace

// Positions follow the same rule as in the page header: the software and user names stay at the
// left, while the print time and page number move with the right margin. On the Letter page the
// user name ends at 128.288, just before the "Emissão:" label at 129.047.
void BalanceSheetLayout::buildPageFooter(Band *footer, qreal width)
{
    const qreal right = width - FullWidth;
    footer->setHeight(4.498);
    const FontStyle font = arial(8);
    const qreal top = 0.794;
    line(footer, QStringLiteral("ppLineRodape"), 0, 0, width);
    label(footer, QStringLiteral("ppLabelQuenvara"), 2.646, top, 50,
          QStringLiteral("QUENVARA Software"), font)
        ->setAutoSize(true);
    label(footer, QStringLiteral("ppNomeUsuario"), 77.788, top, 50.5, QString(), font);
    label(footer, QStringLiteral("ppLabelEmissao"), right + 129.047, top, 12.5,
          QStringLiteral("Emissão:"), font)
        ->setAutoSize(true);
    auto *printed = footer->add<SystemVariable>(QStringLiteral("ppSystemVariableEmissao"),
                                                QRectF(right + 141.745, top, 47, textHeight(8)));
    printed->setVariable(SystemVariable::Variable::PrintDateTime);
    printed->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    printed->setFont(font);
    printed->setAutoSize(true);
    label(footer, QStringLiteral("ppLabelPagina"), right + 189.197, top, 10,
          QStringLiteral("Página:"), font)
        ->setAutoSize(true);
    auto *page = footer->add<SystemVariable>(QStringLiteral("ppSystemVariablePagina"),
                                             QRectF(right + 199.25, top, 3.95, textHeight(8)));
    page->setVariable(SystemVariable::Variable::PageNumber);
    page->setFont(font);
    page->setAutoSize(true);
}

// The report comes back without rows or captions. A caller that passes no parent owns it and must
// delete it, as layOut() does through a unique_ptr.
Report *BalanceSheetLayout::create(QObject *parent)
{
    auto *report = new Report(parent);
    report->setObjectName(QStringLiteral("ppReport"));
    PageSetup setup = letterPage();
    setup.paperName = QStringLiteral("Carta"); // as the print dialog names it to the user
    report->setPageSetup(setup);
    report->setDeviceType(ScreenDeviceType);
    report->setAllowPrintToFile(true);
    report->setDocumentName(QStringLiteral("Report"));

    buildPageHeader(report->pageHeader(), FullWidth);
    buildGroups(report);
    buildSummary(report->summary());
    buildPageFooter(report->pageFooter(), FullWidth);
    return report;
}

// `layout` must hold each element looked up here under the same name and type, as one from
// create() does, because the lookups are used at once.
void BalanceSheetLayout::apply(Report &layout, const BalanceSheetResult &result)
{
    const BalanceSheetCaptions &captions = result.captions;
    const std::pair<const char *, const QString *> labels[] = {
        {"ppEmpresaLocal", &captions.empresaLocal}, {"ppEmpresa", &captions.empresa},
        {"ppPeriodo", &captions.periodo},           {"ppDataBase", &captions.dataBase},
        {"ppAlmoxarifado", &captions.almoxarifado}, {"ppNomeUsuario", &captions.usuario},
    };
    for (const auto &[name, text] : labels)
        layout.element<Label>(QString::fromLatin1(name))->setText(*text);
    layout.element<CheckBox>(QStringLiteral("myCheckBoxSaldoZero"))
        ->setChecked(captions.ocultarSaldoZero);
    // A run with no logo and one whose logo is a null image both leave the current picture in
    // place.
    if (captions.logotipo && !captions.logotipo->isNull())
        layout.element<Image>(QStringLiteral("ppImage1"))->setImage(*captions.logotipo);
    // The issue time in the footer is thus the run's own, and a later reprint of the same result
    // shows the same time.
    layout.setPrintDateTime(captions.emissao);
}

// The document is returned by value after the report and its rows are gone, so callers keep only
// the document.
Document BalanceSheetLayout::layOut(const BalanceSheetResult &result)
{
    std::unique_ptr<Report> layout(create());
    apply(*layout, result);
    const std::unique_ptr<RowSource> rows = result.rowSource();
    layout->setDataSource(rows.get());
    Document document = layout->generate();
    // The report only borrows the rows. `rows` was declared after `layout` and is destroyed first,
    // so the pointer is withdrawn before it would dangle.
    layout->setDataSource(nullptr);
    return document;
}

// A row is the last of its group when its number equals the group's row count: 3 of 3 shows the
// subtotal, 2 of 3 hides it. A null in either column hides it too; without that test two nulls
// would both convert to 0 and pass as equal. Comparing as doubles lets integer and decimal column
// types match.
void BalanceSheetLayout::DetailBeforePrint(const Row &row, Element *subtotal, Element *subtotalLine)
{
    const QVariant number = row.value(QStringLiteral("ROWCONTROL_NUM"));
    const QVariant count = row.value(QStringLiteral("ROWCONTROL_COUNT"));
    const bool last = !number.isNull() && !count.isNull() && number.toDouble() == count.toDouble();
    subtotal->setVisible(last);
    subtotalLine->setVisible(last);
}

} // namespace kavlo::balance_sheet
