// The general colour window against stand-in curve-drawing windows.
#include <QAction>
#include <QListWidget>
#include <QPushButton>

#include "ColourWindowFixture.h"
#include "shell/colours/CurveColours.h"
#include "shell/colourwindows/ColourWindows.h"
#include "shell/colourwindows/CrvColorWindow.h"
#include "shell/colourwindows/QtColours.h"
#include "shell/helpers/RecordingPointerSink.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"

using namespace orvalis;
using namespace orvalis::testing;
using orvalis::ui::findControl;

namespace {

const std::vector<QString> kAudiogramCaptions = {"Air - HTL", "Air - Mask", "Air - UCL", "Bone - HTL", "Bone - Mask",
                                                 "Aided",     "Unaided",    "Other",     "TARGET"};

// Texts come back in row order. A row number equals the box number only where no box is left out
// of the list, so tests that hide boxes must not treat the two as the same.
QStringList listTexts(QWidget* window) {
  QStringList texts;
  auto* list = findControl<QListWidget>(window, "lstCurves");
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

void click(QWidget* window, const char* button) { findControl<QPushButton>(window, button)->click(); }

// Keeps the order in which the section holds its entries, so comparing the result checks the write
// order as well as the set of keys.
std::vector<std::string> keysOf(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<std::string> keys;
  for (const auto& e : entries) keys.push_back(e.first);
  return keys;
}

struct CrvColor : ColourWindowTest {};

}  // namespace

TEST_F(CrvColor, AudiogramEarListsVisibleCurvesPicksAColourAndSavesNineKeys) {
  FakeCurveWindow audiogram("frmujoaud");
  audiogram.addBoxes("CrvLblR", kAudiogramCaptions, rgbColour(10, 20, 30));
  audiogram.addBoxes("CrvLblL", kAudiogramCaptions, rgbColour(40, 50, 60));
  // Hiding box 7, "Other", leaves eight rows for nine boxes, which makes row and box numbers
  // differ from row 7 on.
  audiogram.box("CrvLblR", 7)->hide();  // an absent curve

  ui::showCurveColourWindow(kScreenAudiogramRight);
  QWidget* window = ui::windows().find("CrvColor");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Orvalis - Curve Colors");
  QStringList texts = listTexts(window);
  ASSERT_EQ(texts.size(), 8);
  EXPECT_EQ(texts[0], "Right Ear: Air - HTL");
  EXPECT_EQ(texts[7], "Right Ear: TARGET");
  auto* list = findControl<QListWidget>(window, "lstCurves");
  // Each row carries its box number in the user role. Row 7 is TARGET, box 8, because hidden box 7
  // was skipped; using the row number instead would recolour the wrong box.
  EXPECT_EQ(list->item(7)->data(Qt::UserRole).toInt(), 8);

  // Selecting shows the box's colour; picking paints the swatch and the box.
  list->setCurrentRow(1);
  auto* swatch = findControl<QWidget>(window, "picColor");
  EXPECT_EQ(swatchFill(swatch), rgbColour(10, 20, 30));
  // The answer is queued before the trigger because the chooser is asked while the action runs.
  chooser->thenChoose(rgbColour(1, 2, 3));
  findControl<QAction>(window, "mnuChangeColor")->trigger();
  ASSERT_EQ(chooser->asked().size(), 1u);
  EXPECT_EQ(chooser->asked()[0].title, "Select Hearing Aid Color");
  EXPECT_EQ(swatchFill(swatch), rgbColour(1, 2, 3));
  EXPECT_EQ(audiogram.colour("CrvLblR", 1), rgbColour(1, 2, 3));
  // Both ears have a box 1, so this shows that the pick went to the array of the ear the window
  // was opened for and not to its twin.
  EXPECT_EQ(audiogram.colour("CrvLblL", 1), rgbColour(40, 50, 60));
  EXPECT_TRUE(sectionNames(file).empty());  // nothing saved yet

  // Save writes all nine boxes, the hidden one too, in lower-case keys.
  RecordingPointerSink pointer;
  click(window, "cmdSave");
  // The recorder is created just before the click, so it holds Save's own changes: hourglass
  // first, then the default pointer again.
  EXPECT_EQ(pointer.shown, (std::vector<std::int16_t>{kPointerHourglass, kPointerDefault}));
  auto entries = sectionEntries(file, "Audio Color Settings R");
  EXPECT_EQ(keysOf(entries), (std::vector<std::string>{"curve0", "curve1", "curve2", "curve3", "curve4", "curve5",
                                                       "curve6", "curve7", "curve8"}));
  // Colours are stored as decimal text with red in the lowest byte: (1,2,3) gives 1 + 2*256 +
  // 3*65536 = 197121.
  EXPECT_EQ(entries[1].second, std::to_string(rgbColour(1, 2, 3)));
  // An untouched box is saved with the colour it already shows: 10 + 20*256 + 30*65536 = 1971210.
  EXPECT_EQ(entries[0].second, "1971210");  // (10,20,30)
  EXPECT_EQ(sectionNames(file), std::vector<std::string>{"Audio Color Settings R"});

  // The readers ask for "Curve1" and find the saved colour.
  EXPECT_EQ(GetCurveColors(9, kScreenAudiogramRight)[1], rgbColour(1, 2, 3));
  // Errors are reported through message boxes, so an empty list means that no step above failed.
  EXPECT_TRUE(boxes->asked().empty());
}

TEST_F(CrvColor, BlackAndCancelChangeNothingAndLastChoicePresetsTheDialog) {
  FakeCurveWindow response("ujohit2");
  response.addBoxes("CrLbl1", 12, rgbColour(5, 5, 5));
  ui::showCurveColourWindow(kScreenResponseCurves);
  QWidget* window = ui::windows().find("CrvColor");
  // This caller lists every slot, so row 4 is also box 4, the one checked below.
  findControl<QListWidget>(window, "lstCurves")->setCurrentRow(4);

  // Three answers for three clicks, used in order. Black is treated like a cancel in this window,
  // so only the third answer may change the box and the swatch.
  chooser->thenChoose(rgbColour(0, 0, 0)).thenCancel().thenChoose(rgbColour(9, 9, 9));
  auto* swatch = findControl<ui::ColourSwatch>(window, "picColor");
  emit swatch->clicked();
  emit swatch->clicked();
  EXPECT_EQ(response.colour("CrLbl1", 4), rgbColour(5, 5, 5));
  EXPECT_EQ(swatchFill(swatch), rgbColour(5, 5, 5));
  emit swatch->clicked();
  EXPECT_EQ(response.colour("CrLbl1", 4), rgbColour(9, 9, 9));
  ASSERT_EQ(chooser->asked().size(), 3u);
  // The dialog does not start from the selected box: that box is (5,5,5), yet the first preset is
  // 0.
  EXPECT_EQ(chooser->asked()[0].initial, 0);
  EXPECT_EQ(chooser->asked()[2].initial, 0);  // the black chosen before
}

TEST_F(CrvColor, ResponseWindowListsEverySlotAndResetGivesItsDefaultsWithoutWriting) {
  FakeCurveWindow response("ujohit2");
  response.addBoxes("CrLbl1", 12, rgbColour(1, 1, 1));
  // Unlike on the audiogram, a hidden slot stays in the list, so the count remains 12 and row 3
  // still stands for box 3, with its caption unchanged.
  response.box("CrLbl1", 3)->hide();
  response.box("CrLbl1", 3)->setText("free slot");
  ui::showCurveColourWindow(kScreenResponseCurves);
  QWidget* window = ui::windows().find("CrvColor");
  QStringList texts = listTexts(window);
  ASSERT_EQ(texts.size(), 12);
  EXPECT_EQ(texts[3], "free slot");

  click(window, "cmdReset");
  // All boxes started at (1,1,1), so the first, a middle and the last slot show that the reset ran
  // through the whole array with a colour per slot.
  EXPECT_EQ(response.colour("CrLbl1", 0), rgbColour(64, 64, 64));
  EXPECT_EQ(response.colour("CrLbl1", 7), rgbColour(0, 255, 128));
  EXPECT_EQ(response.colour("CrLbl1", 11), rgbColour(0, 0, 192));

  // Exit after a reset saves nothing and unloads the window.
  findControl<QAction>(window, "mnuExit")->trigger();
  // Closing only posts the window's deletion. No event loop runs inside the test, so the event is
  // delivered by hand before asking whether the window is still loaded.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(ui::windows().isLoaded("CrvColor"));
  EXPECT_TRUE(sectionNames(file).empty());

  // Reloaded, the window starts with an empty list, so Save writes nothing.
  ui::windows().load("CrvColor");
  click(ui::windows().find("CrvColor"), "cmdSave");
  EXPECT_TRUE(sectionNames(file).empty());
}

TEST_F(CrvColor, CouplerWindowOffersThreeCurvesResetsThreeAndSavesAllFive) {
  FakeCurveWindow coupler("ujoansi2");
  coupler.addBoxes("chkCurve", {"  Curve - 1", "  Curve - 2", "  Curve - 3", "  Curve - 4", "  Curve - 5"},
                   rgbColour(7, 7, 7));
  // Three curves are on offer and box 1 is hidden, so two rows remain. Reset and Save below still
  // reach the hidden box.
  coupler.box("chkCurve", 1)->hide();
  FakeCurveWindow ansi92("FrmAnsi92");
  ansi92.addBoxes("chkCurve", {"  Curve - 1", "  Curve - 2", "  Curve - 3", "  Curve - 4", "  Curve - 5"});

  ui::showCurveColourWindow(kScreenCouplerTest);
  QWidget* window = ui::windows().find("CrvColor");
  EXPECT_EQ(listTexts(window), (QStringList{"  Curve - 1", "  Curve - 3"}));

  click(window, "cmdReset");
  EXPECT_EQ(coupler.colour("chkCurve", 0), rgbColour(255, 0, 0));
  // Box 1 is hidden and not listed, but reset recolours it all the same: its range is boxes 0 to
  // 2, not the rows on show.
  EXPECT_EQ(coupler.colour("chkCurve", 1), rgbColour(192, 0, 192));
  EXPECT_EQ(coupler.colour("chkCurve", 2), rgbColour(0, 0, 192));
  // Boxes 3 and 4 lie outside the coupler reset and keep their starting colour, though Save writes
  // them too.
  EXPECT_EQ(coupler.colour("chkCurve", 3), rgbColour(7, 7, 7));
  EXPECT_EQ(coupler.colour("chkCurve", 4), rgbColour(7, 7, 7));

  findControl<QAction>(window, "mnuSave")->trigger();
  auto entries = sectionEntries(file, "Test Color Settings");
  EXPECT_EQ(keysOf(entries), (std::vector<std::string>{"curve0", "curve1", "curve2", "curve3", "curve4"}));
  // Pure red is 255 because red is the low byte and the other two bytes are zero.
  EXPECT_EQ(entries[0].second, "255");
  // The ANSI S3.42 window shares these keys and sees them at its next load.
  EXPECT_EQ(GetCurveColors(5, kScreenAnsi92)[2], rgbColour(0, 0, 192));

  // Retargeted to the ANSI S3.42 window, every operation acts on it.
  ui::showCurveColourWindow(kScreenAnsi92);
  EXPECT_EQ(listTexts(window).size(), 5);
  // The list puts "ANSI 92: " before the box's own caption, whose two leading spaces are kept.
  EXPECT_EQ(listTexts(window)[4], "ANSI 92:   Curve - 5");
  click(window, "cmdReset");
  // Box 3 is reset here but was left alone for the coupler window, so the reset range depends on
  // the caller.
  EXPECT_EQ(ansi92.colour("chkCurve", 3), rgbColour(0, 0, 128));
  EXPECT_EQ(coupler.colour("chkCurve", 3), rgbColour(7, 7, 7));
}

TEST_F(CrvColor, RetargetingFromRightToLeftEarActsOnTheLeftEar) {
  FakeCurveWindow audiogram("frmujoaud");
  audiogram.addBoxes("CrvLblR", kAudiogramCaptions, rgbColour(1, 1, 1));
  audiogram.addBoxes("CrvLblL", kAudiogramCaptions, rgbColour(2, 2, 2));
  ui::showCurveColourWindow(kScreenAudiogramRight);
  // The second call changes the target of the open window. List, reset and save must all follow
  // it, or the right ear would be changed under a left-ear list.
  ui::showCurveColourWindow(kScreenAudiogramLeft);
  QWidget* window = ui::windows().find("CrvColor");
  EXPECT_EQ(listTexts(window)[0], "Left Ear: Air - HTL");

  click(window, "cmdReset");
  // Defaults by box number. Some neighbours share a colour, such as boxes 0 and 1 or 5 to 7, and
  // box 8, TARGET, is black.
  const ColourValue left[] = {rgbColour(0, 0, 192), rgbColour(0, 0, 192), rgbColour(128, 0, 128),
                              rgbColour(0, 0, 255), rgbColour(0, 0, 255), rgbColour(0, 0, 128),
                              rgbColour(0, 0, 128), rgbColour(0, 0, 128), rgbColour(0, 0, 0)};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(audiogram.colour("CrvLblL", i), left[i]) << i;
    // The right ear's boxes start at a colour that is not among the left defaults, so a reset that
    // strayed into them would show.
    EXPECT_EQ(audiogram.colour("CrvLblR", i), rgbColour(1, 1, 1)) << i;
  }
  click(window, "cmdSave");
  // The left ear has a section of its own, and saving it must not create the right ear's.
  EXPECT_EQ(sectionNames(file), std::vector<std::string>{"Audio Color Settings L"});
  EXPECT_EQ(sectionEntries(file, "Audio Color Settings L").size(), 9u);
}

TEST_F(CrvColor, FittingWindowGroupsSaveUnderTheirTagBasedKeysAndResetFollowsTheTab) {
  FakeCurveWindow fitting("DSLTestFrm");
  fitting.addBoxes("CrvLbl3", {"AC Threshold", "AC Upper Limit", "BC Threshold"}, rgbColour(3, 3, 3));
  // The "Tag" property is set on one box in three places: the first of each array and the last of
  // CrvLbl4. The key numbers checked below differ between these groups.
  fitting.box("CrvLbl3", 0)->setProperty("Tag", "assessbox");
  fitting.addBoxes("CrvLbl4", {"Curve 1", "Curve 1", "Curve 2", "Curve 2", "Curve 3", "Curve 3", "Curve 4", "Curve 4",
                               "Threshold", "Upper Limit", "LTASS", "LTASS +12", "LTASS -18", "Max. Output"},
                   rgbColour(4, 4, 4));
  fitting.box("CrvLbl4", 0)->setProperty("Tag", "MLBox");
  fitting.box("CrvLbl4", 13)->setProperty("Tag", "hllbox");
  QTabWidget* tabs = fitting.addTabs();

  // The second argument picks the box group: 4 lists the CrvLbl4 boxes and 3 the CrvLbl3 boxes.
  // The call also returns the window, here checked for null before use.
  ui::CrvColorWindow* window = ui::SetCurveColorForm(kScreenFitting, 4);
  ASSERT_NE(window, nullptr);
  QStringList texts = listTexts(window);
  // CrvLbl4 has fourteen boxes but thirteen rows: the last one, "Max. Output", tagged hllbox, is
  // neither listed nor saved.
  ASSERT_EQ(texts.size(), 13);
  // Curve boxes come in pairs with equal captions, so the list adds a suffix to tell them apart:
  // box 0 becomes "Curve 1 (Target)" and box 7 "Curve 4 (Measured)".
  EXPECT_EQ(texts[0], "Curve 1 (Target)");
  EXPECT_EQ(texts[7], "Curve 4 (Measured)");
  EXPECT_EQ(texts[12], "LTASS -18");
  click(window, "cmdSave");
  auto dsl = sectionEntries(file, "DSLTest Color Settings");
  ASSERT_EQ(dsl.size(), 13u);
  // In this group the key number is the box number plus 5, so boxes 0 to 12 fill curve5 to
  // curve17.
  EXPECT_EQ(dsl.front().first, "curve5");
  EXPECT_EQ(dsl.back().first, "curve17");

  ui::SetCurveColorForm(kScreenFitting, 3);
  EXPECT_EQ(listTexts(window), (QStringList{"AC Threshold", "AC Upper Limit", "BC Threshold"}));
  fitting.box("CrvLbl3", 2)->hide();  // listed whether visible or not
  click(window, "cmdSave");
  auto all = sectionEntries(file, "DSLTest Color Settings");
  ASSERT_EQ(all.size(), 16u);
  // The second save adds its keys after the thirteen already there and leaves those alone. The
  // three audiometric boxes do not get consecutive keys: boxes 0 and 1 use 3 and 4, box 2 uses 19.
  EXPECT_EQ(keysOf(all), (std::vector<std::string>{"curve5", "curve6", "curve7", "curve8", "curve9", "curve10",
                                                   "curve11", "curve12", "curve13", "curve14", "curve15",
                                                   "curve16", "curve17", "curve3", "curve4", "curve19"}));
  // The fitting window reads them back by its own key mapping: its third
  // audiometric box from key 19, its DSL boxes from keys 5..18.
  fitting.box("CrvLbl3", 2)->show();
  // Twenty values are asked for because the result is indexed by key number and the highest key is
  // 19.
  const std::vector<ColourValue> stored = GetCurveColors(20, kScreenFitting);
  ASSERT_EQ(stored.size(), 20u);
  EXPECT_EQ(stored[19], rgbColour(3, 3, 3));
  EXPECT_EQ(stored[17], rgbColour(4, 4, 4));
  EXPECT_EQ(stored[18], 0);  // key 18 never saved: black

  // Reset follows the tab the fitting window shows, not the group.
  tabs->setCurrentIndex(4);
  click(window, "cmdReset");
  EXPECT_EQ(fitting.colour("CrvLbl4", 0), rgbColour(40, 84, 166));
  // Reset reaches box 13 although the list and Save leave it out.
  EXPECT_EQ(fitting.colour("CrvLbl4", 13), rgbColour(64, 64, 64));
  EXPECT_EQ(fitting.colour("CrvLbl3", 0), rgbColour(3, 3, 3));
  tabs->setCurrentIndex(3);
  click(window, "cmdReset");
  EXPECT_EQ(fitting.colour("CrvLbl3", 2), rgbColour(31, 114, 154));
  tabs->setCurrentIndex(1);
  // A colour that is no default is set first, so a reset on tab 1, which has no boxes to recolour,
  // can be seen to leave it alone.
  ui::setForeColour(fitting.box("CrvLbl3", 2), rgbColour(8, 8, 8));
  click(window, "cmdReset");
  EXPECT_EQ(fitting.colour("CrvLbl3", 2), rgbColour(8, 8, 8));
  EXPECT_TRUE(boxes->asked().empty());
}

TEST_F(CrvColor, FailuresAreReportedWithTheirProcedureNames) {
  // The calling window is not loaded.
  ui::SetCurveColorForm(kScreenCouplerTest, 0);
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().text, "SetCurveColorForm_Error: 91. The window ujoansi2 is not loaded");
  EXPECT_EQ(boxes->last().title, "Orvalis");
  QWidget* window = ui::windows().find("CrvColor");
  EXPECT_TRUE(listTexts(window).isEmpty());
  click(window, "cmdReset");
  // The failed target is looked up again on each action, and the message names the procedure that
  // was running, here the reset instead of the opening.
  EXPECT_EQ(boxes->last().text, "ChangeToDefaultColors_Error: 91. The window ujoansi2 is not loaded");

  // A calling window with fewer boxes than its kind has: reset stops at the
  // missing box, the boxes before it keep their new colours, and save keeps
  // the keys written before the failure.
  FakeCurveWindow response("ujohit2");
  response.addBoxes("CrLbl1", 5, rgbColour(1, 1, 1));
  ui::SetCurveColorForm(kScreenResponseCurves, 0);
  click(window, "cmdReset");
  // Only the start of the text is compared: rfind with position 0 can match nowhere but at the
  // beginning. Box 5 is the first one missing.
  EXPECT_EQ(boxes->last().text.rfind("ChangeToDefaultColors_Error: 340", 0), 0u);
  EXPECT_EQ(response.colour("CrLbl1", 4), rgbColour(0, 0, 128));
  RecordingPointerSink pointer;
  click(window, "cmdSave");
  // Save reports the bare error text, without the procedure name that the reset puts in front.
  EXPECT_EQ(boxes->last().text, "Control array element CrLbl1(5) doesn't exist");
  // Save sets the hourglass before writing, so the pointer has to be restored on the failing path
  // too.
  EXPECT_EQ(screenPointer(), kPointerDefault);
  // Boxes 0 to 4 were written one by one before box 5 failed, and their keys are not taken back.
  EXPECT_EQ(sectionEntries(file, "General Color Settings").size(), 5u);
}
