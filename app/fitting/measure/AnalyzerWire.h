// The analyzer exchanges of the fitting measurements, on the analyzer port:
// each command's data words go into the first words of `ReplyBuffer`, which
// is passed as the data array, as the link's other callers do.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "link/CommandLayer.h"

namespace orvalis::measure {

int analyzerPort();
// One command with its data words; the link's result.
LinkErrorCode sendToAnalyzer(std::int16_t code, std::initializer_list<std::int16_t> words = {});
// One command and its reply (in `ReplyBuffer`).
[[nodiscard]] ReplyRead queryAnalyzer(std::int16_t code, std::initializer_list<std::int16_t> words = {});
void syncAnalyzer();
// Waits until the last command has gone out, then releases the port: a
// command only armed when the port closes would never reach the analyzer.
void releaseAnalyzerPort();

}  // namespace orvalis::measure
