// The stand-in DSL library's rules, in dB per frequency, kept apart from the
// exported entry points so that each rule reads as one small function.
//
// This is a deterministic approximation of the DSL i/o method, not a clinical
// prescription: targets lie between the threshold and the upper limit of
// comfort, placed by the input level.
#pragma once

#include <optional>

namespace orvalis::dslstandin {

// Hearing level to 2cc coupler (K) and hearing level to real ear by age band
// (A), per frequency index 0..8 (250..6000 Hz).
float hlTo2cc(int frequency);
float hlToRealEar(int frequency, int ageMonths);
int ageBand(int ageMonths);

// A level in tenths of a dB, or nothing for -999.
using Tenths = std::optional<double>;

// Real ear = level + c; c = K + transform (kind 1), transform (kinds 2 and 3)
// where the transform has a value, else A.
Tenths thresholdRealEar(int frequency, int age, int transformKind, Tenths level, Tenths transform);
// Coupler = real ear - RECD where the RECD has a value, else level + K.
Tenths thresholdCoupler(int frequency, Tenths realEar, Tenths level, Tenths recd);

// Output for an input: linear circuit (0), input + (TH + UL)/2 - 65 held
// between TH and UL; WDRC, TH + (UL - TH) x clamp((input - 20)/70, 0, 1).
// An upper limit below the threshold counts as the threshold.
Tenths outputRealEar(int circuit, Tenths input, Tenths threshold, Tenths upperLimit);
// Coupler = real ear - RECD, else real ear - (A - K).
Tenths outputCoupler(int frequency, int age, Tenths realEar, Tenths recd);

// Threshold - (output at 50 dB - 50).
Tenths aidedSoundField(int circuit, Tenths threshold, Tenths upperLimit);

// clamp(700/(UL - TH), 10, 100), 10 when UL is not above TH.
Tenths compressionRatio(Tenths threshold, Tenths upperLimit);

// Tenths of a dB to the library's integer, rounded half to even; -999 for
// nothing.
short toTenths(Tenths value);
Tenths fromTenths(short value);

}  // namespace orvalis::dslstandin
