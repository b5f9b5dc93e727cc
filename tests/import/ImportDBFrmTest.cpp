// The import window offscreen: its controls by name, a run started with Start
// and answered Yes, the question before adding clients found here again
// (and the step that works it out, cancelled while it lasts), the
// counters it shows, Cancel and closing while a run is in progress, and a
// screenshot for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <functional>

#include "OldFolderFixture.h"
#include "db/DatabaseState.h"
#include "import/older/ui/ImportDBFrm.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"
#include "support/CancelWhenStepShown.h"

namespace orvalis::testing {
namespace {

using namespace orvalis::ui;

// Answers boxes through a callback, so a test can act while a box is open
// (as the operator clicks in the window behind a question).
class CallbackBoxes : public MessageBoxResponder {
 public:
  explicit CallbackBoxes(std::function<BoxAnswer(const MessageBoxRequest&)> answer)
      : answer_(std::move(answer)), override_(this) {}
  BoxAnswer respond(const MessageBoxRequest& request) override {
    asked.push_back(request);
    return answer_(request);
  }
  std::vector<MessageBoxRequest> asked;

 private:
  std::function<BoxAnswer(const MessageBoxRequest&)> answer_;
  MessageBoxResponderOverride override_;
};

class ImportDBFrmTest : public OldFolderFixture {
 protected:
  void SetUp() override {
    OldFolderFixture::SetUp();
    qtApp();
    db::databaseState().importSourcePath = source();
    registerImportWindows();
    frm = dynamic_cast<ImportDBFrm*>(windows().show("ImportDBFrm"));
    ASSERT_NE(frm, nullptr);
  }
  void TearDown() override {
    windows().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OldFolderFixture::TearDown();
  }
  QString text(const char* name, int index = -1) const {
    auto* label = index < 0 ? findControl<QLabel>(frm, name) : findControl<QLabel>(frm, name, index);
    return label ? label->text() : QString("<missing %1>").arg(name);
  }
  QPushButton* impCmd() const { return findControl<QPushButton>(frm, "ImpCmd"); }

  ImportDBFrm* frm = nullptr;
};

TEST_F(ImportDBFrmTest, ControlsAndTheirTexts) {
  EXPECT_EQ(frm->windowTitle(), "Orvalis - Import Orvados Database");
  EXPECT_EQ(text("Label2", 0), "Orvados to Orvalis Database Import  Menu");
  EXPECT_EQ(text("ImpTitle"),
            "Click 'Start' to begin importing the Orvados database (Click 'Cancel' to stop while running)");
  EXPECT_EQ(impCmd()->text(), "Start");
  EXPECT_EQ(findControl<QPushButton>(frm, "exitCmd")->toolTip(), "Go back to previous menu");
  auto* status = findControl<QStatusBar>(frm, "StatusBar1");
  EXPECT_EQ(status->currentMessage(),
            "Note: An aid found here gets only the tests it lacks; another client's aid moves only if you say so.");
  EXPECT_LT(status->fontMetrics().horizontalAdvance(status->currentMessage()), status->width());  // read whole
  // The counters stand in the order 0-4, 6, 7, 5 on the screen.
  std::vector<std::pair<int, int>> tops;
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(text("ImpLbl", i), "");
    tops.emplace_back(findControl<QLabel>(frm, "Label1", i)->y(), i);
  }
  std::sort(tops.begin(), tops.end());
  std::vector<int> order;
  for (const auto& [top, index] : tops) order.push_back(index);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 5}));
  EXPECT_EQ(text("Label1", 5), "Total number of errors:");
  EXPECT_TRUE(findControl<QRadioButton>(frm, "SSOption1", 1)->isChecked());
  EXPECT_EQ(findControl<QRadioButton>(frm, "SSOption1", 0)->text(), "Add all client information as  new");
  EXPECT_EQ(text("Label2", 1), "For existing client records...");
  for (const char* name : {"mnuFile", "mnuExit", "mnuHelpTool", "mnuHelp", "Frame1", "SSPanel1(1)"})
    EXPECT_NE(findControl<QObject>(frm, name), nullptr) << name;
}

TEST_F(ImportDBFrmTest, StartAnsweredNoDoesNothingAndYesRuns) {
  clientTable().row({"C1", "Ann One"}).write(old / "Client.dbf");
  DbfWriter({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}}).write(old / "Aud.dbf");
  instrsTable().row({"M1", "S1", "ITE", "R", "", "", "", "C1", "A1"}).write(old / "Instrs.dbf");

  boxes.thenAnswer(BoxAnswer::No);
  impCmd()->click();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().title, "Import Data");
  EXPECT_EQ(boxes.last().style, BoxStyle(BoxButtons::YesNo));
  EXPECT_EQ(boxes.last().text, import::importQuestionText());
  EXPECT_FALSE(std::filesystem::exists(home / "ImportOrvadosDB.txt"));
  EXPECT_EQ(text("ImpLbl", 0), "");

  boxes.thenAnswer(BoxAnswer::Yes);
  impCmd()->click();
  EXPECT_EQ(boxes.last().title, "Warning!");
  EXPECT_EQ(text("ImpLbl", 0), "1");
  EXPECT_EQ(text("ImpLbl", 2), "1");
  EXPECT_EQ(text("ImpLbl", 5), "0");  // a folder without a Test table has no aid tests: no error
  EXPECT_EQ(text("ImpTitle"), "The Import operation is completed...");
  EXPECT_EQ(impCmd()->text(), "Start");
  EXPECT_TRUE(findControl<QPushButton>(frm, "exitCmd")->isEnabled());
  // The keyboard stays on Start through the run, never on an option not
  // chosen; the top line spans the window grown to its texts.
  EXPECT_EQ(frm->focusWidget(), impCmd());
  EXPECT_EQ(findControl<QFrame>(frm, "SSPanel1", 1)->width(), frm->centralWidget()->width());

  frm->grab().save(QString::fromStdString((artefactFolder("import") / "ImportDBFrm.png").string()));

  // "Add all client information as new" over the folder imported already:
  // asked first, and No adds nothing.
  findControl<QRadioButton>(frm, "SSOption1", 0)->click();
  boxes.clear();
  boxes.thenAnswer(BoxAnswer::Yes).thenAnswer(BoxAnswer::No);
  impCmd()->click();
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.last().title, "Import Data");
  EXPECT_NE(boxes.last().text.find("holds 1 client this database already has"), std::string::npos) << boxes.last().text;
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 1);
  EXPECT_EQ(text("ImpTitle"), "The Import operation is completed...");
}

// "Add all client information as new" over a folder of thirty clients the
// office holds: the step that looks for them here, lasting (the clock
// moving a tenth of a second at each look), shows how far it is in its
// box, whose Cancel ends the import before its question: nothing written,
// no log.
TEST_F(ImportDBFrmTest, AStepThatLastsShowsHowFarItIsAndItsCancelEndsTheImport) {
  auto clients = clientTable();
  for (int i = 1; i <= 30; ++i) {
    const std::string code = "C" + std::to_string(i), name = "Client" + std::to_string(i);
    clients.row({code, name + " Doe"});
    office->insert("Client", {{"CliName", name}, {"CliLastName", "Doe"}, {"CliNo", code}});
  }
  clients.write(old / "Client.dbf");
  findControl<QRadioButton>(frm, "SSOption1", 0)->click();
  std::string shown;
  {
    CancelWhenStepShown person(frm);
    boxes.thenAnswer(BoxAnswer::Yes);
    impCmd()->click();
    shown = person.said;
  }
  EXPECT_EQ(shown, "Looking for the clients of the old database in this office ...");
  EXPECT_EQ(boxes.count(), 1u) << boxes.last().text;  // the first question alone
  EXPECT_EQ(frm->findChild<QProgressDialog*>("StepProgress"), nullptr);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 30);
  EXPECT_FALSE(std::filesystem::exists(home / "ImportOrvadosDB.txt"));
  EXPECT_EQ(impCmd()->text(), "Start");
}

TEST_F(ImportDBFrmTest, CancelAndCloseWhileRunning) {
  clientTable().row({"C1", "Pat"}).row({"C2", "Bob Two"}).write(old / "Client.dbf");
  office->insert("Client", {{"CliName", "Pat"}, {"CliLastName", ""}, {"CliNo", "C1"}});
  findControl<QRadioButton>(frm, "SSOption1", 3)->click();  // prompt for the existing client
  bool closed = true;
  CallbackBoxes answers([&](const MessageBoxRequest& request) {
    if (request.title == "Importing Client Records...") {
      EXPECT_EQ(impCmd()->text(), "Cancel");
      EXPECT_FALSE(findControl<QPushButton>(frm, "exitCmd")->isEnabled());
      closed = frm->close();
      impCmd()->click();  // Cancel: the run stops before the next client
      return BoxAnswer::Yes;
    }
    return request.title == "Import Data" ? BoxAnswer::Yes : BoxAnswer::OK;
  });
  impCmd()->click();
  EXPECT_FALSE(closed);
  EXPECT_TRUE(frm->isVisible());
  EXPECT_EQ(count("SELECT COUNT(*) FROM Client"), 2);  // Pat again, but not Bob
  EXPECT_NE(answers.asked.back().text.find("is interrupted!"), std::string::npos);
  EXPECT_EQ(text("ImpTitle"), "The Import operation is interrupted, before completion...");
  EXPECT_TRUE(frm->close());
}

}  // namespace
}  // namespace orvalis::testing
