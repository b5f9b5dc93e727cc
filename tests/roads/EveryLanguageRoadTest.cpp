// A German-language office stores what a C-language one stores: each kind of
// test, captured through the assembled program against yarvix-instrument and
// saved, leaves the same rows in a brand-new office file whether the C
// library's numbers are those of C or of a language that writes a decimal
// comma. (The suite runs again in that language as a whole, for the windows'
// side; here the two offices are compared row by row.)
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "OfficeRows.h"
#include "RoadFixture.h"
#include "support/CommaLocale.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using ui::windows;

// One road from the main menu to a stored test; empty when it got there,
// else what failed.
using Road = std::function<std::string(const RoadOffice&)>;

struct LanguageRoad {
  const char* name;
  const char* model;
  std::vector<std::string> options;
  Road road;
};
void PrintTo(const LanguageRoad& r, std::ostream* os) { *os << r.name << " on a " << r.model; }

// The test menu's New on the aid, the launcher's item, the window's capture
// command and its Save.
Road newAidTestCapturedAndSaved(int launcherItem, const char* window, const char* capture) {
  return [=](const RoadOffice& office) -> std::string {
    if (!openTestMenuOnAid(office)) return "the test menu did not open on the aid";
    if (!newAidTest(launcherItem)) return "the launcher did not open the test";
    QWidget* shown = windows().find(window);
    if (!shown) return std::string("no ") + window;
    if (!trigger(shown, capture) && !click(shown, capture)) return std::string("no ") + capture;
    if (!trigger(shown, "mnuSave")) return "no Save";
    return navigator::testMenuState().currentTestCode > 0 ? std::string() : std::string("nothing stored");
  };
}

Road windowIKind(int launcherItem, int kind) {
  return [=](const RoadOffice& office) {
    std::string failure;
    runWindowIKindRoad(office, launcherItem, kind, failure);
    return failure;
  };
}

std::string audiogramTypedAndSaved(const RoadOffice& office) {
  if (!openTestMenuOnClient(office)) return "the test menu did not open on the client";
  if (!newClientTest("mnuAudio")) return "New gave no audiogram";
  QWidget* audiogram = windows().find(ui::kAudiogramWindow);
  if (!audiogram || !typeThresholdsOfBothEars(audiogram)) return "the thresholds could not be typed";
  if (!trigger(audiogram, "mnuaudsave")) return "the audiogram has no Save";
  return {};
}

// The rows without the time of day a test was stored at: the program's clock
// stands in for the instruments' delays, which go by as fast as the
// instrument answers, so the minute a road ends at is not the language's.
OfficeRows withoutTimeOfDay(const OfficeRows& rows) {
  static const std::regex time("TstTime='[^']*'");
  OfficeRows kept;
  for (const auto& [table, texts] : rows)
    for (const std::string& text : texts) kept[table].insert(std::regex_replace(text, time, "TstTime=(when stored)"));
  return kept;
}

class EveryLanguage : public RoadTest, public ::testing::WithParamInterface<LanguageRoad> {
 protected:
  // The road on a brand-new program folder and instrument, as a fresh
  // program takes it: the office's rows afterwards, read back in C.
  OfficeRows storedByTheRoad(const testing::TempProgramFolder& folder) {
    const LanguageRoad& r = GetParam();
    shellState() = ShellState{};
    shellTables() = ShellTables{};
    couplerTestState() = CouplerTestState{};
    freshTestMenuAndLink();
    auto analyzer = instrument(kFreshFolderCom, r.model, r.options);
    RoadOffice office;
    EXPECT_EQ(prepareProgramFolder(folder.path(), office), "");
    EXPECT_EQ(startAtTheMainMenu(), "") << said();
    EXPECT_EQ(r.road(office), "") << said();
    letEventsRun();
    OfficeRows rows = withoutTimeOfDay(officeRows());
    for (int round = 0; round < 5 && !windows().loadedNames().isEmpty(); ++round) {
      windows().unloadAll();
      letEventsRun();
    }
    return rows;
  }
};

TEST_P(EveryLanguage, ACommaLanguageStoresWhatCStores) {
  const OfficeRows inC = storedByTheRoad(folder_);
  ASSERT_FALSE(HasFailure());
  OfficeRows inComma;
  {
    testing::TempProgramFolder other;
    const testing::CommaLocale comma;
    ASSERT_TRUE(comma.active()) << testing::kCommaLocale << " is neither on this machine nor in the build folder";
    inComma = storedByTheRoad(other);
  }
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(inC == inComma) << GetParam().name << " is stored otherwise in " << testing::kCommaLocale << ":"
                              << differences(inC, inComma);
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, EveryLanguage,
    ::testing::Values(
        LanguageRoad{"ANSI96", "KL82", {}, windowIKind(4, 6)},
        LanguageRoad{"ANSI87", "KL86", {"--state", "2"}, windowIKind(2, 4)},
        LanguageRoad{"ACIC", "KL82", {}, newAidTestCapturedAndSaved(5, ui::kCouplerTestWindow, "mnuRun")},
        LanguageRoad{"IEC", "KL86", {}, newAidTestCapturedAndSaved(6, ui::kCouplerTestWindow, "mnuRun")},
        LanguageRoad{"JIS", "KL86", {}, newAidTestCapturedAndSaved(7, ui::kCouplerTestWindow, "mnuRun")},
        LanguageRoad{"ANSI92", "KL86", {}, newAidTestCapturedAndSaved(3, ui::kAnsi92Window, "mnuRun")},
        LanguageRoad{"Response", "KL82", {}, newAidTestCapturedAndSaved(1, ui::kResponseCurvesWindow, "mnuGetCurves")},
        LanguageRoad{"AnsiSession", "KL82", {"--state", "18"}, newAidTestCapturedAndSaved(4, "NewANSIForm", "ansiGetButton")},
        LanguageRoad{"Directional", "Q5K", {}, newAidTestCapturedAndSaved(10, "CouplerDirectionalForm", "mnuGetTest")},
        LanguageRoad{"Audiogram", "KL82", {}, audiogramTypedAndSaved}),
    [](const ::testing::TestParamInfo<LanguageRoad>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::roads
