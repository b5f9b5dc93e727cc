// The analyzer side of an ANSI S3.22-1987 test and of the ACIC sequence: the
// test data block a Yarvix analyzer holds once either has run, written word
// by word from the block's layout. Its numbers agree with one another as a
// real aid's would: the HFA SSPL90 is the average of the OSPL90 curve at the
// three HFA frequencies, the reference test gain target that less 77 dB, the
// measured reference test gain that of the response curve (at the reference
// test setting, 6.5 dB under full on), and the I/O curve (full on) at 90 dB
// SPL meets the OSPL90 curve at 2000 Hz.
#pragma once

#include <cstdint>
#include <vector>

namespace orvalis::sim {

// A finished test of an AGC aid with test id 213: HFA average (1000, 1600,
// 2500 Hz), a 64-point OSPL90 curve at 90 dB SPL (HFA 105.5 dB, highest
// 108 dB at 3000 Hz) with its distortion values, an 80-point response curve
// at 60 dB SPL (reference test gain 28.75 dB against a target of 28.5 dB,
// full-on gain 35.25 dB), the I/O curve at 2000 Hz.
std::vector<std::int16_t> ansi87TestBlock(std::int16_t testId = 213);

// The OSPL90 level at a frequency of the 64-point curve and the response
// level at (j + 1) x 100 Hz, in hundredths of a dB.
std::int16_t ansi87Ospl90Level(int frequency);
std::int16_t ansi87ResponseLevel(int j);
// The output at 2000 Hz for input step i (0 to 8: 50 to 90 dB SPL).
std::int16_t ansi87IoOutput(int i);
// The frequency of point j (0 to 63) of a 64-point curve.
int sixtyFourPointFrequency(int j);

}  // namespace orvalis::sim
