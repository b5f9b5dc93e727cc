// The defaults pass run on every start.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "profile/ProfileFile.h"
#include "shell/IniSettings.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ProgramFolder.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/SettingsDefaults.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "support/TempProgramFolder.h"

using namespace orvalis;
using orvalis::testing::readFile;
using orvalis::testing::TempProgramFolder;
using orvalis::testing::writeFile;

namespace {

// The settings file as an older program left it: one key of a section gone
// (the program never deletes a key). True when it was there.
bool removeKeyLine(const std::string& file, const std::string& section, const std::string& key) {
  // The whole file is read before anything is written, because the result goes back to the same
  // path.
  std::istringstream in(readFile(file));
  std::string out, line;
  bool inSection = false, removed = false;
  while (std::getline(in, line)) {
    // Each header line switches the flag on or off, so a key of the same name in another section
    // stays. "Curve0", for one, stands in several colour sections.
    if (!line.empty() && line[0] == '[') inSection = line == "[" + section + "]";
    // The equals sign belongs to the match: "Curve1=" must not take away "Curve10=". Only the
    // first match in the section goes.
    if (inSection && !removed && line.rfind(key + "=", 0) == 0) {
      removed = true;
      continue;
    }
    // getline drops the line end, so it is put back for every line kept.
    out += line + "\n";
  }
  writeFile(file, out);
  return removed;
}

// What a first start writes, section by section, in the order written.
const char* const kFreshFile = R"([HELP File Settings]
Main Help File Location={HOME}/Help/Orvalis.chm
[Aid Type]
Linear=1
Compression=2
Programmable=3
Digital=4
Other=5
[Aid SubType]
ITE=1
BTE=2
Canal=3
CIC=4
Body=5
[Manufacturer Type]
Hearing Aid=1
Analyzer=2
Audiometer=3
Audiometer & Analyzers=4
Other=5
All=6
[Battery Type]
Zinc-Air=1
High Output Zinc-Air=2
Silver=3
Alkaline=4
Mercury=5
Other=6
[Battery Size]
13=1
312=2
10A=3
5=4
675=5
AA=6
Other=7
[Instrument Type]
Audiometer=1
Analyzer=2
Aid Programmer=3
Audiometer & Analyzer=4
[Com Ports]
Analyzer Port=2
Audiometer Port=2
[BaudRates]
BaudRate0=227
BaudRate1=227
BaudRate2=227
BaudRate3=227
BaudRate4=227
BaudRate5=227
BaudRate6=227
BaudRate7=227
BaudRate8=227
[DB Files]
Default={HOME}/Orvalis0.mdb
SaveBackUpOnExit=False
[Audiometric]
Audiometer=1
Conversion=0
[AU47 Resp]
Air=70 90 110 110 110 110 110 110 110 110 90 90 90 90
Bone=40 40 60 60 60 70 70 70 60 50 50 50 50 50
Spkr=120 120 120 120 120 120 120 120 120 120 120 120 120 120
[AU49 Resp]
Air=70 90 120 120 120 120 120 120 120 110 100 90 90 90
Bone=40 40 60 60 60 70 70 70 60 50 50 50 50 50
Spkr=120 120 120 120 120 120 120 120 120 120 120 120 120 120
[AU58 Resp]
Air=70 90 120 120 120 120 120 120 120 110 100 90 90 90
Bone=40 40 60 60 60 70 70 70 60 50 50 50 50 50
Spkr=120 120 120 120 120 120 120 120 120 120 120 120 120 120
[Yarvix Latest Version]
KL86=3.4
Q9K=4.51
KL82=2.0
AU49=1
AU47=1
[Report Parameters]
LogoPath=
Header1=
Header2=
header3=
ShowHeader=0
ShowLogo=0
[Audio Color Settings R]
Curve0=&HFF&
Curve1=&HFF&
Curve2=&H80&
Curve3=&HC0&
Curve4=&HC0&
Curve5=&H2136CB&
Curve6=&H2136CB&
Curve7=&H2136CB&
Curve8=&H0
Curve9=&H0
[Audio Color Settings L]
Curve0=&HC00000&
Curve1=&HC00000&
Curve2=&H800080&
Curve3=&HFF0000&
Curve4=&HFF0000&
Curve5=&H800000&
Curve6=&H800000&
Curve7=&H800000&
Curve8=&H0
Curve9=&H0
[General Color Settings]
Curve0=&H00404040
Curve1=&H00800080
Curve2=&H00C00000 
Curve3=&H000000FF
Curve4=&H00800000
Curve5=&H00FF00FF
Curve6=&H00004080
Curve7=&H000080FF
Curve8=&H00008080
Curve9=&H00FF0000
Curve10=&H00808000
Curve11=&H00C00000
[Test Color Settings]
Curve0=&H000000FF
Curve1=&H00C000C0
Curve2=&H00C00000 
Curve3=&H00800000
Curve4=&H00000000
[DSLTest Color Settings]
Curve0=&H00404040
Curve1=&H00800080
Curve2=&H00C00000 
Curve3=&H800000
Curve4=&HFF
Curve5=&H00A65428
Curve6=&H00A65428
Curve7=&H00008000
Curve8=&H00008000
Curve9=&H00404000
Curve10=&H00404000
Curve11=&H000000FF
Curve12=&H000000FF
Curve13=&HFF0000
Curve14=&H800000
Curve15=&HFF8080
Curve16=&H404040
Curve17=&H9A721F
Curve18=&H404040 
Curve19=&H9A721F
Curve20=&HFF
Curve21=&H800000 
Curve22=&HFF0000
Curve23=&H800000
Curve24=&HFF8080
[DSLTest NAL General Curve Color Settings]
Curve0=&H00A65428
Curve1=&H00008000
Curve2=&H00404000
Curve3=&H000040C0
)";

// The search goes on behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again. The searched text must not be empty, since an empty one matches
// everywhere and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Gives each test its own program folder and freshly reset shared state. The folder is declared
// first and so is destroyed after the other members.
struct DefaultsPass : ::testing::Test {
  TempProgramFolder home;
  std::string file;
  ScriptedMessageBoxes boxes;

  void SetUp() override {
    // The settings file lies in this folder, and the pass does not create it: without it the pass
    // fails, as the last test of this fixture shows.
    std::filesystem::create_directories(home / "NOAHModule");
    file = settingsFilePathFor(home.path());
    // These objects are shared by the whole process and would carry values over from an earlier
    // test. The path is set after the reset because it is itself part of the state being reset.
    shellState() = ShellState{};
    shellState().settingsFilePath = file;
    shellTables() = ShellTables{};
    reportHeaderGlobals() = ReportHeaderGlobals{};
  }


  // Only the temporary folder differs from run to run, so it is filled in here. The blanks at the
  // end of some colour lines in the expected text are part of what is compared and must survive
  // editing.
  std::string expectedFresh() const { return replaceAll(kFreshFile, "{HOME}", home.path().string()); }
  // A failed ASSERT in this helper leaves only the helper. The test that called it is marked as
  // failed but runs on.
  void set(std::string_view section, std::string_view key, const IniValue& v) {
    ASSERT_TRUE(WriteIniValue(file, section, key, v));
  }
};

// The file is compared as one text, so the order of sections and keys, the spelling and the blanks
// all count. The checks after it look at what the same pass left in memory.
TEST_F(DefaultsPass, FirstStartWritesEveryDefaultSetAndReadsTheSettings) {
  EXPECT_TRUE(InitIniDefaults());
  EXPECT_EQ(readFile(file), expectedFresh());
  EXPECT_TRUE((boxes.count() == 0));

  const ShellState& s = shellState();
  std::string folder = home.path().string();
  EXPECT_EQ(s.templateDatabasePath, folder + "/Templates/OrvalisTemp0.mdb");
  EXPECT_EQ(s.helpFilePath, folder + "/Help/Orvalis.chm");
  EXPECT_FALSE(s.backupOnExit);
  // The expected file has no "Orvalis System" section, so this format and the other general
  // settings below are defaults held in memory only.
  EXPECT_EQ(s.generalDateFormat, "yyyy/mm/dd");

  const ShellTables& t = shellTables();
  EXPECT_EQ(t.generalTimeFormat, "hh:mm");
  EXPECT_EQ(t.onlineRealEarCurveNumber, 2);
  EXPECT_EQ(reportHeaderGlobals().paperSizeCode, 1);
  EXPECT_EQ(reportHeaderGlobals().symbolStandard, 1);
  // Symbol standard 1 selects this picture; standard 2 gives the British one, as a later test
  // checks.
  EXPECT_EQ(t.picAudiogramRightAir, folder + "/pictures/OSymbol.bmp");
  EXPECT_TRUE(t.showGraphLines);
  EXPECT_TRUE(t.showGraphSymbols);
  EXPECT_FALSE(t.patientRspSwitch || t.noRspOnMaxHL || t.eraseOnNoRsp);
  EXPECT_EQ(t.targetConversionRule, 1);
  EXPECT_FALSE(t.responseCurveNames.manual);
  EXPECT_EQ(t.responseCurveNames.names[0], "Curve 1");
  EXPECT_EQ(t.responseCurveNames.names[11], "Curve 12");
  EXPECT_TRUE(t.autoBaudSearch);
  // Sort orders come back trimmed; nothing of them is written.
  EXPECT_EQ(t.sortOrderTexts.officeClient, "cliLastName, cliName");
  EXPECT_EQ(t.sortOrderTexts.officeClientsAids, "aidModel, aidSerialNo");
  EXPECT_EQ(t.sortOrderTexts.listClient, "cliLastName, cliname");
  EXPECT_EQ(t.sortOrderTexts.listAidRepair, "aidmodel, aidSerialNo, RepSentDate");
  EXPECT_EQ(t.sortOrderTexts.testAidTests, "tstDate, tstTime");
}

// The second pass finds each key it probes for, so it must leave the file exactly as it was, with
// no section repeated or moved.
TEST_F(DefaultsPass, SecondStartWritesNothingNew) {
  ASSERT_TRUE(InitIniDefaults());
  std::string first = readFile(file);
  ASSERT_TRUE(InitIniDefaults());
  EXPECT_EQ(readFile(file), first);
  EXPECT_TRUE((boxes.count() == 0));
}

// For most of the sections tried here one probe key stands for the whole section: while it is
// there, edits stay and other missing keys are not restored. Baud rates are filled in key by key
// instead, so BaudRate4 returns as 227 while the edited BaudRate2 stays 67.
TEST_F(DefaultsPass, ProbeKeysGuardTheirSections) {
  ASSERT_TRUE(InitIniDefaults());
  set("General Color Settings", "Curve5", "&H00123456");
  set("DSLTest Color Settings", "Curve3", "10900520");
  // The removal is asserted because a key that was never there would let the checks below pass
  // without testing a restored key.
  ASSERT_TRUE(removeKeyLine(file, "BaudRates", "BaudRate4"));
  set("BaudRates", "BaudRate2", 67);
  ASSERT_TRUE(removeKeyLine(file, "Com Ports", "Analyzer Port"));
  ASSERT_TRUE(InitIniDefaults());
  EXPECT_EQ(ReadIniValue(file, "General Color Settings", "Curve5"), "&H00123456");
  EXPECT_EQ(ReadIniValue(file, "DSLTest Color Settings", "Curve3"), "10900520");
  EXPECT_EQ(ReadIniValue(file, "BaudRates", "BaudRate4"), "227");
  EXPECT_EQ(ReadIniValue(file, "BaudRates", "BaudRate2"), "67");
  // The probe of "Com Ports" is the audiometer's key.
  EXPECT_EQ(ReadIniValue(file, "Com Ports", "Analyzer Port"), "");

  // Without its probe the whole section is written again, edits included.
  ASSERT_TRUE(removeKeyLine(file, "General Color Settings", "Curve0"));
  ASSERT_TRUE(InitIniDefaults());
  // The edit to &H00123456 is lost here: rewriting the section for the missing Curve0 puts the
  // default of Curve5 back as well.
  EXPECT_EQ(ReadIniValue(file, "General Color Settings", "Curve5"), "&H00FF00FF");
  EXPECT_EQ(ReadIniValue(file, "General Color Settings", "Curve0"), "&H00404040");
}

// The blanks at the end of some key names are part of the keys. A text such as "abc" for the curve
// number falls back to 2 without a warning, whereas 70000 for the same key stops the pass, as a
// later test shows.
TEST_F(DefaultsPass, ValuesReadFromAnExistingFile) {
  set("DB Files", "SaveBackUpOnExit", "1");
  set("Orvalis System", "Online Real Ear Curve", "abc");
  set("Orvalis System", "General Date Format", "dd/mm/yyyy");
  set("Orvalis System", "Audiometry: Standard Symbols ", 2);
  set("Orvalis System", "PRINTING: PaperSize ", 9);
  set("Orvalis Response Curves", "Response Curve Name 3", "  Aided  ");
  set("Yarvix Communication", "AutoBaudSearch", "false");
  set("HELP File Settings", "Main Orvalis Help File Location and Name", "/opt/help/own.chm");
  set("HELP File Settings", "Main Help File Location", "/left/as/it/was");
  ASSERT_TRUE(InitIniDefaults());
  EXPECT_TRUE((boxes.count() == 0));
  EXPECT_TRUE(shellState().backupOnExit);
  EXPECT_EQ(shellTables().onlineRealEarCurveNumber, 2);
  EXPECT_EQ(shellState().generalDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(reportHeaderGlobals().symbolStandard, 2);
  EXPECT_EQ(reportHeaderGlobals().paperSizeCode, 9);
  EXPECT_EQ(shellTables().picAudiogramRightAir, home.path().string() + "/pictures/British_AC_R.bmp");
  // The names in the file count from 1 and the array from 0, so name 3 is entry 2. The blanks
  // around it are trimmed.
  EXPECT_EQ(shellTables().responseCurveNames.names[2], "Aided");
  EXPECT_FALSE(shellTables().autoBaudSearch);
  // Two help keys with similar names exist. The path in memory comes from the longer one, and the
  // shorter one keeps its value in the file untouched.
  EXPECT_EQ(shellState().helpFilePath, "/opt/help/own.chm");
  EXPECT_EQ(ReadIniValue(file, "HELP File Settings", "Main Help File Location"), "/left/as/it/was");
  // Reading a format with its default writes nothing.
  EXPECT_EQ(ReadIniValue(file, "Orvalis System", "General Time Format"), "");
}

// "yes" is not accepted as a truth value. The pass writes and reads as it goes, so the failure at
// "DB Files" splits the sections: "Com Ports", which comes earlier, is written, and "Audiometric",
// which comes later, is not.
TEST_F(DefaultsPass, AValueThatDoesNotConvertStopsThePassWithTheWarning) {
  set("DB Files", "SaveBackUpOnExit", "yes");
  EXPECT_FALSE(InitIniDefaults());
  // This count is asserted because the next lines index the first box, which must exist.
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.asked()[0].text, "Problem occured while reading Orvalis.Std initialization file.");
  EXPECT_EQ(boxes.asked()[0].style.icon, BoxIcon::Exclamation);
  // Sets before the failure are written; the reads after it never happen.
  EXPECT_EQ(ReadIniValue(file, "Com Ports", "Audiometer Port"), "2");
  EXPECT_EQ(ReadIniValue(file, "Audiometric", "Audiometer"), "");
  const ShellTables& t = shellTables();
  // These are the start values from SetUp. A full pass would have filled in the sort orders and
  // formats and turned both flags below on, so finding them unchanged shows that those steps were
  // not reached.
  EXPECT_EQ(t.sortOrderTexts.officeClient, "");
  EXPECT_EQ(t.generalTimeFormat, "");
  EXPECT_EQ(shellState().generalDateFormat, "");
  EXPECT_FALSE(t.showGraphLines);
  EXPECT_FALSE(t.autoBaudSearch);
  // The paths of the first steps are set all the same.
  EXPECT_FALSE(shellState().helpFilePath.empty());
  EXPECT_FALSE(shellState().templateDatabasePath.empty());
}

// Each case plants one bad value in an otherwise missing file, so the pass gets through its
// earlier steps and stops at that value with a single warning.
TEST_F(DefaultsPass, LaterFailuresStopAtTheirStep) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Orvalis System", "PRINTING: PaperSize ", "A4"},
      {"Orvalis System", "Online Real Ear Curve", "70000"},
      {"Audiometric", "Erase On No Rsp", "maybe"},
      {"Orvalis Response Curves", "Manually Entered Curve Names", "x"},
      {"Yarvix Communication", "AutoBaudSearch", "on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The bad value of the case before would stop the pass first, so the file starts anew each
    // time. Boxes and tables are cleared for the same reason, while the shell state stays because
    // it holds the settings path.
    std::filesystem::remove(file);
    boxes.clear();
    shellTables() = ShellTables{};
    set(c.section, c.key, c.value);
    EXPECT_FALSE(InitIniDefaults());
    EXPECT_EQ(boxes.count(), 1u);
    // A completed pass turns this flag on, so finding it off shows that the pass ended at or
    // before the step that reads it.
    EXPECT_FALSE(shellTables().autoBaudSearch);
  }
}

TEST_F(DefaultsPass, MissingSettingsFolderGivesTheWarningAndDefaultsInMemory) {
  // Takes away the folder SetUp made, so the settings file cannot be created. The pass must report
  // this once, leave the folder missing and still set the help path in memory.
  std::filesystem::remove_all(home / "NOAHModule");
  EXPECT_FALSE(InitIniDefaults());
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_FALSE(std::filesystem::exists(home / "NOAHModule"));
  EXPECT_EQ(shellState().helpFilePath, home.path().string() + "/Help/Orvalis.chm");
}

}  // namespace
