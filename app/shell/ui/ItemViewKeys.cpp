// The keys of lists, trees and grids that act on a click, in one place.
#include "shell/ui/ItemViewKeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QTableView>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>
#include <utility>

namespace orvalis::ui {
namespace {

// Set on a view whose keys act here.
constexpr const char* kKeysActAsClicks = "orvalisKeysActAsClicks";

class ViewKeys : public QObject {
 public:
  using Act = std::function<void(const QModelIndex&)>;
  ViewKeys(QAbstractItemView* view, Act choose, Act open, bool spaceOpens)
      : QObject(view), view_(view), choose_(std::move(choose)), open_(std::move(open)), spaceOpens_(spaceOpens) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != view_) return false;
    if (event->type() == QEvent::KeyRelease) {
      // The view has moved by the key by the time it is let go: the line it
      // landed on is chosen then, after every other hand on the key.
      if (std::exchange(pressed_, false) && choose_) {
        const QModelIndex now = view_->currentIndex();
        if (now.isValid() && now != before_) choose_(now);
      }
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = !(key->modifiers() & ~Qt::KeypadModifier);
    const bool returnKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (plain && open_ && (returnKey || (spaceOpens_ && key->key() == Qt::Key_Space))) {
      open_(view_->currentIndex());
      return true;
    }
    if (plain && key->key() == Qt::Key_Space && choose_ && !view_->editTriggers().testFlag(QAbstractItemView::AnyKeyPressed)) {
      // Space would look for a line beginning with a blank (a client's line
      // does) and go there: it chooses the line the keys are on, no other.
      if (view_->currentIndex().isValid()) choose_(view_->currentIndex());
      return true;
    }
    if (!key->isAutoRepeat() || !pressed_) before_ = view_->currentIndex();
    pressed_ = true;
    return false;
  }

 private:
  QAbstractItemView* view_;
  Act choose_;
  Act open_;
  bool spaceOpens_;
  bool pressed_ = false;
  QPersistentModelIndex before_;
};

void install(QAbstractItemView* view, ViewKeys::Act choose, ViewKeys::Act open, bool spaceOpens) {
  if (!view) return;
  view->installEventFilter(new ViewKeys(view, std::move(choose), std::move(open), spaceOpens));
  view->setProperty(kKeysActAsClicks, true);
}

ViewKeys::Act onCurrent(std::function<void()> act) {
  return [act = std::move(act)](const QModelIndex&) { act(); };
}

// How many connections a signal of an object has, whoever made them.
struct SignalReceivers : QObject {
  static int of(const QObject* object, const char* signal) {
    using Receivers = int (QObject::*)(const char*) const;
    const Receivers receivers = &SignalReceivers::receivers;
    return (object->*receivers)(signal);
  }
};

// The signals of each kind of view that say a line was clicked, pressed or
// double-clicked, and how many connections the toolkit makes to each itself
// (a list widget hands its view's clicks on as its items'), read once from a
// view of that kind as it is made. (An activation the view says on Return as
// on a double click: the keys give it already.)
struct ClickSignals {
  std::vector<const char*> names;
  std::vector<int> own;
};

template <class View>
ClickSignals clickSignalsOf(std::vector<const char*> extra) {
  std::vector<const char*> names = {SIGNAL(pressed(QModelIndex)), SIGNAL(clicked(QModelIndex)),
                                    SIGNAL(doubleClicked(QModelIndex))};
  names.insert(names.end(), extra.begin(), extra.end());
  View plain;
  std::vector<int> own;
  for (const char* s : names) own.push_back(SignalReceivers::of(&plain, s));
  return {names, own};
}

const ClickSignals& clickSignals(const QAbstractItemView* view) {
  static const ClickSignals list = clickSignalsOf<QListWidget>(
      {SIGNAL(itemPressed(QListWidgetItem*)), SIGNAL(itemClicked(QListWidgetItem*)),
       SIGNAL(itemDoubleClicked(QListWidgetItem*))});
  static const ClickSignals tree = clickSignalsOf<QTreeWidget>(
      {SIGNAL(itemPressed(QTreeWidgetItem*, int)), SIGNAL(itemClicked(QTreeWidgetItem*, int)),
       SIGNAL(itemDoubleClicked(QTreeWidgetItem*, int))});
  static const ClickSignals table = clickSignalsOf<QTableWidget>(
      {SIGNAL(itemPressed(QTableWidgetItem*)), SIGNAL(itemClicked(QTableWidgetItem*)),
       SIGNAL(itemDoubleClicked(QTableWidgetItem*)), SIGNAL(cellPressed(int, int)), SIGNAL(cellClicked(int, int)),
       SIGNAL(cellDoubleClicked(int, int))});
  static const ClickSignals listView = clickSignalsOf<QListView>({});
  static const ClickSignals treeView = clickSignalsOf<QTreeView>({});
  static const ClickSignals tableView = clickSignalsOf<QTableView>({});
  if (qobject_cast<const QListWidget*>(view)) return list;
  if (qobject_cast<const QTreeWidget*>(view)) return tree;
  if (qobject_cast<const QTableWidget*>(view)) return table;
  if (qobject_cast<const QListView*>(view)) return listView;
  if (qobject_cast<const QTreeView*>(view)) return treeView;
  return tableView;
}

}  // namespace

void chooseRecordsByKeys(QAbstractItemView* view, std::function<void(const QModelIndex&)> choose,
                         std::function<void(const QModelIndex&)> open) {
  install(view, std::move(choose), std::move(open), false);
}

void onReturn(QAbstractItemView* view, std::function<void()> act) { install(view, {}, onCurrent(std::move(act)), false); }

void onReturnOrSpace(QAbstractItemView* view, std::function<void()> act) {
  install(view, {}, onCurrent(std::move(act)), true);
}

bool keysActAsClicks(const QAbstractItemView* view) { return view && view->property(kKeysActAsClicks).toBool(); }

bool actsOnClicks(const QAbstractItemView* view) {
  if (!view) return false;
  const ClickSignals& kind = clickSignals(view);
  for (std::size_t i = 0; i < kind.names.size(); ++i)
    if (SignalReceivers::of(view, kind.names[i]) > kind.own[i]) return true;
  return false;
}

}  // namespace orvalis::ui
