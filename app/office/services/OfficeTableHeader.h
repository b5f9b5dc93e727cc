// The header of a page of an office table printout: the office page header
// (with the client box for the account statement only), the band of column
// captions and the table frame. Leaves y at 125 in 8-point regular type.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "print/Printer.h"
#include "shell/report/ReportHeader.h"

namespace orvalis::office {

// A printed list's row whose next line would pass this starts a new page.
inline constexpr double kRowBreak = 940;
// The right edge of the table's frame and of its captions' band.
inline constexpr double kTableRight = 990;

// Record lists: captions over columns of the given widths on the page (0:
// column not printed); every page after the first names the list
// (`listName`).
void SetTblHeader(print::Printer& printer, const std::string& title, const std::array<double, 7>& columnWidths,
                  const std::vector<std::string>& captions, const std::string& listName);

// The account statement: five captions 150 apart and the client box.
void SetTblHeader(print::Printer& printer, const std::string& title, const std::vector<std::string>& captions,
                  const ReportClientBlock& client);

}  // namespace orvalis::office
