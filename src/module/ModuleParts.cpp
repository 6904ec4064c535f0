/*
 * Registers the factories for the real search dialog and report screen, filling the table on the
 * first call of moduleParts() and returning the same changeable object from then on.
 */
#include "module/ModuleParts.h"

#include "balance_sheet/screens/U_RBalancoPatrimonialFinanceiro.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "module/Library.h"

namespace kavlo::module {

namespace {

ModuleParts registeredParts()
{
    ModuleParts parts;
    parts.createSearchDialog = [](QWidget *owner) -> QWidget * {
        return new TF_PesquisaGlobal5(owner);
    };
    parts.createReportScreen = [](QWidget *owner) -> QWidget * {
        // F_PesquisaGlobal5 is read when the screen is created, not at registration, when it may
        // still be null.
        return new TF_RBalancoPatrimonialFinanceiro(
            qobject_cast<TF_PesquisaGlobal5 *>(F_PesquisaGlobal5), owner);
    };
    return parts;
}

} // namespace

ModuleParts &moduleParts()
{
    static ModuleParts parts = registeredParts();
    return parts;
}

} // namespace kavlo::module
