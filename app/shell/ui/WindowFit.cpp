// Windows fitted to their texts and to the screen.
#include "shell/ui/WindowFit.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPointer>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QWidgetAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "shell/ui/ToolBarPictures.h"
#include "shell/ui/TypingLimit.h"

namespace orvalis::ui {
namespace {

std::optional<QRect>& areaOverride() {
  static std::optional<QRect> area;
  return area;
}

constexpr const char* kCentredMark = "orvalisCentred";
constexpr const char* kBodyScrollName = "orvalisWindowBody";

bool layoutHolds(const QLayout* layout, const QWidget* widget) {
  if (!layout) return false;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (!item) continue;
    if (item->widget() == widget) return true;
    if (item->layout() && layoutHolds(item->layout(), widget)) return true;
  }
  return false;
}

// Widgets that place their own children (a tab widget its pages, a stack
// the page in front): what they hold is not placed by hand.
bool placesItsChildren(const QWidget* widget) {
  return qobject_cast<const QTabWidget*>(widget) || qobject_cast<const QStackedWidget*>(widget) ||
         qobject_cast<const QSplitter*>(widget) || qobject_cast<const QMdiSubWindow*>(widget);
}

// A control placed by hand (by its twips), not by a layout.
bool placedByHand(const QWidget* widget) {
  const QWidget* parent = widget->parentWidget();
  return parent && !widget->isWindow() && !layoutHolds(parent->layout(), widget) && !placesItsChildren(parent);
}

// Containers whose children are their own business (a grid's cells, a spin
// box's editor, a tool bar's buttons).
bool keepsItsOwnChildren(const QWidget* widget) {
  if (qobject_cast<const QScrollArea*>(widget)) return false;
  return qobject_cast<const QAbstractScrollArea*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QComboBox*>(widget) || qobject_cast<const QToolBar*>(widget) ||
         qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QStatusBar*>(widget) ||
         qobject_cast<const QTabBar*>(widget) || qobject_cast<const QAbstractButton*>(widget);
}

std::vector<QWidget*> childControls(QWidget* parent) {
  std::vector<QWidget*> children;
  for (QObject* object : parent->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (child && !child->isWindow()) children.push_back(child);
  }
  return children;
}

bool overlapsRows(const QRect& a, const QRect& b) { return a.top() < b.bottom() && b.top() < a.bottom(); }
bool overlapsColumns(const QRect& a, const QRect& b) { return a.left() < b.right() && b.left() < a.right(); }

// What a hand-placed child needs: its text, or, for a frame of hand-placed
// controls, room for them, or, for a laid-out container, its layout's least.
QSize needOf(const QWidget* child) {
  QSize need = textNeed(child);
  if (!keepsItsOwnChildren(child)) {
    if (child->layout()) {
      need = need.expandedTo(child->minimumSizeHint());
    } else {
      QRect held;
      for (QObject* object : child->children()) {
        auto* inner = qobject_cast<QWidget*>(object);
        if (inner && !inner->isWindow() && inner->isVisibleTo(child)) held |= inner->geometry();
      }
      if (!held.isNull()) need = need.expandedTo(QSize(held.right() + 3, held.bottom() + 3));
    }
  }
  return need;
}

// Grows the hand-placed children of `parent`, innermost first. Children to
// the right of a grown control on its rows move right by as much; those below
// a control grown in height move down.
void growChildren(QWidget* parent) {
  std::vector<QWidget*> children = childControls(parent);
  for (QWidget* child : children)
    if (!keepsItsOwnChildren(child)) growChildren(child);

  std::vector<QWidget*> placed;
  for (QWidget* child : children)
    if (placedByHand(child) && child->isVisibleTo(parent)) placed.push_back(child);
  std::sort(placed.begin(), placed.end(),
            [](const QWidget* a, const QWidget* b) { return a->x() < b->x() || (a->x() == b->x() && a->y() < b->y()); });
  // Controls of one column (one left edge, one width: a column of captions)
  // grow together, so the boxes beside them stay in line.
  std::vector<std::vector<QWidget*>> columns;
  for (QWidget* child : placed) {
    auto same = std::find_if(columns.begin(), columns.end(), [child](const std::vector<QWidget*>& column) {
      return column.front()->x() == child->x() && column.front()->width() == child->width();
    });
    if (same == columns.end()) columns.push_back({child});
    else same->push_back(child);
  }
  for (const std::vector<QWidget*>& column : columns) {
    const int left = column.front()->x(), width = column.front()->width();
    int dx = 0;
    for (QWidget* child : column) dx = std::max(dx, needOf(child).width() - width);
    if (dx <= 0) continue;
    for (QWidget* other : placed) {
      if (std::find(column.begin(), column.end(), other) != column.end() || other->x() < left + width - 2) continue;
      const bool besideOne = std::any_of(column.begin(), column.end(), [other](const QWidget* child) {
        return overlapsRows(other->geometry(), child->geometry());
      });
      if (besideOne) other->move(other->x() + dx, other->y());
    }
    for (QWidget* child : column) {
      child->setMaximumWidth(std::max(child->maximumWidth(), width + dx));
      child->resize(width + dx, child->height());
    }
  }
  for (QWidget* child : placed) {
    const QSize need = needOf(child);
    const QRect before = child->geometry();
    const int dy = need.height() - before.height();
    if (dy > 0) {
      for (QWidget* other : placed)
        if (other != child && other->y() >= before.bottom() - 2 && overlapsColumns(other->geometry(), before))
          other->move(other->x(), other->y() + dy);
      child->setMaximumHeight(std::max(child->maximumHeight(), before.height() + dy));
      child->resize(child->width(), before.height() + dy);
    }
    child->setMinimumSize(child->minimumSize().boundedTo(child->size()));
  }

  // A container laid out by its parent's layout asks that layout for room
  // for its hand-placed controls.
  if (!parent->isWindow() && !parent->layout() && !placedByHand(parent) && !keepsItsOwnChildren(parent) &&
      !placesItsChildren(parent)) {
    const QSize need = needOf(parent);
    if (need.width() > parent->minimumWidth() || need.height() > parent->minimumHeight()) {
      parent->setMaximumSize(parent->maximumSize().expandedTo(need));
      parent->setMinimumSize(parent->minimumSize().expandedTo(need));
    }
  }
}

// Column headers of the window's grids as wide as their captions.
void widenHeaders(QWidget* window) {
  for (QHeaderView* header : window->findChildren<QHeaderView*>()) {
    if (header->orientation() != Qt::Horizontal || !header->isVisibleTo(window) || !header->model()) continue;
    if (header->sectionResizeMode(0) == QHeaderView::Stretch) continue;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int i = 0; i < header->count(); ++i) {
      if (header->isSectionHidden(i) || header->sectionSize(i) == 0) continue;
      const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
      if (text.isEmpty()) continue;
      const int need = header->fontMetrics().horizontalAdvance(text) + 2 * margin + 2;
      if (header->sectionSize(i) < need && header->sectionResizeMode(i) != QHeaderView::Stretch)
        header->resizeSection(i, need);
    }
  }
}

// A list of kinds or pages (a navigator pane) in a layout is as wide as its
// widest entry: a pane that needs scrolling across to read its entries reads
// "Audiometri" and "Client & Te".
void widenLists(QWidget* window) {
  for (QListView* list : window->findChildren<QListView*>()) {
    if (placedByHand(list) || !list->isVisibleTo(window)) continue;
    const QSize need = textNeed(list);
    if (need.width() <= 0) continue;
    if (list->minimumWidth() < need.width()) list->setMinimumWidth(need.width());
    if (list->maximumWidth() < need.width()) list->setMaximumWidth(need.width());
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
}

// A box given its text by the program shows the text's beginning: Qt leaves
// the cursor, and so the view, at the end of a text it is given, which reads
// "o OES Compensation." or "minster Boulevard, Apartment 678" for a value
// too long for its box. What a person types stays where they type it.
void showBeginnings(QWidget* window) {
  for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
    if (box->property("orvalisShowsBeginning").toBool()) continue;
    if (qobject_cast<QAbstractSpinBox*>(box->parentWidget()) || qobject_cast<QComboBox*>(box->parentWidget())) continue;
    box->setProperty("orvalisShowsBeginning", true);
    if (!box->hasFocus()) box->setCursorPosition(0);
    // Typing raises textEdited before textChanged; a text set by the program
    // raises textChanged alone.
    QObject::connect(box, &QLineEdit::textEdited, box, [box] { box->setProperty("orvalisTyped", true); });
    QObject::connect(box, &QLineEdit::textChanged, box, [box] {
      if (box->property("orvalisTyped").toBool()) {
        box->setProperty("orvalisTyped", false);
        return;
      }
      if (!box->hasFocus()) box->setCursorPosition(0);
    });
  }
}

// A text box in a layout with a stated length is given room for what it
// holds (up to twenty characters), so a squeezed layout does not leave it a
// sliver.
void widenTextBoxes(QWidget* window) {
  for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
    if (placedByHand(box) || qobject_cast<QAbstractSpinBox*>(box->parentWidget()) ||
        qobject_cast<QComboBox*>(box->parentWidget()) || typingLimit(box) <= 0)
      continue;
    const int characters = std::clamp(typingLimit(box), 4, 20);
    const int need = box->fontMetrics().averageCharWidth() * characters + 8;
    if (box->minimumWidth() < need && box->maximumWidth() >= need) box->setMinimumWidth(need);
  }
}

// The widget holding the window's body: the main window's central widget,
// or the window itself.
QScrollArea* bodyScroll(QWidget* window) {
  return window->findChild<QScrollArea*>(kBodyScrollName, Qt::FindDirectChildrenOnly);
}

QScrollArea* newBodyScroll() {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(kBodyScrollName);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The scroll area only holds the window's controls: Tab goes to them, and
  // the area follows the focus.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->viewport()->setFocusPolicy(Qt::NoFocus);
  return scroll;
}

// Puts the body of a main window, or of a plain window, into a scroll area.
void scrollBody(QWidget* window) {
  if (auto* main = qobject_cast<QMainWindow*>(window)) {
    if (qobject_cast<QScrollArea*>(main->centralWidget()) || !main->centralWidget()) return;
    QWidget* central = main->takeCentralWidget();
    central->setMinimumSize(central->minimumSize().expandedTo(central->layout() ? central->minimumSizeHint()
                                                                                 : central->size()));
    QScrollArea* scroll = newBodyScroll();
    scroll->setParent(main);
    scroll->setWidget(central);
    main->setCentralWidget(scroll);
    // Shown at once, not when the layout's queued show comes round: the
    // window is on its way to the screen now.
    central->show();
    scroll->show();
    return;
  }
  if (bodyScroll(window)) return;
  auto* body = new QWidget;
  body->setObjectName(window->objectName() + "Body");
  QWidget* menuBar = nullptr;
  if (QLayout* layout = window->layout()) {
    menuBar = layout->menuBar();
    if (menuBar) layout->setMenuBar(nullptr);
    const QSize least = window->minimumSizeHint().expandedTo(window->size());
    body->setLayout(layout);  // takes the layout, and its controls, from the window
    body->setMinimumSize(body->minimumSizeHint().expandedTo(QSize(0, 0)));
    Q_UNUSED(least);
  } else {
    QRect held;
    for (QWidget* child : childControls(window)) {
      if (qobject_cast<QMenuBar*>(child)) {
        menuBar = child;
        continue;
      }
      const QRect place = child->geometry();
      const bool shown = child->isVisibleTo(window);
      child->setParent(body);
      child->setGeometry(place);
      child->setVisible(shown);
      if (shown) held |= place;
    }
    body->setMinimumSize(QSize(held.right() + 1, held.bottom() + 1).expandedTo(window->size()));
  }
  auto* outer = new QVBoxLayout(window);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  if (menuBar) outer->setMenuBar(menuBar);
  QScrollArea* scroll = newBodyScroll();
  scroll->setWidget(body);
  outer->addWidget(scroll);
  body->show();
  scroll->show();
}

bool fitsIn(const QSize& size, const QRect& area) {
  return size.width() <= area.width() && size.height() <= area.height();
}

// The title bar and borders the desktop adds around the window.
QSize frameExtra(const QWidget* window) {
  const QSize extra = window->frameGeometry().size() - window->geometry().size();
  return extra.isValid() ? extra : QSize(0, 0);
}

// ---- tool bars that show all their buttons ---------------------------------

int toolBarLack(QToolBar* bar) {
  if (QLayout* layout = bar->layout()) layout->activate();
  return bar->sizeHint().width() - bar->width();
}

void activateLayouts(QWidget* window) {
  if (QLayout* layout = window->layout()) layout->activate();
  QCoreApplication::sendPostedEvents(window, QEvent::LayoutRequest);
}

// The box layout within `layout` that holds `widget`, and its place there.
QBoxLayout* boxHolding(QLayout* layout, QWidget* widget, int& index) {
  if (!layout) return nullptr;
  if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
    const int at = box->indexOf(widget);
    if (at >= 0) {
      index = at;
      return box;
    }
  }
  for (int i = 0; i < layout->count(); ++i)
    if (QLayoutItem* item = layout->itemAt(i); item && item->layout())
      if (QBoxLayout* found = boxHolding(item->layout(), widget, index)) return found;
  return nullptr;
}

// The buttons that do not fit go to a second row under the first, in order,
// so that the last commands (Back, Exit) are never behind the extension.
QToolBar* splitToolBar(QWidget* window, QToolBar* bar) {
  const QList<QAction*> actions = bar->actions();
  const int spacing = bar->layout() ? bar->layout()->spacing() : 0;
  const QMargins margins = bar->layout() ? bar->layout()->contentsMargins() : QMargins();
  int used = margins.left() + margins.right() +
             bar->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, bar) + 8;
  int first = -1;
  for (int i = 0; i < actions.size(); ++i) {
    QAction* action = actions[i];
    if (!action->isVisible()) continue;
    QWidget* shown = bar->widgetForAction(action);
    const int width = shown ? shown->sizeHint().width() : 8;
    if (used + width > bar->width()) {
      first = i;
      break;
    }
    used += width + spacing;
  }
  if (first <= 0) return nullptr;
  auto* row = new QToolBar(bar->windowTitle());
  QString base = bar->objectName();
  int number = 2;
  if (const int at = base.lastIndexOf("Row"); at > 0) {
    number = base.mid(at + 3).toInt() + 1;
    base = base.left(at);
  }
  row->setObjectName(base + "Row" + QString::number(number));
  row->setMovable(bar->isMovable());
  row->setIconSize(bar->iconSize());
  row->setToolButtonStyle(bar->toolButtonStyle());
  if (auto* main = qobject_cast<QMainWindow*>(window); main && main->toolBarArea(bar) != Qt::NoToolBarArea) {
    main->addToolBarBreak(main->toolBarArea(bar));
    main->addToolBar(main->toolBarArea(bar), row);
  } else {
    int index = -1;
    QBoxLayout* box = bar->parentWidget() ? boxHolding(bar->parentWidget()->layout(), bar, index) : nullptr;
    if (!box) {
      delete row;
      return nullptr;
    }
    box->insertWidget(index + 1, row);
  }
  for (int i = first; i < actions.size(); ++i) {
    QAction* action = actions[i];
    QWidget* placed = nullptr;
    if (qobject_cast<QWidgetAction*>(action)) placed = bar->widgetForAction(action);
    const Qt::ToolButtonStyle style =
        qobject_cast<QToolButton*>(bar->widgetForAction(action))
            ? static_cast<QToolButton*>(bar->widgetForAction(action))->toolButtonStyle()
            : bar->toolButtonStyle();
    bar->removeAction(action);
    row->addAction(action);
    if (placed) placed->show();
    if (auto* button = qobject_cast<QToolButton*>(row->widgetForAction(action))) button->setToolButtonStyle(style);
  }
  row->show();
  return row;
}

// A person who makes the window narrower must not push commands (Back,
// Exit) behind a bar's extension: the window keeps at least the width its
// bars need, as far as the screen allows.
void holdToolBarsInView(QWidget* window, int room) {
  int need = 0;
  for (QToolBar* bar : window->findChildren<QToolBar*>()) {
    if (!bar->isVisibleTo(window) || bar->orientation() != Qt::Horizontal || bar->width() <= 0) continue;
    if (QLayout* layout = bar->layout()) layout->activate();
    need = std::max(need, bar->sizeHint().width() + window->width() - bar->width());
  }
  need = std::min(need, room);
  if (need > window->minimumWidth()) window->setMinimumWidth(need);
}

void fitToolBars(QWidget* window, int room) {
  for (QToolBar* bar : window->findChildren<QToolBar*>()) {
    if (!bar->isVisibleTo(window) || bar->orientation() != Qt::Horizontal) continue;
    activateLayouts(window);
    int lack = toolBarLack(bar);
    if (lack <= 0) continue;
    // A window grows toward the screen's width first (an inner window
    // keeps its place beside the others in its frame).
    if (window->isWindow() && window->width() < room) {
      const int width = std::min(room, window->width() + lack);
      window->setMaximumWidth(std::max(window->maximumWidth(), width));
      window->resize(width, window->height());
      activateLayouts(window);
      lack = toolBarLack(bar);
    }
    // Then the captions go from the buttons that have pictures; each keeps
    // its caption as its tip.
    if (lack > 0) {
      for (QToolButton* button : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->objectName().startsWith("qt_") || button->icon().isNull() || isKeyCaption(button->text()))
          continue;
        if (button->toolTip().isEmpty()) button->setToolTip(button->text());
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
      }
      activateLayouts(window);
      lack = toolBarLack(bar);
    }
    // Then further rows, as many as the buttons need.
    QToolBar* row = bar;
    for (int rows = 1; lack > 0 && rows < 4 && row; ++rows) {
      row = splitToolBar(window, row);
      if (!row) break;
      activateLayouts(window);
      if (QLayout* layout = row->layout()) layout->activate();
      lack = toolBarLack(row);
    }
  }
  activateLayouts(window);
  holdToolBarsInView(window, room);
}

// An inner window of a frame (a control panel's front panel) fitted as a
// window is, within its frame: its buttons with their pictures, its texts
// whole, its tool bars showing every command, and itself inside the frame.
void fitInnerWindow(QMdiSubWindow* sub) {
  QWidget* content = sub->widget();
  QMdiArea* area = sub->mdiArea();
  if (!content || !area) return;
  giveToolBarPictures(content);
  growControlsToText(content);
  const QSize room = area->viewport()->size();
  if (room.width() > 0) fitToolBars(sub, room.width());
  if (QLayout* layout = content->layout()) layout->activate();
  const QSize size = sub->size().expandedTo(sub->minimumSizeHint()).boundedTo(room);
  sub->resize(size);
  const QPoint inside(std::clamp(sub->x(), 0, std::max(0, room.width() - size.width())),
                      std::clamp(sub->y(), 0, std::max(0, room.height() - size.height())));
  sub->move(inside);
}

void widenForStatusPanels(QStatusBar* bar) {
  QWidget* window = bar->window();
  if (!window || !window->isVisible()) return;
  int need = 0, panels = 0;
  for (QLabel* panel : bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    if (!panel->isVisibleTo(bar) || panel->text().isEmpty()) continue;
    need += panel->sizeHint().width() + 8;
    ++panels;
  }
  if (panels == 0) return;
  need += bar->style()->pixelMetric(QStyle::PM_SizeGripSize, nullptr, bar) + 8;
  const int lack = need - bar->width();
  if (lack <= 0) return;
  const QRect area = layoutScreenArea(window);
  const int room = area.width() - frameExtra(window).width();
  const int width = std::min(room, window->width() + lack);
  if (width <= window->width()) return;
  window->setMaximumWidth(std::max(window->maximumWidth(), width));
  window->resize(width, window->height());
}

// ---- windows that follow their data ----------------------------------------

constexpr const char* kCentredAt = "orvalisCentredAt";

// A program window of its own (not a dialog, a splash or a pop-up).
bool mainWindowLike(const QWidget* widget) {
  return widget->isWindow() && widget->windowType() == Qt::Window && !qobject_cast<const QDialog*>(widget) &&
         !qobject_cast<const QMenu*>(widget);
}

// A large window brought in front of another of about its size would leave
// strips of that one (its tool bar above, its status bar below) sticking out
// from behind, read as part of the window in front. The window in front
// takes the little more room that covers the other wholly, where the screen
// has it; a much smaller window in front is read apart and stays as it is.
void coverWindowsBehind(QWidget* window) {
  if (!window || !window->isVisible() || !mainWindowLike(window)) return;
  const QRect area = layoutScreenArea(window);
  const QRect frame = window->frameGeometry();
  QRect cover = frame;
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible() || !mainWindowLike(other)) continue;
    const QRect behind = other->frameGeometry();
    if (!behind.intersects(frame) || frame.contains(behind)) continue;
    const QRect both = cover | behind;
    constexpr int kAtMostMorePercent = 15;
    if (both.width() * 100 > frame.width() * (100 + kAtMostMorePercent) ||
        both.height() * 100 > frame.height() * (100 + kAtMostMorePercent) || !area.contains(both))
      continue;
    cover = both;
  }
  if (cover == frame) return;
  const QSize size = cover.size() - frameExtra(window);
  if (size.width() > window->maximumWidth() || size.height() > window->maximumHeight()) return;
  const bool centred = window->pos() == window->property(kCentredAt).toPoint();
  window->resize(size);
  window->move(cover.topLeft() + (window->pos() - frame.topLeft()));
  if (centred) window->setProperty(kCentredAt, window->pos());
}

class WindowFitter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && !widget->isWindow()) {
      if (auto* sub = qobject_cast<QMdiSubWindow*>(widget); sub && !sub->property(kCentredMark).toBool()) {
        sub->setProperty(kCentredMark, true);
        fitInnerWindow(sub);
      }
    } else if (event->type() == QEvent::Show) {
      // A message box sizes itself as it shows, wrapping its text to the
      // screen: grown to its text's one line beforehand it would run past
      // the screen's edge, cut off.
      if (widget->isWindow() && !qobject_cast<QMenu*>(widget) && !qobject_cast<QMessageBox*>(widget) &&
          !widget->inherits("QTipLabel") &&
          !widget->inherits("QComboBoxPrivateContainer") && !widget->inherits("QCalendarPopup") &&
          widget->windowType() != Qt::Popup && widget->windowType() != Qt::ToolTip) {
        fitWindow(widget);
        coverLater(widget);
      }
    } else if (event->type() == QEvent::WindowActivate && widget->isWindow()) {
      coverLater(widget);
    } else if (event->type() == QEvent::LayoutRequest && qobject_cast<QStatusBar*>(widget) && widget->isVisible()) {
      // A status panel given a longer text: the window widens, as far as the
      // screen lets it, so that the panels read whole.
      QPointer<QStatusBar> bar(static_cast<QStatusBar*>(widget));
      QMetaObject::invokeMethod(
          this, [bar] { if (bar) widenForStatusPanels(bar); }, Qt::QueuedConnection);
    } else if (event->type() == QEvent::Resize && widget->isWindow() && widget->isVisible() &&
               widget->property(kCentredMark).toBool() && !refitting_) {
      // A window whose data made it grow: it stays on the screen, and
      // centred unless the person has moved it.
      QPointer<QWidget> window(widget);
      QMetaObject::invokeMethod(
          this,
          [this, window] {
            if (!window || !window->isVisible()) return;
            refitting_ = true;
            followData(window);
            refitting_ = false;
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // Once the window stands where it was shown or raised.
  void coverLater(QWidget* widget) {
    QPointer<QWidget> window(widget);
    QMetaObject::invokeMethod(
        this, [window] { coverWindowsBehind(window); }, Qt::QueuedConnection);
  }

  static void followData(QWidget* window) {
    const QRect area = layoutScreenArea(window);
    const QRect frame = window->frameGeometry();
    const bool wasCentred = window->pos() == window->property(kCentredAt).toPoint();
    if (!fitsIn(frame.size(), area)) fitWindowToScreen(window);
    if (wasCentred || !area.contains(window->frameGeometry())) {
      centreWindowOnScreen(window);
      window->setProperty(kCentredAt, window->pos());
    }
  }

  bool refitting_ = false;
};

}  // namespace

QRect layoutScreenArea(const QWidget* window) {
  if (areaOverride()) return *areaOverride();
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return QRect(QPoint(0, 0), kDesignScreen);
  QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), kDesignScreen);
}

void setLayoutScreenArea(std::optional<QRect> area) { areaOverride() = area; }

QSize textNeed(const QWidget* control) {
  const QFontMetrics metrics = control->fontMetrics();
  if (auto* label = qobject_cast<const QLabel*>(control)) {
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText) return {};
    if (label->wordWrap()) return QSize(0, label->heightForWidth(label->width()));
    const QSize hint = label->sizeHint();
    return QSize(hint.width(), std::min(hint.height(), metrics.height()));
  }
  if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control)) {
    const auto* button = static_cast<const QAbstractButton*>(control);
    if (button->text().isEmpty()) return {};
    return QSize(button->sizeHint().width(), metrics.height());
  }
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
    if (button->text().isEmpty() || qobject_cast<const QToolBar*>(button->parentWidget())) return {};
    QString text = button->text();
    text.remove('&');
    int width = 0;
    for (const QString& line : text.split('\n')) width = std::max(width, metrics.horizontalAdvance(line));
    width += 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) + 4;
    if (!button->icon().isNull()) width += button->iconSize().width() + 4;
    const int lines = static_cast<int>(text.count('\n')) + 1;
    return QSize(width, lines * metrics.height());
  }
  if (auto* box = qobject_cast<const QGroupBox*>(control)) {
    if (box->title().isEmpty()) return {};
    QString title = box->title();
    title.remove('&');
    return QSize(metrics.horizontalAdvance(title) + 16, 0);
  }
  if (auto* list = qobject_cast<const QListView*>(control)) {
    const int entries = listEntriesWidth(list);
    if (entries <= 0) return {};
    return QSize(entries + list->width() - list->viewport()->width(), 0);
  }
  return {};
}

int listEntriesWidth(const QListView* list) {
  const QAbstractItemModel* model = list->model();
  if (!model || model->rowCount(list->rootIndex()) == 0) return 0;
  const QStyle* style = list->style();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  const bool iconMode = list->viewMode() == QListView::IconMode;
  int widest = 0;
  for (int r = 0; r < model->rowCount(list->rootIndex()) && r < 200; ++r) {
    const QModelIndex index = model->index(r, list->modelColumn(), list->rootIndex());
    const QString text = index.data(Qt::DisplayRole).toString();
    QFont font = list->font();
    if (const QVariant f = index.data(Qt::FontRole); f.isValid()) font = f.value<QFont>();
    int need = QFontMetrics(font).horizontalAdvance(text) + 2 * margin;
    if (!iconMode && index.data(Qt::DecorationRole).isValid())
      need += (list->iconSize().width() > 0 ? list->iconSize().width() : style->pixelMetric(QStyle::PM_SmallIconSize)) +
              2 * margin;
    widest = std::max(widest, need);
  }
  // An entry lies one spacing in from the list's edge; a list of more entries
  // than it shows keeps room for its scroll bar.
  return widest + 2 * list->spacing() + 2;
}

void growControlsToText(QWidget* window) {
  if (!window) return;
  widenHeaders(window);
  widenTextBoxes(window);
  widenLists(window);
  showBeginnings(window);
  growChildren(window);
  // A page behind a tab hears nothing of its controls growing (a hidden
  // widget tells no layout), so its new size would count only once it is
  // shown, and the window would grow then, past the place it was given.
  // Every layout counts its controls afresh, so the window takes the room
  // its widest page needs from the start.
  if (QLayout* top = window->layout()) {
    for (QLayout* layout : window->findChildren<QLayout*>()) layout->invalidate();
    top->invalidate();
    top->activate();
  }
  // A window of hand-placed controls grows to hold them.
  if (!window->layout() && !qobject_cast<QMainWindow*>(window)) {
    const QSize need = needOf(window);
    if (need.width() > window->width() || need.height() > window->height()) {
      const QSize size = window->size().expandedTo(need);
      window->setMaximumSize(window->maximumSize().expandedTo(size));
      window->resize(size);
    }
  }
}

void fitWindowToScreen(QWidget* window) {
  if (!window) return;
  if (QLayout* layout = window->layout()) layout->activate();
  const QRect area = layoutScreenArea(window);
  const QSize extra = frameExtra(window);
  const QSize room = area.size() - extra;
  const QSize wanted = window->size().expandedTo(window->minimumSize());
  if (fitsIn(wanted, QRect(QPoint(0, 0), room))) return;
  // A window whose controls fit the screen though its size does not (a
  // frame sized to the screen before the desktop added its border) is only
  // made smaller; the body scrolls only when the controls need more room
  // than the screen has.
  const QSize least = window->minimumSize().expandedTo(needOf(window)).expandedTo(
      window->layout() ? window->minimumSizeHint() : QSize(0, 0));
  if (fitsIn(least, QRect(QPoint(0, 0), room))) {
    window->resize(wanted.boundedTo(room));
    return;
  }
  scrollBody(window);
  window->setMinimumSize(window->minimumSize().boundedTo(room));
  if (QLayout* layout = window->layout()) {
    layout->invalidate();
    layout->activate();
  }
  window->setMinimumSize(QSize(std::min(window->minimumWidth(), room.width()),
                               std::min(window->minimumHeight(), room.height())));
  window->setMaximumSize(window->maximumSize().expandedTo(QSize(1, 1)));
  // The window takes the room the screen has, so that the body scrolls only
  // in the direction the screen is too small for.
  QSize target = wanted;
  if (QScrollArea* scroll = bodyScroll(window) ? bodyScroll(window)
                            : qobject_cast<QMainWindow*>(window)
                                ? qobject_cast<QScrollArea*>(static_cast<QMainWindow*>(window)->centralWidget())
                                : nullptr;
      scroll && scroll->widget()) {
    QWidget* body = scroll->widget();
    const QSize bodyNeed = body->minimumSize().expandedTo(body->minimumSizeHint());
    const QSize chrome = window->size() - scroll->viewport()->size();
    QSize whole = bodyNeed + chrome;
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    if (whole.height() > room.height()) whole.rwidth() += bar;
    if (whole.width() > room.width()) whole.rheight() += bar;
    target = target.expandedTo(whole);
  }
  window->resize(target.boundedTo(room));
}

void centreWindowOnScreen(QWidget* window) {
  if (!window) return;
  const QRect area = layoutScreenArea(window);
  const QSize outer = window->size() + frameExtra(window);
  const QPoint corner(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                      area.top() + std::max(0, (area.height() - outer.height()) / 2));
  window->move(corner);
}

void fitWindow(QWidget* window) {
  if (!window) return;
  giveToolBarPictures(window);
  growControlsToText(window);
  fitToolBars(window, layoutScreenArea(window).width() - frameExtra(window).width());
  fitWindowToScreen(window);
  if (!window->property(kCentredMark).toBool()) {
    window->setProperty(kCentredMark, true);
    centreWindowOnScreen(window);
    window->setProperty(kCentredAt, window->pos());
  }
}

void installWindowFitter() {
  static WindowFitter* fitter = nullptr;
  if (fitter || !qApp) return;
  fitter = new WindowFitter(qApp);
  qApp->installEventFilter(fitter);
}

}  // namespace orvalis::ui
