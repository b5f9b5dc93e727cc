// The controls of an office window as plain values, by their given names:
// what each text box, combo, masked box and date picker holds, which ribbons
// are down, the items of each list with their item data, picture tags and
// what is visible. The window's logic, other windows and tests read and set
// these; the Qt window only shows them and writes the operator's typing back.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvalis::office {

struct ListItem {
  std::string text;
  std::int64_t data = 0;  // the record's key
};

// A list box or a combo's list: items in order, one selected or none (-1).
class ItemList {
 public:
  void clear() {
    items_.clear();
    selected_ = -1;
  }
  // Adds at the end; returns the new index.
  int add(std::string text, std::int64_t data);
  void removeAt(int index);
  int count() const { return static_cast<int>(items_.size()); }
  const ListItem& item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  const std::vector<ListItem>& items() const { return items_; }
  int selected() const { return selected_; }
  void select(int index) { selected_ = index >= 0 && index < count() ? index : -1; }
  // The index of the first item with that data, or -1.
  int indexOfData(std::int64_t data) const;
  std::optional<std::int64_t> selectedData() const;

 private:
  std::vector<ListItem> items_;
  int selected_ = -1;
};

class FormControls {
 public:
  // Text boxes, combos' texts, masked boxes; date pickers hold their date as
  // an ISO text ("" for no date). A control never set reads "".
  const std::string& text(const std::string& name) const;
  void setText(const std::string& name, std::string value) { texts_[name] = std::move(value); }

  // Ribbon and check buttons.
  bool pressed(const std::string& name) const;
  void setPressed(const std::string& name, bool down) { pressed_[name] = down; }

  ItemList& list(const std::string& name) { return lists_[name]; }
  const ItemList& list(const std::string& name) const;

  // Tags (the picture boxes keep their file path here).
  const std::string& tag(const std::string& name) const;
  void setTag(const std::string& name, std::string value) { tags_[name] = std::move(value); }

  // Visibility of panels shown over pictures; a control never set is visible.
  bool visible(const std::string& name) const;
  void setVisible(const std::string& name, bool shown) { visible_[name] = shown; }

  // Text colours, as RGB(r, g, b) = r + 256 g + 65536 b; -1 when never set.
  int colour(const std::string& name) const;
  void setColour(const std::string& name, int rgb) { colours_[name] = rgb; }

 private:
  std::map<std::string, std::string> texts_;
  std::map<std::string, bool> pressed_;
  std::map<std::string, ItemList> lists_;
  std::map<std::string, std::string> tags_;
  std::map<std::string, bool> visible_;
  std::map<std::string, int> colours_;
};

constexpr int rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

}  // namespace orvalis::office
