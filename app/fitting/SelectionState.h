// The fitting window's display choices per ear: moved between the window and
// `DSLSelections`, and between `DSLSelections` and the settings file (the
// ears' "DSL Test Form Settings" sections and the two screen-default
// sections). The database moves are the session's (TestSession.h).
#pragma once

#include <cstdint>

namespace orvalis {

void SetDSLNALFormControlsState();
void getDSLNALFormControlsState();
// Its two halves: the current ear's choices taken from the screen, and one
// ear's choices written to the settings file as the screen's defaults.
void takeDSLNALFormControlsState();
void writeDSLNALFormSection(std::int32_t ear);
void getDSLNALFormControlsStateREGISTERY(std::int32_t ear);
void readDSLNALFormControlsState();
void writeDSLNALFormControlsState();

}  // namespace orvalis
