// The analyzer's print label: eight lines that the analyzer prints on its own
// print-outs. Packing the lines into the words of `cmdWriteLabel`, and the
// exchanges that send the label or restore the analyzer's factory label.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "link/InstrumentCommands.h"

namespace orvalis {

inline constexpr int labelLineLength = 27;
using LabelLines = std::array<std::string, labelLines>;
using LabelWords = std::array<std::int16_t, labelDataWords>;

// The lines are kept as the settings file keeps text, in UTF-8. The analyzer
// takes one byte per character: its 8-bit code (Latin-1), so "é" goes as
// 0xE9. A line's length is counted in characters, not in bytes.

// The 8-bit codes of a line's characters; nothing when a character has no
// 8-bit code (or the text is not UTF-8).
std::optional<std::string> labelLineCodes(const std::string& line);
// How many characters a line holds.
std::size_t labelLineCharacters(const std::string& line);
// The message that refuses the first line with a character that has no 8-bit
// code, ending with `consequence` ("the label was not sent."); "" when every
// line can be sent.
std::string refusalOfLabelCharacters(const LabelLines& lines, const std::string& consequence);

// Each line right-trimmed, padded with blanks to 27 characters, and its first
// 26 characters packed two per word with `byteToInt` (the later character as
// the first operand); the 14th word of a line is 0. A character without an
// 8-bit code (refused before sending) packs as a blank.
LabelWords packLabelWords(const LabelLines& lines);

// Sends the label to the analyzer on the analyzer port. Returns the message
// the operator is shown ("" when none). A label with a character the analyzer
// cannot take is refused before anything is sent.
std::string sendLabelToAnalyzer(const LabelLines& lines);

// Asks the analyzer to take back its factory label; the message when none is found.
std::string restoreFactoryLabel();

}  // namespace orvalis
