// The office lists and search windows made known: the Office Manager's
// list, repair-list, sort and search commands open them, and the records
// list opens its criteria builder and sort editor.
#pragma once

namespace orvalis::ui {

class FrmList;

void registerOfficeListWindows();

// Used by the records list.
void showCriteriaBuilder(FrmList& list);
void showSortEditorForList(FrmList& list);

}  // namespace orvalis::ui
