/*
 * Keeps the wheel from changing a combo box, through an event filter that the box owns.
 */
#include "platform/ui/nowheel.h"

#include <QComboBox>
#include <QEvent>

namespace kavlo::ui {

namespace {

class WheelFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        // Returning true only keeps the event from the box; Qt passes it to the parent because it
        // is ignored.
        event->ignore(); // the parent scrolls, if it can
        return true;
    }
};

} // namespace

void ignoreWheel(QComboBox *box)
{
    box->installEventFilter(new WheelFilter(box));
}

} // namespace kavlo::ui
