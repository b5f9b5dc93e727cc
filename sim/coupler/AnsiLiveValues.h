// The level the analyzer measures at the moment, as `cmdReadPointMeasurement`
// answers it: the next value of a scripted list each time, the last one
// repeated once the list is used up; or, when a point table is set (see
// sim/fitting), the table's reading at the frequency and level the PC set.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "instruments/SoundField.h"
#include "sim/InstrumentSimulator.h"

namespace orvalis::sim {

void installLiveValues(InstrumentSimulator& simulator);
// The same reading taken from a sound field shared with a simulated audiometer:
// the presented tone's level plus the ear-canal offset, no value without a tone.
void installLiveValues(InstrumentSimulator& analyzer, std::shared_ptr<SoundField> field);
void setLiveValues(InstrumentSimulator& simulator, const std::vector<std::int16_t>& hundredthsOfDb);
// The live gain a person sees while setting the aid to its reference test
// gain: it climbs, `stepsBelow` hundredths under its end one reading after
// another, to the reference test gain the running test's block reports as
// measured (word 13), so the prompt ends where the results say the aid was
// set. Without a block that reports one it climbs to `endWithoutBlock`.
void setLiveGainTowardMeasured(InstrumentSimulator& simulator, const std::vector<std::int16_t>& stepsBelow,
                               std::int16_t endWithoutBlock);

}  // namespace orvalis::sim
