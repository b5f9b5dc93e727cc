// Putting the fitting session's data into a known state, and the NAL-NL1 input
// audiograms derived from both ears' records.
#pragma once

namespace orvalis {

// Both records' curves emptied (kinds kept, parameters untouched) and every
// measured-curve slot of both ears preset.
void initializeCurrentDSLData();
// Every NAL setting of all four ear slots, the NAL environment values, the
// NAL transform tables and the NAL measured curves back to their defaults.
void initializeCurrentNALData();
// The assessment grid's audiometric columns into the current ear's record,
// then NALAudiogramAC and NALAudiogramBC of both ears (750 Hz left out).
// False when a threshold of either ear stands past its field: that ear's
// audiograms are then left without a value, and nothing is to be worked
// out from them.
bool setNALData();

}  // namespace orvalis
