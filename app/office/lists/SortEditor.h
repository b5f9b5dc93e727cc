// The sort editor `ESortfrm` without its widgets. An opener (Office
// Manager 1, test menu 2, records list 3) gives it its record kinds; the
// chosen kind's catalogue fills the field list; up to seven fields make an
// order, applied at once to the opener by Sort and kept in the settings by
// Save Settings. The opener, the kind and the list kind are copied when a
// kind is loaded, so an opener changing meanwhile never gets another's order.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "db/QueryBuilder.h"
#include "office/lists/SortCatalogue.h"
#include "shell/helpers/HookList.h"

namespace orvalis::office {
class OfficeManager;
}

namespace orvalis::office::lists {

class RecordsList;

// Where Sort puts the order of the test menu's kinds (1 clients, 2 hearing
// aids): the test menu installs it.
struct SortLinks {
  std::function<void(int kind, const std::string& orderText)> sortTestMenu;
};
SortLinks& sortLinks();

inline HookList hookList(const SortLinks& links) {
  static_assert(holdsHooks<SortLinks>(1), "a new hook joins this list");
  return HookList("sortLinks()").add("sortTestMenu", links.sortTestMenu);
}

class SortEditor {
 public:
  static constexpr int kMaxFields = 7;

  // Where the window layer finds the Office Manager at the moment it is
  // needed (it may have closed meanwhile); the pointer given when set up
  // serves when no lookup is installed.
  std::function<OfficeManager*()> officeLookup;
  // The same for the records list (it may have been closed).
  std::function<RecordsList*()> listLookup;

  // Opening: the opener's code and kinds (text and item data), then the
  // entry to select, which loads its fields.
  void open(int openedBy, std::vector<std::pair<std::string, int>> kinds, int select,
            OfficeManager* office = nullptr, RecordsList* list = nullptr);
  void selectKind(int index);

  const std::vector<std::pair<std::string, int>>& List3() const { return kinds_; }
  int selectedKind() const { return selected_; }
  const std::vector<SortField>& fields() const { return *fields_; }  // List1V / List1
  const std::vector<SortField>& chosen() const { return chosen_; }   // List2V / List2

  bool ascending = true;   // fchk1
  bool descending = false; // mchk1

  void add(int fieldIndex);
  void remove(int chosenIndex);
  // The order of the chosen fields ("Client.CliLastName, Client.CliName"),
  // ascending unless Descending is down.
  std::vector<db::SortKey> keys() const;
  // The text Save Settings keeps: " Client.CliLastName, Client.CliName ".
  std::string settingsText() const;

  // Sort: the opener's records in the chosen order.
  void applySortOrder();
  // Save Settings: the order written to its section and key, and held; an
  // order new to the file gets its index now.
  bool saveSortOrders();

 private:
  OfficeManager* office() const { return officeLookup ? officeLookup() : office_; }
  void prepareStoredOrder(const std::string& text);
  RecordsList* list() const { return listLookup ? listLookup() : list_; }
  int openedBy_ = 0;
  std::vector<std::pair<std::string, int>> kinds_;
  int selected_ = -1;
  // Copies taken when the kind was loaded.
  int loadedOpener_ = 0;
  int loadedKind_ = 0;
  OfficeManager* office_ = nullptr;
  RecordsList* list_ = nullptr;
  const std::vector<SortField>* fields_ = nullptr;
  std::vector<SortField> chosen_;
};

}  // namespace orvalis::office::lists
