// The office lists and search windows made known: the Office Manager's
// list, repair-list, sort and search commands open them, and the records
// list opens its criteria builder and sort editor.
#pragma once

#include <cstdint>

namespace orvalis::office {
class OfficeManager;
namespace lists {
class RecordsList;
}
}  // namespace orvalis::office

namespace orvalis::ui {

class FrmList;

// The Office Manager's model and the records list's model while their
// windows are loaded; null otherwise.
office::OfficeManager* liveOfficeManager();
office::lists::RecordsList* liveRecordsList();

void registerOfficeListWindows();

// The record search for another opener (the kind and opener as set in
// the office state), shown modal or modeless as that opener shows it; the
// sort editor for the test menu's tab.
void openRecordSearch(bool modal);
// The record search set up for a kind and opener on the current database
// and shown application-modal without waiting (the attach searches of the
// aid windows).
void openRecordSearchFor(int searchKind, int openedBy);
void openSortEditorForTestMenu(int tab);
// The repair window's List: the aid's repairs in the records list.
void showRepairListOfAid(office::OfficeManager& office, std::int64_t cliAidCode);

// Used by the records list.
void showCriteriaBuilder(FrmList& list);
void showSortEditorForList(FrmList& list);

}  // namespace orvalis::ui
