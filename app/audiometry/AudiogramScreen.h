// Everything the audiogram window shows and stores, by control name, in plain
// C++: the two ear grids and the sound-field grid, the reflex grids, the text
// boxes and box arrays of the curve data, speech, impedance and information
// tabs, the decay buttons, the operator and audiometer choices, the code
// boxes and the curve boxes. The window shows this model; the save, the
// loader, the change check, the drawing and the reports read the same cells.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "db/TestProvenance.h"
#include "shell/helpers/GridModel.h"

namespace orvalis::audiometry {

// The grids that hold audiogram values.
enum class AudGrid { CrvGrid2, CrvGrid1, Grid3 };

// A reflex-decay button: its caption ("", "+" or "-") and its tag ("0", "1"
// or "2").
struct DecayButton {
  std::string caption;
  std::string tag = "0";
};

// A curve check box: ticked or not, and the curve's colour.
struct CurveBox {
  bool checked = false;
  std::int32_t colour = 0;
};

struct AudiogramScreen {
  AudiogramScreen();

  // ---- grids ---------------------------------------------------------------
  GridModel CrvGrid2;  // right ear, 9 x 16
  GridModel CrvGrid1;  // left ear, 9 x 16
  GridModel Grid3;     // sound field, 10 x 15
  std::array<GridModel, 4> ImpGrid;  // reflexes: one row of nine stimuli each

  GridModel& grid(AudGrid which);
  const GridModel& grid(AudGrid which) const;

  // ---- curve data tab --------------------------------------------------------
  std::string CRText, Text4, Text14, Text13;  // right: notes, reliability, PTA 2, PTA 3
  std::string Text8, Text5, Text12, Text11;   // left, in the same order

  // ---- speech tab --------------------------------------------------------------
  std::array<std::string, 13> spcTxt1;      // earphone
  std::array<std::string, 10> spcTxt2;      // sound field
  std::array<std::string, 18> spcDiscTxt1;  // discrimination test I
  std::array<std::string, 18> spcDiscTxt2;  // discrimination test II
  std::string Dsc1Val, Dsc2Val, TMedia;

  // ---- sound-field tab -----------------------------------------------------------
  std::string STtext1, STtext2;

  // ---- impedance tab -------------------------------------------------------------
  std::array<DecayButton, 8> impDecay1;
  std::array<std::string, 2> TympoType, TympoPeak, TympoVol, TympoStatic, TympoHeight, TympoGradient;
  std::string TympoPTFreq;

  // ---- information tab -------------------------------------------------------------
  std::string Text1, Text2, Text9;  // client first name, last name, birth date
  std::string Pic1;                 // path of the client's picture, empty for none
  std::string Dtext1, TText1;       // test date and time, in the general formats
  std::string AudNoteTxt;           // general notes
  std::optional<std::int64_t> DBCombo3;  // operator (PerCode)
  std::optional<std::int64_t> DBCombo4;  // audiometer (InsCode)
  // Where the test was measured: here, or elsewhere (received), with the
  // audiometer its source names where the office lists none that is it.
  // Info > Audiometer shows it; its limits bound the test's levels.
  db::TestProvenance provenance;
  std::string CliNo = "Client";     // the window's client code as text
  std::string AidNo = "Aid";        // the test menu's current aid code as text

  // ---- curves tab --------------------------------------------------------------------
  std::array<CurveBox, 9> CrvLblR;
  std::array<CurveBox, 9> CrvLblL;

  // A text box or an element of a box array by its control name: "CRText",
  // "spcTxt1(11)", "TympoPeak(0)"; nullptr for any other name.
  std::string* box(std::string_view name);

};

// Lays the three audiogram grids out as the window shows them: headings,
// frequencies, every value cell empty.
void prepareEarGrid(GridModel& grid);
void prepareSoundFieldGrid(GridModel& grid);
void Audio_PrepareGrids(AudiogramScreen& screen);

// A heading cell shown merged over its equal neighbours: row 0 merges equal
// texts across the curve columns ("Air" once over its four columns), column 0
// equal texts down ("Freq. (Hz)" once over both heading rows). Empty cells
// merge with nothing.
struct MergedCell {
  int row, col, rows, cols;
};
std::vector<MergedCell> mergedHeadingCells(const GridModel& grid);

// The label of a target rule code: "Target", "NAL", "POGO", "Berger", "1/3",
// "2/3", "1/2", "Other".
std::string targetRuleLabel(int rule);

// Empties the values of a test before another is shown: the grids, reflexes,
// ear boxes, speech, impedance and tympanometry, operator and audiometer.
// The client, the test date, time and notes and the curve boxes stay.
void ClearAudiogramScreen(AudiogramScreen& screen);

// ClearAudiogramScreen, and the date, time and notes too (a new audiogram).
void clearTestValues(AudiogramScreen& screen);

// Whether the screen holds none of a test's values: every cell and box that
// ClearAudiogramScreen empties is empty and there are no notes. The client,
// date, time, operator and audiometer are no values of the test.
bool holdsNoTestValue(const AudiogramScreen& screen);

}  // namespace orvalis::audiometry
