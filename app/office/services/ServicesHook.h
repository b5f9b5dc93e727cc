// How the Office Manager opens the client services window, and how the
// office windows print their record cards, which live in a library above
// them: the window library installs these at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "shell/helpers/HookList.h"

class QWidget;

namespace orvalis::office {

class OfficeManager;

struct ServicesWindowHooks {
  // Opens the services window for the Office Manager's current client.
  std::function<void(OfficeManager&)> openServices;
  // Prints the record card of the tab shown; false when that kind has no
  // card yet.
  std::function<bool(OfficeManager&, int tab)> printCard;
  // Prints the record card of `kind` from the controls of `window`, read by
  // their names as they stand; `pictures` names the file each picture box
  // of the window shows.
  std::function<void(std::uint8_t kind, const QWidget& window, const std::map<std::string, std::string>& pictures)>
      printWindowCard;
};

inline ServicesWindowHooks& servicesWindowHooks() {
  static ServicesWindowHooks hooks;
  return hooks;
}

inline HookList hookList(const ServicesWindowHooks& h) {
  static_assert(holdsHooks<ServicesWindowHooks>(3), "a new hook joins this list");
  return HookList("servicesWindowHooks()")
      .add("openServices", h.openServices)
      .add("printCard", h.printCard)
      .add("printWindowCard", h.printWindowCard);
}

}  // namespace orvalis::office

namespace orvalis::office {

// What the repair and aid windows call for their Print: false when no card
// printing is installed (the window then says so).
inline bool printWindowCard(std::uint8_t kind, const QWidget& window,
                            const std::map<std::string, std::string>& pictures = {}) {
  const auto& print = servicesWindowHooks().printWindowCard;
  if (!print) return false;
  print(kind, window, pictures);
  return true;
}

}  // namespace orvalis::office
