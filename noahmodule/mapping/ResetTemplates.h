// The reset templates of the audiogram record: the measurement conditions
// and the point of each kind that say "nothing measured". Clearing a record,
// reading an office test into one and checking whether an audiogram still
// holds its reset conditions all read these.
#pragma once

#include "mapping/AudioSession200.h"

namespace orvalis::noahmodule {

extern TMeasCond initMeasCond;
extern TTonePoint initTonePoint;
extern TDLIPoint initDLIPoint;
extern TDLFPoint initDLFPoint;
extern TSiSiPoint initSiSiPoint;
extern TDecayPoint initDecayPoint;
extern TSpeechPoint initSpeechPoint;

// Sets the seven templates to their reset values. They hold those values from
// the start already; the module calls this again when its document starts.
void createInitConditions();

// Every audiogram's conditions become `initMeasCond` and every point the
// template of its kind. Notes and tone-average sets are left as they are.
void clearAudioSession(TAudioSession200& record);

}  // namespace orvalis::noahmodule
