// The merge import window offscreen: its controls and lists by name, the
// exclusive ribbons, a run confirmed with Yes, closing refused while a run
// lasts, and a screenshot for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include "MergeFixture.h"
#include "db/DatabaseState.h"
#include "import/merge/ui/ImpDBFrm2.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowRegistry.h"
#include "support/QtTestApp.h"
#include "support/CancelWhenStepShown.h"

namespace orvalis::testing {
namespace {

using namespace orvalis::ui;

class ImpDBFrm2Test : public MergeFixture {
 protected:
  void SetUp() override {
    MergeFixture::SetUp();
    import::merge::mergeImport().window = nullptr;  // the real window takes the fake's place
    qtApp();
    db::databaseState().importSourcePath = sourcePath;
    registerMergeImportWindow();
    frm = dynamic_cast<ImpDBFrm2*>(windows().show("ImpDBFrm2"));
    ASSERT_NE(frm, nullptr);
  }
  void TearDown() override {
    windows().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QString text(const char* name, int index) const { return findControl<QLabel>(frm, name, index)->text(); }
  QPushButton* impCmd() const { return findControl<QPushButton>(frm, "ImpCmd"); }

  ImpDBFrm2* frm = nullptr;
};

TEST_F(ImpDBFrm2Test, ControlsListsAndRibbons) {
  EXPECT_EQ(frm->windowTitle(), "Orvalis - Import Orvalis Database");
  auto* tests = findControl<QListWidget>(frm, "InfTypes", 1);
  ASSERT_EQ(tests->count(), 10);
  EXPECT_EQ(tests->item(6)->text(), "ACIC");
  EXPECT_EQ(tests->item(6)->data(Qt::UserRole).toInt(), 13);
  EXPECT_EQ(tests->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(findControl<QListWidget>(frm, "InfTypes", 0)->item(4)->data(Qt::UserRole).toInt(), 5);
  EXPECT_TRUE(findControl<QToolButton>(frm, "fchk1", 0)->isChecked());
  EXPECT_TRUE(findControl<QToolButton>(frm, "fchk2", 0)->isChecked());
  findControl<QToolButton>(frm, "fchk2", 2)->click();
  EXPECT_FALSE(findControl<QToolButton>(frm, "fchk2", 0)->isChecked());
  EXPECT_EQ(findControl<QToolButton>(frm, "fchk2", 2)->palette().color(QPalette::Button), QColor(47, 121, 213));
  EXPECT_TRUE(findControl<QToolButton>(frm, "fchk1", 0)->isChecked());  // the other group stays
  EXPECT_TRUE(findControl<QRadioButton>(frm, "SSOption1", 1)->isChecked());
  EXPECT_EQ(frm->choices().tests, import::merge::MergeChoices::Tests::None);
  // Counters stand in the order 0-4, 6-10, 5 from the top.
  std::vector<std::pair<int, int>> tops;
  for (int i = 0; i < 11; ++i) tops.emplace_back(findControl<QLabel>(frm, "Label1", i)->mapTo(frm, QPoint(0, 0)).y(), i);
  std::sort(tops.begin(), tops.end());
  std::vector<int> order;
  for (const auto& [top, index] : tops) order.push_back(index);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 5}));
  for (const char* name : {"ImpTitle", "exitCmd", "StatusBar1", "mnuExit", "mnuHelp", "SSPanel1(1)"})
    EXPECT_NE(findControl<QObject>(frm, name), nullptr) << name;
}

// The note at the window's foot names what it speaks of, and stays there
// while the person looks through the menus.
TEST_F(ImpDBFrm2Test, TheFootNoteSaysWhoseAidMovesAndStays) {
  auto* status = findControl<QStatusBar>(frm, "StatusBar1");
  const QString note = "Note: A hearing aid found here gets only the repairs and tests it lacks; another client's aid "
                       "moves only if you say so.";
  EXPECT_EQ(status->currentMessage(), note);
  QMenu* file = frm->menuBar()->findChild<QMenu*>("mnuFile");
  ASSERT_NE(file, nullptr);
  frm->menuBar()->setActiveAction(file->menuAction());
  QApplication::processEvents();
  file->setActiveAction(file->actions().first());
  QApplication::processEvents();
  file->hide();
  QApplication::processEvents();
  EXPECT_EQ(status->currentMessage(), note);
}

TEST_F(ImpDBFrm2Test, StartAnsweredYesRunsAndCloseWaitsForTheRun) {
  source->insert("Client", {{"CliName", "Ann"}, {"CliLastName", "One"}});
  source->insert("Client", {{"CliName", "Bob"}, {"CliLastName", "Two"}});
  boxes.thenAnswer(BoxAnswer::No);
  impCmd()->click();
  EXPECT_EQ(boxes.last().title, "Importing Orvalis Database");
  EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), 0);

  bool closed = true;
  bool tried = false;
  boxes.thenAnswer(BoxAnswer::Yes);
  // While the run yields, the operator tries to close the window.
  QTimer* probe = new QTimer(frm);
  QObject::connect(probe, &QTimer::timeout, frm, [&] {
    if (import::merge::mergeImport().running && !tried) {
      tried = true;
      closed = frm->close();
    }
  });
  probe->start(0);
  impCmd()->click();
  probe->stop();
  EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), 2);
  EXPECT_EQ(text("ImpLbl", 0), "2");
  EXPECT_EQ(impCmd()->text(), "Start");
  EXPECT_EQ(boxes.last().title, "Warning!");
  EXPECT_TRUE(tried);
  EXPECT_FALSE(closed);
  frm->grab().save(QString::fromStdString((artefactFolder("import") / "ImpDBFrm2.png").string()));
  EXPECT_TRUE(frm->close());
}

// The office's own backup, with a charge and a repair added since, as the
// source: after the confirmation, the window says how many charges,
// payments, tests and repairs the import would add to the clients and aids
// the office already holds, under the first choice ("Add all client
// information as new") as under the default one, and No imports nothing.
// Yes adds what the question said: the new charge and repair, nothing the
// office holds already.
TEST_F(ImpDBFrm2Test, OwnBackupAsSourceIsNamedInAQuestionAndNoWritesNothing) {
  const auto model = office->insert("HearingAid", {{"AidModel", "ZX-1"}});
  for (int i = 1; i <= 2; ++i) {
    const auto client = office->insert("Client", {{"CliName", "Client" + std::to_string(i)}, {"CliLastName", "Doe"},
                                                  {"CliNo", std::to_string(i)}});
    office->insert("Services", {{"CliCode", client}, {"SerCharge", 150000}});
    office->insert("Payments", {{"CliCode", client}, {"payAmount", 150000}});
    const auto aid = office->insert("CliAid", {{"CliCode", client}, {"AidCode", model}, {"AidSerialNo", "S" + std::to_string(i)}});
    office->insert("Test", {{"CliAidCode", aid}, {"CliCode", client}, {"TstTypeNo", 4}});
  }
  source.reset();
  std::filesystem::remove(sourcePath);
  office->compactCopyTo(sourcePath);
  source = jet::Connection::openFile(sourcePath);
  source->insert("Services", {{"CliCode", 1}, {"SerCharge", 40000}, {"SerType", "Batteries"}});
  source->insert("AidRepair", {{"CliAidCode", 2}, {"RepComment", "new tube"}});
  source.reset();
  const auto rows = [this] {
    std::vector<long long> counts;
    for (const char* table : {"Client", "Services", "Payments", "HearingAid", "CliAid", "Test", "AidRepair"})
      counts.push_back(current(std::string("SELECT COUNT(*) FROM ") + table));
    return counts;
  };
  const auto before = rows();
  boxes.thenAnswer(BoxAnswer::Yes).thenAnswer(BoxAnswer::No);
  impCmd()->click();
  ASSERT_EQ(boxes.count(), 2u);
  const auto question = boxes.last();
  EXPECT_EQ(question.title, "Importing Orvalis Database");
  EXPECT_EQ(question.style.defaultButton, 2);  // No
  EXPECT_NE(question.text.find("'" + sourcePath + "' holds clients or hearing aids this database already has"), std::string::npos)
      << question.text;
  EXPECT_NE(question.text.find("\n- 2 clients found here would receive 1 service charge;\n- 2 hearing aids found here "
                               "would receive 1 repair;\n"),
            std::string::npos)
      << question.text;
  EXPECT_EQ(rows(), before);
  EXPECT_EQ(impCmd()->text(), "Start");
  EXPECT_FALSE(std::filesystem::exists(home / "ImportOrvalisDB.txt"));  // no run, no log

  boxes.clear();
  findControl<QRadioButton>(frm, "SSOption1", 0)->click();  // "Add all client information as new"
  boxes.thenAnswer(BoxAnswer::Yes).thenAnswer(BoxAnswer::No);
  impCmd()->click();
  ASSERT_EQ(boxes.count(), 2u);
  // Their aids are held here by the clients found: stored once, found.
  EXPECT_NE(boxes.last().text.find("- 2 clients found here would be added again as new clients, with 3 service "
                                   "charges and 2 payments;\n- 2 hearing aids found here would receive 1 repair;"),
            std::string::npos)
      << boxes.last().text;
  EXPECT_EQ(rows(), before);

  boxes.clear();
  findControl<QRadioButton>(frm, "SSOption1", 1)->click();
  boxes.thenAnswer(BoxAnswer::Yes).thenAnswer(BoxAnswer::Yes);
  impCmd()->click();
  EXPECT_EQ(current("SELECT COUNT(*) FROM Services"), 3);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Payments"), 2);
  EXPECT_EQ(current("SELECT COUNT(*) FROM AidRepair"), 1);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Test"), 2);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), 2);
  source = jet::Connection::openFile(sourcePath);
}

// The step before a run that lasts (thirty clients found here, the clock
// moving a tenth of a second at each look) shows how far it is in its box,
// whose Cancel ends the merge before any question: nothing asked but the
// confirmation, nothing written, no log.
TEST_F(ImpDBFrm2Test, AStepThatLastsShowsHowFarItIsAndItsCancelEndsTheMerge) {
  for (int i = 1; i <= 30; ++i) {
    const std::string n = std::to_string(i);
    office->insert("Client", {{"CliName", "Client" + n}, {"CliLastName", "Doe"}, {"CliNo", n}});
    const auto client = source->insert("Client", {{"CliName", "Client" + n}, {"CliLastName", "Doe"}, {"CliNo", n}});
    source->insert("Services", {{"CliCode", client}, {"SerCharge", 10000 * i}});
  }
  source.reset();
  std::string shown;
  {
    CancelWhenStepShown person(frm, (artefactFolder("import") / "ImpDBFrm2-step.png").string());
    boxes.thenAnswer(BoxAnswer::Yes);
    impCmd()->click();
    shown = person.said;
  }
  EXPECT_EQ(shown, "Looking for the clients of the imported database in this office ...");
  EXPECT_EQ(boxes.count(), 1u) << boxes.last().text;
  EXPECT_EQ(frm->findChild<QProgressDialog*>("StepProgress"), nullptr);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Services"), 0);
  EXPECT_EQ(current("SELECT COUNT(*) FROM Client"), 30);
  EXPECT_EQ(impCmd()->text(), "Start");
  EXPECT_FALSE(std::filesystem::exists(home / "ImportOrvalisDB.txt"));
  source = jet::Connection::openFile(sourcePath);
}

TEST_F(ImpDBFrm2Test, TheChoicesForExistingClients) {
  const char* captions[] = {"Add all client information as new", "Add only the tests of client",
                            "Do not import any information", "Prompt what to do"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(findControl<QRadioButton>(frm, "SSOption1", i)->text().toStdString(), captions[i]);
  QApplication::processEvents();
  frm->grab().save(QString::fromStdString((artefactFolder("import") / "ImpDBFrm2-choices.png").string()));
}

}  // namespace
}  // namespace orvalis::testing
