// The analyzer's own menu and test states as the program steps them: reading
// the state, leaving levels until the main state, releasing a COM port, and
// the two small checks of the device ports.
#pragma once

#include <cstdint>

namespace orvalis {

// The state pair an analyzer answers to `cmdReadState`; (1, 0) is the main state.
struct AnalyzerState {
  std::int16_t state = 0;
  std::int16_t subState = 0;
};
inline constexpr AnalyzerState analyzerMainState{1, 0};

// Brings the analyzer on the analyzer port back to its main state.
void ExitToMainState();

// Packet mode off and the port released in the driver.
void closeCommPort(std::int16_t port);

// Checks the audiometer port and tells the operator what answered.
void AudComCont1();

// True when an instrument answered `cmdIdentify` on the analyzer port.
bool checkAnalyzerPort();

}  // namespace orvalis
