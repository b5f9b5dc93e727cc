// The hooks one group fills for another, listed by name. Every `*Links`,
// `*Hooks` and openers struct has a `hookList` beside its declaration, so the
// program's assembly can be checked for a hook nobody installed: an empty
// hook a command reaches would only say that its window "is not part of this
// installation.". The static_assert beside each list counts the struct's
// members, so a hook added to a struct without joining its list does not
// compile.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace orvalis {

// Who fills a hook: the program's assembly at start-up, or a window for
// itself while it is open (empty, rightly, while it is closed).
enum class HookSetBy { Assembly, ItsWindow };

struct HookEntry {
  std::string name;  // "fittingWindowHooks().searchClient"
  bool set = false;
  HookSetBy setBy = HookSetBy::Assembly;
};

class HookList {
 public:
  explicit HookList(std::string owner) : owner_(std::move(owner)) {}

  template <class Hook>
  HookList& add(const char* member, const Hook& hook, HookSetBy setBy = HookSetBy::Assembly) {
    entries_.push_back({owner_ + "." + member, static_cast<bool>(hook), setBy});
    return *this;
  }
  // An entry of a keyed table of hooks ("byOpener[19]").
  HookList& addEntry(std::string name, bool set, HookSetBy setBy = HookSetBy::Assembly) {
    entries_.push_back({owner_ + "." + std::move(name), set, setBy});
    return *this;
  }

  const std::vector<HookEntry>& entries() const { return entries_; }

 private:
  std::string owner_;
  std::vector<HookEntry> entries_;
};

// True when a struct of hooks is exactly `count` std::function members, as
// its list names them.
template <class Hooks>
constexpr bool holdsHooks(std::size_t count) {
  return sizeof(Hooks) == count * sizeof(std::function<void()>);
}

}  // namespace orvalis
