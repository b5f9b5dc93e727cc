// Finding and identifying an instrument: which model answers `cmdIdentify` on
// a port, the search over COM1 to COM9 (and over the line rates, through the
// driver's baud search), and the analyzer's capability word and serial
// number for the ANSI test session.
#pragma once

#include <cstdint>

#include "link/InstrumentModels.h"
#include "link/LinkErrors.h"

namespace orvalis {

// Whoever follows a port search as it runs: told when it starts and ends
// and which port it tries, and asked on every turn of its waits on the line
// whether the operator has ended it. The windows install one, so a search
// over silent ports can be seen and ended.
class PortSearchObserver {
 public:
  virtual ~PortSearchObserver() = default;
  virtual void searchStarted() {}
  virtual void tryingPort(int comNumber) = 0;
  virtual bool stopRequested() = 0;
  virtual void searchEnded() {}
};

// Installs the observer of the searches to come (not owned; nullptr for
// none) and returns the one installed before.
PortSearchObserver* setPortSearchObserver(PortSearchObserver* observer);

// Whether the last search was ended by the operator before it found anything.
bool portSearchStopped();

// Sends `cmdIdentify` (up to three tries) and classifies the answer for the
// kind of device sought; sets `model` and the identified version.
LinkErrorCode identifyInstrument(int port, bool searchingAudiometer, InstrumentModelCode& model);

// Opens the port and identifies; the port stays open whatever the answer.
LinkErrorCode tryInstrumentPort(int port, bool searchingAudiometer);

// Tries one port (scanAll false: passes + 1 times) or every port from
// startPort on (1-based, wrapping after portCount) until one answers.
LinkErrorCode scanInstrumentPorts(bool scanAll, int& startPort, int portCount, int passes, bool searchingAudiometer);

// Searches the device (0 analyzer, 1 audiometer, anything else the analyzer)
// and keeps the port and baud code found, in memory and in the settings file.
LinkErrorCode searchInstrumentPort(int passes, int device);

// Search with 3 passes and tell the operator what was found.
LinkErrorCode checkAnalyzerConnection();
LinkErrorCode checkAudiometerConnection();

// Identifies the instrument on a known port; the model code or -1.
InstrumentModelCode identifyAnalyzer(int port);

// Why `identifyAnalyzer` found no analyzer on `port`, as the operator is told
// it: an audiometer answered (the one sentence for it), another instrument
// answered (empty: the caller's own text says so), nothing answers, or,
// with the rate search off, an analyzer answers at another rate than the
// port's. The port keeps its rate.
std::string noAnalyzerText(int port);

// After an identification on `port` that had no answer, with the rate
// search off: when an analyzer answers there at another rate than the
// port's, the text naming both rates; empty otherwise. The port keeps its
// rate.
std::string analyzerAtAnotherRateText(int port);

// Identifies the instrument on the audiometer port without touching the
// identity values; a model code or -1.
InstrumentModelCode getAnalyzerModel();

// The capability exchange: 1 or 0 for a KL82, Q3K or Q5K, else 99.
int readCapabilityFlag(int port);

// Reads the serial number into the ANSI session's analyzer record.
void readSerialNumber(int port);

}  // namespace orvalis
