// Opening the colour and curve-label windows: the general colour window for
// a calling window, the fitting window's three colour windows, the
// response-curve names window and the Q9K multicurve selection window. Each
// window is loaded through the window registry under its own name.
#pragma once

#include "shell/colours/FittingColours.h"

namespace orvalis::ui {

class CrvColorWindow;

// Registers the windows' factories ("CrvColor", "DSLAudioColorsFrm",
// "DSLColorsFrm", "NALColorsFrm", "ResponseCrvNamesFRM", "multicrvQ9KFrm")
// and the colour dialog as the program's colour chooser. Safe to call again.
void registerColourWindows();

// Records the screen type, loads `CrvColor` when it is not loaded and lists
// the calling window's curves in it; the caller then shows it modeless.
CrvColorWindow* SetCurveColorForm(int screenType, int group);

// A curve-drawing window's "Color Palette" command: SetCurveColorForm, then
// `CrvColor` shown modeless.
void showCurveColourWindow(int screenType, int group = 0);

// The fitting window's colour commands: the colour window shown modally.
void showFittingColourWindow(FittingColourKind kind);

// The response curves window's "Custom Curve Labels": the names window, modal.
void showResponseCurveNamesWindow();

// The response curves window's "Q9K-LQ Multicurve": the selection window,
// modeless; a failure is shown as "openQ9KTools_ERR: ".
void openQ9KTools();

}  // namespace orvalis::ui
