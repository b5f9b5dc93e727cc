// What an instrument's answer to `cmdIdentify` means: which model it is, which
// texts the windows show for it, which standard tests the analyzer has
// installed, and its serial number. Plain decoding over reply words; the
// exchanges that fetch them live in the identification and analyzer
// information code.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "link/InstrumentModels.h"
#include "link/LinkErrors.h"

namespace orvalis {

// Reply words as the link leaves them in `ReplyBuffer`.
using ReplyWords = std::span<const std::int16_t>;

// The model an identification reply stands for, taking the Q5K marker of word
// 7 into account; the Q9K code with a version below 2 is no instrument.
InstrumentModelCode modelFromIdentifyReply(ReplyWords words);

// The verdict of an identification while searching for one kind of device.
struct IdentifyVerdict {
  LinkErrorCode result = linkNotIdentified;
  InstrumentModelCode model = modelNone;
};
IdentifyVerdict classifyIdentifyReply(ReplyWords words, bool searchingAudiometer);

// The three label columns the windows show for the instrument on a port.
enum class PortLabelStyle {
  Find,      // FindInstrument, findAudiometerPortInstrument
  Options,   // getAnalyzerOptions
  Short,     // identifyAudiometerPortInstrument
};
struct PortIdentity {
  InstrumentModelCode model = modelNone;
  std::string label;
};
PortIdentity decodePortIdentity(ReplyWords words, PortLabelStyle style);

// The instrument name of the audiometer-port check.
std::string audiometerCheckName(ReplyWords words);

// The analyzer's installed standard tests.
struct AnalyzerInfo {
  std::int16_t modelCode = modelNone;
  std::int32_t version = -1;
  bool ansi87 = false;
  bool ansi92 = false;
  bool ansi96 = false;
  bool ansi03 = false;
  bool iec = false;
  bool cic = false;
  bool jis = false;
};
// Flags from the test bit words W1 and W2 of the identification reply, by model.
void decodeInstalledTests(AnalyzerInfo& info, std::int16_t w1, std::int16_t w2);

// The eight-character serial text from words 5 to 8 of a serial-number reply,
// each byte read as its character of the Windows ANSI code page (kept in
// UTF-8); eight blanks on models that do not report one.
std::string serialTextFromReply(ReplyWords words, InstrumentModelCode model, int version);

}  // namespace orvalis
