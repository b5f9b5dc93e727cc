// TovrexCHECK as the operator runs it: the real program on a pseudo-terminal,
// with the real driver library beside it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "PtyProgram.h"
#include "support/TempProgramFolder.h"

using namespace std::chrono_literals;
using orvalis::testing::PtyProgram;
using orvalis::testing::TempProgramFolder;

namespace {

// Each test starts the built program under PtyProgram with its own arguments and environment, then
// checks the screen or raw output and the exit code. Port names are pointed through TOVREX_
// variables at paths in a fresh temporary folder where nothing has been created, so the result
// does not hang on the machine's own ports. The program draws while the test runs, so a test waits
// for a text before it reads what belongs with it.
std::filesystem::path programPath() { return TOVREXCHECK_PROGRAM; }

// What every ending must leave: the cursor shown and the prompt row blank.
void expectTerminalLeftClean(const PtyProgram& run) {
  EXPECT_TRUE(run.screen().cursorVisible());
  EXPECT_EQ(run.screen().row(25), std::string(80, ' '));
}

TEST(TovrexCheckProgram, WithoutTheDriverLibraryItSaysSoAndEndsWithOne) {
  TempProgramFolder folder;
  const auto lonely = folder / "tovrexcheck";
  // Only the executable is copied, so the driver library that lies beside the built program is not
  // beside this one.
  std::filesystem::copy_file(programPath(), lonely);
  PtyProgram run(lonely.string(), {}, {});
  EXPECT_EQ(run.waitExit(10s), 1);
  EXPECT_EQ(run.output(), "Error: could not find TOVREX32.DLL\r\n");
}

TEST(TovrexCheckProgram, WithoutPortHardwareItExplainsAndWaitsForAKey) {
  TempProgramFolder folder;
  const std::string missing = (folder / "no-such-port").string();
  PtyProgram run(programPath().string(), {"COM10"}, {{"TOVREX_COM10", missing}, {"TOVREX_COM2", missing}});
  ASSERT_TRUE(run.waitForText("that the MSDOS program was using in Windows 95.", 10s)) << run.screen().dump();
  EXPECT_TRUE(run.screen().contains("** Error: Could not find COM A port hardware **"));
  EXPECT_TRUE(run.screen().contains("The hardware for the selected RS232 port is either not in the computer,"));
  ASSERT_TRUE(run.waitFor([&] { return run.screen().text(62, 4, 11) == "NO HARDWARE"; }, 5s)) << run.screen().dump();
  EXPECT_FALSE(run.screen().contains("Testing RS232 port operation."));
  ASSERT_TRUE(run.waitFor([&] { return run.screen().text(12, 6, 8) == "COM10   "; }, 5s)) << run.screen().dump();

  run.type("2");  // another port: a new cycle
  ASSERT_TRUE(run.waitForText("** Error: Could not find COM 2 port hardware **", 10s)) << run.screen().dump();
  // The new cycle must clear the first message, where COM10 was written as "COM A".
  EXPECT_FALSE(run.screen().contains("COM A"));

  run.type("q");
  EXPECT_EQ(run.waitExit(10s), 0);
  expectTerminalLeftClean(run);
  EXPECT_EQ(run.screen().cursorRow(), 24);
}

TEST(TovrexCheckProgram, ATerminationSignalPutsTheTerminalBack) {
  TempProgramFolder folder;
  PtyProgram run(programPath().string(), {}, {{"TOVREX_COM1", (folder / "none").string()}});
  ASSERT_TRUE(run.waitForText("port hardware **", 10s));
  // The cursor has to be hidden first, or finding it visible after the signal would prove nothing.
  ASSERT_TRUE(run.waitFor([&] { return !run.screen().cursorVisible(); }, 5s));
  run.signal(SIGTERM);
  // SIGTERM is 15, so the expected code is 143, the value a shell reports for a process ended by
  // that signal.
  EXPECT_EQ(run.waitExit(10s), 128 + SIGTERM);
  EXPECT_TRUE(run.screen().cursorVisible());
}

}  // namespace
