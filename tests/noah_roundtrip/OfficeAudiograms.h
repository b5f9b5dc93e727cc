// Office audiograms that go to NOAH and come back: a table of audiograms as
// a person enters them in the audiogram window (every curve kind with marks,
// masks and levels of 0, every speech value of every line, values standing
// alone, values NOAH has no place for), stored through the window's own
// save, and read back as the window shows a stored test, value by value.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "audiometry/AudioTestFields.h"
#include "audiometry/AudioTestStore.h"
#include "audiometry/AudiogramCurveCodes.h"
#include "audiometry/AudiogramScreen.h"
#include "audiometry/AudiogramTestList.h"
#include "audiometry/AudiometryState.h"
#include "audiometry/TransducerLimits.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"

namespace orvalis::testing {

// A grid cell of a curve: its curve type, frequency and text; `after` is
// what the cell shows once the audiogram has been to NOAH and back, when
// that differs (empty: NOAH had no place for the value).
struct CurveCell {
  int type;
  int frequency;
  std::string text;
  std::optional<std::string> after = std::nullopt;
};

// A speech box by its line (1 left, 2 right, 3 binaural, 4 sound field
// aided, 5 unaided) and its value (SRT, SRT mask, UCL, MCL, TEST I score,
// level and mask, TEST II score, level and mask).
struct SpeechCell {
  int line;
  int value;
  std::string text;
  std::optional<std::string> after = std::nullopt;
};

struct OfficeAudiogram {
  std::string name;
  std::string date;  // as typed, yyyy/mm/dd
  std::string time;  // hh:mm
  std::vector<CurveCell> curves;
  std::vector<SpeechCell> speech;
  // What the module names as not sent to NOAH, in the order it names them.
  std::vector<std::string> notSent;
};

enum { kSrt, kSrtMask, kUcl, kMcl, kScore1, kLevel1, kMask1, kScore2, kLevel2, kMask2 };

inline const std::vector<OfficeAudiogram>& officeAudiograms() {
  static const std::vector<OfficeAudiogram> table = {
      {"the full audiogram of the fault report",
       "2024/04/01",
       "09:00",
       {{30, 250, "20"},  {30, 500, "25"},  {30, 1000, "30"}, {30, 2000, "45"}, {30, 4000, "60"},
        {31, 4000, "65"}, {31, 8000, "*85"}, {40, 4000, "50"}, {40, 8000, "70"}, {33, 500, "20"},
        {33, 1000, "25"}, {35, 250, "10"},  {35, 500, "0"},   {35, 1000, "5"},  {35, 2000, "15"},
        {35, 4000, "30"}, {35, 8000, "40"}, {37, 1000, "100"}, {24, 500, "20"}, {24, 1000, "25"},
        {21, 500, "45"},  {21, 1000, "50"}},
       {{1, kSrt, "0"},     {1, kUcl, "100"},   {1, kMcl, "60"},    {1, kScore1, "96"},  {1, kLevel1, "40"},
        {1, kScore2, "88"}, {1, kLevel2, "50"}, {2, kSrt, "35"},    {2, kSrtMask, "20"}, {2, kScore1, "72"},
        {2, kLevel1, "75"}, {2, kMask1, "50"},  {2, kScore2, "80"}, {2, kLevel2, "85"},  {2, kMask2, "55"},
        {3, kScore1, "92"}, {3, kLevel1, "60"}, {4, kSrt, "25"},    {4, kScore1, "84"},  {4, kLevel1, "65"},
        {5, kScore1, "56"}, {5, kLevel1, "65"}},
       {}},
      {"every tone curve kind, with marks, masks and levels of 0",
       "2024/04/02",
       "10:15",
       {{21, 500, "40"},   {21, 2000, "*55"}, {22, 500, "45"},   {22, 4000, "60"},   {23, 1000, "50"},
        {23, 6000, "*70"}, {24, 500, "20"},   {24, 2000, "25"},  {25, 750, "25"},    {25, 3000, "30"},
        {26, 1500, "30"},  {26, 12000, "0"},  {27, 125, "35"},   {27, 16000, "*80"}, {28, 250, "-10"},
        {28, 1000, "15"},  {29, 4000, "20"},  {29, 8000, "35"},  {30, 125, "0"},     {30, 1000, "-10"},
        {30, 8000, "*90"}, {31, 2000, "60"}, {31, 4000, "*85"}, {32, 1000, "95"},   {32, 4000, "100"},
        {33, 500, "0"},    {33, 4000, "*55"}, {34, 1000, "35"},  {34, 2000, "40"},   {35, 250, "5"},
        {35, 6000, "65"},  {36, 3000, "55"},  {37, 500, "110"},  {37, 2000, "0"},    {38, 750, "15"},
        {38, 3000, "*65"}, {39, 500, "30"},   {39, 1000, "35"},
        // Masking levels at the masked points, at 0 dB, and where no masked threshold stands.
        {40, 2000, "50"}, {40, 4000, "0"}, {40, 6000, "65"}, {41, 1000, "45"}, {41, 2000, "55"},
        {42, 3000, "40"}, {43, 500, "40"}, {43, 1000, "45"}},
       {},
       {}},
      {"every speech value of every line",
       "2024/04/03",
       "11:30",
       {{30, 1000, "40"}},
       {{1, kSrt, "30"},    {1, kSrtMask, "45"}, {1, kUcl, "95"},    {1, kMcl, "70"},     {1, kScore1, "88"},
        {1, kLevel1, "55"}, {1, kMask1, "40"},   {1, kScore2, "76"}, {1, kLevel2, "65"},  {1, kMask2, "50"},
        {2, kSrt, "25"},    {2, kSrtMask, "40"}, {2, kUcl, "100"},   {2, kMcl, "65"},     {2, kScore1, "92"},
        {2, kLevel1, "50"}, {2, kMask1, "35"},   {2, kScore2, "84"}, {2, kLevel2, "60"},  {2, kMask2, "45"},
        {3, kSrt, "20"},    {3, kUcl, "90"},     {3, kMcl, "60"},    {3, kScore1, "96"},  {3, kLevel1, "45"},
        {3, kScore2, "90"}, {3, kLevel2, "55"},  {4, kSrt, "15"},    {4, kSrtMask, "30"}, {4, kUcl, "85"},
        {4, kMcl, "55"},    {4, kScore1, "80"},  {4, kLevel1, "45"}, {4, kMask1, "30"},   {4, kScore2, "72"},
        {4, kLevel2, "55"}, {4, kMask2, "35"},   {5, kSrt, "35"},    {5, kSrtMask, "50"}, {5, kUcl, "105"},
        {5, kMcl, "75"},    {5, kScore1, "60"},  {5, kLevel1, "65"}, {5, kMask1, "45"},   {5, kScore2, "52"},
        {5, kLevel2, "75"}, {5, kMask2, "55"}},
       {}},
      {"levels of 0 and values standing alone",
       "2024/04/04",
       "12:45",
       {{35, 1000, "0"}, {35, 2000, "*0"}, {38, 500, "0"}, {42, 1000, "30"}, {42, 2000, "0"}},
       {{1, kSrt, "0"},     {1, kSrtMask, "0"}, {1, kUcl, "0"},       {1, kMcl, "0"},   {2, kScore2, "100"},
        {2, kLevel2, "0"},  {2, kMask2, "0"},   {3, kLevel1, "40"},   {4, kSrtMask, "20"}, {5, kUcl, "90"},
        {5, kScore1, "0"}},
       {}},
      {"values a NOAH audiogram has no place for",
       "2024/04/05",
       "14:00",
       {{30, 1000, "40"}, {31, 2000, "60"}, {40, 2000, "*50", "50"}, {51, 1000, "35", ""}, {51, 2000, "40", ""}},
       // A word score past 100 % is refused by the window's save: no office
       // audiogram entered there holds one.
       {{1, kLevel1, "50"}, {2, kSrt, "-99", ""}, {2, kUcl, "100"}},
       {"R. Air Mask Level, 2000 Hz: no-response mark", "R. Target: 2 points", "Speech, Right: SRT -99"}},
  };
  return table;
}

// The grid row of a frequency.
inline int frequencyRow(const GridModel& grid, int frequency) {
  for (int row = grid.fixedRows(); row < grid.rows(); ++row)
    if (grid.textMatrix(row, grid.fixedCols() - 1) == std::to_string(frequency)) return row;
  return -1;
}

// The audiogram entered in a new audiogram window of the client and saved
// by the window's save, in an office whose date and time formats are the
// program's first ones (yyyy/mm/dd, hh:mm); the stored test's code, 0 when
// the save refused it.
inline std::int32_t saveOfficeAudiogram(const OfficeAudiogram& audiogram, std::int32_t client) {
  using namespace audiometry;
  AudiogramScreen screen;
  AudiometryState state;
  // Entered in the office, naming no audiometer: the office's bounds it.
  nameTestAudiometer(std::nullopt);
  state.currentClientCode = client;
  state.isNewAudiogram = true;
  state.newAudiogramPending = true;
  screen.CliNo = std::to_string(client);
  screen.Dtext1 = audiogram.date;
  screen.TText1 = audiogram.time;
  for (const CurveCell& cell : audiogram.curves) {
    const auto column = curveCodeColumn(cell.type);
    if (!column) return 0;
    GridModel& grid = screen.grid(column->grid);
    const int row = frequencyRow(grid, cell.frequency);
    if (row < 0) return 0;
    grid.setTextMatrix(row, gridColumn(screen, *column), cell.text);
  }
  for (const SpeechCell& cell : audiogram.speech) {
    std::string* box = speechLineBoxes(screen, cell.line)[static_cast<std::size_t>(cell.value)];
    if (!box) return 0;
    *box = cell.text;
  }
  if (!AudioSave(screen, state)) return 0;
  return state.currentTestCode;
}

// Every value an audiogram window shows: its curve cells ("curve 31 at
// 8000 Hz") and its speech boxes ("line 2 value 4").
inline std::map<std::string, std::string> shownValues(audiometry::AudiogramScreen& screen) {
  using namespace audiometry;
  std::map<std::string, std::string> shown;
  for (const AudCurveCode& curve : audiogramCurveCodes()) {
    const GridModel& grid = screen.grid(curve.column.grid);
    const int col = gridColumn(screen, curve.column);
    for (int row = grid.fixedRows(); row < grid.rows(); ++row)
      if (!grid.textMatrix(row, col).empty())
        shown["curve " + std::to_string(curve.code) + " at " + grid.textMatrix(row, grid.fixedCols() - 1) + " Hz"] =
            grid.textMatrix(row, col);
  }
  for (int line = 1; line <= 5; ++line) {
    const auto boxes = speechLineBoxes(screen, line);
    for (std::size_t value = 0; value < boxes.size(); ++value)
      if (boxes[value] && !boxes[value]->empty())
        shown["line " + std::to_string(line) + " value " + std::to_string(value)] = *boxes[value];
  }
  return shown;
}

// The same of a stored test, as the window opens it.
inline std::map<std::string, std::string> shownValues(std::int32_t test, std::int32_t client) {
  audiometry::AudiogramScreen screen;
  audiometry::AudiometryState state;
  state.currentClientCode = client;
  state.currentTestCode = test;
  audiometry::AudioOpen(screen, state);
  return shownValues(screen);
}

// The stored test opened in the audiogram window, " seen again" typed after
// its general notes and saved, as a person looks at a test that came from
// NOAH; the boxes the opening and the save raised, and whether it saved.
inline std::vector<std::string> openTypeANoteAndSave(std::int32_t test, std::int32_t client,
                                                     const ScriptedMessageBoxes& boxes, bool& saved) {
  using namespace audiometry;
  AudiogramScreen screen;
  AudiometryState state;
  state.currentClientCode = client;
  screen.CliNo = std::to_string(client);
  const std::size_t before = boxes.count();
  OpenAudiogramTest(screen, state, test);
  screen.AudNoteTxt += " seen again";
  saved = AudioSave(screen, state);
  std::vector<std::string> said;
  for (std::size_t i = before; i < boxes.count(); ++i) said.push_back(boxes.asked()[i].text);
  return said;
}

// What opening a test says of the values it does not show.
inline std::string notShownText(const std::vector<std::string>& values) {
  std::string text =
      "This test holds values the audiogram has no place for; they are not shown here and are kept as stored:";
  for (const std::string& value : values) text += "\n- " + value;
  return text;
}

// What the window shows of the audiogram as entered (`afterTrip` false) or
// once it has been to NOAH and back.
inline std::map<std::string, std::string> expectedValues(const OfficeAudiogram& audiogram, bool afterTrip) {
  std::map<std::string, std::string> shown;
  for (const CurveCell& cell : audiogram.curves) {
    const std::string text = afterTrip && cell.after ? *cell.after : cell.text;
    if (!text.empty())
      shown["curve " + std::to_string(cell.type) + " at " + std::to_string(cell.frequency) + " Hz"] = text;
  }
  for (const SpeechCell& cell : audiogram.speech) {
    const std::string text = afterTrip && cell.after ? *cell.after : cell.text;
    if (!text.empty()) shown["line " + std::to_string(cell.line) + " value " + std::to_string(cell.value)] = text;
  }
  return shown;
}

}  // namespace orvalis::testing
