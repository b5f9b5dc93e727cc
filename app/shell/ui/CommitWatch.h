// An open window that shows rows of the office file follows other
// workstations' commits without the operator asking: a timer of the window
// runs its pass every second and a half, and the pass asks the file
// whether a table it shows has been written (db/ChangeCounters.h), a cheap
// question while nothing has. A pass waits while the window is hidden or a
// message box or modal window is up, so nothing is read again under a
// question or an entry window that works on the rows shown.
#pragma once

#include <functional>

class QTimer;
class QWidget;

namespace orvalis::ui {

inline constexpr const char* kCommitWatchName = "CommitWatch";
inline constexpr int kCommitWatchInterval = 1500;  // ms

// Starts the window's watch (a timer named kCommitWatchName, a child of
// `window`) and returns it.
QTimer* watchCommits(QWidget* window, std::function<void()> pass);

}  // namespace orvalis::ui
