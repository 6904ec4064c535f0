#pragma once

#include "platform/report/displayformat.h"
#include "platform/report/document.h"
#include "platform/report/elements.h"
#include "platform/report/rowsource.h"

#include <QFontMetricsF>
#include <QImage>

#include <vector>

namespace kavlo::report {

class Band;
class ChartPage;
class Group;
class Report;

// Turns a report and its rows into pages, once. Text is measured at a fixed resolution with
// unhinted fonts, so every device that paints the pages sees the same line breaks and widths.
class LayoutEngine
{
public:
    explicit LayoutEngine(const Report &report);

    Document run(const QDateTime &printDateTime);

private:
    struct ElementPlan
    {
        Element *element = nullptr;
        int column = -1;
        int font = -1;
        int sum = -1;
        int image = -1;
        DisplayFormat format;
        QVariant lastValue;
        bool hasLastValue = false;
    };
    struct BandPlan
    {
        Band *band = nullptr;
        std::vector<ElementPlan> elements;
    };
    struct Sum
    {
        const Group *resetGroup = nullptr;
        int column = -1;
        Decimal value;
        int addedDecimals = -1;
    };
    // Where a group began, so a group that does not fit can move to the next page whole.
    // One that spilled over a page break moves when it closes, if it turned out to fit a page.
    struct OpenGroup
    {
        const Group *group = nullptr;
        int column = -1;
        BandPlan *header = nullptr;
        BandPlan *footer = nullptr;
        QVariant value;
        int page = 0;
        qsizetype primitives = 0;
        qsizetype outlineNodes = 0;
        qreal y = 0;
        // What had been laid out when it began.
        qreal flowedAtOpen = 0;
        qsizetype detailsAtOpen = 0;
        // The page it spilled over from, and whether it cannot fit any page.
        int breakPage = -1;
        bool tooTall = false;
    };
    // The part of a finished page its bands used: where its footer begins, where its body ends.
    struct PageBody
    {
        qsizetype primitivesStart = 0;
        qsizetype primitivesEnd = 0;
        qreal top = 0;
        qreal bottom = 0;
    };

    void prepare();
    BandPlan planBand(Band *band);
    int fontIndex(const FontStyle &wanted);
    int columnOf(const Element *element, const QString &field) const;

    void readRow();
    void openGroups(qsizetype from);
    void closeGroups(qsizetype from, const Row &lastRow, int lastRowIndex);

    // `rowIndex`: the row the band prints for, or -1 for bands that belong to no row.
    void placeBand(BandPlan &plan, const Row &row, int rowIndex);
    qreal buildBand(BandPlan &plan, const Row &row, std::vector<Primitive> &out);
    // `number`: the text shows a number, which is never cut (see the overflow mark).
    void addText(const ElementPlan &plan, const QString &text, qreal top,
                 std::vector<Primitive> &out, bool number = false) const;
    // How many characters of `text` from its start fit `width` mm.
    qsizetype fittingLength(int font, const QString &text, qreal width) const;
    qreal addMemo(const ElementPlan &plan, const QString &text, std::vector<Primitive> &out) const;
    void flow(std::vector<Primitive> &band, qreal height);
    bool moveOpenGroup();
    void noteBreak();
    void moveBackOver(qsizetype level);
    qreal bodyHeight() const { return m_bodyBottom - m_bodyTop; }
    void append(std::vector<Primitive> &primitives, qreal dy);

    void startPage();
    void finishPage();
    // A page of its own after the summary: the page footer, no header.
    void layOutChartPage(const ChartPage &page);
    void newPage();

    qreal widthOf(int font, const QString &text) const;
    // From the top of a line of `font` to its baseline, in mm.
    qreal ascentOf(int font) const;

    const Report &m_report;
    Document m_document;
    QStringList m_columns;
    QDateTime m_printDateTime;
    // The process locale, read once per generation.
    QLocale m_locale;
    QImage m_measureDevice;
    QList<QFontMetricsF> m_metrics;
    QList<FontStyle> m_fontStyles;

    BandPlan m_header;
    BandPlan m_detail;
    BandPlan m_summary;
    BandPlan m_footer;
    std::vector<BandPlan> m_groupHeaders;
    std::vector<BandPlan> m_groupFooters;
    std::vector<Sum> m_sums;
    std::vector<OpenGroup> m_open;

    // The rows read: the source's own table when it has one, else a copy made as they come.
    std::shared_ptr<const RowTable> m_table;
    std::shared_ptr<RowTable> m_ownTable;
    Row m_row;
    Row m_previousRow;
    int m_rowIndex = -1; // m_row's place among the rows read
    qreal m_y = 0;
    qreal m_bodyTop = 0;
    qreal m_bodyBottom = 0;
    std::vector<Primitive> m_scratch;
    std::vector<PageBody> m_pageBodies;

    // Heights of every band laid out so far, and the detail bands among them.
    qreal m_flowed = 0;
    qsizetype m_details = 0;
};

} // namespace kavlo::report
