// How the test menu opens `FrmAnsi92`: for a new ANSI S3.42-1992 test of the
// current hearing aid (the launcher), or on a stored test (the outlines).
// Only one coupler test window is open at a time: window I, and an open
// `FrmAnsi92`, are closed first through their exits, and a Cancel there
// opens nothing.
#pragma once

#include <cstdint>

namespace orvalis::ui {

// The launcher's "ANSI 92 Test": false when nothing was opened.
bool openAnsi92TestWindow();

// The stored test `currentTestCode` of the test menu, for the aid `aidNumber`.
bool openStoredAnsi92Test(std::int64_t aidNumber);

// The client and aid boxes and the status panels of `FrmAnsi92` from the test
// menu's current hearing aid.
void writeStatusBar2();

}  // namespace orvalis::ui
