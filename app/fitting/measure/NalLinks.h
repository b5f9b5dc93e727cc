// The links between the fitting measurements and the NAL fitting: the NAL
// side's target correction goes through `correctNALTargetInSpectrum`, and the
// measurements refresh the predicted unaided response and redraw the NAL
// graphs through the NAL fitting's own routines.
#pragma once

namespace orvalis::measure {

void installNalLinks();

}  // namespace orvalis::measure
