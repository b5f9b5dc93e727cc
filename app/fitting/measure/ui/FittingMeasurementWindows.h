// The fitting window's measure buttons wired to the fitting measurements: the
// buttons start a run or press STOP, the status panels and button colours
// follow the measurement, the window's other instrument commands and ear
// switches are disabled while a run holds the analyzer, and closing the
// window stops the run first. "Get RECD Measurement" opens the RECD window,
// the REDD command the REDD window.
#pragma once

namespace orvalis::ui {

void registerFittingMeasurement();

}  // namespace orvalis::ui
