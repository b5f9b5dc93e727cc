// The command layer over the real driver: packets on the wire, replies in the
// reply buffer, and the ways an exchange can fail.
#include <sys/resource.h>

#include <cmath>
#include <functional>

#include "LinkHarness.h"
#include "link/Identification.h"
#include "link/LinkSettings.h"

namespace orvalis::testing {
namespace {

using namespace std::chrono_literals;

class LinkCommandLayer : public LinkFixture {};

// A clock the test drives from each pause of a wait: the time of day in
// seconds and a millisecond tick, both set by `onPause`. It is the program's
// clock while it lives.
class PausedClock : public Clock {
 public:
  PausedClock() { setClock(this); }
  ~PausedClock() override { setClock(nullptr); }
  double timeOfDay = 0;
  std::int64_t tickMs = 0;
  std::function<void()> onPause;

  LocalDateTime now() override {
    LocalDateTime t;
    const int whole = static_cast<int>(timeOfDay);
    t.hour = whole / 3600;
    t.minute = whole / 60 % 60;
    t.second = whole % 60;
    t.millisecond = static_cast<int>(std::lround((timeOfDay - whole) * 1000.0));
    return t;
  }
  std::int64_t ticksMs() override { return tickMs; }
  void sleep(std::chrono::milliseconds duration) override { tickMs += duration.count(); }
  void pause() override { onPause(); }
};

TEST_F(LinkCommandLayer, OpensWithOneSyncAndCarriesCommandsAndReplies) {
  auto& sim = addInstrument(1, "KL86");
  sim::setMenuState(sim, {3, 7});
  ASSERT_EQ(openInstrumentPort(0), linkOk);
  EXPECT_TRUE(linkState().linkOpen);

  ASSERT_EQ(sendCommand(cmdReadState, 0, {}, 0), linkOk);
  const ReplyRead read = getReplyData(0);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.wordCount, 2);
  EXPECT_EQ(replyBuffer()[0], 3);
  EXPECT_EQ(replyBuffer()[1], 7);
  // Word N holds the reply's checksum: the complement of the sum of code, N and data.
  EXPECT_EQ(static_cast<std::uint16_t>(replyBuffer()[2]), static_cast<std::uint16_t>(~(60 + 2 + 3 + 7)));

  ASSERT_EQ(sendCommand(cmdSetState, 2, {1, 0, 99}, 0), linkOk);
  ASSERT_EQ(sendSyncCommand(0), linkOk);
  EXPECT_EQ(packets(sim, 4), (std::vector<Packet>{sync(), cmd(cmdReadState), cmd(cmdSetState, {1, 0}), sync()}));
  EXPECT_EQ(sim::menuState(sim).state, 1);
}

TEST_F(LinkCommandLayer, AShortReplyLeavesNoStaleWordsAndSaysItIsShort) {
  auto& sim = addInstrument(1, "KL86");
  sim::setReplyData(sim, cmdReadTestData, Words(50, 7));
  ASSERT_EQ(openInstrumentPort(0), linkOk);
  sendCommand(cmdReadTestData, 0, {}, 0);
  ASSERT_EQ(getReplyData(0).wordCount, 50);
  EXPECT_EQ(replyBuffer()[49], 7);

  sendCommand(cmdReadState, 0, {}, 0);
  const ReplyRead read = getReplyData(0);
  EXPECT_TRUE(read.ok());
  EXPECT_TRUE(read.shortOf(50));
  EXPECT_FALSE(read.shortOf(2));
  for (int i = 3; i < replyBufferWords; ++i) ASSERT_EQ(replyBuffer()[static_cast<std::size_t>(i)], 0) << i;
}

TEST_F(LinkCommandLayer, RefusalWordsEmptyTheBuffer) {
  auto& sim = addInstrument(1, "KL86");
  sim::setReplyData(sim, cmdReadTestData, Words(20, 5));
  sim::refuseCommand(sim, cmdReadState);
  ASSERT_EQ(openInstrumentPort(0), linkOk);
  sendCommand(cmdReadTestData, 0, {}, 0);
  ASSERT_TRUE(getReplyData(0).ok());

  sendCommand(cmdReadState, 0, {}, 0);
  const ReplyRead read = getReplyData(0);
  EXPECT_EQ(read.error, linkInstrumentRefused);
  EXPECT_TRUE(read.shortOf(1));
  for (std::int16_t w : replyBuffer()) ASSERT_EQ(w, 0);

  // The same refusal through the reply read of sendCommand.
  EXPECT_EQ(sendCommand(cmdReadState, 0, {}, 0, true), linkInstrumentRefused);
}

TEST_F(LinkCommandLayer, WithoutAnOpenLinkNothingIsSent) {
  auto& sim = addInstrument(1, "KL86");
  EXPECT_EQ(sendCommand(cmdReset, 0, {}, 0), linkNotOpen);
  replyBuffer()[5] = 123;
  const ReplyRead read = getReplyData(0);
  EXPECT_EQ(read.error, linkNotOpen);
  EXPECT_EQ(replyBuffer()[5], 0);
  // A port that cannot be opened leaves the link closed too.
  EXPECT_EQ(openInstrumentPort(4), linkPortOpenFailed);
  EXPECT_EQ(sendCommand(cmdReset, 0, {}, 4), linkNotOpen);
  EXPECT_TRUE(packets(sim).empty());
}

TEST_F(LinkCommandLayer, AFailedAttemptIsWaitedOutNotReportedAndTheCommandRunsOnce) {
  auto& sim = addInstrument(1, "KL86");
  ASSERT_EQ(openInstrumentPort(0), linkOk);
  ASSERT_EQ(sendSyncCommand(0), linkOk);
  waitQuiet(sim);
  sim.clearLog();
  // The first answer is spoiled; the driver sends the packet again at the next poll.
  sim.injectFault(sim::Fault::BadReplyChecksum, 1);
  ASSERT_EQ(sendCommand(cmdIdentify, 0, {}, 0, true, 5000), linkOk);
  EXPECT_EQ(replyBuffer()[identifyModelWord], modelKL86);
  ASSERT_EQ(sendSyncCommand(0), linkOk);
  // The identify packet went out twice (the driver's retry) and the link sent it once.
  EXPECT_EQ(packets(sim, 3), (std::vector<Packet>{cmd(cmdIdentify), cmd(cmdIdentify), sync()}));
}

TEST_F(LinkCommandLayer, ATransmitRefusalIsAnError) {
  addInstrument(1, "KL86");
  ASSERT_EQ(openInstrumentPort(0), linkOk);
  // Another hand switches packet mode off under the link: the driver then
  // refuses to arm with not-ready and failed.
  tovrex::RegisterBlock r;
  r.ax = tovrex::drvPacketMode;
  r.cx = tovrex::closeRequest;
  r.dx = 0;
  CallTovrex(&r);
  EXPECT_EQ(sendCommand(cmdReadState, 0, {}, 0), linkTransmitRefused);
  EXPECT_FALSE(linkState().replyPending);
}

TEST_F(LinkCommandLayer, TimersFollowTheOpenAndEachCommandsTimeout) {
  addInstrument(2, "AU49");
  auto timer = [](int port, int selector) {
    tovrex::RegisterBlock r;
    r.ax = tovrex::drvSetTimer;
    r.cx = selector << 8;  // report only
    r.dx = port;
    CallTovrex(&r);
    return r.ax;
  };
  ASSERT_EQ(openInstrumentPort(1), linkOk);
  EXPECT_EQ(timer(1, 0), 100);
  EXPECT_EQ(timer(1, 1), 20);
  EXPECT_EQ(timer(1, 2), 20);
  ASSERT_EQ(openInstrumentPort(1, 1), linkOk);
  EXPECT_EQ(timer(1, 1), 10);
  sendCommand(cmdIdentify, 0, {}, 1, true, 1000);
  EXPECT_EQ(timer(1, 0), 19);
  sendCommand(cmdIdentify, 0, {}, 1, true, 5000);
  EXPECT_EQ(timer(1, 0), 92);
  sendCommand(cmdIdentify, 0, {}, 1, true, 0);
  EXPECT_EQ(timer(1, 0), 92);
}

TEST_F(LinkCommandLayer, OpeningSetsTheLineFromTheStoredBaudCode) {
  // What a settings file holds for the port, and the rate its line opens at:
  // the slow codes of older files open at 9600 like 227 itself.
  struct Case { const char* stored; std::uint32_t lineRate; } cases[] = {
      {"163", 9600}, {"195", 9600}, {"227", 9600}, {"67", 38400}, {"131", 115200},
  };
  shellTables().autoBaudSearch = false;
  for (const Case& c : cases) {
    auto& sim = addInstrument(1, "KL86", c.lineRate);
    writeSetting("BaudRates", "BaudRate0", c.stored);
    loadLinkSettings();
    shellTables().autoBaudSearch = false;
    ASSERT_EQ(openInstrumentPort(0), linkOk) << c.stored;
    EXPECT_EQ(sim.pcLineRate(), c.lineRate) << c.stored;
    EXPECT_EQ(sendCommand(cmdIdentify, 0, {}, 0, true, 5000), linkOk) << c.stored;
    closeInstrumentPort(0);
  }
}

TEST_F(LinkCommandLayer, AnInstrumentWhoseLineVanishesGivesTheNoPollError) {
  auto& sim = addInstrument(1, "KL86");
  shellTables().autoBaudSearch = false;
  ASSERT_EQ(openInstrumentPort(0), linkOk);
  waitQuiet(sim);
  ASSERT_FALSE(packets(sim).empty());  // the opening sync went out
  sim.stop();  // the line goes away under the open port
  EXPECT_EQ(sendCommand(cmdIdentify, 0, {}, 0, true, 1000), linkNoPoll);
}

// An instrument that hangs and comes back: the key press it never polled for
// was given up with the no-poll error, and is not pressed when its polls come
// back; the next command goes out at the first poll, not refused as busy.
TEST_F(LinkCommandLayer, ACommandGivenUpForStoppedPollsIsNotSentWhenTheyComeBack) {
  auto& sim = addInstrument(1, "KL86");
  shellTables().autoBaudSearch = false;
  ASSERT_EQ(openInstrumentPort(0), linkOk);
  waitQuiet(sim);
  sim.setPollsStopped(true);
  sim.clearLog();
  EXPECT_EQ(sendCommand(cmdPressKey, 1, {10}, 0, true, 500), linkNoPoll);
  sim.setPollsStopped(false);
  // A person gives the next command once the instrument is back: the
  // driver has heard its first poll.
  testing::waitPollsHeard(0);
  ASSERT_EQ(sendCommand(cmdReadState, 0, {}, 0, true, 5000), linkOk);
  EXPECT_EQ(packetsWhenQuiet(sim), (std::vector<Packet>{cmd(cmdReadState)}));
}

// The driver tries its rates against the instrument's polls in real time,
// so the program's 5000 ms for the search are real time whatever its clock
// says: a clock that runs ahead (here 20 ms a turn of a wait, as a test's
// clock or a busy machine's tick may) neither cuts short a search that
// settles nor ends one that cannot before its window has really passed.
TEST_F(LinkCommandLayer, TheBaudSearchWindowIsRealTime) {
  struct Case {
    std::uint32_t instrumentRate;
    LinkErrorCode result;
    std::int32_t baudCode;  // the port's code afterwards
  } cases[] = {
      {115200, linkOk, 131},                          // the fourth rate the search tries
      {460800, linkBaudSearchFailed, kDefaultBaudCode},  // beyond every rate it tries
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instrumentRate);
    addInstrument(1, "KL86", c.instrumentRate);
    shellTables().baudCodePerPort[0] = kDefaultBaudCode;
    // The port opens with the search off, so that how far the driver's search
    // has come by then cannot stop the opening; the command then meets it.
    shellTables().autoBaudSearch = false;
    ASSERT_EQ(openInstrumentPort(0), linkOk);
    shellTables().autoBaudSearch = true;
    PausedClock clock;
    clock.onPause = [&clock] {
      clock.tickMs += 20;
      std::this_thread::sleep_for(200us);
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(sendCommand(cmdIdentify, 0, {}, 0, true, 5000), c.result);
    if (c.result == linkBaudSearchFailed) EXPECT_GE(std::chrono::steady_clock::now() - start, 5000ms);
    EXPECT_EQ(shellTables().baudCodePerPort[0], c.baudCode);
    closeInstrumentPort(0);
  }
}

TEST_F(LinkCommandLayer, ARefusedIdentificationIsAskedThreeTimes) {
  auto& sim = addInstrument(1, "KL86");
  sim::refuseCommand(sim, cmdIdentify);
  ASSERT_EQ(openInstrumentPort(0), linkOk);
  InstrumentModelCode model = modelKL86;
  EXPECT_EQ(identifyInstrument(0, false, model), linkNotIdentified);
  EXPECT_EQ(model, modelNone);
  int identifies = 0;
  for (const Packet& p : packets(sim, 4)) identifies += p.code == cmdIdentify;
  EXPECT_EQ(identifies, 3);
}

TEST_F(LinkCommandLayer, PollParametersAndTheAudiometersStatusAndData) {
  auto& analyzer = addInstrument(1, "KL82");
  ASSERT_EQ(openInstrumentPort(0), linkOk);
  sendCommand(cmdReadPollParameters, 0, {}, 0);
  ASSERT_TRUE(getReplyData(0).ok());
  EXPECT_EQ(replyBuffer()[0], 40);
  EXPECT_EQ(replyBuffer()[1], 20);
  sendCommand(cmdSetPollParameters, 2, {60, 30}, 0);
  sendSyncCommand(0);
  sendCommand(cmdReadPollParameters, 0, {}, 0);
  ASSERT_TRUE(getReplyData(0).ok());
  EXPECT_EQ(replyBuffer()[0], 60);
  EXPECT_EQ(replyBuffer()[1], 30);
  EXPECT_EQ(sim::pollParameters(analyzer), (std::pair<std::int16_t, std::int16_t>{60, 30}));

  auto& audiometer = addInstrument(2, "AU47");
  sim::setAudiometerStatusAndData(audiometer, {1, 2, 3}, {0x1980, 55});
  ASSERT_EQ(openInstrumentPort(1), linkOk);
  sendCommand(cmdAudReadStatus, 0, {}, 1);
  EXPECT_EQ(getReplyData(1).wordCount, 3);
  EXPECT_EQ(replyBuffer()[2], 3);
  sendCommand(cmdAudReadData, 0, {}, 1);
  // The data block comes whole, its words not set as 0.
  EXPECT_EQ(getReplyData(1).wordCount, 15);
  EXPECT_EQ(replyBuffer()[0], 0x1980);
  EXPECT_EQ(replyBuffer()[1], 55);
  EXPECT_EQ(replyBuffer()[14], 0);
}

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST_F(LinkCommandLayer, WaitsGiveTheProcessorAway) {
  const double before = cpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  wait300ms();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(wall, 0.3);
  EXPECT_LT(cpuSeconds() - before, wall / 2);
}

TEST_F(LinkCommandLayer, WaitSecondsCountsAcrossMidnight) {
  PausedClock clock;
  double& now = clock.timeOfDay;
  now = 86399.0;
  int turns = 0;
  clock.onPause = [&] {
    ++turns;
    now = now + 0.5 >= 86400.0 ? now + 0.5 - 86400.0 : now + 0.5;
  };
  waitSeconds(2.0f);
  // 2 s are waited out in whole seconds of the time of day: elapsed must pass 2.
  EXPECT_GE(turns, 5);
  EXPECT_LE(turns, 7);
}

}  // namespace
}  // namespace orvalis::testing
