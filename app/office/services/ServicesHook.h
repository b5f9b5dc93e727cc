// How the Office Manager opens the client services window, which lives in a
// library above it: the window library installs the opener at start-up.
#pragma once

#include <functional>

namespace orvalis::office {

class OfficeManager;

struct ServicesWindowHooks {
  // Opens the services window for the Office Manager's current client.
  std::function<void(OfficeManager&)> openServices;
  // Prints the record card of the tab shown; false when that kind has no
  // card yet.
  std::function<bool(OfficeManager&, int tab)> printCard;
};

inline ServicesWindowHooks& servicesWindowHooks() {
  static ServicesWindowHooks hooks;
  return hooks;
}

}  // namespace orvalis::office
