// The measurement conditions of a NOAH audiogram as a person reads them:
// each enumeration member in plain words ("narrow-band noise", "TDH-39",
// "no condition"), the one table every box that names one reads, and the
// parts of a condition that an office test cannot keep, named with what
// NOAH gets back in their place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapping/AudioSession200.h"

namespace orvalis::noahmodule {

std::string memberName(EnTSignal value);
std::string memberName(EnTSignalOutput value);
std::string memberName(EnTAUXParm value);
std::string memberName(EnTPresentType value);
std::string memberName(EnTTransType value);
std::string memberName(EnTTransCalStand value);
std::string memberName(EnTdbWeighting value);
std::string memberName(EnTCondition value);
std::string memberName(EnTSpeechThresholdType value);

// What NOAH said in `sent` that `back` (the condition NOAH gets back once
// the audiogram has been stored in the office and sent again) does not
// give, one text a field: "masking signal narrow-band noise, sent back as
// tone". A field
// NOAH left unknown, or at its "no ..." member (no transducer, no
// weighting), said nothing and is not named; a condition of "no condition"
// is said, as aided and unaided are something else. The word list name is
// not compared: the office keeps it elsewhere.
std::vector<std::string> conditionChanges(const TMeasCond& sent, const TMeasCond& back);

}  // namespace orvalis::noahmodule
