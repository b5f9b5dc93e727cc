// The office fixture with the records list, its criteria and sort, and the
// search over a small office: clients, models with aids, a repair.
#pragma once

#include "../office/OfficeFixture.h"
#include "office/lists/RecordsList.h"
#include "shell/IniSettings.h"

namespace orvalis::testing {

class ListsFixture : public OfficeFixture {
 protected:
  // Texts of one grid column, top to bottom.
  std::vector<std::string> column(office::lists::RecordsList& list, int c) {
    std::vector<std::string> out;
    for (int r = 0; r < list.rowCount(); ++r) out.push_back(list.cellText(r, c));
    return out;
  }
  std::string ini(const std::string& section, const std::string& key) {
    return ReadIniValue(shellState().settingsFilePath, section, key, IniValue("absent"));
  }
  office::lists::RecordsList list;
};

}  // namespace orvalis::testing
