// What the Office Manager's list commands give the records list: the rows
// of its shown tab (showOfficeList) or of every repair (aidrepair_List), and
// the message when there is nothing to list.
#pragma once

#include <memory>

#include "jet/Connection.h"

namespace orvalis::office {
class OfficeManager;
}

namespace orvalis::office::lists {

class RecordsList;

// True when the list is to be shown; false after its message.
bool fillOfficeList(RecordsList& list, OfficeManager& office);
bool fillRepairList(RecordsList& list, OfficeManager& office);

}  // namespace orvalis::office::lists
