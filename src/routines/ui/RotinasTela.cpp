/*
 * Turns the verdict of problemaPeriodo() into what the user sees: a warning first, then focus on
 * the box at fault. Either box may be null; the warning then has no parent window.
 */
#include "routines/ui/RotinasTela.h"

#include "platform/ui/messagepresenter.h"
#include "routines/RotinasBanco.h"

#include <QWidget>

namespace kavlo::module {

bool ValidaPeriodo(QWidget *dataInicialBox, QWidget *dataFinalBox, db::DayDateTime dataInicial,
                   db::DayDateTime dataFinal)
{
    const std::optional<ProblemaPeriodo> problema = problemaPeriodo(dataInicial, dataFinal);
    if (!problema)
        return true;
    QWidget *box = problema->dataInicial ? dataInicialBox : dataFinalBox;
    ui::showWarning(box ? box->window() : nullptr, problema->mensagem);
    if (box)
        box->setFocus(Qt::OtherFocusReason);
    return false;
}

} // namespace kavlo::module
