/*
 * Finds a paper by its code in a fixed table of portrait sizes in millimetres, and turns a paper
 * and an orientation into a page measured in device pixels and twips.
 */
#include "print/PaperSizes.h"

#include <array>
#include <cmath>
#include <utility>

namespace orvalis::print {

namespace {

constexpr double kInch = 25.4;

constexpr std::array<PaperSize, 8> kPapers{{
    {1, "Letter", 8.5 * kInch, 11 * kInch},
    {3, "Tabloid", 11 * kInch, 17 * kInch},
    {5, "Legal", 8.5 * kInch, 14 * kInch},
    {7, "Executive", 7.25 * kInch, 10.5 * kInch},
    {8, "A3", 297, 420},
    {9, "A4", 210, 297},
    {11, "A5", 148, 210},
    {13, "B5 (JIS)", 182, 257},
}};

}  // namespace

std::optional<PaperSize> paperSizeForCode(int code) {
  for (const PaperSize& paper : kPapers) {
    if (paper.code == code) return paper;
  }
  return std::nullopt;
}

PageGeometry nominalPageGeometry(const PaperSize& paper, Orientation orientation) {
  double widthInches = paper.widthMm / kInch;
  double heightInches = paper.heightMm / kInch;
  if (orientation == Orientation::Landscape) std::swap(widthInches, heightInches);
  PageGeometry page;
  page.resolution = kNominalResolution;
  // The margin comes off both sides, after any landscape swap: portrait Letter gives (8.5 - 0.5) *
  // 300 = 2400 by (11 - 0.5) * 300 = 3150 pixels. The page size in twips below keeps the whole
  // sheet, 12240 by 15840.
  page.printableWidth = (widthInches - 2 * kNominalMarginInches) * kNominalResolution;
  page.printableHeight = (heightInches - 2 * kNominalMarginInches) * kNominalResolution;
  page.pageWidthTwips = std::round(widthInches * 1440);
  page.pageHeightTwips = std::round(heightInches * 1440);
  return page;
}

}  // namespace orvalis::print
