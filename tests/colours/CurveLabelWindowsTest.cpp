// The response-curve names window and the Q9K multicurve selection window.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ColourWindowFixture.h"
#include "shell/SettingsReaders.h"
#include "shell/ShellTables.h"
#include "shell/colours/Q9KSelectionEditor.h"
#include "shell/colours/ResponseCurveNamesEditor.h"
#include "shell/colourwindows/ColourWindows.h"
#include "shell/colourwindows/QtColours.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/ui/TypingLimit.h"

using namespace orvalis;
using namespace orvalis::testing;
using orvalis::ui::findControl;

namespace {

struct CurveLabels : ColourWindowTest {
  QWidget* open(const char* name) {
    QWidget* window = ui::windows().load(name);
    window->show();
    return window;
  }
  // Name boxes count from 0, while the names and keys the operator sees count from 1: box 11 holds
  // "Response Curve Name 12".
  QLineEdit* nameBox(QWidget* window, int i) { return findControl<QLineEdit>(window, "txtCrvName", i); }
};

const char* kQuestion = "Do you also want to change the names for the measured curves?";

}  // namespace

TEST_F(CurveLabels, NamesWindowAppliesNamesAndCaptionsShownSlotsWhenTheOperatorAgrees) {
  FakeCurveWindow response("ujohit2");
  response.addBoxes("CrLbl1", 12);
  // Leaves slots 0 and 2 visible. Having a hidden slot between them shows that captions are
  // matched by slot number and not by position among the visible ones.
  for (int i = 0; i < 12; ++i)
    if (i != 0 && i != 2) response.box("CrLbl1", i)->hide();
  // The callback gets the curve number counted from 1, so slot 2 is labelled "Auto 3".
  response.owner().automaticLabel = [](int curve) { return "Auto " + std::to_string(curve); };

  // Set before the window opens, since the name boxes are filled from the table at load.
  shellTables().responseCurveNames.names[1] = "Open ear";
  QWidget* window = open("ResponseCrvNamesFRM");
  EXPECT_EQ(window->windowTitle(), "Set Curve Labels");
  EXPECT_EQ(nameBox(window, 1)->text(), "Open ear");
  EXPECT_EQ(ui::typingLimit(nameBox(window, 0)), 20);
  EXPECT_TRUE(findControl<QRadioButton>(window, "optAuto")->isChecked());

  nameBox(window, 2)->setText("Probe tube");
  nameBox(window, 4)->setText("");
  findControl<QRadioButton>(window, "optCustom")->setChecked(true);
  // The question is asked during the click, so its answer has to be waiting.
  boxes->thenAnswer(BoxAnswer::Yes);
  findControl<QPushButton>(window, "cmdApply")->click();
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().text, kQuestion);
  EXPECT_EQ(boxes->last().style.buttons, BoxButtons::YesNo);
  // A reference into the shared table, not a copy, so the checks after later applies see the
  // current names and flag.
  const ResponseCurveNames& names = shellTables().responseCurveNames;
  EXPECT_TRUE(names.manual);
  EXPECT_EQ(names.names[2], "Probe tube");
  EXPECT_EQ(names.names[4], "Curve 5");  // an empty box stores the default name
  // A custom caption is the slot number plus one, a dot and the name: slot 0 with its default name
  // gives "1. Curve 1".
  EXPECT_EQ(response.box("CrLbl1", 0)->text(), "1. Curve 1");
  EXPECT_EQ(response.box("CrLbl1", 2)->text(), "3. Probe tube");
  EXPECT_EQ(response.box("CrLbl1", 1)->text(), "CrLbl1 1");  // hidden slots keep theirs

  // No keeps the captions but still takes the names and the flag.
  nameBox(window, 2)->setText("Changed");
  findControl<QRadioButton>(window, "optAuto")->setChecked(true);
  boxes->thenAnswer(BoxAnswer::No);
  findControl<QAction>(window, "mnuApply")->trigger();
  EXPECT_EQ(response.box("CrLbl1", 2)->text(), "3. Probe tube");
  EXPECT_EQ(names.names[2], "Changed");
  EXPECT_FALSE(names.manual);

  // Auto labels with Yes: shown slots take the curves' own labels.
  boxes->thenAnswer(BoxAnswer::Yes);
  findControl<QAction>(window, "mnuApply")->trigger();
  // With the flag off the caption comes from the curve's own label, without the "3. " prefix and
  // without the stored name "Changed".
  EXPECT_EQ(response.box("CrLbl1", 2)->text(), "Auto 3");
  EXPECT_TRUE(sectionNames(file).empty());  // applying writes nothing
}

TEST_F(CurveLabels, NamesWindowSavesTheFlagAndTwelveNamesAndResetWritesNothing) {
  // Without a shown slot nothing is asked.
  QWidget* window = open("ResponseCrvNamesFRM");
  nameBox(window, 11)->setText("REAR left");
  findControl<QRadioButton>(window, "optCustom")->setChecked(true);
  // Save takes the typed names and the flag from the controls by itself; no apply is needed first.
  findControl<QAction>(window, "mnuSave")->trigger();
  EXPECT_TRUE(boxes->asked().empty());
  auto entries = sectionEntries(file, "Orvalis Response Curves");
  // One flag plus twelve names. The flag comes first, and all names are written, changed or not.
  ASSERT_EQ(entries.size(), 13u);
  EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"Manually Entered Curve Names", "True"}));
  EXPECT_EQ(entries[1], (std::pair<std::string, std::string>{"Response Curve Name 1", "Curve 1"}));
  EXPECT_EQ(entries[12], (std::pair<std::string, std::string>{"Response Curve Name 12", "REAR left"}));

  // A restart reads them back.
  shellTables().responseCurveNames = ResponseCurveNames{};
  readResponseCurveNames();
  EXPECT_TRUE(shellTables().responseCurveNames.manual);
  EXPECT_EQ(shellTables().responseCurveNames.names[11], "REAR left");

  // Reset: default names, flag off, "Custom Labels" cleared; nothing written.
  std::string before = readFile(file);
  findControl<QAction>(window, "mnuReset")->trigger();
  EXPECT_EQ(nameBox(window, 11)->text(), "Curve 12");
  EXPECT_FALSE(findControl<QRadioButton>(window, "optCustom")->isChecked());
  EXPECT_FALSE(shellTables().responseCurveNames.manual);
  EXPECT_EQ(shellTables().responseCurveNames.names[11], "Curve 12");
  EXPECT_EQ(readFile(file), before);
}

TEST_F(CurveLabels, Q9KWindowKeepsAutoselectConsistentWithTheCurveBoxes) {
  // With nothing stored, the reader settles on the automatic choice with no curve marked, which is
  // the state checked below.
  getQ9KMultiCrvSelections();  // a fresh settings file
  ui::openQ9KTools();
  QWidget* window = ui::windows().find("multicrvQ9KFrm");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Q9K-LQ Multicurve Selection");
  auto* autoSelect = findControl<QCheckBox>(window, "autoSelCrv");
  // Boxes 0 to 3 are the measured curves and 4 to 12 the references, so box 6 is "Ref 3".
  auto curve = [&](int i) { return findControl<QCheckBox>(window, "selCrv", i); };
  const ColourValue grey = rgbColour(128, 128, 128);
  EXPECT_TRUE(autoSelect->isChecked());
  // Colour shows which side is in force: black for the active choice, grey for the other. Both
  // boxes stay clickable, as the clicks on grey ones below show.
  EXPECT_EQ(ui::foreColour(autoSelect), 0);
  for (int i = 0; i < 13; ++i) {
    EXPECT_FALSE(curve(i)->isChecked());
    EXPECT_EQ(ui::foreColour(curve(i)), grey);
  }
  EXPECT_EQ(curve(6)->text(), "Ref 3");

  // Checking "Ref 3" clears Autoselect and the flag at once.
  curve(6)->click();
  const Q9KMultiCurveSelections& selections = shellTables().q9kMultiCurveSelections;
  EXPECT_FALSE(autoSelect->isChecked());
  EXPECT_FALSE(selections.autoSelect);
  EXPECT_EQ(ui::foreColour(autoSelect), grey);
  EXPECT_EQ(ui::foreColour(curve(0)), 0);
  // Marked curves are reported by box number from 0, not by the number in their caption.
  EXPECT_EQ(selections.markedCurveNumbers(), std::vector<std::int16_t>{6});

  // Unchecking the last checked curve checks Autoselect again.
  curve(6)->click();
  // With no curve left there would be nothing to show, so the automatic choice comes back without
  // a click of its own.
  EXPECT_TRUE(autoSelect->isChecked());
  EXPECT_TRUE(selections.autoSelect);
  EXPECT_TRUE(selections.markedCurveNumbers().empty());

  // Autoselect by itself only moves its flag and the colours.
  autoSelect->click();
  EXPECT_FALSE(selections.autoSelect);
  EXPECT_EQ(ui::foreColour(curve(3)), 0);

  // Closing without saving keeps the choice for the run and writes nothing.
  curve(1)->click();
  findControl<QAction>(window, "mnuExit")->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(ui::windows().isLoaded("multicrvQ9KFrm"));
  EXPECT_TRUE(sectionNames(file).empty());
  // The reference points into the shell table, so it stays valid after the window is gone.
  EXPECT_EQ(selections.markedCurveNumbers(), std::vector<std::int16_t>{1});
}

TEST_F(CurveLabels, Q9KWindowSavesTheFourteenKeys) {
  ui::openQ9KTools();
  QWidget* window = ui::windows().find("multicrvQ9KFrm");
  findControl<QCheckBox>(window, "selCrv", 1)->click();   // "Curve 2"
  findControl<QCheckBox>(window, "selCrv", 12)->click();  // "Ref 9"
  findControl<QPushButton>(window, "cmdSave")->click();
  auto entries = sectionEntries(file, "Q9K MultiCurve Selection Settings");
  using Entries = std::vector<std::pair<std::string, std::string>>;
  // Fourteen keys in a fixed order: the automatic flag, four curves, nine references. Clicking
  // boxes 1 and 12 gives Curve2 and ReferenceCurve9, since 12 - 4 + 1 = 9, and the flag fell to
  // False with the first click.
  EXPECT_EQ(entries, (Entries{{"AutoSelectCurves", "False"},
                              {"Curve1", "False"},
                              {"Curve2", "True"},
                              {"Curve3", "False"},
                              {"Curve4", "False"},
                              {"ReferenceCurve1", "False"},
                              {"ReferenceCurve2", "False"},
                              {"ReferenceCurve3", "False"},
                              {"ReferenceCurve4", "False"},
                              {"ReferenceCurve5", "False"},
                              {"ReferenceCurve6", "False"},
                              {"ReferenceCurve7", "False"},
                              {"ReferenceCurve8", "False"},
                              {"ReferenceCurve9", "True"}}));

  // The next start restores the saved choice, and the window shows it.
  findControl<QPushButton>(window, "cmdExit")->click();
  // The old window must really be gone before the tools are opened again, or the test would look
  // at a window that never reloaded.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  shellTables().q9kMultiCurveSelections = Q9KMultiCurveSelections{};
  getQ9KMultiCrvSelections();
  ui::openQ9KTools();
  // The earlier pointer refers to the destroyed window, so the new one has to be looked up.
  window = ui::windows().find("multicrvQ9KFrm");
  EXPECT_FALSE(findControl<QCheckBox>(window, "autoSelCrv")->isChecked());
  EXPECT_TRUE(findControl<QCheckBox>(window, "selCrv", 12)->isChecked());
  EXPECT_TRUE(boxes->asked().empty());

  // A file that marks curves beside a set automatic choice: the window's
  // load settles on the marked curves.
  findControl<QPushButton>(window, "cmdExit")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The file contradicts itself on purpose: automatic choice on and a curve marked. Keys left out
  // count as not marked.
  writeFile(file, "[Q9K MultiCurve Selection Settings]\nAutoSelectCurves=True\nCurve3=True\n");
  getQ9KMultiCrvSelections();
  ui::openQ9KTools();
  window = ui::windows().find("multicrvQ9KFrm");
  EXPECT_FALSE(findControl<QCheckBox>(window, "autoSelCrv")->isChecked());
  // Curve3 in the file is box 2, and the table is corrected along with the check box.
  EXPECT_EQ(shellTables().q9kMultiCurveSelections.markedCurveNumbers(), std::vector<std::int16_t>{2});
}
