// The analyzer's print label: eight lines that the analyzer prints on its own
// print-outs. Packing the lines into the words of `cmdWriteLabel`, and the
// exchanges that send the label or restore the analyzer's factory label.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "link/InstrumentCommands.h"

namespace orvalis {

inline constexpr int labelLineLength = 27;
using LabelLines = std::array<std::string, labelLines>;
using LabelWords = std::array<std::int16_t, labelDataWords>;

// Each line right-trimmed, padded with blanks to 27 characters, and its first
// 26 characters packed two per word with `byteToInt` (the later character as
// the first operand); the 14th word of a line is 0.
LabelWords packLabelWords(const LabelLines& lines);

// Sends the label to the analyzer on the analyzer port. Returns the message
// the operator is shown ("" when none).
std::string sendLabelToAnalyzer(const LabelLines& lines);

// Asks the analyzer to take back its factory label; the message when none is found.
std::string restoreFactoryLabel();

}  // namespace orvalis
