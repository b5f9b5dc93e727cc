// The sortable fields of each record kind the sort editor offers: the
// caption the operator sees and the qualified column it stands for. Sort
// and Save Settings use only these columns.
#pragma once

#include <string>
#include <vector>

namespace orvalis::office::lists {

struct SortField {
  std::string caption;
  std::string column;  // "Client.CliLastName"
};

// Opener codes of the sort editor.
inline constexpr int kSortFromOffice = 1;
inline constexpr int kSortFromTestMenu = 2;
inline constexpr int kSortFromList = 3;

// The Office Manager's kinds 1 to 5, the test menu's 1 (clients) and 2
// (hearing aids), the records list's kinds 0 to 4; empty for any other.
const std::vector<SortField>& officeSortFields(int kind);
const std::vector<SortField>& testMenuSortFields(int kind);
const std::vector<SortField>& listSortFields(int listKind);

}  // namespace orvalis::office::lists
