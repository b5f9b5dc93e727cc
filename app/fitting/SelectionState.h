// The fitting window's display choices per ear: moved between the window and
// `DSLSelections`, and between `DSLSelections` and the settings file (the
// ears' "DSL Test Form Settings" sections and the two screen-default
// sections). The database moves are the session's (TestSession.h).
#pragma once

#include <cstdint>

namespace orvalis {

void SetDSLNALFormControlsState();
void getDSLNALFormControlsState();
void getDSLNALFormControlsStateREGISTERY(std::int32_t ear);
void readDSLNALFormControlsState();
void writeDSLNALFormControlsState();

}  // namespace orvalis
