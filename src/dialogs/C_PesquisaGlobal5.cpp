/*
 * Runs a SQL statement, shows its rows in a modal grid and returns one column's value from the row
 * or rows picked. Open and OpenMany share run, which opens the statement, prepares the columns,
 * shows the dialog and closes the query at the end. Searching and sorting change m_statement, hand
 * its lines to the query and reopen it while the dialog stays up. The grid's current row moves the
 * query, which is how a single pick is read. ResultField, DefaultField and DefaultOperator count
 * from 1.
 */
#include "dialogs/C_PesquisaGlobal5.h"

#include "dialogs/C_Global_Form5.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/focusreturn.h"
#include "platform/ui/openlistkeys.h"
#include "platform/ui/silentabort.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using kavlo::dialogs::ColumnKind;
using kavlo::dialogs::LetterCase;
using kavlo::ui::guarded;

namespace {

// The hourglass for as long as the database works, even when it fails.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Override cursors form a stack, so a copy would restore twice and take away a cursor set by
    // someone else.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Enter belongs to the dialog's menus, never to a default button; a focused button is
    // pressed by Enter as by the space bar.
    b->setAutoDefault(false);
    b->setDefault(false);
    auto *press = new QAction(b);
    press->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Fires only while this button has the focus, so it does not compete with the Enter of the
    // grid, the lists or the search box.
    press->setShortcutContext(Qt::WidgetShortcut);
    b->addAction(press);
    QObject::connect(press, &QAction::triggered, b, &QPushButton::click);
    return b;
}

QRadioButton *radio(const QString &name, const QString &caption, QWidget *parent)
{
    auto *r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    return r;
}

// The context decides where the keys work: throughout the window, or only in the focused widget.
// Either way the caller still has to add the action to a widget, as the menu alone does not
// activate the keys.
QAction *menuItem(QMenu *menu, const QString &name, const QString &caption,
                  const QList<QKeySequence> &keys, Qt::ShortcutContext context)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcuts(keys);
    action->setShortcutContext(context);
    return action;
}

// Matches in any letter case, so "rowid" and "RowId" count too. Such a column is hidden in the
// grid and left out of the search list, but stays in the query, where ResultField can still name
// it.
bool isRowId(const QString &name)
{
    return name.toUpper() == u"ROWID";
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent) : Guarded<QDialog>(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    setFont(screenFont());
    buildControls();
    buildMenus();
    resize(620, 420);
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

void TF_PesquisaGlobal5::buildControls()
{
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view does not sort by itself; a header click reopens the statement with another order
    // instead.
    DBGrid1->setSortingEnabled(false);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    DataSource1 = new kavlo::ui::QueryTableModel(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1->setModel(DataSource1);
    // Keeps the query on the highlighted row, or on row 0 when none is current. Must follow
    // setModel, which gives the view a new selection model and would leave an earlier connection
    // on the old one.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (Query)
                    Query->moveTo(current.isValid() ? current.row() : 0);
            });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            guarded(this, [this](int column) { DBGrid1TitleClick(column); }));
    connect(DBGrid1, &QTableView::doubleClicked, this,
            guarded(this, [this] { DBGrid1DblClick(); }));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumContentsLength(14);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(false);
    ComboBox2->addItems(kavlo::dialogs::searchOperators());
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioMaiuscula = radio(QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"), Panel1);
    RadioMinuscula = radio(QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"), Panel1);
    RadioIdentico = radio(QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"), Panel1);
    RadioMaiuscula->setChecked(true);

    auto *criteria = new QHBoxLayout;
    criteria->addWidget(ComboBox1);
    criteria->addWidget(ComboBox2);
    criteria->addWidget(Word_Search, 1);
    auto *cases = new QHBoxLayout;
    cases->addWidget(RadioMaiuscula);
    cases->addWidget(RadioMinuscula);
    cases->addWidget(RadioIdentico);
    cases->addStretch(1);
    auto *panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addLayout(criteria);
    panel->addLayout(cases);

    B_Localiza = button(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), this);
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);
    B_OK = button(QStringLiteral("B_OK"), QStringLiteral("&OK"), this);
    B_Cancela = button(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), this);
    connect(B_Localiza, &QPushButton::clicked, this, guarded(this, [this] { B_LocalizaClick(); }));
    connect(B_OK, &QPushButton::clicked, this, guarded(this, [this] { B_OKClick(); }));
    connect(B_Cancela, &QPushButton::clicked, this, guarded(this, [this] { B_CancelaClick(); }));
    connect(Word_Search, &QLineEdit::textChanged, this,
            guarded(this, [this] { Word_SearchChange(); }));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(B_Localiza);
    buttons->addStretch(1);
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancela);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);

    setTabOrder(Word_Search, ComboBox1);
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, RadioMaiuscula);
    setTabOrder(RadioMaiuscula, DBGrid1);
    setTabOrder(DBGrid1, B_Localiza);
    setTabOrder(B_Localiza, B_OK);
    setTabOrder(B_OK, B_Cancela);
}

void TF_PesquisaGlobal5::buildMenus()
{
    const QList<QKeySequence> enter = {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};

    // The dialog's menu, also the grid's: Enter confirms from every control but the search
    // box, whose own menu takes Enter first.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = menuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("Pesquisar"),
                          {QKeySequence(Qt::Key_F3)}, Qt::WindowShortcut);
    OK1 = menuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), enter,
                   Qt::WidgetShortcut);
    Cancela1 = menuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                        {QKeySequence(Qt::Key_Escape)}, Qt::WindowShortcut);
    addAction(Pesquisar1);
    addAction(Cancela1);
    // A widget shortcut answers only in the focused widgets that own the action, so a control
    // added to the dialog confirms on Enter only if it is listed here.
    const QList<QWidget *> confirming = {DBGrid1,        ComboBox1,      ComboBox2,
                                         RadioMaiuscula, RadioMinuscula, RadioIdentico};
    for (QWidget *w : confirming)
        w->addAction(OK1);

    for (QComboBox *list : {ComboBox1, ComboBox2})
        new kavlo::ui::OpenListKeys(list, {OK1, Cancela1});

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = menuItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("Localizar"),
                          enter, Qt::WidgetShortcut);
    Word_Search->addAction(Localizar1);

    connect(Pesquisar1, &QAction::triggered, this, guarded(this, [this] { Pesquisar1Click(); }));
    connect(OK1, &QAction::triggered, this, guarded(this, [this] { OK1Click(); }));
    connect(Cancela1, &QAction::triggered, this, guarded(this, [this] { Cancela1Click(); }));
    connect(Localizar1, &QAction::triggered, this, guarded(this, [this] { Localizar1Click(); }));

    setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(mapToGlobal(at)); });
    // A scroll area reports the position relative to its viewport; mapping it from the grid itself
    // would shift the menu by the size of the header.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
}

// Returns the query bound to the present connection, replacing it when that connection is another
// object. A replacement starts without a statement, so callers set the SQL after this call and
// never before it. References obtained earlier do not survive a replacement.
kavlo::db::Query &TF_PesquisaGlobal5::query()
{
    // The connection is made after this instance, and may be made again.
    kavlo::db::Database *database = kavlo::db::Database::find(QStringLiteral("Data_Base"));
    if (!Query || Query->database() != database) {
        delete Query.data();
        Query = new kavlo::db::Query(database, this);
        Query->setObjectName(QStringLiteral("Query"));
        DataSource1->setQuery(Query);
    }
    return *Query;
}

// A cancelled dialog gives an invalid QVariant. The pick comes back as a list, as in OpenMany, but
// single selection leaves one value in it.
QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString &OrderField)
{
    const QVariantList picked =
        run(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField, false);
    return picked.isEmpty() ? QVariant() : picked.first();
}

// The values follow the order of the rows in the grid; the list is empty when the dialog is
// cancelled or confirmed without rows.
QVariantList TF_PesquisaGlobal5::OpenMany(const QString &SQL, int ResultField, int DefaultField,
                                          int DefaultOperator, pgStyle Style,
                                          const QString &OrderField)
{
    return run(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField, true);
}

// Reads the column from each selected row by moving the query over them, then puts the query back
// on the current row so that it agrees with the grid again.
QVariantList TF_PesquisaGlobal5::pickedValues(int ResultField)
{
    if (DataSource1->rowCount() == 0)
        return {};
    QList<int> rows;
    for (const QModelIndex &index : DBGrid1->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model gives no useful order. Rows picked as 7, 2 and 4 are returned as 2, 4
    // and 7.
    std::sort(rows.begin(), rows.end());
    const int current = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    // With extended selection, Ctrl and a click can deselect the last row while it stays current;
    // confirming then takes that row.
    if (rows.isEmpty())
        rows << current;
    QVariantList values;
    for (int row : rows) {
        Query->moveTo(row);
        values << Query->value(ResultField - 1);
    }
    Query->moveTo(current);
    return values;
}

// Serves one call from start to end. The same dialog is used again and again, so selection mode,
// statement, columns and the visibility of the search panel are set anew each time rather than
// trusted from the previous call.
QVariantList TF_PesquisaGlobal5::run(const QString &SQL, int ResultField, int DefaultField,
                                     int DefaultOperator, pgStyle Style, const QString &OrderField,
                                     bool many)
{
    DBGrid1->setSelectionMode(many ? QAbstractItemView::ExtendedSelection
                                   : QAbstractItemView::SingleSelection);
    kavlo::db::Query &q = query();
    q.close();
    m_statement.reset(SQL, OrderField);
    q.setSql(m_statement.lines());
    try {
        q.open();
    } catch (...) {
        // The query was closed above, so the grid has to let go of the former rows before the
        // error leaves.
        DataSource1->refresh();
        throw;
    }

    const QStringList fields = q.fieldNames();
    QList<kavlo::ui::GridColumn> columns;
    m_columnKinds.clear();
    for (int i = 0; i < fields.size(); ++i) {
        // The kind is judged by the value in the first row, and without rows it is Unknown. It is
        // settled once per call: searches and sorts reopen the statement but keep these kinds, so
        // a search that finds nothing does not lose them.
        const ColumnKind kind =
            q.recordCount() > 0 ? kavlo::dialogs::columnKindOf(q.value(i)) : ColumnKind::Unknown;
        m_columnKinds.append(kind);
        kavlo::ui::GridColumn column{fields.at(i), fields.at(i)};
        if (kind == ColumnKind::Number)
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        column.isDate = kind == ColumnKind::Date || kind == ColumnKind::DateTime;
        columns.append(column);
    }
    DataSource1->setColumns(columns);
    showSortedColumn(OrderField.trimmed());
    QueryAfterOpen();
    DBGrid1->resizeColumnsToContents();

    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        ComboBox1->addItems(fields);
        // Must come before the ROWID entry is removed, because DefaultField counts all the
        // statement's columns. With ROWID, CODIGO and NOME, a DefaultField of 3 selects index 2,
        // NOME; removing index 0 then moves the selection to index 1, still NOME.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        // Walks from the end and stops at the first match, so at most one entry is removed and no
        // index is used after the list has shifted.
        for (int i = ComboBox1->count() - 1; i >= 0; --i) {
            if (isRowId(ComboBox1->itemText(i))) {
                ComboBox1->removeItem(i);
                break;
            }
        }
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        // Tells FormShow where to put the focus: 1 for the search box, 0 for the grid.
        Tag = 1;
    } else {
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }
    // The text of the previous call is still in the search box, so the button is matched to it.
    Word_SearchChange();

    QVariantList result;
    try {
        const kavlo::ui::FocusReturn back;
        // The dialog runs its own event loop, in which a search or sort may replace the query.
        // From here on the member is tested and used, since the reference q may point to a deleted
        // object.
        if (exec() == QDialog::Accepted && Query)
            result = many ? pickedValues(ResultField) : QVariantList{Query->value(ResultField - 1)};
    } catch (...) {
        // Closes the query on failure too, as the normal route does below, so no statement stays
        // open behind a hidden dialog.
        if (Query)
            Query->close();
        DataSource1->refresh();
        throw;
    }
    // The picked values are already in the result, so the rows can go.
    if (Query)
        Query->close();
    DataSource1->refresh();
    return result;
}

kavlo::dialogs::Predicate TF_PesquisaGlobal5::Predicado(const QString &operador,
                                                        const QString &valor) const
{
    return kavlo::dialogs::predicate(operador, valor);
}

// Reopens the query after a search or a sort, with the statement and its parameter already set by
// the caller. If that fails, the grid is refreshed before the error goes on, so it does not keep
// showing rows the query no longer has.
void TF_PesquisaGlobal5::openStatement()
{
    try {
        Query->open();
    } catch (...) {
        DataSource1->refresh();
        throw;
    }
    QueryAfterOpen();
}

// Brings the grid in line with a freshly opened query and selects the first row, which also moves
// the query there. An empty result leaves no row selected.
void TF_PesquisaGlobal5::QueryAfterOpen()
{
    DataSource1->refresh();
    const QList<kavlo::ui::GridColumn> &columns = DataSource1->columns();
    int firstShown = -1;
    for (int i = 0; i < columns.size(); ++i) {
        const bool hidden = isRowId(columns.at(i).field);
        // Called for shown columns too: a section hidden by an earlier statement would otherwise
        // stay hidden for another column in the same position.
        DBGrid1->setColumnHidden(i, hidden);
        // The current cell must be one the user can see. With ROWID first and CODIGO second, the
        // cell chosen is in column 1.
        if (!hidden && firstShown < 0)
            firstShown = i;
    }
    if (DataSource1->rowCount() > 0 && firstShown >= 0)
        DBGrid1->setCurrentIndex(DataSource1->index(0, firstShown));
}

// The two lists run in parallel by position. If a name occurs twice the first one counts, and a
// name not found is Unknown.
ColumnKind TF_PesquisaGlobal5::kindOf(const QString &column) const
{
    const QList<kavlo::ui::GridColumn> &columns = DataSource1->columns();
    for (qsizetype i = 0; i < columns.size() && i < m_columnKinds.size(); ++i) {
        if (columns.at(i).field == column)
            return m_columnKinds.at(i);
    }
    return ColumnKind::Unknown;
}

LetterCase TF_PesquisaGlobal5::letterCase() const
{
    if (RadioIdentico->isChecked())
        return LetterCase::Identical;
    if (RadioMinuscula->isChecked())
        return LetterCase::Lower;
    return LetterCase::Upper;
}

void TF_PesquisaGlobal5::B_OKClick()
{
    accept();
}

void TF_PesquisaGlobal5::B_CancelaClick()
{
    reject();
}

// What follows depends on the number of rows found: none leaves the dialog open on an empty grid,
// one is accepted at once as if OK had been pressed, and two or more stay listed for the user to
// choose.
void TF_PesquisaGlobal5::B_LocalizaClick()
{
    kavlo::db::Query &q = query();
    {
        // Lives only in this inner block, so the hourglass is gone before the dialog closes or
        // waits for a choice.
        WaitCursor wait;
        const QString column = ComboBox1->currentText();
        const ColumnKind kind = kindOf(column);
        const kavlo::dialogs::SearchFilter filter =
            kavlo::dialogs::searchFilter(column, kind, letterCase(), ComboBox2->currentText(),
                                         Word_Search->text(), q.database()->dialect());
        m_statement.setFilter(filter.line);
        q.setSql(m_statement.lines());
        // The typed text travels as a parameter, so an apostrophe in it needs no escaping. It is
        // set after the SQL, whose filter line has just been renewed.
        q.setString(kavlo::dialogs::SearchParameter, filter.value);
        openStatement();
    }
    if (q.recordCount() == 0)
        return;
    if (q.recordCount() >= 2) {
        q.first();
        // Ends the whole handler, not just this method: Localizar1Click does not get to move the
        // focus, so after Enter in the search box the user can go on refining the text.
        throw kavlo::ui::SilentAbort();
    }
    B_OKClick();
}

// The clicked section is the column's position in the statement, hidden ones included, so it
// indexes the column list directly. Anything outside that list is ignored.
void TF_PesquisaGlobal5::DBGrid1TitleClick(int column)
{
    const QList<kavlo::ui::GridColumn> &columns = DataSource1->columns();
    if (column < 0 || column >= columns.size())
        return;
    kavlo::db::Query &q = query();
    WaitCursor wait;
    m_statement.setOrder(columns.at(column).field);
    q.setSql(m_statement.lines());
    showSortedColumn(columns.at(column).field);
    openStatement();
}

// Puts the arrow on the first column with exactly this name, letter case included. With no match,
// as for an empty order or an expression, section stays -1 and the header shows no arrow.
void TF_PesquisaGlobal5::showSortedColumn(const QString &field)
{
    const QList<kavlo::ui::GridColumn> &columns = DataSource1->columns();
    int section = -1;
    for (int i = 0; i < columns.size() && section < 0; ++i) {
        if (columns.at(i).field == field)
            section = i;
    }
    // The statement only ever sorts ascending; a header click must not show otherwise.
    DBGrid1->horizontalHeader()->setSortIndicator(section, Qt::AscendingOrder);
}

void TF_PesquisaGlobal5::DBGrid1DblClick()
{
    B_OKClick();
}

// The focus reaches the grid only when the search returns normally, that is with no row or a
// single one.
void TF_PesquisaGlobal5::Localizar1Click()
{
    B_LocalizaClick();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal5::Pesquisar1Click()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal5::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaGlobal5::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

// Centres on each show by the program, unlike the ordinary screens, which do so once. The focus is
// set last, after the base class has handled the event.
void TF_PesquisaGlobal5::showEvent(QShowEvent *event)
{
    // Wherever a previous call left it.
    if (!event->spontaneous())
        centerOnScreen(this);
    Guarded<QDialog>::showEvent(event);
    FormShow();
}

void TF_PesquisaGlobal5::FormShow()
{
    if (Tag == 1) {
        Word_Search->setFocus();
        // Text left from an earlier call is selected, so typing replaces it and Enter repeats the
        // same search.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}
