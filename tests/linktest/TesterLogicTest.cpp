// The tester's decisions that need no instrument: the command line, the keys,
// the driver banner's texts, the Speed field, the info window's refresh slot,
// and which driver identities the link accepts.
#include <gtest/gtest.h>

#include <chrono>
#include <sys/mman.h>
#include <unistd.h>

#include "ScreenGrid.h"
#include "linktest/InfoWindow.h"
#include "linktest/LinkTester.h"

using namespace orvalis::linktest;

namespace {

// Exercises the tester's decision code in-process, with a memory file as its terminal output and a
// pipe as its keyboard. Most tests set fields of the tester's state or link record, call one
// method and read the fields back; screen contents are checked by replaying the written bytes
// through a ScreenGrid. Driver replies come from static functions installed with setEntry, whose
// static members carry answers in and counts out. Those statics outlive a test, so the tests that
// use them set or reset them before the call that matters.
struct TesterFixture : ::testing::Test {
  int out = memfd_create("tester-logic", 0);
  int keys[2] = {-1, -1};
  // The comma operator lets pipe fill keys before keys[0] is read. Members are initialised in
  // declaration order, so out and keys must stay above console, and console above tester.
  Console console{(pipe(keys), keys[0]), out};
  LinkTester tester{console};

  TesterFixture() { tester.clearState(); }
  ~TesterFixture() override {
    close(out);
    close(keys[0]);
    close(keys[1]);
  }
  orvalis::testing::ScreenGrid grid() const {
    // Seeking to the end gives the size and leaves the offset where the next console write
    // belongs. pread does not move it, so a test may call grid between writes.
    off_t size = lseek(out, 0, SEEK_END);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    EXPECT_EQ(pread(out, bytes.data(), bytes.size(), 0), size);
    // A new grid replays the output from its first byte, so it shows the accumulated screen and
    // not just the last change.
    orvalis::testing::ScreenGrid g;
    g.feed(bytes);
    return g;
  }
};

// The first port named wins, so "2" then "5" gives 2. A bare "12" is ignored although COM12 is
// accepted, and COM16 and COM0 leave the default of 1. Q flips poll answering, so two of them
// cancel out.
TEST_F(TesterFixture, CommandLineArguments) {
  struct Case {
    std::vector<std::string> args;
    int port;
    bool answerPolls;
    bool noSound;
  } cases[] = {
      {{}, 1, true, false},
      {{"2", "5"}, 2, true, false},
      {{"COM12"}, 12, true, false},
      {{"c3"}, 3, true, false},
      {{"COM16"}, 1, true, false},
      {{"C"}, 1, true, false},
      {{"COMX"}, 1, true, false},
      {{"12"}, 1, true, false},
      {{"COM0"}, 1, true, false},
      {{"q"}, 1, false, false},
      {{"Q", "q"}, 1, true, false},
      {{"z", "7"}, 7, true, true},
      {{"B9600", "I4", "hello", "4"}, 4, true, false},
  };
  for (const Case& c : cases) {
    // A tester per row keeps the toggles and port of one row out of the next; only the console is
    // shared.
    LinkTester t{console};
    t.clearState();
    t.readArguments(c.args);
    EXPECT_EQ(t.state().selectedPort, c.port) << ::testing::PrintToString(c.args);
    EXPECT_EQ(t.link().portIndex, c.port - 1);
    EXPECT_EQ(t.link().answerPolls, c.answerPolls) << ::testing::PrintToString(c.args);
    EXPECT_EQ(t.state().noSound, c.noSound);
  }
}

// A port key is an upper-case hex digit: A gives 10 and F gives 15, while a lower-case a does
// nothing. An i claims the key after it: i3 sets portChanged but keeps port 1, whereas in iz3 the
// z uses up the i and the 3 selects port 3 as usual.
TEST_F(TesterFixture, KeysSelectPortsRestartAndQuit) {
  struct Case {
    std::string keys;
    bool quit;
    bool changed;
    int port;
  } cases[] = {
      {"q", true, false, 1},     {"X", true, false, 1},      {"\x1b", true, false, 1},
      {"\x03", true, false, 1},  {"3", false, true, 3},      {"A", false, true, 10},
      {"F", false, true, 15},    {"a", false, false, 1},     {"i3", false, true, 1},
      {"Ia", false, true, 1},    {"iG", false, false, 1},    {"iz3", false, true, 3},
      {"0", false, false, 1},    {"\xF1", false, false, 1},
  };
  for (const Case& c : cases) {
    LinkTester t{console};
    t.clearState();
    // The cast keeps \xF1 at 241, which is 'q' + 128, where char is signed.
    for (char k : c.keys) t.applyKey(static_cast<std::uint8_t>(k));
    EXPECT_EQ(t.state().quitRequested, c.quit) << c.keys;
    EXPECT_EQ(t.state().portChanged, c.changed) << c.keys;
    EXPECT_EQ(t.state().selectedPort, c.port) << c.keys;
    EXPECT_EQ(t.link().portIndex, c.port - 1) << c.keys;
  }
}

TEST_F(TesterFixture, OnlyTheLastKeyOfAPassCountsAndExtendedKeysShiftBy128) {
  // Both bytes are in the pipe before readKeys runs, so a single pass finds them together and the
  // 2 has no effect.
  ASSERT_EQ(write(keys[1], "25", 2), 2);
  tester.readKeys();
  EXPECT_EQ(tester.state().selectedPort, 5);
  EXPECT_EQ(tester.state().lastKey, '5');

  tester.state().portChanged = false;
  ASSERT_EQ(write(keys[1], "\x1b[Bq", 4), 4);  // arrow, then q: q + 128 does not quit
  tester.readKeys();
  // The arrow reads as character 0, which turns the key behind it into an extended one: 113 + 128
  // = 241, the \xF1 that the key table above shows doing nothing.
  EXPECT_EQ(tester.state().lastKey, static_cast<std::uint8_t>('q' + 128));
  EXPECT_FALSE(tester.state().quitRequested);
}

// Without a version word the text falls back to the identity's two hex digits and a question mark,
// so 0x52 gives 5.2?. Identity 0 gives Unknown even when the banner names a version, but the date
// is still taken. The date is one word, so "13 Dec 2026" yields 13, and it is found without "as
// of" before it.
TEST(DriverBanner, VersionAndDateWords) {
  struct Case {
    std::string banner;
    std::uint16_t identity;
    const char* version;
    const char* date;
  } cases[] = {
      {"RS232 V5.20 driver as of 02/18/2008", 0x52, "V5.20", "02/18/2008"},
      {"Tovrex32 serial packet driver V5.20 as of 13 Dec 2026\r\nline two", 0x52, "V5.20", "13"},
      // A word ends at its line's end as at a blank.
      {"Packet Driver V5.20 as of 03/15/2004\r\nLinks to COM1-100\r\n", 0x52, "V5.20", "03/15/2004"},
      {"Packet Driver V5.20\r\n03/15/2004\r\n", 0x52, "V5.20", "03/15/2004"},
      {"no version word here", 0x52, "5.2?", "Unknown"},
      {"RS232 V5.20 driver as of 02/18/2008", 0, "Unknown", "02/18/2008"},
      {"", 0x52, "5.2?", "Unknown"},
      {"", 0, "Unknown", "Unknown"},
      {"Unknown", 0x24, "2.4?", "Unknown"},
      {"V5.20", 0x52, "V5.20", "Unknown"},
  };
  for (const Case& c : cases) {
    std::string version;
    std::string date;
    parseDriverBanner(c.banner, version, date, c.identity);
    EXPECT_EQ(version, c.version) << c.banner;
    EXPECT_EQ(date, c.date) << c.banner;
  }
}

// The speed is 115200 over the divisor: 12 gives 9600 and 57600 gives 2. Divisor 0 shows 0, and so
// does 57601, where the integer quotient would be 1. The text stays nine characters long, with Q
// and A in fixed places that turn blank when their flag is off.
TEST(DriverBanner, SpeedField) {
  EXPECT_EQ(speedFieldText(12, true, true), "9600   QA");
  EXPECT_EQ(speedFieldText(12, false, false), "9600     ");
  EXPECT_EQ(speedFieldText(1, true, false), "115200 Q ");
  EXPECT_EQ(speedFieldText(0, false, true), "0       A");
  EXPECT_EQ(speedFieldText(57601, false, false), "0        ");
  EXPECT_EQ(speedFieldText(57600, false, false), "2        ");
}

// The slot is the millisecond field divided by 16: 100 and 110 both give 6, 112 gives 7 and 130
// gives 8. Only the slot number is compared, so a refresh a whole second later with the same
// number writes nothing.
TEST_F(TesterFixture, InfoWindowIsRewrittenOncePerSixteenMillisecondSlot) {
  TimeOfDay now{10, 0, 0, 100};
  // The lambda captures by reference, so assigning to now is what moves the console's clock.
  console.setTimeOfDaySource([&] { return now; });
  tester.screen().drawInfoWindow();
  tester.screen().drawMessagesWindow();
  tester.state().driverVersionText = "V5.20";
  tester.state().passCount = 3;
  tester.link().portIndex = 0;
  tester.link().statusSnapshot[0] = 0x0001;
  tester.link().counterSnapshot[0] = 0xFF1A;
  tester.infoWindow().refresh();
  auto g = grid();
  EXPECT_EQ(g.text(12, 4, 8), "V5.20   ");
  EXPECT_EQ(g.text(12, 6, 8), "COM1    ");
  EXPECT_EQ(g.text(12, 8, 9), "0001:FF1A");

  tester.state().driverVersionText = "changed";
  now = {10, 0, 1, 110};  // another second, the same slot number (6)
  tester.infoWindow().refresh();
  EXPECT_EQ(grid().text(12, 4, 8), "V5.20   ");
  now = {10, 0, 1, 112};  // slot 7
  tester.infoWindow().refresh();
  EXPECT_EQ(grid().text(12, 4, 8), "changed ");
  EXPECT_EQ(tester.screen().statusText().substr(0, 9), "TESTING  ");

  // A value longer than its cells stops at the window's right frame.
  tester.state().driverDateText = "03/15/2004) and more";
  now = {10, 0, 1, 130};  // slot 8
  tester.infoWindow().refresh();
  // The value has a leading blank and ten cells, columns 12 to 21. The date fills them exactly,
  // the rest is dropped, and the frame in column 22 and the row below stay intact.
  EXPECT_EQ(grid().text(1, 5, 22), "║    Date│ 03/15/2004║");
  EXPECT_EQ(grid().text(1, 6, 22), "║    Port│ COM1      ║");
}

// A driver that answers only the identity questions, for the link's version rules.
struct IdentityOnlyDriver {
  // The entry is a plain function with no object behind it, so the replies and the open count are
  // statics that the test sets for each row.
  static inline std::uint8_t id = 0x52;
  static inline std::int64_t dx = 0xFFFF;
  static inline std::int64_t bannerVersion = 520;
  static inline int opens = 0;
  static void call(RegisterBlock* r) {
    switch (r->ax & 0xFFFF) {
      case 0xFFFF:
        r->ax = id;
        r->dx = dx;
        r->si = 12;
        break;
      case 0xFFFE:
        r->ax = id;
        r->bx = bannerVersion;
        r->dx = 0xFFFF;
        break;
      case 0xFF00:
        if ((r->cx & 0xFFFF) == 0xFFFF) ++opens;
        break;
      default:
        break;
    }
  }
};

// Identities 0x1F and 0x9A, or a wrong DX from 0x25 on, give error 9. Identities 0x24 and 0x4F get
// past that but give 103 with the version left at 0, so the banner version was not taken over. At
// 0x50 and 0x52 the banner version decides: 499 gives 103, 500 opens the link.
TEST_F(TesterFixture, LinkAcceptsOnlyDriversFromVersionFive) {
  struct Case {
    std::uint8_t id;
    std::int64_t dx;
    std::int64_t bannerVersion;
    bool opened;
    int linkError;
    int version;
  } cases[] = {
      {0x52, 0xFFFF, 520, true, 0, 520},
      {0x24, 0x1234, 520, false, 103, 0},  // passes the answer check, fails the version
      {0x25, 0x1234, 520, false, 9, 0},    // from 0x25 the driver must answer DX 0xFFFF
      {0x1F, 0xFFFF, 520, false, 9, 0},
      {0x9A, 0xFFFF, 520, false, 9, 0},
      {0x4F, 0xFFFF, 520, false, 103, 0},
      {0x52, 0xFFFF, 499, false, 103, 499},
      {0x50, 0xFFFF, 500, true, 0, 500},
  };
  DriverLink& driver = tester.driver();
  driver.setEntry(&IdentityOnlyDriver::call);
  for (const Case& c : cases) {
    IdentityOnlyDriver::id = c.id;
    IdentityOnlyDriver::dx = c.dx;
    IdentityOnlyDriver::bannerVersion = c.bannerVersion;
    IdentityOnlyDriver::opens = 0;
    tester.link().linkError = 0;
    driver.openLink(20);
    EXPECT_EQ(tester.link().portIndex, 0);
    EXPECT_EQ(IdentityOnlyDriver::opens > 0, c.opened) << std::hex << int(c.id);
    EXPECT_EQ(tester.link().linkError, c.linkError) << std::hex << int(c.id);
    // The second row expects 0 right after a row that ended with 520, so openLink itself has to
    // reset the version.
    EXPECT_EQ(tester.link().driverVersion, c.version) << std::hex << int(c.id);
    // Clearing the flag keeps an open link from being carried into the next row.
    tester.link().linkOpen = false;
  }
}

// A driver that accepts the link but never finishes an exchange and never
// reports a missing poll; its poll watchdog lasts 50 ms.
struct NeverDoneDriver {
  static inline int calls = 0;
  static void call(RegisterBlock* r) {
    ++calls;
    switch (r->ax & 0xFFFF) {
      case 0xFFFF: r->ax = 0x52; r->dx = 0xFFFF; break;
      case 0xFFFE: r->ax = 0x52; r->bx = 520; r->dx = 0xFFFF; break;
      case 0xFF17:
        if ((r->cx & 0xFFFF) == 0x00FF) r->bx = 50;
        r->ax = 0;
        break;
      case 0xFF13: r->ax = 0x0000; r->bx = 0; r->cx = 0x0040; break;
      case 0xFF15: r->ax = 0x0000; r->cx = 2; break;
      case 0xFF26: r->ax = 0; r->cx = 0; r->dx = 0; break;
      case 0xFF1B: r->cx = 0x0040; break;
      default: r->ax = 0; break;
    }
  }
};

TEST_F(TesterFixture, WaitsOnADriverThatNeverFinishesEndInANoPollError) {
  DriverLink& driver = tester.driver();
  driver.setEntry(&NeverDoneDriver::call);
  driver.openLink(1);
  // The 50 ms watchdog the driver reported in BX becomes a wait limit of twice that.
  EXPECT_EQ(driver.waitLimitMs(), 100u);

  NeverDoneDriver::calls = 0;
  tester.link().sendCommand = 33;
  tester.link().sendCount = 0;
  tester.link().linkError = 0;
  const auto start = std::chrono::steady_clock::now();
  driver.exchangePacket();
  const auto took = std::chrono::steady_clock::now() - start;
  // The driver itself signals no error here; the tester's own limit ends the wait and sets 10, the
  // no-poll code.
  EXPECT_EQ(tester.link().linkError, 10);
  EXPECT_LT(took, std::chrono::seconds(5));
  // Two waits of about 100 ms with a 1 ms sleep per turn: a few hundred
  // calls, where spinning would make hundreds of thousands.
  EXPECT_LT(NeverDoneDriver::calls, 3000);

  // A link check finds the link not ready and passes on without waiting.
  NeverDoneDriver::calls = 0;
  tester.checkLinkPass();
  EXPECT_EQ(tester.state().testError, 0);
  EXPECT_LT(NeverDoneDriver::calls, 5000);
}

TEST_F(TesterFixture, LinkErrorPagesShowOncePerDistinctCode) {
  // Returns the newest message line, so an unchanged line means that no page was written.
  auto showFor = [&](int code) {
    tester.link().linkError = static_cast<std::uint16_t>(code);
    tester.showLinkErrorPage(true);
    return tester.screen().messageLines().back();
  };
  tester.screen().drawMessagesWindow();
  tester.screen().drawHelpWindow();
  EXPECT_EQ(showFor(6), "** Error: Bad Packet **");
  // Without the marker, a page written twice would leave the same last line as a page written
  // once.
  tester.screen().addTestMessage("marker");
  EXPECT_EQ(showFor(6), "marker");  // the same code again: nothing
  EXPECT_EQ(showFor(103), "marker");  // no page, and 6 stays the code shown last
  EXPECT_EQ(showFor(6), "marker");
  // Code 10 replaces 6 as the code shown last, so the next 6 counts as new and gets its page
  // again.
  EXPECT_EQ(showFor(10), "** Error: No Poll being received **");
  EXPECT_EQ(showFor(6), "** Error: Bad Packet **");
  EXPECT_EQ(tester.state().lastShownError, 6);
}

}  // namespace
