// Help commands of the windows: the help file opened at the window's topic.
#pragma once

#include <QWidget>
#include <string>

namespace orvalis::ui {

// Opens the help file at the topic `contextId` over `window`. When the help
// file cannot be opened, says why in a box with OK:
// "openHelpGENERAL_ERR: " + the reason.
void openHelpGENERAL(QWidget* window, const std::string& helpFilePath, long contextId);

// The window's Help command: the program's help file (the shell's
// `helpFilePath`) at the window's own topic, found by its objectName.
void openWindowHelp(QWidget* window, int tabPage = 0);

}  // namespace orvalis::ui
