// The records list `frmList` without its widgets: the list kind, the grid
// caption and its seven columns, the paged rows of the list query, the grid
// layout kept per kind in the settings, and Open, which hands the selected
// row back to the Office Manager (or to the repair window). The criteria
// builder and the sort editor change its query through applyCriteria,
// resetCriteria and sortBy.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "office/lists/ListKinds.h"
#include "office/lists/ListSource.h"
#include "shell/helpers/HookList.h"

namespace orvalis::office {
class OfficeManager;
}

namespace orvalis::office::lists {

class RecordsList {
 public:
  struct View {
    std::function<void()> hide;
    std::function<void()> showOffice;
    std::function<void()> changed;  // rows, caption or columns to show again
  };
  View view;

  // Where the window layer finds the Office Manager at the moment it is
  // needed (it may have closed meanwhile); the pointer given when set up
  // serves when no lookup is installed.
  std::function<OfficeManager*()> officeLookup;

  // Filled by its opener: the kind, the opener code (1 Office Manager,
  // 4 a repair list) and the Office Manager whose tab the layout and Open
  // follow. The rows are counted; false when there is none.
  bool fill(std::shared_ptr<jet::Connection> db, int kind, int openedBy, OfficeManager* office);
  // The repairs of one individual aid, as the repair window lists them: the
  // repair kind narrowed to the aid, by model, serial number and company.
  bool fillAidRepairs(std::shared_ptr<jet::Connection> db, std::int64_t cliAidCode, OfficeManager* office);

  int kind() const { return kind_; }
  const std::string& TableText() const { return tableText_; }
  const std::string& caption() const { return caption_; }
  const std::array<ListColumn, kGridColumns>& columns() const { return columns_; }
  // The Sort command is offered for every list but a repair list.
  bool sortOffered() const { return openerCode_ != 4; }

  ListSource& source() { return source_; }
  // The database the list was filled from; null before it is filled.
  std::shared_ptr<jet::Connection> connection() const { return db_; }
  int rowCount() const { return source_.count(); }
  // A cell as the grid shows it: dates in the general date format.
  std::string cellText(int row, int column);
  // The selected row (the current record); -1 none.
  int currentRow = -1;

  // ---- criteria and sort ----------------------------------------------
  // Adds a criteria clause; when the engine refuses the query the list
  // keeps its query and the engine's text comes back in `error`.
  bool applyCriteria(const db::BuiltClause& clause, std::string* error = nullptr);
  // The query the list was filled with, in the order it was filled with.
  void resetCriteria();
  // Replaces only the order, keeping the criteria.
  bool sortBy(const std::vector<db::SortKey>& keys, std::string* error = nullptr);

  // ---- grid layout -----------------------------------------------------
  int rowHeight = kDefaultRowHeight;
  std::array<int, kGridColumns> columnWidths = kDefaultColumnWidths;
  std::array<bool, kGridColumns> columnVisible{true, true, true, true, true, true, true};
  // The settings section of the layout: by the Office Manager's tab for
  // opener 1, the repair section for 4, none for any other.
  std::string layoutSection() const;
  void getGridSettings();
  void saveGridSettings();

  // ---- Open ------------------------------------------------------------
  void openListRecord();

  // ---- the record a row stands for ----------------------------------------
  // A row's record by the keys Open reads (a client's code; a model's and
  // its aid's; a repair's), so that the row can be found again when the list
  // is read again and rows moved; empty for a row past the end.
  using RowRecord = std::vector<std::optional<std::int64_t>>;
  RowRecord recordAt(int row);
  // The row that holds `record` now, looked for from `near` outwards; -1
  // when the list no longer holds it.
  int rowOf(const RowRecord& record, int near);

 private:
  OfficeManager* office() const { return officeLookup ? officeLookup() : office_; }
  bool requery(const ListQuery& query, std::string* error);
  // Opens the source on base_ and shows its first row; false when empty.
  bool show(std::shared_ptr<jet::Connection> db);
  std::optional<std::int64_t> number(const jet::Row& row, const char* column) const;

  std::shared_ptr<jet::Connection> db_;
  int kind_ = -1;
  std::string tableText_;
  std::string caption_ = "Client Records List";
  // The design columns until an opener names its own.
  std::array<ListColumn, kGridColumns> columns_{{{"Name", "ManName"},
                                                 {"Type", "ManType"},
                                                 {"Phone", "ManPhone"},
                                                 {"City", "ManCity"},
                                                 {"State", "ManState"},
                                                 {"Found. date", "ManFoundDate", true},
                                                 {"Comment", "ManComment"}}};
  int openerCode_ = 0;
  OfficeManager* office_ = nullptr;
  ListQuery base_;
  ListSource source_;
};

// Hooks of windows other groups build, installed by their wiring.
struct ListsLinks {
  // The repair window shown on a repair record of the list of all repairs,
  // after the Office Manager stands on its aid.
  std::function<void(std::int64_t repCode)> openRepairRecord;
};
ListsLinks& listsLinks();

inline HookList hookList(const ListsLinks& links) {
  static_assert(holdsHooks<ListsLinks>(1), "a new hook joins this list");
  return HookList("listsLinks()").add("openRepairRecord", links.openRepairRecord);
}

// The base query of a list kind in its saved list order (the kind's default
// when the saved order names an unknown column).
ListQuery baseListQuery(int kind);

}  // namespace orvalis::office::lists
