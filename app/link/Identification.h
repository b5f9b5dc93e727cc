// Finding and identifying an instrument: which model answers `cmdIdentify` on
// a port, the search over COM1 to COM9 (and over the line rates, through the
// driver's baud search), and the analyzer's capability word and serial
// number for the ANSI test session.
#pragma once

#include <cstdint>

#include "link/InstrumentModels.h"
#include "link/LinkErrors.h"

namespace orvalis {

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

// Identifies the instrument on the audiometer port without touching the
// identity values; a model code or -1.
InstrumentModelCode getAnalyzerModel();

// The capability exchange: 1 or 0 for a KL82, Q3K or Q5K, else 99.
int readCapabilityFlag(int port);

// Reads the serial number into the ANSI session's analyzer record.
void readSerialNumber(int port);

}  // namespace orvalis
