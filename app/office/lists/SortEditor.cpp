/*
 * Collects chosen fields into an order, applies it to the opener's records and stores it in the
 * settings. Loading a kind sets the field table and the copies of opener and kind that sorting and
 * saving go by. The chosen fields are turned into sort keys for the records list, and into text
 * for the Office Manager, the test menu and the settings. A stored order is then followed by
 * preparing its index where the opener has one to prepare.
 */
#include "office/lists/SortEditor.h"

#include "jet/DbError.h"
#include "db/records/OrderIndex.h"
#include "office/OfficeKinds.h"
#include "office/OfficeManager.h"
#include "office/lists/RecordsList.h"
#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/SettingsKept.h"

namespace orvalis::office::lists {
namespace {
// open points fields_ here before a kind is loaded, because add and fields() dereference it
// without a null test.
const std::vector<SortField> kNoFields;
}

SortLinks& sortLinks() {
  static SortLinks links;
  return links;
}

void SortEditor::open(int openedBy, std::vector<std::pair<std::string, int>> kinds, int select, OfficeManager* office,
                      RecordsList* list) {
  openedBy_ = openedBy;
  kinds_ = std::move(kinds);
  office_ = office;
  list_ = list;
  selected_ = -1;
  fields_ = &kNoFields;
  chosen_.clear();
  // An index out of range makes this return at once. The editor then has no fields to add, so Sort
  // and Save Settings both stop at the empty chosen list.
  selectKind(select);
}

void SortEditor::selectKind(int index) {
  if (index < 0 || index >= static_cast<int>(kinds_.size())) return;
  selected_ = index;
  // The chosen columns belong to the previous kind's tables and would not fit the new kind's
  // query.
  chosen_.clear();
  const int data = kinds_[static_cast<std::size_t>(index)].second;
  loadedOpener_ = openedBy_;
  switch (openedBy_) {
    case kSortFromOffice:
      loadedKind_ = data;
      fields_ = &officeSortFields(data);
      break;
    case kSortFromTestMenu:
      loadedKind_ = data;
      fields_ = &testMenuSortFields(data);
      break;
    case kSortFromList:
      // The list's kind, not the entry, decides.
      loadedKind_ = list() ? listKindOf(list()->TableText()) : -1;
      fields_ = &listSortFields(loadedKind_);
      break;
    default:
      fields_ = &kNoFields;
  }
}

void SortEditor::add(int fieldIndex) {
  if (static_cast<int>(chosen_.size()) >= kMaxFields) return;
  if (fieldIndex < 0 || fieldIndex >= static_cast<int>(fields_->size())) return;
  chosen_.push_back((*fields_)[static_cast<std::size_t>(fieldIndex)]);
}

void SortEditor::remove(int chosenIndex) {
  if (chosenIndex < 0 || chosenIndex >= static_cast<int>(chosen_.size())) return;
  chosen_.erase(chosen_.begin() + chosenIndex);
}

std::vector<db::SortKey> SortEditor::keys() const {
  std::vector<db::SortKey> out;
  // One flag serves every field, so an order can't mix directions.
  for (const SortField& f : chosen_) out.push_back({f.column, descending});
  return out;
}

std::string SortEditor::settingsText() const {
  std::string text = " ";
  for (std::size_t i = 0; i < chosen_.size(); ++i) {
    if (i > 0) text += ", ";
    text += chosen_[i].column;
    // In SQL, DESC covers only the column before it, so it is repeated: " Client.CliCity DESC,
    // Client.CliName DESC ".
    if (descending) text += " DESC";
  }
  return text + " ";
}

void SortEditor::applySortOrder() {
  if (chosen_.empty()) return;
  setScreenPointer(kPointerHourglass);
  const std::string text = settingsText();
  try {
    switch (loadedOpener_) {
      case kSortFromOffice:
        if (office() && loadedKind_ >= 1 && loadedKind_ <= 5) {
          // Office kinds count from 1 and the sources from 0: manufacturers, kind 3, are source 2.
          db::RecordSource& source = office()->source(loadedKind_ - 1);
          source.setSortOrder(text);
          source.refresh();
          if (office()->changed) office()->changed();
        }
        break;
      case kSortFromTestMenu:
        if (sortLinks().sortTestMenu) sortLinks().sortTestMenu(loadedKind_, text);
        break;
      case kSortFromList:
        // The list may have been filled with another kind since the fields were loaded; their
        // columns are then not applied to it.
        if (list() && list()->kind() == loadedKind_) {
          std::string error;
          // sortBy catches the engine's error itself and goes back to the earlier query, so a
          // refusal shows up as false here and not in the catch below.
          if (!list()->sortBy(keys(), &error))
            messageBox("Sorry! Problem occured while sorting records. 3061: " + error);
        }
        break;
      default:
        break;
    }
  } catch (const jet::DbError& e) {
    // The pointer is put back before the message, which would otherwise wait for the operator
    // under an hourglass.
    setScreenPointer(kPointerDefault);
    messageBox("Sorry! Problem occured while sorting records. " + std::to_string(e.number()) + ": " + e.description());
    return;
  }
  setScreenPointer(kPointerDefault);
}

bool SortEditor::saveSortOrders() {
  if (chosen_.empty()) {
    messageBox("There is no data field added to the sort list.");
    setScreenPointer(kPointerArrow);
    return false;
  }
  setScreenPointer(kPointerHourglass);
  SortOrderTexts& held = shellTables().sortOrderTexts;
  const char* section = nullptr;
  const char* key = nullptr;
  std::string* target = nullptr;
  switch (loadedOpener_) {
    case kSortFromOffice: {
      static const char* keys[] = {"Client", "Aid Model", "Manufacturer", "Instrument", "Personnel"};
      // Runs parallel to keys: the same position must mean the same kind in both, or an order is
      // stored under one kind and held under another.
      std::string* texts[] = {&held.officeClient, &held.officeAidModel, &held.officeManufacturer,
                              &held.officeInstrument, &held.officePersonnel};
      if (loadedKind_ >= 1 && loadedKind_ <= 5) {
        section = "Office Sort Orders";
        key = keys[loadedKind_ - 1];
        target = texts[loadedKind_ - 1];
      }
      break;
    }
    case kSortFromTestMenu:
      if (loadedKind_ == 1 || loadedKind_ == 2) {
        section = "Test Sort Orders";
        key = loadedKind_ == 1 ? "Test Client" : "Test Aid";
        target = loadedKind_ == 1 ? &held.testClient : &held.testAid;
      }
      break;
    case kSortFromList: {
      static const char* keys[] = {"Client", "Aid Model", "Manufacturer", "Instrument", "Personnel"};
      std::string* texts[] = {&held.listClient, &held.listAidModel, &held.listManufacturer, &held.listInstrument,
                              &held.listPersonnel};
      if (loadedKind_ >= 0 && loadedKind_ <= 4) {
        section = "List Sort Orders";
        // List kinds count from 0, so no 1 is taken off as for the Office Manager: "Aid Model" is
        // list kind 1 and office kind 2.
        key = keys[loadedKind_];
        target = texts[loadedKind_];
      }
      break;
    }
    default:
      break;
  }
  // section, key and target are set together or not at all, so this one test covers all three.
  if (!section) {
    setScreenPointer(kPointerArrow);
    return false;
  }
  const std::string text = settingsText();
  SettingsKept kept("The sort order");
  const bool written = WriteIniValue(shellState().settingsFilePath, section, key, IniValue(text));
  // The held text changes only once the file has taken the order, so a failed write leaves the
  // earlier order in memory.
  if (written) {
    *target = text;
    prepareStoredOrder(text);
  }
  setScreenPointer(kPointerArrow);
  return written;
}

// Failing to make an index doesn't undo the save: the order is already written, and saveSortOrders
// still returns true. Orders of the test menu fall to the default and prepare nothing.
void SortEditor::prepareStoredOrder(const std::string& text) {
  // The order is read at the next start: its index is made now, while the
  // operator waits on the command, not then.
  try {
    switch (loadedOpener_) {
      case kSortFromOffice:
        if (office() && loadedKind_ >= 1 && loadedKind_ <= 5) {
          // A separate source that ends with this block, so the order is set without touching the
          // Office Manager's own source or its rows.
          db::RecordSource prepared(office()->sharedConnection(), recordSourceDefinition(loadedKind_ - 1));
          prepared.setSortOrder(text);
        }
        break;
      case kSortFromList:
        if (list() && list()->connection() && loadedKind_ >= 0 && loadedKind_ <= 4) {
          ListQuery query = baseListQuery(loadedKind_);
          // The new text replaces the order baseListQuery put in. If setOrder refuses it, no index
          // is asked for.
          if (query.setOrder(text)) db::ensureOrderIndex(*list()->connection(), query.orderIndexRequest());
        }
        break;
      default:
        break;
    }
  } catch (const jet::DbError&) {
    // Only slower at the next start: the order makes its index then.
  }
}


}  // namespace orvalis::office::lists
