// The session's start from the defaults in a real settings file: the range
// checks, the conversions that fail, the storing of the session as defaults
// and the factory values.
#include <gtest/gtest.h>

#include <functional>

#include "ansisession/AnsiSession.h"
#include "shell/Clock.h"
#include "shell/IniSettings.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/graph/GraphModels.h"
#include "support/TempProgramFolder.h"

namespace orvalis::ansi {
namespace {

// The key DEFTestName exists in both sections with different effects: here it sets testName, in
// the ANSI section ansiTestName. A key is therefore always given together with its section.
constexpr std::string_view general = sections::kGeneralSessionDefaults;
constexpr std::string_view ansiSection = sections::kAnsiSessionDefaults;

// The session, the default records, the shell state and the clock outlive a single test, so the
// fixture resets or replaces them before each one. Every test works on a settings file in its own
// temporary folder.
class AnsiDefaults : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the folder is made here. The file appears with a test's first write, so a test that
    // writes nothing starts from defaults alone.
    std::filesystem::create_directories(home / "NOAHModule");
    shellState().settingsFilePath = settingsFile;
    ansiSession() = AnsiSession{};
    ansiDefaultRecords() = AnsiDefaultRecords{};
    // The clock handed over is a member of the fixture and dies with it, so the former one is kept
    // and put back in TearDown. Otherwise later code would read the time through a dangling
    // pointer.
    previousClock = setClock(&clock);
  }
  void TearDown() override { setClock(previousClock); }

  void write(std::string_view section, const std::string& key, const IniValue& value) {
    // A failed ASSERT in a helper leaves only the helper. The test is marked as failed but runs on
    // without the key.
    ASSERT_TRUE(WriteIniValue(settingsFile, section, key, value));
  }
  std::string read(std::string_view section, const std::string& key) { return ReadIniValue(settingsFile, section, key); }

  testing::TempProgramFolder home;
  // Built from home, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  std::string settingsFile = (home / "NOAHModule/Orvalis290S.ini").string();
  // Month, day, minute and second have one digit, so the expected texts 2026-03-04 and 10:05:09
  // also prove the padding with zeros.
  ManualClock clock{LocalDateTime{2026, 3, 4, 10, 5, 9, 0}};
  Clock* previousClock = nullptr;
  ScriptedMessageBoxes boxes;
};

TEST_F(AnsiDefaults, AFileWithoutTheSectionsGivesTheDefaultSession) {
  initializeANSITestSession();
  const AnsiSession& s = ansiSession();
  EXPECT_EQ(s.ear, 2);
  EXPECT_EQ(s.aidType, 1);
  EXPECT_EQ(s.noiseReduction, 0);
  EXPECT_EQ(s.hfaSelection, 3);
  EXPECT_FALSE(s.check12dB);
  EXPECT_FALSE(s.io250 || s.io500 || s.io1k || s.io4k);
  EXPECT_TRUE(s.io2k);
  EXPECT_EQ(s.curves[0].name, "OSPL90 -O-");
  EXPECT_EQ(s.curves[1].name, "RESP -R-");
  EXPECT_EQ(s.curves[2].name, "SPLITS -S-");
  EXPECT_EQ(s.testName, "Hearing Aid Test");
  EXPECT_EQ(s.ansiTestName, "ANSI Test");
  EXPECT_TRUE(s.measurementsCleared);
  EXPECT_EQ(s.sessionStatus, 0);
  EXPECT_EQ(s.testDate, "2026-03-04");
  EXPECT_EQ(s.testTime, "10:05:09");
  // Point i of a curve lies at (i + 1) * 100 Hz, so the last of the 80 points, index 79, is 8000
  // Hz.
  EXPECT_EQ(s.curves[1].frequency[79], 8000);
  EXPECT_EQ(s.curves[1].level[0], noValue);
  EXPECT_EQ(s.attackRelease[4].frequency, 4000);
  EXPECT_TRUE(s.curveSymbolPicture[0].ends_with("/pictures/ANSI_OSPL90Crv.bmp"));
  EXPECT_TRUE(s.curveNumberPicture[0].ends_with("Num1.gif"));
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_FALSE(graphEventFlags().suppressControlEvents);
}

// The check gets the records as well as the session, because a refused value has to be replaced in
// both.
struct KeyCase {
  std::string_view section;
  std::string key;
  std::string value;
  std::function<void(const AnsiSession&, const AnsiDefaultRecords&)> check;
};

TEST_F(AnsiDefaults, EachKeyIsRangeCheckedAsItIsApplied) {
  // Refused numbers fall back to the default: ear 0 or 5 becomes 2, noise reduction 5 or -1
  // becomes 0. The aid type is no plain range, since 0 and 4 are taken but 3 between them is
  // refused and gives 1. An empty test name is replaced by a text in the general section but stays
  // empty in the ANSI section.
  const std::vector<KeyCase> cases = {
      {general, "defCurrentEar", "1", [](auto& s, auto&) { EXPECT_EQ(s.ear, 1); }},
      {general, "defCurrentEar", "0", [](auto& s, auto&) { EXPECT_EQ(s.ear, 2); }},
      {general, "defCurrentEar", "5", [](auto& s, auto&) { EXPECT_EQ(s.ear, 2); }},
      {general, "DEFAnalyzerAidType", "3",
       [](auto& s, auto& d) { EXPECT_EQ(s.aidType, 1); EXPECT_EQ(d.general.analyzerAidType, 1); }},
      {general, "DEFAnalyzerAidType", "8", [](auto& s, auto& d) { EXPECT_EQ(s.aidType, 1); EXPECT_EQ(d.general.analyzerAidType, 1); }},
      {general, "DEFAnalyzerAidType", "-1", [](auto& s, auto&) { EXPECT_EQ(s.aidType, 1); }},
      {general, "DEFAnalyzerAidType", "0", [](auto& s, auto&) { EXPECT_EQ(s.aidType, 0); }},
      {general, "DEFAnalyzerAidType", "4", [](auto& s, auto&) { EXPECT_EQ(s.aidType, 4); }},
      {general, "defNoiseReduction", "5", [](auto& s, auto& d) { EXPECT_EQ(s.noiseReduction, 0); EXPECT_EQ(d.general.noiseReduction, 0); }},
      {general, "defNoiseReduction", "-1", [](auto& s, auto&) { EXPECT_EQ(s.noiseReduction, 0); }},
      {general, "defNoiseReduction", "3", [](auto& s, auto&) { EXPECT_EQ(s.noiseReduction, 3); }},
      {general, "DEFTestName", "", [](auto& s, auto&) { EXPECT_EQ(s.testName, "General Hearing Aid Measurements"); }},
      {ansiSection, "DEFTestName", "", [](auto& s, auto&) { EXPECT_EQ(s.ansiTestName, ""); }},
      {ansiSection, "DEFAnsiType", "1", [](auto& s, auto&) { EXPECT_EQ(s.ansiType, 3); }},
      {ansiSection, "DEFHFAFrequencies", "6", [](auto& s, auto&) { EXPECT_EQ(s.hfaSelection, 6); }},
      {general, "DEF Yarvix Analyzer Info Get On Connection", "False",
       [](auto& s, auto&) { EXPECT_FALSE(s.analyzerInfoGetOnConnection); EXPECT_TRUE(s.analyzerInfoSaveAsDefault); }},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.key + " = " + c.value);
    // Each case must see its own key alone, so the file goes as well as the values in memory. A
    // key left from the case before would be read again.
    std::filesystem::remove(settingsFile);
    ansiSession() = AnsiSession{};
    ansiDefaultRecords() = AnsiDefaultRecords{};
    write(c.section, c.key, IniValue(c.value));
    initializeANSITestSession();
    c.check(ansiSession(), ansiDefaultRecords());
    // A number out of range is replaced silently; only a text that does not convert brings up a
    // box.
    EXPECT_EQ(boxes.count(), 0u);
  }
}

TEST_F(AnsiDefaults, GetOnConnectionIsTakenOnlyWhenTheAnalyzerDataAreDefaults) {
  // With this key false, the false below is ignored and both flags stay true. The table above
  // shows the other side: without this key, the same false is applied.
  write(general, "DEF Yarvix Analyzer Info Save as Default", IniValue(false));
  write(general, "DEF Yarvix Analyzer Info Get On Connection", IniValue(false));
  initializeANSITestSession();
  EXPECT_TRUE(ansiSession().analyzerInfoGetOnConnection);
  EXPECT_TRUE(ansiSession().analyzerInfoSaveAsDefault);
}

TEST_F(AnsiDefaults, AKeyThatDoesNotConvertKeepsItsDefaultAndTheLaterKeysAreRead) {
  write(general, "DEFAnalyzerAidType", IniValue("two"));
  write(general, "defCurrentEar", IniValue("1"));
  // An empty text fails as a number, though it is valid for a name. With "two" and "maybe" that
  // makes three failures, each with its own box.
  write(general, "defNoiseReduction", IniValue(""));
  write(ansiSection, "DEFCheck12dB", IniValue("maybe"));
  write(ansiSection, "DEFHFAFrequencies", IniValue("5"));
  initializeANSITestSession();
  EXPECT_EQ(ansiSession().aidType, 1);
  EXPECT_EQ(ansiSession().ear, 1);
  EXPECT_FALSE(ansiSession().check12dB);
  EXPECT_EQ(ansiSession().hfaSelection, 5);
  EXPECT_EQ(ansiSession().noiseReduction, 0);
  ASSERT_EQ(boxes.count(), 3u);
  for (const std::string& t : boxes.texts()) EXPECT_TRUE(t.starts_with("getNewAnsiTestSessionDEFAULTS_ERR: ")) << t;
}

TEST_F(AnsiDefaults, SaveSettingsWritesTheSessionAndBlanksWhatIsNotKept) {
  initializeANSITestSession();
  AnsiSession& s = ansiSession();
  s.aidManufacturer = "Hearwell";
  s.aidModel = "HW 10";
  s.aidStyle = "ITE";
  s.aidInfoSaveAsDefault = true;
  s.analyzerInfoSaveAsDefault = false;
  s.analyzerModel = "KL82";
  s.curves[2].name = "Coil";
  s.hfaSelection = 4;
  // The order matters: this call copies the session into the default records, and the next one
  // writes the records to the file. Swapped, the file would receive the records as they were
  // before the changes.
  writeToNewAnsiDEFAULTSessionSettings();
  SetNewAnsiTestSessionDEFAULTS();
  EXPECT_EQ(read(general, "DEF Aid Manufacturer"), "Hearwell");
  EXPECT_EQ(read(general, "DEF Aid Model"), "HW 10");
  EXPECT_EQ(read(general, "DEF Aid Style"), "ITE");
  // The session still holds KL82, but with analyzerInfoSaveAsDefault off a blank is stored in its
  // place.
  EXPECT_EQ(read(general, "DEF Yarvix Analyzer Model"), "");
  EXPECT_EQ(read(ansiSection, "Default Curve Name 2"), "Coil");
  EXPECT_EQ(read(ansiSection, "DEFHFAFrequencies"), "4");
  EXPECT_EQ(read(ansiSection, "DEFIO2K"), "True");

  // The second save goes to the same file, so the values stored above must be overwritten, not
  // just skipped. Texts become empty and the battery numbers become 0.
  s.aidInfoSaveAsDefault = false;
  writeToNewAnsiDEFAULTSessionSettings();
  SetNewAnsiTestSessionDEFAULTS();
  EXPECT_EQ(read(general, "DEF Aid Manufacturer"), "");
  EXPECT_EQ(read(general, "DEF Aid Style"), "");
  EXPECT_EQ(read(general, "DEF Aid Battery Size"), "0");
  EXPECT_EQ(read(general, "DEF Aid Battery Type"), "0");
}

TEST_F(AnsiDefaults, FactoryValuesStayInMemoryUntilSaved) {
  write(ansiSection, "DEFHFAFrequencies", IniValue(5));
  initializeANSITestSession();
  // This fills only the default records; the next call carries them into the session. The factory
  // values 1 and true differ from the plain defaults 3 and false, so the checks can tell them
  // apart, while the file keeps its 5.
  getNewAnsiTestSessionFACTORY_DEFAULTS();
  readnewANSI_DEFAULTSessionSettings();
  EXPECT_EQ(ansiSession().hfaSelection, 1);
  EXPECT_TRUE(ansiSession().check12dB);
  EXPECT_EQ(ansiDefaultRecords().general.aidStyle, "");
  EXPECT_EQ(read(ansiSection, "DEFHFAFrequencies"), "5");
}

TEST_F(AnsiDefaults, ABatteryTypeBeyondSixteenBitsIsRefusedWithItsBox) {
  initializeANSITestSession();
  // The session can hold 70000, but a signed 16-bit field ends at 32767. Cut to 16 bits it would
  // turn into 4464, a believable wrong number, so the record must keep its 0.
  ansiSession().batteryType = 70000;
  writeToNewAnsiDEFAULTSessionSettings();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_TRUE(boxes.last().text.starts_with("writeToNewAnsiDEFAULTSessionSettings_ERR: "));
  EXPECT_EQ(ansiDefaultRecords().ansi.batteryType, 0);
  // The flag must be down after a failure too, not only after a normal run.
  EXPECT_FALSE(graphEventFlags().suppressControlEvents);
}

TEST_F(AnsiDefaults, ClearingKeepsTheSettingsAndRenewsTheTestData) {
  initializeANSITestSession();
  // A reference to the shared session, so the checks below see what the clearing did to it.
  AnsiSession& s = ansiSession();
  s.measurementsCleared = false;
  s.hfaOspl90 = 110.5f;
  // A setting, not a result: it keeps its 50 while the measured hfaOspl90 goes back to noValue.
  s.fogSourceLevel = 50.0f;
  s.notes = "kept?";
  s.sessionStatus = 3;
  s.telecoil = true;
  initializeALLANSIMeasurementData();
  EXPECT_TRUE(s.measurementsCleared);
  EXPECT_EQ(s.hfaOspl90, noValue);
  EXPECT_EQ(s.fogSourceLevel, 50.0f);
  EXPECT_EQ(s.notes, "");
  EXPECT_EQ(s.sessionStatus, 0);
  EXPECT_TRUE(s.telecoil);
}

}  // namespace
}  // namespace orvalis::ansi
