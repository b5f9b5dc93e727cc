// Loading the analyzer's parameter block of the chosen test sequence with the
// session's settings before a run: entering the sequence, noise reduction,
// battery measurement and the block itself. The block is built from the
// session's own settings and the analyzer's last block, never from whatever
// the reply buffer holds at the time of sending.
#pragma once

#include <cstdint>
#include <vector>

#include "ansisession/AnsiSession.h"

namespace orvalis::ansi {

// The words of command 70 for `ansiType`: 5 for '87, 16 for '96 and '03.
// `current` is the analyzer's block as command 71 answered it (words it does
// not hold count as 0). Empty for an unknown edition.
std::vector<std::int16_t> ansiParameterBlock(std::int16_t sequenceId, const AnsiTestSettings& settings,
                                             const std::vector<std::int16_t>& current);

// The analyzer's noise-reduction word for a session setting (0 off, 2 to 16 times).
std::int16_t noiseReductionWord(std::int32_t noiseReduction);

// Brings a Q9K back to its main state before a run. False when the operator
// cancelled on a failing link; the run then does not start.
bool returnQ9KToMainState();

// Runs the set-up on the session's analyzer; link errors leave the analyzer
// as it was and the run goes on.
void setANSITestParamaters(std::int16_t sequenceId, int analyzerModel);

}  // namespace orvalis::ansi
