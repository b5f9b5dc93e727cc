// Deleting measured NAL curves of the ear on view after the operator's
// confirmation: all curves of the view, or its current curve. The targets
// stay; the view is drawn again.
#pragma once

#include <cstdint>

namespace orvalis {

void DeleteAllNALCurves();
void DeleteNALCurve();
void DeleteNALCurve2ccGAIN(std::int32_t ear, bool all);
void DeleteNALCurveREGAIN(std::int32_t ear, bool all);
void DeleteNALCurveREInsGAIN(std::int32_t ear, bool all);
void DeleteNALCurveRESpl(std::int32_t ear, bool all);
void DeleteNALCurve2ccSpl(std::int32_t ear, bool all);

}  // namespace orvalis
