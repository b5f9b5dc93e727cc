// The settings window offscreen, found by objectName: what Restore Defaults
// shows, what Save Settings writes (and does not), the corrections made as the
// window shows the session, the guarded apply at closing, the curve colours,
// and the session window's Settings opening it.
#include <gtest/gtest.h>

#include <functional>

#include <QKeyEvent>
#include <QPointer>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "OfficeFixture.h"
#include "ansisession/AnsiSession.h"
#include "ansisession/AnsiSessionScreen.h"
#include "ansisession/AnsiSettings.h"
#include "ansisession/windows/AnsiSettingsForm.h"
#include "ansisession/windows/NewANSIForm.h"
#include "shell/IniSettings.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/SettingsSections.h"
#include "shell/colours/ColourChooser.h"
#include "shell/graph/GraphModels.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"

namespace orvalis {
namespace {

using ui::findControl;

// Each test starts from its own office folder, a small settings file and a freshly initialised
// global session, then drives the real window through named controls. A typical run edits the
// session or the file, calls open(), works the controls, and compares three places: the controls,
// the global session and the file text. Message boxes are scripted, so an answer has to be queued
// before the click or close that asks for it. The settings reach the session by Restore Defaults
// or by closing, and reach the file by Save Settings.
class AnsiSettingsWindow : public ::testing::Test {
 protected:
  // The order matters: the settings path is built from the office folder, and the shell state must
  // point at it before a window reads or writes settings. The session is global, so it is replaced
  // outright to keep one test's values out of the next. The edition is set after the
  // initialisation, so that tests start from 1996 whatever that step leaves.
  void SetUp() override {
    testing::qtApp();
    office = std::make_unique<testing::OfficeDatabase>();
    settingsFile = (office->home / "NOAHModule/Orvalis290S.ini").string();
    shellState().settingsFilePath = settingsFile;
    // DSL Version is here as a bystander: a save that rewrote the whole section would be noticed
    // by its value changing from 5.
    testing::writeFile(settingsFile, "[DSL Environment]\nGraph Symbols=True\nGraph Lines=True\nDSL Version=5\n");
    ansi::ansiSession() = ansi::AnsiSession{};
    ansi::initializeANSITestSession();
    ansi::ansiSession().ansiType = ansi::ansi1996;
    graphEventFlags().suppressControlEvents = false;
  }
  // Windows held by the registry go first, then the one the fixture owns, so nothing stays open
  // into the next test.
  void TearDown() override {
    ui::windows().unloadAll();
    form.reset();
  }

  // Can be called again within a test. The new form is built before the assignment destroys the
  // previous one, and attach() then connects it to the fixture's session screen. Pointers to
  // controls of the earlier form are dangling afterwards.
  ui::AnsiSettingsForm* open() {
    form = std::make_unique<ui::AnsiSettingsForm>();
    form->attach(session);
    return form.get();
  }
  // EXPECT is used because ASSERT cannot stand in a function that returns a value. Callers use the
  // pointer at once, so the name in the message tells which control was not found.
  template <class C>
  C* control(const char* name) {
    C* c = findControl<C>(form.get(), name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  template <class C>
  C* control(const char* name, int i) {
    C* c = findControl<C>(form.get(), name, i);
    EXPECT_NE(c, nullptr) << name << "(" << i << ")";
    return c;
  }
  std::string setting(std::string_view section, const std::string& key) {
    return ReadIniValue(settingsFile, section, key, IniValue(std::string("<none>")));
  }
  // Makes the session look as if it holds a measurement, the state in which a change of aid type
  // or telecoil raises the question. Tests that skip this call expect no box.
  void holdMeasurement() {
    ansi::ansiSession().measurementsCleared = false;
    ansi::ansiSession().osplMax = 112.0f;
  }

  std::unique_ptr<testing::OfficeDatabase> office;
  std::string settingsFile;
  // Declared before the form, which is attached to it: members are destroyed in reverse order, so
  // the form goes first.
  ansi::AnsiSessionScreen session;
  std::unique_ptr<ui::AnsiSettingsForm> form;
  ScriptedMessageBoxes boxes;
};

// The session is moved away from the factory values first, so each control checked afterwards must
// really have changed. "Linear 50" before the click and "AGC" after it show this for the aid type.
TEST_F(AnsiSettingsWindow, RestoreDefaultsShowsTheFactorySettingsAndWritesNothing) {
  ansi::AnsiSession& s = ansi::ansiSession();
  s.testName = "Mine";
  s.ear = 1;
  s.aidType = ansi::aidLinear50;
  s.noiseReduction = 3;
  s.telecoil = s.battery = s.agcSwitching = true;
  s.io250 = true;
  s.hfaSelection = 4;
  open();
  EXPECT_EQ(form->windowTitle(), "ANSI Settings");
  EXPECT_EQ(control<QTabWidget>("SSTab1")->tabText(0), "Current Session");
  EXPECT_EQ(control<QTabWidget>("SSTab1")->tabText(1), "ANSI");
  EXPECT_EQ(control<QComboBox>("DefYarvixAidType")->currentText(), "Linear 50");
  // Taken after opening, so the later comparison covers the click alone.
  const std::string before = testing::readFile(settingsFile);

  control<QPushButton>("SSCommand4")->click();
  EXPECT_EQ(control<QLineEdit>("generalTestName")->text(), "Hearing Aid Test");
  EXPECT_TRUE(control<QRadioButton>("DefEar", 0)->isChecked());
  EXPECT_EQ(control<QComboBox>("DefYarvixAidType")->currentText(), "AGC");
  EXPECT_EQ(control<QComboBox>("defNoiseReduction")->currentText(), "OFF");
  EXPECT_EQ(control<QLineEdit>("AnsiTestName")->text(), "ANSI Test");
  EXPECT_EQ(control<QComboBox>("ANSIHFASelection")->currentText(), "HFA 1000, 1600, 2500");
  EXPECT_TRUE(control<QCheckBox>("ansiCheck12dB")->isChecked());
  // Of the five frequency boxes only the one at index 3 is ticked by default.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(control<QCheckBox>("AGCselection", i)->isChecked(), i == 3) << i;
  EXPECT_FALSE(control<QCheckBox>("ANSITelecoilOpt")->isChecked());
  EXPECT_FALSE(control<QCheckBox>("ANSIBatteryOpt")->isChecked());
  EXPECT_FALSE(control<QCheckBox>("ansiAGCSwitch")->isChecked());
  const char* labels[] = {"OSPL90 -O-", "RESP -R-", "SPLITS -S-"};
  for (int i = 0; i < 3; ++i) {
    auto* label = control<QLabel>("AnsiCrvLabel", i);
    EXPECT_EQ(label->text(), labels[i]);
    const GraphColour c = ansi::kDefaultAnsiCurveColours[static_cast<std::size_t>(i)];
    // The colour is packed with red in the lowest byte, then green, then blue. For example 32768
    // is 0x008000, which unpacks to red 0, green 128, blue 0.
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  }
  EXPECT_TRUE(control<QRadioButton>("ANSITypeOpt", 1)->isChecked());  // the edition stays
  EXPECT_EQ(s.aidType, ansi::aidAgc);  // the session has them at once
  EXPECT_EQ(testing::readFile(settingsFile), before);
  EXPECT_TRUE(boxes.asked().empty());

  // The pictures are taken last, once for each tab, and are kept for viewing; nothing is asserted
  // about them.
  form->show();
  control<QTabWidget>("SSTab1")->setCurrentIndex(0);
  form->grab().save(QString::fromStdString((testing::artefactFolder("coupler_ansisession") / "AnsiSettingsForm-session.png").string()));
  control<QTabWidget>("SSTab1")->setCurrentIndex(1);
  form->grab().save(QString::fromStdString((testing::artefactFolder("coupler_ansisession") / "AnsiSettingsForm-ansi.png").string()));
}

TEST_F(AnsiSettingsWindow, SaveSettingsWritesTheDefaultsAndBlanksWhatIsNotKept) {
  ansi::AnsiSession& s = ansi::ansiSession();
  s.aidManufacturer = "Acme";
  s.aidModel = "M1";
  s.analyzerManufacturer = "Zentrick";
  open();
  // The session still holds "Acme", "M1" and "Zentrick", so blanks in the file can only come from
  // these two boxes being unticked.
  control<QCheckBox>("makeAidDEF")->setChecked(false);
  control<QCheckBox>("makeAnalyzerDEF")->setChecked(false);
  control<QCheckBox>("defShowLines")->setChecked(false);
  control<QLineEdit>("AnsiTestName")->setText("Clinic ANSI");
  control<QPushButton>("SSCommand3")->click();
  const std::string_view general = sections::kGeneralSessionDefaults;
  for (const char* key : {"DEF Aid Manufacturer", "DEF Aid Model", "DEF Aid Serial No", "DEF Aid Style",
                          "DEF Yarvix Analyzer Manufacturer", "DEF Yarvix Analyzer Model",
                          "DEF Yarvix Analyzer Serial No"}) {
    // Written, and empty.
    const std::string file = testing::readFile(settingsFile);
    // The raw text is searched, since a key written empty must be told apart from a key that is
    // missing.
    const std::size_t at = file.find(std::string(key) + "=");
    ASSERT_NE(at, std::string::npos) << key;
    // The character just after the equals sign. "DEF Aid Model" has 13 characters, so it is at
    // offset 14 from the match, and a line end there means an empty value.
    const char next = file[at + std::string(key).size() + 1];
    EXPECT_TRUE(next == '\r' || next == '\n') << key;
  }
  // The battery entries are numbers and are reset to 0 where the text entries become empty.
  EXPECT_EQ(setting(general, "DEF Aid Battery Size"), "0");
  EXPECT_EQ(setting(general, "DEF Aid Battery Type"), "0");
  EXPECT_EQ(setting(sections::kAnsiSessionDefaults, "DEFTestName"), "Clinic ANSI");
  EXPECT_EQ(setting(sections::kAnsiSessionColor, "Curve1"), "32768");
  // Only the two graph flags of the fitting environment are written.
  EXPECT_EQ(setting(sections::kDslEnvironment, "Graph Lines"), "False");
  EXPECT_EQ(setting(sections::kDslEnvironment, "DSL Version"), "5");
  EXPECT_TRUE(boxes.asked().empty());
}

// Save Settings has to pass the same question as closing when a measurement is held. Cancel must
// leave both the file and the session's aid type untouched.
TEST_F(AnsiSettingsWindow, SaveSettingsAnsweredCancelWritesNothing) {
  holdMeasurement();
  open();
  control<QComboBox>("DefYarvixAidType")->setCurrentIndex(0);
  // Read after the combo box was changed, so it also fixes the point that editing alone is not
  // what is being compared.
  const std::string before = testing::readFile(settingsFile);
  boxes.thenAnswer(BoxAnswer::Cancel);
  control<QPushButton>("SSCommand3")->click();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text,
            "Changing this setting will clear the ANSI test screen. Do you want to save the current measurements? "
            "Click 'Cancel' to abort changes");
  EXPECT_EQ(testing::readFile(settingsFile), before);
  EXPECT_EQ(ansi::ansiSession().aidType, ansi::aidAgc);
}

// Each row gives a session value, what the window shows for it, and what the session holds after
// closing. With 1996, aid types 3, 9 and -1 all show as AGC and are stored as such. With 2003,
// type 6 shows a blank entry yet survives closing as 6, so an empty combo box must not overwrite
// it.
TEST_F(AnsiSettingsWindow, TheWindowCorrectsWhatItCannotShow) {
  struct Case {
    std::int32_t ansiType, aidType, noiseReduction;
    const char* shownAid;  // "" for no entry
    std::int32_t aidAfterClosing;
    const char* shownNoise;
  } cases[] = {
      {ansi::ansi1996, 3, 0, "AGC", ansi::aidAgc, "OFF"},
      {ansi::ansi1996, 9, 2, "AGC", ansi::aidAgc, "4 X"},
      {ansi::ansi1996, -1, 0, "AGC", ansi::aidAgc, "OFF"},
      {ansi::ansi2003, 6, 0, "", 6, "OFF"},
      {ansi::ansi1996, ansi::aidLinear60, 7, "Linear 60", ansi::aidLinear60, "OFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ansiType) + "/" + std::to_string(c.aidType));
    ansi::AnsiSession& s = ansi::ansiSession();
    s.ansiType = c.ansiType;
    s.aidType = c.aidType;
    s.noiseReduction = c.noiseReduction;
    open();
    EXPECT_EQ(control<QComboBox>("DefYarvixAidType")->currentText().toStdString(), c.shownAid);
    EXPECT_EQ(control<QComboBox>("defNoiseReduction")->currentText().toStdString(), c.shownNoise);
    form->close();
    EXPECT_EQ(s.aidType, c.aidAfterClosing);
    // Noise reduction 7 has no entry, shows as OFF and is stored as 0; the values 0 and 2 come
    // back unchanged.
    EXPECT_EQ(s.noiseReduction, c.noiseReduction == 7 ? 0 : c.noiseReduction);
  }
  // A '87 session hides the third curve and the attack/release frequencies.
  ansi::ansiSession().ansiType = ansi::ansi1987;
  open();
  form->show();
  // isVisible() is false for anything on a hidden page or window, so the form is shown and the
  // ANSI tab selected first. The second label being visible proves the page is up, which gives the
  // hidden checks their meaning.
  control<QTabWidget>("SSTab1")->setCurrentIndex(1);
  EXPECT_FALSE(control<QLabel>("AnsiCrvLabel", 2)->isVisible());
  EXPECT_TRUE(control<QLabel>("AnsiCrvLabel", 1)->isVisible());
  EXPECT_FALSE(control<QCheckBox>("AGCselection", 0)->isVisible());
  EXPECT_FALSE(control<QCheckBox>("ansiAGCSwitch")->isVisible());
  EXPECT_TRUE(boxes.asked().empty());
}

// One session runs through four closings in turn, each building on the state the last one left.
// The ear, the names and the notes apply silently even with a measurement held, while the aid type
// and the telecoil ask.
TEST_F(AnsiSettingsWindow, ClosingAsksOnlyForAChangeThatShapesTheMeasurement) {
  holdMeasurement();
  ansi::AnsiSession& s = ansi::ansiSession();
  s.ear = 2;
  open();
  control<QRadioButton>("DefEar", 1)->setChecked(true);
  control<QLineEdit>("AnsiTestName")->setText("Renamed");
  control<QPlainTextEdit>("testNotes")->setPlainText("left as it was");
  form->close();
  EXPECT_TRUE(boxes.asked().empty());
  EXPECT_EQ(s.ear, 1);
  EXPECT_EQ(s.ansiTestName, "Renamed");
  EXPECT_EQ(s.notes, "left as it was");
  EXPECT_FALSE(s.measurementsCleared);

  // A changed aid type asks; Cancel keeps every setting as it was.
  open();
  control<QComboBox>("DefYarvixAidType")->setCurrentIndex(0);  // "Linear 50"
  control<QLineEdit>("generalTestName")->setText("Not taken");
  boxes.thenAnswer(BoxAnswer::Cancel);
  form->close();
  // A count of one also confirms that the first closing asked nothing.
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(s.aidType, ansi::aidAgc);
  // The name would not have asked by itself, but it is refused along with the aid type: a
  // cancelled closing applies all or nothing.
  EXPECT_NE(s.testName, "Not taken");
  EXPECT_FALSE(s.measurementsCleared);

  // Yes saves first; a session without an aid cannot be saved, so nothing
  // is cleared and the change waits, the note typed with it too.
  open();
  control<QComboBox>("DefYarvixAidType")->setCurrentIndex(0);
  control<QPlainTextEdit>("testNotes")->setPlainText("waits with it");
  boxes.thenAnswer(BoxAnswer::Yes);
  form->close();
  // This is the second box of the closing; the question answered with Yes came before it.
  EXPECT_EQ(boxes.last().text, "There is no Hearing Aid to save this test for.");
  EXPECT_EQ(s.aidType, ansi::aidAgc);
  EXPECT_EQ(s.notes, "left as it was");
  EXPECT_FALSE(s.measurementsCleared);

  // No clears the measurement and applies.
  open();
  control<QCheckBox>("ANSITelecoilOpt")->click();
  boxes.thenAnswer(BoxAnswer::No);
  form->close();
  EXPECT_TRUE(s.telecoil);
  EXPECT_TRUE(s.measurementsCleared);
}

TEST_F(AnsiSettingsWindow, CurveColoursComeFromTheSettingsAndTheColourDialog) {
  // The colours are read as the window opens, so both keys are written before open().
  WriteIniValue(settingsFile, sections::kAnsiSessionColor, "Curve0", IniValue(255));
  WriteIniValue(settingsFile, sections::kAnsiSessionColor, "Curve1", IniValue(std::string("green")));
  open();
  EXPECT_EQ(form->model()->controls.curveColours[0], 255);
  EXPECT_EQ(form->model()->controls.curveColours[1], 32768);  // a key that does not convert
  ScriptedColourChooser chooser;
  // Answers are used in order: the first click is cancelled, the second picks green, 0x00FF00.
  chooser.thenCancel().thenChoose(0x00FF00);
  control<QPushButton>("cmdANSIColor", 2)->click();
  EXPECT_EQ(form->model()->controls.curveColours[2], 4210688);  // cancelled: nothing changes
  EXPECT_TRUE(boxes.asked().empty());
  control<QPushButton>("cmdANSIColor", 2)->click();
  EXPECT_EQ(form->model()->controls.curveColours[2], 0x00FF00);
  ASSERT_EQ(chooser.asked().size(), 2u);
  EXPECT_EQ(chooser.asked()[0].title, "Select Curve Color");
  // The choice lives in the form's own model until closing, so the session screen must still
  // differ here.
  EXPECT_NE(session.curveColours[2], 0x00FF00);  // the session's boxes take it at closing
  form->close();
  EXPECT_EQ(session.curveColours[2], 0x00FF00);
  EXPECT_EQ(session.curveColours[0], 255);
}

TEST_F(AnsiSettingsWindow, TheSessionWindowsSettingsOpensItWithoutBlocking) {
  // The window is handed to the registry and not deleted here; TearDown unloads it.
  auto* window = new ui::NewANSIForm;
  ui::windows().adopt(ui::NewANSIForm::kWindowName, window);
  window->show();
  findControl<QAction>(window, "mnuSettings")->trigger();
  // The cast gives null both when no window is registered under the name and when it is of another
  // type, so one assertion covers both.
  auto* settings = dynamic_cast<ui::AnsiSettingsForm*>(ui::windows().find(ui::AnsiSettingsForm::kWindowName));
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->isVisible());
  // Reaching this point at all shows that trigger() returned with the window still open.
  EXPECT_FALSE(settings->isModal());
  // The streamed text is evaluated only if the expectation fails, so last() is not called on an
  // empty list.
  EXPECT_TRUE(boxes.asked().empty()) << boxes.last().text;
}

TEST_F(AnsiSettingsWindow, EveryWayOfClosingAppliesWhatWasTyped) {
  struct Way {
    const char* name;
    std::function<void(QWidget*)> close;
  };
  const Way ways[] = {{"Escape",
                       [](QWidget* w) {
                         // The key is sent straight to the window, so the result does not depend
                         // on which control has the focus.
                         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                         QApplication::sendEvent(w, &escape);
                       }},
                      {"the close box", [](QWidget* w) { w->close(); }}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // Each pass starts with no windows and an empty operator name; otherwise the second pass could
    // succeed on what the first one stored.
    ui::windows().unloadAll();
    ansi::ansiSession().operatorName.clear();
    auto* window = new ui::NewANSIForm;
    ui::windows().adopt(ui::NewANSIForm::kWindowName, window);
    window->show();
    findControl<QAction>(window, "mnuSettings")->trigger();
    auto* settings = dynamic_cast<ui::AnsiSettingsForm*>(ui::windows().find(ui::AnsiSettingsForm::kWindowName));
    ASSERT_NE(settings, nullptr);
    auto* operatorBox = findControl<QComboBox>(settings, "HOpr");
    ASSERT_NE(operatorBox, nullptr);
    // The text is only typed: no entry is picked and no focus change follows, so closing itself
    // has to collect it.
    operatorBox->setEditText("Dana Cole");
    // Closing may delete the window: it is looked at only through a guard.
    QPointer<QWidget> closed(settings);
    way.close(settings);
    // Lets events queued by the closing run before the window is looked at; being hidden or being
    // deleted both count as closed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(closed.isNull() || !closed->isVisible());
    EXPECT_EQ(ansi::ansiSession().operatorName, "Dana Cole");
  }
}

}  // namespace
}  // namespace orvalis
