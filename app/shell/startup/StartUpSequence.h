// The road from process start to the first window, without the windows: the
// settings path and product texts, the program-wide tables, the settings
// defaults, the two instrument ports, the office database with its fallback
// and upgrade, the report header settings and the NOAH hand-over. The splash
// window runs this and then opens what the result asks for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvalis {

inline constexpr const char* kProductName = "Orvalis";
inline constexpr const char* kVersionText = "Orvalis ver: 3.00 - Feb 25, 2010";

// Settings path of the program folder, product name and version text.
void setProgramIdentity(const std::filesystem::path& folder);

// Lays out the program folder from the installed resources. On a first start
// (no settings file yet) it also makes the office database from the template.
// False with a message in `error` when the folder cannot be written.
bool prepareProgramFolder(const std::filesystem::path& folder, std::string& error);

// The 0-based index of the port kept under "Com Ports"/`key` (1-based there).
// An absent value is written as 1; a value outside 1 to 9, or no number at
// all, gives COM1 and is left as it is.
std::int16_t readInstrumentPortIndex(std::string_view key);

struct StartUpResult {
  // The tables and the settings defaults were set up; false after the
  // "StartUpForm_Load_Error: " box, when no window opens.
  bool loaded = false;
  // The current database path names an office database (after the
  // fallback) that the upgrade could open.
  bool databaseUsable = false;
  // The NOAH module handed over a client the database holds: the test menu
  // opens on it and the splash never shows.
  bool noahStart = false;
  std::int32_t clientCode = -1;
  // The handed-over test, -1 for none, and its kind (1: audiometric).
  std::int32_t testCode = -1;
  std::int16_t testKind = 0;
};

// The splash window's load work: tables, defaults, ports, database path with
// its fallback, upgrade and hand-over. A failure in the tables or the
// defaults shows "StartUpForm_Load_Error: ..." and ends the work; any later
// step that fails is skipped. On a NOAH start the hand-over values for the
// audiogram window are set (WindowHandOver). With `checkBesideTheStart`
// the office's check for damage is left reading the file, every write to
// it refused, until `finishOpeningTheOffice`, which the splash's end (or
// the NOAH start, before it opens a window) runs.
StartUpResult runStartUpWork(bool checkBesideTheStart = false);
void finishOpeningTheOffice();
// Waits, the splash still up, for the office's check to answer.
void awaitTheOfficeCheck();

// The kind (TstTypeNo) of a stored test in the current database; 0 when no
// row has that code. Reports a failure as "FindTestType_Error: ..." and
// gives 0.
std::int16_t storedTestKind(std::int32_t testCode);

// Audiometric tests open the audiogram window on a hand-over.
bool isAudiometricTest(std::int16_t kind);

// The whole start without windows, as the program runs it: identity, the
// load work, then the report header parameters.
StartUpResult StartUp(const std::filesystem::path& folder);

}  // namespace orvalis
