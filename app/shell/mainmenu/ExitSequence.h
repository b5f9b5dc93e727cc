// The program's exit, without the window: the instrument ports released, the
// shared tables emptied, the backup copy of the office database when the
// operator asked for one on exit; then the main menu slides down the screen
// and the process ends.
#pragma once

#include <functional>
#include <string>

namespace orvalis {

// The status text shown while the backup is made.
inline constexpr const char* kSavingDatabaseText = "Saving database file ....";

// Groups whose program-wide tables the exit empties (the coupler tests'
// curve information and parameter tables) register their reset here once.
void registerExitReset(std::function<void()> reset);
// Runs every registered reset.
void emptySharedTables();

struct ExitHooks {
  std::function<void()> letEventsRun;
  std::function<void(const std::string&)> showStatus;
};

// Lets pending events run, releases the audiometer port and then the
// analyzer port, empties the shared tables, and with backup on exit set
// shows "Saving database file ...." and copies the database to its backup
// file. A failure before the backup shows "CloseEverything_Error: ..." and
// skips the backup; the backup reports its own failures.
void CloseEverything(const ExitHooks& hooks);

// The slide: a window's top, in twips, moves down 80 twips a step until it
// passes 7200 twips.
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kSlideStepTwips = 80;
inline constexpr int kSlideEndTwips = 7200;
inline int nextSlideTop(int topTwips) { return topTwips + kSlideStepTwips; }
inline bool slideIsOver(int topTwips) { return topTwips > kSlideEndTwips; }

}  // namespace orvalis
