// The call interface: what the dispatcher refuses, what it answers without a
// port object, the identity functions, fault handling and bad addresses.
#include "DriverHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace orvalis::testing {
namespace {

using namespace tovrex;

// A port has an object when drvPortState with cl = 0 leaves ax alone (0xFF0F)
// on a closed port; without one the dispatcher answers 0.
bool hasPortObject(int port) { return extended(drvPortState, port).ax != 0; }

// One row of the table: the registers sent and the ax expected back. The name becomes the test's
// suffix, so it may hold only letters, digits and underscores, and the stream operator makes
// failures print it instead of raw bytes.
struct Refusal {
  const char* name;
  std::int64_t ax;
  std::int64_t dx;
  std::int64_t cx;
  std::int64_t expectedAx;
  friend std::ostream& operator<<(std::ostream& out, const Refusal& c) { return out << c.name; }
};

class DispatcherRefusal : public ::testing::TestWithParam<Refusal> {};

// bx carries a marker, 0x1234, that must come back unchanged: these answers may alter ax but must
// leave it alone.
TEST_P(DispatcherRefusal, AnswersWithoutCreatingAPort) {
  const Refusal& c = GetParam();
  RegisterBlock r;
  r.ax = c.ax;
  r.dx = c.dx;
  r.cx = c.cx;
  r.bx = 0x1234;
  r = callDriver(r);
  EXPECT_EQ(r.ax, c.expectedAx);
  EXPECT_EQ(r.bx, 0x1234);
  // The remainder keeps the probe itself on a legal port. For PortAbove99, dx = 100 becomes port
  // 0; the other rows keep their own number.
  EXPECT_FALSE(hasPortObject(static_cast<int>(c.dx & 0xFF) % 100));
}

// Two kinds of answer are told apart: -1 for a call that is refused, and 0 for the close, query
// and state calls, which are valid but find no port object.
INSTANTIATE_TEST_SUITE_P(
    Table, DispatcherRefusal,
    ::testing::Values(Refusal{"PortAbove99", 0xFF13, 100, 0, -1},
                      Refusal{"ServiceFour", 0x0400, 0, 0, -1},
                      Refusal{"UnusedWordFF05", 0xFF05, 1, 0, -1},
                      Refusal{"UnusedWordFF0A", 0xFF0A, 1, 0, -1},
                      Refusal{"UnusedWordFF1D", 0xFF1D, 1, 0, -1},
                      Refusal{"RawTimingWithoutPort", 0xFF07, 2, 0, -1},
                      Refusal{"StatusWithoutPort", 0xFF13, 2, 0, -1},
                      Refusal{"CloseWithoutPort", 0xFF00, 3, 0xFF00, 0},
                      Refusal{"QueryWithoutPort", 0xFF00, 3, 0x0001, 0},
                      Refusal{"PortStateWithoutPort", 0xFF0F, 4, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dispatcher, RefusedWordIsRefusedOnAnOpenPortToo) {
  DriverLink link;
  ASSERT_TRUE(link.open());
  // The same word gave -1 on a port without an object, so the refusal depends on the word and not
  // on the state of the port.
  EXPECT_EQ(extended(0xFF05, link.port()).ax, -1);
  // Words without a function of their own answer as drvIdentify.
  const RegisterBlock r = extended(0xFF30, link.port());
  EXPECT_EQ(r.ax, driverIdentity);
  EXPECT_EQ(r.si, 12);  // 115200 / 9600
}

TEST(Dispatcher, IdentityWithoutAPort) {
  RegisterBlock r = extended(drvIdentify, 7);
  EXPECT_EQ(r.ax, driverIdentity);
  // si holds 115200 divided by the port's rate once there is a port object; without one it is 0.
  EXPECT_EQ(r.si, 0);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(r.dx, 0xFFFF);
  // di is an address handed back as an integer. Exactly eight bytes are compared, so nothing is
  // assumed about what follows them.
  EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(r.di), "Tovrex32", 8), 0);
  EXPECT_EQ(extended(drvIdentify, 99).ax, driverIdentity);  // port 99 (COM100) is accepted
  RegisterBlock viaC;
  viaC.ax = drvIdentify;
  CallTovrex_C(&viaC);
  EXPECT_EQ(viaC.ax, driverIdentity);
  // Neither the identity calls nor the C entry point may leave a port object behind.
  EXPECT_FALSE(hasPortObject(7));

  // cx is the index into the banner: 0 answers its length, and an index past the end, such as 500,
  // is cut to the last character, the newline. cx then reports the index used.
  r = extended(drvBannerByte, 7, 0, 0);
  EXPECT_EQ(r.al(), bannerLength);
  r = extended(drvBannerByte, 7, 0, 500);
  EXPECT_EQ(r.cx, bannerLength);
  EXPECT_EQ(r.al(), '\n');

  // dl of the address is also the port index, which must be 0 to 99.
  alignas(256) unsigned char banner[100] = {};
  RegisterBlock copy;
  copy.ax = drvCopyBanner;
  // dx is both the buffer address and, in its low byte, the port. The 256-byte alignment makes
  // that byte 0; an address ending in 0x80 would name port 128, which is out of range.
  copy.dx = reinterpret_cast<std::int64_t>(banner);
  copy.si = 1;
  copy = callDriver(copy);
  EXPECT_EQ(copy.ax, driverIdentity);
  EXPECT_EQ(copy.bx, driverVersion);
  EXPECT_EQ(copy.cx, bannerLength);
  // The copy is length-prefixed: byte 0 is the length and the text starts at byte 1, so a buffer
  // needs bannerLength + 1 bytes.
  EXPECT_EQ(banner[0], bannerLength);
  const std::string text(reinterpret_cast<const char*>(banner + 1), bannerLength);
  EXPECT_NE(text.find("V5.20"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST(Dispatcher, CloseRequestOnAPortWithoutObjectCreatesRunsAndReleasesIt) {
  const RegisterBlock r = extended(drvOpenClose, 8, 0, closeRequest);
  EXPECT_EQ(r.al(), 0);
  // dx = -1 sets this answer apart from a failed open, which gives al = 0 with dx = 0.
  EXPECT_EQ(r.dx, -1);
  EXPECT_FALSE(hasPortObject(8));
}

// Kept at namespace scope because the handler is a plain function pointer and cannot capture a
// local.
std::vector<std::string> faults;
void recordFault(const char* text, const char* caption) { faults.push_back(std::string(caption) + "|" + text); }

TEST(Dispatcher, BadCallerAddressesNeverCrashTheHost) {
  faults.clear();
  TovrexSetFaultHandler(recordFault);

  RegisterBlock copy;
  copy.ax = drvCopyBanner;
  copy.si = 1;
  // The low byte, 16, is a legal port index, so the call passes the port check and fails only when
  // the banner is written.
  copy.dx = 16;  // no memory there
  copy = callDriver(copy);
  // Fatal, because the next line indexes the first entry.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], "Tovrex Error!|A Tovrex32.DLL Exception Failure Has Occured");

  // Here not even the registers can be read, so there is no block to answer in; the handler's
  // count is the only sign of the fault.
  CallTovrex(reinterpret_cast<RegisterBlock*>(24));  // the block itself
  EXPECT_EQ(faults.size(), 2u);

  // Copy functions answer a bad address themselves.
  DriverLink link;
  ASSERT_TRUE(link.openForPackets());
  // bx = 32 is the bad source address. The failure comes back in the status and cx, and the
  // handler count must stay at 2.
  RegisterBlock load = extended(drvLoadPacket, link.port(), 32);
  EXPECT_EQ(load.cx, 0);
  EXPECT_TRUE(load.ax & stsFailed);
  // A reply must be waiting first, so that the -1 below comes from the bad address and not from
  // having nothing to copy.
  ASSERT_TRUE(link.exchange(0x3C) & stsReplyReady);
  EXPECT_EQ(extended(drvCopyReply, link.port(), 32, 100).ax, -1);
  EXPECT_EQ(faults.size(), 2u);
  // Takes recordFault off again, so it does not stay installed for later tests.
  TovrexSetFaultHandler(nullptr);
}

TEST(Dispatcher, PortThatCannotBeOpenedReportsFailureAndStays) {
  ::setenv("TOVREX_COM10", "/nonexistent/tty", 1);
  // Port index 9 is COM10, hence the variable name. The failed open still creates the object,
  // unlike the refused calls in the table above.
  const RegisterBlock r = extended(drvOpenClose, 9, 0, openRequest);
  EXPECT_EQ(r.al(), 0);
  EXPECT_EQ(r.dx, 0);
  EXPECT_TRUE(hasPortObject(9));  // kept, closed
  EXPECT_EQ(extended(drvPacketMode, 9, 0, cxOf(0xFF, 0xFF)).al(), 0);
  RegisterBlock release;
  release.ax = drvPortState;
  // cl = 1 releases the object, where cl = 0 in hasPortObject only asks. Without this the closed
  // port 9 would outlive the test.
  release.cx = 1;
  release.dx = 9;
  callDriver(release);
  EXPECT_FALSE(hasPortObject(9));
  ::unsetenv("TOVREX_COM10");
}

TEST(Dispatcher, PortHeldByAnotherOpenerIsRefused) {
  DriverLink link;
  ASSERT_TRUE(link.sim().setPortBusy(true));
  EXPECT_FALSE(link.open());
  link.sim().setPortBusy(false);
  // The same port opens once the other holder lets go, so a failed open does not block a later
  // one.
  EXPECT_TRUE(link.open());
}

TEST(Dispatcher, ReleasedPortStartsAgainFromDefaults) {
  DriverLink link;
  ASSERT_TRUE(link.open());
  EXPECT_EQ(extended(drvPortState, link.port()).ax, 3);
  // Rate and tick are moved off their defaults first; otherwise the checks after reopening would
  // pass even if the old settings survived.
  service(biosInit, rateCode57600, link.port());
  link.setTimer(timerPacketTick, 9);
  extended(drvOpenClose, link.port(), 0, closeRequest);
  EXPECT_FALSE(hasPortObject(link.port()));
  ASSERT_TRUE(link.open());
  EXPECT_EQ(extended(drvStatus, link.port()).si, 9600);
  // cl = 0 reads the timer without setting it.
  EXPECT_EQ(extended(drvSetTimer, link.port(), 0, cxOf(timerPacketTick, 0)).ax, defaultPacketTickMs);
  // Asks the simulator as well, so the line itself must be back at 9600 and not just the driver's
  // record of it.
  EXPECT_EQ(link.sim().pcLineRate(), 9600u);
}

// ax is the value in force after the call, which may differ from the one asked for: a tick of 0
// becomes 1, 300 becomes 255, and a watchdog of -5 becomes 0.
struct TimerCase {
  std::uint8_t selector;
  std::int64_t value;
  std::int64_t ax;
  std::int64_t bx;
};

TEST(Dispatcher, TimerAndBufferSettingsAreHeldToTheirRanges) {
  DriverLink link;
  ASSERT_TRUE(link.open());
  for (const TimerCase& c : {TimerCase{timerResponseTimeout, 20, 20, 1100}, TimerCase{timerPacketTick, 0, 1, 1},
                             TimerCase{timerPacketTick, 300, 255, 255}, TimerCase{timerPollWatchdog, -5, 0, 0}}) {
    const RegisterBlock r = link.setTimer(c.selector, c.value);
    EXPECT_EQ(r.ax, c.ax) << int(c.selector) << " " << c.value;
    EXPECT_EQ(r.bx, c.bx) << int(c.selector) << " " << c.value;
    // Puts the tick back after each case, so that none runs under the 1 or 255 left by the one
    // before.
    link.setTimer(timerPacketTick, defaultPacketTickMs);
  }
  // A request of 100 is raised to 2100, while 5000 is taken as given, with ch at 1 or 0.
  EXPECT_EQ(extended(drvBufferSize, link.port(), 100, cxOf(1, 1)).ax, 2100);
  EXPECT_EQ(extended(drvBufferSize, link.port(), 5000, cxOf(1, 1)).ax, 5000);
  EXPECT_EQ(extended(drvBufferSize, link.port(), 5000, cxOf(0, 1)).ax, 5000);
}

TEST(Dispatcher, PacketFunctionsNeedPacketMode) {
  DriverLink link;
  ASSERT_TRUE(link.open());
  const RegisterBlock r = extended(drvTransmit, link.port());
  EXPECT_EQ(r.cx, 0);
  // Compared with the whole mask because both bits must be set; a plain non-zero test would pass
  // with one.
  EXPECT_EQ(r.ax & 0x00A0, 0x00A0);
  // The refused transmit also leaves its mark in the mode word, which a later status call can
  // still read.
  EXPECT_TRUE(modeOf(link.port()) & modeAborted);
  EXPECT_EQ(extended(drvSkipPoll, link.port()).ax, -1);
}

}  // namespace
}  // namespace orvalis::testing
