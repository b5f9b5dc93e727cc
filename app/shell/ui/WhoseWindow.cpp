// A test window's name as heard: its title and its client.
#include "shell/ui/WhoseWindow.h"

#include <QEvent>
#include <QWidget>

namespace orvalis::ui {
namespace {

constexpr const char* kWindowsClient = "orvalisWindowsClient";
constexpr const char* kTitleWatch = "orvalisTitleWatch";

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
  // Found by its name: a class without its own meta-object would be taken
  // for any child (the window's layout) by a search by type.
  if (!window->findChild<QObject*>(kTitleWatch, Qt::FindDirectChildrenOnly)) {
    auto* watch = new TitleWatch(window);
    watch->setObjectName(kTitleWatch);
    window->installEventFilter(watch);
  }
  window->setProperty(kWindowsClient, client.simplified());
  nameAgain(window);
}

QString windowsClient(const QWidget* window) { return window ? window->property(kWindowsClient).toString() : QString(); }

}  // namespace orvalis::ui
