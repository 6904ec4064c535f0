/*
 * Turns a report and its rows into a document of positioned primitives. The run first resolves
 * each band into a plan, then reads the rows once, in order, closing and opening groups, adding to
 * the sums and placing the detail band. A flowing band is built with heights counted from its own
 * top, and is then shifted to the shared page cursor or carried to a new page. Groups kept
 * together remember where they began as indexes into the page and the outline, so whatever moves
 * primitives must also correct those indexes. The finished document is moved out, so an engine
 * serves one run.
 */
#include "platform/report/layoutengine.h"

#include "platform/core/values.h"
#include "platform/decimal/decimalvariant.h"
#include "platform/report/band.h"
#include "platform/report/elements.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "platform/report/units.h"

#include <algorithm>

namespace kavlo::report {

namespace {

// Text is measured at the PDF writer's resolution; it scales linearly to every other device.
constexpr qreal MeasureDpi = 1200.0;
// Slack in millimetres for comparing lengths. Without it, rounding in sums and conversions could
// push a band that exactly fills a page onto the next one, or wrap a text that exactly fits.
constexpr qreal Epsilon = 1e-6;

qreal toMm(qreal pixels)
{
    return units::mmFromPixels(pixels, MeasureDpi);
}

// Moves a laid-out primitive `dy` mm down the page (up when negative).
void moveDown(Primitive &p, qreal dy)
{
    p.rect.translate(0, dy);
    p.origin.ry() += dy;
}

QString elementError(const Element *element, const QString &what)
{
    return QStringLiteral("Elemento \"%1\" do relatório: %2").arg(element->objectName(), what);
}

} // namespace

// Nothing is painted on the one-pixel image. It only gives the font metrics a resolution, about
// 47,244 dots per metre for 1200 dpi.
LayoutEngine::LayoutEngine(const Report &report)
    : m_report(report), m_measureDevice(1, 1, QImage::Format_ARGB32_Premultiplied)
{
    const int dotsPerMeter = units::dotsPerMeter(MeasureDpi);
    m_measureDevice.setDotsPerMeterX(dotsPerMeter);
    m_measureDevice.setDotsPerMeterY(dotsPerMeter);
}

// The styles, the document's fonts and the metrics are parallel lists: one index serves all three,
// so they must grow together and in the same order. An equal style reuses its index, which also
// lets painting skip needless font changes.
int LayoutEngine::fontIndex(const FontStyle &wanted)
{
    const qsizetype known = m_fontStyles.indexOf(wanted);
    if (known >= 0)
        return int(known);
    const QFont font = wanted.toFont();
    m_fontStyles.append(wanted);
    m_document.m_fonts.append(font);
    m_metrics.append(QFontMetricsF(font, &m_measureDevice));
    return int(m_fontStyles.size() - 1);
}

// Needs the column names to be loaded already. A report without a data source has none, so any
// element bound to a field stops it here.
int LayoutEngine::columnOf(const Element *element, const QString &field) const
{
    const qsizetype column = m_columns.indexOf(field);
    if (column < 0)
        throw ReportError(
            elementError(element, QStringLiteral("os dados não têm o campo \"%1\"").arg(field)));
    return int(column);
}

// Resolves what stays the same from row to row: font index, parsed format, column number and
// picture. A bad format, field or picture file therefore stops the report before the first page is
// started.
LayoutEngine::BandPlan LayoutEngine::planBand(Band *band)
{
    BandPlan plan;
    plan.band = band;
    for (Element *element : band->elements()) {
        ElementPlan item;
        item.element = element;
        if (auto *text = qobject_cast<TextElement *>(element))
            item.font = fontIndex(text->font());
        if (auto *formatted = qobject_cast<FormattedText *>(element)) {
            QString why;
            const auto format = DisplayFormat::parse(formatted->displayFormat(), &why);
            if (!format)
                throw ReportError(elementError(element, why));
            item.format = *format;
        }
        switch (element->kind()) {
        case Element::Kind::DataText:
            item.column = columnOf(element, static_cast<DataText *>(element)->fieldName());
            break;
        case Element::Kind::Memo: {
            const QString field = static_cast<Memo *>(element)->fieldName();
            if (!field.isEmpty())
                item.column = columnOf(element, field);
            break;
        }
        case Element::Kind::SumVariable: {
            auto *sum = static_cast<SumVariable *>(element);
            // Each sum element gets its own accumulator, even when two add up the same field,
            // because they may reset on different groups or round differently.
            item.sum = int(m_sums.size());
            m_sums.push_back({sum->resetGroup(), columnOf(element, sum->fieldName()), 0.0,
                              sum->addedDecimals()});
            break;
        }
        case Element::Kind::Image: {
            auto *image = static_cast<Image *>(element);
            QImage picture = image->image();
            // A file name takes precedence over a picture already set, as loading overwrites the
            // local copy. The element itself is not changed.
            if (!image->fileName().isEmpty() && !picture.load(image->fileName())) {
                throw ReportError(elementError(
                    element, QStringLiteral("não foi possível carregar a imagem \"%1\"")
                                 .arg(image->fileName())));
            }
            if (!picture.isNull()) {
                item.image = int(m_document.m_images.size());
                m_document.m_images.append(picture);
            }
            break;
        }
        default:
            break;
        }
        plan.elements.push_back(std::move(item));
    }
    return plan;
}

// The order matters: columns come before the plans, which look fields up in them, and the plans
// come before the open groups, which point to them.
void LayoutEngine::prepare()
{
    m_document.m_setup = m_report.pageSetup();
    if (RowSource *source = m_report.dataSource()) {
        m_table = source->sharedTable();
        // A source with a shared table is read in place. For any other, an empty table is made
        // here and readRow copies each row into it, so that rows stay readable after the source
        // has moved on.
        if (m_table) {
            m_columns = m_table->columnNames();
        } else {
            m_columns = source->columnNames();
            m_ownTable = std::make_shared<RowTable>(m_columns);
            m_table = m_ownTable;
        }
    }
    m_header = planBand(m_report.pageHeader());
    m_footer = planBand(m_report.pageFooter());
    m_detail = planBand(m_report.detail());
    m_summary = planBand(m_report.summary());
    for (Group *group : m_report.groups()) {
        m_groupHeaders.push_back(planBand(group->header()));
        m_groupFooters.push_back(planBand(group->footer()));
    }
    // A second loop, because the open groups keep pointers to the plans: adding another plan could
    // reallocate the lists and leave earlier pointers dangling.
    for (qsizetype i = 0; i < m_report.groups().size(); ++i) {
        const Group *group = m_report.groups().at(i);
        const qsizetype column = m_columns.indexOf(group->breakField());
        if (column < 0) {
            throw ReportError(
                QStringLiteral("Grupo \"%1\" do relatório: os dados não têm o campo \"%2\"")
                    .arg(group->objectName(), group->breakField()));
        }
        m_open.push_back({group, int(column), &m_groupHeaders[i], &m_groupFooters[i]});
    }
    // Gives the first page header, and the summary of a report without rows, a row with the right
    // columns to work on.
    m_row = Row(m_columns);
}

// For every row the order is: footers of the groups that ended, headers of the new ones, sums,
// then detail. With no rows the document still gets one page with the summary.
Document LayoutEngine::run(const QDateTime &printDateTime)
{
    m_printDateTime = printDateTime;
    m_document.m_printDateTime = printDateTime;
    prepare();
    // Groups are all "open" from here on; their values are meaningful once a row was read.
    RowSource *source = m_report.dataSource();
    startPage();
    bool firstRow = true;
    if (source) {
        for (source->first(); !source->eof(); source->next()) {
            // Kept before reading on, because a change of group shows only in the new row, while
            // the closing footers must print the last row of the old group.
            m_previousRow = m_row;
            readRow();
            if (firstRow) {
                openGroups(0);
                firstRow = false;
            } else {
                // Finds the outermost group whose value changed; every group inside it restarts
                // too, even with an equal value. With levels 0, 1 and 2 and a change at 1, the
                // footers of 2 and 1 print, then the headers of 1 and 2.
                const auto changed =
                    std::find_if(m_open.begin(), m_open.end(), [this](const OpenGroup &open) {
                        return m_row.at(open.column) != open.value;
                    });
                if (changed != m_open.end()) {
                    const qsizetype level = changed - m_open.begin();
                    closeGroups(level, m_previousRow, m_rowIndex - 1);
                    openGroups(level);
                }
            }
            // Comes after the footers, which must not include this row, and after the resets in
            // openGroups, but before the detail band, whose running sums do include it. A value
            // that yields no decimal adds nothing. With two added decimals, three amounts of 0.125
            // add 0.13 each and give 0.39, not 0.375.
            for (Sum &sum : m_sums) {
                // Amounts add up in decimal, so a subtotal never drifts by a cent.
                if (const auto value = decimalOf(m_row.at(sum.column)))
                    sum.value += sum.addedDecimals < 0 ? *value : value->rounded(sum.addedDecimals);
            }
            placeBand(m_detail, m_row, m_rowIndex);
        }
    }
    // Without a row no group was ever opened, so there is no footer to print.
    if (!firstRow)
        closeGroups(0, m_row, m_rowIndex);
    // Row -1 marks the summary as belonging to no data row, which makes Document::rowAt skip it.
    placeBand(m_summary, m_row, -1);
    finishPage();
    for (const ChartPage *page : m_report.chartPages())
        layOutChartPage(*page);
    // The document is a member, so without the explicit move it would be copied.
    return std::move(m_document);
}

void LayoutEngine::readRow()
{
    ++m_rowIndex;
    if (m_ownTable) {
        RowSource *source = m_report.dataSource();
        QVariantList values;
        values.reserve(m_columns.size());
        for (const QString &column : std::as_const(m_columns))
            values.append(source->value(column));
        // The values must be in the table before the Row below is made, since that Row refers to
        // them by index. With a shared table the source has to deliver its rows in table order,
        // one for one.
        m_ownTable->appendRow(values);
    } else if (m_rowIndex >= m_table->rowCount()) {
        throw ReportError(QStringLiteral("A fonte de dados entregou mais linhas que a sua tabela"));
    }
    m_row = Row(m_table, m_rowIndex);
    m_document.m_rows.append(m_row);
}

// Opens the groups from this level inwards, outer headers first. Their sums are reset before the
// header prints, so a sum placed in its own group's header shows zero.
void LayoutEngine::openGroups(qsizetype from)
{
    for (qsizetype level = from; level < qsizetype(m_open.size()); ++level) {
        OpenGroup &open = m_open[level];
        open.value = m_row.at(open.column);
        for (Sum &sum : m_sums) {
            if (sum.resetGroup == open.group)
                sum.value = Decimal();
        }
        // Records where the group starts, before its header is placed, so that the header counts
        // as part of the group when it moves. The running height and detail count serve later as
        // differences: a group opened at 500 mm of flow and closed at 620 mm is 120 mm tall.
        open.page = m_document.pageCount() - 1;
        open.primitives = m_document.m_pages.last().size();
        open.outlineNodes = m_document.m_outline.size();
        open.y = m_y;
        open.flowedAtOpen = m_flowed;
        open.detailsAtOpen = m_details;
        open.breakPage = -1;
        open.tooTall = false;
        // Added after the outline position was recorded, so the group's own node is the first one
        // that moves with it.
        if (open.group->outline()) {
            m_document.m_outline.append(
                {int(level) + 1, DisplayFormat::plainText(open.value, m_locale), open.page, m_y});
        }
        placeBand(*open.header, m_row, m_rowIndex);
    }
}

void LayoutEngine::closeGroups(qsizetype from, const Row &lastRow, int lastRowIndex)
{
    // Footers print with the group's last row, innermost first.
    for (qsizetype level = qsizetype(m_open.size()) - 1; level >= from; --level) {
        const OpenGroup &open = m_open[level];
        placeBand(*open.footer, lastRow, lastRowIndex);
        // Only now is the group's full height known, its footer included. It is pulled together if
        // it broke once and would fit the body of one page.
        if (open.group->keepTogether() && open.breakPage >= 0 && !open.tooTall &&
            m_flowed - open.flowedAtOpen <= bodyHeight() + Epsilon)
            moveBackOver(level);
    }
}

void LayoutEngine::placeBand(BandPlan &plan, const Row &row, int rowIndex)
{
    // The callback runs before visibility is tested and before the elements are read, so it can
    // hide the band or change its contents for this very row.
    if (plan.band->beforePrint())
        plan.band->beforePrint()(row);
    if (!plan.band->isVisible())
        return;
    m_scratch.clear();
    const qreal height = buildBand(plan, row, m_scratch);
    for (Primitive &p : m_scratch)
        p.row = rowIndex;
    flow(m_scratch, height);
    // Counts the height of the bands alone, not the blank space left at page ends, so differences
    // give a group's true height. Hidden bands add nothing.
    m_flowed += height;
    if (&plan == &m_detail)
        ++m_details;
}

// Fills `out` with primitives whose x already includes the left margin but whose y still counts
// from the band's top; whoever places the band adds the rest. Returns the band's height, stretched
// by its memos.
qreal LayoutEngine::buildBand(BandPlan &plan, const Row &row, std::vector<Primitive> &out)
{
    const qreal left = m_document.m_setup.margins.left();
    const QString bandName = plan.band->objectName();
    qreal height = plan.band->height();
    for (ElementPlan &item : plan.elements) {
        Element *element = item.element;
        QString text;
        // The last value is updated before the visibility test, so a hidden element keeps
        // following the rows. With repeats suppressed, the values A, A, B print A, nothing, B.
        if (item.column >= 0 && element->kind() == Element::Kind::DataText) {
            const QVariant &value = row.at(item.column);
            const bool repeated = item.hasLastValue && item.lastValue == value;
            item.lastValue = value;
            item.hasLastValue = true;
            if (repeated && static_cast<DataText *>(element)->suppressRepeatedValues())
                continue;
            text = item.format.format(value, m_locale);
        }
        if (!element->isVisible())
            continue;

        const qsizetype first = qsizetype(out.size());
        const QRectF box = element->geometry().translated(left, 0);
        switch (element->kind()) {
        case Element::Kind::Label:
            addText(item, static_cast<Label *>(element)->text(), box.top(), out);
            break;
        case Element::Kind::DataText:
            addText(item, text, box.top(), out, isNumber(row.at(item.column)));
            break;
        case Element::Kind::Memo: {
            auto *memo = static_cast<Memo *>(element);
            const QString content = item.column >= 0
                                        ? DisplayFormat::plainText(row.at(item.column), m_locale)
                                        : memo->text();
            // The returned bottom is measured from the band's top, like the height, so the two
            // compare directly; a short text never shrinks the band.
            const qreal bottom = addMemo(item, content, out);
            if (memo->stretch())
                height = std::max(height, bottom);
            break;
        }
        case Element::Kind::SumVariable:
            addText(item, item.format.formatNumber(m_sums[item.sum].value, m_locale), box.top(),
                    out, true);
            break;
        case Element::Kind::SystemVariable: {
            const auto variable = static_cast<SystemVariable *>(element)->variable();
            // The page count is the number of the page being filled: startPage adds the page
            // before building its header, and the footer is built before the next page is added.
            if (variable == SystemVariable::Variable::PageNumber) {
                addText(item, item.format.format(m_document.pageCount(), m_locale), box.top(), out,
                        true);
            } else {
                addText(item,
                        item.format.kind() == DisplayFormat::Kind::DateTime
                            ? item.format.formatDateTime(m_printDateTime, m_locale)
                            : DisplayFormat::plainText(m_printDateTime, m_locale),
                        box.top(), out);
            }
            break;
        }
        case Element::Kind::Image:
            if (item.image >= 0) {
                Primitive p;
                p.kind = Primitive::Kind::Image;
                p.rect = box;
                p.image = item.image;
                out.push_back(std::move(p));
            }
            break;
        case Element::Kind::Line: {
            auto *line = static_cast<Line *>(element);
            // Lines are drawn centred on their coordinates, so each moves inwards by half its
            // thickness to stay inside the box. At 0.75 points, about 0.265 mm, a top line runs
            // 0.132 mm below the box's top.
            const qreal half = units::mmFromPoints(line->weight()) / 2;
            Primitive p;
            p.kind = Primitive::Kind::Line;
            p.flag = line->style() == Line::Style::Dotted;
            p.weight = line->weight();
            switch (line->position()) {
            case Line::Position::Top:
                p.rect = QRectF(box.left(), box.top() + half, box.width(), 0);
                break;
            case Line::Position::Bottom:
                p.rect = QRectF(box.left(), box.bottom() - half, box.width(), 0);
                break;
            case Line::Position::Left:
                p.rect = QRectF(box.left() + half, box.top(), 0, box.height());
                break;
            case Line::Position::Right:
                p.rect = QRectF(box.right() - half, box.top(), 0, box.height());
                break;
            }
            out.push_back(std::move(p));
            break;
        }
        case Element::Kind::Shape:
        case Element::Kind::CheckBox: {
            Primitive p;
            p.kind = element->kind() == Element::Kind::Shape ? Primitive::Kind::Rect
                                                             : Primitive::Kind::CheckBox;
            p.rect = box;
            p.flag = element->kind() == Element::Kind::CheckBox &&
                     static_cast<CheckBox *>(element)->isChecked();
            out.push_back(std::move(p));
            break;
        }
        }
        // Names whatever this element added, be it nothing, one primitive or many memo lines. Text
        // already got its colour in addText.
        for (qsizetype i = first; i < qsizetype(out.size()); ++i) {
            Primitive &p = out[i];
            if (p.kind != Primitive::Kind::Text)
                p.color = element->color().rgba();
            p.element = element->objectName();
            p.band = bandName;
        }
    }
    return height;
}

qreal LayoutEngine::widthOf(int font, const QString &text) const
{
    return toMm(m_metrics.at(font).horizontalAdvance(text));
}

qreal LayoutEngine::ascentOf(int font) const
{
    return toMm(m_metrics.at(font).ascent());
}

// Returns how many leading UTF-16 units fit the width, or 0 when not even the first does. It
// relies on a longer prefix never being narrower than a shorter one.
qsizetype LayoutEngine::fittingLength(int font, const QString &text, qreal width) const
{
    // Grows by doubling, then bisects: a long text costs its fitting part times a logarithm,
    // never its whole length squared.
    auto fits = [&](qsizetype n) { return widthOf(font, text.left(n)) <= width + Epsilon; };
    // Throughout, `good` units fit and `bad` units do not; a `bad` beyond the text's size means no
    // probe has failed yet. If 40 of 100 units fit, 16 and 32 pass and 64 fails, then bisecting
    // tries 48, 40, 44, 42 and 41 and ends at 40.
    qsizetype good = 0;
    qsizetype bad = text.size() + 1;
    for (qsizetype probe = 16; probe < text.size(); probe *= 2) {
        if (!fits(probe)) {
            bad = probe;
            break;
        }
        good = probe;
    }
    // No probe failed, so the whole text is tried before bisecting; a text of up to 16 units that
    // fits costs a single measurement.
    if (bad > text.size()) {
        if (fits(text.size()))
            return text.size();
        bad = text.size();
    }
    while (bad - good > 1) {
        const qsizetype middle = good + (bad - good) / 2;
        (fits(middle) ? good : bad) = middle;
    }
    // Never half a character.
    if (good > 0 && good < text.size() && text.at(good).isLowSurrogate())
        --good;
    return good;
}

// Adds one line of text, or nothing when the text is empty or its box cannot hold a single
// character, so callers must not assume that a primitive was added.
void LayoutEngine::addText(const ElementPlan &plan, const QString &text, qreal top,
                           std::vector<Primitive> &out, bool number) const
{
    if (text.isEmpty())
        return;
    auto *element = static_cast<TextElement *>(plan.element);
    const QRectF geometry = element->geometry();
    const qreal left = geometry.left() + m_document.m_setup.margins.left();
    const qreal boxWidth = geometry.width();
    QString shown = text;
    qreal width = widthOf(plan.font, shown);
    const Qt::Alignment alignment = element->alignment();
    if (!element->autoSize() && width > boxWidth + Epsilon) {
        // What shows must never read as another value: a text loses its end, whatever its
        // alignment; a number that does not fit is replaced by the overflow mark, as a
        // spreadsheet does, since any part of its digits would be a different amount.
        if (number) {
            // One mark per character, cut to the box: 1,234.50 becomes eight marks, and if only
            // five fit, five print.
            const QString marks(text.size(), u'#');
            shown = marks.left(fittingLength(plan.font, marks, boxWidth));
        } else {
            shown = text.left(fittingLength(plan.font, text, boxWidth));
        }
        if (shown.isEmpty())
            return;
        width = widthOf(plan.font, shown);
    }
    // An auto-sized text may be wider than its box, which makes the difference negative and lets
    // it grow away from its aligned side. For a box at 30 mm, 20 mm wide, and a text of 26 mm,
    // right alignment starts at 24 and centring at 27.
    qreal x = left;
    if (alignment & Qt::AlignRight)
        x = left + boxWidth - width;
    else if (alignment & Qt::AlignHCenter)
        x = left + (boxWidth - width) / 2;

    const QFontMetricsF &metrics = m_metrics.at(plan.font);
    Primitive p;
    p.kind = Primitive::Kind::Text;
    p.font = quint16(plan.font);
    p.color = element->color().rgba();
    // The box is at least as tall as the font, so page splitting and row lookup cover the whole
    // text even in a flat box. The origin lies one ascent lower, because the text is painted from
    // its baseline.
    p.rect = QRectF(left, top, boxWidth, std::max(geometry.height(), toMm(metrics.height())));
    p.origin = QPointF(x, top + toMm(metrics.ascent()));
    p.text = shown;
    out.push_back(std::move(p));
}

// Returns the lower of the text's end and the box's bottom, measured from the band's top, for
// buildBand to stretch the band.
qreal LayoutEngine::addMemo(const ElementPlan &plan, const QString &text,
                            std::vector<Primitive> &out) const
{
    auto *memo = static_cast<Memo *>(plan.element);
    const QRectF geometry = memo->geometry();
    const qreal lineHeight = toMm(m_metrics.at(plan.font).lineSpacing());
    const qreal width = geometry.width();
    qreal top = geometry.top();

    // Greedy word wrap; a word longer than the line is broken by characters.
    auto pushLine = [&](const QString &line) {
        // addText gives each line the height of the whole memo box. That is cut to one line here,
        // or lines would overlap and flow could not split the band between them. The count is
        // compared because an undrawn line adds no primitive, yet still takes its space.
        const std::size_t before = out.size();
        addText(plan, line, top, out);
        if (out.size() > before)
            out.back().rect.setHeight(lineHeight);
        top += lineHeight;
    };
    const QStringList paragraphs = text.split(u'\n');
    for (const QString &paragraph : paragraphs) {
        QString line;
        const QStringList words = paragraph.split(u' ');
        for (const QString &word : words) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (widthOf(plan.font, candidate) <= width + Epsilon) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                pushLine(line);
            line = word;
            // If 10 characters fit, a word of 25 yields two full lines and leaves 5 in `line`,
            // where the next word may join them. At least one character is taken each time, so the
            // loop ends even when the box is narrower than a character.
            for (qsizetype fit = 0;
                 line.size() > 1 && (fit = fittingLength(plan.font, line, width)) < line.size();) {
                fit = std::max<qsizetype>(1, fit);
                pushLine(line.left(fit));
                line = line.mid(fit);
            }
        }
        // A paragraph that is empty or holds only spaces prints nothing but keeps its line of
        // height.
        if (!line.isEmpty())
            pushLine(line);
        else
            top += lineHeight;
    }
    return std::max(top, geometry.bottom());
}

// Turns heights within the band into heights on the current page. The primitives are moved out, so
// the vector's contents must not be used again.
void LayoutEngine::append(std::vector<Primitive> &primitives, qreal dy)
{
    QList<Primitive> &page = m_document.m_pages.last();
    for (Primitive &p : primitives) {
        moveDown(p, dy);
        page.append(std::move(p));
    }
}

// Each pass either places the band and ends, or gains room and tries again: first by moving a
// group that has only headers so far, then by a new page, and last by splitting the band. With the
// body ending at 270 mm, a band of 30 mm at 250 mm does not fit.
void LayoutEngine::flow(std::vector<Primitive> &band, qreal height)
{
    for (;;) {
        if (m_y + height <= m_bodyBottom + Epsilon) {
            append(band, m_y);
            m_y += height;
            return;
        }
        // Tried before a plain page break, or the headers would stay alone at the foot of the
        // page. A moved group then starts at the top of the body and no longer qualifies, so this
        // cannot repeat without end.
        if (moveOpenGroup())
            continue;
        if (m_y > m_bodyTop + Epsilon) {
            noteBreak();
            newPage();
            continue;
        }
        // Taller than a whole page: print what fits and carry the rest over, never cutting
        // through a primitive.
        qreal cut = m_bodyBottom - m_y;
        // Raises the cut to the top of a primitive that crosses it. With 250 mm free and a memo
        // line from 248 to 252, the cut becomes 248, and of a 300 mm band 52 mm go on. Primitives
        // starting at the band's top are left out, since a cut at zero would carry everything over
        // again and never finish.
        for (const Primitive &p : band) {
            const qreal top = std::min(p.rect.top(), p.rect.bottom());
            const qreal bottom = std::max(p.rect.top(), p.rect.bottom());
            if (top < cut - Epsilon && bottom > cut + Epsilon && top > Epsilon)
                cut = top;
        }
        std::vector<Primitive> now;
        std::vector<Primitive> later;
        for (Primitive &p : band) {
            if (std::min(p.rect.top(), p.rect.bottom()) < cut - Epsilon) {
                now.push_back(std::move(p));
            } else {
                // The rest becomes a band of its own, with heights counted from the cut.
                moveDown(p, -cut);
                later.push_back(std::move(p));
            }
        }
        append(now, m_y);
        // Must come before newPage, because it reads the number and the body top of the page that
        // is ending.
        noteBreak();
        newPage();
        band = std::move(later);
        height -= cut;
    }
}

// Returns true when a group was moved to a new page, leaving the cursor below its headers so that
// flow can try its band again. The search runs from the outermost group, and everything printed
// since that group began moves with it, inner headers included.
bool LayoutEngine::moveOpenGroup()
{
    const int page = m_document.pageCount() - 1;
    // Only a group that has printed nothing but headers moves now; the others spill over and
    // move when they close, once it is known whether they fit a page.
    const auto open = std::find_if(m_open.begin(), m_open.end(), [&](const OpenGroup &g) {
        return g.group->keepTogether() && g.page == page && g.y > m_bodyTop + Epsilon &&
               g.detailsAtOpen == m_details;
    });
    if (open == m_open.end())
        return false;

    // A copy, because the loop over the open groups below rewrites this very entry while the
    // others are still being compared with its old position.
    const OpenGroup from = *open;
    QList<Primitive> &current = m_document.m_pages.last();
    // The headers leave the page before newPage closes it; otherwise they would lie between the
    // body and the footer and be counted in the body.
    std::vector<Primitive> tail(std::make_move_iterator(current.begin() + from.primitives),
                                std::make_move_iterator(current.end()));
    current.resize(from.primitives);
    // Set aside so that the new page's own outline node comes before those of the groups that move
    // to it.
    QList<OutlineNode> nodes = m_document.m_outline.mid(from.outlineNodes);
    m_document.m_outline.resize(from.outlineNodes);
    const qreal oldY = m_y;

    newPage();
    // Usually negative. A group that began at 240 mm with the cursor now at 255 moves by -210 to a
    // body top of 30, and the cursor continues at 45.
    const qreal dy = m_y - from.y;
    const qsizetype headerPrimitives = m_document.m_pages.last().size();
    const qsizetype outlineBase = m_document.m_outline.size();
    append(tail, dy);
    for (OutlineNode &node : nodes) {
        node.page = page + 1;
        node.y += dy;
        m_document.m_outline.append(node);
    }
    // Positions are carried over relative to the moved group. If it began at primitive 50 and an
    // inner group at 53, and the new page's header has 6 primitives, the inner group now begins at
    // 9.
    for (OpenGroup &g : m_open) {
        if (g.page == page && g.primitives >= from.primitives) {
            g.page = page + 1;
            g.primitives = g.primitives - from.primitives + headerPrimitives;
            g.outlineNodes = g.outlineNodes - from.outlineNodes + outlineBase;
            g.y += dy;
        }
    }
    m_y = oldY + dy;
    return true;
}

void LayoutEngine::noteBreak()
{
    const int page = m_document.pageCount() - 1;
    for (OpenGroup &g : m_open) {
        // A group that breaks a second time, or breaks although it started at the top of a body,
        // cannot fit on one page and is marked so that it stays where it is. A first break
        // elsewhere only notes the page.
        if (g.breakPage >= 0 || g.y <= m_bodyTop + Epsilon)
            g.tooTall = true;
        else
            g.breakPage = page;
    }
}

// The group at `level` spilled from the previous page onto this one and fits a page: it moves
// whole to the top of this page, with the enclosing groups whose part above it is only their
// headers.
void LayoutEngine::moveBackOver(qsizetype level)
{
    const int page = m_document.pageCount() - 1;
    const int from = m_open[level].breakPage;
    // Only a group that began on the page just before this one can be joined up again.
    if (from != page - 1 || m_open[level].page != from)
        return;
    // An enclosing group with nothing but its header above moves along, or nothing moves: a
    // header must not stay behind alone.
    qsizetype first = level;
    // Looks outwards for groups that printed no detail before the inner one began. If such a group
    // already tops its page or is too tall to move, the whole move is dropped, because its header
    // would be left behind.
    while (first > 0) {
        const OpenGroup &outer = m_open[first - 1];
        if (!outer.group->keepTogether() || outer.page != from ||
            outer.detailsAtOpen != m_open[first].detailsAtOpen)
            break;
        if (outer.y <= m_pageBodies[from].top + Epsilon ||
            m_flowed - outer.flowedAtOpen > bodyHeight() + Epsilon)
            return;
        --first;
    }
    const OpenGroup start = m_open[first];
    PageBody &above = m_pageBodies[from];
    // If the group began at 200 mm, the earlier body ended at 260 and this body starts at 30, then
    // 60 mm move up by 170 to the top, and what this page already holds moves down by 60.
    const qreal aboveHeight = above.bottom - start.y;
    const qreal dy = m_bodyTop - start.y;

    QList<Primitive> &previous = m_document.m_pages[from];
    // Stops at the end of the body, so the footer, which lies after it in the list, stays on the
    // earlier page.
    QList<Primitive> moving =
        previous.mid(start.primitives, above.primitivesEnd - start.primitives);
    previous.remove(start.primitives, moving.size());
    previous.squeeze(); // finished: it will not grow again
    // The earlier page's body now ends where the group began. An enclosing group that closes later
    // reads these values when it moves in turn.
    above.primitivesEnd = start.primitives;
    above.bottom = start.y;
    for (Primitive &p : moving)
        moveDown(p, dy);
    QList<Primitive> &current = m_document.m_pages.last();
    // The moved part goes in behind the page header but before the rest of its group, so the list
    // keeps the printing order on which the groups' start indexes depend.
    const qsizetype bodyStart = m_pageBodies.back().primitivesStart;
    for (qsizetype i = bodyStart; i < current.size(); ++i)
        moveDown(current[i], aboveHeight);
    current.insert(bodyStart, moving.size(), Primitive());
    std::move(moving.begin(), moving.end(), current.begin() + bodyStart);
    m_y += aboveHeight;

    // This page's own outline node comes first, then the moved groups' nodes.
    QList<OutlineNode> &outline = m_document.m_outline;
    // The search ends because startPage added this page's node, at level 0, after the group had
    // begun on the earlier page.
    qsizetype pageNode = start.outlineNodes;
    while (outline.at(pageNode).level != 0)
        ++pageNode;
    for (qsizetype i = start.outlineNodes; i < outline.size(); ++i) {
        OutlineNode &node = outline[i];
        if (i < pageNode) {
            node.page = page;
            node.y += dy;
        } else if (i > pageNode) {
            node.y += aboveHeight;
        }
    }
    // Brings the page's node to the front: group, inner group, page, later group becomes page,
    // group, inner group, later group.
    std::rotate(outline.begin() + start.outlineNodes, outline.begin() + pageNode,
                outline.begin() + pageNode + 1);

    // Corrects the groups that began in the moved part, so an enclosing one can still be moved
    // properly when it closes. Their outline index grows by one for the page node now ahead of
    // them, and their break is forgotten because they are whole again.
    for (qsizetype l = first; l < qsizetype(m_open.size()); ++l) {
        OpenGroup &g = m_open[l];
        if (g.page != from || g.primitives < start.primitives)
            continue;
        g.page = page;
        g.primitives = bodyStart + g.primitives - start.primitives;
        g.outlineNodes += 1;
        g.y += dy;
        g.breakPage = -1;
    }
}

// Adds a page with its outline node and header, and sets the cursor and the limits of the body.
// The previous page must be finished first, as everything appended goes to the last page.
void LayoutEngine::startPage()
{
    const PageSetup &setup = m_document.m_setup;
    QList<Primitive> primitives;
    if (!m_document.m_pages.isEmpty())
        primitives.reserve(m_document.m_pages.last().size());
    m_document.m_pages.append(std::move(primitives));
    const int page = m_document.pageCount() - 1;
    m_document.m_outline.append({0, QStringLiteral("Página %1").arg(page + 1), page, 0});
    m_y = setup.margins.top();
    m_bodyTop = m_y;
    m_bodyBottom = setup.pageSize().height() - setup.margins.bottom();
    // Reserves the footer's set height, the same one finishPage uses to place it, so the body
    // never runs into that room.
    if (m_report.pageFooter()->isVisible())
        m_bodyBottom -= m_report.pageFooter()->height();
    // Unlike in placeBand, visibility is read before the callback runs, so a callback that hides
    // the header takes effect from the next page.
    if (m_report.pageHeader()->isVisible()) {
        if (m_header.band->beforePrint())
            m_header.band->beforePrint()(m_row);
        std::vector<Primitive> header;
        const qreal height = buildBand(m_header, m_row, header);
        append(header, m_y);
        m_y += height;
        m_bodyTop = m_y;
    }
    // The body starts after the header's primitives. Its end and bottom are still unknown and are
    // filled in by newPage.
    m_pageBodies.push_back({m_document.m_pages.last().size(), 0, m_bodyTop, 0});
}

// Places the footer against the bottom margin, whatever the cursor says. It is appended last,
// which lets moveBackOver tell it from the body.
void LayoutEngine::finishPage()
{
    QList<Primitive> &page = m_document.m_pages.last();
    if (m_report.pageFooter()->isVisible()) {
        if (m_footer.band->beforePrint())
            m_footer.band->beforePrint()(m_row);
        std::vector<Primitive> footer;
        buildBand(m_footer, m_row, footer);
        const PageSetup &setup = m_document.m_setup;
        append(footer, setup.pageSize().height() - setup.margins.bottom() -
                           m_report.pageFooter()->height());
    }
    // A page that outgrew the room reserved for it would hold up to twice what it needs.
    page.squeeze();
}

void LayoutEngine::newPage()
{
    // The end of the body is recorded before finishPage adds the footer, and the bottom before
    // startPage resets the cursor.
    m_pageBodies.back().primitivesEnd = m_document.m_pages.last().size();
    m_pageBodies.back().bottom = m_y;
    finishPage();
    startPage();
}

} // namespace kavlo::report
