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
  // The fitting window adding a client: the client tab with a new client
  // begun, shown in front. The fitting window sets the shell's
  // `newClientForFitting` first and registers its opener with the office
  // group, which hands the client back when the Office Manager exits.
  virtual void beginNewClient() = 0;
};

}  // namespace orvalis::ui
