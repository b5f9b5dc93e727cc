// The reset templates of the audiogram record: the measurement conditions
// and the point of each kind that say "nothing measured". Clearing a record,
// reading an office test into one and checking whether an audiogram still
// holds its reset conditions all read these.
#pragma once

#include "mapping/AudioSession200.h"

namespace orvalis::noahmodule {

// The main program and the module library are both built with these. A host
// program exports its symbols so that a module it loads shares its message
// boxes and settings; the templates are not shared that way: each binary
// keeps and sets up its own, so they stay out of the dynamic symbol table.
#define ORVALIS_OWN_COPY [[gnu::visibility("hidden")]]

ORVALIS_OWN_COPY extern TMeasCond initMeasCond;
ORVALIS_OWN_COPY extern TTonePoint initTonePoint;
ORVALIS_OWN_COPY extern TDLIPoint initDLIPoint;
ORVALIS_OWN_COPY extern TDLFPoint initDLFPoint;
ORVALIS_OWN_COPY extern TSiSiPoint initSiSiPoint;
ORVALIS_OWN_COPY extern TDecayPoint initDecayPoint;
ORVALIS_OWN_COPY extern TSpeechPoint initSpeechPoint;

#undef ORVALIS_OWN_COPY

// Sets the seven templates to their reset values. They hold those values from
// the start already; the module calls this again when its document starts.
void createInitConditions();

// Every audiogram's conditions become `initMeasCond` and every point the
// template of its kind. Notes and tone-average sets are left as they are.
void clearAudioSession(TAudioSession200& record);

}  // namespace orvalis::noahmodule
