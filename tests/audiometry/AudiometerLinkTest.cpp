// Listening to an audiometer from the audiogram window over the real driver:
// against yarvix-instrument run as its own program, which then ends, and
// against a simulated AU47 that presents a half-step level, which the save
// stores as measured and the window then shows as stored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>

#include "AudiogramWindowLinkFixture.h"
#include "LinkHarness.h"
#include "audiometry/AudioTestStore.h"
#include "audiometry/AudiometerListening.h"
#include "audiometry/AudiometryState.h"
#include "audiometry/ui/FrmUjoAud.h"
#include "db/OfficeDatabaseFile.h"
#include "driver/Tovrex32.h"
#include "instruments/AudiometerPanel.h"
#include "jet/Connection.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "support/InstrumentProcess.h"
#include "support/QtTestApp.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::audiometry {
namespace {

using ui::findControl;
using ui::windows;

// Every packet the program hands the driver to send, counted on the way in.
std::atomic<int> transmits{0};
void countingDriver(tovrex::RegisterBlock* block) {
  if (static_cast<std::uint16_t>(block->ax) == tovrex::drvTransmit) ++transmits;
  ::CallTovrex(block);
}

class AudiometerLink : public testing::AudiogramWindowLinkFixture {
 protected:
  void SetUp() override {
    AudiogramWindowLinkFixture::SetUp();
    shellTables().patientRspSwitch = false;
    shellTables().noRspOnMaxHL = false;
    shellTables().eraseOnNoRsp = false;
    setTovrexEntry(&countingDriver);
  }
  void TearDown() override {
    AudiogramWindowLinkFixture::TearDown();
    setTovrexEntry(nullptr);
  }

  // One data block of the audiometer: its flags, frequency, level in
  // hundredths of a dB and half-step word, on the phone.
  static std::vector<std::uint16_t> dataWords(std::uint16_t flags, std::int16_t frequency, std::int16_t level,
                                              std::int16_t halfStep) {
    std::vector<std::uint16_t> w(15, 0);
    w[1] = flags;
    w[3] = static_cast<std::uint16_t>(frequency);
    w[4] = static_cast<std::uint16_t>(level);
    w[6] = 1;  // phone
    w[8] = static_cast<std::uint16_t>(halfStep);
    return w;
  }
  // A new audiogram from the test menu, listening to `au` through the blocks
  // of `script` until its end (a negative frequency) lets the ribbon up.
  void listenToScript(sim::InstrumentSimulator& au, std::vector<std::vector<std::uint16_t>> script) {
    sim::setAudiometerDataScript(au, std::move(script));
    navigator::newAudiometricTest();
    ASSERT_NE(window(), nullptr);
    auto* ribbon = findControl<QPushButton>(window(), "IControl");
    ribbon->setChecked(true);
    ASSERT_TRUE(runUntil([&] { return !ribbon->isChecked(); }, std::chrono::seconds(30)));
  }

  // Lets the window run until `done` or the deadline.
  template <class Done>
  bool runUntil(Done done, std::chrono::seconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!done() && std::chrono::steady_clock::now() < until) {
      QApplication::processEvents();
      programClock().pause();
    }
    return done();
  }
};

TEST_F(AudiometerLink, ListeningEndsAndSaysSoWhenTheAudiometerIsGone) {
  auto instrument = std::make_unique<testing::InstrumentProcess>(
      ORVALIS_YARVIX_INSTRUMENT, std::vector<std::string>{"--model", "AU49", "--answer-window", "150"});
  ASSERT_EQ(instrument->devicePath().rfind("/dev/", 0), 0u) << instrument->devicePath();
  pointComAt(2, instrument->devicePath());  // the audiometer port, COM2
  boxes.alwaysAnswer("Could not communicate with a Yarvix instrument.", BoxAnswer::Cancel);

  navigator::newAudiometricTest();
  ASSERT_NE(window(), nullptr);
  auto* ribbon = findControl<QPushButton>(window(), "IControl");
  auto* status = findControl<QLabel>(window(), "audioStatusLbl");
  ASSERT_NE(ribbon, nullptr);
  ribbon->setChecked(true);
  // Passes run, each a few exchanges, while the audiometer answers.
  const int started = transmits;
  ASSERT_TRUE(runUntil([&] { return transmits - started >= 20 || !ribbon->isChecked(); }, std::chrono::seconds(30)));
  ASSERT_TRUE(ribbon->isChecked()) << "an AU49 answered: listening runs";
  EXPECT_EQ(boxes.count(), 0u) << "passes without data say nothing";

  // The audiometer's program ends: its line goes and its polls stop. The
  // driver's watchdog reports the missing polls within its time, and
  // listening ends with the standard message, once.
  instrument.reset();
  EXPECT_TRUE(runUntil([&] { return !ribbon->isChecked(); }, std::chrono::seconds(30)))
      << "the ribbon comes up once the driver reports the lost link";
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Could not communicate with a Yarvix instrument.");
  EXPECT_EQ(boxes.last().title, "Communication Error");
  EXPECT_EQ(status->text().toStdString(), listeningStatusRow(ListeningStatus::RibbonUp).caption);

  // Nothing more is sent: no pass is left to run.
  const int after = transmits;
  for (int turn = 0; turn < 200; ++turn) {
    QApplication::processEvents();
    programClock().pause();
  }
  EXPECT_EQ(transmits, after);
  EXPECT_FALSE(ribbon->isChecked());
  EXPECT_EQ(boxes.count(), 1u);
}

// Connect to an audiometer whose identification comes back short: the
// operator is told, each Retry identifies once more, and Cancel leaves the
// ribbon up; once it answers whole, Connect listens. An analyzer answering
// on the port is no audiometer and says nothing (the tone tests).
TEST_F(AudiometerLink, ConnectWithoutAWholeIdentificationAsksAndEachRetryIdentifiesOnceMore) {
  auto& au = addInstrument(2, "AU47");
  au.injectFault(sim::Fault::ShortReply, sim::InstrumentSimulator::kAlways, static_cast<std::uint16_t>(cmdIdentify));
  boxes.thenAnswer(BoxAnswer::Retry).thenAnswer(BoxAnswer::Retry).thenAnswer(BoxAnswer::Cancel);
  navigator::newAudiometricTest();
  ASSERT_NE(window(), nullptr);
  auto* ribbon = findControl<QPushButton>(window(), "IControl");
  auto* status = findControl<QLabel>(window(), "audioStatusLbl");
  ribbon->setChecked(true);

  EXPECT_FALSE(ribbon->isChecked());
  EXPECT_EQ(status->text().toStdString(), listeningStatusRow(ListeningStatus::RibbonUp).caption);
  ASSERT_EQ(boxes.count(), 3u);
  for (const MessageBoxRequest& box : boxes.asked()) {
    EXPECT_EQ(box.text, "Could not communicate with a Yarvix instrument.");
    EXPECT_EQ(box.style.buttons, BoxButtons::RetryCancel);
  }
  int identifications = 0;
  for (const testing::Packet& packet : packets(au))
    if (packet.code == static_cast<std::uint16_t>(cmdIdentify)) ++identifications;
  EXPECT_EQ(identifications, 3) << "one identification for Connect and one for each Retry";

  au.clearFaults();
  ribbon->setChecked(true);
  EXPECT_TRUE(ribbon->isChecked()) << "an AU47 answered whole: listening runs";
  EXPECT_EQ(boxes.count(), 3u);
  ribbon->setChecked(false);
}

TEST_F(AudiometerLink, FailedExchangesWhileTheAudiometerPollsStayUnreported) {
  auto& au = addInstrument(2, "AU47");
  std::vector<std::uint16_t> tone(15, 0);
  tone[1] = 0x0001;
  tone[3] = 1000;
  tone[4] = 4000;
  tone[6] = 1;  // phone
  sim::setAudiometerDataScript(au, {std::vector<std::uint16_t>(15, 0), tone});
  navigator::newAudiometricTest();
  ASSERT_NE(window(), nullptr);
  auto* ribbon = findControl<QPushButton>(window(), "IControl");
  ribbon->setChecked(true);
  AudiogramScreen& s = window()->screen();
  ASSERT_TRUE(runUntil([&] { return s.CrvGrid1.textMatrix(2 + 4, 1) == "40"; }, std::chrono::seconds(30)));

  // Every reply refused until the retry limit: each exchange fails on its
  // own while the audiometer still polls.
  au.injectFault(sim::Fault::Nak, sim::InstrumentSimulator::kAlways);
  const int before = transmits;
  ASSERT_TRUE(runUntil([&] { return transmits - before >= 8 || !ribbon->isChecked(); }, std::chrono::seconds(60)));
  EXPECT_TRUE(ribbon->isChecked()) << "failed exchanges do not end listening";
  EXPECT_EQ(boxes.count(), 0u) << "nor are they reported";

  // Once the audiometer answers again the passes enter its levels again.
  au.clearFaults();
  s.CrvGrid1.setTextMatrix(2 + 4, 1, "");
  EXPECT_TRUE(runUntil([&] { return s.CrvGrid1.textMatrix(2 + 4, 1) == "40"; }, std::chrono::seconds(30)));
  ribbon->setChecked(false);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AudiometerLink, AHalfStepLevelTakenLiveIsSavedAsMeasuredAndTheWindowStaysSaved) {
  auto& au = addInstrument(2, "AU47");
  // The start reads once; then 32.5 dB a half step lower at 1000 Hz, and the end.
  listenToScript(au, {dataWords(0, 0, 0, 0), dataWords(0x0001, 1000, 3250, 1), dataWords(0x0001, -1, 0, 0)});
  if (HasFatalFailure()) return;
  AudiogramScreen& s = window()->screen();
  ASSERT_EQ(s.CrvGrid1.textMatrix(2 + 4, 1), "29.5");

  // A lone mark typed beside it: stored at the level the audiogram draws it,
  // the earphone's limit at 2000 Hz.
  auto* grid = findControl<QTableWidget>(window(), "CrvGrid1");
  grid->setCurrentCell(2 + 6, 1);
  QTest::keyClicks(grid, "*");
  ASSERT_EQ(s.CrvGrid1.textMatrix(2 + 6, 1), "*");

  window()->runAudioCommand("Save");
  ASSERT_TRUE(audiometryState().audiogramStored);
  EXPECT_EQ(s.CrvGrid1.textMatrix(2 + 4, 1), "29.5") << "the window shows the stored level";
  EXPECT_EQ(grid->item(2 + 4, 1)->text(), "29.5");
  EXPECT_EQ(s.CrvGrid1.textMatrix(2 + 6, 1), "*110") << "a mark without a level is stored at the level drawn";
  EXPECT_FALSE(dataHasChanged(s, audiometryState()));
  const std::int32_t testCode = audiometryState().currentTestCode;

  const std::size_t before = boxes.count();
  window()->runAudioCommand("exit");
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(boxes.count(), before) << "a saved window closes without a question";

  navigator::testMenuState().currentTestCode = testCode;
  navigator::testMenuState().currentClientCode = static_cast<std::int32_t>(client);
  navigator::testWindowOpeners().openStoredAudiogram();
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(window()->screen().CrvGrid1.textMatrix(2 + 4, 1), "29.5");
  EXPECT_EQ(window()->screen().CrvGrid1.textMatrix(2 + 6, 1), "*110");
}

// After listening to an audiometer (the office's, for a test that names
// none), a no-response mark is bounded and placed by that model's limits:
// the AU49 gives 120 dB at 2 kHz on the earphone, the AU47 110. The mark the
// AU49 itself would send ("*120") is stored as typed; past the AU47's it
// stays as typed, and the save refuses it until it is corrected, never
// storing "*12". A lone "*" stands at the model's limit.
struct ModelLimitsCase {
  const char* model;
  const char* loneMarkStored;
  bool takesStar120;
};
void PrintTo(const ModelLimitsCase& c, std::ostream* out) { *out << c.model; }

class ModelLimits : public AudiometerLink, public ::testing::WithParamInterface<ModelLimitsCase> {};

TEST_P(ModelLimits, ANoResponseMarkTakesTheLimitsOfTheAudiometerListenedTo) {
  const ModelLimitsCase& c = GetParam();
  auto& au = addInstrument(2, c.model);
  listenToScript(au, {dataWords(0, 0, 0, 0), dataWords(0x0001, -1, 0, 0)});
  if (HasFatalFailure()) return;

  AudiogramScreen& s = window()->screen();
  auto* grid = findControl<QTableWidget>(window(), "CrvGrid1");
  grid->setCurrentCell(2 + 6, 1);  // 2000 Hz, air
  QTest::keyClicks(grid, "*");
  grid->setCurrentCell(2 + 4, 1);  // 1000 Hz, air
  QTest::keyClicks(grid, "*120");
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(s.CrvGrid1.textMatrix(2 + 4, 1), "*120");

  window()->runAudioCommand("Save");
  EXPECT_EQ(audiometryState().audiogramStored, c.takesStar120);
  if (!c.takesStar120) {
    EXPECT_NE(boxes.last().text.find("holds *120"), std::string::npos) << boxes.last().text;
    grid->setCurrentCell(2 + 4, 1);
    QTest::keyClicks(grid, "*110");
    QTest::keyClick(grid, Qt::Key_Return);
    window()->runAudioCommand("Save");
  }
  ASSERT_TRUE(audiometryState().audiogramStored) << (boxes.count() ? boxes.last().text : std::string("no box")) << " cell: " << s.CrvGrid1.textMatrix(2 + 4, 1);
  EXPECT_EQ(s.CrvGrid1.textMatrix(2 + 6, 1), c.loneMarkStored);
}

INSTANTIATE_TEST_SUITE_P(EachAudiometer, ModelLimits,
                         ::testing::Values(ModelLimitsCase{"AU47", "*110", false},
                                           ModelLimitsCase{"AU49", "*120", true}),
                         [](const ::testing::TestParamInfo<ModelLimitsCase>& info) {
                           return std::string(info.param.model);
                         });

}  // namespace
}  // namespace orvalis::audiometry
