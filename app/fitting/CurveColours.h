// The colours of the fitting window's curve boxes (each curve is drawn in its
// box's text colour) read from the settings file with their built-in
// defaults, and the window's boxes offered to the colour windows under the
// name "DSLTestFrm".
#pragma once

namespace orvalis {

class CurveBoxOwner;

void getDSLCurveColors();
void getDSLVerificationCurveColors();
void getNALCurveColors();

// The fitting window model's boxes as the colour windows see them.
CurveBoxOwner& fittingCurveBoxOwner();

}  // namespace orvalis
