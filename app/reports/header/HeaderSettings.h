// The report header settings window (`HeaderFrm`) as plain state: the three
// header lines, the logo slots "Short", "Medium" and "Long", the two switches,
// the paper size and the audiometric symbols. The switches, slots, paper and
// symbols act on the report header globals at once; the header lines reach
// them on Save, which also writes everything to the settings file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace orvalis::reports {

// What a person may type into a header line; a longer line kept in the
// settings file is shown, printed and saved whole.
inline constexpr std::size_t kHeaderLineLength = 40;

struct HeaderFormState {
  std::array<std::string, 3> lines;
  std::array<std::string, 3> logoPaths;
  std::array<bool, 3> slotChosen{false, false, false};
  bool enableHeader = false;
  bool enableLogo = false;
  int paperCode = 1;
  int symbolStandard = 1;
  std::string tab0Caption, tab1Caption;
};

// The load: paper codes other than 1 and 9 and symbol standards other than 1
// and 2 become 1 in the globals as well.
HeaderFormState loadHeaderForm();

void enableLogoChanged(HeaderFormState& s, bool checked);
// Refused with a message while the "Long" slot is chosen: false then.
bool enableHeaderChanged(HeaderFormState& s, bool checked);
// A slot option clicked: every slot's path and choice reach the globals;
// choosing "Long" turns the header lines off, with a message.
void logoSlotClicked(HeaderFormState& s, int slot);
// A picture picked for a slot: the slot is chosen and takes the path.
void logoPicked(HeaderFormState& s, int slot, const std::string& path);
void paperChosen(HeaderFormState& s, int code);
// Switches the audiometric symbol set and has the open windows that show
// symbols reload them (unless the window is still loading).
void symbolsChosen(HeaderFormState& s, int standard, bool loading = false);
// Windows that show audiometric symbols register here to reload them.
std::function<void()>& audiogramSymbolsReload();
std::function<void()>& fittingSymbolsReload();

// Save: the globals take the window's values and every key is written in
// order. False, after telling the operator, when the file cannot be written.
bool saveReportHeaderSettings(HeaderFormState& s);

}  // namespace orvalis::reports
