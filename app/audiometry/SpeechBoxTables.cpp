/*
 * Lays out the speech boxes as tables of columns, row groups and boxes, and turns a box or its
 * control name into spoken text. The boxes refer to groups, rows and columns by position, so those
 * lists and the box numbers must change together. A control name is split into array and index,
 * looked up in the table chosen by its array, and then named from the captions of that table.
 */
#include "audiometry/SpeechBoxTables.h"

#include <cstdlib>

namespace orvalis::audiometry {

namespace {

// Both kinds of table copy these groups. Group 0 is the earphone and group 1 the sound field, and
// reordering a row here would rename boxes in both.
const std::vector<SpeechGroup>& earGroups() {
  static const std::vector<SpeechGroup> groups = {{"EAR PHONE", {"Right", "Left", "Binaural"}},
                                                  {"Sound Field", {"Unaided", "Aided"}}};
  return groups;
}

}  // namespace

const SpeechTable& speechAudiometryTable() {
  static const SpeechTable table = [] {
    SpeechTable t;
    t.columns = {{"SRT", ""}, {"Mask Level", ""}, {"UCL", ""}, {"MCL", ""}, {"List", ""}, {"Method", ""}};
    t.groups = earGroups();
    // Earphone: SRT 0 1 2, mask 3 4 (none binaural), UCL 5 6 7, MCL 8 9 10;
    // sound field: SRT 0 1, mask 2 3, UCL 4 5, MCL 6 7; then list, method.
    t.boxes = {{"spcTxt1", 0, 0, 0, 0},  {"spcTxt1", 1, 0, 1, 0},  {"spcTxt1", 2, 0, 2, 0},
               {"spcTxt1", 3, 0, 0, 1},  {"spcTxt1", 4, 0, 1, 1},  {"spcTxt1", 5, 0, 0, 2},
               {"spcTxt1", 6, 0, 1, 2},  {"spcTxt1", 7, 0, 2, 2},  {"spcTxt1", 8, 0, 0, 3},
               {"spcTxt1", 9, 0, 1, 3},  {"spcTxt1", 10, 0, 2, 3}, {"spcTxt1", 11, 0, -1, 4},
               {"spcTxt1", 12, 0, -1, 5}, {"spcTxt2", 0, 1, 0, 0}, {"spcTxt2", 1, 1, 1, 0},
               {"spcTxt2", 2, 1, 0, 1},  {"spcTxt2", 3, 1, 1, 1},  {"spcTxt2", 4, 1, 0, 2},
               {"spcTxt2", 5, 1, 1, 2},  {"spcTxt2", 6, 1, 0, 3},  {"spcTxt2", 7, 1, 1, 3},
               {"spcTxt2", 8, 1, -1, 4}, {"spcTxt2", 9, 1, -1, 5}};
    return t;
  }();
  return table;
}

SpeechTable speechDiscriminationTable(const std::string& array) {
  SpeechTable t;
  t.columns = {{"Score", "(%)"}, {"Level", "(dB)"}, {"Mask Level", "(dB)"}, {"List", ""}, {"Method", ""}};
  t.groups = earGroups();
  // Boxes keep only a pointer, so it is taken from a literal and not from the argument, which may
  // be gone before the table is. Any name but "spcDiscTxt2" gets the "spcDiscTxt1" boxes.
  const char* a = array == "spcDiscTxt2" ? "spcDiscTxt2" : "spcDiscTxt1";
  // Earphone: score 0 1 2, level 3 4 5, mask 6 7 (none binaural), list 14,
  // method 15; sound field: score 8 9, level 10 11, mask 12 13, list 16,
  // method 17.
  t.boxes = {{a, 0, 0, 0, 0},   {a, 1, 0, 1, 0},   {a, 2, 0, 2, 0},   {a, 3, 0, 0, 1},   {a, 4, 0, 1, 1},
             {a, 5, 0, 2, 1},   {a, 6, 0, 0, 2},   {a, 7, 0, 1, 2},   {a, 14, 0, -1, 3}, {a, 15, 0, -1, 4},
             {a, 8, 1, 0, 0},   {a, 9, 1, 1, 0},   {a, 10, 1, 0, 1},  {a, 11, 1, 1, 1},  {a, 12, 1, 0, 2},
             {a, 13, 1, 1, 2},  {a, 16, 1, -1, 3}, {a, 17, 1, -1, 4}};
  return t;
}

// The result points into the table's own boxes, so a table returned by value must be kept for as
// long as the box is used.
const SpeechBox* speechBoxAt(const SpeechTable& table, int group, int row, int column) {
  for (const SpeechBox& box : table.boxes)
    if (box.group == group && box.row == row && box.column == column) return &box;
  return nullptr;
}

// Leaves the column's unit out. A group, row or column outside the table makes at() throw.
std::string speechBoxName(const SpeechTable& table, const SpeechBox& box) {
  const SpeechGroup& group = table.groups.at(static_cast<std::size_t>(box.group));
  const std::string column = table.columns.at(static_cast<std::size_t>(box.column)).caption;
  return column + ", " + (box.row < 0 ? group.caption : group.rows.at(static_cast<std::size_t>(box.row)));
}

std::string speechBoxCaption(const std::string& controlName) {
  const std::size_t open = controlName.find('(');
  // An empty name has no parenthesis and returns here before back() is reached, which needs at
  // least one character.
  if (open == std::string::npos || controlName.back() != ')') return controlName;
  const std::string array = controlName.substr(0, open);
  // atoi stops at the closing parenthesis: "spcTxt1(3)" gives 3, which is group 0, row 0, column
  // 1, or "Mask Level, Right".
  const int index = std::atoi(controlName.substr(open + 1).c_str());
  const SpeechTable table = array == "spcTxt1" || array == "spcTxt2" ? speechAudiometryTable()
                                                                      : speechDiscriminationTable(array);
  // The array is compared again because an unknown one was given the "spcDiscTxt1" table and must
  // not take its names.
  for (const SpeechBox& box : table.boxes)
    if (array == box.array && index == box.index) return speechBoxName(table, box);
  return controlName;
}

}  // namespace orvalis::audiometry
