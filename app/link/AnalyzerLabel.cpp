/*
 * Turns the label's UTF-8 lines into the analyzer's 16-bit words and sends them, or asks for the
 * factory label. Sending runs from the cheapest check to the exchange itself: characters and
 * lengths first, then the instrument on the port, then the write between its control commands.
 * Both commands return a text for the operator, and an empty one means that no check stopped them.
 * Packing can also be used alone, and it replaces what sending would refuse.
 */
#include "link/AnalyzerLabel.h"

#include <algorithm>
#include <string>

#include "link/AnalyzerInformation.h"
#include "link/CommandLayer.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "noah/NoahConv.h"
#include "shell/ShellState.h"

namespace orvalis {

namespace {

// Operands of `cmdLabelControl`. The first goes out only for the models that need a command before
// the write, the second after each write, the third to restore the factory label.
constexpr std::int16_t labelBeforeWrite = 8;
constexpr std::int16_t labelAfterWrite = 2;
constexpr std::int16_t labelFactory = 1;

// Decodes UTF-8 one character at a time; false on a malformed sequence.
template <typename Use>
bool forEachCharacter(const std::string& text, Use use) {
  // Characters reach `use` as they are decoded, so those before a malformed sequence have been
  // handed over by the time false is returned; the caller decides whether to keep them.
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::uint32_t code = 0;
    std::size_t length = 0;
    if (lead < 0x80) {
      code = lead;
      length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
      code = lead & 0x1F;
      length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      code = lead & 0x0F;
      length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
      code = lead & 0x07;
      length = 4;
    } else {
      // A continuation byte where a character should start, or a lead of 0xF8 and above.
      return false;
    }
    // Stops a sequence cut off by the end of the text before the loop below reads past it.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: "é" is 0xC3 0xA9, so 0x03 shifted by six gives 0xC0,
      // and 0x29 makes it 0xE9.
      code = (code << 6) | (next & 0x3F);
    }
    use(code);
    i += length;
  }
  return true;
}

// The line in 8-bit codes, a character without one as a blank.
std::string codesOrBlanks(const std::string& line) {
  if (auto codes = labelLineCodes(line)) return *codes;
  std::string codes;
  // The result is not needed: in malformed text the characters before the bad sequence stay and
  // the rest is dropped.
  forEachCharacter(line, [&](std::uint32_t c) { codes += c <= 0xFF ? static_cast<char>(c) : ' '; });
  return codes;
}

std::string padLine(const std::string& line) {
  std::string text = codesOrBlanks(line);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // Pads but never cuts: 5 characters become 27, while 30 stay 30. `packLabelWords` relies on this
  // minimum, since it indexes the text without checking its length.
  text.resize(std::max<std::size_t>(text.size(), labelLineLength), ' ');
  return text;
}

// An empty line counts as blank too.
bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

std::optional<std::string> labelLineCodes(const std::string& line) {
  std::string codes;
  bool eightBit = true;
  const bool wellFormed = forEachCharacter(line, [&](std::uint32_t c) {
    if (c > 0xFF) eightBit = false;
    // For a code above 0xFF this byte is meaningless, but `eightBit` is then false and the whole
    // string is discarded.
    codes += static_cast<char>(c & 0xFF);
  });
  if (!wellFormed || !eightBit) return std::nullopt;
  return codes;
}

std::size_t labelLineCharacters(const std::string& line) {
  std::size_t count = 0;
  // Malformed text has no character count, so its bytes are counted instead.
  if (!forEachCharacter(line, [&](std::uint32_t) { ++count; })) return line.size();
  return count;
}

std::string refusalOfLabelCharacters(const LabelLines& lines, const std::string& consequence) {
  for (int i = 0; i < labelLines; ++i)
    if (!labelLineCodes(lines[static_cast<std::size_t>(i)]))
      return "Line " + std::to_string(i + 1) +
             " of the label holds a character the analyzer cannot print. Please change it; " + consequence;
  return "";
}

LabelWords packLabelWords(const LabelLines& lines) {
  LabelWords words{};
  for (int line = 0; line < labelLines; ++line) {
    const std::string text = padLine(lines[static_cast<std::size_t>(line)]);
    for (int k = 0; k < labelWordsPerLine - 1; ++k) {
      const auto first = static_cast<std::uint8_t>(text[static_cast<std::size_t>(2 * k)]);
      const auto second = static_cast<std::uint8_t>(text[static_cast<std::size_t>(2 * k + 1)]);
      // With 14 words to a line, the second line (`line` 1) and `k` 3 give word 17, made from
      // characters 6 and 7.
      words[static_cast<std::size_t>(line * labelWordsPerLine + k)] = noah::byteToInt(second, first);
    }
    words[static_cast<std::size_t>(line * labelWordsPerLine + labelWordsPerLine - 1)] = 0;
  }
  return words;
}

std::string sendLabelToAnalyzer(const LabelLines& lines) {
  const std::string refusal = refusalOfLabelCharacters(lines, "the label was not sent.");
  if (!refusal.empty()) return refusal;
  // A line kept longer than the window takes (the settings file carried
  // from elsewhere) is shown and kept whole; the analyzer would print only
  // its start, so it is not sent cut.
  for (int i = 0; i < labelLines; ++i) {
    // Trailing blanks are dropped as `padLine` drops them, so 25 characters and five blanks count
    // as 25 and pass.
    std::string line = lines[static_cast<std::size_t>(i)];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Counted in characters: 27 times "é" is 54 bytes and still fits.
    if (labelLineCharacters(line) > static_cast<std::size_t>(labelLineLength))
      return "Line " + std::to_string(i + 1) + " of the label holds " + std::to_string(labelLineCharacters(line)) +
             " characters, more than the analyzer prints (" + std::to_string(labelLineLength) +
             "). Please shorten it; the label was not sent.";
  }
  const int port = shellState().analyzerPortIndex;
  const std::string com = std::to_string(port + 1);
  if (!FindInstrument()) return "Analyzer is not found on comport: " + com;
  // Reads the model that `FindInstrument` has just stored, so it must come after that call.
  if (std::string other = audiometerOnAnalyzerPortText(); !other.empty()) return other;
  // The first line alone decides on this step; when it is blank, the words go out without a second
  // identification or a command before the write.
  if (!blank(lines[0])) {
    const InstrumentModelCode model = identifyAnalyzer(port);
    // `ExitToMainState` chooses its way home by this stored model.
    linkState().identifiedModelCode = model;
    switch (model) {
      case modelQ9K:
      case modelKL86: break;
      case modelKL82:
      case modelQ3K:
      case modelQ5K: sendCommand(cmdLabelControl, 1, {labelBeforeWrite}, port); break;
      default: return "Analyzer is not found on comport: com" + com;
    }
  }
  const LabelWords words = packLabelWords(lines);
  sendCommand(cmdWriteLabel, labelDataWords, words, port);
  sendCommand(cmdLabelControl, 1, {labelAfterWrite}, port);
  return "";
}

// Makes the same two port checks as `sendLabelToAnalyzer` but has no switch by model: the one
// command goes to whatever analyzer was found.
std::string restoreFactoryLabel() {
  if (!FindInstrument()) return "Analyzer is not found on comport: com" + std::to_string(shellState().analyzerPortIndex + 1);
  if (std::string other = audiometerOnAnalyzerPortText(); !other.empty()) return other;
  sendCommand(cmdLabelControl, 1, {labelFactory}, shellState().analyzerPortIndex);
  return "";
}

}  // namespace orvalis
