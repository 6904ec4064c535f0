/*
 * Declares a form that overrides the create and show steps of TF_Single_Form5 and pairs an
 * on-screen query and grid with a printable report whose row source stays private.
 */
#pragma once

#include "dialogs/C_Form5.h"

#include <memory>

namespace kavlo::db {
class Query;
}
namespace kavlo::report {
class Report;
}
namespace kavlo::ui {
class DataGrid;
}
namespace kavlo::reportdata {
class QueryReportRows;
}

// The accounting inconsistencies the online accounting recorded, in a grid and as a printable
// report ("Relação Inconsistências Contabilização").
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);
    // Defined out of line because QueryReportRows is only forward-declared here: unique_ptr needs
    // the complete type to delete it.
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QAction *ToolButton1;
    QToolButton *B_Imprime;
    kavlo::db::Query *Q_Inconsistencia;
    kavlo::ui::DataGrid *cxGrid1;
    kavlo::report::Report *Relatorio;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void B_ImprimeClick();
    void RelatorioBeforePrint();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void montaRelatorio();

    std::unique_ptr<kavlo::reportdata::QueryReportRows> Q_Relatorio;
};
