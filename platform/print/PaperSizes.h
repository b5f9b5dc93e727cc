// The paper sizes a report may ask for, by their customary codes (1 letter,
// 9 A4, ...), with the sheet's size, and the margins the file and recording
// printers leave unprinted, as a typical office printer does.
#pragma once

#include <optional>
#include <string>

#include "print/Printer.h"

namespace orvalis::print {

struct PaperSize {
  int code = 0;
  const char* name = "";
  double widthMm = 0;   // portrait
  double heightMm = 0;  // portrait
};

// The paper of a code; nullopt for a code this system does not know.
std::optional<PaperSize> paperSizeForCode(int code);

constexpr int kPaperLetter = 1;
constexpr int kPaperA4 = 9;

// The unprinted border of the PDF and recording printers, on every side.
constexpr double kNominalMarginInches = 0.25;
// Device pixels per inch of the PDF and recording printers.
constexpr int kNominalResolution = 300;

// The page of the PDF and recording printers: the sheet at the nominal
// resolution, less the nominal margins.
PageGeometry nominalPageGeometry(const PaperSize& paper, Orientation orientation);

}  // namespace orvalis::print
