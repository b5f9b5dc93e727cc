// The RECD measurement: the runs on a Q3K, a KL82 and a Q9K against the
// simulated analyzer, the coupler file, the transfer into the fitting session
// and the source-level entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MeasureFixture.h"
#include "fitting/measure/RecdMeasurement.h"
#include "fitting/measure/SourceLevel.h"
#include "panel/FrontPanel.h"
#include "shell/ProgramFolder.h"
#include "support/BoundByFilePermissions.h"

namespace orvalis {
namespace {

using namespace measure;

class RecdMeasurementTest : public testing::MeasureFixture {
 protected:
  void SetUp() override {
    MeasureFixture::SetUp();
    recdWindow() = RecdWindowModel{};
    recdValues().fill(0);
    ::setenv("ORVALIS_HOME", home.path().c_str(), 1);
  }

  std::filesystem::path couplerFile() const { return programFolder() / "coupler.dat"; }

  static std::vector<std::string> row(const std::array<ValueLabel, 10>& labels) {
    std::vector<std::string> texts;
    for (const ValueLabel& l : labels) texts.push_back(l.Caption);
    return texts;
  }

  // A RECD curve as the Q3K keeps it: word 1 marks the RECD point format,
  // word 5 (header word 4) the source level it was measured at, values at
  // words 10 to 19.
  static std::vector<std::int16_t> recdCurve(std::vector<std::int16_t> hundredths, std::int16_t level = -32768) {
    std::vector<std::int16_t> words(sim::kCurveWords, 0);
    words[0] = 4;
    words[1] = 0x0800;
    words[5] = level;
    for (std::size_t i = 0; i < hundredths.size(); ++i) words[10 + i] = hundredths[i];
    return words;
  }
};

TEST_F(RecdMeasurementTest, AQ3KRunReadsTheAnalyzersRecdOnceItsCurveIsReady) {
  auto& sim = analyzer("Q3K", 25);
  sim::setCurveStatusScript(sim, {0, 2, 4});
  sim::setCurve(sim, 4, recdCurve({300, 300, 400, 500, 700, 900, 900, 1000, 1100, 1300}));
  FrmRECD_Load();
  runRECDTest();
  EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().text : "");
  EXPECT_TRUE(recdWindow().layoutCompact);
  EXPECT_EQ(recdWindow().Label4[2], "RECD Avg");
  EXPECT_EQ(row(recdWindow().lblval3), (std::vector<std::string>{"3", "3", "4", "5", "7", "9", "9", "10", "11", "13"}));
  std::size_t statusReads = 0;
  for (const auto& p : packets(sim))
    if (p.code == static_cast<std::uint16_t>(cmdReadCurveStatus)) ++statusReads;
  EXPECT_EQ(statusReads, 3u);

  // One value apart from the average, and a missing one shown empty.
  sim::setCurveStatusScript(sim, {4});
  sim::setCurve(sim, 4, recdCurve({300, 300, 450, 500, 700, 900, 900, 1000, 1100, -32768}, 6550));
  runRECDTest();
  EXPECT_EQ(recdWindow().Label4[2], "RECD Meas");
  EXPECT_EQ(recdWindow().lblval3[2].Caption, "4.5");
  EXPECT_EQ(recdWindow().lblval3[9].Caption, "");
  EXPECT_TRUE(recdWindow().measurementMade);

  // The transfer: curve 5 of the measured ear, the HA2 table, the measured option.
  // A threshold typed into the fitting window and not yet saved stays: the
  // grids go into the ear's record before the write refills them.
  GridModel& typedInto = fittingWindowModel().Gr_DSLAssessment;
  typedInto.setTextMatrix(typedInto.fixedRows() + 1, typedInto.fixedCols(), "55");
  recdWindow().lblval3[3].Caption = "5.5";
  fittingState().nal.NALmeasRECDType[1] = 2;
  writeRECDToDSL();
  const DSLEarCurve& curve = fittingState().DSLEarRight.curve(DSLAudRECD);
  EXPECT_FLOAT_EQ(curve.DSLYDataVal[2], 4.0f);
  EXPECT_FLOAT_EQ(curve.DSLYDataVal[3], 6.0f);
  EXPECT_FLOAT_EQ(curve.DSLYDataVal[9], -999.0f);
  // The level the analyzer's curve was measured at (65.5 dB, halves to even),
  // not the hidden box's 70.
  EXPECT_FLOAT_EQ(curve.DSLInputVal[0], 66.0f);
  EXPECT_FLOAT_EQ(curve.DSLInputVal[9], 66.0f);
  EXPECT_DOUBLE_EQ(fittingState().transforms.recdIndividualHA2[1][2], 4.0);
  EXPECT_DOUBLE_EQ(fittingState().transforms.recdIndividualHA2[1][9], 999.0);
  EXPECT_TRUE(fittingWindowModel().NALOption[9].Value);
  EXPECT_EQ(fittingState().nal.NALRECDEntryType[1], 1);
  const GridModel& grid = fittingWindowModel().Gr_DSLAssessment;
  EXPECT_EQ(grid.textMatrix(grid.fixedRows() + 2, grid.fixedCols() + 11), "4");
  EXPECT_TRUE(recdWindow().writtenToSession);
  EXPECT_TRUE(RECDTest_Exit());
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_EQ(grid.textMatrix(grid.fixedRows() + 1, grid.fixedCols()), "55");
  EXPECT_FLOAT_EQ(fittingState().earRecord(1).curve(DSLAudThHL).DSLYDataVal[1], 55.0f);
}

TEST_F(RecdMeasurementTest, AKL82BelowVersion220IsRefusedAndNothingIsSent) {
  auto& sim = addInstrument(1, sim::withVersion(sim::yarvixProfile("KL82"), 219));
  sim::installCurveStore(sim);
  sim::installFittingMeasurement(sim);
  runRECDTest();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "This version of KL82 doesn't support RECD RS232 interface ");
  EXPECT_EQ(boxes.last().title, "Orvalis");
  for (const auto& p : sequenceLog(sim))
    EXPECT_TRUE(p.code == static_cast<std::uint16_t>(cmdSync) || p.code == static_cast<std::uint16_t>(cmdOption52))
        << p.code;
  EXPECT_EQ(recdWindow().Label4[2], "RECD");
  EXPECT_EQ(row(recdWindow().lblval3), std::vector<std::string>(10, ""));

  // Closing after a run that measured nothing offers no empty RECD to save.
  fittingState().DSLEarRight.curve(DSLAudRECD).DSLYDataVal.fill(7.0f);
  boxes.clear();
  EXPECT_TRUE(RECDTest_Exit());
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "There is no RECD measurement to write.");
  EXPECT_FLOAT_EQ(fittingState().DSLEarRight.curve(DSLAudRECD).DSLYDataVal[3], 7.0f);
  EXPECT_EQ(fittingState().nal.NALRECDEntryType[1], 0);
}

TEST_F(RecdMeasurementTest, AQ9KPureToneRunAveragesTheNeighboursAt250And750Hz) {
  auto& sim = analyzer("Q9K", 1);
  sim::setLevelStatusScript(sim, {2});  // not levelled, as a RECD run needs
  std::vector<sim::PointReading> table;
  for (std::int16_t f : {200, 300, 500, 700, 800, 1000, 1500, 2000, 3000, 4000, 6000, 8000})
    table.push_back({f, 7000, static_cast<std::int16_t>(6000 + f / 10)});
  sim::setPointTable(sim, table);
  FrmRECD_Load();
  runRECDTest();
  EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().text : "");
  EXPECT_EQ(recdWindow().lblval1[0].Caption, "60.2");  // (60.20 + 60.30) / 2, half to even
  EXPECT_EQ(recdWindow().lblval1[0].ForeColor, kRed);
  EXPECT_EQ(recdWindow().lblval1[1].Caption, "60.5");
  EXPECT_EQ(recdWindow().lblval1[1].ForeColor, kBlack);
  // No coupler values yet: no RECD.
  EXPECT_EQ(row(recdWindow().lblval3), std::vector<std::string>(10, ""));

  // A coupler run at the same level, then the RECD.
  runTypeClicked(1);
  EXPECT_FALSE(recdWindow().SSOption1[0]);
  table.clear();
  for (std::int16_t f : {200, 300, 500, 700, 800, 1000, 1500, 2000, 3000, 4000, 6000, 8000})
    table.push_back({f, 7000, static_cast<std::int16_t>(5500 + f / 10)});
  sim::setPointTable(sim, table);
  runRECDTest();
  EXPECT_EQ(recdWindow().lblval3[1].Caption, "5");
  EXPECT_EQ(recdWindow().lblval3[0].ForeColor, kRed);
  EXPECT_TRUE(recdWindow().couplerUnsaved);
  EXPECT_EQ(sequenceLogEndingWith(sim, testing::at(cmdSetSignal, {0})).back(), testing::at(cmdSetSignal, {0}));
}

TEST_F(RecdMeasurementTest, TheCouplerFileKeepsTheLastCouplerRun) {
  // Missing: no values and no file made.
  EXPECT_FALSE(ReadFromFile());
  EXPECT_FALSE(std::filesystem::exists(couplerFile()));

  for (std::size_t i = 0; i < 10; ++i) recdWindow().lblval2[i].Caption = std::to_string(10 + i);
  recdWindow().lblval2[4].Caption = "";
  recdWindow().Text1[1] = "60";
  recdWindow().couplerUnsaved = true;
  ASSERT_TRUE(SaveToFile());
  EXPECT_FALSE(recdWindow().couplerUnsaved);
  ASSERT_EQ(std::filesystem::file_size(couplerFile()), 44u);
  {
    std::ifstream in(couplerFile(), std::ios::binary);
    std::array<unsigned char, 44> bytes{};
    in.read(reinterpret_cast<char*>(bytes.data()), 44);
    const std::array<unsigned char, 4> sixty{0x00, 0x00, 0x70, 0x42};  // 60.0f, little-endian
    EXPECT_TRUE(std::equal(sixty.begin(), sixty.end(), bytes.begin() + 40));
  }
  recdWindow() = RecdWindowModel{};
  ASSERT_TRUE(ReadFromFile());
  EXPECT_EQ(recdWindow().lblval2[0].Caption, "10");
  EXPECT_EQ(recdWindow().lblval2[4].Caption, "");
  EXPECT_EQ(recdWindow().Text1[1], "60");

  // A 40-byte file fills the values and leaves the level box.
  std::filesystem::resize_file(couplerFile(), 40);
  recdWindow() = RecdWindowModel{};
  ASSERT_TRUE(ReadFromFile());
  EXPECT_EQ(recdWindow().lblval2[9].Caption, "19");
  EXPECT_EQ(recdWindow().Text1[1], "70");

  // A folder that cannot be written keeps the old file.
  std::filesystem::permissions(programFolder(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  recdWindow().lblval2[0].Caption = "99";
  testing::boundByFilePermissions([] { EXPECT_FALSE(SaveToFile()); });
  EXPECT_EQ(boxes.last().text.rfind("SaveToFile_ERR: ", 0), 0u);
  std::filesystem::permissions(programFolder(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_EQ(std::filesystem::file_size(couplerFile()), 40u);
}

// A coupler file whose numbers no whole number of the window holds (left
// by another program, or damaged): the RECD of such a value is no value,
// and a source level beyond any is refused as the original's conversion
// refused it, with its box.
TEST_F(RecdMeasurementTest, CouplerValuesBeyondAnyWholeNumberGiveNoRecd) {
  const auto write = [this](float value, float level) {
    std::ofstream out(couplerFile(), std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 11; ++i) {
      const float v = i == 10 ? level : i == 3 ? value : 10.0f;
      out.write(reinterpret_cast<const char*>(&v), 4);
    }
  };
  write(-8.59e9f, 60.0f);
  recdWindow() = RecdWindowModel{};
  ASSERT_TRUE(ReadFromFile());
  for (ValueLabel& real : recdWindow().lblval1) real.Caption = "60";
  computeRECD();
  EXPECT_EQ(recdWindow().lblval3[0].Caption, "50");
  EXPECT_EQ(recdWindow().lblval3[3].Caption, "");
  EXPECT_EQ(recdWindow().Text1[1], "60");

  write(10.0f, 1.0e30f);
  recdWindow() = RecdWindowModel{};
  boxes.clear();
  EXPECT_FALSE(ReadFromFile());
  EXPECT_EQ(boxes.last().text, "ReadFromFile_ERR: Overflow");
  EXPECT_EQ(recdWindow().Text1[1], "70");
}

TEST_F(RecdMeasurementTest, TheSourceLevelEntryKeepsTo50To70InStepsOf5) {
  // Digits are taken; a letter or a sign is refused and said; a level past
  // 70, or one that no further digit brings to 50, stays as typed and is
  // said.
  struct Key {
    const char* text;
    char typed;
    bool taken;
    bool outside;
  };
  const NumberField level = sourceLevelField();
  for (const Key& k : {Key{"", '5', true, false}, Key{"6", '9', true, false}, Key{"", 'a', false, false},
                       Key{"", '-', false, false}, Key{"7", '5', true, true}, Key{"", '4', true, true},
                       Key{"60", '5', true, true}}) {
    const NumberKeyResult read = typeNumberKey(k.text, k.typed, level, false, false);
    EXPECT_EQ(!read.refused, k.taken) << k.text << " + " << k.typed;
    EXPECT_EQ(read.outside, k.outside) << k.text << " + " << k.typed;
    if (read.refused || read.outside) {
      EXPECT_NE(refusalWords(read, k.typed, level).find("50 to 70"), std::string::npos);
    }
  }
  // A paste is read whole: digits are taken, anything else refused whole.
  for (const char* text : {"", "5", "65", "070"}) EXPECT_TRUE(sourceLevelTextTaken(text)) << text;
  for (const char* text : {"abc", "6,5", "6.5", "-5", " 65", "65 dB", "\x16"}) EXPECT_FALSE(sourceLevelTextTaken(text)) << text;
  struct Case {
    const char* text;
    void (*move)(int);
    const char* result;
  };
  // Left, a level is what was typed: never held at a limit nobody typed.
  const Case cases[] = {{"45", levelLostFocus, "45"}, {"95", levelLostFocus, "95"}, {"", levelLostFocus, ""},
                        {"52", levelSpinDown, "52"},  {"57", levelSpinDown, "52"},  {"40", levelSpinDown, "50"},
                        {"67", levelSpinUp, "70"},    {"70", levelSpinUp, "70"},    {"60", levelSpinUp, "65"}};
  for (const Case& c : cases) {
    recdWindow().Text1[0] = c.text;
    c.move(0);
    EXPECT_EQ(recdWindow().Text1[0], c.result) << c.text;
  }
  // What uses a level takes one of 50 to 70, or names the box and goes no
  // further.
  for (const auto& [text, stands] : {std::pair{"55", true}, std::pair{"75", false}, std::pair{"4", false},
                                     std::pair{"", false}}) {
    boxes.clear();
    EXPECT_EQ(sourceLevelStands("Text1(0)", "Real ear source level (dB HL)", text, "The measurement does not start"),
              stands)
        << text;
    if (!stands) EXPECT_EQ(boxes.last().text.rfind("'Real ear source level (dB HL)' holds ", 0), 0u) << boxes.last().text;
  }
}

}  // namespace
}  // namespace orvalis

namespace orvalis {
namespace {

using namespace measure;

TEST_F(RecdMeasurementTest, TheKL82ReadsItsRecdByVersion) {
  // The analyzer's curve status stands below the RECD curve until the panel
  // key 2 has been pressed often enough; version 220 counts one lower.
  struct Case {
    std::uint16_t version;
    int presses;
    std::int16_t readyStatus;
    std::vector<std::int16_t> curve;  // hundredths at 250 .. 8000 Hz
    bool readsCurve, readsByFrequency;
    std::int16_t curveLevel;  // the curve header's source level, hundredths
    float storedLevel;        // what the transfer stores with the RECD
  };
  const std::vector<std::int16_t> measured{250, 350, 450, 550, 750, 950, 950, 1050, 1150, 1350};
  const std::vector<std::int16_t> empty{0, -32768, 0, 0, 0, 0, 0, 0, 0, 0};
  const Case cases[] = {
      // The level comes from the curve whose values are shown; read frequency
      // by frequency, or with no level in the curve, the box's stands.
      {220, 2, 3, measured, false, true, 6000, 70},  // status 3 counts as 4
      {221, 3, 4, measured, false, true, 6000, 70},  // frequency by frequency
      {222, 0, 4, measured, true, false, 5450, 54},  // the curve first
      {222, 0, 4, measured, true, false, -32768, 70},
      {222, 1, 4, empty, true, true, 6000, 70},  // nothing usable in it: frequency by frequency
  };
  // The by-frequency values the source-level reading gives at each set
  // frequency; 8000 Hz holds none.
  std::vector<sim::LevelAtFrequency> byFrequency;
  const std::int16_t frequencies[] = {250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000};
  for (std::size_t i = 0; i < 9; ++i) byFrequency.push_back({frequencies[i], static_cast<std::int16_t>(measured[i] + 100)});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + (c.curve == empty ? " empty" : ""));
    simulators.clear();
    closeInstrumentPort(0);
    recdWindow() = RecdWindowModel{};
    auto& sim = addInstrument(1, sim::withVersion(sim::yarvixProfile("KL82"), c.version));
    sim::installCurveStore(sim);
    sim::installFrontPanel(sim);
    sim::installFittingMeasurement(sim);
    sim::setMenuState(sim, {25, 0});
    sim::setRecdCurveReadyAfterPresses(sim, c.presses, c.readyStatus);
    sim::setSourceLevelByFrequency(sim, byFrequency);
    sim::setCurve(sim, 4, recdCurve(c.curve, c.curveLevel));
    runRECDTest();
    EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().text : "");
    std::size_t curveReads = 0, levelReads = 0, presses = 0;
    const auto log = sequenceLogEndingWith(sim, testing::at(cmdSetRemoteControl, {0}));
    for (const auto& p : log) {
      if (p.code == static_cast<std::uint16_t>(cmdReadCurve)) ++curveReads;
      if (p.code == static_cast<std::uint16_t>(cmdReadSourceLevel)) ++levelReads;
      if (p == testing::at(cmdPressKey, {2})) ++presses;
    }
    EXPECT_EQ(curveReads, c.readsCurve ? 1u : 0u);
    EXPECT_EQ(levelReads, c.readsByFrequency ? 10u : 0u);
    EXPECT_EQ(presses, static_cast<std::size_t>(c.presses));
    // Whole dB, halves to even: from the curve 2.5 -> 2, 3.5 -> 4; by
    // frequency, one dB more at each set frequency: 3.5 -> 4, 4.5 -> 4, none at 8 kHz.
    const std::vector<std::string> expected =
        c.readsByFrequency ? std::vector<std::string>{"4", "4", "6", "6", "8", "10", "10", "12", "12", ""}
                           : std::vector<std::string>{"2", "4", "4", "6", "8", "10", "10", "10", "12", "14"};
    EXPECT_EQ(row(recdWindow().lblval3), expected);
    EXPECT_EQ(recdWindow().Label4[2], "RECD Meas");
    ASSERT_TRUE(writeRECDToDSL());
    EXPECT_FLOAT_EQ(fittingState().DSLEarRight.curve(DSLAudRECD).DSLInputVal[0], c.storedLevel);
  }
}

}  // namespace
}  // namespace orvalis
