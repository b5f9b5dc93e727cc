/*
 * Recognises a picture by its path alone, without opening it: first against the shell tables' slot
 * symbols and fitting markers, then by the shape of its file name. The mark's role follows from
 * that answer, so a path that yields digits is a word.
 */
#include "shell/graph/CurveNumberPictures.h"

#include "shell/ShellTables.h"

namespace orvalis {

CurveNumberText curveNumberOfPicture(const std::string& path) {
  if (path.empty()) return {};
  const ShellTables& t = shellTables();
  for (std::size_t i = 0; i < t.curveSlotSymbols.size(); ++i)
    if (t.curveSlotSymbols[i] == path) return {std::to_string(i + 1), false};
  for (std::size_t i = 0; i < t.fittingCurveMarkers.size(); ++i) {
    if (t.fittingCurveMarkers[i].plain == path) return {std::to_string(i + 1), false};
    if (t.fittingCurveMarkers[i].bold == path) return {std::to_string(i + 1), true};
  }
  // The program's other number pictures ("Num1.bmp" beside the coupler
  // graphs' "Num1.gif": the session's input/output curves).
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t digits = 3;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
  // "Num12.gif" stops the digit scan at index 5 and gives "12"; "Num.bmp" stays at 3 and gives
  // nothing. The prefix test comes first, so substr never runs on a name shorter than three
  // characters.
  if (name.rfind("Num", 0) == 0 && digits > 3 && (name.substr(digits) == ".bmp" || name.substr(digits) == ".gif"))
    return {name.substr(3, digits - 3), false};
  return {};
}

MarkRole markRoleOfPicture(const std::string& path, bool beyond) {
  if (!curveNumberOfPicture(path).digits.empty()) return MarkRole::Word;
  return beyond ? MarkRole::StandIn : MarkRole::Symbol;
}

}  // namespace orvalis
