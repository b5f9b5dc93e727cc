// The REDD measurement with a simulated analyzer and a simulated audiometer on
// two pseudo-terminals sharing one sound field: what the audiometer presents,
// what the analyzer reads of it, what is shown and written, and that every way
// out releases the audiometer.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "MeasureFixture.h"
#include "coupler/AnsiLiveValues.h"
#include "fitting/measure/AnalyzerWire.h"
#include "fitting/measure/MeasurementControl.h"
#include "fitting/measure/RecdMeasurement.h"
#include "fitting/measure/ReddMeasurement.h"
#include "instruments/AudiometerPanel.h"
#include "instruments/SoundField.h"

namespace orvalis {
namespace {

using namespace measure;

class ReddMeasurementTest : public testing::MeasureFixture {
 protected:
  void SetUp() override {
    MeasureFixture::SetUp();
    reddWindow() = ReddWindowModel{};
  }

  sim::InstrumentSimulator& audiometer(const std::string& model = "AU47") {
    auto& sim = addInstrument(2, model);
    sim::installAudiometerPanel(sim, field);
    sim::setAudiometerPanelState(sim, std::vector<std::uint16_t>(14, 0));
    return sim;
  }

  // The analyzer's probe in the field, the ear canal adding its offsets.
  sim::InstrumentSimulator& analyzerInField(std::map<std::int16_t, std::int16_t> offsets = {}) {
    auto& sim = analyzer("Q5K", 23);
    sim::setLevelStatusScript(sim, {2});
    field->setEarCanalOffsets(std::move(offsets));
    sim::installLiveValues(sim, field);
    return sim;
  }

  std::shared_ptr<sim::SoundField> field = std::make_shared<sim::SoundField>();

  // The audiometer's states as written, once the last one released it (the
  // program's last write may still be on the line when the run returns).
  static std::vector<std::vector<std::uint16_t>> writesOnceReleased(sim::InstrumentSimulator& au) {
    return orvalis::testing::readOnceEnoughOrQuiet(
        au, [&] { return sim::audiometerPanelWrites(au); },
        [](const std::vector<std::vector<std::uint16_t>>& writes) {
          return !writes.empty() && (writes.back()[0] & 0x8181) == 0;
        });
  }
};

TEST_F(ReddMeasurementTest, TheAudiometerPresentsEachToneAndTheAnalyzerReadsIt) {
  auto& au = audiometer();
  analyzerInField({{250, 1234}, {500, 850}, {8000, -420}});
  DSLREDDForm_Load();
  runREDDTest();
  EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().text : "");
  // Dial 50 dB HL: each reading is the tone's level plus the ear canal's offset.
  struct Shown {
    std::size_t column;
    const char* measured;
    const char* difference;
  };
  for (const Shown& s : {Shown{0, "62.3", "12.3"}, Shown{1, "58.5", "8.5"}, Shown{3, "50", "0"}, Shown{9, "45.8", "-4.2"}}) {
    EXPECT_EQ(reddWindow().lblval1[s.column].Caption, s.measured) << s.column;
    EXPECT_EQ(reddWindow().lblval2[s.column].Caption, s.difference) << s.column;
  }
  EXPECT_TRUE(reddWindow().measurementMade);

  // The first tone: remote control of the right channel, 250 Hz at 50 dB HL.
  const auto writes = writesOnceReleased(au);
  bool tone250 = false;
  for (const auto& state : writes)
    if ((state[0] & 0x8180) == 0x8180 && state[8] == 250 && state[9] == 5000) tone250 = true;
  EXPECT_TRUE(tone250);
  // Released at the end: outputs off, remote control cleared.
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back()[0] & 0x8181, 0);
  // Released, the audiometer is silent and the probe reads nothing.
  EXPECT_EQ(field->pointReading(), std::nullopt);

  // An ear switch before Write still stores under the measured ear.
  fittingState().session.DSLCurrentEar = 2;
  ASSERT_TRUE(writeREDDToDSL());
  EXPECT_FLOAT_EQ(fittingState().DSLEarRight.curve(DSLAudREDD).DSLYDataVal[0], 12.0f);
  EXPECT_FLOAT_EQ(fittingState().DSLEarLeft.curve(DSLAudREDD).DSLYDataVal[0], -999.0f);
  EXPECT_DOUBLE_EQ(fittingState().transforms.reddIndividual[1][0], 12.0);
  EXPECT_EQ(fittingState().nal.NALREDDEntryType[1], 1);
  EXPECT_TRUE(fittingWindowModel().NALOption[7].Value);
}

TEST_F(ReddMeasurementTest, WriteBeforeARunChangesNothing) {
  DSLREDDForm_Load();
  EXPECT_FALSE(writeREDDToDSL());
  EXPECT_EQ(boxes.last().text, "There is no REDD measurement to write.");
  EXPECT_EQ(fittingState().nal.NALREDDEntryType[1], 0);
}

// An analyzer whose every reading comes back without a value: the run ends,
// but there is no REDD to write, and closing offers none.
TEST_F(ReddMeasurementTest, ARunWithoutASingleReadingWritesNoRedd) {
  audiometer();
  auto& an = analyzer("Q5K", 23);
  sim::setLevelStatusScript(an, {2});
  sim::setReplyData(an, static_cast<std::uint16_t>(cmdReadPointMeasurement), {0x8000});
  DSLREDDForm_Load();
  fittingState().DSLEarRight.curve(DSLAudREDD).DSLYDataVal.fill(7.0f);
  runREDDTest();
  EXPECT_TRUE(reddWindow().measurementMade);
  for (const auto& label : reddWindow().lblval2) EXPECT_EQ(label.Caption, "");
  boxes.clear();
  EXPECT_FALSE(writeREDDToDSL());
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"There is no REDD measurement to write."});
  boxes.clear();
  EXPECT_TRUE(REDDTest_Exit());
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"There is no REDD measurement to write."});
  EXPECT_FLOAT_EQ(fittingState().DSLEarRight.curve(DSLAudREDD).DSLYDataVal[0], 7.0f);
  EXPECT_EQ(fittingState().nal.NALREDDEntryType[1], 0);
}

TEST_F(ReddMeasurementTest, AWrongAudiometerIsRefusedAndCancelReleasesTheAudiometer) {
  addInstrument(2, "KL86");
  analyzerInField();
  shellTables().autoBaudSearch = true;
  runREDDTest();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Please make sure you have the correct  audiometer connected!");
  EXPECT_TRUE(shellTables().autoBaudSearch);  // restored
  shellTables().autoBaudSearch = false;

  simulators.erase(2);
  auto& au = audiometer("AU49");
  boxes.clear();
  reddWindow().yield = [] { reddWindow().cancelRequested = true; };
  runREDDTest();
  EXPECT_FALSE(reddWindow().measurementMade);
  const auto writes = writesOnceReleased(au);
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back()[0] & 0x8181, 0);
  EXPECT_FALSE(reddWindow().running);
}

// Both instruments of the run are watched. An audiometer that stops
// answering while the run presents its tones (its state read for the third
// tone), or an analyzer that stops answering at a reading, is said in the
// communication box naming it; Retry once it answers again goes on with the
// run; Cancel ends the run. Nothing of a run that ended so is
// written, nor the run before it, whose values the window no longer shows.
TEST_F(ReddMeasurementTest, TheLossOfEitherInstrumentEndsTheRunAndNothingIsWritten) {
  struct Loss {
    const char* name;
    bool audiometer;
    std::uint16_t code;
    int after;  // replies of that command that still come
    const char* told;
  };
  const Loss losses[] = {
      {"audiometer", true, static_cast<std::uint16_t>(cmdAudReadState), 5,
       "Could not communicate with a Yarvix instrument. The audiometer does not answer."},
      {"analyzer", false, static_cast<std::uint16_t>(cmdReadPointMeasurement), 4,
       "Could not communicate with a Yarvix instrument. The analyzer does not answer."}};
  for (const Loss& loss : losses) {
    SCOPED_TRACE(loss.name);
    for (int port = 0; port < comPortCount; ++port) closeInstrumentPort(port);
    simulators.clear();
    auto& au = audiometer();
    auto& an = analyzerInField({{250, 1234}});
    DSLREDDForm_Load();
    runREDDTest();
    ASSERT_TRUE(reddWindow().measurementMade);

    // Once the instrument is back, Retry goes on and the run completes.
    sim::InstrumentSimulator& lost = loss.audiometer ? au : an;
    lost.injectFault(sim::Fault::Silence, sim::InstrumentSimulator::kAlways, loss.code, loss.after);
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::Retry);
    boxes.whileAsked([&](const MessageBoxRequest&) {
      if (boxes.count() == 1) lost.clearFaults();
    });
    runREDDTest();
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{loss.told})) << "mended before the first Retry";
    EXPECT_TRUE(reddWindow().measurementMade);
    EXPECT_EQ(reddWindow().lblval2[9].Caption.empty(), false);

    // Cancel ends the run: the box is not raised again, nothing is written.
    lost.injectFault(sim::Fault::Silence, sim::InstrumentSimulator::kAlways, loss.code, loss.after);
    boxes.whileAsked(nullptr);
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::Cancel);
    runREDDTest();
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{loss.told}));
    EXPECT_FALSE(reddWindow().running);
    EXPECT_FALSE(reddWindow().measurementMade);
    EXPECT_TRUE(reddWindow().lblval2[9].Caption.empty()) << "no value of a tone nobody presented";
    // The values read before the loss stay in view, said to be only part
    // of a run, as Write then says too.
    ASSERT_FALSE(reddWindow().lblval2[0].Caption.empty()) << "the loss came before the first value";
    EXPECT_TRUE(reddWindow().pnlMsg.Visible);
    EXPECT_EQ(reddWindow().pnlMsg.Caption, kReddRunIncompleteText);
    boxes.clear();
    EXPECT_FALSE(writeREDDToDSL());
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{std::string("There is no REDD measurement to write. ") + kReddRunIncompleteText});
    EXPECT_TRUE(REDDTest_Exit());
    EXPECT_EQ(fittingState().nal.NALREDDEntryType[1], 0);
    for (float value : fittingState().DSLEarRight.curve(DSLAudREDD).DSLYDataVal) EXPECT_FLOAT_EQ(value, -999.0f);
    lost.clearFaults();
  }
}

// The chamber checks before a run (the REDD's without a sync, the RECD's and
// the DSL measurement's): a level status that does not come is said in the
// link box, never taken for a chamber to level or unlevel. Cancel gives the
// run up, and nothing is asked again; Retry reads the status once more.
// (A short reply brings the one status word whole, and the link asks a
// silent analyzer again by itself before it fails: only lasting silence
// reaches the box.)
TEST_F(ReddMeasurementTest, ALevelStatusThatDoesNotComeIsSaidNeverPromptedAbout) {
  struct Check {
    const char* name;
    bool (*run)();
    std::int16_t statusWanted;
  };
  const Check checks[] = {{"REDD", [] { return StillLevelled(false); }, 2},
                          {"RECD", [] { return StillLevelled(); }, 2},
                          {"DSL", [] { return StillUnLevelled(); }, 0}};
  for (const Check& c : checks) {
    SCOPED_TRACE(c.name);
    closeInstrumentPort(0);
    simulators.clear();
    auto& an = analyzer("KL86");
    sim::setLevelStatusScript(an, {c.statusWanted});
    ASSERT_EQ(openInstrumentPort(0), linkOk);
    const auto status = static_cast<std::uint16_t>(cmdReadLevelStatus);

    beginAnalyzerRun();
    an.injectFault(sim::Fault::Silence, sim::InstrumentSimulator::kAlways, status);
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::Retry).thenAnswer(BoxAnswer::Cancel);
    EXPECT_TRUE(c.run());
    const std::string told = "Could not communicate with a Yarvix instrument.";
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{told, told})) << "Retry reads the status again";
    EXPECT_TRUE(c.run()) << "asked again after the Cancel";
    EXPECT_EQ(boxes.count(), 2u);
  }
}

}  // namespace
}  // namespace orvalis
