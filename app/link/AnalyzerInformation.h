// What sits on the analyzer and audiometer ports, from one `cmdIdentify`
// exchange on the stored port (no search), with the status texts the windows
// show and the analyzer's installed standard tests.
#pragma once

#include <string>

#include "link/InstrumentModels.h"

namespace orvalis {

// True when a known model answered on the analyzer port; sets
// `analyzerPortModel` and `analyzerPortMessage`. An audiometer there is a
// known model too: a capture that needs an analyzer asks
// `audiometerOnAnalyzerPortText` before it reads anything.
bool FindInstrument();

// What the operator is told when the last `FindInstrument` found an
// audiometer on the analyzer port, naming the port and the model; empty
// when it found an analyzer or nothing. Every road that needs an analyzer
// says this one sentence when an audiometer answers in its place.
std::string audiometerOnAnalyzerPortText();
// The same for a model just identified on `port`.
std::string audiometerOnAnalyzerPortText(InstrumentModelCode found, int port);
// Says that sentence in an OK box when `found`, identified on the analyzer
// port, is an audiometer; true when it said it (the road then ends).
bool saidAudiometerOnAnalyzerPort(InstrumentModelCode found);
inline constexpr const char* analyzerPortAdvice =
    "Please check your Yarvix Communications Setup. Set your analyzer to a proper serial communication port. ";

// The same for the audiometer port: what the operator is told when the
// model that answered there whole is an analyzer, naming the port and the
// model; empty for an audiometer, an unknown model or nothing.
std::string analyzerOnAudiometerPortText(InstrumentModelCode found);
inline constexpr const char* audiometerPortAdvice =
    "Please check your Yarvix Communications Setup. Set your audiometer to a proper serial communication port. ";

// Clears the analyzer information record.
void initializeAnalyzerInfo();

// Fills the analyzer information record; True unless a run-time error stopped it.
bool getAnalyzerOptions();

// The same for the audiometer port, with the long and the short labels.
bool findAudiometerPortInstrument();
bool identifyAudiometerPortInstrument();

}  // namespace orvalis
