// Tab tables, caption names and the dialog keys, shared by every window.
#include "shell/ui/KeyboardAccess.h"

#include "shell/ui/AccessibleComboBox.h"
#include "shell/ui/AccessibleItemViews.h"
#include "shell/ui/InnerWindowTabs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <set>
#include <unordered_map>

namespace orvalis::ui {
namespace {

// Marks on the widgets: a name given here from a caption (given again when
// the caption changes), a window's default button, a window that is a
// dialog, a window's own keys, the inner control a compound hands its stop
// to.
constexpr const char* kCaptionNamed = "orvalisCaptionNamed";
constexpr const char* kDefaultButton = "orvalisDefaultButton";
// The push button of a window that shows itself as the one Return presses.
constexpr const char* kReturnTarget = "orvalisReturnTarget";
constexpr const char* kDialogWindow = "orvalisDialogWindow";
constexpr const char* kWindowKeys = "orvalisWindowKeys";
constexpr const char* kKeyboardStop = "orvalisKeyboardStop";
// A name told apart from another's by its group: the name it had before.
constexpr const char* kNameBeforeGroup = "orvalisNameBeforeGroup";

bool takesTab(const QWidget* w) {
  return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

QWidget* deepestProxy(QWidget* w) {
  QWidget* proxy = w->focusProxy();
  while (proxy && proxy->focusProxy() && proxy->focusProxy() != proxy) proxy = proxy->focusProxy();
  return proxy;
}

// Every widget of the window's focus chain that Tab can stop on, in chain
// order (hidden and disabled ones too: they keep their places for when they
// show).
std::vector<QWidget*> keyboardChain(QWidget* window) {
  std::vector<QWidget*> chain;
  if (!window) return chain;
  for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
    if (w->window() == window && takesTab(w)) chain.push_back(w);
  return chain;
}

// A control that hands its focus to a control inside it (a tab control to
// its strip) is taken apart for the keyboard: the inner control is the stop,
// and the outer one takes no focus of its own. Left whole, the outer control
// keeps a place of its own in the order, and Tab reaching that place jumps
// to the inner control wherever the table has put it.
void takeApart(QWidget* w) {
  QWidget* proxy = deepestProxy(w);
  if (!proxy || !w->isAncestorOf(proxy)) return;
  w->setProperty(kKeyboardStop, QVariant::fromValue<QObject*>(proxy));
  w->setFocusProxy(nullptr);
  w->setFocusPolicy(Qt::NoFocus);
}

void takeCompoundsApart(QWidget* window) {
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->window() == window) takeApart(w);
}

// The control of that name in the window itself, not in a window it owns.
QWidget* controlOfWindow(QWidget* window, const QString& name) {
  for (QWidget* w : window->findChildren<QWidget*>(name))
    if (w->window() == window) return w;
  return nullptr;
}

QString plainCaption(QString text) {
  // A mnemonic's "&" is not read; "&&" stands for one "&".
  text.replace("&&", "\x01");
  text.remove('&');
  text.replace('\x01', '&');
  text = text.simplified();
  while (text.endsWith(':')) text.chop(1);
  return text.trimmed();
}

QString labelCaption(const QWidget* w) {
  const auto* label = qobject_cast<const QLabel*>(w);
  if (!label || label->text().isEmpty()) return {};
  QString text = label->text();
  if (Qt::mightBeRichText(text)) {
    QTextDocument doc;
    doc.setHtml(text);
    text = doc.toPlainText();
  }
  return plainCaption(text);
}

// A caption and the label that shows it, when a label does.
struct Caption {
  QString text;
  QLabel* label = nullptr;
};

Caption captionOfLabel(QWidget* w) {
  auto* label = qobject_cast<QLabel*>(w);
  return {labelCaption(label), label};
}

// Where an item stands in the layouts of a widget: the layout that holds it
// directly and its index there.
struct Place {
  QLayout* layout = nullptr;
  int index = -1;
};

// The place of the item that is `w` (a widget) or `inner` (a layout),
// searched from `layout` down.
Place placeIn(QLayout* layout, const QWidget* w, const QLayout* inner) {
  if (!layout) return {};
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (!item) continue;
    if ((w && item->widget() == w) || (inner && item->layout() == inner)) return {layout, i};
    if (QLayout* nested = item->layout())
      if (Place found = placeIn(nested, w, inner); found.layout) return found;
  }
  return {};
}

QWidget* gridWidget(QGridLayout* grid, int row, int column) {
  QLayoutItem* item = grid->itemAtPosition(row, column);
  return item ? item->widget() : nullptr;
}

bool readable(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

Caption joined(const Caption& first, const Caption& second) {
  if (first.text.isEmpty()) return second;
  if (second.text.isEmpty()) return first;
  return {first.text + ' ' + second.text, nullptr};
}

// The caption of the item at `place`. A field reads the label before it (to
// its left in a grid, a form's label, the item before it in a box); in a
// grid whose first row heads its columns, the column's heading too
// ("Peak Pressure Left"); with no label beside it, the label heading its
// row and column, or above it. A button that shows no words reads the label
// after it or under it, as picture buttons carry their captions. A field
// in a row of fields with no captions of their own reads the row's caption
// and its number in the row ("EAR PHONE 3").
Caption placeCaption(const Place& place, bool button) {
  if (!place.layout) return {};
  if (auto* form = qobject_cast<QFormLayout*>(place.layout)) {
    int row = 0;
    QFormLayout::ItemRole role;
    form->getItemPosition(place.index, &row, &role);
    if (QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole); label && label->widget())
      return captionOfLabel(label->widget());
    return {};
  }
  if (auto* grid = qobject_cast<QGridLayout*>(place.layout)) {
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(place.index, &row, &column, &rowSpan, &columnSpan);
    if (button) {
      if (Caption after = captionOfLabel(gridWidget(grid, row, column + columnSpan)); !after.text.isEmpty()) return after;
      return captionOfLabel(gridWidget(grid, row + rowSpan, column));
    }
    // The heading of the column, where the row holds more than one field.
    Caption heading;
    int fields = 0;
    for (int c = 0; c < grid->columnCount(); ++c)
      if (QWidget* cell = gridWidget(grid, row, c); cell && !qobject_cast<QLabel*>(cell) && cell->focusPolicy() != Qt::NoFocus)
        ++fields;
    if (row > 0 && fields > 1) heading = captionOfLabel(gridWidget(grid, 0, column));
    QWidget* left = nullptr;
    for (int c = column - 1; c >= 0 && !left; --c) left = gridWidget(grid, row, c);
    if (Caption beside = captionOfLabel(left); !beside.text.isEmpty()) return joined(beside, heading);
    // A row that a check box or an option button leads ("CRV 2", "Short")
    // is that box's row.
    Caption rowCaption;
    for (int c = column - 1; c >= 0 && rowCaption.text.isEmpty(); --c) {
      QWidget* cell = gridWidget(grid, row, c);
      rowCaption = captionOfLabel(cell);
      if (auto* box = qobject_cast<QAbstractButton*>(cell); box && box->isCheckable() && readable(box->text()))
        rowCaption = {plainCaption(box->text()), nullptr};
    }
    Caption above;
    for (int r = row - 1; r >= 0 && above.text.isEmpty(); --r) above = captionOfLabel(gridWidget(grid, r, column));
    return joined(rowCaption, above);
  }
  if (auto* box = qobject_cast<QBoxLayout*>(place.layout)) {
    const int step = button ? 1 : -1;
    for (int i = place.index + step; i >= 0 && i < box->count(); i += step) {
      QLayoutItem* next = box->itemAt(i);
      if (next->spacerItem()) continue;
      if (Caption caption = captionOfLabel(next->widget()); !caption.text.isEmpty()) return caption;
      break;
    }
  }
  return {};
}

// The caption of `w` from the layouts it stands in; `button` when it is a
// button or holds one alone (a picture button in a frame of its own).
Caption layoutCaption(QWidget* w, bool button) {
  QWidget* parent = w->parentWidget();
  if (!parent) return {};
  const Place place = placeIn(parent->layout(), w, nullptr);
  if (Caption caption = placeCaption(place, button); !caption.text.isEmpty()) return caption;
  // A row of fields in a box of their own, captioned as a whole.
  if (auto* row = qobject_cast<QBoxLayout*>(place.layout); row && !button) {
    const Caption whole = placeCaption(placeIn(parent->layout(), nullptr, row), false);
    if (whole.text.isEmpty()) return {};
    int number = 0, fields = 0;
    for (int i = 0; i < row->count(); ++i) {
      QWidget* item = row->itemAt(i)->widget();
      if (!item || item->focusPolicy() == Qt::NoFocus) continue;
      ++fields;
      if (i <= place.index) ++number;
    }
    return fields > 1 ? Caption{whole.text + ' ' + QString::number(number), nullptr} : whole;
  }
  return {};
}

Caption buddyCaption(QWidget* window, QWidget* w) {
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->buddy() == w) return {labelCaption(label), label};
  return {};
}

// Whether `w` stands where its parent put it, not in a layout.
bool placedByPosition(QWidget* w) {
  QWidget* parent = w->parentWidget();
  return parent && !placeIn(parent->layout(), w, nullptr).layout;
}

// The heading of the column a placed control stands in: the nearest label
// above it that spans some of its width, in its parent or the parent's
// parent (the headings over a column of frames).
Caption columnHeading(QWidget* w) {
  QWidget* parent = w->parentWidget();
  if (!parent || !placedByPosition(w)) return {};
  QLabel* best = nullptr;
  int bestGap = 0;
  for (QWidget* holder : {parent, parent->parentWidget()}) {
    if (!holder || holder->isWindow() || (holder != parent && !placedByPosition(parent))) continue;
    const QRect at(w->mapTo(holder, QPoint(0, 0)), w->size());
    for (QLabel* label : holder->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      if (label->isHidden() || !readable(labelCaption(label)) || !placedByPosition(label)) continue;
      const QRect l = label->geometry();
      const int gap = at.top() - l.bottom();
      if (gap < -2 || l.right() < at.left() || l.left() > at.right()) continue;
      if (!best || gap < bestGap) best = label, bestGap = gap;
    }
    if (best) break;
  }
  return captionOfLabel(best);
}

// The caption of the check box or option button that leads a placed
// control's row, the nearest on its left.
Caption placedRowCaption(QWidget* w) {
  QWidget* parent = w->parentWidget();
  if (!parent || !placedByPosition(w) || qobject_cast<QAbstractButton*>(w)) return {};
  const QRect at = w->geometry();
  QAbstractButton* best = nullptr;
  for (QAbstractButton* box : parent->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
    if (!box->isCheckable() || box->isHidden() || !readable(plainCaption(box->text())) || !placedByPosition(box)) continue;
    const QRect b = box->geometry();
    const int middle = b.center().y();
    if (middle < at.top() - 2 || middle > at.bottom() + 2 || b.right() > at.left() + 4) continue;
    if (!best || b.right() > best->geometry().right()) best = box;
  }
  return best ? Caption{plainCaption(best->text()), nullptr} : Caption{};
}

// The caption of a control placed by its position, not by a layout: the
// label beside it on its left in its row, else its row's check box and its
// column's heading, else the label just above it.
Caption placedCaption(QWidget* w) {
  QWidget* parent = w->parentWidget();
  if (!parent || placeIn(parent->layout(), w, nullptr).layout) return {};
  const QRect at = w->geometry();
  QLabel* best = nullptr;
  int bestGap = 0;
  for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    if (!readable(labelCaption(label)) || placeIn(parent->layout(), label, nullptr).layout) continue;
    const QRect l = label->geometry();
    const int middle = l.center().y();
    if (middle >= at.top() - 2 && middle <= at.bottom() + 2 && l.right() <= at.left() + 4) {
      const int gap = at.left() - l.right();
      if (gap <= 160 && (!best || gap < bestGap)) best = label, bestGap = gap;
    }
  }
  if (best) return captionOfLabel(best);
  // In a table of placed controls, a row a check box leads ("CRV 2") reads
  // that box's caption and the heading of its column ("CRV 2 Type").
  if (Caption row = placedRowCaption(w); !row.text.isEmpty()) return joined(row, columnHeading(w));
  for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    if (!readable(labelCaption(label)) || placeIn(parent->layout(), label, nullptr).layout) continue;
    const QRect l = label->geometry();
    const bool overAbove = l.bottom() <= at.top() + 2 && l.right() >= at.left() && l.left() <= at.right();
    const int gap = at.top() - l.bottom();
    if (overAbove && gap <= 24 && (!best || gap < bestGap)) best = label, bestGap = gap;
  }
  if (best) return captionOfLabel(best);
  // A field in a frame of its own under the headings of its columns (a
  // channel's row of outputs) reads its column's heading; the frame tells
  // the rows apart.
  if (qobject_cast<QGroupBox*>(parent) && !qobject_cast<QAbstractButton*>(w)) return columnHeading(w);
  return {};
}

// How many stops of the keyboard each widget of the window holds.
using StopCounts = std::unordered_map<const QWidget*, int>;
StopCounts stopsInside(QWidget* window) {
  StopCounts counts;
  for (QWidget* stop : keyboardChain(window))
    for (QWidget* w = stop; w && w != window; w = w->parentWidget()) ++counts[w];
  return counts;
}

// The caption of `control`: its label's, or a frame's title.
Caption findCaption(QWidget* control, const StopCounts& stops) {
  if (!control) return {};
  QWidget* window = control->window();
  // A control inside a composite (the date field of a date box) reads the
  // caption of the composite, as long as it is the composite's only stop.
  for (QWidget* w = control; w && w != window; w = w->parentWidget()) {
    if (w != control) {
      const auto inside = stops.find(w);
      if (inside == stops.end() || inside->second != 1) break;
    }
    if (Caption caption = buddyCaption(window, w); !caption.text.isEmpty()) return caption;
    if (Caption caption = layoutCaption(w, qobject_cast<QAbstractButton*>(control) != nullptr); !caption.text.isEmpty())
      return caption;
    if (Caption caption = placedCaption(w); !caption.text.isEmpty()) return caption;
    if (auto* box = qobject_cast<QGroupBox*>(w); box && w != control && !box->title().isEmpty())
      return {plainCaption(box->title()), nullptr};
  }
  return {};
}

bool inToolBar(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<const QToolBar*>(p)) return true;
  return false;
}

// What a screen reader says for the control now.
QString spokenName(QWidget* w) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

void nameFrom(QWidget* w, const QString& caption) {
  if (caption.isEmpty()) return;
  w->setAccessibleName(caption);
  w->setProperty(kCaptionNamed, true);
}

// The caption a big picture button carries under it, in the cell below its
// own in its grid ("Test Menu" under the main menu's test button): the words
// the person reads for it. "" where no label stands there.
QString captionUnderPictureButton(QAbstractButton* button) {
  QWidget* parent = button->parentWidget();
  if (!parent) return {};
  const Place place = placeIn(parent->layout(), button, nullptr);
  auto* grid = qobject_cast<QGridLayout*>(place.layout);
  if (!grid) return {};
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  grid->getItemPosition(place.index, &row, &column, &rowSpan, &columnSpan);
  return captionOfLabel(gridWidget(grid, row + rowSpan, column)).text;
}

// The parts of a control that take no stop of their own (a date box's tick
// box) read the name of the control's stop: a reader that meets them, by
// the pointer or among the window's objects, hears which date they tick.
void nameQuietParts(QWidget* window) {
  for (QAbstractButton* part : window->findChildren<QAbstractButton*>()) {
    if (part->window() != window->window() || part->focusPolicy() != Qt::NoFocus || !part->isCheckable() ||
        readable(plainCaption(part->text())))
      continue;
    if (!part->property(kCaptionNamed).toBool() && !part->accessibleName().isEmpty()) continue;
    QWidget* control = part->parentWidget();
    if (!control) continue;
    // A compound taken apart for the keyboard keeps its stop as a mark.
    QWidget* stop = qobject_cast<QWidget*>(control->property(kKeyboardStop).value<QObject*>());
    if (!stop) stop = deepestProxy(control);
    if (!stop || !control->isAncestorOf(stop)) continue;
    if (const QString name = spokenName(stop); readable(name)) nameFrom(part, name);
  }
}

// A tool bar button that shows only its picture says its command in the
// words of its tip, not its key word ("movefirst"). False for any other.
bool nameByTip(QWidget* w) {
  auto* tool = qobject_cast<QToolButton*>(w);
  if (!tool || !inToolBar(tool) || tool->toolButtonStyle() != Qt::ToolButtonIconOnly || tool->toolTip().isEmpty())
    return false;
  nameFrom(w, plainCaption(tool->toolTip()));
  return true;
}


// The captions of the groups `control` stands in, the nearest first: the
// heading of its column where it stands under one in a grid (the ear of an
// audiogram's column, the device of a set-up's column), the title of a
// frame around it.
QStringList groupCaptions(QWidget* control) {
  QStringList found;
  // A button read by its own words ("Send") has its caption beside it too.
  if (auto* button = qobject_cast<QAbstractButton*>(control); button && readable(plainCaption(button->text())))
    if (Caption beside = layoutCaption(control, true); !beside.text.isEmpty()) found.push_back(beside.text);
  // A box placed under the heading of its column ("Targets", "Meas.").
  if (auto* button = qobject_cast<QAbstractButton*>(control); button && button->isCheckable())
    if (Caption heading = columnHeading(control); !heading.text.isEmpty()) found.push_back(heading.text);
  for (QWidget* w = control; w && !w->isWindow();) {
    QWidget* parent = w->parentWidget();
    if (!parent) break;
    Place place = placeIn(parent->layout(), w, nullptr);
    while (place.layout) {
      if (auto* grid = qobject_cast<QGridLayout*>(place.layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(place.index, &row, &column, &rowSpan, &columnSpan);
        if (row > 0)
          if (Caption heading = captionOfLabel(gridWidget(grid, 0, column)); !heading.text.isEmpty())
            found.push_back(heading.text);
      }
      auto* outer = qobject_cast<QLayout*>(place.layout->parent());
      place = outer ? placeIn(outer, nullptr, place.layout) : Place{};
    }
    // A frame's own name, where the program gives one ("Use BC Data for
    // NAL (Left)" for two frames of one title, one an ear), else its title.
    if (auto* box = qobject_cast<QGroupBox*>(parent); box && !box->accessibleName().isEmpty())
      found.push_back(box->accessibleName());
    else if (box && !box->title().isEmpty())
      found.push_back(plainCaption(box->title()));
    w = parent;
  }
  return found;
}

// Controls of the window that read alike are told apart by their groups:
// "Baud Rate (Analyzer Port)", "Air - HTL (Right Ear Audiogram)". The first
// group caption, nearest first, that differs between all of them is said
// after the name (one of them may have none).
// Whether two controls can show at once: not on two pages of one tab
// control or stack of pages.
bool showTogether(const QWidget* a, const QWidget* b) {
  for (const QWidget* page = a; page && !page->isWindow(); page = page->parentWidget()) {
    const auto* stack = qobject_cast<const QStackedWidget*>(page->parentWidget());
    if (!stack || !stack->isAncestorOf(b)) continue;
    for (const QWidget* other = b; other && other != stack; other = other->parentWidget())
      if (other->parentWidget() == stack) return other == page;
  }
  return true;
}

void tellApartByGroups(QWidget* window, const std::vector<QWidget*>& controls) {
  std::unordered_map<std::string, std::vector<QWidget*>> alike;
  for (QWidget* w : controls) {
    const QString name = spokenName(w).toLower();
    if (!name.isEmpty()) alike[name.toStdString()].push_back(w);
  }
  for (auto& [name, all] : alike) {
    // Only controls that show together must be told apart.
    // A control its window has put away (a box of a curve the view does not
    // have) is not read, and needs no telling apart.
    const auto putAway = [](const QWidget* w) {
      return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
    };
    std::vector<QWidget*> same;
    for (QWidget* w : all)
      if (!putAway(w) &&
          std::any_of(all.begin(), all.end(), [&](QWidget* o) { return o != w && !putAway(o) && showTogether(w, o); }))
        same.push_back(w);
    if (same.size() < 2) continue;
    std::vector<QStringList> groups;
    std::size_t deepest = 0;
    for (QWidget* w : same) {
      groups.push_back(groupCaptions(w));
      deepest = std::max<std::size_t>(deepest, static_cast<std::size_t>(groups.back().size()));
    }
    bool told = false;
    for (std::size_t k = 0; k < deepest; ++k) {
      std::set<QString> seen;
      int without = 0;
      bool apart = true;
      for (const QStringList& g : groups) {
        const QString caption = static_cast<qsizetype>(k) < g.size() ? g[static_cast<qsizetype>(k)].toLower() : QString();
        if (caption.isEmpty()) ++without;
        else if (!seen.insert(caption).second) apart = false;
      }
      if (!apart || without > 1) continue;
      for (std::size_t i = 0; i < same.size(); ++i) {
        if (static_cast<qsizetype>(k) >= groups[i].size()) continue;
        QWidget* w = same[i];
        const QString base = spokenName(w);
        w->setProperty(kNameBeforeGroup, w->accessibleName());
        w->setAccessibleName(base + " (" + groups[i][static_cast<qsizetype>(k)] + ")");
      }
      told = true;
      break;
    }
    if (told) continue;
    // No one group tells them apart (a column's heading repeats in frames
    // of their own, one frame showing at a time): the groups from the
    // nearest out, as far as it takes ("CRV 1 (Targets, Real Ear Aided Gain)").
    for (std::size_t k = 1; k < deepest; ++k) {
      std::set<QString> seen;
      bool apart = true;
      std::vector<QString> said(same.size());
      for (std::size_t i = 0; i < same.size(); ++i) {
        said[i] = groups[i].mid(0, static_cast<qsizetype>(k) + 1).join(", ");
        if (!seen.insert(said[i].toLower()).second) apart = false;
      }
      if (!apart) continue;
      for (std::size_t i = 0; i < same.size(); ++i) {
        if (said[i].isEmpty()) continue;
        QWidget* w = same[i];
        const QString base = spokenName(w);
        w->setProperty(kNameBeforeGroup, w->accessibleName());
        w->setAccessibleName(base + " (" + said[i] + ")");
      }
      break;
    }
  }
  (void)window;
}

QAbstractButton* buttonMarked(QWidget* window, const char* mark) {
  return qobject_cast<QAbstractButton*>(window->property(mark).value<QObject*>());
}

// The controls that take Return themselves: a button presses itself, a
// multi-line box starts a new line, a list or grid acts on its item, a
// combo box opens or closes its list.
bool takesReturn(const QWidget* focus) {
  if (!focus) return false;
  if (qobject_cast<const QAbstractButton*>(focus)) return true;
  if (qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QTextEdit*>(focus)) return true;
  if (qobject_cast<const QAbstractItemView*>(focus)) return true;
  return false;
}

// A focused push button or tool button (the main menu's big buttons) is
// pressed by Return, as on the desktops the program runs on.
bool pressesOnReturn(const QWidget* focus) {
  const bool button = qobject_cast<const QPushButton*>(focus) || qobject_cast<const QToolButton*>(focus);
  return button && focus->isEnabled();
}

// The push button that Return presses now shows it, as a dialog's buttons
// do: the focused push button, else the window's default button while the
// focus is on a control that leaves Return to the window. A dialog's own
// buttons follow its focus by themselves.
void showReturnTarget(QWidget* focus) {
  if (!focus || qobject_cast<QDialog*>(focus->window())) return;
  QWidget* window = focus->window();
  auto* target = qobject_cast<QPushButton*>(focus);
  if (!target && !takesReturn(focus)) target = qobject_cast<QPushButton*>(buttonMarked(window, kDefaultButton));
  // Held weakly: a button may go before its window does.
  auto* shown = qobject_cast<QPushButton*>(window->property(kReturnTarget).value<QPointer<QObject>>().data());
  if (shown == target) return;
  if (shown) shown->setDefault(false);
  if (target) target->setDefault(true);
  window->setProperty(kReturnTarget, QVariant::fromValue(QPointer<QObject>(target)));
}

// A window's own menu key (Ctrl and a letter or digit) that a text box would
// take as an editing key of the same name (Ctrl+E, the end of the line, on
// this platform): the window's command runs, as it does from every other
// control. The clipboard, undo and select-all keys stay the text box's.
bool menuKeyOfWindow(const QWidget* focus, const QKeyEvent* key) {
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
  const int k = key->key();
  if (!((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))) return false;
  for (QKeySequence::StandardKey editing : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                            QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll})
    if (key->matches(editing)) return false;
  QWidget* window = focus ? focus->window() : nullptr;
  if (!window) return false;
  const QKeySequence pressed(key->keyCombination());
  for (const QAction* action : window->findChildren<QAction*>()) {
    if (!action->isEnabled() || action->shortcutContext() == Qt::WidgetShortcut) continue;
    for (const QKeySequence& shortcut : action->shortcuts())
      if (shortcut == pressed) return true;
  }
  return false;
}

// Ctrl+Tab (Ctrl+Shift+Tab back) from a control of a tab control's page
// shows the next page (the previous), with the keyboard on the control the
// person was on there, else on the page's first stop, as the toolkit does;
// but it goes there straight. The toolkit hides the page left first, and
// the keyboard, still on it, passed on to the next stop of the window (a
// tool bar's button) that a reader then named before the new page's
// control.
bool showsNextPage(QTabWidget* tabs, const QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
  if (!tab || !(mods & Qt::ControlModifier) || (mods & (Qt::AltModifier | Qt::MetaModifier)) || tabs->count() < 2)
    return false;
  QWidget* focus = QApplication::focusWidget();
  QWidget* page = tabs->currentWidget();
  // From the tab strip, no page is left with the keyboard: the toolkit's own.
  if (!focus || !page || !page->isAncestorOf(focus)) return false;
  const int step = key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier) ? -1 : 1;
  int next = tabs->currentIndex();
  for (int pass = 0; pass < tabs->count(); ++pass) {
    next += step;
    // Held down, the key stops at the last page, as the toolkit's does.
    if (next < 0) next = key->isAutoRepeat() ? 0 : tabs->count() - 1;
    if (next >= tabs->count()) next = key->isAutoRepeat() ? tabs->count() - 1 : 0;
    if (tabs->isTabEnabled(next)) break;
  }
  if (next == tabs->currentIndex()) return true;
  // The new page is shown before the old one hides, and its control takes
  // the keyboard from the one left: a control made to give the keyboard up
  // first is told to the reader once more, and one hidden with it passes
  // the keyboard on down the chain.
  QWidget* shown = tabs->widget(next);
  shown->raise();
  shown->show();
  const auto stop = [shown](QWidget* w) {
    return w && shown->isAncestorOf(w) && takesTab(w) && w->isVisible() && w->isEnabled();
  };
  QWidget* target = stop(shown->focusWidget()) ? shown->focusWidget() : nullptr;
  for (QWidget* w : keyboardChain(tabs->window()))
    if (!target && stop(w)) target = w;
  if (target) target->setFocus(Qt::OtherFocusReason);
  tabs->setCurrentIndex(next);
  if (!target) tabs->tabBar()->setFocus(Qt::OtherFocusReason);
  return true;
}

// Ctrl+Tab (Ctrl+Shift+Tab back) from a grid or list, which may keep Tab
// for its cells, takes the keyboard on to the next control of the window
// (the one before), from any cell, where no page control took the key for
// its pages.
bool leavesItemView(QWidget* window, const QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || mods != Qt::ControlModifier) return false;
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus->window() != window || !qobject_cast<QAbstractItemView*>(focus)) return false;
  const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
  for (QWidget* w = forward ? focus->nextInFocusChain() : focus->previousInFocusChain(); w && w != focus;
       w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
    if (w->window() != window || !takesTab(w) || !w->isVisible() || !w->isEnabled()) continue;
    w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
  return false;
}

// A tool button with a menu of its own (the audiogram's colour button)
// opens it with Alt+Down or F4, as a drop-down list opens.
bool opensButtonMenu(const QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  return (key->key() == Qt::Key_F4 && mods == Qt::NoModifier) ||
         (key->key() == Qt::Key_Down && mods == Qt::AltModifier);
}

QToolButton* buttonWithMenu(QWidget* w) {
  auto* button = qobject_cast<QToolButton*>(w);
  return button && button->menu() && button->isEnabled() ? button : nullptr;
}

// A row of dialog buttons (a message box's Yes and No) hands its focus to
// its default button, so that a screen reader finds the row focused, an
// unnamed panel, before the button. The button takes the focus itself.
void unproxyButtonRows(QWidget* window) {
  for (QDialogButtonBox* row : window->findChildren<QDialogButtonBox*>())
    if (row->focusProxy() && row->isAncestorOf(row->focusProxy())) row->setFocusProxy(nullptr);
}

// The program's own windows, not Qt's ready-made dialogs (message boxes,
// file and colour choosers keep their own keys). A window class of ours
// without a meta-object of its own reads as the Qt class it is made from.
bool isOurs(const QWidget* window) {
  const QString name = QString::fromLatin1(window->metaObject()->className());
  return name.startsWith("orvalis::") || name == "QWidget" || name == "QMainWindow" || name == "QDialog";
}

// A menu bar's menus each answer to Alt and a letter: a title without one
// takes its first letter that no other title of the bar has taken.
void giveMenuMnemonics(QWidget* window) {
  for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
    if (bar->window() != window->window()) continue;
    std::set<QChar> taken;
    const QList<QAction*> entries = bar->actions();
    for (QAction* entry : entries) {
      const QString text = entry->text();
      const qsizetype at = text.indexOf('&');
      if (at >= 0 && at + 1 < text.size() && text[at + 1] != '&') taken.insert(text[at + 1].toLower());
    }
    for (QAction* entry : entries) {
      QString text = entry->text();
      if (text.isEmpty() || text.contains('&')) continue;
      for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar letter = text[i].toLower();
        if (!letter.isLetterOrNumber() || taken.count(letter)) continue;
        taken.insert(letter);
        text.insert(i, '&');
        entry->setText(text);
        break;
      }
    }
  }
}

class KeyboardAccess : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && tabOnToTheNextInnerWindow(widget, static_cast<QKeyEvent*>(event)))
      return true;
    if (event->type() == QEvent::Show && widget->isWindow()) unproxyButtonRows(widget);
    if (event->type() == QEvent::Show && ((widget->isWindow() && isOurs(widget)) || widget->inherits("QMdiSubWindow"))) {
      prepare(widget);
    } else if (event->type() == QEvent::ToolTipChange && widget->property(kCaptionNamed).toBool() &&
               qobject_cast<QToolButton*>(widget)) {
      // A button whose tip tells its state ("Cancel creating a new record")
      // says it as its name too.
      nameByTip(widget);
    } else if (event->type() == QEvent::ShortcutOverride && buttonWithMenu(widget) &&
               opensButtonMenu(static_cast<QKeyEvent*>(event))) {
      // The button's own key, not a shortcut of the window.
      event->accept();
      return true;
    } else if (event->type() == QEvent::KeyPress && buttonWithMenu(widget) &&
               opensButtonMenu(static_cast<QKeyEvent*>(event))) {
      buttonWithMenu(widget)->showMenu();
      return true;
    } else if (event->type() == QEvent::ShortcutOverride &&
               (windowKeyFirst(widget, static_cast<QKeyEvent*>(event)) ||
                (isOurs(widget->window()) && menuKeyOfWindow(widget, static_cast<QKeyEvent*>(event))))) {
      // Not taken by the control: the window's shortcut runs.
      event->ignore();
      return true;
    } else if (event->type() == QEvent::KeyPress && qobject_cast<QTabWidget*>(widget) && isOurs(widget->window()) &&
               showsNextPage(static_cast<QTabWidget*>(widget), static_cast<QKeyEvent*>(event))) {
      return true;
    } else if (event->type() == QEvent::KeyPress && widget->isWindow() && isOurs(widget)) {
      return windowKey(widget, static_cast<QKeyEvent*>(event));
    }
    return false;
  }

 private:
  // `root` is a window, or an inner window of one.
  static void prepare(QWidget* root) {
    letTabLeaveControls(root);
    giveMenuMnemonics(root);
    nameControlsForScreenReaders(root);
  }

  static bool windowKeyFirst(QWidget* widget, QKeyEvent* key) {
    const QVariant keys = widget->window()->property(kWindowKeys);
    if (!keys.isValid()) return false;
    const QKeySequence pressed(key->keyCombination());
    for (const QString& k : keys.toStringList())
      if (QKeySequence(k) == pressed) return true;
    return false;
  }

  // A key that no control took reaches its window.
  static bool windowKey(QWidget* window, QKeyEvent* key) {
    if (leavesItemView(window, key)) return true;
    if (key->modifiers() & ~(Qt::KeypadModifier)) return false;
    if (key->key() == Qt::Key_Escape) {
      // A dialog goes as its close box closes it, with what its close does.
      if (qobject_cast<QDialog*>(window) || window->property(kDialogWindow).toBool()) {
        window->close();
        return true;
      }
      return false;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // A focused push button is pressed by Return, as on the desktops the
      // program runs on; else the window's default button, unless the
      // focused control takes Return itself.
      QWidget* focus = QApplication::focusWidget();
      if (pressesOnReturn(focus)) {
        static_cast<QAbstractButton*>(focus)->click();
        return true;
      }
      QAbstractButton* button = buttonMarked(window, kDefaultButton);
      if (!button || !button->isEnabled() || !button->isVisible() || takesReturn(focus)) return false;
      button->click();
      return true;
    }
    return false;
  }
};

}  // namespace

namespace {

// The widgets that take the focus for `control`, in their keyboard order:
// the inner control a compound hands its stop to, the end of its focus-proxy
// chain, the control itself when it takes the focus, else the focusable
// controls inside it (a date box's field).
std::vector<QWidget*> focusStops(QWidget* control) {
  if (!control) return {};
  if (auto* stop = qobject_cast<QWidget*>(control->property(kKeyboardStop).value<QObject*>())) return focusStops(stop);
  if (QWidget* proxy = deepestProxy(control)) return takesTab(proxy) ? std::vector<QWidget*>{proxy} : focusStops(proxy);
  if (takesTab(control)) return {control};
  std::vector<QWidget*> inside;
  for (QWidget* w : keyboardChain(control->window()))
    if (control->isAncestorOf(w)) inside.push_back(w);
  return inside;
}

// The button of the window's tool bars for the command of that name: a
// table that names a tool bar's command gives its button a stop of the
// keyboard, as the original's buttons placed on a tool bar had (a tool
// bar's buttons take none of their own). It carries the command's name.
QWidget* toolBarButtonOfWindow(QWidget* window, const QString& name) {
  for (QToolBar* bar : window->findChildren<QToolBar*>()) {
    if (bar->window() != window) continue;
    for (QAction* action : bar->actions()) {
      if (action->objectName() != name) continue;
      QWidget* button = bar->widgetForAction(action);
      if (!button) continue;
      button->setFocusPolicy(Qt::TabFocus);
      if (button->objectName().isEmpty()) button->setObjectName(name);
      return button;
    }
  }
  return nullptr;
}

}  // namespace

void applyTabTable(QWidget* window, const QStringList& table) {
  if (!window) return;
  takeCompoundsApart(window);
  std::vector<QWidget*> order;
  for (const QString& name : table) {
    QWidget* control = controlOfWindow(window, name);
    if (!control) control = toolBarButtonOfWindow(window, name);
    if (!control) continue;
    for (QWidget* stop : focusStops(control))
      if (std::find(order.begin(), order.end(), stop) == order.end()) order.push_back(stop);
  }
  for (QWidget* w : keyboardChain(window))
    if (std::find(order.begin(), order.end(), w) == order.end()) order.push_back(w);
  if (order.empty()) return;
  // The first of the table comes first after the window itself: the window
  // takes a place in its own chain for as long as the first link is made.
  const Qt::FocusPolicy policy = window->focusPolicy();
  if (!takesTab(window) && !window->focusProxy()) {
    window->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(window, order.front());
    window->setFocusPolicy(policy);
  }
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void nameControlsForScreenReaders(QWidget* window) {
  if (!window) return;
  const StopCounts stops = stopsInside(window->window());
  // Names told apart before are read afresh: captions and groups change
  // with the record shown.
  for (QWidget* w : window->window()->findChildren<QWidget*>()) {
    const QVariant before = w->property(kNameBeforeGroup);
    if (!before.isValid()) continue;
    w->setAccessibleName(before.toString());
    w->setProperty(kNameBeforeGroup, QVariant());
  }
  // A frame inside a frame says its own title: the toolkit reads it by the
  // title of the frame around it ("NAL/NL1 Outputs" for each channel).
  for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
    if (box->window() != window->window() || !qobject_cast<QGroupBox*>(box->parentWidget())) continue;
    if (!box->property(kCaptionNamed).toBool() && !box->accessibleName().isEmpty()) continue;
    if (const QString title = plainCaption(box->title()); readable(title)) nameFrom(box, title);
  }
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window->window() || w->focusProxy()) continue;
    const bool ours = w->property(kCaptionNamed).toBool();
    if (!ours && !w->accessibleName().isEmpty()) continue;
    // The tool bars' buttons, which take no focus, are named all the same: a
    // screen reader's user finds them on the bar.
    // A gauge takes no focus, yet a screen reader reads its value by its name.
    if (nameByTip(w) || (w->focusPolicy() == Qt::NoFocus && !qobject_cast<QProgressBar*>(w))) continue;
    // A button says its own words; a name of signs alone ("...", ">>")
    // says nothing, and the button is named as if it had none.
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && !ours && readable(plainCaption(button->text())))
      continue;
    // A command button that shows a picture or a sign ("<") says its tip,
    // its own words, as a tool bar's buttons do: a label beside it may be
    // the window's heading ("Database Selection and Configuration"). (A
    // picture box one chooses, as an option, reads the label beside it.)
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->isCheckable() &&
        !readable(plainCaption(button->text())) && readable(plainCaption(button->toolTip()))) {
      const QString under = captionUnderPictureButton(button);
      nameFrom(w, readable(under) ? under : plainCaption(button->toolTip()));
      continue;
    }
    // The caption the window shows for the control comes first; the name
    // the toolkit makes up (a frame's title for every box in the frame)
    // only where there is none.
    const Caption caption = findCaption(w, stops);
    if (caption.text.isEmpty() && !ours && readable(spokenName(w))) continue;
    // A label beside its control becomes its buddy: the screen reader
    // reads the label as it reads at the time, and the label's mnemonic
    // (where it has one) takes the focus to the control. A label that
    // shows an "&" of its own would lose it to a mnemonic: named instead.
    if (caption.label && !caption.label->buddy() && caption.label->parentWidget() == w->parentWidget() &&
        !caption.label->text().contains('&')) {
      caption.label->setBuddy(w);
      if (ours) {
        w->setAccessibleName({});
        w->setProperty(kCaptionNamed, false);
      }
      if (!spokenName(w).isEmpty()) continue;
    }
    QString text = caption.text;
    if (text.isEmpty()) text = plainCaption(w->toolTip());
    if (text.isEmpty()) text = plainCaption(w->whatsThis());
    nameFrom(w, text);
  }
  std::vector<QWidget*> controls;
  for (QWidget* w : window->window()->findChildren<QWidget*>())
    if (w->window() == window->window() && takesTab(w)) controls.push_back(w);
  tellApartByGroups(window->window(), controls);
  nameQuietParts(window);
}

void letTabLeaveControls(QWidget* window) {
  if (!window) return;
  // A tab control's strip takes the focus, the control around it none:
  // left to hand its focus on, a control whose strip is hidden (a list
  // beside it chooses the pages) keeps Tab where it was, and a screen reader
  // meets an unnamed stop around every page.
  for (auto* tabs : window->findChildren<QTabWidget*>()) takeApart(tabs);
  for (auto* view : window->findChildren<QAbstractItemView*>()) view->setTabKeyNavigation(false);
  // A scroll area that holds controls is no stop of its own: Tab goes to
  // its controls, and the area scrolls to the one that has the focus.
  for (auto* area : window->findChildren<QScrollArea*>())
    if (area->widget() && !area->widget()->findChildren<QWidget*>().isEmpty()) {
      area->setFocusPolicy(Qt::NoFocus);
      area->viewport()->setFocusPolicy(Qt::NoFocus);
    }
  // A text box's page hands its focus to the box, so that a screen reader
  // finds the page, an unnamed pane inside the box, focused with it: the
  // box alone has the focus.
  for (auto* box : window->findChildren<QPlainTextEdit*>()) {
    box->setTabChangesFocus(true);
    if (box->viewport()->focusProxy() == box) box->viewport()->setFocusProxy(nullptr);
  }
  for (auto* box : window->findChildren<QTextEdit*>()) {
    box->setTabChangesFocus(true);
    if (box->viewport()->focusProxy() == box) box->viewport()->setFocusProxy(nullptr);
  }
}

void setDefaultButton(QWidget* window, QAbstractButton* button) {
  if (window) window->setProperty(kDefaultButton, QVariant::fromValue<QObject*>(button));
}

void windowTakesKeys(QWidget* window, const QStringList& keys) {
  if (window) window->setProperty(kWindowKeys, keys);
}

void treatAsDialog(QWidget* window) {
  if (window) window->setProperty(kDialogWindow, true);
}

void installKeyboardAccess() {
  static KeyboardAccess* access = nullptr;
  if (access || !qApp) return;
  installAccessibleComboBoxes();
  installAccessibleItemViews();
  access = new KeyboardAccess(qApp);
  qApp->installEventFilter(access);
  QObject::connect(qApp, &QApplication::focusChanged, access, [](QWidget*, QWidget* now) { showReturnTarget(now); });
}

}  // namespace orvalis::ui
