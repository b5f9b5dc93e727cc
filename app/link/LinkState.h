// The instrument link's program-wide state: the one register block, the one
// reply buffer, the current port and its flags, the baud code of each COM
// port, and what the last identifications found. One set for the whole
// program, touched only from the user-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "link/BaudCodes.h"
#include "link/DriverBinding.h"
#include "link/InstrumentIdentity.h"
#include "link/InstrumentModels.h"

namespace orvalis {

inline constexpr int replyBufferWords = 1001;
inline constexpr int comPortCount = 9;

using ReplyBuffer = std::array<std::int16_t, replyBufferWords>;

struct LinkState {
  LinkRegisters registers;
  // Data words of the last reply, then its checksum; zeros past them.
  ReplyBuffer replyBuffer{};

  std::int16_t currentPortIndex = 0;
  bool linkOpen = false;
  bool replyPending = false;

  // Baud code of COM1 to COM9.
  std::array<std::int32_t, comPortCount> baudCodes{227, 227, 227, 227, 227, 227, 227, 227, 227};
  bool autoBaudSearch = true;

  // The last identification or search.
  InstrumentModelCode identifiedModelCode = modelNone;
  std::int16_t identifiedVersion = -1;
  std::int16_t minimumSourceLevel = 0;

  // The last check of each device port.
  InstrumentModelCode analyzerPortModel = modelNone;
  std::string analyzerPortMessage;
  InstrumentModelCode audiometerPortModel = modelNone;
  std::string audiometerPortMessage;

  AnalyzerInfo analyzerInfo;
};

LinkState& linkState();

// Shorthand for the reply buffer every instrument window reads.
inline ReplyBuffer& replyBuffer() { return linkState().replyBuffer; }

// The baud code of a port (227 for a port outside COM1 to COM9).
std::int32_t baudCodeOfPort(int portIndex);

}  // namespace orvalis
