// The analyzer side of an ANSI S3.22-1996 test: the test data block a Yarvix
// analyzer holds once its '96 sequence (state 18) is complete, written word
// by word from the block's layout. The guided ANSI session reads the same
// layout after the '96 and '03 sequences, so one block serves window I's Get
// Test and the session's results.
#pragma once

#include <cstdint>
#include <vector>

namespace orvalis::sim {

// A finished test of an AGC aid, one aid measured once: test id 362, HFA
// average (1000, 1600, 2500 Hz), three 80-point curves (OSPL90 peaking at
// 112 dB SPL at 1600 Hz, HFA 109.36 dB; the response at 60 dB SPL at the
// reference test setting, HFA gain 32.54 dB against its target 32.36 dB;
// SPLITS, HFA 93.48 dB), the general and five I/O curves at 50 to 90 dB SPL
// (each meeting the response curve at 60 dB SPL), attack and release times
// at 250 to 4000 Hz. Every average and gain the block reports is that of its
// own curves.
std::vector<std::int16_t> ansi96TestBlock(std::int16_t testId = 362);

// The levels of the block's three curves at point j (0 to 79, (j + 1) x 100
// Hz), in hundredths of a dB.
std::int16_t ansi96Ospl90Level(int j);
std::int16_t ansi96ResponseLevel(int j);
std::int16_t ansi96SplitsLevel(int j);
// The output of I/O curve n (0 to 4: 250 to 4000 Hz) at input step i (0 to
// 8: 50 to 90 dB SPL), in hundredths of a dB.
std::int16_t ansi96IoOutput(int n, int i);

}  // namespace orvalis::sim
