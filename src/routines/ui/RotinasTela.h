#pragma once

#include "platform/db/daydatetime.h"

class QWidget;

namespace kavlo::module {

// The shared routines that speak to the user through the screens.

// Checks a period typed by the user; warns, focuses the box at fault and returns false.
bool ValidaPeriodo(QWidget *dataInicialBox, QWidget *dataFinalBox, db::DayDateTime dataInicial,
                   db::DayDateTime dataFinal);

} // namespace kavlo::module
