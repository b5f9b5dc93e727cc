// The fixed layouts of the fitting window's DSL grids: frequency column,
// group headings in row 0 (equal neighbours merge), column headings in
// row 1, shaded columns the operator does not type into, hidden columns; and
// the speech-spectrum grid, filled from the current ear's spectrum.
#pragma once

#include <cstdint>
#include <string>

namespace orvalis {

inline constexpr std::int32_t shadedCellColor = 16053492;  // RGB(244, 244, 244)

void DSLPrepare_VerificationHighLowL();
void DSLPrepare_VerificationMidL();
void DSLPrepare_HASpecifications();
void DSLPrepare_Assessment();
void DSLPrepare_LTass();
std::string getTextDSLSpcSpec(std::int32_t code);

}  // namespace orvalis
