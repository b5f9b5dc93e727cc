// The guided ANSI session against yarvix-instrument run as its own program,
// with each analyzer model the session supports: an unlevelled chamber
// levelled on the operator's Yes, the run's prompts answered, the results
// read, the session stored and opened again; and the response window's Get
// Curves on the analyzer the session has just left in its sequence.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <sstream>

#include "AnsiPromptAnswerer.h"
#include "RoadFixture.h"
#include "RoadGraphReading.h"
#include "coupler/response/ResponseTest.h"
#include "shell/TextConversion.h"
#include "ansisession/AnsiMeasurement.h"
#include "ansisession/AnsiSession.h"
#include "db/OfficeDatabaseFile.h"
#include "shell/ui/ControlNames.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::roads {
namespace {

using ui::findControl;
using ui::windows;

// From the test menu on the office's aid, a new ANSI 96 session run to its
// end with the operator at the aid. The run ends when the analyzer reports
// its sequence complete and the measuring window, closing, has read the
// results: whether it did.
bool runANewSession(const RoadOffice& office, const AnsiPromptAnswerer& operatorAtTheAid, int launcherItem = 4) {
  // 4: ANSI 96 Test; 9: ANSI 03 Test.
  if (!openTestMenuOnAid(office) || !newAidTest(launcherItem)) return false;
  QWidget* session = windows().find("NewANSIForm");
  if (!session || !click(session, "ansiRunButton")) return false;
  return waitUntil([&] { return !operatorAtTheAid.prompts.empty() && !ansi::measuringWindowOpen(); }, 120);
}

class AnsiSessionRoad : public RoadTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AnsiSessionRoad, LevelRunAndStoreASession) {
  auto analyzer = instrument(kFreshFolderCom, GetParam(), {"--unlevelled"});
  start();
  boxes_.alwaysAnswer("not leveled", BoxAnswer::Yes);
  boxes_.alwaysAnswer("has been leveled", BoxAnswer::OK);
  AnsiPromptAnswerer operatorAtTheAid;
  ASSERT_TRUE(runANewSession(office_, operatorAtTheAid)) << said();
  QWidget* session = windows().find("NewANSIForm");

  const std::vector<std::string> texts = boxes_.texts();
  for (const std::string& text : texts) {
    EXPECT_EQ(text.find("Could not communicate"), std::string::npos) << said();
    EXPECT_EQ(text.find("still not leveled"), std::string::npos) << said();
  }
  EXPECT_FALSE(operatorAtTheAid.prompts.empty());
  const ansi::AnsiSession& values = ansi::ansiSession();
  EXPECT_FLOAT_EQ(values.osplMax, 112.0f) << said();
  EXPECT_EQ(values.osplMaxFrequency, 1600);
  // The reference test gain target the analyzer reports is its HFA OSPL90
  // less 77 dB, and the prompts show it.
  EXPECT_NEAR(values.rtgTarget, values.hfaOspl90 - 77.0f, 0.011f);
  for (const std::string& target : operatorAtTheAid.targets)
    EXPECT_EQ(target, singleText(values.rtgTarget) + " dB");

  // The I/O graph: the five curves' numbers each on its own, and its input
  // and output numbers on their lines.
  auto* io = findControl<ui::CurveGraphWidget>(session, "Grp_AnsiIO");
  expectCurveNumbersReadWell(io, std::vector<std::string>(values.ioNumberPicture.begin(), values.ioNumberPicture.end()),
                             {1, 2, 3, 4, 5}, std::string("session-") + GetParam(),
                             curveColoursOfBoxes(session, "AnsiAttRelFreq", {1, 2, 3, 4, 5}));
  auto* topLabel = findControl<QLabel>(session, "LblY_ANSI_IO", 5);
  ASSERT_NE(topLabel, nullptr);
  const double top = topLabel->text().toDouble();
  expectIOAxisNumbersRead(findControl<QWidget>(session, "IOCurveFrame"), io, "LblY_ANSI_IO", 0, 6,
                          [top](double output) { return top - output; }, "LblX_ANSI_IO", 1, 5,
                          [](double input) { return input - 50; }, std::string("session-") + GetParam());

  ASSERT_TRUE(trigger(session, "mnuSave")) << said();
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE TstCode = ? AND TstTypeNo = 6", test), 1);
  ASSERT_TRUE(trigger(session, "mnuExit"));
  ASSERT_FALSE(windows().isLoaded("NewANSIForm") && windows().find("NewANSIForm")->isVisible());

  ansi::ansiSession() = ansi::AnsiSession{};
  ASSERT_TRUE(openStoredAidTest(test)) << said();
  ASSERT_TRUE(windows().isLoaded("NewANSIForm"));
  EXPECT_FLOAT_EQ(ansi::ansiSession().osplMax, 112.0f);
}

// The 2003 edition on a Q9K, which measures each sequence's first stage by
// itself: the run goes through the operator's three prompts and ends as the
// analyzer completes it, not at its poll limit, and what it read is stored.
TEST_F(RoadTest, AQ9KRunsTheAnsi03SessionToItsEnd) {
  auto analyzer = instrument(kFreshFolderCom, "Q9K", {"--unlevelled"});
  start();
  boxes_.alwaysAnswer("not leveled", BoxAnswer::Yes);
  boxes_.alwaysAnswer("has been leveled", BoxAnswer::OK);
  AnsiPromptAnswerer operatorAtTheAid;
  ASSERT_TRUE(runANewSession(office_, operatorAtTheAid, 9)) << said();
  for (const std::string& text : boxes_.texts()) {
    EXPECT_EQ(text.find("Time Out"), std::string::npos) << said();
    EXPECT_EQ(text.find("does not support"), std::string::npos) << said();
  }
  EXPECT_EQ(operatorAtTheAid.prompts.size(), 3u);
  EXPECT_FLOAT_EQ(ansi::ansiSession().osplMax, 112.0f) << said();
  QWidget* session = windows().find("NewANSIForm");
  ASSERT_TRUE(trigger(session, "mnuSave")) << said();
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM Test WHERE TstCode = ? AND TstTypeNo = 20", test), 1) << said();
}

// A session started for another client's aid while the window still holds
// the first client's result: the new session, and the test it stores,
// belong to the aid's owner.
TEST_F(RoadTest, ASessionForAnotherClientsAidIsFiledUnderThatClient) {
  // A KL82 that has run its ANSI S3.22-1996 sequence: Get reads its result.
  auto analyzer = instrument(kFreshFolderCom, "KL82", {"--state", "18"});
  start();
  std::int64_t bob = 0, bobsAid = 0;
  {
    auto db = db::currentDatabase();
    bob = db->insert("Client", {{"CliName", "Bob"}, {"CliLastName", "Ray"}, {"CliNo", "B-2"}, {"CliDel", 0}});
    const std::int64_t model = db->scalar("SELECT AidCode FROM CliAid WHERE CliAidCode = ?", {office_.aid}).asInteger();
    bobsAid = db->insert("CliAid", {{"CliCode", bob}, {"AidCode", model}, {"AidSerialNo", "777"}, {"AidEar", "L"}});
  }
  ASSERT_NE(openTestMenuOnAid(office_), nullptr);
  ASSERT_TRUE(newAidTest(4));  // ANSI 96 Test, for Ann's aid
  QWidget* session = windows().find("NewANSIForm");
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(click(session, "ansiGetButton"));
  ASSERT_GT(ansi::ansiSession().osplMax, 0.0f) << said();

  // The test menu on Bob's aid; the result of Ann's aid is not kept.
  boxes_.alwaysAnswer("save", BoxAnswer::No);
  QWidget* menu = windows().find("frmujotest");
  ASSERT_TRUE(trigger(menu, "mnuAids"));  // every aid, Ann still the client shown
  auto& state = navigator::testMenuState();
  const int row = state.aidOutline.find(2, bobsAid);
  ASSERT_GE(row, 0);
  state.aidOutline.select(row);
  ASSERT_TRUE(newAidTest(4));
  session = windows().find("NewANSIForm");
  ASSERT_NE(session, nullptr);
  auto* status = findControl<QLabel>(session, "Panels", 1);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text().toStdString(), "Client: Bob Ray");
  ASSERT_TRUE(click(session, "ansiGetButton"));
  ASSERT_TRUE(trigger(session, "mnuSave")) << said();
  const std::int64_t test = navigator::testMenuState().currentTestCode;
  ASSERT_GT(test, 0) << said();
  EXPECT_EQ(countRows("SELECT CliAidCode FROM Test WHERE TstCode = ?", test), bobsAid);
  EXPECT_EQ(countRows("SELECT CliCode FROM Test WHERE TstCode = ?", test), bob);
}

// The analyzer stays in its ANSI sequence when the run is over (the
// session's Get reads its result there later); the response window's Get
// Curves, opened next, reads the curve the analyzer holds all the same.
TEST_F(RoadTest, GetCurvesRightAfterASessionReadsTheAnalyzersCurve) {
  std::ostringstream words;
  words << "# curve 0: 80 points measured at 60 dB SPL in\n0 1024 1 0 0 6000 0 0 0\n";
  for (int i = 0; i < 80; ++i) words << 5000 + 25 * i << ((i + 1) % 10 == 0 ? "\n" : " ");
  const std::filesystem::path curveFile = folder_ / "analyzer-curve0.words";
  testing::writeFile(curveFile, words.str());
  auto analyzer = instrument(kFreshFolderCom, "KL82", {"--curve", "0", curveFile.string()});
  start();
  {
    AnsiPromptAnswerer operatorAtTheAid;
    ASSERT_TRUE(runANewSession(office_, operatorAtTheAid)) << said();
  }
  QWidget* session = windows().find("NewANSIForm");
  ASSERT_GT(ansi::ansiSession().osplMax, 0.0f) << said();
  boxes_.alwaysAnswer("save", BoxAnswer::No);
  ASSERT_TRUE(trigger(session, "mnuExit"));

  ASSERT_TRUE(newAidTest(1)) << said();  // Response Curves
  QWidget* response = windows().find("ujohit2");
  ASSERT_NE(response, nullptr) << said();
  const std::size_t before = boxes_.count();
  ASSERT_TRUE(trigger(response, "mnuGetCurves"));
  for (std::size_t i = before; i < boxes_.count(); ++i) ADD_FAILURE() << "Get Curves said: " << boxes_.asked()[i].text;

  response->resize(1280, 800);
  letEventsRun();
  response->grab().save(
      QString::fromStdString((testing::artefactFolder("roads") / "GetCurvesAfterASession.png").string()));
  const response::ResponseTest& w = response::responseWindow();
  ASSERT_EQ(w.curves.list2.size(), 1u) << said();
  EXPECT_TRUE(tickedCurves(response, "CrLbl1", 12).count(1));
  const CurvePoints& points = w.tables.curveBuffer.at(0);
  for (int i = 1; i < 80; ++i) {
    const CurvePoint& p = points[static_cast<std::size_t>(i)];
    ASSERT_TRUE(p.levelPresent()) << (i + 1) * 100 << " Hz";
    EXPECT_DOUBLE_EQ(*p.frequency, (i + 1) * 100.0);
    EXPECT_DOUBLE_EQ(*p.level, 50.0 + 0.25 * i) << (i + 1) * 100 << " Hz";
  }
}

INSTANTIATE_TEST_SUITE_P(EachModel, AnsiSessionRoad, ::testing::Values("KL82", "KL86", "Q3K", "Q5K", "Q9K"));

}  // namespace
}  // namespace orvalis::roads
