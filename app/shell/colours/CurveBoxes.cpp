// The registry of windows that own curve boxes.
#include "shell/colours/CurveBoxes.h"

#include <map>

#include "shell/helpers/NumberedError.h"

namespace orvalis {

namespace {

// Numbers of the errors raised when a window or a box is not there.
constexpr long kObjectNotLoaded = 91;
constexpr long kNoSuchElement = 340;

// The map is built on the first call, so a window can register even while other static objects are
// still being set up.
std::map<std::string, CurveBoxOwner*>& owners() {
  static std::map<std::string, CurveBoxOwner*> registered;
  return registered;
}

}  // namespace

// A null owner drops whichever window holds the name, without the identity check that
// unregisterCurveBoxOwner makes.
void registerCurveBoxOwner(const std::string& windowName, CurveBoxOwner* owner) {
  if (owner)
    owners()[windowName] = owner;
  else
    owners().erase(windowName);
}

// The pointer is compared because a second window may have registered under the same name since;
// the first one closing late must not remove its successor.
void unregisterCurveBoxOwner(const std::string& windowName, CurveBoxOwner* owner) {
  auto it = owners().find(windowName);
  if (it != owners().end() && it->second == owner) owners().erase(it);
}

CurveBoxOwner* findCurveBoxOwner(const std::string& windowName) {
  auto it = owners().find(windowName);
  return it == owners().end() ? nullptr : it->second;
}

CurveBoxOwner& requireCurveBoxOwner(const std::string& windowName) {
  CurveBoxOwner* owner = findCurveBoxOwner(windowName);
  if (!owner) throw NumberedError(kObjectNotLoaded, "The window " + windowName + " is not loaded");
  return *owner;
}

CurveBoxes& requireCurveBoxes(CurveBoxOwner& owner, const std::string& arrayName) {
  CurveBoxes* boxes = owner.curveBoxes(arrayName);
  if (!boxes) throw NumberedError(kNoSuchElement, "There are no curve boxes " + arrayName);
  return *boxes;
}

// Call this before reading or setting a box: a missing index then ends in a numbered error naming
// the element, such as "chkCurve(7)", whatever the array itself would do.
void requireCurveBox(const CurveBoxes& boxes, const std::string& arrayName, int index) {
  if (!boxes.has(index))
    throw NumberedError(kNoSuchElement, "Control array element " + arrayName + "(" + std::to_string(index) +
                                            ") doesn't exist");
}

}  // namespace orvalis
