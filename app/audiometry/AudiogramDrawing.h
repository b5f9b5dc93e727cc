// Drawing the two audiograms from the screen's grids: the light grid, then
// for every ticked curve kind one symbol per value and lines joining the
// values in frequency order. Symbols that share a point are set side by side
// by the order tables, which the printed audiogram reads too.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "audiometry/AudiogramScreen.h"
#include "shell/AudiogramScale.h"
#include "shell/graph/GraphCanvas.h"

namespace orvalis::audiometry {

// The audiograms' user scale: x from 0 to the scale width, y the hearing
// level from -20 at the top to 120 at the bottom (the audiogram's scale,
// AudiogramScale.h).
inline constexpr double kAudiogramScaleWidth = 3175.0;
inline constexpr double kAudiogramTop = kAudiogramScaleLowest;
inline constexpr double kAudiogramBottom = kAudiogramScaleHighest;

// One mark of the scales beside and below an audiogram: its text and where
// it stands in the audiogram's user scale (x for a frequency, y for a level),
// so each label stands at the grid line it names.
struct AudiogramScaleMark {
  const char* text;
  double at;
};
// The frequency labels `Lblr` / `Lbll` 1 to 8, in kHz: "0.125" at 125 Hz to
// "16" at 16000 Hz.
const std::array<AudiogramScaleMark, 8>& audiogramFrequencyMarks();
// The level scale in dB HL, -20 to 120 in steps of 20.
const std::array<AudiogramScaleMark, 8>& audiogramLevelMarks();

// Per ear: how many ticked curves have a value at a frequency index and level
// row (0, 1, 2, 3 or 10), and each curve's order number there.
struct SymbolTables {
  std::array<std::array<std::int32_t, 27>, 13> count{};
  std::array<std::array<std::array<std::int32_t, 27>, 13>, 9> slot{};
};

struct AudiogramSymbolTables {
  SymbolTables right;  // symbolCountR, symbolSlotR
  SymbolTables left;   // symbolCountL, symbolSlotL
};
AudiogramSymbolTables& audiogramSymbolTables();

// What the drawing reads of the display settings.
struct AudiogramDisplay {
  bool showGrid = true;
  bool showSymbols = true;
};
// The settings as the shell holds them.
AudiogramDisplay currentAudiogramDisplay();

// The symbol and no-response picture of a kind of an ear (1 right, 2 left).
std::string symbolPicture(int ear, int kind);
std::string noResponsePicture(int ear, int kind);

// The grid of one audiogram (no clearing first); nothing when it is off.
void drawAudGrid(GraphCanvas& canvas, const AudiogramDisplay& display);

// Recounts and redraws one ear (1 right, 2 left) on its canvas.
void drawAudiometerGraphs(int ear, const AudiogramScreen& screen, GraphCanvas& canvas,
                          const AudiogramDisplay& display);

}  // namespace orvalis::audiometry
