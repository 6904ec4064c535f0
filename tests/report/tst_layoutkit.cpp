// The shared layout kit: paper, printable widths and the builders of common elements.

#include "platform/report/layoutkit.h"
#include "platform/report/report.h"
#include "platform/report/units.h"

#include <QTest>

using namespace kavlo::report;

// Checks the layout kit at two levels: page setups and the width left between their margins, then
// the element builders. Qt Test runs the private slots, feeding the width test one row at a time
// from its data function. The builder test puts one element of each kind it covers on a single
// detail band, then reads back order, geometry and properties, so the expected list depends on the
// build sequence.
class TestLayoutKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with printableWidth() through the _data suffix. Each row must stream its
    // values in the order the columns are added, with the same types that QFETCH names.
    void printableWidth_data()
    {
        QTest::addColumn<bool>("letter");
        QTest::addColumn<QMarginsF>("margins");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QSizeF>("paper");
        const QSizeF a4(210.0, 297.0);
        const QSizeF letter(215.9, 279.4);
        // The widths the layouts wrote by hand, to the last bit: a different bit moves lines.
        QTest::newRow("A4, default margins") << false << DefaultMargins << 210.0 - 2 * 6.35 << a4;
        // Only left and right margins count: 210 - 6.35 - 6.35 = 197.3, whatever the bottom margin
        // is.
        QTest::newRow("A4, tall bottom margin")
            << false << QMarginsF(6.35, 6.35, 6.35, 19.05) << 197.3 << a4;
        QTest::newRow("Letter, default margins") << true << DefaultMargins << 203.2 << letter;
        // QMarginsF takes left, top, right, bottom, so the width is 215.9 - 10 - 20 = 185.9.
        QTest::newRow("Letter, uneven margins")
            << true << QMarginsF(10, 5, 20, 5) << 185.9 << letter;
    }
    void printableWidth()
    {
        QFETCH(bool, letter);
        QFETCH(QMarginsF, margins);
        QFETCH(qreal, width);
        QFETCH(QSizeF, paper);
        const PageSetup setup = letter ? letterPage(margins) : a4Page(margins);
        QCOMPARE(setup.paperSize, paper);
        QCOMPARE(setup.margins, margins);
        QCOMPARE(setup.orientation, QPageLayout::Portrait);
        // Plain == keeps the check exact, since QCOMPARE on floating-point values allows a small
        // tolerance. The qualified name is needed because this slot hides the free function.
        QVERIFY(kavlo::report::printableWidth(setup) == width);
        QCOMPARE(setup.pageLayout().pageSize().id(), letter ? QPageSize::Letter : QPageSize::A4);
    }

    // Each builder makes the element the layouts made by hand: a box one text line tall at the
    // given place, on the band, with the font and the alignment asked for.
    void buildersPlaceTheirElements()
    {
        Report report;
        Band *band = report.detail();
        Group *group = report.addGroup(QStringLiteral("group"), QStringLiteral("G"));
        const FontStyle font = arial(9, true, true);
        // The extra parentheses stop the preprocessor from splitting the macro arguments at the
        // commas inside the braces.
        QCOMPARE(font, (FontStyle{QStringLiteral("Arial"), 9, true, true}));
        QCOMPARE(textHeight(9), kavlo::report::units::textLineHeight(9));

        Label *caption = label(band, QStringLiteral("caption"), 1, 2, 30, QStringLiteral("Total:"),
                               font, Qt::AlignRight);
        DataText *amount = field(band, QStringLiteral("amount"), QStringLiteral("AMOUNT"), 40, 2,
                                 25, arial(8), Qt::AlignRight, AmountFormat);
        Memo *notes =
            memo(band, QStringLiteral("notes"), QStringLiteral("NOTES"), 70, 0.5, 50, arial(8));
        SumVariable *total =
            sum(band, QStringLiteral("total"), QStringLiteral("AMOUNT"), group, 130, 2, 30, font);
        SystemVariable *page =
            systemVariable(band, QStringLiteral("page"), SystemVariable::Variable::PageNumber, 170,
                           1, 10, arial(8), Qt::AlignRight);
        Line *rule = line(band, QStringLiteral("rule"), 0, 10, 197.3);

        QCOMPARE(band->elements(), (QList<Element *>{caption, amount, notes, total, page, rule}));
        QCOMPARE(report.element<Label>(QStringLiteral("caption")), caption);
        QCOMPARE(caption->geometry(), QRectF(1, 2, 30, textHeight(9)));
        QCOMPARE(caption->text(), QStringLiteral("Total:"));
        QCOMPARE(caption->font(), font);
        QCOMPARE(caption->alignment(), Qt::Alignment(Qt::AlignRight));
        QCOMPARE(amount->geometry(), QRectF(40, 2, 25, textHeight(8)));
        QCOMPARE(amount->fieldName(), QStringLiteral("AMOUNT"));
        // Spelling the format out pins the value of AmountFormat itself; comparing with the
        // constant would still pass if it changed.
        QCOMPARE(amount->displayFormat(), QStringLiteral("#,0.00;(#,0.00)"));
        QCOMPARE(notes->geometry(), QRectF(70, 0.5, 50, textHeight(8)));
        QCOMPARE(notes->fieldName(), QStringLiteral("NOTES"));
        QVERIFY(notes->stretch());
        QCOMPARE(total->geometry(), QRectF(130, 2, 30, textHeight(9)));
        QCOMPARE(total->resetGroup(), group);
        // sum() was given neither alignment nor format, so this and the next check cover its
        // defaults.
        QCOMPARE(total->alignment(), Qt::Alignment(Qt::AlignRight));
        QCOMPARE(total->displayFormat(), AmountFormat);
        QCOMPARE(page->variable(), SystemVariable::Variable::PageNumber);
        QCOMPARE(page->alignment(), Qt::Alignment(Qt::AlignRight));
        // The call passes only position and length; the height, weight and style checked here come
        // from the builder.
        QCOMPARE(rule->geometry(), QRectF(0, 10, 197.3, 0.265));
        QCOMPARE(rule->weight(), 0.75);
        QCOMPARE(rule->style(), Line::Style::Solid);
    }
};

// The class is local to this source file, so callers get it as a QObject. It has no parent, which
// leaves its deletion to the caller.
QObject *createTestLayoutKit()
{
    return new TestLayoutKit;
}

#include "tst_layoutkit.moc"
