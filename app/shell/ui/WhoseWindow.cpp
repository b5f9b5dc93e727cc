// A test window's name as heard: its title and its client.
#include "shell/ui/WhoseWindow.h"

#include <QEvent>
#include <QWidget>

namespace orvalis::ui {
namespace {

constexpr const char* kWindowsClient = "orvalisWindowsClient";

void nameAgain(QWidget* window) {
  const QString client = windowsClient(window);
  const QString name = client.isEmpty() ? QString() : window->windowTitle() + ", " + client;
  if (window->accessibleName() != name) window->setAccessibleName(name);
}

// Names the window again when its title changes.
class TitleWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowTitleChange && watched->isWidgetType()) nameAgain(static_cast<QWidget*>(watched));
    return false;
  }
};

}  // namespace

void nameWindowsClient(QWidget* window, const QString& client) {
  if (!window) return;
  if (!window->findChild<TitleWatch*>(QString(), Qt::FindDirectChildrenOnly))
    window->installEventFilter(new TitleWatch(window));
  window->setProperty(kWindowsClient, client.simplified());
  nameAgain(window);
}

QString windowsClient(const QWidget* window) { return window ? window->property(kWindowsClient).toString() : QString(); }

}  // namespace orvalis::ui
