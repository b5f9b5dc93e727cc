/*
 * Fills the records list through the Office Manager's connection and turns the outcome into a yes
 * or no for the caller. An empty list or a database error is told in a message box here and comes
 * back as false, so the caller only has to show the list on true.
 */
#include "office/lists/OfficeListCommands.h"

#include "jet/DbError.h"
#include "office/OfficeManager.h"
#include "office/lists/RecordsList.h"
#include "shell/ErrorNumberText.h"
#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::office::lists {

bool fillOfficeList(RecordsList& list, OfficeManager& office) {
  setScreenPointer(kPointerHourglass);
  try {
    const bool any = list.fill(office.sharedConnection(), office.tab(), 1, &office);
    // Set back before the message, so that the box does not wait under an hourglass.
    setScreenPointer(kPointerDefault);
    if (!any) {
      messageBox("There is no record to list!", BoxIcon::Exclamation, "Orvalis List");
      return false;
    }
    return true;
  } catch (const jet::DbError& e) {
    setScreenPointer(kPointerDefault);
    messageBox(followedByNumber("Sorry! An error occured.", e.number()) + ": " + e.description());
    return false;
  }
}

bool fillRepairList(RecordsList& list, OfficeManager& office) {
  try {
    if (!list.fill(office.sharedConnection(), kRepairList, 4, &office)) {
      messageBox("There is no record to list");
      return false;
    }
    return true;
  } catch (const jet::DbError& e) {
    messageBox("aidrepair_List_Error: " + e.description());
    return false;
  }
}

}  // namespace orvalis::office::lists
