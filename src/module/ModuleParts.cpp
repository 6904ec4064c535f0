#include "module/ModuleParts.h"

#include "dialogs/C_PesquisaGlobal5.h"
#include "module/PlaceholderReportScreen.h"

namespace kavlo::module {

namespace {

ModuleParts registeredParts()
{
    ModuleParts parts;
    parts.createSearchDialog = [](QWidget *owner) -> QWidget * {
        return new TF_PesquisaGlobal5(owner);
    };
    parts.createReportScreen = [](QWidget *owner) -> QWidget * {
        return new PlaceholderReportScreen(owner);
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
