/*
 * Dialog for the periods of the columns compared with the report's own. Each entry of m_linhas
 * holds a number label and three date boxes, and its index ties everything together: entry i sits
 * in grid row i + 1, below the headings, and is shown as column i + 2, since column 1 is the
 * report's. Adding or removing a row ends in atualiza, which renews numbers, tab order and
 * buttons. The constructor and removeLinha keep at least one row, which the focus and tab order
 * code relies on. OK closes the dialog only after confere accepts the dates.
 */
#include "balance_sheet/screens/U_ColunasComparacao.h"

#include "platform/i18n/languagecomponent.h"
#include "platform/i18n/languagedispatcher.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/entertabfilter.h"
#include "platform/ui/messagepresenter.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kavlo;
using balance_sheet::ComparisonPeriod;

namespace {

// Forms in the order Portuguese, Spanish, English. The keys are repeated as text in the
// constructor's bind calls, so renaming one means changing both places.
constexpr i18n::Translation Textos[] = {
    {"Caption", {"Colunas para comparar", "Columnas para comparar", "Columns to compare"}},
    {"Coluna", {"Coluna", "Columna", "Column"}},
    {"Inicio", {"Início", "Inicio", "Start"}},
    {"Fim", {"Fim", "Fin", "End"}},
    {"DataBase", {"Data Base", "Fecha Base", "Base Date"}},
    {"Adicionar", {"&Adicionar", "&Agregar", "&Add"}},
    {"Remover", {"&Remover", "&Quitar", "&Remove"}},
    {"Cancelar", {"Cancelar", "Cancelar", "Cancel"}},
};
// Kept apart from the dialog's texts: resumo picks the form by language number, without the
// language component.
constexpr i18n::Translation Resumo = {"Colunas", {"%1 colunas", "%1 columnas", "%1 columns"}};

// Enter leaves a date box for the next field, as on the report screen; on a button it stays the
// button's.
class EnterComoTab : public QObject
{
public:
    explicit EnterComoTab(QWidget *janela) : QObject(janela), m_janela(janela) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only the press of Enter is handled; other events go on to the box untouched.
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        ui::focusNextField(m_janela);
        // Consumes the key. Passed on, it could reach the dialog, where Enter presses the default
        // button.
        return true;
    }

private:
    QWidget *m_janela;
};

} // namespace

TF_ColunasComparacao::TF_ColunasComparacao(const balance_sheet::BalanceSheetRequest &principal,
                                           const QList<ComparisonPeriod> &colunas, QWidget *parent)
    : QDialog(parent), m_principal(principal)
{
    setObjectName(QStringLiteral("F_ColunasComparacao"));
    auto *idioma = new i18n::LanguageComponent(this);
    idioma->addTexts(Textos);
    idioma->setDispatcher(i18n::LanguageDispatcher::main());
    idioma->bind(QStringLiteral("Caption"), [this](const QString &t) { setWindowTitle(t); });

    auto *layout = new QVBoxLayout(this);
    m_grade = new QGridLayout;
    m_grade->setHorizontalSpacing(8);
    // In grid column order: the number, then the dates in the order of Linha::datas.
    const char *cabecalhos[] = {"Coluna", "Inicio", "Fim", "DataBase"};
    for (int c = 0; c < 4; ++c) {
        auto *label = new QLabel(this);
        idioma->bind(QString::fromLatin1(cabecalhos[c]),
                     [label](const QString &t) { label->setText(t); });
        m_grade->addWidget(label, 0, c);
    }
    layout->addLayout(m_grade);
    // Takes the spare height, so the rows stay together at the top when the dialog grows.
    layout->addStretch();

    auto *linhaBotoes = new QHBoxLayout;
    Btn_Adicionar = new QPushButton(this);
    Btn_Adicionar->setObjectName(QStringLiteral("Btn_Adicionar"));
    Btn_Remover = new QPushButton(this);
    Btn_Remover->setObjectName(QStringLiteral("Btn_Remover"));
    idioma->bind(QStringLiteral("Adicionar"),
                 [this](const QString &t) { Btn_Adicionar->setText(t); });
    idioma->bind(QStringLiteral("Remover"), [this](const QString &t) { Btn_Remover->setText(t); });
    linhaBotoes->addWidget(Btn_Adicionar);
    linhaBotoes->addWidget(Btn_Remover);
    linhaBotoes->addStretch();
    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Btn_OK = botoes->button(QDialogButtonBox::Ok);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancelar = botoes->button(QDialogButtonBox::Cancel);
    Btn_Cancelar->setObjectName(QStringLiteral("Btn_Cancelar"));
    idioma->bind(QStringLiteral("Cancelar"),
                 [this](const QString &t) { Btn_Cancelar->setText(t); });
    linhaBotoes->addWidget(botoes);
    layout->addLayout(linhaBotoes);
    // Goes through this class's accept, so OK is checked first; Cancel closes without looking at
    // the dates.
    connect(botoes, &QDialogButtonBox::accepted, this, &TF_ColunasComparacao::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &TF_ColunasComparacao::reject);
    connect(Btn_Adicionar, &QPushButton::clicked, this, [this] { adicionaLinha(); });
    connect(Btn_Remover, &QPushButton::clicked, this, [this] { removeLinha(); });

    if (colunas.isEmpty()) {
        // A first column a user most often wants: the month before the report's.
        adiciona(balance_sheet::monthsBefore(
            {principal.dataInicial, principal.dataFinal, principal.dataBase}, 1));
    }
    // Columns beyond MaxLinhas are dropped. With an empty list the loop adds nothing and the row
    // added above is the only one, so constFirst below always has a row.
    for (const ComparisonPeriod &periodo : colunas.mid(0, MaxLinhas))
        adiciona(periodo);
    atualiza();
    m_linhas.constFirst().datas[0]->setFocus();
}

ui::DateEdit *TF_ColunasComparacao::caixa(int linha, int data) const
{
    // `linha` counts from 0 and `data` is 0 for the start, 1 for the end and 2 for the base date;
    // neither is checked here.
    return m_linhas.at(linha).datas[data];
}

QList<ComparisonPeriod> TF_ColunasComparacao::colunas() const
{
    QList<ComparisonPeriod> colunas;
    // Takes the dates as the boxes hold them, in row order; confere is what checks them.
    for (const Linha &linha : m_linhas)
        colunas << ComparisonPeriod{linha.datas[0]->date(), linha.datas[1]->date(),
                                    linha.datas[2]->date()};
    return colunas;
}

void TF_ColunasComparacao::adiciona(const ComparisonPeriod &periodo)
{
    Linha linha{};
    // Grid row 0 holds the headings, so the first entry goes to row 1.
    const int row = int(m_linhas.size()) + 1;
    linha.numero = new QLabel(this);
    linha.numero->setAlignment(Qt::AlignCenter);
    m_grade->addWidget(linha.numero, row, 0);
    const db::DayDateTime datas[] = {periodo.dataInicial, periodo.dataFinal, periodo.dataBase};
    for (int c = 0; c < 3; ++c) {
        auto *box = new ui::DateEdit(this);
        // Named after the column number shown to the user: the first row's boxes are
        // Edt_Coluna2_0, Edt_Coluna2_1 and Edt_Coluna2_2.
        box->setObjectName(QStringLiteral("Edt_Coluna%1_%2").arg(row + 1).arg(c));
        box->setFixedWidth(122);
        box->setDate(datas[c]);
        box->installEventFilter(new EnterComoTab(this));
        m_grade->addWidget(box, row, c + 1);
        linha.datas[c] = box;
    }
    // Appended once its pointers are filled, as the list keeps a copy; the local one still points
    // to the same widgets.
    m_linhas << linha;
    // Shown now, not when the layout gets to it, so that the new row can take the focus.
    linha.numero->show();
    for (ui::DateEdit *box : linha.datas)
        box->show();
}

void TF_ColunasComparacao::adicionaLinha()
{
    // The button is disabled at the limit as well; this keeps the limit for a call from elsewhere.
    if (m_linhas.size() >= MaxLinhas)
        return;
    // Each new column a month before the last one, as the presets go back.
    const ComparisonPeriod ultima =
        m_linhas.isEmpty()
            ? ComparisonPeriod{m_principal.dataInicial, m_principal.dataFinal, m_principal.dataBase}
            : colunas().constLast();
    adiciona(balance_sheet::monthsBefore(ultima, 1));
    // Called before the focus moves, so the new row already has its number and its place in the
    // tab order.
    atualiza();
    m_linhas.constLast().datas[0]->setFocus(Qt::OtherFocusReason);
}

void TF_ColunasComparacao::removeLinha()
{
    // The last remaining row stays: there must be something to compare, and later code reads the
    // first row unchecked.
    if (m_linhas.size() <= 1)
        return;
    // The row the user was in, or the last one.
    qsizetype alvo = m_linhas.size() - 1;
    for (qsizetype i = 0; i < m_linhas.size(); ++i) {
        for (ui::DateEdit *box : m_linhas.at(i).datas) {
            if (box == focusWidget())
                alvo = i;
        }
    }
    // Out of the list before its widgets are deleted, so no entry is left pointing to them.
    // Deleting a widget also takes it out of the grid.
    const Linha linha = m_linhas.takeAt(alvo);
    delete linha.numero;
    for (ui::DateEdit *box : linha.datas)
        delete box;
    // The grid keeps its cells: move the rows below up so no gap stays.
    for (qsizetype i = alvo; i < m_linhas.size(); ++i) {
        // Adding a widget the grid already holds moves it. With three rows and the second removed,
        // the former third is now entry 1 and goes from grid row 3 to row 2.
        const int row = int(i) + 1;
        m_grade->addWidget(m_linhas.at(i).numero, row, 0);
        for (int c = 0; c < 3; ++c)
            m_grade->addWidget(m_linhas.at(i).datas[c], row, c + 1);
    }
    atualiza();
    // Focus goes to the row that moved into the gap or, when the last one was removed, to the new
    // last: entry 2 of three gone leaves two, so entry 1.
    m_linhas.at(std::min(alvo, m_linhas.size() - 1)).datas[0]->setFocus(Qt::OtherFocusReason);
}

void TF_ColunasComparacao::atualiza()
{
    // Qt's default tab order is that of creation, which would put the date boxes after the
    // buttons. The chain is rebuilt pair by pair: each row's dates, row after row, then the
    // buttons.
    QWidget *anterior = nullptr;
    for (qsizetype i = 0; i < m_linhas.size(); ++i) {
        // Column 1 is the report's own.
        m_linhas.at(i).numero->setText(QString::number(i + 2));
        for (ui::DateEdit *box : m_linhas.at(i).datas) {
            if (anterior)
                setTabOrder(anterior, box);
            anterior = box;
        }
    }
    for (QWidget *botao :
         {static_cast<QWidget *>(Btn_Adicionar), static_cast<QWidget *>(Btn_Remover),
          static_cast<QWidget *>(Btn_OK), static_cast<QWidget *>(Btn_Cancelar)}) {
        setTabOrder(anterior, botao);
        anterior = botao;
    }
    Btn_Adicionar->setEnabled(m_linhas.size() < MaxLinhas);
    Btn_Remover->setEnabled(m_linhas.size() > 1);
}

bool TF_ColunasComparacao::confere()
{
    // Shows the message, puts the focus on the box at fault and returns false, so a caller can
    // return its result directly.
    const auto recusa = [this](ui::DateEdit *box, const QString &mensagem) {
        ui::showWarning(this, mensagem);
        box->setFocus(Qt::OtherFocusReason);
        return false;
    };
    // Each box is checked by itself first, so the comparison rules below work only on dates the
    // boxes accept. The column index counts the report's own as 0, hence i + 1.
    for (qsizetype i = 0; i < m_linhas.size(); ++i) {
        for (ui::DateEdit *box : m_linhas.at(i).datas) {
            const QString problema = box->problem();
            if (!problema.isEmpty())
                return recusa(box, balance_sheet::namingColumn(problema, int(i) + 1));
        }
    }
    balance_sheet::ComparisonRequest pedido;
    pedido.main = m_principal;
    pedido.others = colunas();
    const auto problema = balance_sheet::columnsProblem(pedido);
    if (!problema)
        return true;
    // Back from column index to row: column 2 is row 1. A problem in the report's own column,
    // index 0, would give -1 and is clamped to the first row.
    const int linha = std::clamp(problema->column - 1, 0, int(m_linhas.size()) - 1);
    // The start date's box also serves for a problem in a field other than the end or base date.
    int data = 0;
    if (problema->problem.field == balance_sheet::RequestField::DataFinal)
        data = 1;
    else if (problema->problem.field == balance_sheet::RequestField::DataBase)
        data = 2;
    return recusa(caixa(linha, data), problema->problem.message);
}

void TF_ColunasComparacao::accept()
{
    // When the check fails the dialog stays open with the dates as typed.
    if (confere())
        QDialog::accept();
}

QString TF_ColunasComparacao::resumo(int colunas, int idioma)
{
    const QStringList textos = i18n::formsOf(Resumo);
    // `idioma` counts from 1: resumo(3, 2) gives "3 columnas". A number outside the list falls
    // back to the Portuguese form.
    return textos.value(idioma - 1, textos.constFirst()).arg(colunas);
}
