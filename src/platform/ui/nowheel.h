#pragma once

class QComboBox;

namespace kavlo::ui {

// A list with an entry that opens a window must not be chosen by a wheel passing over it: the
// wheel scrolls what lies under the list instead, and the list changes by click or key only.
void ignoreWheel(QComboBox *box);

} // namespace kavlo::ui
