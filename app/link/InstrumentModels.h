// The model codes the Yarvix instruments answer to `cmdIdentify` (reply word
// 5), shared by the link and the instrument simulator, and the display name of
// each model.
//
// A Q5K answers with the Q3K's code and marks itself with its own code in
// reply word 7; -32768 there means no marker. -1 stands for "no instrument"
// wherever the program holds a model code.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace orvalis {

using InstrumentModelCode = std::int16_t;

inline constexpr InstrumentModelCode modelNone = -1;
inline constexpr InstrumentModelCode modelQ9K = 0;
inline constexpr InstrumentModelCode modelKL82 = 1;
inline constexpr InstrumentModelCode modelKL86 = 2;
inline constexpr InstrumentModelCode modelQ3K = 3;
inline constexpr InstrumentModelCode modelQ2K = 4;
inline constexpr InstrumentModelCode modelQ5K = 5;  // also the marker in reply word 7
// Two analyzer codes without a display name that measure with a crest factor
// of 10 dB, as the Q2K does. The identification takes neither for a model it
// knows: an analyzer answering with one is no instrument to the link.
inline constexpr InstrumentModelCode modelCrest10A = 6;
inline constexpr InstrumentModelCode modelCrest10B = 7;
inline constexpr InstrumentModelCode modelAU47 = 100;
inline constexpr InstrumentModelCode modelUnsupportedAudiometer = 101;
inline constexpr InstrumentModelCode modelAU49 = 102;

// The Q9K counts as a Q9K only from this software version on.
inline constexpr int minimumQ9KVersion = 2;

// True when `code` is one of `models`.
inline bool isModel(InstrumentModelCode code, std::initializer_list<InstrumentModelCode> models) {
  for (InstrumentModelCode m : models)
    if (m == code) return true;
  return false;
}

inline bool isAudiometerModel(InstrumentModelCode code) {
  return code == modelAU47 || code == modelAU49 || code == modelUnsupportedAudiometer;
}

// "Yarvix Q9K" and the like; "Unknown" for any other code, the unsupported
// audiometer included.
std::string getInstrumentModelName(InstrumentModelCode code);

}  // namespace orvalis
