#pragma once

#include "balance_sheet/core/BalanceSheetDetail.h"
#include "dialogs/C_Form5.h"

#include <optional>

class QLabel;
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
    QTableView *Grid;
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

protected:
    void FormShow() override;

private:
    void montaRelatorio();

    DetalheBalancoPedido m_pedido;
    kavlo::balance_sheet::DetailListing m_registros;
    std::unique_ptr<kavlo::report::MemoryRowSource> m_linhas;
};
