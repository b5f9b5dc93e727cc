// A text a screen reader reads and never edits through the part (a drop-down
// list's choice, a grid cell's value): the text interface over one string,
// with no caret and no selection. A reader that keeps what it read is told
// of a change of it as text removed and inserted.
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QRect>
#include <QString>

#include <algorithm>

namespace orvalis::ui {

class AccessibleReadOnlyText : public QAccessibleTextInterface {
 public:
  QString text(int startOffset, int endOffset) const override {
    const QString all = readOnlyText();
    const int length = static_cast<int>(all.size());
    startOffset = std::clamp(startOffset, 0, length);
    endOffset = endOffset < 0 ? length : std::clamp(endOffset, startOffset, length);
    return all.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(readOnlyText().size()); }
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  QRect characterRect(int) const override { return readOnlyTextRect(); }
  int offsetAtPoint(const QPoint&) const override { return 0; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

 protected:
  // The text, as the part shows it now.
  virtual QString readOnlyText() const = 0;
  // Where it stands on the screen.
  virtual QRect readOnlyTextRect() const = 0;
};

}  // namespace orvalis::ui
