/*
 * Carries the keyboard from one MDI sub-window to another when Tab runs off the end of the first.
 * The focused control's window is found by climbing its parents, and its stops are listed anew at
 * each Tab, so no state is kept. Only a control at the end of that list starts the search for a
 * neighbour.
 */
#include "shell/ui/InnerWindowTabs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <vector>

namespace orvalis::ui {

namespace {

// The stops of an inner window Tab can reach now, in its keyboard order.
std::vector<QWidget*> stopsOf(QMdiSubWindow* inner) {
  std::vector<QWidget*> stops;
  QWidget* content = inner->widget();
  if (!content) return stops;
  // The focus chain is a ring through the whole window, so the walk ends on returning to the
  // content.
  for (QWidget* w = content->nextInFocusChain(); w && w != content; w = w->nextInFocusChain()) {
    if (!content->isAncestorOf(w)) continue;
    if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisible() && w->isEnabled())
      stops.push_back(w);
  }
  return stops;
}

QMdiSubWindow* innerWindowOf(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (auto* inner = qobject_cast<QMdiSubWindow*>(w)) return inner;
  return nullptr;
}

}  // namespace

bool tabOnToTheNextInnerWindow(QWidget* focus, const QKeyEvent* key) {
  if (!focus || focus != QApplication::focusWidget()) return false;
  if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return false;
  const bool back = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
  if (!back && key->key() != Qt::Key_Tab) return false;
  QMdiSubWindow* inner = innerWindowOf(focus);
  QMdiArea* area = inner ? inner->mdiArea() : nullptr;
  if (!area) return false;
  const std::vector<QWidget*> stops = stopsOf(inner);
  if (stops.empty() || focus != (back ? stops.front() : stops.back())) return false;
  // The inner windows that show, in the frame's order, from the one after
  // (or before) this one round to this one.
  const QList<QMdiSubWindow*> all = area->subWindowList(QMdiArea::CreationOrder);
  const qsizetype here = all.indexOf(inner);
  for (qsizetype step = 1; step < all.size(); ++step) {
    // With four windows and this one at 1, forward tries 2, 3, 0 and back tries 0, 3, 2.
    QMdiSubWindow* next = all[(here + (back ? all.size() - step : step)) % all.size()];
    if (!next->isVisible() || next->isMinimized()) continue;
    const std::vector<QWidget*> theirs = stopsOf(next);
    if (theirs.empty()) continue;
    // Activating can restore the window's earlier focus, so the stop is focused after it.
    area->setActiveSubWindow(next);
    (back ? theirs.back() : theirs.front())->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
  }
  return false;
}

}  // namespace orvalis::ui
