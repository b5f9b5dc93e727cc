// A list of entries with a text and a number each, and at most one selected:
// what a combo box or a drop-down list holds, kept apart from the widget so
// that the window logic can fill, select and read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvalis {

struct ChoiceEntry {
  std::string text;
  std::int32_t itemData = 0;
};

struct ChoiceList {
  std::vector<ChoiceEntry> entries;
  int selected = -1;  // -1: nothing selected

  void clear() {
    entries.clear();
    selected = -1;
  }
  void add(std::string text, std::int32_t itemData) { entries.push_back({std::move(text), itemData}); }
  std::optional<std::int32_t> selectedData() const {
    if (selected < 0 || selected >= static_cast<int>(entries.size())) return std::nullopt;
    return entries[static_cast<std::size_t>(selected)].itemData;
  }
  // Selects the first entry holding `itemData`; false (selection unchanged) when none does.
  bool selectData(std::int32_t itemData) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].itemData == itemData) {
        selected = static_cast<int>(i);
        return true;
      }
    return false;
  }
};

}  // namespace orvalis
