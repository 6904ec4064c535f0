#pragma once

#include <functional>

class QWidget;

namespace kavlo::module {

// Screens that other parts of the module provide. Each factory creates its screen with the
// given owner (the module's application window).
struct ModuleParts
{
    using Factory = std::function<QWidget *(QWidget *owner)>;

    // The search dialog instance F_PesquisaGlobal5 (a TF_PesquisaGlobal5), created at start-up.
    Factory createSearchDialog;
    // TF_RBalancoPatrimonialFinanceiro.
    Factory createReportScreen;
};

// Where the parts are registered; filled before the first start-up.
ModuleParts &moduleParts();

} // namespace kavlo::module
