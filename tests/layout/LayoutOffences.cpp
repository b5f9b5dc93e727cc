#include "layout/LayoutOffences.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWidgetAction>
#include <algorithm>
#include <functional>

namespace orvalis::testing {
namespace {

// Qt's own parts of a control (a tool bar's extension, a scroll area's
// viewport, a tab bar's scroll buttons) are named "qt_...".
bool qtPart(const QWidget* widget) { return widget->objectName().startsWith("qt_"); }

QString controlName(const QWidget* control) {
  if (!control->objectName().isEmpty() && !qtPart(control)) return control->objectName();
  QString name = control->metaObject()->className();
  for (const QWidget* up = control->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
    if (!up->objectName().isEmpty() && !qtPart(up)) return name + " in " + up->objectName();
  return name;
}

// Inside a control that draws its own parts (a grid's editors, a spin box's
// line, a tab bar's scroll buttons), or in a tool bar (checked on its own).
bool partOfAnotherControl(const QWidget* control, const QWidget* window) {
  for (const QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget()) {
    if (qobject_cast<const QScrollArea*>(up) || qobject_cast<const QMdiArea*>(up)) continue;
    if (qobject_cast<const QAbstractScrollArea*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
        qobject_cast<const QComboBox*>(up) || qobject_cast<const QToolBar*>(up) || qobject_cast<const QTabBar*>(up))
      return true;
  }
  return false;
}

// The width of the control a person sees: its own, less what the frames
// around it cut off (a scroll area's body is seen by scrolling).
int seenWidth(const QWidget* control, const QWidget* window) {
  QRect seen = control->rect();
  const QWidget* child = control;
  for (const QWidget* up = control->parentWidget(); up && up != window->parentWidget(); up = up->parentWidget()) {
    if (qobject_cast<const QScrollArea*>(up->parentWidget())) break;  // the scrolled body
    if (qobject_cast<const QMdiSubWindow*>(child)) break;             // an inner window, checked on its own
    seen = seen.translated(child->pos()).intersected(up->rect());
    seen.translate(-child->pos());
    child = up;
    if (up == window) break;
  }
  return std::max(0, seen.width());
}

QString plain(QString text) {
  text.remove('&');
  return text;
}

int widestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

// What a caption needs, measured apart from the fitting code: the text's
// advance and the least the control draws around it.
int textWidthNeeded(const QWidget* control) {
  const QFontMetrics metrics = control->fontMetrics();
  const QStyle* style = control->style();
  if (auto* label = qobject_cast<const QLabel*>(control)) {
    if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText ||
        Qt::mightBeRichText(label->text()))
      return 0;
    const int indent = label->indent() > 0 ? label->indent() : 0;
    return widestLine(metrics, label->text()) + 2 * (label->frameWidth() + label->margin()) + indent;
  }
  if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control)) {
    const auto* button = static_cast<const QAbstractButton*>(control);
    if (button->text().isEmpty()) return 0;
    const bool check = qobject_cast<const QCheckBox*>(control);
    const int indicator =
        style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, control);
    const int spacing =
        style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, control);
    return indicator + spacing + widestLine(metrics, plain(button->text()));
  }
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
    if (button->text().isEmpty()) return 0;
    if (auto* tool = qobject_cast<const QToolButton*>(control); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly &&
                                                               !tool->icon().isNull())
      return 0;
    int need = widestLine(metrics, plain(button->text())) + 4;
    if (!button->icon().isNull()) need += button->iconSize().width();
    return need;
  }
  if (auto* box = qobject_cast<const QGroupBox*>(control)) {
    if (box->title().isEmpty()) return 0;
    return metrics.horizontalAdvance(plain(box->title())) + 8;
  }
  return 0;
}

// The room a line edit paints its text in, as the line edit itself works it
// out: the style's contents rectangle less the text margins and the two
// pixels it keeps on each side.
int lineEditRoom(const QLineEdit* edit) {
  QStyleOptionFrame frame;
  frame.initFrom(edit);
  frame.rect = edit->rect();
  frame.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) : 0;
  frame.midLineWidth = 0;
  frame.state |= QStyle::State_Sunken;
  if (edit->isReadOnly()) frame.state |= QStyle::State_ReadOnly;
  const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &frame, edit);
  const QMargins margins = edit->textMargins();
  return contents.width() - margins.left() - margins.right() - 4;
}

int comboRoom(const QComboBox* combo) {
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  option.frame = combo->hasFrame();
  option.currentText = combo->currentText();
  option.rect = combo->rect();
  const QRect field =
      combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
  int room = field.width();
  if (!combo->itemIcon(combo->currentIndex()).isNull()) room -= combo->iconSize().width() + 4;
  return room;
}

// A text a person sees cut: a label, a button's caption, a read-only box,
// the chosen entry of a list box that is not typed into.
void checkTexts(QWidget* window, const std::function<void(const QString&, const QString&)>& say) {
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!control->isVisible() || control->window() != window || partOfAnotherControl(control, window) ||
        qtPart(control))
      continue;
    if (auto* label = qobject_cast<QLabel*>(control); label && label->wordWrap() && !label->text().isEmpty()) {
      const int need = label->heightForWidth(label->width());
      if (need > label->height() + 1)
        say(controlName(control), QString("wrapped text needs %1 px of height, has %2").arg(need).arg(label->height()));
      continue;
    }
    int need = textWidthNeeded(control);
    int room = seenWidth(control, window);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      // A box a person types into scrolls its text as they type; a box that
      // only shows a value must show it whole.
      if (!edit->isReadOnly() && edit->isEnabled()) continue;
      if (edit->displayText().isEmpty()) continue;
      need = edit->fontMetrics().horizontalAdvance(edit->displayText());
      room = lineEditRoom(edit) - (edit->width() - seenWidth(control, window));
      if (need > room + 1)
        say(controlName(control),
            QString("shows \"%1\" cut: needs %2 px, has %3").arg(edit->displayText()).arg(need).arg(room));
      continue;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
      if (combo->isEditable() || combo->currentText().isEmpty()) continue;
      need = combo->fontMetrics().horizontalAdvance(combo->currentText());
      room = comboRoom(combo) - (combo->width() - seenWidth(control, window));
      if (need > room + 1)
        say(controlName(control),
            QString("shows \"%1\" cut: needs %2 px, has %3").arg(combo->currentText()).arg(need).arg(room));
      continue;
    }
    if (need == 0) continue;
    if (need > room + 1) say(controlName(control), QString("text needs %1 px, shows %2").arg(need).arg(room));
  }
}

// Column headers narrower than their captions.
void checkHeaders(QWidget* window, const std::function<void(const QString&, const QString&)>& say) {
  for (QHeaderView* header : window->findChildren<QHeaderView*>()) {
    if (!header->isVisible() || header->window() != window || header->orientation() != Qt::Horizontal ||
        !header->model())
      continue;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int seenRight = header->viewport()->width();
    for (int i = 0; i < header->count(); ++i) {
      if (header->isSectionHidden(i) || header->sectionSize(i) == 0) continue;
      const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
      if (text.isEmpty()) continue;
      const int need = widestLine(header->fontMetrics(), text) + 2 * margin;
      const QString grid = controlName(header->parentWidget() ? header->parentWidget() : header);
      if (need > header->sectionSize(i) + 1) {
        say(grid, QString("column header \"%1\" needs %2 px, has %3").arg(text).arg(need).arg(header->sectionSize(i)));
        continue;
      }
      // A header the grid's edge cuts, with no scroll bar to bring it in.
      const int left = header->sectionViewportPosition(i);
      auto* view = qobject_cast<QAbstractScrollArea*>(header->parentWidget());
      const bool scrolls = view && view->horizontalScrollBar()->isVisible();
      if (!scrolls && left < seenRight && left + header->sectionSize(i) > seenRight + 1)
        say(grid, QString("column \"%1\" is cut by the grid's edge (%2 of %3 px shown)")
                      .arg(text)
                      .arg(seenRight - left)
                      .arg(header->sectionSize(i)));
    }
  }
}

// The texts of list and outline entries, and of grid cells, that a person
// sees cut; and small grids whose rows or columns cannot all be seen.
void checkItemViews(QWidget* window, const std::function<void(const QString&, const QString&)>& say) {
  for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
    if (!view->isVisible() || view->window() != window || qobject_cast<QHeaderView*>(view) || !view->model() ||
        partOfAnotherControl(view, window))
      continue;
    QAbstractItemModel* model = view->model();
    const QRect viewport = view->viewport()->rect();
    const bool scrollsAcross = view->horizontalScrollBar()->isVisible();
    const QString name = controlName(view);
    const QStyle* style = view->style();
    const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;

    if (auto* table = qobject_cast<QTableView*>(view)) {
      QHeaderView* across = table->horizontalHeader();
      QHeaderView* down = table->verticalHeader();
      int width = 0, height = 0, rows = 0;
      for (int c = 0; c < model->columnCount(); ++c)
        if (!table->isColumnHidden(c)) width += across->sectionSize(c);
      for (int r = 0; r < model->rowCount(); ++r)
        if (!table->isRowHidden(r)) {
          height += down->sectionSize(r);
          ++rows;
        }
      if (!scrollsAcross && width > viewport.width() + 1 && table->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        say(name, QString("shows %1 of its %2 px of columns, with no scroll bar").arg(viewport.width()).arg(width));
      if (!table->verticalScrollBar()->isVisible() && height > viewport.height() + 1 &&
          table->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        say(name, QString("shows %1 of its %2 px of rows, with no scroll bar").arg(viewport.height()).arg(height));
      if (rows > 0 && viewport.height() < std::min(height, down->sectionSize(0)) - 1)
        say(name, QString("shows less than one row (%1 of %2 px)").arg(viewport.height()).arg(down->sectionSize(0)));
      // Cell texts wider than their cells, among the cells in view.
      for (int r = 0; r < model->rowCount(); ++r) {
        if (table->isRowHidden(r)) continue;
        const int y = table->rowViewportPosition(r);
        if (y >= viewport.height()) break;
        if (y + down->sectionSize(r) <= 0) continue;
        for (int c = 0; c < model->columnCount(); ++c) {
          if (table->isColumnHidden(c) || across->sectionSize(c) == 0) continue;
          const QModelIndex index = model->index(r, c);
          if (table->columnSpan(r, c) > 1 || table->rowSpan(r, c) > 1) continue;
          const QString text = index.data(Qt::DisplayRole).toString();
          if (text.trimmed().isEmpty()) continue;
          const int x = table->columnViewportPosition(c);
          if (x >= viewport.width() || x + across->sectionSize(c) <= 0) continue;
          QFont font = view->font();
          if (const QVariant f = index.data(Qt::FontRole); f.isValid()) font = f.value<QFont>();
          const QFontMetrics metrics(font);
          const int width = across->sectionSize(c);
          int need = metrics.horizontalAdvance(text.trimmed()) + 2 * textMargin;
          int tall = 0;
          if (table->wordWrap() && text.trimmed().contains(' ')) {
            // Wrapped in its cell: every word fits the width, every line the height.
            need = 0;
            for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
              need = std::max(need, metrics.horizontalAdvance(word) + 2 * textMargin);
            tall = metrics.boundingRect(QRect(0, 0, std::max(1, width - 2 * textMargin), 10000), Qt::TextWordWrap, text)
                       .height();
          }
          if (need > width + 1 || tall > down->sectionSize(r) + 1)
            say(name, QString("cell %1,%2 shows \"%3\" cut: needs %4x%5 px, has %6x%7")
                          .arg(r)
                          .arg(c)
                          .arg(text)
                          .arg(need)
                          .arg(tall)
                          .arg(width)
                          .arg(down->sectionSize(r)));
        }
      }
      continue;
    }

    // Lists and outlines: each entry in view, each column.
    auto* list = qobject_cast<QListView*>(view);
    const bool iconMode = list && list->viewMode() == QListView::IconMode;
    std::vector<QModelIndex> indexes;
    std::function<void(const QModelIndex&)> gather = [&](const QModelIndex& parent) {
      for (int r = 0; r < model->rowCount(parent) && indexes.size() < 400; ++r) {
        for (int c = 0; c < model->columnCount(parent); ++c) indexes.push_back(model->index(r, c, parent));
        auto* tree = qobject_cast<QTreeView*>(view);
        const QModelIndex first = model->index(r, 0, parent);
        if (tree && tree->isExpanded(first)) gather(first);
      }
    };
    gather(view->rootIndex());
    for (const QModelIndex& index : indexes) {
      const QRect place = view->visualRect(index);
      if (!place.isValid() || !place.intersects(viewport)) continue;
      const QString text = index.data(Qt::DisplayRole).toString();
      if (text.trimmed().isEmpty()) continue;
      QFont font = view->font();
      if (const QVariant f = index.data(Qt::FontRole); f.isValid()) font = f.value<QFont>();
      const QFontMetrics metrics(font);
      // A null icon takes no room beside the text (a file model gives one
      // until it has read the folder's picture).
      const QVariant decoration = index.data(Qt::DecorationRole);
      const bool picture = decoration.isValid() &&
                           !(decoration.typeId() == QMetaType::QIcon && decoration.value<QIcon>().isNull());
      const int textNeed = metrics.horizontalAdvance(text) + 2 * textMargin;
      int need = textNeed;
      int room = place.width();
      if (iconMode) {
        if (list->wordWrap()) {
          // Wrapped under its picture: each word must fit the item.
          for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
            need = std::max(need == textNeed ? 0 : need, metrics.horizontalAdvance(word) + 2 * textMargin);
        }
      } else if (picture) {
        need += view->iconSize().width() > 0 ? view->iconSize().width() + 2 * textMargin
                                             : style->pixelMetric(QStyle::PM_SmallIconSize) + 2 * textMargin;
      }
      // A flat list (a navigator pane, a list of kinds) shows its entries
      // whole; an outline may be scrolled across to its deeper lines.
      if (!scrollsAcross || list) room = std::min(place.right(), viewport.right()) - place.left() + 1;
      if (need > room + 1)
        say(name, QString("entry \"%1\" is cut: needs %2 px, shows %3").arg(text).arg(need).arg(room));
    }
  }
}

// Tab captions cut by their tabs.
void checkTabs(QWidget* window, const std::function<void(const QString&, const QString&)>& say) {
  for (QTabBar* bar : window->findChildren<QTabBar*>()) {
    if (!bar->isVisible() || bar->window() != window) continue;
    const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int i = 0; i < bar->count(); ++i) {
      if (!bar->isTabVisible(i)) continue;
      const QString text = plain(bar->tabText(i));
      if (text.isEmpty()) continue;
      int need = bar->fontMetrics().horizontalAdvance(text) + space;
      if (!bar->tabIcon(i).isNull()) need += bar->iconSize().width() + 4;
      const QRect tab = bar->tabRect(i);
      if (need > tab.width() + 1)
        say(controlName(bar->parentWidget() ? bar->parentWidget() : bar),
            QString("tab \"%1\" is cut: needs %2 px, has %3").arg(text).arg(need).arg(tab.width()));
      else if (tab.right() > bar->width() + 1 && !bar->usesScrollButtons())
        say(controlName(bar->parentWidget() ? bar->parentWidget() : bar),
            QString("tab \"%1\" runs past the tab bar").arg(text));
    }
  }
}

// A status bar's message wider than the bar.
void checkStatusBars(QWidget* window, const std::function<void(const QString&, const QString&)>& say) {
  for (QStatusBar* bar : window->findChildren<QStatusBar*>()) {
    if (!bar->isVisible() || bar->window() != window || bar->currentMessage().isEmpty()) continue;
    const int need = bar->fontMetrics().horizontalAdvance(bar->currentMessage()) + 8;
    if (need > bar->width())
      say(controlName(bar), QString("message \"%1\" is cut: needs %2 px, has %3")
                                .arg(bar->currentMessage())
                                .arg(need)
                                .arg(bar->width()));
  }
}

bool showsPicture(const QIcon& icon, const QSize& size) {
  return !icon.isNull() && !icon.pixmap(size.isValid() ? size : QSize(16, 16)).isNull();
}

// Every command in view: no tool bar hides buttons behind its extension,
// every tool bar button shows its picture, and no button's face is blank.
void checkButtons(QWidget* window, const std::function<void(const QString&, const QString&)>& say) {
  for (QToolBar* bar : window->findChildren<QToolBar*>()) {
    if (!bar->isVisible() || bar->window() != window) continue;
    auto* extension = bar->findChild<QToolButton*>("qt_toolbar_ext_button", Qt::FindDirectChildrenOnly);
    if (extension && extension->isVisible()) {
      QStringList hidden;
      for (QAction* action : bar->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        QWidget* shown = bar->widgetForAction(action);
        if (!shown || !shown->isVisible())
          hidden << (action->objectName().isEmpty() ? plain(action->text()) : action->objectName());
      }
      say(controlName(bar), "commands hidden behind the tool bar's extension: " + hidden.join(", "));
    }
    for (QAction* action : bar->actions()) {
      if (action->isSeparator() || !action->isVisible() || qobject_cast<QWidgetAction*>(action)) continue;
      auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
      if (!button || !button->isVisible()) continue;
      if (!showsPicture(button->icon(), button->iconSize()) || button->toolButtonStyle() == Qt::ToolButtonTextOnly)
        say(controlName(bar) + "." + (action->objectName().isEmpty() ? plain(action->text()) : action->objectName()),
            "tool bar button without a picture");
    }
    // Buttons placed on the bar as widgets of their own.
    for (QToolButton* button : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
      if (!button->isVisible() || qtPart(button) || button->defaultAction()) continue;
      if (button->arrowType() != Qt::NoArrow) continue;
      if (!showsPicture(button->icon(), button->iconSize()) || button->toolButtonStyle() == Qt::ToolButtonTextOnly)
        say(controlName(bar) + "." + controlName(button), "tool bar button without a picture");
    }
  }
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || button->window() != window || qtPart(button)) continue;
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) continue;
    // A grid's, spin box's or tab bar's own buttons are parts of that control.
    bool inner = false;
    for (const QWidget* up = button->parentWidget(); up && up != window && !inner; up = up->parentWidget())
      inner = (qobject_cast<const QAbstractScrollArea*>(up) && !qobject_cast<const QScrollArea*>(up) &&
               !qobject_cast<const QMdiArea*>(up)) ||
              qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up) ||
              qobject_cast<const QTabBar*>(up);
    if (inner) continue;
    const bool text = !plain(button->text()).trimmed().isEmpty();
    const bool picture = showsPicture(button->icon(), button->iconSize());
    if (auto* tool = qobject_cast<QToolButton*>(button)) {
      if (tool->arrowType() != Qt::NoArrow) continue;
      const bool drawsPicture = picture && tool->toolButtonStyle() != Qt::ToolButtonTextOnly;
      if (!text && !drawsPicture) say(controlName(button), "button shows neither a picture nor a caption");
      continue;
    }
    if (!text && !picture) say(controlName(button), "button shows neither a picture nor a caption");
  }
}

// Inner windows and frames inside the frame around them.
void checkInnerWindows(QWidget* window, const std::function<void(const QString&, const QString&)>& say) {
  for (QMdiArea* area : window->findChildren<QMdiArea*>()) {
    if (!area->isVisible() || area->window() != window) continue;
    const QRect room = area->viewport()->rect();
    for (QMdiSubWindow* sub : area->subWindowList()) {
      if (!sub->isVisible()) continue;
      // A minimised inner window is its title bar alone: a person gets the
      // window back only if that bar is in view.
      if (sub->isMinimized()) {
        if (!room.contains(sub->geometry()))
          say(controlName(sub->widget() ? sub->widget() : sub),
              QString("minimised inner window at %1,%2 lies out of its %3x%4 frame's view")
                  .arg(sub->x())
                  .arg(sub->y())
                  .arg(room.width())
                  .arg(room.height()));
        // Nor may a window in front of it cover its title bar.
        const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
        for (qsizetype i = stack.indexOf(sub) + 1; i < stack.size(); ++i)
          if (stack[i]->isVisible() && !stack[i]->isMinimized() && stack[i]->geometry().intersects(sub->geometry()))
            say(controlName(sub->widget() ? sub->widget() : sub),
                QString("minimised inner window lies behind %1").arg(controlName(stack[i]->widget() ? stack[i]->widget() : stack[i])));
        continue;
      }
      if (!room.contains(sub->geometry()))
        say(controlName(sub->widget() ? sub->widget() : sub),
            QString("inner window %1x%2 at %3,%4 runs past its %5x%6 frame")
                .arg(sub->width())
                .arg(sub->height())
                .arg(sub->x())
                .arg(sub->y())
                .arg(room.width())
                .arg(room.height()));
    }
  }
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!control->isVisible() || control->window() != window || qtPart(control) ||
        qobject_cast<QMdiSubWindow*>(control) || partOfAnotherControl(control, window))
      continue;
    // Frames, panels and inner windows: the controls that hold others.
    // (A caption placed half over its frame's edge is a cut text, and the
    // graphs place theirs by their own scale.)
    bool holdsControls = false;
    for (QObject* child : control->children())
      if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow() && !qtPart(w)) holdsControls = true;
    // Boxes, lists and buttons a person works with are cut by the edge of
    // what holds them as frames are.
    const bool worksWith = qobject_cast<QComboBox*>(control) || qobject_cast<QLineEdit*>(control) ||
                           qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QAbstractButton*>(control) ||
                           qobject_cast<QAbstractItemView*>(control);
    if (!worksWith && (!holdsControls || qobject_cast<QAbstractScrollArea*>(control) ||
                       qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QComboBox*>(control) ||
                       qobject_cast<QAbstractButton*>(control)))
      continue;
    QWidget* parent = control->parentWidget();
    if (!parent || qtPart(parent) || qobject_cast<QAbstractScrollArea*>(parent)) continue;
    if (parent->parentWidget() && qobject_cast<QAbstractScrollArea*>(parent->parentWidget())) continue;  // viewport
    const QRect place = control->geometry();
    const QRect room = parent->rect();
    const int past = std::max({place.right() - room.right(), place.bottom() - room.bottom(), room.left() - place.left(),
                               room.top() - place.top()});
    if (past > 2)
      say(controlName(control),
          QString("runs %1 px past %2 (%3x%4 at %5,%6 in %7x%8)")
              .arg(past)
              .arg(controlName(parent))
              .arg(place.width())
              .arg(place.height())
              .arg(place.x())
              .arg(place.y())
              .arg(room.width())
              .arg(room.height()));
  }
}

// Where a control lies in its window.
QRect placeInWindow(const QWidget* control, const QWidget* window) {
  return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

// The part of a control a person sees, in its window: its place less what
// the controls around it (a scroll area's viewport, a frame) cut off.
QRect seenPlace(const QWidget* control, const QWidget* window) {
  QRect seen = placeInWindow(control, window);
  for (const QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget())
    seen &= placeInWindow(up, window);
  return seen;
}

bool shownText(const QWidget* control, const QWidget* window) {
  return control->isVisible() && control->window() == window && !qtPart(control) &&
         !partOfAnotherControl(control, window);
}

// The rectangle a label paints its text in, within the label.
QRect labelTextRect(const QLabel* label) {
  const int m = label->margin();
  const QRect contents = label->contentsRect().adjusted(m, m, -m, -m);
  return label->style()
      ->itemTextRect(label->fontMetrics(), contents, int(label->alignment()), label->isEnabled(), label->text())
      .intersected(label->rect());
}

// A plain caption as a person reads it: no accelerator marks, blanks
// folded, case set aside.
QString readCaption(const QString& text) { return plain(text).simplified().toLower(); }

// A caption printed beside or under a button that already shows it: the
// button's face says "BACK" and the label under it "BACK" again, or the face
// says "Save" and the label under it "Save Settings".
void checkDoubledCaptions(QWidget* window, const std::function<void(const QString&, const QString&)>& say) {
  const QList<QLabel*> labels = window->findChildren<QLabel*>();
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (!shownText(button, window) || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) continue;
    if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
      continue;
    const QString caption = readCaption(button->text());
    if (caption.isEmpty()) continue;
    const QRect face = seenPlace(button, window);
    for (QLabel* label : labels) {
      if (!shownText(label, window) || label->text().isEmpty() || label->buddy() == button) continue;
      const QRect text = labelTextRect(label).translated(label->mapTo(window, QPoint(0, 0))) & seenPlace(label, window);
      if (text.isEmpty()) continue;
      // Close enough to read as the button's own caption.
      const bool under = text.top() >= face.bottom() - 2 && text.top() - face.bottom() <= 8 &&
                         text.right() >= face.left() && text.left() <= face.right();
      const bool beside = text.left() >= face.right() - 2 && text.left() - face.right() <= 8 &&
                          text.bottom() >= face.top() && text.top() <= face.bottom();
      if (!under && !beside) continue;
      const QString words = " " + readCaption(label->text()) + " ";
      if (words.contains(" " + caption + " "))
        say(controlName(label), QString("caption \"%1\" printed %2 the button \"%3\", whose face already shows it")
                                    .arg(label->text())
                                    .arg(under ? "under" : "beside")
                                    .arg(plain(button->text())));
    }
  }
}

// Texts painted over one another: two captions in one place, or a caption
// laid across the edge of a frame so that the frame's line runs through it.
void checkStackedTexts(QWidget* window, const std::function<void(const QString&, const QString&)>& say) {
  struct Text {
    QLabel* label;
    QRect place;
  };
  std::vector<Text> texts;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!shownText(label, window) || label->text().trimmed().isEmpty() || label->textFormat() == Qt::RichText)
      continue;
    const QRect place = labelTextRect(label).translated(label->mapTo(window, QPoint(0, 0))) & seenPlace(label, window);
    if (!place.isEmpty()) texts.push_back({label, place});
  }
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const QRect both = texts[i].place & texts[j].place;
      if (both.width() > 2 && both.height() > 2)
        say(controlName(texts[i].label), QString("caption \"%1\" is printed over \"%2\"")
                                             .arg(texts[i].label->text())
                                             .arg(texts[j].label->text()));
    }
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!shownText(control, window)) continue;
    auto* frame = qobject_cast<QFrame*>(control);
    const bool drawsEdge = qobject_cast<QGroupBox*>(control) ||
                           (frame && !qobject_cast<QLabel*>(control) && !qobject_cast<QAbstractScrollArea*>(control) &&
                            frame->frameShape() != QFrame::NoFrame && frame->frameWidth() > 0);
    if (!drawsEdge) continue;
    const QRect edge = placeInWindow(control, window);
    if ((edge & seenPlace(control, window)) != edge) continue;  // its edges are partly out of view
    for (const Text& text : texts) {
      if (control->isAncestorOf(text.label) && edge.contains(text.place)) continue;
      const QRect both = edge & text.place;
      if (both.isEmpty() || edge.contains(text.place) || text.place.contains(edge)) continue;
      if (both.height() > 2 && both.width() > 2)
        say(controlName(text.label),
            QString("caption \"%1\" lies across the edge of %2").arg(text.label->text()).arg(controlName(control)));
    }
  }
}

// A wide button whose face shows only a small picture: its caption stands
// somewhere beside it instead of on it.
void checkBarePictureButtons(QWidget* window, const std::function<void(const QString&, const QString&)>& say) {
  for (QPushButton* button : window->findChildren<QPushButton*>()) {
    if (!shownText(button, window) || !plain(button->text()).trimmed().isEmpty()) continue;
    if (!showsPicture(button->icon(), button->iconSize())) continue;
    if (button->width() > 2 * button->height() && button->width() > 3 * button->iconSize().width())
      say(controlName(button), QString("shows a %1 px picture alone on a %2x%3 face, with no caption")
                                   .arg(button->iconSize().width())
                                   .arg(button->width())
                                   .arg(button->height()));
  }
}

// A graph a person reads whole: not cut by the window's edge or by the
// scrolled body it stands in (its axis and its lowest curves would be out of
// view).
void checkGraphsWhole(QWidget* window, const std::function<void(const QString&, const QString&)>& say) {
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!control->isVisible() || control->window() != window) continue;
    if (!control->inherits("orvalis::ui::CurveGraphWidget") && !control->inherits("orvalis::ui::IOGraphWidget"))
      continue;
    // A graph inside another graph (the I/O graph's own plot) is read with it.
    bool inner = false;
    for (const QWidget* up = control->parentWidget(); up && up != window && !inner; up = up->parentWidget())
      inner = up->inherits("orvalis::ui::CurveGraphWidget") || up->inherits("orvalis::ui::IOGraphWidget");
    if (inner) continue;
    const QRect whole = placeInWindow(control, window);
    const QRect seen = seenPlace(control, window) & window->rect();
    if (seen.width() < whole.width() - 2 || seen.height() < whole.height() - 2)
      say(controlName(control), QString("graph shows %1x%2 of its %3x%4 px in the window's first view")
                                    .arg(seen.width())
                                    .arg(seen.height())
                                    .arg(whole.width())
                                    .arg(whole.height()));
  }
}

}  // namespace

std::vector<std::string> layoutOffences(const QString& windowName, QWidget* window, const QRect& screen) {
  std::vector<std::string> found;
  auto say = [&](const QString& control, const QString& what) {
    found.push_back((windowName + " / " + control + ": " + what).toStdString());
  };
  const QRect frame = window->frameGeometry();
  if (!screen.contains(frame))
    say(windowName, QString("frame %1x%2 at %3,%4 does not fit the %5x%6 screen")
                        .arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y())
                        .arg(screen.width()).arg(screen.height()));
  // A body put in a scroll area is scrolled only where the screen is too
  // small for it.
  if (auto* body = window->findChild<QScrollArea*>("orvalisWindowBody", Qt::FindDirectChildrenOnly);
      body && body->isVisible() && body->widget()) {
    QWidget* inner = body->widget();
    const QSize need = inner->layout() ? inner->layout()->minimumSize() : inner->minimumSize();
    const QSize chrome = frame.size() - body->viewport()->size();
    if (need.width() + chrome.width() <= screen.width() && need.height() + chrome.height() <= screen.height())
      say(windowName, QString("scrolls its body though its controls (%1x%2) fit the screen")
                          .arg(need.width())
                          .arg(need.height()));
  }
  checkTexts(window, say);
  checkHeaders(window, say);
  checkItemViews(window, say);
  checkTabs(window, say);
  checkStatusBars(window, say);
  checkButtons(window, say);
  checkInnerWindows(window, say);
  checkDoubledCaptions(window, say);
  checkStackedTexts(window, say);
  checkBarePictureButtons(window, say);
  checkGraphsWhole(window, say);
  return found;
}

namespace {

// The top-level windows in the order they last came to the front.
class WindowOrder : public QObject {
 public:
  using QObject::QObject;
  std::vector<QPointer<QWidget>> order;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::ZOrderChange || type == QEvent::WindowActivate) &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
      auto* window = static_cast<QWidget*>(watched);
      order.erase(std::remove_if(order.begin(), order.end(),
                                 [window](const QPointer<QWidget>& w) { return w.isNull() || w == window; }),
                  order.end());
      // A window sent behind the others goes to the bottom; any other change
      // of order brings the window to the front.
      // (The program's sendWindowToBack marks the window while it lowers it.)
      if (type == QEvent::ZOrderChange && window->property("orvalisSentToBack").toBool())
        order.emplace(order.begin(), window);
      else
        order.emplace_back(window);
    }
    return QObject::eventFilter(watched, event);
  }
};

WindowOrder*& windowOrder() {
  static WindowOrder* order = nullptr;
  return order;
}

}  // namespace

void trackWindowOrder() {
  if (windowOrder() || !qApp) return;
  windowOrder() = new WindowOrder(qApp);
  qApp->installEventFilter(windowOrder());
}

std::vector<QWidget*> shownWindows() {
  auto shown = [](const QWidget* widget) {
    return widget && widget->isVisible() && !qobject_cast<const QMenu*>(widget) &&
           widget->windowType() != Qt::Popup && widget->windowType() != Qt::ToolTip &&
           widget->windowType() != Qt::Desktop && !widget->inherits("QTipLabel") &&
           !widget->inherits("QComboBoxPrivateContainer");
  };
  std::vector<QWidget*> all;
  if (windowOrder())
    for (const QPointer<QWidget>& w : windowOrder()->order)
      if (w && w->isWindow() && shown(w)) all.push_back(w);
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (shown(widget) && std::find(all.begin(), all.end(), widget) == all.end()) all.insert(all.begin(), widget);
  // Modal windows stand in front of the rest.
  std::stable_partition(all.begin(), all.end(), [](const QWidget* w) { return !w->isModal(); });
  return all;
}

std::vector<std::string> desktopOffences(const QRect& screen) {
  std::vector<std::string> found;
  for (QWidget* window : shownWindows())
    for (const std::string& offence : layoutOffences(window->objectName(), window, screen)) found.push_back(offence);
  for (const std::string& offence : overlapOffences()) found.push_back(offence);
  return found;
}

std::vector<std::string> overlapOffences() {
  std::vector<std::string> found;
  const std::vector<QWidget*> shown = shownWindows();
  // Two small windows in front of the program (prompts, progress, set-up
  // boxes) that lie over each other, or any two windows opened one exactly
  // over the other, hide what a person needs to read.
  auto small = [](const QWidget* w) { return qobject_cast<const QDialog*>(w) != nullptr; };
  auto dialog = [&](const QWidget* w) { return small(w) || w->windowType() == Qt::Dialog; };
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // What still shows of the window behind, past the windows in front of it.
    QRegion behindShows(shown[i]->frameGeometry());
    for (std::size_t k = i + 1; k < shown.size(); ++k) behindShows -= shown[k]->frameGeometry();
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const QRect a = shown[i]->frameGeometry(), b = shown[j]->frameGeometry();
      const QRect both = a & b;
      if (both.isEmpty()) continue;
      const bool dialogs = small(shown[i]) && small(shown[j]);
      // (Two windows of one frame hide each other wholly, as windows that
      // fill the screen do; only the one in front is seen.)
      const bool sameCorner = (a.topLeft() - b.topLeft()).manhattanLength() <= 8 && a != b;
      // A window that sticks out from behind another (its tool bar above,
      // its status bar below) reads as part of the one in front. A window
      // wholly in front of a larger one, or a dialog standing in front of
      // the window it serves, is read apart.
      const bool dialogBeforeItsWindow = dialog(shown[j]) && shown[i]->windowType() == Qt::Window && !small(shown[i]);
      const bool sticksOut = !behindShows.isEmpty() && !a.contains(b) && !dialogBeforeItsWindow;
      if (sticksOut && !dialogs && !sameCorner) {
        found.push_back((shown[i]->objectName() + " sticks out from behind " + shown[j]->objectName() +
                         QString(": they cover each other over %1x%2 px").arg(both.width()).arg(both.height()))
                            .toStdString());
        continue;
      }
      if (dialogs || sameCorner)
        found.push_back((shown[i]->objectName() + " and " + shown[j]->objectName() +
                         QString(" cover each other (%1x%2 px)%3")
                             .arg(both.width())
                             .arg(both.height())
                             .arg(sameCorner ? ", one opened exactly over the other" : ""))
                            .toStdString());
    }
  }
  return found;
}

}  // namespace orvalis::testing
