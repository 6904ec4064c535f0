#include "ModuleParts.h"

#include "PlaceholderReportScreen.h"

namespace kavlo::module {

namespace {

ModuleParts registeredParts()
{
    ModuleParts parts;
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
