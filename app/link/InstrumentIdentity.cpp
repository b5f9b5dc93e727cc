/*
 * Turns the raw words of identification and serial-number replies into model codes, search
 * verdicts, window texts, test flags and a serial text. Reply words are fetched through one
 * bounds-checked reader, so a short reply decodes as if padded with zeros. The search verdict and
 * the port label both build on the same model decision, while the audiometer-port check switches
 * on the raw code word. The functions keep no state between calls; the flag decoder needs the
 * model and version already filled in, and the serial decoder takes them as arguments.
 */
#include "link/InstrumentIdentity.h"

#include <array>
#include <string>
#include <tuple>

#include "link/InstrumentCommands.h"
#include "noah/NoahConv.h"
#include "textcase/Utf8.h"

namespace orvalis {

namespace {

// A word past the end of the reply reads as 0, which is also the code of modelQ9K. An empty reply
// therefore decodes as a Q9K of version 0 and is turned down by the version test. The index must
// not be negative.
std::int16_t word(ReplyWords words, int index) {
  return index < static_cast<int>(words.size()) ? words[static_cast<std::size_t>(index)] : 0;
}

// The characters 0x80 to 0x9F of the Windows ANSI code page (1252), the
// page the analyzer's serial bytes are written in; 0 where the page has none.
constexpr std::array<char32_t, 32> kCodePageHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// One serial byte as its character of the code page, in UTF-8 as every text
// of the program is kept. A zero byte, a byte the page has no character for,
// and a control code (no letter of a serial number, and one would break the
// line of a report or a settings value) become a blank.
std::string codePageCharacter(std::uint8_t byte) {
  if (byte < 0x20 || byte == 0x7F) return " ";
  if (byte < 0x80) return std::string(1, static_cast<char>(byte));
  // From 0xA0 on the code page and Unicode agree, so the byte is its own code point; below that
  // the table decides: 0x80 takes entry 0, U+20AC.
  const char32_t c = byte < 0xA0 ? kCodePageHigh[byte - 0x80] : static_cast<char32_t>(byte);
  if (c == 0) return " ";
  std::string out;
  utf8::append(out, c);
  return out;
}

// A reply that ends before the marker word reads as 0 here and so stays a Q3K.
bool hasQ5KMarker(ReplyWords words) {
  const std::int16_t marker = word(words, identifyQ5KMarkerWord);
  return marker != noValueWord && marker == modelQ5K;
}

struct LabelRow {
  InstrumentModelCode model;
  const char* find;
  const char* options;
  const char* shortLabel;
};

// Trailing blanks are part of the texts: the windows join them as they stand.
constexpr std::array<LabelRow, 8> labelRows = {{
    {modelQ9K, "Yarvix Q9K ", "Yarvix Q9K ", "Yarvix Q9K"},
    {modelQ2K, "Yarvix Q2K Analyzer ", "Yarvix Q2K Analyzer ", "Yarvix Q2K"},
    {modelKL82, "Yarvix KL82 Analyzer ", "Yarvix KL82 Analyzer ", "Yarvix KL82"},
    {modelKL86, "Yarvix KL86 Analyzer", "Yarvix KL86 Analyzer", "Yarvix KL86"},
    {modelAU47, "Yarvix Audiometer ", "Yarvix AU47 Audiometer ", "Yarvix AU47"},
    {modelAU49, "Yarvix Audiometer ", "Yarvix AU49 Audiometer ", "Yarvix AU49"},
    {modelQ3K, "Yarvix Q3K Analyzer ", "Yarvix Q3K Analyzer ", "Yarvix Q3K"},
    {modelQ5K, "Yarvix Q5K Analyzer ", "Yarvix Q5K Analyzer ", "Yarvix Q5K"},
}};

// The return after the switch gives a value outside the enum the Find text.
const char* pick(const LabelRow& row, PortLabelStyle style) {
  switch (style) {
    case PortLabelStyle::Find: return row.find;
    case PortLabelStyle::Options: return row.options;
    case PortLabelStyle::Short: return row.shortLabel;
  }
  return row.find;
}

bool bit(std::int16_t value, std::uint16_t mask) { return (static_cast<std::uint16_t>(value) & mask) != 0; }

}  // namespace

std::string getInstrumentModelName(InstrumentModelCode code) {
  switch (code) {
    case modelQ9K: return "Yarvix Q9K";
    case modelKL82: return "Yarvix KL82";
    case modelKL86: return "Yarvix KL86";
    case modelAU47: return "Yarvix AU47";
    case modelAU49: return "Yarvix AU49";
    case modelQ3K: return "Yarvix Q3K";
    case modelQ5K: return "Yarvix Q5K";
    default: return "Unknown";
  }
}

// The marker counts only beside the Q3K code: word 5 = 3 with word 7 = 5 gives modelQ5K, but 5 in
// word 5 itself falls to modelNone.
InstrumentModelCode modelFromIdentifyReply(ReplyWords words) {
  const std::int16_t code = word(words, identifyModelWord);
  switch (code) {
    case modelQ9K:
      return word(words, identifyVersionWord) >= minimumQ9KVersion ? modelQ9K : modelNone;
    case modelQ3K:
      return hasQ5KMarker(words) ? modelQ5K : modelQ3K;
    case modelKL82:
    case modelKL86:
    case modelQ2K:
    case modelAU47:
    case modelAU49:
    case modelUnsupportedAudiometer:
      return code;
    default:
      return modelNone;
  }
}

IdentifyVerdict classifyIdentifyReply(ReplyWords words, bool searchingAudiometer) {
  const InstrumentModelCode model = modelFromIdentifyReply(words);
  // modelQ2K is not in this list, so a Q2K ends as linkNotIdentified in either search, although
  // decodePortIdentity has a label for it.
  const bool analyzer = model == modelQ9K || model == modelKL82 || model == modelKL86 || model == modelQ3K ||
                        model == modelQ5K;
  if (!searchingAudiometer) {
    if (analyzer) return {linkOk, model};
    if (isAudiometerModel(model)) return {linkAudiometerFound, model};
    return {linkNotIdentified, modelNone};
  }
  if (model == modelAU47 || model == modelAU49) return {linkOk, model};
  // The verdict is a failure but keeps the model code, so the caller can tell this audiometer from
  // silence or an unknown code.
  if (model == modelUnsupportedAudiometer) return {linkNotIdentified, model};
  if (analyzer) return {linkAnalyzerFound, model};
  return {linkNotIdentified, modelNone};
}

PortIdentity decodePortIdentity(ReplyWords words, PortLabelStyle style) {
  const std::int16_t code = word(words, identifyModelWord);
  const InstrumentModelCode model = modelFromIdentifyReply(words);
  // Tests the raw code because modelNone alone no longer shows that a Q9K with too low a version
  // answered; that case has its own wording.
  if (code == modelQ9K && model == modelNone) {
    return {modelNone, style == PortLabelStyle::Short ? "No Instrument" : "No Instrument "};
  }
  for (const LabelRow& row : labelRows) {
    if (row.model == model) return {model, pick(row, style)};
  }
  // Also reached by modelUnsupportedAudiometer, which has no label row; its code is replaced by
  // modelNone.
  return {modelNone, style == PortLabelStyle::Short ? "No instrument" : "No instruments found"};
}

std::string audiometerCheckName(ReplyWords words) {
  switch (word(words, identifyModelWord)) {
    case modelQ9K: return word(words, identifyVersionWord) > 1 ? "Yarvix Q9K " : "No Instrument ";
    case modelQ2K: return "Yarvix Q2K Analyzer ";
    case modelKL86: return "Yarvix KL86 Analyzer";
    case modelAU47:
    case modelAU49: return "Yarvix Audiometer ";
    default: return "No instruments found";
  }
}

// The caller must set modelCode and version first, since they choose which bits count. For a model
// without a case the four ANSI flags keep their previous values.
void decodeInstalledTests(AnalyzerInfo& info, std::int16_t w1, std::int16_t w2) {
  info.iec = bit(w1, 0x0002);
  info.jis = bit(w1, 0x0800);
  info.cic = bit(w2, 0x0001);
  switch (info.modelCode) {
    case modelQ3K:
    case modelQ5K:
      info.ansi87 = info.ansi92 = info.ansi96 = info.ansi03 = bit(w2, 0x0002);
      break;
    case modelQ9K:
    case modelQ2K:
    case modelKL86:
      info.ansi96 = bit(w2, 0x0002);
      info.ansi87 = bit(w1, 0x0001);
      info.ansi92 = info.ansi03 = info.ansi96 || info.ansi87;
      break;
    case modelKL82:
      info.ansi96 = bit(w2, 0x0002);
      // Version 300 itself takes the else branch. With w1 = 0x0001 and w2 = 0x0022, version 301
      // gives ansi96 and ansi03 only, while version 300 gives ansi87, ansi92 and ansi96.
      if (info.version > 300) {
        info.ansi87 = false;
        info.ansi03 = bit(w2, 0x0020);
      } else {
        info.ansi87 = bit(w1, 0x0001);
        info.ansi03 = false;
      }
      info.ansi92 = info.ansi96 && info.ansi87;
      break;
    default:
      break;
  }
}

std::string serialTextFromReply(ReplyWords words, InstrumentModelCode model, int version) {
  std::array<std::int16_t, serialNumberWords> serial{};
  // For other models or older KL82 versions the words stay zero and the reply is not read at all.
  if ((model == modelKL82 && version >= 300) || model == modelQ3K || model == modelQ5K) {
    for (int i = 0; i < serialNumberWords; ++i) serial[static_cast<std::size_t>(i)] = word(words, serialNumberFirstWord + i);
  }
  std::string text;
  for (std::int16_t w : serial) {
    std::uint8_t first = 0, second = 0;
    // noValueWord is 0x8000, and its byte 0x80 would print as a character of the code page;
    // skipping it leaves both bytes zero, hence two blanks.
    if (w != noValueWord) std::tie(first, second) = noah::intToByte(w);
    // Each byte adds one character, but a character above 0x7F takes several bytes in UTF-8, so
    // the text can be longer than eight bytes.
    for (std::uint8_t byte : {first, second}) text += codePageCharacter(byte);
  }
  return text;
}

}  // namespace orvalis
