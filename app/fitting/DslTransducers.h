// The DSL transducer codes an ear's record stores, with the item the settings
// window's transducer list shows for each and the text the DSL report prints.
// One table, so that the window and the report cannot drift apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalis {

struct DslTransducer {
  std::int32_t code;
  const char* listItem;    // the settings list's item that shows this code
  const char* reportText;  // the report's parameter text ("" prints nothing)
  bool storedByList;       // the code the list stores when its item is chosen
};

// Every known code, in code order.
const std::vector<DslTransducer>& dslTransducers();

// The settings list's items in list order (each item once).
std::vector<std::string> dslTransducerListItems();
// The list position (from 1) that shows a stored code; an unknown code shows
// the headphone.
int dslTransducerListPosition(std::int32_t code);
// The code the list stores for a position from 1; -1 outside the list.
std::int32_t dslTransducerCodeAt(int position);
// The report's text of a code; empty for a code without text.
std::string dslTransducerText(std::int32_t code);

// The NAL calculator's threshold type (`NALThType`) for a DSL transducer code
// and whether the thresholds were taken in HL (else in SPL): insert earphone
// 2 or 4, sound field 3 or 5, own transducer 6 or 7, code 7 always 4, any
// other 1.
std::int32_t nalThTypeFor(std::int32_t transducer, bool thresholdInHL);

}  // namespace orvalis
