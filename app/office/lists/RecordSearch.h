// The record search `ESonSrch` without its widgets. Its ten kinds are one
// table (base query, heading, six boxes with column and type, list columns,
// key). The prefix search runs on every change of a box, the exact search
// on Search or Enter; both bind their values and match text literally, in
// any letter case. The result list is paged, so an empty search over a
// large office shows its first screen at once. Open hands the row's key to
// the opener through small targets.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "office/lists/ListSource.h"
#include "shell/helpers/HookList.h"

namespace orvalis::office {
class OfficeManager;
}

namespace orvalis::office::lists {

struct SearchBox {
  std::string caption;
  std::string column;
  bool date = false;
};

struct SearchKindTable {
  std::string heading;
  std::array<SearchBox, 6> boxes;
  ListQuery query;  // key first, then the columns of boxes 0 to 3
};

// The kind's table; null for a kind that is not defined.
const SearchKindTable* searchKindTable(int kind);

struct SearchRow {
  std::string text;                 // box-0 value and a blank, or 29 dots
  std::array<std::string, 3> subItems;
  std::optional<std::int64_t> key;  // the tag
};

// Where Open hands a row back, by `openedBy` (the Office Manager's own
// hand-back is built in); kinds 11 and 12 by their kind.
using SearchTarget = std::function<void(int searchKind, std::int64_t key, const SearchRow& row)>;
struct SearchLinks {
  std::map<int, SearchTarget> byOpener;
  std::map<int, SearchTarget> byKind;
};
SearchLinks& searchLinks();

// The openers and kinds whose hand-back other groups install: the test menu
// (2), the stored-curve chooser (5), the fitting window (19), and the two
// hearing-aid windows by their kinds (11, 12). The Office Manager's (1) is
// built in.
inline constexpr int kSearchOpenersInstalled[] = {2, 5, 19};
inline constexpr int kSearchKindsInstalled[] = {11, 12};
inline HookList hookList(const SearchLinks& links) {
  static_assert(sizeof(SearchLinks) == 2 * sizeof(std::map<int, SearchTarget>), "a new table joins this list");
  HookList list("searchLinks()");
  for (int opener : kSearchOpenersInstalled) {
    const auto it = links.byOpener.find(opener);
    list.addEntry("byOpener[" + std::to_string(opener) + "]", it != links.byOpener.end() && it->second);
  }
  for (int kind : kSearchKindsInstalled) {
    const auto it = links.byKind.find(kind);
    list.addEntry("byKind[" + std::to_string(kind) + "]", it != links.byKind.end() && it->second);
  }
  return list;
}

class RecordSearch {
 public:
  struct View {
    std::function<void()> close;       // hide and unload
    std::function<void()> showOffice;  // the Office Manager in front
    std::function<void()> changed;     // the list to show again
  };
  View view;

  // Where the window layer finds the Office Manager at the moment it is
  // needed (it may have closed meanwhile); the pointer given when set up
  // serves when no lookup is installed.
  std::function<OfficeManager*()> officeLookup;

  // Set up for a kind and opener each time the window is shown; one still
  // open from another Find is set up afresh.
  void setUp(std::shared_ptr<jet::Connection> db, int searchKind, int openedBy, OfficeManager* office = nullptr);

  int searchKind() const { return kind_; }
  // Box i of the kind set up takes a date.
  bool isDateBox(int index) const;
  // The design captions until a kind of record names its own.
  std::string heading = "Search For Client or Personnel";
  std::array<std::string, 6> labels{"First Name", "Last Name",     "Social Security #",
                                    "Zip Code",   "Date of Birth", "Entry Date"};  // Lsearch(i)
  std::string openCaption = "OPEN";     // Label11
  std::array<std::string, 6> boxes{};   // CSearch(i)
  bool isClearing = false;

  // A box changed: the prefix search (unless clearing).
  void boxChanged(int index, const std::string& text);
  void NameInitialNew();
  void RunSearch();
  void clearCriteria();
  void SearchClear();

  int rowCount() const { return listed_ ? results_.count() : 0; }
  SearchRow row(int index);
  int selected = -1;

  void OpenSearchRecord();
  void exit();

 private:
  OfficeManager* office() const { return officeLookup ? officeLookup() : office_; }
  bool run(bool prefix);
  SearchRow rowFrom(const jet::Row& row) const;

  std::shared_ptr<jet::Connection> db_;
  int kind_ = 0;
  int openedBy_ = 0;
  OfficeManager* office_ = nullptr;
  ListSource results_;
  bool listed_ = false;
};

// The model of an individual aid; -1 when there is none.
std::int64_t FindAidModel(jet::Connection& db, std::int64_t cliAidCode);

}  // namespace orvalis::office::lists
