// Program-wide values that belong to the coupler-test capture and the ANSI test
// session but that the link writes when it identifies an analyzer. They live
// here until those groups hold their own state; the names are theirs.
#pragma once

#include <string>

namespace orvalis {

struct CaptureFlags {
  // True once the analyzer has finished the test the progress window started.
  bool testFinishedFlag = false;
};
CaptureFlags& captureFlags();

// The analyzer record of the ANSI test session.
struct AnsiSessionAnalyzer {
  std::string analyzerManufacturer;
  std::string analyzerModel;
  std::string analyzerSerialNo;
  // Read the serial number as soon as a KL82, Q3K or Q5K is identified.
  bool getAnalyzerInfoOnConnection = false;
};
AnsiSessionAnalyzer& ansiSessionAnalyzer();

}  // namespace orvalis
