#pragma once

#include "balance_sheet/core/BalanceSheetComparison.h"
#include "balance_sheet/core/BalanceSheetDetail.h"
#include "balance_sheet/core/BalanceSheetResult.h"
#include "printing/C_Print_Form5.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class TF_PesquisaGlobal5;

namespace kavlo::db {
class Query;
}
namespace kavlo::report {
struct RowHit;
}
namespace kavlo::ui {
class DateEdit;
class LookupComboBox;
} // namespace kavlo::ui

// The parameter screen of the financial balance sheet: local company, company, issue period,
// base date, warehouses and whether zero-balance accounts are hidden; previews or prints it.
class TF_RBalancoPatrimonialFinanceiro : public TF_Print_Form5
{
    Q_OBJECT

public:
    // `pesquisa` is the module's search dialog instance, through which warehouses are picked.
    explicit TF_RBalancoPatrimonialFinanceiro(TF_PesquisaGlobal5 *pesquisa,
                                              QWidget *parent = nullptr);
    ~TF_RBalancoPatrimonialFinanceiro() override;

    QLabel *Label_EmpresaLocal;
    kavlo::ui::LookupComboBox *cbxEmpresaLocal;
    QLabel *Label_Empresa;
    kavlo::ui::LookupComboBox *cbxEmpresa;
    QLabel *Label_Periodo;
    kavlo::ui::DateEdit *Edt_DataInicio;
    kavlo::ui::DateEdit *Edt_DataFim;
    QLabel *Label_DataBase;
    kavlo::ui::DateEdit *Edt_DataBase;
    QLabel *Label_Almoxarifado;
    QPlainTextEdit *MAlmoxarifado;
    QToolButton *Btn_PesquisaAlmoxarifado;
    // Each warehouse line's name, line beside line; the run reads only the codes.
    QPlainTextEdit *MNomesAlmoxarifado;
    QCheckBox *ChkBxOcultarSaldoZero;
    // Columns of other periods beside the report's own; "Nenhum" is the single report.
    QLabel *Label_CompararCom;
    QComboBox *cbxCompararCom;
    // How many columns the chosen comparison prints, with their dates in the hint.
    QLabel *Label_ResumoComparacao;

    kavlo::db::Query *Q_Empresa;
    kavlo::db::Query *Q_EmpresaLocal;
    kavlo::db::Query *Qr_Relatorio;
    kavlo::db::Query *Q_Almoxarifado;
    // The rows of the last run as the layout reads them.
    std::unique_ptr<kavlo::report::RowSource> ppBDEPipeline;
    kavlo::report::Report *ppReport;

    // The warehouse codes of the last run, joined by ",", as the header prints them.
    QString Almoxarifado;

    void FormShow() override;
    void Btn_PesquisaAlmoxarifadoClick();
    void B_VisualizaClick(QObject *Sender) override;

    // The entries as the boxes hold them.
    kavlo::balance_sheet::BalanceSheetRequest pedido() const;

    // The choices of "Comparar com", in the list's order.
    enum class Comparacao {
        Nenhum,
        MesAnterior,
        AnoAnterior,
        Ultimos3,
        Ultimos6,
        Ultimos12,
        Personalizado
    };
    Comparacao comparacaoEscolhida() const;
    // The entries and the columns "Comparar com" adds to them; none with "Nenhum".
    kavlo::balance_sheet::ComparisonRequest pedidoComparativo() const;
    // The columns typed in the "Personalizado…" grid, kept for the runs while it is chosen.
    QList<kavlo::balance_sheet::ComparisonPeriod> ColunasPersonalizadas;
    // Opens the grid of columns; OK keeps them and chooses "Personalizado…", Cancel leaves the
    // previous choice. `coluna` and `campo` place the focus on a refused column's box.
    bool EditaColunas(int coluna = 1, kavlo::balance_sheet::RequestField campo =
                                          kavlo::balance_sheet::RequestField::DataInicial);
    // Steps of a run up to the laid-out header: checks the entries (a refused one has told the
    // user, focused its box and ends with a silent abort; a value that is no number reaches the
    // error dialog), runs the balance sheet on Qr_Relatorio and fills ppReport from the result.
    // Preview and print start here; `enquantoRoda` runs on this thread while the statement runs
    // (see ui::runBusy), only when it runs.
    void PreparaRelatorio(const std::function<void()> &enquantoRoda = {});
    // The last run's result.
    const kavlo::balance_sheet::BalanceSheetResult &resultado() const { return m_resultado; }
    // The last comparative run's; the preview shows it when the run compared.
    const kavlo::balance_sheet::ComparisonResult &resultadoComparativo() const
    {
        return m_comparacao;
    }
    // What the preview and the printer show for the last run.
    kavlo::report::Report *relatorioAtual() const;

    // A line of the previewed balance sheet was chosen (double click or Enter): its records
    // open in a window of their own; its group's subtotal opens the whole group's.
    void ppViewer1RowActivated(const kavlo::report::RowHit &hit);
    // What the status line says after a double click on a line that opens no records.
    static QString SemRegistros();

    // The period presets of the date boxes' context menu; each sets start, end and base date.
    enum class Periodo { MesAtual, MesAnterior, AnoAtual, AnoAnterior };
    struct Datas
    {
        QDate inicio, fim, base;
        bool operator==(const Datas &) const = default;
    };
    static Datas datasDe(Periodo periodo, QDate hoje);
    // The presets' today; the screen's defaults on opening keep the real date.
    std::function<QDate()> Hoje = [] { return QDate::currentDate(); };
    // The periods last run by this user, most recent first.
    static QList<Datas> UltimosPeriodos();
    static constexpr int MaxUltimosPeriodos = 5;

private:
    void buildControls();
    void buildComparisonControl();
    void escolheComparacao(int indice);
    // The comparative run: the columns' checks after the main one's, then every column.
    void preparaComparativo(const kavlo::balance_sheet::BalanceSheetRequest &entradas,
                            const std::function<void()> &enquantoRoda);
    void mostraResumoComparacao();
    // The records request of a line's amount, `campoSaldo` of the hit, run as `pedido`; empty
    // when the line has no records list.
    std::optional<kavlo::balance_sheet::DetalheBalancoPedido>
    pedidoDeRegistros(const kavlo::report::RowHit &hit,
                      const kavlo::balance_sheet::BalanceSheetRequest &pedido,
                      const QString &campoSaldo) const;
    // Writes each non-empty line of the warehouse box to list 1, top to bottom.
    void gravaAlmoxarifados();
    QWidget *campo(kavlo::balance_sheet::RequestField field) const;
    void buildPeriodMenu();
    void fillPeriodMenu();
    void aplicaDatas(const Datas &datas);
    static void lembraPeriodo(const Datas &datas);
    // The statement of the active warehouses the user may pick for the chosen company; those
    // already in the box are left out when `semListados`.
    QString almoxarifadosSql(bool semListados) const;
    void carregaNomesAlmoxarifado();
    void mostraNomesAlmoxarifado();

    QMenu *m_periodos = nullptr;
    QMenu *m_ultimos = nullptr;
    QHash<qint64, QString> m_nomesAlmoxarifado;
    // The choice a cancelled "Personalizado…" goes back to.
    int m_comparacaoAnterior = 0;

    QPointer<TF_PesquisaGlobal5> m_pesquisa;
    // The last run, which the preview, its exports and the lists of its lines show.
    kavlo::balance_sheet::BalanceSheetResult m_resultado;
    kavlo::balance_sheet::ComparisonResult m_comparacao;
    // The comparison's layout; it shares the rows of m_comparacao.
    QPointer<kavlo::report::Report> m_relatorioComparativo;
};
