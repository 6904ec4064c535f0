#pragma once

#include "balance_sheet/BalanceSheetStatement.h"
#include "printing/C_Print_Form5.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class TF_PesquisaGlobal5;

namespace kavlo::db {
class Query;
}
namespace kavlo::reportdata {
class QueryReportRows;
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
    QCheckBox *ChkBxOcultarSaldoZero;

    kavlo::db::Query *Q_Empresa;
    kavlo::db::Query *Q_EmpresaLocal;
    kavlo::db::Query *Qr_Relatorio;
    std::unique_ptr<kavlo::reportdata::QueryReportRows> ppBDEPipeline;
    kavlo::report::Report *ppReport;

    // The warehouse codes of the last run, joined by ",", as the header prints them.
    QString Almoxarifado;

    void FormShow() override;
    void Btn_PesquisaAlmoxarifadoClick();
    void B_VisualizaClick(QObject *Sender) override;
    void ppReportBeforePrint();

    // Steps of a run up to the open dataset: checks the entries (a failed check has told the
    // user and ends with a silent abort), writes list 1, binds and opens Qr_Relatorio and sets
    // the header's check box. Preview, print and the PDF of a batch run all start here.
    void PreparaRelatorio();

    // A line of the previewed balance sheet was chosen (double click or Enter): its records
    // open in a window of their own; its group's subtotal opens the whole group's.
    void ppViewer1RowActivated(const kavlo::report::RowHit &hit);

private:
    void buildControls();
    // Writes each non-empty line of the warehouse box to list 1, top to bottom; calls `typed`
    // with each line as typed.
    void gravaAlmoxarifados(const std::function<void(const QString &)> &typed = {});

    QPointer<TF_PesquisaGlobal5> m_pesquisa;
    // The entries of the last run, which the lists of its lines repeat.
    kavlo::balance_sheet::BalanceSheetParams m_parametros;
};
