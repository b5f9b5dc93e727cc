// The tester's screen as the operator sees it: what the console layer emits is
// run through a small terminal into an 80 x 25 grid and read back cell by cell.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "ScreenGrid.h"
#include "linktest/Console.h"
#include "linktest/MessagePages.h"
#include "linktest/NumberText.h"
#include "linktest/TesterScreen.h"

using namespace orvalis::linktest;
using orvalis::testing::ScreenGrid;

namespace {

// Checks the screen layout, the scrolling and the console's key handling through what ends up in
// the cells. A test draws through TesterScreen or Console into a memory file, grid replays the
// whole file into a new ScreenGrid, and text reads cells back by column and row, both counted from
// 1. Keys go the other way, through a pipe the console reads. Tests that need the frames call
// drawAll first, then change the state or link record directly and call the method that redraws.
std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct ScreenFixture : ::testing::Test {
  int out = memfd_create("tester-screen", 0);
  int keys[2] = {-1, -1};
  Console console{(pipe(keys), keys[0]), out};
  TesterState state;
  LinkRecord link;
  // The screen works on these very objects: tests change state and link afterwards and expect it
  // to follow. They therefore have to be declared above it.
  TesterScreen screen{console, state, link};

  ~ScreenFixture() override {
    close(out);
    close(keys[0]);
    close(keys[1]);
  }

  std::string emitted() const {
    off_t size = lseek(out, 0, SEEK_END);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    EXPECT_EQ(pread(out, bytes.data(), bytes.size(), 0), size);
    return bytes;
  }
  ScreenGrid grid() const {
    ScreenGrid g;
    g.feed(emitted());
    return g;
  }
  void drawAll() {
    console.clearScreen();
    screen.drawInfoWindow();
    screen.drawHelpWindow();
    screen.drawMessagesWindow();
    screen.redrawHelpLines();
    screen.redrawMessageLines();
  }
  // ASSERT_EQ needs a void function, and a failure leaves only this helper, not the calling test.
  void type(const std::string& bytes) { ASSERT_EQ(write(keys[1], bytes.data(), bytes.size()), (ssize_t)bytes.size()); }
};

TEST_F(ScreenFixture, DrawsTheThreeWindowsAndThePortPrompt) {
  drawAll();
  ScreenGrid g = grid();

  EXPECT_EQ(g.text(1, 1, 22), "╔" + times("═", 20) + "╗");
  EXPECT_EQ(g.text(1, 2, 22), "║ Tovrex Information ║");
  EXPECT_EQ(g.text(1, 3, 22), "╟" + times("─", 8) + "┬" + times("─", 11) + "╢");
  const char* labels[] = {" Version", "    Date", "    Port", "   Speed", " Stat.AX", " Stat.BX", " Stat.CX", " Stat.DX"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g.text(1, 4 + i, 22), "║" + std::string(labels[i]) + "│           ║");
  EXPECT_EQ(g.text(1, 12, 22), "╚" + times("═", 8) + "╧" + times("═", 11) + "╝");

  // This window starts in column 24 and is 57 cells wide, so it ends in column 80. The information
  // window ends in column 22, which leaves column 23 free between them.
  EXPECT_EQ(g.text(24, 3, 57), "╔" + times("═", 26) + "╤" + times("═", 28) + "╗");
  EXPECT_EQ(g.text(24, 4, 57), "║     Test  Messages       │ Status:   TESTING ---      ║");
  EXPECT_EQ(g.text(24, 5, 57), "╟" + times("─", 26) + "┴" + times("─", 28) + "╢");
  for (int r = 6; r <= 11; ++r) EXPECT_EQ(g.text(24, r, 57), "║" + std::string(55, ' ') + "║");
  EXPECT_EQ(g.text(24, 12, 57), "╚" + times("═", 55) + "╝");

  EXPECT_EQ(g.row(13), "╔" + times("═", 23) + "╤" + times("═", 29) + "╤" + times("═", 24) + "╗");
  EXPECT_EQ(g.row(14), "║" + std::string(23, ' ') + "│       Help Information      │" + std::string(24, ' ') + "║");
  EXPECT_EQ(g.row(15), "╟" + times("─", 23) + "┴" + times("─", 29) + "┴" + times("─", 24) + "╢");
  for (int r = 16; r <= 23; ++r) EXPECT_EQ(g.row(r), "║" + std::string(78, ' ') + "║");
  EXPECT_EQ(g.row(24), "╚" + times("═", 78) + "╝");
  // All 80 cells are compared, so the blanks at both ends of the prompt count.
  EXPECT_EQ(g.row(25), "  Press 1 to select COM1,  2 for COM2,  3 for COM3,  4 for COM4,  or Q to Quit  ");
}

// The area has six rows, 6 to 11. Of the eight messages added, the first two have scrolled off and
// message 3 is at the top.
TEST_F(ScreenFixture, MessageLinesScrollAndAreCut) {
  drawAll();
  for (int i = 1; i <= 7; ++i) screen.addTestMessage("message " + std::to_string(i));
  screen.addTestMessage(std::string(53, 'x') + "TAIL!!!");
  ScreenGrid g = grid();
  EXPECT_EQ(g.text(26, 6, 9), "message 3");
  EXPECT_EQ(g.text(26, 10, 9), "message 7");
  // The line is 60 characters long but only 53 are kept, in columns 26 to 78. Column 79 stays
  // blank and column 80 is the frame. The stored line is cut too, not just the drawn one.
  EXPECT_EQ(g.text(26, 11, 55), std::string(53, 'x') + " ║");
  EXPECT_EQ(screen.messageLines().back(), std::string(53, 'x'));
  EXPECT_FALSE(g.contains("message 2"));
}

// The newest help line stands in row 23 and older ones move up. The note goes into row 16, at the
// top of the area, without scrolling, so "first" stays where it is, and the next line added
// removes the note.
TEST_F(ScreenFixture, HelpLinesScrollUnderTheOneMomentNote) {
  drawAll();
  screen.addHelpLine("first");
  screen.showOneMomentPlease();
  ScreenGrid before = grid();
  EXPECT_EQ(before.text(3, 16, 25), "+++ One Moment Please +++");
  EXPECT_EQ(before.text(3, 23, 5), "first");
  EXPECT_EQ(before.text(1, 14, 23), "║" + std::string(22, ' '));  // no instrument yet: title row untouched

  screen.addHelpLine("second");
  ScreenGrid after = grid();
  EXPECT_FALSE(after.contains("One Moment"));
  EXPECT_EQ(after.text(3, 22, 5), "first");
  EXPECT_EQ(after.text(3, 23, 6), "second");
}

TEST_F(ScreenFixture, InstrumentLineIsWrittenIntoTheHelpTitleRow) {
  drawAll();
  state.instrumentModel = kModelKL82;
  state.instrumentVersion = 520;
  state.instrumentWord1 = 0x0000ABCD;
  state.instrumentWord2 = 1;
  // Setting the state writes nothing by itself; the title row is filled in when a help line is
  // added. Version 520 shows as 5.20, and both words as eight hex digits with leading zeros.
  screen.addHelpLine("identified");
  ScreenGrid g = grid();
  EXPECT_EQ(g.text(3, 14, 14), "KL82  Ver 5.20");
  EXPECT_EQ(g.text(57, 14, 22), "S:0000ABCD  C:00000001");
}

TEST_F(ScreenFixture, StatusFieldSpinsAndCompletes) {
  drawAll();
  state.passCount = 37;
  screen.updateStatusField();
  // The field begins in column 62, so 19 cells reach the frame in column 80. An update moves the
  // spinner one step, here to / and then to |.
  EXPECT_EQ(grid().text(62, 4, 19), "TESTING  / 37     ║");
  screen.updateStatusField();
  EXPECT_EQ(screen.statusText(), "TESTING  | 37 ");
  state.testComplete = true;
  screen.updateStatusField();
  EXPECT_EQ(grid().text(62, 4, 19), "TEST COMPLETE     ║");
}

TEST_F(ScreenFixture, ErrorAndStatusBitsTakeTurnsSixToFive) {
  drawAll();
  state.testError = errBadPacket;
  link.statusHigh = 0x01;
  std::string seen;
  for (int i = 0; i < 11; ++i) {
    screen.updateStatusField();
    seen += screen.statusText() == "BAD PACKET" ? 'E' : (screen.statusText() == "CheckSum Error" ? 'S' : '?');
  }
  // Five updates show the error, five the status bits, and the eleventh returns to the error: six
  // to five over the run. A third text would show up as a question mark.
  EXPECT_EQ(seen, "EEEEESSSSSE");
  // A long text runs on over the frame.
  state.testError = 106;
  // With the status bits cleared there is nothing to take turns with, so the next update must show
  // the error.
  link.statusHigh = 0;
  screen.updateStatusField();
  // The text is 19 characters long with its trailing blank, which lands on the frame in column 80.
  EXPECT_EQ(grid().text(62, 4, 19), "UNKNOWN ERROR: 106 ");
}

TEST_F(ScreenFixture, PagesWriteMessagesThenHelpLines) {
  drawAll();
  screen.addHelpLine("older 1");
  screen.addHelpLine("older 2");
  screen.addHelpLine("older 3");
  // The page has six help lines and the area eight rows, so two of the three older lines remain
  // and "older 1" is pushed out.
  showPage(screen, badPacketPage());
  ScreenGrid g = grid();
  EXPECT_EQ(g.text(26, 11, 23), "** Error: Bad Packet **");
  EXPECT_EQ(g.text(3, 16, 7), "older 2");  // the two newest older lines stay above the page
  EXPECT_EQ(g.text(3, 17, 7), "older 3");
  EXPECT_EQ(g.text(3, 23, 20), "appear occasionally.");
  // With true no message is added, so the error stays the newest line. With false the message is
  // added and the note takes the top help line.
  explainPacketReceived(screen, true);
  EXPECT_EQ(screen.messageLines().back(), "** Error: Bad Packet **");
  explainPacketReceived(screen, false);
  EXPECT_EQ(screen.messageLines().back(), "Packet Received - Testing Packet Transfer");
  EXPECT_EQ(screen.helpLines().front(), "+++ One Moment Please +++");
}

// A complete escape sequence counts as one key that reads as 0, and no byte of it stays pending.
// Esc alone, or before a character that starts no sequence, reads as 27 and leaves that character
// for the next read.
TEST_F(ScreenFixture, KeysWithoutACharacterReadAsZero) {
  type("\x1b[A");
  EXPECT_TRUE(console.isKeyPressed());
  EXPECT_EQ(console.readKeyChar(), 0);
  EXPECT_FALSE(console.isKeyPressed());
  // The sequence ends at the tilde, so the q directly behind it is a key of its own.
  type("\x1b[15~q");
  EXPECT_EQ(console.readKeyChar(), 0);
  EXPECT_EQ(console.readKeyChar(), 'q');
  type("\x1b");
  EXPECT_EQ(console.readKeyChar(), 27);  // Esc on its own
  type("\x1bx");
  EXPECT_EQ(console.readKeyChar(), 27);
  EXPECT_EQ(console.readKeyChar(), 'x');
}

TEST_F(ScreenFixture, WaitEndsAtAPendingKeyAndLeavesIt) {
  using namespace std::chrono;
  auto t0 = steady_clock::now();
  console.waitMsOrKey(0);
  EXPECT_GT(steady_clock::now() - t0, milliseconds(0));
  console.waitMsOrKey(20);
  EXPECT_GE(steady_clock::now() - t0, milliseconds(20));

  type("5");
  t0 = steady_clock::now();
  console.waitMsOrKey(60000);
  // Five seconds leaves room for a slow machine, yet a wait that ignored the key would run for
  // sixty.
  EXPECT_LT(steady_clock::now() - t0, seconds(5));
  console.waitMsOrKey(60000);  // still pending: returns at once
  EXPECT_LT(steady_clock::now() - t0, seconds(5));
  // Neither wait consumed the key, so it can still be read here.
  EXPECT_EQ(console.readKeyChar(), '5');
}

TEST_F(ScreenFixture, CursorPlacementAndVisibility) {
  // Positions count from 1, and 0, 0 ends up in the top left cell.
  console.moveCursorTo(0, 0);
  console.write("A");
  console.moveCursorTo(80, 25);
  console.setCursorVisible(false);
  ScreenGrid g = grid();
  EXPECT_EQ(g.text(1, 1, 1), "A");
  EXPECT_EQ(g.cursorColumn(), 80);
  EXPECT_EQ(g.cursorRow(), 25);
  EXPECT_FALSE(g.cursorVisible());
}

}  // namespace
