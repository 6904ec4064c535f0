#pragma once

#include "balance_sheet/core/BalanceSheetBatch.h"
#include "platform/db/daydatetime.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class TF_Erro;
class TDataModule_Library;

namespace kavlo::module {

// The module-wide objects, in creation order, and the report screen created last.
extern QWidget *F_PesquisaGlobal5;
extern TF_Erro *F_Erro;
extern TDataModule_Library *DataModule_Library;
extern QPointer<QWidget> F_RBalancoPatrimonialFinanceiro;

// Start-up: the controls layer, the three module-wide objects, the module's date format.
// Needs the host's QApplication. Does nothing when the module is already started.
void StartUp();
bool isStarted();

// The entry points (see kavlo_balanco.h).
void DBSync(const char *hostConnection);
void Ex_F_RBalancoPatrimonialFinanceiro(bool modal);
void LibExit();
// The balance sheet to files without a window: Ex_PDF_ and Ex_Export_ of kavlo_balanco.h.
void Ex_Export_RBalancoPatrimonialFinanceiro(
    const balance_sheet::BalanceSheetFilesRequest &request);

// The session parameter lines the host wrote, which are then deleted.
QString LeParametrosSessao();

// Where MostraTela reads the two clocks from.
struct Clocks
{
    std::function<db::DayDateTime()> server;
    std::function<db::DayDateTime()> local;

    static Clocks system(); // DataHoraServidor and this computer's clock
};

// Shows a report screen: modal after the clock check, then freed; or modeless.
void MostraTela(QWidget *tela, bool modal, const Clocks &clocks = Clocks::system());
// More than 0.125 day (3 hours) apart, in either direction.
bool relogiosDivergem(db::DayDateTime servidor, db::DayDateTime local);

// The set-up and tear-down the module's date edits and grids need.
namespace controls {
void initialize();
void finalize();
} // namespace controls

} // namespace kavlo::module
