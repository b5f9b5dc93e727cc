// How other groups' windows (the test menu, the records list, the search)
// put a record in front in the Office Manager, without knowing its class.
// The Office Manager registers under "frmdataenter" and implements this.
#pragma once

#include <cstdint>
#include <optional>

namespace orvalis::ui {

inline constexpr const char* kOfficeManagerWindow = "frmdataenter";

class OfficeManagerEntry {
 public:
  virtual ~OfficeManagerEntry() = default;
  // Shows the record with that key on the tab (0 client, 1 hearing-aid
  // model, ... 4 personnel) and, for a model, selects the individual aid.
  // Guarded as the Office Manager's own moves are: a pending new record or
  // unsaved changes the operator keeps leave the window as it was (false).
  virtual bool openOnRecord(int tab, std::int64_t key, std::optional<std::int64_t> cliAidCode) = 0;
};

}  // namespace orvalis::ui
