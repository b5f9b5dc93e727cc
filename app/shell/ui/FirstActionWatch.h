// Tells a window when the person first presses a key or a mouse button in
// it. A window that settles itself a moment after it opens (a page brought
// to the front by a timer) uses it to leave alone what the person already
// chose: on a busy workstation that moment can come after the first click.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace orvalis::ui {

class FirstActionWatch : public QObject {
 public:
  // Watches `window` (and every control in it) from now until the first
  // key or mouse press, which calls `acted` once; destroyed with `window`.
  FirstActionWatch(QWidget* window, std::function<void()> acted);
  ~FirstActionWatch() override;

  // Stops watching without calling back.
  void stop();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  std::function<void()> acted_;
  bool watching_ = false;
};

}  // namespace orvalis::ui
