#include "link/AnalyzerLabel.h"

#include <string>

#include "link/AnalyzerInformation.h"
#include "link/CommandLayer.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "noah/NoahConv.h"
#include "shell/ShellState.h"

namespace orvalis {

namespace {

constexpr std::int16_t labelBeforeWrite = 8;
constexpr std::int16_t labelAfterWrite = 2;
constexpr std::int16_t labelFactory = 1;

std::string padLine(const std::string& line) {
  std::string text = line;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  text.resize(std::max<std::size_t>(text.size(), labelLineLength), ' ');
  return text;
}

bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

LabelWords packLabelWords(const LabelLines& lines) {
  LabelWords words{};
  for (int line = 0; line < labelLines; ++line) {
    const std::string text = padLine(lines[static_cast<std::size_t>(line)]);
    for (int k = 0; k < labelWordsPerLine - 1; ++k) {
      const auto first = static_cast<std::uint8_t>(text[static_cast<std::size_t>(2 * k)]);
      const auto second = static_cast<std::uint8_t>(text[static_cast<std::size_t>(2 * k + 1)]);
      words[static_cast<std::size_t>(line * labelWordsPerLine + k)] = noah::byteToInt(second, first);
    }
    words[static_cast<std::size_t>(line * labelWordsPerLine + labelWordsPerLine - 1)] = 0;
  }
  return words;
}

std::string sendLabelToAnalyzer(const LabelLines& lines) {
  const int port = shellState().analyzerPortIndex;
  const std::string com = std::to_string(port + 1);
  if (!FindInstrument()) return "Analyzer is not found on comport: " + com;
  if (!blank(lines[0])) {
    const InstrumentModelCode model = identifyAnalyzer(port);
    linkState().identifiedModelCode = model;
    switch (model) {
      case modelAU47: return "Can not set label for AU47 found on comport: " + com;
      case modelAU49: return "Can not set label for AU49 found on comport: " + com;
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

std::string restoreFactoryLabel() {
  if (!FindInstrument()) return "Analyzer is not found on comport: com" + std::to_string(shellState().analyzerPortIndex + 1);
  sendCommand(cmdLabelControl, 1, {labelFactory}, shellState().analyzerPortIndex);
  return "";
}

}  // namespace orvalis
