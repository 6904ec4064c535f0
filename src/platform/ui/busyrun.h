#pragma once

#include <functional>

class QWidget;

namespace kavlo::db {
class Database;
}

namespace kavlo::ui {

// Runs database work the user waits for: a busy cursor at once and, when the work still runs a
// second later, a progress window whose "Cancelar" cancels the statement on the server. The
// work runs on a thread of its own (see db::StatementThread), so the windows stay painted; the
// user's input waits meanwhile. The work's failure is rethrown as it came; a run the user
// cancelled ends in a SilentAbort, whatever the work did after the cancel. Without a database
// the work runs here, and fails as it would.
// `meanwhile` runs here once the work has started, before anything waits: what the caller can
// make ready without the database (the window the result will show in) costs the user no time.
void runBusy(QWidget *parent, db::Database *database, const std::function<void()> &work,
             const std::function<void()> &meanwhile = {});

// The progress window's object name, by which tests and helpers tell it from other modal windows.
inline constexpr char BusyWindowName[] = "F_ProgressoConsulta";

} // namespace kavlo::ui
