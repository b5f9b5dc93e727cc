// The test windows as the rest of the program opens them.
#pragma once

#include <cstdint>
#include <functional>

class QWidget;

namespace orvalis::ui {

// Opens the test menu on the given client and hearing aid (0 for none): the
// main menu's "test" command passes the last codes, the start-up hand-over
// the NOAH client. Both outlines are built from their page starts; with a
// client code the client outline shows that client alone.
QWidget* openTestMenu(std::int64_t clientCode = 0, std::int64_t aidCode = 0);

// The main menu's "test": the record sets found again on the client and aid
// the test menu last showed, both outlines rebuilt from their page starts.
QWidget* openTestMenuOnLast(std::int64_t lastClientCode, std::int64_t lastAidCode);

// Registers "frmujotest" and "NewCliTestFrm" in the window registry, so that
// windows().load("frmujotest") makes the test menu.
void registerTestWindows();

// Installs the test menu's openers of other windows (the launcher, window I,
// placeholders for windows of later issues). openTestMenu does it too.
void installTestWindowOpeners();

// What the test menu shows when it is left (the main menu); set by whoever
// owns the main menu.
std::function<void()>& showMainMenuAfterTestMenu();

}  // namespace orvalis::ui
