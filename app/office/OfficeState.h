// Program-wide state of the office group: the hand-overs between the Office
// Manager and the windows of the office lists, search, hearing aids and
// pictures, under the names of the subsystems that own them, and the
// openers of other groups' windows that the program wiring installs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "shell/helpers/HookList.h"

namespace orvalis::office {

class OfficeManager;

struct OfficeState {
  // The window that opened the next shared window: 0 main menu, 1 office
  // records window, 2 test menu, 3 records list, 4 a repair list, ...
  std::int32_t openedBy = 0;
  // What the record search looks for: 1 client ... 5 personnel, 10 an
  // available hearing aid, ...
  std::uint8_t searchKind = 0;
  // The records list's record source as its opener set it, without criteria.
  std::string listBaseSource;
  // True when the repair list came from the office records window.
  bool repairListFromOffice = false;
  // True when the individual hearing-aid window is to enter a new aid.
  bool newIndividualAid = false;
};

OfficeState& officeState();

// Where the Office Manager opens the windows of other groups. The program
// wiring installs every opener; one left empty says its window is not
// part of this installation.
struct OfficeLinks {
  // The test menu on a client and an individual aid (nullopt: where it last
  // stood), on its client tab (0) or hearing-aid tab (1).
  std::function<void(std::optional<std::int64_t> clientCode, std::optional<std::int64_t> clientAidCode, int tab)>
      openTestMenu;
  // True while the test menu is loaded; its outlines are rebuilt after a
  // client is added or deleted, and after aids are deleted.
  std::function<bool()> testMenuLoaded;
  std::function<void()> rebuildTestMenuClients;
  std::function<void()> rebuildTestMenuAids;
  // The fitting window handed a client back after it had the Office Manager
  // add one; its own client while the new client is pending.
  std::function<void(std::int64_t clientCode)> openFittingForClient;
  std::function<std::int64_t()> fittingClientCode;
  // The main menu shown (it stays behind the Office Manager).
  std::function<void()> showMainMenu;
  // The individual hearing-aid window and the repair records, on the
  // Office Manager's current model and selected aid; the picture picker
  // for the shown tab's picture.
  std::function<void(OfficeManager&)> openAidWindow;
  std::function<void(OfficeManager&)> openRepairWindow;
  std::function<void(OfficeManager&)> openPictureWindow;
  // The hearing-aid and repair windows go with the Office Manager: before it
  // leaves they are closed as a person closes them, each asking about what
  // it holds unsaved. False when one stays open (its save did not write).
  std::function<bool()> closeAidWindows;
  // The windows of the office lists and search: the records list of the
  // shown tab, the list of all repairs, the sort window on a tab, and the
  // record search (modal for the available-aid search).
  std::function<void(OfficeManager&)> showOfficeList;
  std::function<void(OfficeManager&)> showRepairList;
  std::function<void(OfficeManager&, int tab)> openSortEditor;
  std::function<void(OfficeManager&, bool modal)> openRecordSearch;
};

OfficeLinks& officeLinks();

inline HookList hookList(const OfficeLinks& l) {
  static_assert(holdsHooks<OfficeLinks>(15), "a new opener joins this list");
  return HookList("officeLinks()")
      .add("openTestMenu", l.openTestMenu)
      .add("testMenuLoaded", l.testMenuLoaded)
      .add("rebuildTestMenuClients", l.rebuildTestMenuClients)
      .add("rebuildTestMenuAids", l.rebuildTestMenuAids)
      .add("openFittingForClient", l.openFittingForClient)
      .add("fittingClientCode", l.fittingClientCode)
      .add("showMainMenu", l.showMainMenu)
      .add("openAidWindow", l.openAidWindow)
      .add("openRepairWindow", l.openRepairWindow)
      .add("openPictureWindow", l.openPictureWindow)
      .add("closeAidWindows", l.closeAidWindows)
      .add("showOfficeList", l.showOfficeList)
      .add("showRepairList", l.showRepairList)
      .add("openSortEditor", l.openSortEditor)
      .add("openRecordSearch", l.openRecordSearch);
}

}  // namespace orvalis::office
