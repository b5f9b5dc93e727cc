/*
 * Maps the transducer code stored for an ear to its place in the settings list, its report text
 * and the NAL threshold type. The first three read one static table, in which several codes may
 * share a list item while one row of each item is marked as the code the list stores.
 */
#include "fitting/DslTransducers.h"

#include <algorithm>

namespace orvalis {

const std::vector<DslTransducer>& dslTransducers() {
  // The list stores 6 for its custom-mold insert; 5 is the older code of the
  // same insert and prints the same. The loudspeaker codes name their angle
  // on the report; 10 is a loudspeaker the report has no text for.
  static const std::vector<DslTransducer> table = {
      {0, "ER3 Insert Earphone", "ER3 Insert Earphone", true},
      {1, "TDH Series Headphone", "TDH Series Headphone", true},
      {2, "Loud Speaker", "Loud Speaker 0", false},
      {3, "Loud Speaker", "Loud Speaker 45", true},
      {4, "Loud Speaker", "Loud Speaker 90", false},
      {5, "Insert Custom Mold", "Insert Custom Mold", false},
      {6, "Insert Custom Mold", "Insert Custom Mold", true},
      {10, "Loud Speaker", "", false},
  };
  return table;
}

std::vector<std::string> dslTransducerListItems() {
  std::vector<std::string> items;
  for (const DslTransducer& t : dslTransducers())
    if (t.storedByList) items.emplace_back(t.listItem);
  return items;
}

// Goes from code to item text to position, so codes with the same text share a place. Code 5 gives
// "Insert Custom Mold", the fourth item, hence 4; dslTransducerCodeAt(4) then gives 6, so the
// round trip does not keep a 5.
int dslTransducerListPosition(std::int32_t code) {
  const auto& table = dslTransducers();
  const auto row = std::find_if(table.begin(), table.end(), [code](const DslTransducer& t) { return t.code == code; });
  const std::string item = row == table.end() ? "TDH Series Headphone" : row->listItem;
  const std::vector<std::string> items = dslTransducerListItems();
  return static_cast<int>(std::find(items.begin(), items.end(), item) - items.begin()) + 1;
}

std::int32_t dslTransducerCodeAt(int position) {
  int at = 0;
  // The count rises only on rows the list stores: position 3 passes codes 0 and 1, skips 2 and
  // returns 3.
  for (const DslTransducer& t : dslTransducers())
    if (t.storedByList && ++at == position) return t.code;
  return -1;
}

std::string dslTransducerText(std::int32_t code) {
  for (const DslTransducer& t : dslTransducers())
    if (t.code == code) return t.reportText;
  return {};
}

std::int32_t nalThTypeFor(std::int32_t transducer, bool thresholdInHL) {
  switch (transducer) {
    case 0: return thresholdInHL ? 2 : 4;
    case 2: case 3: case 4: case 10: return thresholdInHL ? 3 : 5;
    case 6: return thresholdInHL ? 6 : 7;
    case 7: return 4;
    default: return 1;
  }
}

}  // namespace orvalis
