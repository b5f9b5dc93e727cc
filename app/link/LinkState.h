// The instrument link's program-wide state: the one register block, the one
// reply buffer, the current port and its flags, and what the last
// identifications found. The baud code of each COM port and the
// AutoBaudSearch flag are the program's (shellTables()). One set for the whole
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

  // The last identification or search.
  InstrumentModelCode identifiedModelCode = modelNone;
  std::int16_t identifiedVersion = -1;
  std::int16_t minimumSourceLevel = 0;
  // Whether the last identification on the analyzer port (`identifyAnalyzer`,
  // `FindInstrument`) had a whole answer, whatever model it named: no
  // instrument there and another instrument there are told apart.
  bool identifyAnswered = false;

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
// The last reply's words as the identity decoders read them.
inline ReplyWords replyWords() { return ReplyWords(linkState().replyBuffer); }

// The baud code of a port (227 for a port outside COM1 to COM9).
std::int32_t baudCodeOfPort(int portIndex);
// Keeps a port's baud code (nothing for a port outside COM1 to COM9).
void setBaudCodeOfPort(int portIndex, std::int32_t code);

}  // namespace orvalis
