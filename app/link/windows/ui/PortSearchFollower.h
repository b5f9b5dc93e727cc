// A port search as the operator follows it. A search waits on each silent
// port for the link's time-outs, a minute and more over nine ports, on the
// window's own thread: while it runs, the windows are kept drawn, the port
// being tried is shown where a window asks for it (the set-up window's
// Status box), and Escape ends the search. Nothing else the operator presses
// reaches a window meanwhile, and the windows' own timers wait, so no other
// exchange with an instrument runs inside the search's.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <functional>

#include "link/Identification.h"

namespace orvalis::ui {

class PortSearchFollower : public QObject, public PortSearchObserver {
 public:
  // Follows the searches from now on, while it lives; `showTrying` (may be
  // empty) is given the COM number of each port as its try begins.
  explicit PortSearchFollower(std::function<void(int comNumber)> showTrying = {});
  ~PortSearchFollower() override;
  PortSearchFollower(const PortSearchFollower&) = delete;
  PortSearchFollower& operator=(const PortSearchFollower&) = delete;

  void searchStarted() override;
  void tryingPort(int comNumber) override;
  bool stopRequested() override;
  void searchEnded() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void letWindowsDraw();

  std::function<void(int)> showTrying_;
  PortSearchObserver* previous_ = nullptr;
  QElapsedTimer sinceEvents_;
  bool searching_ = false;
  bool stop_ = false;
};

}  // namespace orvalis::ui
