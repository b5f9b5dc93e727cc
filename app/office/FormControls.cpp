/*
 * Looks up control values by name and keeps list selections valid. The const lookups use find, so
 * reading an unknown name adds no entry and gives a default instead.
 */
#include "office/FormControls.h"

namespace orvalis::office {
namespace {
// The getters return references, so their defaults need to outlive the call.
const std::string kEmpty;
const ItemList kEmptyList;
}  // namespace

int ItemList::add(std::string text, std::int64_t data) {
  items_.push_back({std::move(text), data});
  return count() - 1;
}

void ItemList::removeAt(int index) {
  if (index < 0 || index >= count()) return;
  items_.erase(items_.begin() + index);
  // The selection follows its item: with 3 selected, removing 1 makes it 2, and removing 3 itself
  // leaves none.
  if (selected_ == index) selected_ = -1;
  else if (selected_ > index) --selected_;
}

int ItemList::indexOfData(std::int64_t data) const {
  for (int i = 0; i < count(); ++i)
    if (items_[static_cast<std::size_t>(i)].data == data) return i;
  return -1;
}

std::optional<std::int64_t> ItemList::selectedData() const {
  // No upper check is needed, since select, clear and removeAt keep the index at -1 or inside the
  // list.
  if (selected_ < 0) return std::nullopt;
  return items_[static_cast<std::size_t>(selected_)].data;
}

const std::string& FormControls::text(const std::string& name) const {
  auto it = texts_.find(name);
  return it == texts_.end() ? kEmpty : it->second;
}

bool FormControls::pressed(const std::string& name) const {
  auto it = pressed_.find(name);
  return it != pressed_.end() && it->second;
}

const ItemList& FormControls::list(const std::string& name) const {
  auto it = lists_.find(name);
  return it == lists_.end() ? kEmptyList : it->second;
}

const std::string& FormControls::tag(const std::string& name) const {
  auto it = tags_.find(name);
  return it == tags_.end() ? kEmpty : it->second;
}

bool FormControls::visible(const std::string& name) const {
  auto it = visible_.find(name);
  return it == visible_.end() || it->second;
}

int FormControls::colour(const std::string& name) const {
  auto it = colours_.find(name);
  // Black is 0, so -1 stays distinct from it.
  return it == colours_.end() ? -1 : it->second;
}

}  // namespace orvalis::office
