// The tester's pure texts: numbers, instrument names and versions, error-code
// and status-bit texts, and which page a link error shows.
#include <gtest/gtest.h>

#include "linktest/MessagePages.h"
#include "linktest/NumberText.h"

using namespace orvalis::linktest;

// Fixes the exact wording of the tester's texts by running tables of inputs and expected strings
// through the functions that build them. There is no fixture, console or driver, and the tests
// share no state, so they can run in any order. Blanks and padding are compared as well, because
// the strings go into screen areas of fixed width. The last two tests cover the error pages: which
// one a code selects, and whether its lines fit.
TEST(TesterText, NumberTexts) {
  EXPECT_EQ(numberText(0), "0");
  EXPECT_EQ(numberText(37), "37");
  EXPECT_EQ(numberText(-5), "-5");
  // The smallest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus applies. It has no positive counterpart, so a conversion that simply negated an int
  // would fail on it.
  EXPECT_EQ(numberText(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(hexByteText(0x0A), "0A");
  EXPECT_EQ(hexWordText(0xFF1A), "FF1A");
  // Leading zeros are kept, so a word takes four digits whatever its value.
  EXPECT_EQ(hexWordText(0x0001), "0001");
  EXPECT_EQ(hexLongText(0x00C3A05Fu), "00C3A05F");
  EXPECT_EQ(hexLongText(0xFFFFFFFFu), "FFFFFFFF");
}

// The number counts hundredths: 1234 gives 12.34. Small values are padded to one digit before the
// point and two after it, so 5 gives 0.05 and not .5.
TEST(TesterText, InstrumentVersionHasAPointBeforeTheLastTwoDigits) {
  struct Case {
    std::uint16_t version;
    const char* text;
  } cases[] = {{520, "5.20"}, {47, "0.47"}, {5, "0.05"}, {0, "0.00"}, {1234, "12.34"}};
  for (const Case& c : cases) EXPECT_EQ(instrumentVersionText(c.version), c.text) << c.version;
}

// From 53 to 153 the name is AU and the code less 53: 100 gives AU47 and 153 gives AU100. The
// neighbours 52 and 154, and the gap at 3, show the decimal code with a question mark. Both Fake
// rows have the top bit set.
TEST(TesterText, InstrumentModelNames) {
  struct Case {
    std::uint16_t model;
    const char* name;
  } cases[] = {
      {0x8000, "Fake"},
      {0xFFFE, "Fake"},
      {0, "Q9K"},
      {1, "KL82"},
      {2, "KL86"},
      {4, "Q2K"},
      {3, "3(?)"},
      {100, "AU47"},
      {101, "AU48"},
      {102, "AU49"},
      {53, "AU0"},
      {153, "AU100"},
      {154, "154(?)"},
      {52, "52(?)"},
  };
  for (const Case& c : cases) EXPECT_EQ(instrumentModelName(c.model), c.name) << c.model;
}

// A code without a text of its own is shown by number, sign included, and ends in a blank. Code
// 105 is one of these here, although pageForLinkError has a page for it.
TEST(TesterText, ErrorCodeTexts) {
  struct Case {
    std::int32_t code;
    const char* text;
  } cases[] = {
      {0, ""},
      {1, "RECEIVE ERROR"},
      {2, "RECEIVE OVERRUN"},
      {3, "SEND OVERFLOW"},
      {4, "SEND OVERRUN"},
      {5, "ILLEGAL PACKET"},
      {6, "BAD PACKET"},
      {7, "RESPONSE ERROR"},
      {8, "COMMAND ERROR"},
      {9, "NO COMM DRIVER"},
      {10, "NO POLL"},
      {100, "NO BIOS"},
      {101, "NO HARDWARE"},
      {102, "NO INTERRUPT"},
      {103, "BAD COMM DRIVER"},
      {104, "BAD COMM CONFIG"},
      {105, "UNKNOWN ERROR: 105 "},
      {106, "UNKNOWN ERROR: 106 "},
      {-5, "UNKNOWN ERROR: -5 "},
  };
  for (const Case& c : cases) EXPECT_EQ(errorCodeText(c.code), c.text) << c.code;
}

// With several bits set the lowest one names the text: 0x81 reads as 0x01, and 0xA0, which is 0x80
// and 0x20, reads as 0x20. Mode bit 0x20 goes before them, even when all eight status bits are
// set. Mode 0x01DF holds the nine low bits without 0x20 and gives no text.
TEST(TesterText, StatusBitTextsTakeTheLowestBitAndSeekingFirst) {
  struct Case {
    std::uint16_t statusHigh;
    std::uint16_t mode;
    const char* text;
  } cases[] = {
      {0x00, 0x00, ""},       {0x01, 0x00, "CheckSum Error"}, {0x02, 0x00, "Poll as Rsp"},
      {0x04, 0x00, "NAK Rsp"}, {0x08, 0x00, "Rcv Ovrflow"},   {0x10, 0x00, "Rcv Timeout"},
      {0x20, 0x00, "Rsp Timeout"}, {0x40, 0x00, "I/O Error"}, {0x80, 0x00, "Retry Error"},
      {0x81, 0x00, "CheckSum Error"}, {0xA0, 0x00, "Rsp Timeout"},
      {0xFF, 0x20, "Seeking Baudrate"}, {0x00, 0x20, "Seeking Baudrate"},
      {0x00, 0x01DF, ""},  // other mode bits say nothing
  };
  for (const Case& c : cases) {
    // A new record per row keeps the bits of one row out of the next.
    LinkRecord link;
    link.statusHigh = c.statusHigh;
    link.mode = c.mode;
    EXPECT_EQ(statusBitsText(link), c.text) << c.statusHigh << " " << c.mode;
  }
}

// Having a page and being remembered are separate: 11 and -1 show nothing but are remembered,
// while 100 to 103 and 106 are neither. A code that is not remembered leaves the code shown last
// in place, so a repeat of that earlier code still writes nothing. Codes 6, 7 and 8 share the same
// first message.
TEST(TesterText, PageChosenForEachLinkError) {
  using Kind = LinkErrorPage::Kind;
  struct Case {
    std::int32_t code;
    Kind kind;
    const char* firstMessage;
    bool remembered;
  } cases[] = {
      {0, Kind::PacketReceived, nullptr, true},
      {1, Kind::Page, "Receive Error", true},
      {2, Kind::Page, "** Error: Receive Overrun **", true},
      {3, Kind::Page, "** Error: Send Overflow **", true},
      {4, Kind::Page, "** Error: Send Overrun **", true},
      {5, Kind::Page, "** Error: Illegal Packet **", true},
      {6, Kind::Page, "** Error: Bad Packet **", true},
      {7, Kind::Page, "** Error: Bad Packet **", true},
      {8, Kind::Page, "** Error: Bad Packet **", true},
      {9, Kind::Page, "*** Error: TOVREX.COM not loaded ***", true},
      {10, Kind::Page, "** Error: No Poll being received **", true},
      {100, Kind::None, nullptr, false},
      {101, Kind::None, nullptr, false},
      {102, Kind::None, nullptr, false},
      {103, Kind::None, nullptr, false},
      {104, Kind::Page, "** Error: Incorrectly configured COM port **", true},
      {105, Kind::Page, "** Error: Unable to find external device baudrate **", true},
      {106, Kind::None, nullptr, false},
      {11, Kind::None, nullptr, true},
      {-1, Kind::None, nullptr, true},
  };
  for (const Case& c : cases) {
    LinkErrorPage p = pageForLinkError(c.code);
    EXPECT_EQ(p.kind, c.kind) << c.code;
    EXPECT_EQ(p.remembered, c.remembered) << c.code;
    if (c.firstMessage) {
      // Stops the test before the next line would follow a null page.
      ASSERT_NE(p.page, nullptr) << c.code;
      EXPECT_EQ(p.page->messages.front(), c.firstMessage) << c.code;
    }
  }
}

// The limits are the cells the screen gives a line: 53 for a message, columns 26 to 78, and 76 for
// help, columns 3 to 78. A longer message would be cut. size counts bytes, which equals cells for
// plain ASCII text.
TEST(TesterText, PageLinesFitTheirAreas) {
  for (const MessagePage* page : {&receiveErrorPage(), &receiveOverrunPage(), &sendOverflowPage(), &sendOverrunPage(),
                                  &illegalPacketPage(), &badPacketPage(), &noPollPage(), &noDriverPage(),
                                  &badComConfigPage(), &baudRateNotFoundPage()}) {
    for (const auto& m : page->messages) EXPECT_LE(m.size(), 53u) << m;
    for (const auto& h : page->help) EXPECT_LE(h.size(), 76u) << h;
  }
  // Trailing and double blanks are part of the texts.
  EXPECT_EQ(receiveErrorPage().help[1], "the computer. The computer is receiving the poll request from the ");
  EXPECT_EQ(baudRateNotFoundPage().help[2],
            "COM port.  Verify that the instrument is properly connected and that it has");
  // Six lines in an area of eight rows are what leaves two older help lines visible above this
  // page.
  EXPECT_EQ(badPacketPage().help.size(), 6u);
}
