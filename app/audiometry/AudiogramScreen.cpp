/*
 * Builds, labels, empties and inspects the in-memory model of the audiogram window. The
 * constructor sizes the grids and writes their headings; after that, clearing starts at each
 * grid's fixed rows and columns, so the headings survive from one test to the next. The clearing
 * functions and holdsNoTestValue list the same boxes by hand, so a new test field has to be added
 * to both. Grids and boxes are handed out as references and pointers into the screen object, which
 * must outlive them.
 */
#include "audiometry/AudiogramScreen.h"
#include "audiometry/TransducerLimits.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "shell/ShellTables.h"
#include "shell/helpers/GridHelpers.h"

namespace orvalis::audiometry {
namespace {

// The 13 audiogram frequencies as the grids' fixed column shows them.
constexpr std::array<const char*, 13> kFrequencyTexts = {"125",  "250",  "500",  "750",  "1000", "1500", "2000",
                                                         "3000", "4000", "6000", "8000", "12000", "16000"};

}  // namespace

AudiogramScreen::AudiogramScreen()
    : CrvGrid2(16, 9, 2, 1), CrvGrid1(16, 9, 2, 1), Grid3(15, 10, 2, 1) {
  // The reflex grids have no fixed rows or columns, which is why clearing and checking them starts
  // at cell 0, 0.
  for (GridModel& reflex : ImpGrid) reflex = GridModel(1, 9, 0, 0);
  Audio_PrepareGrids(*this);
}

GridModel& AudiogramScreen::grid(AudGrid which) {
  switch (which) {
    case AudGrid::CrvGrid2:
      return CrvGrid2;
    case AudGrid::CrvGrid1:
      return CrvGrid1;
    case AudGrid::Grid3:
      break;
  }
  // Grid3 is returned after the switch, so the function has a result for a value outside the
  // enumeration too.
  return Grid3;
}

const GridModel& AudiogramScreen::grid(AudGrid which) const {
  // The const is cast away only to reuse the selection above, which picks a member and writes
  // nothing; the result is const again for the caller.
  return const_cast<AudiogramScreen*>(this)->grid(which);
}

// Looks for a plain box name first, then splits "Name(i)" at the bracket. For "spcTxt1(11)" the
// bracket is at 7 and the length is 11, so the digits are the 2 characters from position 8, and
// index 11 is the twelfth of 13 elements.
std::string* AudiogramScreen::box(std::string_view name) {
  // The map holds pointers into this very object, so it is built on each call and cannot be shared
  // between screens.
  const std::map<std::string_view, std::string*> single = {
      {"CRText", &CRText},   {"Text4", &Text4},         {"Text14", &Text14},   {"Text13", &Text13},
      {"Text8", &Text8},     {"Text5", &Text5},         {"Text12", &Text12},   {"Text11", &Text11},
      {"Dsc1Val", &Dsc1Val}, {"Dsc2Val", &Dsc2Val},     {"TMedia", &TMedia},   {"STtext1", &STtext1},
      {"STtext2", &STtext2}, {"TympoPTFreq", &TympoPTFreq}, {"Text1", &Text1}, {"Text2", &Text2},
      {"Text9", &Text9},     {"Dtext1", &Dtext1},       {"TText1", &TText1},   {"AudNoteTxt", &AudNoteTxt},
      {"CliNo", &CliNo},     {"AidNo", &AidNo}};
  if (auto it = single.find(name); it != single.end()) return it->second;

  const auto open = name.find('(');
  // An empty name has no bracket and leaves here before back() is evaluated, which would be
  // undefined on it.
  if (open == std::string_view::npos || name.back() != ')') return nullptr;
  const std::string_view array = name.substr(0, open);
  const std::string_view digits = name.substr(open + 1, name.size() - open - 2);
  std::size_t index = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  // The whole text between the brackets must be a number: "()", "(-1)" and "(1a)" all give
  // nullptr.
  if (ec != std::errc() || end != digits.data() + digits.size()) return nullptr;

  // An index past the end of the array gives nullptr, as an unknown name does.
  auto element = [index](auto& boxes) -> std::string* { return index < boxes.size() ? &boxes[index] : nullptr; };
  if (array == "spcTxt1") return element(spcTxt1);
  if (array == "spcTxt2") return element(spcTxt2);
  if (array == "spcDiscTxt1") return element(spcDiscTxt1);
  if (array == "spcDiscTxt2") return element(spcDiscTxt2);
  if (array == "TympoType") return element(TympoType);
  if (array == "TympoPeak") return element(TympoPeak);
  if (array == "TympoVol") return element(TympoVol);
  if (array == "TympoStatic") return element(TympoStatic);
  if (array == "TympoHeight") return element(TympoHeight);
  if (array == "TympoGradient") return element(TympoGradient);
  return nullptr;
}

void prepareEarGrid(GridModel& grid) {
  grid.setCols(9);
  grid.setFixedCols(1);
  // Rows are only added: the two heading rows and 13 frequencies need 15, and a grid that is
  // already longer keeps its length.
  if (grid.rows() < 16) grid.setRows(16);
  grid.setFixedRows(2);
  grid.setTextMatrix(0, 0, "Freq. (Hz)");
  grid.setTextMatrix(1, 0, "Freq. (Hz)");
  for (int c = 1; c <= 4; ++c) grid.setTextMatrix(0, c, "Air");
  for (int c = 5; c <= 7; ++c) grid.setTextMatrix(0, c, "Bone");
  grid.setTextMatrix(0, 8, "Target");
  // These positions are relied on elsewhere by number: the analyzer transfer reads air HTL from
  // column 1, masked air from 2, UCL from 4, bone HTL from 5 and the target from 8.
  const std::array<const char*, 8> headers = {"HTL", "Masked", "M.Level", "UCL", "HTL", "Masked", "M.Level", "Target"};
  for (int c = 0; c < 8; ++c) grid.setTextMatrix(1, c + 1, headers[static_cast<std::size_t>(c)]);
  for (int i = 0; i < 13; ++i) grid.setTextMatrix(2 + i, 0, kFrequencyTexts[static_cast<std::size_t>(i)]);
}

void prepareSoundFieldGrid(GridModel& grid) {
  grid.setCols(10);
  grid.setRows(15);
  grid.setFixedCols(1);
  grid.setFixedRows(2);
  // The cells are cleared before the headings and frequencies are written, so the clearing cannot
  // remove them.
  clearGridCells(grid);
  const std::array<const char*, 3> groups = {"Aided", "Unaided", "Other"};
  const std::array<const char*, 3> ears = {"Right", "Left", "Both"};
  for (int c = 0; c < 9; ++c) {
    // The quotient picks the group and the remainder the ear: c = 4 gives "Unaided" and "Left" in
    // column 5.
    grid.setTextMatrix(0, c + 1, groups[static_cast<std::size_t>(c / 3)]);
    grid.setTextMatrix(1, c + 1, ears[static_cast<std::size_t>(c % 3)]);
  }
  grid.setTextMatrix(0, 0, "Frequency");
  grid.setTextMatrix(1, 0, "Frequency");
  for (int i = 0; i < 13; ++i) grid.setTextMatrix(2 + i, 0, kFrequencyTexts[static_cast<std::size_t>(i)]);
}

void Audio_PrepareGrids(AudiogramScreen& screen) {
  prepareEarGrid(screen.CrvGrid1);
  prepareEarGrid(screen.CrvGrid2);
  prepareSoundFieldGrid(screen.Grid3);
}

// Walks row 0 and then column 0 in runs of equal text and lists only runs longer than one cell. An
// ear grid gives {0, 1, 1, 4} for "Air", {0, 5, 1, 3} for "Bone" and {0, 0, 2, 1} for the
// frequency heading; the single "Target" gives none.
std::vector<MergedCell> mergedHeadingCells(const GridModel& grid) {
  std::vector<MergedCell> merged;
  if (grid.rows() == 0) return merged;
  // Starting past the fixed columns keeps the corner cell out of the row runs, so it can only
  // merge downwards.
  for (int c = std::max(grid.fixedCols(), 0); c < grid.cols();) {
    int end = c + 1;
    const std::string& text = grid.textMatrix(0, c);
    while (!text.empty() && end < grid.cols() && grid.textMatrix(0, end) == text) ++end;
    if (end - c > 1) merged.push_back({0, c, 1, end - c});
    c = end;
  }
  if (grid.cols() == 0) return merged;
  for (int r = 0; r < grid.rows();) {
    int end = r + 1;
    const std::string& text = grid.textMatrix(r, 0);
    while (!text.empty() && end < grid.rows() && grid.textMatrix(end, 0) == text) ++end;
    if (end - r > 1) merged.push_back({r, 0, end - r, 1});
    r = end;
  }
  return merged;
}

// The codes are the ones targetRuleBits turns into header bits for the analyzer, so a new rule
// needs an entry in both.
std::string targetRuleLabel(int rule) {
  switch (rule) {
    case 0:
      return "Target";
    case 1:
      return "NAL";
    case 2:
      return "POGO";
    case 3:
      return "Berger";
    case 4:
      return "1/3";
    case 5:
      return "2/3";
    case 6:
      return "1/2";
    default:
      return "Other";
  }
}

void ClearAudiogramScreen(AudiogramScreen& screen) {
  ClearGridRowCol(screen.CrvGrid1, screen.CrvGrid1.fixedRows(), screen.CrvGrid1.fixedCols());
  ClearGridRowCol(screen.CrvGrid2, screen.CrvGrid2.fixedRows(), screen.CrvGrid2.fixedCols());
  ClearGridRowCol(screen.Grid3, screen.Grid3.fixedRows(), screen.Grid3.fixedCols());
  for (GridModel& reflex : screen.ImpGrid) ClearGridRowCol(reflex, 0, 0);
  for (std::string* text : {&screen.Text8, &screen.Text5, &screen.Text12, &screen.Text11, &screen.CRText,
                            &screen.Text4, &screen.Text14, &screen.Text13, &screen.Dsc1Val, &screen.Dsc2Val,
                            &screen.TMedia, &screen.STtext1, &screen.STtext2, &screen.TympoPTFreq})
    text->clear();
  screen.DBCombo3.reset();
  screen.DBCombo4.reset();
  // Without this reset the next test would keep the source of the previous one until something
  // else set it.
  screen.provenance = {};
  nameTestAudiometer(std::nullopt);
  for (std::string& text : screen.spcTxt1) text.clear();
  for (std::string& text : screen.spcTxt2) text.clear();
  for (std::string& text : screen.spcDiscTxt1) text.clear();
  for (std::string& text : screen.spcDiscTxt2) text.clear();
  // A fresh DecayButton brings the tag back to "0"; clearing both strings would leave an empty
  // tag, which holdsNoTestValue counts as a value.
  for (DecayButton& decay : screen.impDecay1) decay = DecayButton{};
  for (auto* array : {&screen.TympoType, &screen.TympoPeak, &screen.TympoVol, &screen.TympoStatic,
                      &screen.TympoHeight, &screen.TympoGradient})
    for (std::string& text : *array) text.clear();
}

namespace {

// A grid with no cells from the given start onwards counts as empty.
bool valueCellsEmpty(const GridModel& grid, int firstRow, int firstCol) {
  for (int row = firstRow; row < grid.rows(); ++row)
    for (int col = firstCol; col < grid.cols(); ++col)
      if (!grid.textMatrix(row, col).empty()) return false;
  return true;
}

}  // namespace

// Stops at the first value found. The notes are checked here although ClearAudiogramScreen leaves
// them, so a screen with notes still counts as holding something until clearTestValues has run.
bool holdsNoTestValue(const AudiogramScreen& s) {
  for (const GridModel* grid : {&s.CrvGrid1, &s.CrvGrid2, &s.Grid3})
    if (!valueCellsEmpty(*grid, grid->fixedRows(), grid->fixedCols())) return false;
  for (const GridModel& reflex : s.ImpGrid)
    if (!valueCellsEmpty(reflex, 0, 0)) return false;
  for (const std::string* text : {&s.Text8, &s.Text5, &s.Text12, &s.Text11, &s.CRText, &s.Text4, &s.Text14,
                                  &s.Text13, &s.Dsc1Val, &s.Dsc2Val, &s.TMedia, &s.STtext1, &s.STtext2,
                                  &s.TympoPTFreq, &s.AudNoteTxt})
    if (!text->empty()) return false;
  auto allEmpty = [](const auto& texts) {
    for (const std::string& text : texts)
      if (!text.empty()) return false;
    return true;
  };
  if (!allEmpty(s.spcTxt1) || !allEmpty(s.spcTxt2) || !allEmpty(s.spcDiscTxt1) || !allEmpty(s.spcDiscTxt2))
    return false;
  // A button is untouched only with an empty caption and the default tag; either one alone marks a
  // value.
  for (const DecayButton& decay : s.impDecay1)
    if (!decay.caption.empty() || decay.tag != DecayButton{}.tag) return false;
  for (const auto* texts : {&s.TympoType, &s.TympoPeak, &s.TympoVol, &s.TympoStatic, &s.TympoHeight, &s.TympoGradient})
    if (!allEmpty(*texts)) return false;
  return true;
}

void clearTestValues(AudiogramScreen& screen) {
  ClearAudiogramScreen(screen);
  screen.Dtext1.clear();
  screen.TText1.clear();
  screen.AudNoteTxt.clear();
}

}  // namespace orvalis::audiometry
