#pragma once

#include "balance_sheet/core/BalanceSheetDetail.h"
#include "dialogs/C_Form5.h"

#include <optional>

class QLabel;
class QLineEdit;
class QTableView;

namespace kavlo::exporting {
struct Table;
}
namespace kavlo::report {
class MemoryRowSource;
class Report;
} // namespace kavlo::report

using kavlo::balance_sheet::DetalheBalancoPedido;

// The records behind a balance sheet line: a grid with its total, a printed A4 listing, shown
// as the core read them (balance_sheet::loadDetail); when their total no longer matches the
// printed amount, the window says so. Nothing is written.
class TF_DetalheBalanco : public TF_Single_Form5
{
    Q_OBJECT

public:
    TF_DetalheBalanco(const DetalheBalancoPedido &pedido,
                      kavlo::balance_sheet::DetailListing registros, QWidget *parent = nullptr);
    ~TF_DetalheBalanco() override;

    const kavlo::balance_sheet::DetailListing &registros() const { return m_registros; }

    QLabel *L_Titulo;
    // Keeps the rows whose texts hold what is typed, in any column.
    QLineEdit *E_Filtro;
    // Sorted by a click on a column's header; Ctrl+C copies the selected rows.
    QTableView *Grid;
    // How many rows are listed, or how many are selected and the sum of their amounts.
    QLabel *L_Selecao;
    QLabel *L_Total;
    QLabel *L_Diferenca;
    QToolButton *B_Imprime;
    QToolButton *B_Exporta;
    kavlo::report::Report *Relatorio;

    void B_ImprimeClick();
    // "Exportar…": the listing as PDF (as printed), XLSX or CSV.
    void B_ExportaClick();
    // The records as a plain table, with the line and the dates above them and the total.
    kavlo::exporting::Table tabela() const;

    // The selected rows as the grid shows them, tab-separated under a header row, amounts in
    // the user's locale with every digit read.
    QString selecaoCopiada() const;

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montaRelatorio();
    void atualizaSelecao();
    void distingueLinhas();
    // The file an export or a print to file proposes: the listing, its line, company, base date.
    QString nomeArquivo() const;
    // The selected rows' places in m_registros, in the grid's order.
    QList<int> linhasSelecionadas() const;

    DetalheBalancoPedido m_pedido;
    kavlo::balance_sheet::DetailListing m_registros;
    std::unique_ptr<kavlo::report::MemoryRowSource> m_linhas;
};
