// Every command that keeps settings a person chose, with a settings file
// that cannot take them: on a write-protected mount (its writes refused as
// read-only) and on a full disk (the fault library, loaded ahead of the C
// library, refuses them at the moment of the command). Each command says
// once, in one box, what was not kept and why; the settings file is as it
// was; nothing claims the settings were kept, and what the program reads
// from the file next (the next new fitting test's defaults, the next
// start's office) is the old. The boxes are drawn into
// build/test-artefacts/program/settings-not-kept/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>

#include "coupler/ansisession/AnsiSessionScreen.h"
#include "coupler/ansisession/AnsiSettings.h"
#include "db/OfficeDatabaseFile.h"
#include "db/manager/DatabaseManager.h"
#include "coupler/directional/PolarWindowModel.h"
#include "fitting/ClientDefaults.h"
#include "fitting/DslEnvironment.h"
#include "fitting/FittingState.h"
#include "fitting/SelectionState.h"
#include "jet/Connection.h"
#include "office/lists/SortEditor.h"
#include "reports/header/HeaderSettings.h"
#include "shell/IniSettings.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "shell/mainmenu/DateFormatChoice.h"
#include "support/BoxPicture.h"
#include "support/OfficeFolderSetUp.h"
#include "support/QtTestApp.h"
#include "support/TempProgramFolder.h"

bool faultLibraryIsLoaded();

namespace orvalis::testing {
namespace {

struct Command {
  const char* name;
  const char* notKept;  // how the box begins
  std::function<void()> run;
  // What the program reads next from the file, the same before and after.
  std::function<std::string()> readNext;
};

struct Refusal {
  const char* name;
  const char* fault;  // ORVALIS_FAULT_FAIL while the command runs
  const char* cause;  // what the box says of it
};

const Refusal kRefusals[] = {
    {"WriteProtectedMount", "open:Orvalis290S.ini:EROFS", "it, its folder or its disk is write-protected"},
    {"FullDisk", "write:Orvalis290S.ini:ENOSPC", "the disk is full"},
};

std::string defaultCompressionThreshold() {
  DSLEarData right;
  getDSLTestRegistry(1, right);
  return std::to_string(right.DSLCompTh);
}

const std::vector<Command>& commands() {
  static const std::vector<Command> all = {
      {"FittingDefaultsForAllClients", "The default settings for all clients could not be kept: ",
       [] {
         fittingState().DSLEarRight.DSLCompTh = 65;
         fittingState().DSLEarLeft.DSLCompTh = 55;
         DSLOptions_SaveAllClientsDefault();
       },
       defaultCompressionThreshold},
      {"FittingClientsOwnDefaults", "The fitting environment settings (kept for every client) could not be kept: ",
       [] {
         dslEnvironment().GraphLines = !dslEnvironment().GraphLines;
         fittingState().DSLClient.CliCode =
             static_cast<std::int32_t>(db::currentDatabase()->insert("Client", {{"CliName", "Ann"}}));
         DSLOptions_SaveAsDefault();
       },
       [] { return ReadIniValue(shellState().settingsFilePath, "DSL Environment", "Graph Lines"); }},
      {"AnsiSessionDefaults", "The default settings of the ANSI test session could not be kept: ",
       [] {
         ansi::AnsiSessionScreen screen;
         ansi::AnsiSettingsModel settings(screen);
         settings.controls.curveColours[1] = 255;
         settings.SaveAsDefault();
       },
       [] { return ReadIniValue(shellState().settingsFilePath, "ZRB Test Session ANSI Color Settings: ", "Curve1"); }},
      {"CurrentOffice", "The choice of '",
       [] {
         const std::string kept = shellState().currentDatabasePath;
         shellState().currentDatabasePath = kept + ".other";
         db::DatabaseManager().unload();
         shellState().currentDatabasePath = kept;
       },
       [] { return ReadIniValue(shellState().settingsFilePath, "DB Files", "Default"); }},
      {"SortOrder", "The sort order could not be kept: ",
       [] {
         office::lists::SortEditor editor;
         editor.open(1, {{"Clients", 1}}, 0, nullptr);
         editor.add(1);
         editor.saveSortOrders();
       },
       [] { return ReadIniValue(shellState().settingsFilePath, "Office Sort Orders", "Client"); }},
      {"ReportHeader", "The report header settings could not be kept: ",
       [] {
         reports::HeaderFormState header;
         header.lines = {"Clinic", "Main Street 1", "555-1000"};
         header.enableHeader = true;
         reports::saveReportHeaderSettings(header);
       },
       [] { return ReadIniValue(shellState().settingsFilePath, "Report Parameters", "Header1"); }},
      {"CurveColour", "The curve colour could not be kept: ",
       [] { directional::setCurrentCurveColor(directional::directionalWindowState(), 255); },
       [] { return ReadIniValue(shellState().settingsFilePath, "Yarvix Polar Test Curve Colors", "Curve0"); }},
      {"FittingScreenOnExit", "The fitting window's screen settings could not be kept: ",
       [] {
         fittingState().DSLSelections[1].SelNALFrame = 3;
         writeDSLNALFormControlsState();
       },
       [] {
         return ReadIniValue(shellState().settingsFilePath, "DSL NAL Screen Default Settings 1",
                             "NAL: Selected NAL mode 4");
       }},
      {"FittingChoicesAtEarChange", "The fitting window's choices for the next new test could not be kept: ",
       [] {
         fittingState().DSLSelections[1].SelNALFrame = 2;
         writeDSLNALFormSection(1);
       },
       [] { return ReadIniValue(shellState().settingsFilePath, "DSL Test Form Settings Right Ear", "SelNALFrame"); }},
      {"DateFormat", "The general date format could not be kept: ", [] { chooseGeneralDateFormat(2); },
       [] { return ReadIniValue(shellState().settingsFilePath, "Orvalis System", "General Date Format"); }},
  };
  return all;
}

struct Case {
  std::size_t command;
  std::size_t refusal;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << commands()[c.command].name << " on a " << kRefusals[c.refusal].name;
}

class SettingsNotKept : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    qtApp();  // the boxes are drawn
    std::string error;
    ASSERT_TRUE(layOutOfficeFolder(home, error)) << error;
  }
  void TearDown() override { ::unsetenv("ORVALIS_FAULT_FAIL"); }
  TempProgramFolder home;
};

TEST_P(SettingsNotKept, TheCommandSaysOnceThatTheyWereNotKeptAndTheFileIsAsItWas) {
  ASSERT_TRUE(faultLibraryIsLoaded()) << "the fault library is not loaded ahead of the C library";
  const Command& command = commands()[GetParam().command];
  const Refusal& refusal = kRefusals[GetParam().refusal];
  const std::string file = shellState().settingsFilePath;
  const std::string before = readFile(file);
  const std::string readBefore = command.readNext();
  ScriptedMessageBoxes boxes;
  // Drawn as the program draws it, for a person to look at.
  boxes.whileAsked([&](const MessageBoxRequest& request) {
    const std::filesystem::path folder = artefactFolder("program") / "settings-not-kept";
    std::filesystem::create_directories(folder);
    saveBoxPicture(request, folder / (std::string(command.name) + "On" + refusal.name + ".png"));
  });
  ::setenv("ORVALIS_FAULT_FAIL", refusal.fault, 1);
  command.run();
  ::unsetenv("ORVALIS_FAULT_FAIL");

  ASSERT_EQ(boxes.count(), 1u) << ::testing::PrintToString(boxes.texts());
  const std::string& box = boxes.last().text;
  EXPECT_EQ(box.rfind(command.notKept, 0), 0u) << box;
  EXPECT_NE(box.find("the settings file '" + file + "' could not be written (" + refusal.cause + ")"),
            std::string::npos)
      << box;
  EXPECT_NE(box.find("The settings file is as it was before."), std::string::npos) << box;
  EXPECT_TRUE(readFile(file) == before) << "the settings file changed";
  EXPECT_EQ(command.readNext(), readBefore);

  // The same command on a file that takes it says nothing.
  boxes.whileAsked({});
  boxes.clear();
  command.run();
  EXPECT_EQ(boxes.count(), 0u) << ::testing::PrintToString(boxes.texts());
}

std::vector<Case> everyCase() {
  std::vector<Case> cases;
  for (std::size_t c = 0; c < commands().size(); ++c)
    for (std::size_t r = 0; r < std::size(kRefusals); ++r) cases.push_back({c, r});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, SettingsNotKept, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(commands()[info.param.command].name) + "On" +
                                  kRefusals[info.param.refusal].name;
                         });

}  // namespace
}  // namespace orvalis::testing
