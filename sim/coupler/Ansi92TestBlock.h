// The analyzer side of an ANSI S3.42-1992 test: a test data block written
// word by word from the block's layout (id 454, parameters, five 88-word
// curves from word 9, outputs at 50 to 90 dB SPL in words 449 to 453), the
// battery reply of cmdQuery19, and the analyzer profiles whose firmware and
// installed tests decide whether Start New Test may run the test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/InstrumentSimulator.h"
#include "sim/ModelProfile.h"

namespace orvalis::sim {

// A finished test of one compression aid measured with noise at 50, 60, 70,
// 80 and 90 dB SPL (source level in header word 4): gain 38 dB at 1600 Hz
// up to 60 dB SPL in, 2:1 above; curve 1 a 64-point curve with distortion
// values of 1 to 15 % in the data words after its last level (64 to 78),
// curves 2 to 5 80-point curves, each averaged 4 times. The actual
// reference gain is the HFA gain at 60 dB SPL, the NSPL90 the HFA output at
// 90 dB SPL, and the input/output values are each curve's HFA output, as
// the curves give them; FOG noise 6 dB above the reference gain; settling
// time 150 ms.
std::vector<std::int16_t> ansi92TestBlock(std::int16_t testId = 454);
// The level of point j of curve n (1 to 5) in the block, in hundredths.
std::int16_t ansi92BlockLevel(int n, int j);

// cmdQuery19's reply: battery current in hundredths of a mA and type code.
void setBatteryReply(InstrumentSimulator& simulator, std::int16_t currentHundredths, std::int16_t typeCode);

// Analyzer profiles by name: "KL82 v231", "KL82 v232", "Q9K v472", "Q9K v473",
// "Q9K v472 no ANSI 87", "Q9K v473 no ANSI 87", "Q3K", "Q5K", "Q2K",
// "crest 10 A" and "crest 10 B" (model codes `modelCrest10A` and `modelCrest10B`, no display name).
ModelProfile ansi92Profile(const std::string& name);

}  // namespace orvalis::sim
