// Opening the fitting window for a new or a stored DSL/NAL test, and making
// both ways known to the test menu.
#pragma once

#include <cstdint>

class QWidget;

namespace orvalis::ui {

// Loads the fitting window (once) and starts a new test for the client.
QWidget* openNewFittingTest(std::int32_t clientCode);
// Loads the fitting window and opens the stored test into it.
QWidget* openStoredFittingTest(std::int32_t testCode);
// The test menu's "New DSL/NAL Test" and its opening of a stored test of kind 15.
void registerFittingWindows();

}  // namespace orvalis::ui
