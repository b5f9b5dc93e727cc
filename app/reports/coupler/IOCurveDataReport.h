// The input/output curve data of a coupler test: whether the data window's
// input/output grid holds a usable point, and the grid printed as a table.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "coupler/CouplerWindowModels.h"
#include "print/Printer.h"

namespace orvalis::reports {

// True when some pair of Grid3 has an input text and a non-zero output. The
// grid's current cell is left at the last cell looked at; any cell that is
// neither empty nor a number ends the search with false.
bool IOGridHasData(TestDataWindowModel& data);

// The I/O table on the printer's current page (scaled 1000 x 1000). Rows that
// do not fit continue on a new page under the same headings. Shows its own
// error box on a failure. `measuredAt`: what the test window names its one
// input/output curve's levels measured at, which the table names too: a
// frequency ("at 1600 Hz." on an IEC test gives "1600"), or nothing where
// the window names none (an ANSI S3.42-1992 curve is a high-frequency
// average, at no one frequency), and the frequency line is left out; without
// it, the frequency of the curve's pair. With `pageHeader`, each of its
// pages begins with it (the report's page header, which names the client
// and the page) and the table stands under it.
void PrintIOCurveData(print::Printer& printer, int pageWidth, const std::string& dateText, const std::string& timeText,
                      TestDataWindowModel& data, int testState,
                      std::optional<std::string> measuredAt = std::nullopt,
                      const std::function<void()>& pageHeader = {});

// The frequency a test window's caption names ("at 1600 Hz." gives 1600).
std::optional<int> frequencyNamedIn(const std::string& caption);

// The frequency label of a pair ("" beyond the six the grid can hold).
std::string ioFrequencyLabel(int frequencyIndex);

}  // namespace orvalis::reports
