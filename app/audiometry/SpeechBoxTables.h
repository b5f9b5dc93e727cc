// The speech boxes of the audiogram window as a person reads them. Each
// frame is a table: a column for each thing measured, and the rows of the
// earphone group (Right, Left, Binaural) and of the sound-field group
// (Unaided, Aided). A box stands in the row of its ear and under the column
// of its measure, as each box is stored as its own measure; a list or
// method box belongs to its whole group. The window lays its boxes out from
// these tables and names each for a screen reader by its column and row
// ("SRT, Right"), so that what a person reads beside a box is what the box
// stores.
#pragma once

#include <string>
#include <vector>

namespace orvalis::audiometry {

struct SpeechColumn {
  const char* caption;  // "SRT", "Score"
  const char* unit;     // shown after the caption: "(%)", or ""
};

struct SpeechGroup {
  const char* caption;             // "EAR PHONE", "Sound Field"
  std::vector<const char*> rows;   // "Right", "Left", "Binaural"
};

struct SpeechBox {
  const char* array;  // "spcTxt1"
  int index;
  int group;
  int row;     // within its group; -1 for a box of the whole group
  int column;
};

struct SpeechTable {
  std::vector<SpeechColumn> columns;
  std::vector<SpeechGroup> groups;
  std::vector<SpeechBox> boxes;
};

// The frame "Speech Audiometry": the earphone boxes spcTxt1 and the sound
// field boxes spcTxt2 under "SRT", "Mask Level", "UCL", "MCL", "List" and
// "Method".
const SpeechTable& speechAudiometryTable();
// A frame of "Speech Discrimination" ("spcDiscTxt1" for TEST I,
// "spcDiscTxt2" for TEST II) under "Score (%)", "Level (dB)", "Mask Level
// (dB)", "List" and "Method".
SpeechTable speechDiscriminationTable(const std::string& array);

// The box at a group's row (-1: the group's own) under a column; nullptr
// where none stands (no binaural masking). The printed report reads its
// tables' cells through it.
const SpeechBox* speechBoxAt(const SpeechTable& table, int group, int row, int column);

// What a reader hears for the box: its column and its row, or its group for
// a box of the whole group ("SRT, Right", "List, EAR PHONE").
std::string speechBoxName(const SpeechTable& table, const SpeechBox& box);
// The same for a box by its control name ("spcTxt1(3)"); the name itself for
// a box no table holds.
std::string speechBoxCaption(const std::string& controlName);

}  // namespace orvalis::audiometry
