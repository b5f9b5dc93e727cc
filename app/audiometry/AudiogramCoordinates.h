// The coordinates of the audiograms: the 13 audiogram frequencies and the
// bands that map any frequency to one of them, the 5 dB level rows, the
// snapping of a position on an audiogram picture to a frequency, and the
// reading and blanking of one curve kind's cells. Pure functions over the
// shell's audiogram frequency table, except where said.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "audiometry/AudiogramScreen.h"
#include "audiometry/AudiometryState.h"

namespace orvalis::audiometry {

// The 13 audiogram frequencies, 125 to 16000 Hz: the shell's table, or the
// standard ones when the start-up has not filled it yet (a procedure called
// before the program's load, a test of one group alone).
const std::array<std::int32_t, 13>& audiogramFrequencyTable();

// Column 1 to 14 of a frequency (14: above 17999 Hz, which no grid has). The
// sign is dropped; a text that is no number counts as 1 Hz.
std::int16_t FreqToAudCol(double frequency);
std::int16_t FreqToAudCol(std::string_view frequency);

// Column 1 to 13 of a frequency: as FreqToAudCol, with everything from
// 14000 Hz up in column 13; a text that is no number counts as 0 Hz.
std::int16_t SnapAudFreq(double frequency);
std::int16_t SnapAudFreq(std::string_view frequency);

// Level row 0 to 26 of a level: -10 dB gives 0, 120 dB 26, in 5 dB steps;
// above 120 gives 26; below -10 and off the 5 dB steps give 0.
std::int16_t LevelToAudRow(std::int16_t level);

// The frequency held to 125 to 16000 Hz after the sign is dropped; written
// back into the argument. A text that is no number counts as 0.
double ClampAudValue(double& frequency);
double ClampAudValue(std::string_view frequency);

// The audiogram frequency at x on a picture `width` units wide, by
// quarter-octave ranges; stores its column 1 to 13 in `state.audFreqColumn`.
// A text that is no number counts as 0.
std::int16_t XToAudFreq(double x, std::int16_t width, AudiometryState& state);
std::int16_t XToAudFreq(std::string_view x, std::int16_t width, AudiometryState& state);

// Reads the cell of curve kind `kind` of an ear (1 right, 2 left) at
// frequency index `frequencyIndex` (held to the grid's last row). A cell
// holding a number, with or without the no-response mark, gives that number's
// text without the mark and its level row; any other text gives empty text
// and leaves the row. A bad ear or kind changes nothing.
void getAudCurveGridColumn(const AudiogramScreen& screen, int ear, int kind, int frequencyIndex,
                           std::int16_t& levelRow, std::string& cellText);

// Blanks the value cells of one curve kind of the right or the left ear; for
// the sound-field kinds only that ear's column. A kind outside 0 to 8 does
// nothing. The grid's current cell ends on the last row of the column.
void ClearCrvGrid2Cols(AudiogramScreen& screen, int kind);
void ClearCrvGrid1Cols(AudiogramScreen& screen, int kind);

// The x of a frequency on an audiogram picture `width` units wide (125 Hz at
// 0, 16000 Hz at the width); 0 for 124 Hz and below.
std::int16_t audiogramX(std::int16_t width, std::int16_t frequency);

}  // namespace orvalis::audiometry
