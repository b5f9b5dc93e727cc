/*
 * Turns a list kind into a query, reads its rows through the list source and answers the grid's
 * requests for cells, layout and records. Filling comes first, since it sets the kind, opener,
 * columns and base_ that the later methods read. base_ stays as filled, while the query inside
 * source_ takes on criteria and sorts, so a reset only has to run base_ again. Query changes after
 * the fill go through requery, which restores the earlier query when the engine refuses the new
 * one. Opening a row passes its keys to the Office Manager and, for repairs, on to the repair
 * hook.
 */
#include "office/lists/RecordsList.h"

#include <algorithm>

#include "jet/DbError.h"
#include "jet/SchemaCatalogue.h"
#include "office/OfficeManager.h"
#include "office/OfficeState.h"
#include "shell/GeneralFormats.h"
#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/NotInstalled.h"
#include "textcase/NameCase.h"
#include "shell/SettingsKept.h"

namespace orvalis::office::lists {

ListsLinks& listsLinks() {
  static ListsLinks links;
  return links;
}

// The sort editor calls this too when it saves a list order, so the index it prepares is asked for
// on the same query definition the list opens with.
ListQuery baseListQuery(int kind) {
  const ListKind& k = listKind(kind);
  ListQuery q;
  q.selectList = k.selectList;
  q.from = k.from;
  q.liveCondition = k.liveCondition;
  q.tieBreak = k.tieBreak;
  q.indexTable = k.indexTable;
  q.deleteFlag = k.deleteFlag;
  q.joinedKey = k.joinedKey;
  q.copiesOrder = k.copiesOrder;
  q.rowFrom = k.rowFrom;
  q.grouped = k.grouped;
  q.known = k.known;
  if (!q.setOrder(listSortOrder(kind))) q.setOrder(k.defaultSort);
  return q;
}

bool RecordsList::fill(std::shared_ptr<jet::Connection> db, int kind, int openedBy, OfficeManager* office) {
  kind_ = kind;
  office_ = office;
  openerCode_ = openedBy;
  const ListKind& k = listKind(kind);
  tableText_ = k.tableText;
  caption_ = k.caption;
  columns_ = k.columns;
  base_ = baseListQuery(kind);
  return show(std::move(db));
}

bool RecordsList::fillAidRepairs(std::shared_ptr<jet::Connection> db, std::int64_t cliAidCode, OfficeManager* office) {
  kind_ = kRepairList;
  office_ = office;
  // Opener 4 selects the repair layout section and withholds the Sort command.
  openerCode_ = 4;
  const ListKind& k = listKind(kRepairList);
  tableText_ = k.tableText;
  caption_ = k.caption;
  columns_ = k.columns;
  base_ = baseListQuery(kRepairList);
  // The aid's own condition belongs to the base: Reset keeps the list on
  // this aid. Built here from a fixed column and a bound value.
  db::BuiltClause aid;
  aid.ok = true;
  aid.sql = "AidRepair.CliAidCode = ?";
  aid.params = {jet::Value(cliAidCode)};
  base_.criteria.push_back(std::move(aid));
  // Replaces the order baseListQuery chose. Being part of base_, it also comes back on a reset.
  base_.order = {{"AidModel"}, {"AidSerialNo"}, {"ManName"}};
  return show(std::move(db));
}

// Builds a new source from base_, so criteria and sorts of an earlier fill are gone. Unlike
// requery it catches nothing: a DbError from the refresh reaches the opener.
bool RecordsList::show(std::shared_ptr<jet::Connection> db) {
  db_ = std::move(db);
  // Describes base_ only; criteria and sorts applied later do not update it.
  officeState().listBaseSource = base_.describe();
  source_ = ListSource(db_, base_);
  source_.refresh();
  currentRow = source_.empty() ? -1 : 0;
  if (view.changed) view.changed();
  return !source_.empty();
}

// The grid column is also the position in the row, so a kind's select list and its columns must
// stand in the same order.
std::string RecordsList::cellText(int row, int column) {
  const jet::Row* r = source_.row(row);
  if (!r || column < 0 || column >= kGridColumns || columns_[static_cast<std::size_t>(column)].field.empty())
    return {};
  const jet::Value& v = r->at(static_cast<std::size_t>(column));
  if (v.isNull()) return {};
  return columns_[static_cast<std::size_t>(column)].date ? storedDateShown(v.asText()) : v.asText();
}

bool RecordsList::requery(const ListQuery& query, std::string* error) {
  // A copy, because setQuery replaces the query held by the source and the old one is needed if
  // the refresh throws.
  const ListQuery before = source_.query();
  try {
    source_.setQuery(query);
    source_.refresh();
  } catch (const jet::DbError& e) {
    if (error) *error = e.description();
    source_.setQuery(before);
    // The old query is read again to bring its rows back. A second failure is dropped, as the
    // caller already gets the text of the first.
    try {
      source_.refresh();
    } catch (const jet::DbError&) {
    }
    return false;
  }
  currentRow = source_.empty() ? -1 : 0;
  if (view.changed) view.changed();
  return true;
}

// Starts from the current query, so clauses add up: after two calls both conditions hold. A
// refused clause goes away with the local copy.
bool RecordsList::applyCriteria(const db::BuiltClause& clause, std::string* error) {
  ListQuery q = source_.query();
  q.criteria.push_back(clause);
  return requery(q, error);
}

void RecordsList::resetCriteria() { requery(base_, nullptr); }

bool RecordsList::sortBy(const std::vector<db::SortKey>& keys, std::string* error) {
  ListQuery q = source_.query();
  q.order = keys;
  return requery(q, error);
}

std::string RecordsList::layoutSection() const {
  if (openerCode_ == 4) return listKind(kRepairList).layoutSection;
  if (openerCode_ == 1 && office()) {
    // The tab is read at each call, not remembered from the fill, and doubles as the list kind:
    // tab 2 gives the section of kind 2.
    const int tab = office()->tab();
    if (tab >= 0 && tab < 5) return listKind(tab).layoutSection;
  }
  return {};
}

void RecordsList::getGridSettings() {
  const std::string section = layoutSection();
  // Defaults go in first, so a value that can't be read leaves them standing. If colWidth3 is not
  // a number, columns 0 to 2 have their stored widths and 3 to 6 keep the defaults.
  rowHeight = kDefaultRowHeight;
  columnWidths = kDefaultColumnWidths;
  columnVisible.fill(true);
  if (section.empty()) return;
  const std::string& file = shellState().settingsFilePath;
  try {
    rowHeight = std::stoi(ReadIniValue(file, section, "rowHeight", IniValue(std::to_string(kDefaultRowHeight))));
    for (int c = 0; c < kGridColumns; ++c) {
      const auto i = static_cast<std::size_t>(c);
      columnWidths[i] = std::stoi(
          ReadIniValue(file, section, "colWidth" + std::to_string(c), IniValue(std::to_string(kDefaultColumnWidths[i]))));
      columnVisible[i] = columnWidths[i] > 0;
    }
  } catch (const std::exception&) {
    messageBox("getGridSettings_Error: Type mismatch");
  }
  if (view.changed) view.changed();
}

void RecordsList::saveGridSettings() {
  const std::string section = layoutSection();
  if (section.empty()) return;
  // The row height and every column width in one replace of the file.
  std::vector<IniWrite> writes{{section, "rowHeight", IniValue(std::to_string(rowHeight))}};
  for (int c = 0; c < kGridColumns; ++c) {
    const auto i = static_cast<std::size_t>(c);
    // Visibility has no entry of its own: a hidden column is written as width 0, and
    // getGridSettings reads any width not above 0 as hidden.
    writes.push_back(
        {section, "colWidth" + std::to_string(c), IniValue(std::to_string(columnVisible[i] ? columnWidths[i] : 0))});
  }
  SettingsKept kept("The layout of the list's columns");
  WriteIniValues(shellState().settingsFilePath, writes);
}

// The first column whose name matches decides. Null, text that doesn't start with a number and a
// number too large for 64 bits all give an empty result.
std::optional<std::int64_t> RecordsList::number(const jet::Row& row, const char* column) const {
  for (std::size_t i = 0; i < row.size(); ++i)
    if (names::sameName(row.names()[i], column)) {
      const jet::Value& v = row.at(i);
      if (v.isNull()) return std::nullopt;
      try {
        return std::stoll(v.asText());
      } catch (const std::exception&) {
        return std::nullopt;
      }
    }
  return std::nullopt;
}

void RecordsList::openListRecord() {
  if (!source_.hasConnection()) {
    messageBox("There is no record selected.");
    return;
  }
  const jet::Row* row = currentRow >= 0 ? source_.row(currentRow) : nullptr;
  if (!row) {
    messageBox("There is no record to go!");
    return;
  }
  if (!office()) {
    messageBox("ListErr1: Problem occured while opening the record. The Office Manager is closed.");
    return;
  }
  if (kind_ == kRepairList) {
    auto aidModel = number(*row, "CliAid.AidCode");
    // The Office Manager must stand on the aid before the repair opens, so a refusal stops here
    // with the list still up. A row without a model code skips this step.
    if (aidModel && !office()->showRecord(1, *aidModel, number(*row, "CliAidCode"))) return;
    auto repCode = number(*row, "RepCode");
    if (listsLinks().openRepairRecord && repCode) listsLinks().openRepairRecord(*repCode);
    else showNotInstalled("The repair records window");
    if (view.hide) view.hide();
    return;
  }
  // The list's own kind decides which record is shown; the Office Manager
  // is switched to that kind.
  static const char* keys[] = {"CliCode", nullptr, "ManCode", "InsCode", "PerCode"};
  std::optional<std::int64_t> key;
  std::optional<std::int64_t> aid;
  // The model code may come under either of two column names, so the second is tried when the
  // first is absent or null. That is why kind 1 has no entry in keys.
  if (kind_ == 1) {
    key = number(*row, "CliAid.AidCode");
    if (!key) key = number(*row, "HearingAid.AidCode");
    aid = number(*row, "CliAidCode");
  } else {
    // There is no range test on keys, so kind_ must be 0, 2, 3 or 4 here; repairs and kind 1 have
    // branched off above.
    key = number(*row, keys[kind_]);
  }
  if (!key) {
    messageBox("There is no record to go!");
    return;
  }
  if (!office()->showRecord(kind_, *key, aid)) return;
  if (view.hide) view.hide();
  if (view.showOffice) view.showOffice();
}

RecordsList::RowRecord RecordsList::recordAt(int row) {
  const jet::Row* r = row >= 0 ? source_.row(row) : nullptr;
  if (!r) return {};
  std::vector<const char*> keys;
  if (kind_ == kRepairList) keys = {"RepCode"};
  else if (kind_ == 1) keys = {"CliAid.AidCode", "HearingAid.AidCode", "CliAidCode"};
  else if (kind_ == 0) keys = {"CliCode"};
  else if (kind_ == 2) keys = {"ManCode"};
  else if (kind_ == 3) keys = {"InsCode"};
  else if (kind_ == 4) keys = {"PerCode"};
  RowRecord record;
  // A missing or null key still takes its place, so two records of one kind compare key by key.
  for (const char* key : keys) record.push_back(number(*r, key));
  return record;
}

int RecordsList::rowOf(const RowRecord& record, int near) {
  if (record.empty()) return -1;
  // Another workstation's few rows move a record a few places: the rows
  // round its old place are read first, then the rest.
  const int count = rowCount();
  // The old place may lie past the end of a shorter list: 40 with 12 rows starts at 11. For an
  // empty list max keeps the upper bound at 0, since clamp needs low not above high.
  near = std::clamp(near, 0, std::max(0, count - 1));
  // With near 5 and 8 rows the order is 5, 4, 6, 3, 7, 2, 1, 0. The nearest match wins, the
  // earlier row on a tie.
  for (int step = 0; near - step >= 0 || near + step < count; ++step) {
    if (near - step >= 0 && recordAt(near - step) == record) return near - step;
    if (step > 0 && near + step < count && recordAt(near + step) == record) return near + step;
  }
  return -1;
}

}  // namespace orvalis::office::lists
