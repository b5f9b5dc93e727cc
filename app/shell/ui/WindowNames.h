// The registry names of the windows that other groups find by name: one
// constant per window, used both where the window makes itself known and
// wherever another window looks it up, so the two cannot drift apart.
#pragma once

namespace orvalis::ui {

inline constexpr const char* kTestMenuWindow = "frmujotest";
inline constexpr const char* kAudiogramWindow = "frmujoaud";
// Coupler-test window I: the ANSI S3.22-1987, ACIC, ANSI S3.22-1996, IEC and JIS tests.
inline constexpr const char* kCouplerTestWindow = "ujoansi2";
inline constexpr const char* kAnsi92Window = "FrmAnsi92";
inline constexpr const char* kResponseCurvesWindow = "ujohit2";
inline constexpr const char* kAddCurvesWindow = "Ujoaddcurves";
inline constexpr const char* kFittingWindow = "DSLTestFrm";

}  // namespace orvalis::ui
