// How the rest of the program opens the response curves window: for a new
// response (kind 3) or real-ear (kind 10) test of the test menu's current
// hearing aid, or on a stored test of kind 2, 3, 10 or 14. Opening another
// test while the window holds unsaved curves asks first, as New does.
#pragma once

#include <cstdint>

namespace orvalis::ui {

class ResponseCurvesWindow;

// Null when the operator kept the window's unsaved test.
ResponseCurvesWindow* openNewResponseTest(std::int32_t kind);
ResponseCurvesWindow* openStoredResponseTest(std::int32_t kind, std::int64_t testCode);

// The windows' factories ("ujohit2", "Ujoaddcurves").
void registerResponseWindows();

}  // namespace orvalis::ui
