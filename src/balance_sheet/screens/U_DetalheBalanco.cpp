/*
 * Shows a listing of records in a grid that can be filtered and sorted, and gives the same records
 * out as clipboard text, an export table and a printed report. The static column table settles
 * captions, value types and widths for screen, paper and export alike. The constructor takes the
 * listing into m_registros, makes shared captions distinct, and only then builds the model, the
 * totals and the report from it. Selection and copying translate grid positions back to positions
 * in m_registros, so its rows must keep their order while the window is open.
 */
#include "balance_sheet/screens/U_DetalheBalanco.h"

#include "platform/db/formatsettings.h"
#include "platform/decimal/decimalvariant.h"
#include "platform/export/table.h"
#include "platform/report/displayformat.h"
#include "platform/report/layoutkit.h"
#include "platform/report/pdfdevice.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"
#include "platform/reportui/exportdialog.h"
#include "platform/reportui/printerdevice.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/standardglyph.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kavlo;
using namespace kavlo::report;

namespace {

// Comes from a4Page(), while montaRelatorio sets the page margins itself: side margins changed in
// one place must be changed in the other, or columns and rules no longer match the paper.
const qreal LarguraUtil = printableWidth(a4Page());

// The type picks the alignment, text format, sort comparison, clipboard form and export cell.
// Valor is money in the fixed amount format; Numero keeps as many decimals as the record has.
enum class Tipo { Texto, Data, Valor, Numero };

struct Coluna
{
    // Compared exactly, case included, with the column names of the listing. It is null in the
    // entry coluna() returns for an unknown column.
    const char *nome;
    // UTF-8 text with accents, so it needs fromUtf8. When it is null, titulo() shows the column's
    // own name instead.
    const char *titulo;
    Tipo tipo;
    qreal largura; // mm on the printed listing; 0: a share of what is left
};

// How the columns of every group's records read, on screen and on paper.
constexpr Coluna Colunas[] = {
    {"LINHA_DESCRICAO", "Linha", Tipo::Texto, 0},
    {"TITULO", "Título", Tipo::Texto, 20},
    {"NOTA", "Nota", Tipo::Texto, 14},
    {"CLIENTE", "Cliente", Tipo::Texto, 0},
    {"FORNECEDOR", "Fornecedor", Tipo::Texto, 0},
    {"CONTRATO", "Contrato", Tipo::Texto, 14},
    {"CONTA", "Conta", Tipo::Texto, 18},
    {"HISTORICO", "Histórico", Tipo::Texto, 0},
    {"DESCRICAO", "Descrição", Tipo::Texto, 0},
    {"MATERIAL", "Material", Tipo::Numero, 14},
    {"PRODUTO", "Produto", Tipo::Numero, 14},
    {"ID_CREDITO", "Crédito nº", Tipo::Numero, 16},
    {"EMISSAO", "Emissão", Tipo::Data, 17},
    {"VENCIMENTO", "Vencimento", Tipo::Data, 17},
    {"DATA", "Data", Tipo::Data, 17},
    {"PAGAMENTO", "Pagamento", Tipo::Data, 17},
    {"RECEBIMENTO", "Recebimento", Tipo::Data, 17},
    {"MOVIMENTO", "Movimento", Tipo::Data, 17},
    {"QUANTIDADE", "Quantidade", Tipo::Numero, 18},
    {"CUSTO_MEDIO", "Custo médio", Tipo::Numero, 18},
    {"VALOR_TITULO", "Valor título", Tipo::Valor, 22},
    {"VALOR_CREDITO", "Valor crédito", Tipo::Valor, 22},
    {"ADIANTAMENTO", "Adiantamento", Tipo::Valor, 22},
    {"ABERTO", "Em aberto", Tipo::Valor, 22},
    {"RATEIO", "Rateio", Tipo::Valor, 22},
    {"DEBITO", "Débito", Tipo::Valor, 22},
    {"CREDITO", "Crédito", Tipo::Valor, 22},
    {"IDENTIFICADO", "Identificado", Tipo::Valor, 22},
    {"COMPENSADO", "Compensado", Tipo::Valor, 22},
    {"RESSARCIDO", "Ressarcido", Tipo::Valor, 22},
    {"VALOR", "Valor", Tipo::Valor, 24},
};

// Linear search by name. A column missing from the table still appears: it reads as text, is
// captioned with its own name and, having width 0, takes a share of the free width on paper.
Coluna coluna(const QString &nome)
{
    for (const Coluna &c : Colunas) {
        if (nome == QLatin1String(c.nome))
            return c;
    }
    return {nullptr, nullptr, Tipo::Texto, 0};
}

QString titulo(const QString &nome)
{
    const Coluna c = coluna(nome);
    return c.titulo ? QString::fromUtf8(c.titulo) : nome;
}

// A missing amount gives an empty text, so it reads differently from a zero.
QString valorTexto(const std::optional<Decimal> &valor)
{
    // Parsed once: a listing formats the amounts of thousands of records.
    static const DisplayFormat formato = *DisplayFormat::parse(AmountFormat);
    return valor ? formato.formatNumber(*valor) : QString();
}

// Turns one value into its display text. Null gives an empty text. A date or number that cannot be
// converted falls through to the raw text at the end, while an amount that cannot be converted
// comes out empty.
QString texto(const QVariant &valor, Tipo tipo)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    switch (tipo) {
    case Tipo::Data:
        if (const auto data = db::DayDateTime::fromValue(valor); data && !data->isNull())
            return db::FormatSettings::module().dateToText(*data);
        break;
    case Tipo::Valor:
        return valorTexto(decimalOf(valor));
    case Tipo::Numero:
        // Prints as many decimals as the number's scale: 1.250 with scale 3 keeps its last zero. A
        // negative scale is raised to 0, because toString needs a digit count. The double is used
        // for display only; sums and sorting work on the Decimal.
        if (const auto numero = decimalOf(valor))
            return QLocale().toString(numero->toDouble(), 'f', std::max(0, numero->scale()));
        break;
    case Tipo::Texto:
        break;
    }
    return valor.toString();
}

// Numbers go to the right so that their digits line up. The report masks off the vertical part and
// uses only the horizontal side.
Qt::Alignment alinhamento(Tipo tipo)
{
    return (tipo == Tipo::Valor || tipo == Tipo::Numero ? Qt::AlignRight : Qt::AlignLeft) |
           Qt::AlignVCenter;
}

// The records as the grid shows them. A row's texts are formatted the first time the grid asks
// for it and kept: a line can have tens of thousands of records, of which the grid shows a
// screenful and measures a sample.
class RegistrosModel : public QAbstractTableModel
{
public:
    static constexpr int ValorRole = Qt::UserRole; // the value as read, for sorting and sums

    // Looks each column's type up once, so that data() does not search the table for every cell,
    // and sets aside one empty text list per row. The rows are shared with the caller at this
    // moment: a later change to the window's listing would detach it and not reach the grid.
    RegistrosModel(const balance_sheet::DetailListing &registros, QObject *parent)
        : QAbstractTableModel(parent), m_colunas(registros.columns), m_linhas(registros.rows),
          m_textos(registros.rows.size())
    {
        for (const QString &nome : m_colunas)
            m_tipos << coluna(nome).tipo;
    }

    // The table is flat, so a valid parent, which would be a cell, has no rows beneath it.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_linhas.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_colunas.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return textos(index.row()).at(index.column());
        if (role == Qt::TextAlignmentRole)
            return int(alinhamento(m_tipos.at(index.column())));
        // The proxy sorts by this role. Sorting the display texts instead would put "10,00" before
        // "9,00".
        if (role == ValorRole)
            return m_linhas.at(index.row()).at(index.column());
        return {};
    }
    Tipo tipo(int column) const { return m_tipos.at(column); }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return titulo(m_colunas.at(section));
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    // Formats a whole row at its first request and returns the kept list afterwards. An empty list
    // is the mark for "not formatted yet". The returned reference stays good because m_textos is
    // sized in the constructor and not resized later.
    const QStringList &textos(int linha) const
    {
        QStringList &textos = m_textos[linha];
        if (textos.isEmpty()) {
            const QVariantList &valores = m_linhas.at(linha);
            textos.reserve(valores.size());
            for (qsizetype i = 0; i < valores.size(); ++i)
                textos << texto(valores[i], m_tipos[i]);
        }
        return textos;
    }

    QStringList m_colunas;
    QList<Tipo> m_tipos;
    QList<QVariantList> m_linhas; // shared with the window's listing, not copied
    // Mutable because data() is const and yet fills it. It runs parallel to m_linhas, one entry
    // per row.
    mutable QList<QStringList> m_textos;
};

// Sorts by the values as read (amounts and dates as such, texts as the language orders them)
// and keeps the rows whose texts hold the filter in any column.
class RegistrosProxy : public QSortFilterProxyModel
{
public:
    RegistrosProxy(RegistrosModel *source, QObject *parent)
        : QSortFilterProxyModel(parent), m_source(source)
    {
        setSourceModel(source);
        // Column -1 makes the filter look at every column. It reads the display texts, so an
        // amount is found as it is shown, separators included, and a typed filter makes the model
        // format the rows it tests.
        setFilterKeyColumn(-1);
        setFilterCaseSensitivity(Qt::CaseInsensitive);
    }

protected:
    // Receives indexes of the source model, so left.column() can be looked up in the source's
    // types directly, whatever the order on screen.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const QVariant a = left.data(RegistrosModel::ValorRole);
        const QVariant b = right.data(RegistrosModel::ValorRole);
        switch (m_source->tipo(left.column())) {
        case Tipo::Valor:
        case Tipo::Numero:
            return decimalOf(a) < decimalOf(b); // nothing before any number
        case Tipo::Data: {
            const auto dia = [](const QVariant &v) {
                // The time of day is dropped, so two records of the same day compare as equal. A
                // value that is no date is compared as the date of a default DayDateTime.
                return db::DayDateTime::fromValue(v).value_or(db::DayDateTime()).date();
            };
            return dia(a) < dia(b);
        }
        case Tipo::Texto:
            break;
        }
        // Texts compare by their display form and by the rules of the language, which places
        // accented letters beside their plain ones rather than after "z".
        return QString::localeAwareCompare(left.data().toString(), right.data().toString()) < 0;
    }

private:
    // Kept with its own type because sourceModel() returns the general model class, which has no
    // tipo().
    RegistrosModel *m_source;
};

// An amount as a spreadsheet of the user's language reads it: the locale's decimal sign, no
// thousands separator, every digit the record holds.
QString valorCopiado(const std::optional<Decimal> &valor)
{
    if (!valor)
        return {};
    QString texto = QString::fromStdString(valor->toString());
    // With a comma as the locale's decimal sign, 1234.5 becomes "1234,5".
    return texto.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// Only the position and width of the area are used. Its height is ignored, which is why the
// callers pass 0.
Label *rotulo(Band *band, const QString &name, const QRectF &area, const QString &text,
              const FontStyle &font, Qt::Alignment alignment = Qt::AlignLeft)
{
    return label(band, name, area.x(), area.y(), area.width(), text, font, alignment);
}

} // namespace

TF_DetalheBalanco::TF_DetalheBalanco(const DetalheBalancoPedido &pedido,
                                     balance_sheet::DetailListing registros, QWidget *parent)
    : TF_Single_Form5(parent), m_pedido(pedido), m_registros(std::move(registros))
{
    setObjectName(QStringLiteral("F_DetalheBalanco"));
    const QString dataBase = db::FormatSettings::module().dateToText(pedido.params.dataBase);
    // Lines that share a caption are told apart by their amount.
    setWindowTitle(
        QStringLiteral("Registros de %1 (%2) em %3")
            .arg(pedido.titulo, valorTexto(pedido.saldoImpresso.value_or(0).rounded(2)), dataBase));
    // Has to come before the model and montaRelatorio take the rows. Run later, it would change
    // only m_registros, and grid and paper would keep the ambiguous captions.
    distingueLinhas();
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(900, 560);

    addToolDivider(QStringLiteral("ToolButton1"));
    B_Imprime =
        addToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                      QStringLiteral("Imprimir a relação"),
                      QIcon::fromTheme(QStringLiteral("document-print"),
                                       kavlo::ui::standardGlyph(this, QStyle::SP_FileIcon)));
    connect(B_Imprime, &QToolButton::clicked, this,
            ui::guarded(this, [this] { B_ImprimeClick(); }));
    B_Exporta = addToolButton(
        QStringLiteral("B_Exporta"), QStringLiteral("E&xporta"),
        QStringLiteral("Exportar a relação (PDF, XLSX ou CSV)"),
        QIcon::fromTheme(QStringLiteral("document-save-as"),
                         kavlo::ui::standardGlyph(this, QStyle::SP_DialogSaveButton)));
    connect(B_Exporta, &QToolButton::clicked, this,
            ui::guarded(this, [this] { B_ExportaClick(); }));

    L_Titulo = new QLabel(
        QStringLiteral("%1\n%2 — data base %3").arg(pedido.empresa, pedido.titulo, dataBase),
        clientArea());
    L_Titulo->setObjectName(QStringLiteral("L_Titulo"));
    QFont negrito = L_Titulo->font();
    negrito.setBold(true);
    L_Titulo->setFont(negrito);

    E_Filtro = new QLineEdit(clientArea());
    E_Filtro->setObjectName(QStringLiteral("E_Filtro"));
    E_Filtro->setPlaceholderText(QStringLiteral("Filtrar: texto de qualquer coluna"));
    E_Filtro->setClearButtonEnabled(true);

    Grid = new QTableView(clientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    // Model and proxy are children of the grid and go with it.
    auto *modelo = new RegistrosModel(m_registros, Grid);
    auto *filtro = new RegistrosProxy(modelo, Grid);
    Grid->setModel(filtro);
    Grid->setSortingEnabled(true);
    Grid->sortByColumn(-1, Qt::AscendingOrder); // as read until a header is clicked
    Grid->horizontalHeader()->setSortIndicatorShown(true);
    Grid->installEventFilter(this);
    connect(E_Filtro, &QLineEdit::textChanged, this, [this, filtro](const QString &texto) {
        // The typed text is matched literally, so a "." in an amount is a point and not a pattern.
        filtro->setFilterFixedString(texto);
        // Filtering changes the number of listed rows even when nothing is selected, and no
        // selection signal would report that.
        atualizaSelecao();
    });
    // The grid gets its selection model from setModel, so this connection must come after it.
    // Another setModel would bring a new selection model and leave this connection on the old one.
    connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { atualizaSelecao(); });
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    Grid->resizeColumnsToContents();
    // The name column takes what the window has to spare.
    for (qsizetype i = 0; i < m_registros.columns.size(); ++i) {
        // Only the first column with a shared width stretches; the others keep the width measured
        // from their contents.
        if (coluna(m_registros.columns[i]).largura == 0) {
            Grid->horizontalHeader()->setSectionResizeMode(int(i), QHeaderView::Stretch);
            break;
        }
    }

    const QString quantos = m_registros.rows.size() == 1
                                ? QStringLiteral("1 registro")
                                : QStringLiteral("%1 registros").arg(m_registros.rows.size());
    L_Total = new QLabel(QStringLiteral("%1    Total: %2")
                             .arg(quantos, valorTexto(m_registros.totalInCents().value_or(0))),
                         clientArea());
    L_Total->setObjectName(QStringLiteral("L_Total"));
    L_Total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    L_Total->setFont(negrito);

    // The book may have changed since the report ran: the list is the book as it is now.
    L_Diferenca = new QLabel(clientArea());
    L_Diferenca->setObjectName(QStringLiteral("L_Diferenca"));
    L_Diferenca->setStyleSheet(QStringLiteral("color: #b00000"));
    L_Diferenca->setWordWrap(true);
    // Both sides are compared in cents, and a missing printed amount counts as 0. A printed
    // 1234.004 becomes 1234.00 and agrees with records that add up to 1234.00.
    const Decimal impresso = pedido.saldoImpresso.value_or(0).rounded(2);
    if (m_registros.totalInCents().value_or(0) != impresso) {
        L_Diferenca->setText(
            QStringLiteral("O total dos registros difere do valor impresso no balanço (%1): "
                           "os lançamentos mudaram desde a emissão do relatório.")
                .arg(valorTexto(impresso)));
    } else {
        L_Diferenca->hide();
    }

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(L_Titulo);
    layout->addWidget(E_Filtro);
    layout->addWidget(Grid, 1);
    auto *rodape = new QHBoxLayout;
    // Created after the signals that write to it were connected. Nothing in between may change the
    // filter or the selection, because atualizaSelecao() uses the label without a check.
    L_Selecao = new QLabel(clientArea());
    L_Selecao->setObjectName(QStringLiteral("L_Selecao"));
    rodape->addWidget(L_Selecao, 1);
    rodape->addWidget(L_Total);
    layout->addLayout(rodape);
    layout->addWidget(L_Diferenca);

    Relatorio = new Report(this);
    Relatorio->setObjectName(QStringLiteral("Relatorio"));
    montaRelatorio();
    atualizaSelecao();

    FormCreate();
}

// Defined here because the header only declares MemoryRowSource, and unique_ptr needs the complete
// type to delete it.
TF_DetalheBalanco::~TF_DetalheBalanco() = default;

void TF_DetalheBalanco::FormShow()
{
    TF_Single_Form5::FormShow();
    Grid->setFocus();
}

bool TF_DetalheBalanco::eventFilter(QObject *watched, QEvent *event)
{
    // Before the grid's own Ctrl+C, which copies one cell.
    if (watched == Grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        // Returning true ends the event here; passed on, the grid's own copy would overwrite the
        // clipboard.
        QApplication::clipboard()->setText(selecaoCopiada());
        return true;
    }
    return TF_Single_Form5::eventFilter(watched, event);
}

QList<int> TF_DetalheBalanco::linhasSelecionadas() const
{
    // The cast holds as long as the constructor gives the grid a RegistrosProxy.
    const auto *filtro = static_cast<const QSortFilterProxyModel *>(Grid->model());
    QList<int> linhas;
    // The selection lists its rows in the order of its ranges, not from top to bottom, so they are
    // sorted before mapping.
    const QModelIndexList escolhidas = Grid->selectionModel()->selectedRows();
    QList<int> vistas;
    for (const QModelIndex &index : escolhidas)
        vistas << index.row();
    std::sort(vistas.begin(), vistas.end()); // as the grid shows them
    for (const int vista : vistas)
        linhas << filtro->mapToSource(filtro->index(vista, 0)).row();
    return linhas;
}

// Works from the raw values rather than the grid's texts, because numbers on screen may carry
// thousands separators and rounded decimals. With nothing selected the result is the header row
// alone.
QString TF_DetalheBalanco::selecaoCopiada() const
{
    QStringList titulos;
    for (const QString &nome : m_registros.columns)
        titulos << titulo(nome);
    QStringList copia{titulos.join(QLatin1Char('\t'))};
    for (const int linha : linhasSelecionadas()) {
        const QVariantList &valores = m_registros.rows.at(linha);
        QStringList celulas;
        for (qsizetype i = 0; i < valores.size(); ++i) {
            const Tipo tipo = coluna(m_registros.columns[i]).tipo;
            QString celula = tipo == Tipo::Valor || tipo == Tipo::Numero
                                 ? valorCopiado(decimalOf(valores[i]))
                                 : texto(valores[i], tipo);
            // A tab or line break inside a text would split the row.
            celula.replace(QRegularExpression(QStringLiteral("[\t\r\n]+")), QStringLiteral(" "));
            celulas << celula;
        }
        copia << celulas.join(QLatin1Char('\t'));
    }
    return copia.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Without a selection it shows how many rows pass the filter out of all records; with one, the
// number of selected rows and their sum.
void TF_DetalheBalanco::atualizaSelecao()
{
    const QList<int> linhas = linhasSelecionadas();
    if (linhas.isEmpty()) {
        L_Selecao->setText(QStringLiteral("%1 de %2 registros na lista")
                               .arg(Grid->model()->rowCount())
                               .arg(m_registros.rows.size()));
        return;
    }
    // The index is -1 when the listing has no VALOR column. The loop therefore uses value(), which
    // then yields an invalid variant, where at() would be out of range.
    const qsizetype valor = m_registros.columns.indexOf(QStringLiteral("VALOR"));
    Decimal soma;
    for (const int linha : linhas)
        soma += decimalOf(m_registros.rows.at(linha).value(valor)).value_or(0);
    // Rounded once, after adding: 0.004 and 0.004 make 0.008 and show as 0.01, while rounding each
    // first would give 0.00.
    L_Selecao->setText(QStringLiteral("%1 selecionados    Soma: %2")
                           .arg(linhas.size())
                           .arg(valorTexto(soma.rounded(2))));
}

// Rewrites captions in m_registros itself, in two passes. The first collects the line numbers
// behind each caption and the sum per line; the second changes the captions that stand for two or
// more lines. It needs one entry in lines for each row and does nothing otherwise.
void TF_DetalheBalanco::distingueLinhas()
{
    // A whole group's records carry their line's caption first; lines may share one.
    if (m_registros.columns.value(0) != u"LINHA_DESCRICAO" ||
        m_registros.lines.size() != m_registros.rows.size())
        return;
    QHash<QString, QSet<int>> linhasDaLegenda;
    QMap<int, Decimal> somaDaLinha;
    const qsizetype valor = m_registros.columns.indexOf(QStringLiteral("VALOR"));
    for (qsizetype i = 0; i < m_registros.rows.size(); ++i) {
        const int linha = m_registros.lines[i];
        linhasDaLegenda[m_registros.rows[i].value(0).toString()].insert(linha);
        somaDaLinha[linha] += decimalOf(m_registros.rows[i].value(valor)).value_or(0);
    }
    // A separate pass, as a caption rewritten during the first one would no longer group with the
    // rows still to come.
    for (qsizetype i = 0; i < m_registros.rows.size(); ++i) {
        QVariant &legenda = m_registros.rows[i][0];
        if (linhasDaLegenda.value(legenda.toString()).size() < 2)
            continue;
        const int linha = m_registros.lines[i];
        legenda = QStringLiteral("%1 (linha %2: %3)")
                      .arg(legenda.toString())
                      .arg(linha)
                      .arg(valorTexto(somaDaLinha.value(linha).rounded(2)));
    }
}

void TF_DetalheBalanco::B_ImprimeClick()
{
    Relatorio->setDeviceType(PrinterDeviceType);
    PrinterDevice(*Relatorio).exec(this, nomeArquivo());
}

QString TF_DetalheBalanco::nomeArquivo() const
{
    return exporting::proposedFileName({QStringLiteral("Registros do Balanço"), m_pedido.titulo,
                                        m_pedido.empresa,
                                        m_pedido.params.dataBase.date().toString(Qt::ISODate)});
}

void TF_DetalheBalanco::B_ExportaClick()
{
    // The PDF is drawn from the same report that is printed, while the table formats are built
    // from tabela(), so a change to the columns' look in one does not show in the other.
    QList<exporting::ExportOption> options{
        {exporting::ExportFormat::Pdf,
         [this](const QString &file) { PdfDevice::write(*Relatorio, file); }}};
    options += exporting::tableExports(tabela());
    exporting::exportInteractively(this, nomeArquivo(), options);
}

// Passes typed values instead of formatted texts, so dates and numbers remain usable in a
// spreadsheet. It covers all records in the order read, whatever the filter, sorting or selection
// of the grid.
exporting::Table TF_DetalheBalanco::tabela() const
{
    exporting::Table table;
    table.title = QStringLiteral("Registros do Balanço Patrimonial");
    table.captions = {
        {QStringLiteral("Empresa:"), m_pedido.empresa},
        {QStringLiteral("Linha:"), m_pedido.titulo},
        {QStringLiteral("Data base:"), m_pedido.params.dataBase.date()},
        {QStringLiteral("Período:"),
         QStringLiteral("%1 a %2").arg(
             db::FormatSettings::module().dateToText(m_pedido.params.dataInicial),
             db::FormatSettings::module().dateToText(m_pedido.params.dataFinal))},
    };
    QList<Tipo> tipos;
    for (const QString &nome : m_registros.columns) {
        const Tipo tipo = coluna(nome).tipo;
        exporting::TableColumn column;
        column.title = titulo(nome);
        column.kind = tipo == Tipo::Data    ? exporting::TableColumn::Kind::Date
                      : tipo == Tipo::Texto ? exporting::TableColumn::Kind::Text
                                            : exporting::TableColumn::Kind::Number;
        column.decimals = tipo == Tipo::Valor ? 2 : -1;
        // VALOR alone is totalled; the other amount columns are exported without a sum.
        column.total = nome == u"VALOR";
        table.columns << column;
        tipos << tipo;
    }
    for (const QVariantList &linha : m_registros.rows) {
        QVariantList row;
        for (qsizetype i = 0; i < linha.size(); ++i) {
            const QVariant &valor = linha[i];
            // An empty value stays an empty cell. Without this case an empty number would be
            // written as 0 by the last branch.
            if (valor.isNull() || !valor.isValid())
                row << QVariant();
            else if (tipos[i] == Tipo::Data)
                row << db::DayDateTime::fromValue(valor).value_or(db::DayDateTime()).date();
            else if (tipos[i] == Tipo::Texto)
                row << valor.toString();
            else
                row << decimalVariant(decimalOf(valor).value_or(0));
        }
        table.rows << row;
    }
    table.totalCaption = QStringLiteral("Total");
    return table;
}

// Builds the printed listing in code: it copies the rows into a source of its own, shares out the
// page width, and places each column's caption and field at the same position. The grid's filter
// and sorting do not affect it.
void TF_DetalheBalanco::montaRelatorio()
{
    PageSetup page;
    page.margins = QMarginsF(6.35, 6.35, 6.35, 12.7);
    Relatorio->setPageSetup(page);
    m_linhas = std::make_unique<MemoryRowSource>(m_registros.columns);
    for (const QVariantList &linha : m_registros.rows)
        m_linhas->appendRow(linha);
    Relatorio->setDataSource(m_linhas.get());
    Relatorio->setDocumentName(QStringLiteral("Registros do Balanço Patrimonial"));
    Relatorio->setAllowPrintToFile(true); // a PDF file when no printer is installed

    // Fixed widths first; text columns share what is left.
    qreal fixas = 0;
    int repartidas = 0;
    for (const QString &nome : m_registros.columns) {
        const qreal largura = coluna(nome).largura;
        fixas += largura;
        repartidas += largura == 0 ? 1 : 0;
    }
    const qreal espaco = 1.5;
    // Between n columns there are n - 1 gaps. With 200 mm to fill, fixed columns of 17 and 24, two
    // shared ones and three gaps, 200 - 41 - 4.5 leaves 154.5, or 77.25 for each shared column.
    const qreal sobra = LarguraUtil - fixas - espaco * (m_registros.columns.size() - 1);
    // A shared column gets at least 15 mm however little is left. Without shared columns the
    // division is skipped.
    const qreal repartida = repartidas ? std::max<qreal>(15, sobra / repartidas) : 0;

    Band *cabecalho = Relatorio->pageHeader();
    cabecalho->setHeight(27);
    rotulo(cabecalho, QStringLiteral("ppTitulo"), QRectF(0, 2, LarguraUtil, 0),
           QStringLiteral("Registros do Balanço Patrimonial"), arial(13, true), Qt::AlignRight);
    cabecalho->add<Line>(QStringLiteral("ppLinhaTitulo"), QRectF(0, 10, LarguraUtil, 0.265));
    rotulo(cabecalho, QStringLiteral("ppLinha"), QRectF(0, 12, LarguraUtil, 0), m_pedido.titulo,
           arial(9, true));
    rotulo(cabecalho, QStringLiteral("ppEmpresa"), QRectF(0, 3, LarguraUtil * 0.45, 0),
           m_pedido.empresa, arial(9, true));
    rotulo(cabecalho, QStringLiteral("ppDataBase"), QRectF(0, 16.5, LarguraUtil, 0),
           QStringLiteral("Data base: %1    Período: %2 a %3")
               .arg(db::FormatSettings::module().dateToText(m_pedido.params.dataBase),
                    db::FormatSettings::module().dateToText(m_pedido.params.dataInicial),
                    db::FormatSettings::module().dateToText(m_pedido.params.dataFinal)),
           arial(8));
    Band *detalhe = Relatorio->detail();
    detalhe->setHeight(4.2);
    qreal x = 0;
    for (const QString &nome : m_registros.columns) {
        const Coluna c = coluna(nome);
        const qreal largura = c.largura ? c.largura : repartida;
        const Qt::Alignment lado = alinhamento(c.tipo) & Qt::AlignHorizontal_Mask;
        // Uses the same x, width and side as the field below, so the caption stands over its
        // values. The captions sit at 22 in a header 27 high, just above the closing rule at 26.5.
        rotulo(cabecalho, QStringLiteral("ppColuna") + nome, QRectF(x, 22, largura, 0),
               titulo(nome), arial(8, true), lado);
        field(detalhe, QStringLiteral("pp") + nome, nome, x, 0.3, largura, arial(8), lado,
              c.tipo == Tipo::Data    ? DateFormat
              : c.tipo == Tipo::Valor ? AmountFormat
                                      : QString());
        x += largura + espaco;
    }
    cabecalho->add<Line>(QStringLiteral("ppLinhaColunas"), QRectF(0, 26.5, LarguraUtil, 0.265));

    Band *resumo = Relatorio->summary();
    resumo->setHeight(7);
    resumo->add<Line>(QStringLiteral("ppLinhaTotal"), QRectF(0, 0.5, LarguraUtil, 0.265));
    rotulo(resumo, QStringLiteral("ppTotal"), QRectF(0, 1.5, LarguraUtil, 0),
           QStringLiteral("%1 registros    Total: %2")
               .arg(m_registros.rows.size())
               .arg(valorTexto(m_registros.totalInCents().value_or(0))),
           arial(9, true), Qt::AlignRight);

    Band *rodape = Relatorio->pageFooter();
    rodape->setHeight(5);
    rodape->add<Line>(QStringLiteral("ppLinhaRodape"), QRectF(0, 0, LarguraUtil, 0.265));
    // The box is 30 wide and begins 30 before the right edge, so the number ends flush with the
    // rule above it.
    systemVariable(rodape, QStringLiteral("ppPagina"), SystemVariable::Variable::PageNumber,
                   LarguraUtil - 30, 0.8, 30, arial(8), Qt::AlignRight);
}
