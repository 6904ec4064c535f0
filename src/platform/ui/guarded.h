#pragma once

#include "platform/ui/handlerguard.h"

#include <QEvent>

namespace kavlo::ui {

// A widget whose every event handler runs through the handler guard: no exception of a key,
// mouse, show or close handler reaches Qt's event loop.
template <class Base> class Guarded : public Base
{
public:
    using Base::Base;

protected:
    bool event(QEvent *event) override
    {
        bool handled = false;
        runGuarded(this, [&] { handled = Base::event(event); });
        return handled;
    }
};

} // namespace kavlo::ui
