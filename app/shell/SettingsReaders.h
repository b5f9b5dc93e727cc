// Small readers that turn settings into program-wide values, and the fixed
// item lists of the office and quick-entry windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvalis {

// Fills the baud table and reads the baud code of each of COM1..COM9 from
// "BaudRates" (default 227). A value that is not a 32-bit number shows the
// warning box and stops; ports not yet read keep their codes.
void GetBaudRates();

// The "AutoBaudSearch" flag of "Yarvix Communication" (True when absent).
// Throws SettingsValueError when the value is no truth value.
bool readAutoBaudSearch();

// Keys of the Q9K multicurve selection section: the automatic choice, then
// "Curve1".."Curve4" for curve numbers 0..3 and "ReferenceCurve1".."ReferenceCurve9"
// for 4..12.
inline constexpr std::string_view kQ9KAutoSelectKey = "AutoSelectCurves";
std::string q9kCurveKey(int curveNumber);

// Reads the fourteen Q9K multicurve selection flags into
// shellTables().q9kMultiCurveSelections. A value that is not a Boolean shows
// "getQ9KMultiCrvSelections_ERR:" with the conversion error and stops; flags
// not yet read keep their values.
void getQ9KMultiCrvSelections();

// Keys of the response-curve names section: the manual flag, and
// "Response Curve Name " + slot (1..12).
inline constexpr std::string_view kManualCurveNamesKey = "Manually Entered Curve Names";
std::string responseCurveNameKey(int slot);

// Reads the manual flag and the twelve slot names into
// shellTables().responseCurveNames; a missing name reads as its default. A
// flag that is not a Boolean raises SettingsValueError before any name is
// read, so the names stay as they were.
void readResponseCurveNames();

// Sets the sixteen audiogram symbol paths to the USA set (standard 1) or the
// UK set (any other value).
void changeAudiometricSymbols(std::int32_t standard);

// Reads "Report Parameters" into the report header globals. A flag that is not
// a number from 0 to 255 reads as 0, a layout flag that is not a Boolean as
// False: a hand-edited file never stops the start.
void ReadReportParameters();

// One item of a list control: its text and its code (its position from 1).
struct ListItem {
  std::string text;
  std::int32_t code;
  bool operator==(const ListItem&) const = default;
};

// The items of the quick hearing-aid entry window's four lists.
struct QuickEntryLists {
  std::vector<ListItem> aClass, aType, aBattType, aBattSize;
};
QuickEntryLists FillQuickEntryLists();

// The items of the office records window's three lists.
struct OfficeLists {
  std::vector<ListItem> AType, BType1, IType1;
};
OfficeLists FillOfficeLists();

}  // namespace orvalis
