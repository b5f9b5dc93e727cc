// What a window shows a person, read off the window as it stands: the title,
// the text of every value box, label, button, list, grid cell and status
// panel it shows, which boxes are ticked, and the picture of every graph. Two
// readings of one window (a test after its capture and after opening it
// again) compare control by control, so a value, a curve number or a colour
// that changed on the way through the office file is named.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace orvalis::testing {

struct ShownWindow {
  std::map<std::string, std::string> texts;  // control -> what it shows
  std::map<std::string, QImage> pictures;    // graph -> its picture
};

namespace shown_detail {

inline const QSize kGraphReadingSize(640, 320);

inline bool isGraph(const QWidget* w) {
  const std::string kind = w->metaObject()->className();
  return kind.find("GraphWidget") != std::string::npos || kind.find("AudiogramPicture") != std::string::npos;
}

// A page of a tab control or other stack: its place there never changes,
// though the page in front is raised above the others.
inline bool isStackPage(const QWidget* w) {
  return w->parentWidget() && w->parentWidget()->inherits("QStackedWidget");
}

// A control's name as a person would point at it: its own name, else its
// kind and place under the nearest named holder or page.
inline std::string nameOf(const QWidget* w, const QWidget* window) {
  if (!w->objectName().isEmpty()) return w->objectName().toStdString();
  if (w == window) return "window";
  if (isStackPage(w)) {
    const auto* stack = static_cast<const QStackedWidget*>(w->parentWidget());
    return nameOf(stack, window) + "/page" + std::to_string(stack->indexOf(const_cast<QWidget*>(w)));
  }
  const QWidget* holder = w->parentWidget();
  while (holder && holder != window && holder->objectName().isEmpty() && !isStackPage(holder))
    holder = holder->parentWidget();
  if (!holder) return w->metaObject()->className();
  int n = 0;
  for (const QWidget* sibling : holder->findChildren<const QWidget*>())
    if (sibling == w) break;
    else if (sibling->metaObject() == w->metaObject() && sibling->objectName().isEmpty()) ++n;
  return nameOf(holder, window) + "/" + w->metaObject()->className() + "#" + std::to_string(n);
}

}  // namespace shown_detail

// Every control the window shows (shown on the window, or shown on it once
// the window itself is shown: a test-data window waits hidden for its
// button). A control on a page behind another counts as shown unless
// `pageInFrontOnly`.
inline ShownWindow shownIn(QWidget* window, bool pageInFrontOnly = false) {
  ShownWindow s;
  if (!window) return s;
  s.texts["(title)"] = window->windowTitle().toStdString();
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->isHidden()) continue;
    bool behindATab = false, hidden = false;
    for (QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget()) {
      if (up->isHidden()) {
        // A page of a tab control is hidden while another is in front.
        if (up->parentWidget() && up->parentWidget()->inherits("QStackedWidget")) behindATab = true;
        else hidden = true;
      }
    }
    if (hidden || (behindATab && pageInFrontOnly)) continue;
    std::string name = shown_detail::nameOf(w, window);
    while (s.texts.count(name) || s.pictures.count(name)) name += "'";
    if (shown_detail::isGraph(w)) {
      // Read at one size on every visit: how wide a window's layout leaves
      // its graph is no part of what the graph shows.
      const QSize size = w->size();
      w->resize(shown_detail::kGraphReadingSize);
      s.pictures[name] = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
      w->resize(size);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      s.texts[name] = edit->text().toStdString();
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      if (!label->text().isEmpty()) s.texts[name] = label->text().toStdString();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      s.texts[name] = button->text().toStdString() + (button->isCheckable() ? (button->isChecked() ? " [x]" : " [ ]") : "");
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      s.texts[name] = combo->currentText().toStdString();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
      s.texts[name] = memo->toPlainText().toStdString();
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
      s.texts[name] = rich->toPlainText().toStdString();
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      std::string all;
      for (int i = 0; i < list->count(); ++i) all += "[" + list->item(i)->text().toStdString() + "]";
      s.texts[name] = all;
    } else if (auto* grid = qobject_cast<QTableWidget*>(w)) {
      for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) {
          if (grid->isRowHidden(r) || grid->isColumnHidden(c) || grid->columnWidth(c) == 0) continue;
          const QTableWidgetItem* item = grid->item(r, c);
          const std::string text = item ? item->text().toStdString() : std::string();
          if (!text.empty()) s.texts[name + "(" + std::to_string(r) + "," + std::to_string(c) + ")"] = text;
        }
      for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0) continue;
        if (const QTableWidgetItem* h = grid->horizontalHeaderItem(c); h && !h->text().isEmpty())
          s.texts[name + "(head," + std::to_string(c) + ")"] = h->text().toStdString();
      }
    }
  }
  return s;
}

// What differs between two readings, one line per control; controls that
// `ignored` names are left out (what honestly moves on between two visits,
// such as a clock). Empty when the window shows the same.
inline std::string shownDifferences(const ShownWindow& first, const ShownWindow& second,
                                    const std::function<bool(const std::string&)>& ignored = {}) {
  std::string said;
  auto skip = [&](const std::string& name) { return ignored && ignored(name); };
  for (const auto& [name, text] : first.texts) {
    if (skip(name)) continue;
    const auto again = second.texts.find(name);
    if (again == second.texts.end()) said += "\n  " + name + ": \"" + text + "\" is gone";
    else if (again->second != text) said += "\n  " + name + ": \"" + text + "\" became \"" + again->second + "\"";
  }
  for (const auto& [name, text] : second.texts)
    if (!skip(name) && !first.texts.count(name)) said += "\n  " + name + ": \"" + text + "\" came";
  for (const auto& [name, picture] : first.pictures) {
    if (skip(name)) continue;
    const auto again = second.pictures.find(name);
    if (again == second.pictures.end()) said += "\n  graph " + name + " is gone";
    else if (again->second != picture) said += "\n  graph " + name + " draws another picture";
  }
  for (const auto& [name, picture] : second.pictures)
    if (!skip(name) && !first.pictures.count(name)) said += "\n  graph " + name + " came";
  return said;
}

// Leaves both readings' graphs and windows where a person can look at them:
// <folder>/<kind>-<graph>-captured.png and -opened.png.
inline void keepPictures(const std::filesystem::path& folder, const std::string& kind, const ShownWindow& first,
                         const ShownWindow& second) {
  for (const auto& [name, picture] : first.pictures)
    picture.save(QString::fromStdString((folder / (kind + "-" + name + "-captured.png")).string()));
  for (const auto& [name, picture] : second.pictures)
    picture.save(QString::fromStdString((folder / (kind + "-" + name + "-opened.png")).string()));
}

}  // namespace orvalis::testing
