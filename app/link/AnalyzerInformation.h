// What sits on the analyzer and audiometer ports, from one `cmdIdentify`
// exchange on the stored port (no search), with the status texts the windows
// show and the analyzer's installed standard tests.
#pragma once

namespace orvalis {

// True when a known model answered on the analyzer port; sets
// `analyzerPortModel` and `analyzerPortMessage`.
bool FindInstrument();

// Clears the analyzer information record.
void initializeAnalyzerInfo();

// Fills the analyzer information record; True unless a run-time error stopped it.
bool getAnalyzerOptions();

// The same for the audiometer port, with the long and the short labels.
bool findAudiometerPortInstrument();
bool identifyAudiometerPortInstrument();

}  // namespace orvalis
