// Saving and opening ANSI S3.22-1996 tests of window I. A captured test is
// stored whole in one transaction: Test, HitTest, HitPm1 with the SPLITS
// average and the attack and release times, the five input/output curves
// (and the general one of an AGC aid), and the three measured curves with
// their HitCurve rows. An opened test has only its comment rewritten.
#pragma once

#include <cstdint>

namespace orvalis::ansi96 {

// The save command of a kind-6 test: a captured new test is written, an
// opened one gets its comment; flags and outlines change only on success.
bool saveAnsi96Test();
bool SaveAnsi96_1();
bool SaveAnsi96_2();

// Opens the stored test `testCode` into window I, window II and the
// test-data window. False (after its box) when it cannot be opened.
bool Ansi96Open(std::int64_t testCode);

}  // namespace orvalis::ansi96
