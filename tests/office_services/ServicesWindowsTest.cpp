// The client services window and its entry window offscreen, opened from
// the Office Manager on a real office database, following another
// workstation's payments; a statement to a PDF file;
// the aid and repair windows' Print, read from their controls by name.
#include <QAccessible>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "office/OfficeFixture.h"
#include "office/Money.h"
#include "office/OfficeKinds.h"
#include "office/services/AmountText.h"
#include "office/services/ServiceEntry.h"
#include "office/aids/RepairRecords.h"
#include "office/aids/ui/AidDetailsForm.h"
#include "office/aids/ui/AidRepairFrm.h"
#include "print/PdfTools.h"
#include "shell/ReportHeaderGlobals.h"
#include "support/PdfPage.h"
#include "office/services/ServicesHook.h"
#include "office/services/ui/CliServicesForm.h"
#include "office/services/ui/ServiceDetailsForm.h"
#include "office/services/ui/ServicesWindows.h"
#include "office/ui/FrmDataEnter.h"
#include "office/ui/OfficeWindows.h"
#include "shell/ui/CommitWatch.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/DatePicker.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/WindowRegistry.h"
#include "support/BoxPicture.h"
#include "support/NextLook.h"
#include "support/OfficeWriterProcess.h"
#include "support/LanguageLocale.h"
#include "support/QtTestApp.h"
#include "support/TypedText.h"

namespace orvalis::testing {
namespace {

using namespace orvalis::ui;

class ServicesWindowsTest : public OfficeFixture {
 protected:
  void SetUp() override {
    OfficeFixture::SetUp();
    // Amounts follow the office's number format, which a machine's language
    // sets; the amounts here are read with a point.
    office::setOfficeNumberFormat({'.', ','});
    qtApp();
    registerOfficeWindows();
    registerServicesWindows();
  }
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    while (CliServicesForm* form = services()) delete form;
    windows().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    office::servicesWindowHooks() = {};
    OfficeFixture::TearDown();
  }
  CliServicesForm* services() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<CliServicesForm*>(w)) return f;
    return nullptr;
  }
  template <class W>
  W* control(QWidget* window, const char* name) {
    W* found = findControl<W>(window, name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  void screenshot(QWidget* window, const std::string& name) {
    window->grab().save(QString::fromStdString((artefactFolder("office_services") / (name + ".png")).string()));
  }
  // ADD in the services window, Payment chosen and `amount` typed in the
  // entry window, which it opens modally; `there` then works in the entry
  // window and leaves it. False when no entry window opened.
  bool addPayment(CliServicesForm* form, const QString& amount, const std::function<void(QWidget* entry)>& there) {
    bool entrySeen = false;
    QTimer::singleShot(0, [&] {
      auto* entry = dynamic_cast<ServiceDetailsForm*>(QApplication::activeModalWidget());
      ASSERT_NE(entry, nullptr);
      entrySeen = true;
      control<QRadioButton>(entry, "SSOption5(1)")->click();
      control<QLineEdit>(entry, "sPayment")->setText(amount);
      there(entry);
    });
    control<QPushButton>(form, "SSCommand11")->click();
    return entrySeen;
  }
  // The Office Manager on the client, and the client's services window
  // opened from it: the services window, or null.
  CliServicesForm* servicesOf(std::int64_t client, FrmDataEnter*& office) {
    office = dynamic_cast<FrmDataEnter*>(windows().show(kOfficeManagerWindow));
    if (!office || !office->model().showRecord(office::kClient, client)) return nullptr;
    office->showModel();
    control<QAction>(office, "mnuCliServices")->trigger();
    return services();
  }
  // The box as the program draws it, for a person to look at.
  void keepBoxPicture(const MessageBoxRequest& request, const std::string& name) {
    saveBoxPicture(request, artefactFolder("office_services") / (name + ".png"));
  }
};

TEST_F(ServicesWindowsTest, AccountOpenedFromTheOfficeManager) {
  const auto ann = client("Ann", "Lee", {{"CliBirthDate", "1950-03-03"}, {"CliNo", "A7"}});
  const auto charge = db->insert("Services", {{"CliCode", ann}, {"SerDate", "2010-02-25"}, {"SerCharge", 1000000}});
  db->insert("Services", {{"CliCode", ann}});
  db->insert("Payments", {{"CliCode", ann}, {"payAmount", 600000}});
  auto* office = dynamic_cast<FrmDataEnter*>(windows().show(kOfficeManagerWindow));
  ASSERT_NE(office, nullptr);
  control<QAction>(office, "mnuCliServices")->trigger();
  CliServicesForm* form = services();
  ASSERT_NE(form, nullptr);
  auto* list = control<QTreeWidget>(form, "ListView1");
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "Charge: ");
  EXPECT_EQ(list->topLevelItem(0)->text(1), "");
  EXPECT_EQ(list->topLevelItem(1)->text(1), "2010/02/25");
  EXPECT_EQ(list->topLevelItem(2)->text(0), "Payment: ");
  EXPECT_EQ(control<QLabel>(form, "totalTxt")->text(), "100");
  auto* balance = control<QLabel>(form, "balanceTxt");
  EXPECT_EQ(balance->text(), "-40");
  EXPECT_EQ(balance->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  screenshot(form, "CliServicesForm");
  // A screen reader names the list by what it holds and hears what each
  // button does here; the tips stay this window's own.
  const auto read = [](QObject* control, QAccessible::Text text) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    return iface ? iface->text(text).toStdString() : std::string("(no interface)");
  };
  EXPECT_EQ(read(list, QAccessible::Name), "Charges and payments");
  EXPECT_EQ(read(control<QPushButton>(form, "SSCommand11"), QAccessible::Description), "Add a charge or a payment");
  EXPECT_EQ(read(control<QPushButton>(form, "SSCommand12"), QAccessible::Description), "Edit the selected charge or payment");
  EXPECT_EQ(read(control<QPushButton>(form, "SSCommand13"), QAccessible::Description),
            "Delete the selected charge or payment");
  EXPECT_EQ(control<QPushButton>(form, "SSCommand11")->toolTip(), "Open a new hearing aid record");

  // Add a payment of 50 in the entry window, then leave it.
  ASSERT_TRUE(addPayment(form, "50", [&](QWidget* entry) {
    screenshot(entry, "serviceDetailsForm");
    boxes.thenAnswer(BoxAnswer::Yes);
    control<QPushButton>(entry, "SSCommand12")->click();
    control<QPushButton>(entry, "SSCommand8")->click();
  }));
  EXPECT_EQ(count("SELECT COUNT(*) FROM Payments WHERE payAmount = 500000"), 1);
  ASSERT_EQ(list->topLevelItemCount(), 4);
  ASSERT_NE(list->currentItem(), nullptr);
  EXPECT_EQ(list->currentItem()->text(2), "50");
  EXPECT_EQ(balance->text(), "10");
  EXPECT_EQ(balance->palette().color(QPalette::WindowText), QColor(19, 68, 196));

  list->setCurrentItem(list->topLevelItem(1));
  boxes.thenAnswer(BoxAnswer::Yes);
  control<QPushButton>(form, "SSCommand13")->click();
  EXPECT_EQ(boxes.last().text, "Do you really want to delete the selected charge?");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Services WHERE SerCode = " + std::to_string(charge)), 0);
  EXPECT_EQ(list->topLevelItemCount(), 3);

  // A statement for a person to look at.
  const auto pdf = artefactFolder("office_services") / "statement.pdf";
  ::setenv("ORVALIS_PRINT_PDF", pdf.c_str(), 1);
  boxes.thenAnswer(BoxAnswer::Yes);
  control<QPushButton>(form, "SSCommand7")->click();
  ::unsetenv("ORVALIS_PRINT_PDF");
  EXPECT_TRUE(std::filesystem::exists(pdf));
  // The statement says where its PDF went, as the cards do.
  EXPECT_EQ(boxes.last().text, "The report was saved as " + pdf.string());

  control<QPushButton>(form, "SSCommand8")->click();
  EXPECT_EQ(office->model().controls().text("cliAccount"), "110");
}

// A payment dated with a day February lacks is refused with nothing stored
// and the typed date left on screen; the date mended, it is stored as typed.
TEST_F(ServicesWindowsTest, APaymentIsDatedAsTypedOrRefused) {
  const auto ann = client("Ann", "Lee");
  shellState().dateDisplayPattern = "yyy/MM/dd";
  auto* office = dynamic_cast<FrmDataEnter*>(windows().show(kOfficeManagerWindow));
  ASSERT_NE(office, nullptr);
  control<QAction>(office, "mnuCliServices")->trigger();
  CliServicesForm* form = services();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(addPayment(form, "50", [&](QWidget* entry) {
    auto* date = control<DatePicker>(entry, "PDate");
    date->field()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date->field(), "2025/02/29");
    QTest::keyClick(date->field(), Qt::Key_Tab);
    boxes.clear();
    control<QPushButton>(entry, "SSCommand12")->click();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text,
              "You should enter 'Payment date' in this format: yyyy/mm/dd . The record is not saved!");
    // The refused date has the keyboard again, selected to be typed over,
    // once the window has shown its record again.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(entry->focusWidget(), date->field());
    EXPECT_EQ(date->field()->selectedText(), "2025/02/29");
    EXPECT_EQ(date->displayText(), "2025/02/29");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Payments"), 0);
    screenshot(entry, "serviceDetailsForm-refused-payment-date");
    date->field()->selectAll();
    QTest::keyClicks(date->field(), "2025/02/28");
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::Yes);
    control<QPushButton>(entry, "SSCommand12")->click();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"$(50)  will be credited to client."});
    control<QPushButton>(entry, "SSCommand8")->click();
  }));
  EXPECT_EQ(db->scalar("SELECT payDate FROM Payments WHERE CliCode = ?", {ann}).asText(), "2025-02-28");
}

// On a French workstation an amount grouped as French formatting groups it,
// with a narrow no-break space, is the amount typed; one that is no amount
// is said, stays in its box as typed, and nothing is stored, whatever the
// questions on leaving are answered.
TEST_F(ServicesWindowsTest, AFrenchAmountIsStoredAndARefusedOneStaysAsTyped) {
  LanguageLocale french(kFrenchLocale);
  ASSERT_TRUE(french.active());
  office::setOfficeNumberFormat(office::numberFormatOfLocale(kFrenchLocale));
  ASSERT_EQ(office::officeNumberFormat().decimal, ',');
  client("Ann", "Lee");
  auto* office = dynamic_cast<FrmDataEnter*>(windows().show(kOfficeManagerWindow));
  ASSERT_NE(office, nullptr);
  control<QAction>(office, "mnuCliServices")->trigger();
  CliServicesForm* form = services();
  ASSERT_NE(form, nullptr);
  const struct {
    const char* typed;
    std::optional<std::int64_t> stored;
  } cases[] = {{"1\u202F234,56", 12345600}, {"2\u00A0500", 25000000}, {"1\u202F23,4", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes.clear();
    const auto paymentsBefore = count("SELECT COUNT(*) FROM Payments");
    ASSERT_TRUE(addPayment(form, "", [&](QWidget* entry) {
      entry->activateWindow();
      if (!QTest::qWaitForWindowActive(entry)) {
        ADD_FAILURE() << "the entry window never became active";
        static_cast<QDialog*>(entry)->reject();
        return;
      }
      auto* amount = control<QLineEdit>(entry, "sPayment");
      amount->setFocus();
      typeText(amount, QString::fromUtf8(c.typed));
      QTest::keyClick(amount, Qt::Key_Tab);  // leaves the box
      EXPECT_EQ(amount->text(), QString::fromUtf8(c.typed)) << "what was typed stays as typed";
      if (!c.stored) {
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{office::kPaymentRefusedText});
        screenshot(entry, "serviceDetailsForm-refused-French-amount");
        if (boxes.count() > 0) keepBoxPicture(boxes.last(), "box-refused-French-amount");
      } else {
        EXPECT_TRUE(boxes.asked().empty());
        screenshot(entry, std::string("serviceDetailsForm-French-amount-") + std::to_string(*c.stored));
      }
      boxes.alwaysAnswer("", BoxAnswer::Yes);
      control<QPushButton>(entry, "SSCommand12")->click();
      control<QPushButton>(entry, "SSCommand8")->click();
      boxes.alwaysAnswer("", BoxAnswer::No);
      if (entry->isVisible()) control<QPushButton>(entry, "SSCommand8")->click();
    }));
    if (c.stored) {
      EXPECT_EQ(count("SELECT COUNT(*) FROM Payments WHERE payAmount = ?", {*c.stored}), 1);
    } else {
      EXPECT_EQ(count("SELECT COUNT(*) FROM Payments"), paymentsBefore);
      EXPECT_EQ(boxes.texts().back(), "Please enter a payment amount ");
    }
  }
  office::setOfficeNumberFormat({'.', ','});
}

// The cards print what the windows show, saved or not, into the report
// printer (here a PDF); the repair window refuses while adding a repair.
TEST_F(ServicesWindowsTest, AnotherWorkstationsPaymentsReachTheOpenAccountWindows) {
  const auto ann = client("Ann", "Lee");
  client("Bob", "Moss");
  auto* office = dynamic_cast<FrmDataEnter*>(windows().show(kOfficeManagerWindow));
  ASSERT_NE(office, nullptr);
  ASSERT_TRUE(office->model().showRecord(office::kClient, ann));
  office->showModel();
  auto* account = control<QLineEdit>(office, "cliAccount");
  EXPECT_EQ(account->text(), "0");
  control<QAction>(office, "mnuCliServices")->trigger();
  CliServicesForm* form = services();
  ASSERT_NE(form, nullptr);
  auto* list = control<QTreeWidget>(form, "ListView1");
  auto* balance = control<QLabel>(form, "balanceTxt");
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_EQ(balance->text(), "0");

  // Another workstation books a payment for Ann: both windows show it at
  // their next look at the file.
  const std::string annCode = std::to_string(ann);
  auto anotherWorkstationBooks = [&](const std::string& date, const std::string& amount) {
    return commitFromAnotherProcess(db->path(), {"INSERT INTO Payments (CliCode, payDate, payAmount) VALUES (" +
                                                 annCode + ", '" + date + "', " + amount + ")"}) &&
           nextLook(office) && nextLook(form);
  };
  ASSERT_TRUE(anotherWorkstationBooks("2024-01-10", "1234500"));
  EXPECT_EQ(account->text(), "123.45");
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(2), "123.45");
  EXPECT_EQ(balance->text(), "123.45");

  // A second one, while the operator stands on the first: it stays current.
  list->setCurrentItem(list->topLevelItem(0));
  ASSERT_TRUE(anotherWorkstationBooks("2024-01-11", "500000"));
  EXPECT_EQ(account->text(), "173.45");
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(1)->text(2), "50");
  ASSERT_NE(list->currentItem(), nullptr);
  EXPECT_EQ(list->currentItem()->text(2), "123.45");
  EXPECT_EQ(balance->text(), "173.45");
  screenshot(form, "CliServicesForm-after-another-workstation");
  screenshot(office, "frmdataenter-balance-after-another-workstation");

  // Only a write to the account's tables reads the account again.
  ASSERT_TRUE(commitFromAnotherProcess(db->path(), {"UPDATE Client SET CliNo = 'B7' WHERE CliCode <> " + annCode}));
  EXPECT_FALSE(form->model().followAccount());
  EXPECT_FALSE(office->model().followBalance());
  ASSERT_TRUE(commitFromAnotherProcess(db->path(), {"DELETE FROM Payments WHERE payAmount = 500000"}));
  EXPECT_TRUE(form->model().followAccount());
  EXPECT_TRUE(office->model().followBalance());
  EXPECT_EQ(form->model().balanceText, "123.45");
  EXPECT_EQ(office->model().controls().text("cliAccount"), "123.45");
}

// A colleague renames Ann and then deletes her while her account is open:
// the window names her as she is stored, and a payment booked after the
// delete is refused with nothing stored, the amount still in its box.
TEST_F(ServicesWindowsTest, APaymentForAClientDeletedAtAnotherDeskIsRefused) {
  const auto ann = client("Ann", "Lee");
  client("Bob", "Moss");
  db->insert("Payments", {{"CliCode", ann}, {"payAmount", 200000}});
  FrmDataEnter* office = nullptr;
  CliServicesForm* form = servicesOf(ann, office);
  ASSERT_NE(form, nullptr);
  auto* status = control<QLabel>(form, "Panels(1)");
  EXPECT_EQ(status->text(), "Client: Ann Lee");

  const std::string annCode = std::to_string(ann);
  ASSERT_TRUE(commitFromAnotherProcess(db->path(), {"UPDATE Client SET CliName = 'Anna' WHERE CliCode = " + annCode}));
  ASSERT_TRUE(nextLook(form));
  EXPECT_EQ(status->text(), "Client: Anna Lee");
  ASSERT_TRUE(commitFromAnotherProcess(db->path(), {"UPDATE Client SET CliDel = 1 WHERE CliCode = " + annCode,
                                                    "UPDATE CliAid SET CliCode = NULL WHERE CliCode = " + annCode}));

  ASSERT_TRUE(addPayment(form, "40", [&](QWidget* entry) {
    boxes.clear();
    boxes.thenAnswer(BoxAnswer::Yes);
    control<QPushButton>(entry, "SSCommand12")->click();
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.asked()[0].text, "$(40)  will be credited to client.");
    EXPECT_EQ(boxes.last().title, db::kDeletedByOtherUserTitle);
    EXPECT_NE(boxes.last().text.find("deleted this client"), std::string::npos) << boxes.last().text;
    keepBoxPicture(boxes.last(), "payment-for-deleted-client-box");
    EXPECT_EQ(control<QLineEdit>(entry, "sPayment")->text(), "40");
    screenshot(entry, "serviceDetailsForm-payment-refused");
    // Leaving, the new payment is dropped.
    boxes.thenAnswer(BoxAnswer::No);
    control<QPushButton>(entry, "SSCommand8")->click();
  }));
  EXPECT_EQ(count("SELECT COUNT(*) FROM Payments"), 1);
  screenshot(form, "CliServicesForm-client-renamed-elsewhere");
}

// Escape and the title bar's close box leave the entry window as Back and
// Exit do: a new payment typed (date, amount, comment) is asked about on
// each, Cancel keeps it on screen, No stores nothing and Yes stores it; a
// stored charge whose date, charge, aid or comment changed is asked about
// alike. The services window itself, left by Escape or its close box,
// brings the Office Manager's balance up to date as Back does.
TEST_F(ServicesWindowsTest, EveryWayOutOfTheEntryWindowAsksAboutWhatWasTyped) {
  installKeyboardAccess();
  const auto ann = client("Ann", "Lee");
  const auto acme = db->insert("HearingAid", {{"AidModel", "Tiny"}});
  const auto left = aid(acme, "L-1", "L", ann);
  aid(acme, "R-1", "R", ann);
  const auto charge = db->insert("Services", {{"CliCode", ann}, {"SerDate", "2026-12-01"}, {"SerCharge", 200000},
                                              {"SerType", "Fitting"}, {"AidCode", left}});
  FrmDataEnter* office = nullptr;
  CliServicesForm* form = servicesOf(ann, office);
  ASSERT_NE(form, nullptr);

  struct WayOut {
    const char* name;
    std::function<void(QWidget*)> take;
  };
  const WayOut ways[] = {
      {"Back", [](QWidget* entry) { findControl<QPushButton>(entry, "SSCommand8")->click(); }},
      {"Ctrl+E", [](QWidget* entry) { QTest::keyClick(entry->windowHandle(), Qt::Key_E, Qt::ControlModifier); }},
      {"Escape", [](QWidget* entry) { QTest::keyClick(entry->windowHandle(), Qt::Key_Escape); }},
      {"the close box", [](QWidget* entry) { entry->close(); }},
  };
  // The entry window opened by `open` (ADD or EDIT), worked in by `type`,
  // then left by `way` with `answer` to its question; what was asked.
  const auto leave = [&](QPushButton* open, const std::function<void(QWidget*)>& type, const WayOut& way,
                         BoxAnswer answer, bool staysOnYes = false) {
    std::vector<std::string> asked;
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* entry = dynamic_cast<ServiceDetailsForm*>(QApplication::activeModalWidget());
      ASSERT_NE(entry, nullptr);
      seen = true;
      entry->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
      type(entry);
      boxes.clear();
      boxes.alwaysAnswer("will be", BoxAnswer::Yes);
      boxes.thenAnswer(answer);
      way.take(entry);
      asked = boxes.texts();
      // Cancel stays with the typing; then the window is left with No.
      // (Yes to the changes of a stored charge saves and stays, to show it.)
      EXPECT_EQ(entry->isVisible(), answer == BoxAnswer::Cancel || (answer == BoxAnswer::Yes && staysOnYes))
          << "the answer was not followed";
      if (entry->isVisible()) {
        // (after Cancel the change is still there, and is dropped; after a
        // save nothing is left to ask about)
        if (answer == BoxAnswer::Cancel) boxes.thenAnswer(BoxAnswer::No);
        findControl<QPushButton>(entry, "SSCommand8")->click();
      }
    });
    open->click();
    EXPECT_TRUE(seen);
    return asked;
  };
  const auto typeIn = [](QWidget* entry, const char* control, const QString& text) {
    QWidget* box = findControl<QWidget>(entry, control);
    if (auto* picker = qobject_cast<DatePicker*>(box)) box = picker->field();
    box->setFocus(Qt::TabFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
    if (auto* text = qobject_cast<QPlainTextEdit*>(box)) text->selectAll();
    QTest::keyClicks(box, text);
  };
  const auto newPayment = [&](QWidget* entry) {
    findControl<QRadioButton>(entry, "SSOption5(1)")->click();
    typeIn(entry, "PDate", "2026/12/17");
    typeIn(entry, "sPayment", "75.50");
    typeIn(entry, "pComment", "cash at desk");
  };
  for (const WayOut& way : ways)
    for (const BoxAnswer answer : {BoxAnswer::Cancel, BoxAnswer::No, BoxAnswer::Yes}) {
      SCOPED_TRACE(std::string(way.name) + " " + boxAnswerCaption(answer));
      db->execute("DELETE FROM Payments");
      const auto asked = leave(control<QPushButton>(form, "SSCommand11"), newPayment, way, answer);
      ASSERT_FALSE(asked.empty());
      EXPECT_EQ(asked.front(), "Do you want to save the new payment? ");
      EXPECT_EQ(count("SELECT COUNT(*) FROM Payments WHERE payAmount = 755000 AND payDate = '2026-12-17' AND "
                      "payComments = 'cash at desk'"),
                answer == BoxAnswer::Yes ? 1 : 0);
      EXPECT_EQ(count("SELECT COUNT(*) FROM Payments"), answer == BoxAnswer::Yes ? 1 : 0);
    }

  // The stored charge, each of its fields changed alone, left by Escape.
  auto* list = control<QTreeWidget>(form, "ListView1");
  const auto selectCharge = [&] {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->data(0, Qt::UserRole).toLongLong() == charge)
        list->setCurrentItem(list->topLevelItem(i));
  };
  struct Edit {
    const char* field;
    std::function<void(QWidget*)> edit;
    const char* stored;  // SerDate|SerCharge|AidCode is left|SerComments after Yes
  };
  const Edit edits[] = {
      {"the date", [&](QWidget* e) { typeIn(e, "SDate", "2026/12/17"); }, "2026-12-17|200000|1|"},
      {"the date cleared", [&](QWidget* e) {
         auto* field = findControl<DatePicker>(e, "SDate")->field();
         field->setFocus(Qt::TabFocusReason);
         field->selectAll();
         QTest::keyClick(field, Qt::Key_Delete);
       }, nullptr},
      {"the charge", [&](QWidget* e) { typeIn(e, "sCharge", "25"); }, "2026-12-01|250000|1|"},
      {"the aid", [&](QWidget* e) {
         auto* aids = findControl<QComboBox>(e, "List1");
         aids->setFocus(Qt::TabFocusReason);
         QTest::keyClick(aids, aids->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
       }, "2026-12-01|200000|0|"},
      {"the comment", [&](QWidget* e) { typeIn(e, "SComment", "left ear"); }, "2026-12-01|200000|1|left ear"},
  };
  const auto storedCharge = [&] {
    const auto r = db->query("SELECT SerDate, SerCharge, AidCode, SerComments FROM Services WHERE SerCode = ?",
                             {charge}).front();
    return r.at(0).asText() + "|" + r.at(1).asText() + "|" + (r.at(2).asInteger() == left ? "1" : "0") + "|" +
           r.at(3).asText();
  };
  for (const Edit& e : edits)
    for (const BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Yes}) {
      SCOPED_TRACE(std::string(e.field) + " " + boxAnswerCaption(answer));
      db->execute("UPDATE Services SET SerDate = '2026-12-01', SerCharge = 200000, AidCode = ?, SerComments = NULL "
                  "WHERE SerCode = ?", {left, charge});
      form->model().OpenClientServices();
      form->showModel();
      selectCharge();
      const std::string before = storedCharge();
      const auto asked = leave(control<QPushButton>(form, "SSCommand12"), e.edit, ways[2], answer, true);
      ASSERT_FALSE(asked.empty());
      EXPECT_EQ(asked.front(), "Do you want to save the changes to the service? ");
      if (answer == BoxAnswer::No) EXPECT_EQ(storedCharge(), before);
      else if (e.stored) EXPECT_EQ(storedCharge(), e.stored);
      else EXPECT_NE(storedCharge(), before) << "a date cleared is stored as the save dates it";
    }

  // The services window left by Escape, then by its close box: the Office
  // Manager shows the balance as it is now.
  for (int leaving = 0; leaving < 2; ++leaving) {
    db->insert("Payments", {{"CliCode", ann}, {"payAmount", 100000}});
    form->model().OpenClientServices();
    const std::string balance = form->model().balanceText;
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    if (leaving == 0) QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
    else form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(office->model().controls().text("cliAccount"), balance) << (leaving ? "close box" : "Escape");
    if (leaving == 0) {
      control<QAction>(office, "mnuCliServices")->trigger();
      form = services();
      ASSERT_NE(form, nullptr);
    }
  }
}

TEST_F(ServicesWindowsTest, AidAndRepairWindowsPrintTheirCards) {
  const auto ann = client("Ann", "Lee");
  const auto acme = db->insert("Manufacturer", {{"ManName", "Acme"}});
  const auto tiny = db->insert("HearingAid", {{"AidModel", "Tiny"}, {"ManCode", acme}});
  const auto a = aid(tiny, "S-4711", "R", ann);
  office::OfficeManager& manager = load();
  manager.setTab(office::kAidModel);
  ASSERT_TRUE(manager.showRecord(office::kAidModel, tiny));
  const auto pdfOf = [](const char* name) {
    const auto pdf = artefactFolder("office_services") / name;
    std::filesystem::remove(pdf);
    ::setenv("ORVALIS_PRINT_PDF", pdf.c_str(), 1);
    return pdf;
  };

  auto aidWindow = std::make_unique<AidDetailsForm>(manager);
  aidWindow->model().openExistingAid(a);
  aidWindow->showModel();
  control<QLineEdit>(aidWindow.get(), "ASerialNo")->setText("S-9999");  // not saved
  const auto aidPdf = pdfOf("aid-window-card.pdf");
  control<QAction>(aidWindow.get(), "mnuPrint")->trigger();
  ::unsetenv("ORVALIS_PRINT_PDF");
  ASSERT_TRUE(std::filesystem::exists(aidPdf));
  EXPECT_EQ(boxes.last().text, "The report was saved as " + aidPdf.string());
  const std::string aidText = pdfText(aidPdf);
  for (const char* expected : {"Hearing Aid Information", "Model:", "Tiny", "Ann Lee", "S/N: S-9999", "Ear: R"})
    EXPECT_NE(aidText.find(expected), std::string::npos) << expected;

  // No repair yet: the window opens adding one, and Print waits for it.
  auto adding = std::make_unique<AidRepairFrm>(manager, a);
  ASSERT_TRUE(adding->book().adding());
  const auto refused = pdfOf("repair-refused.pdf");
  control<QAction>(adding.get(), "mnuPrint")->trigger();
  ::unsetenv("ORVALIS_PRINT_PDF");
  EXPECT_EQ(boxes.last().text, office::kRepairAddingMessage);
  EXPECT_FALSE(std::filesystem::exists(refused));
  adding.reset();

  db->insert("AidRepair", {{"CliAidCode", a}, {"RepSentDate", "2012-02-01"}, {"RepComment", "Receiver replaced"}});
  auto repairs = std::make_unique<AidRepairFrm>(manager, a);
  ASSERT_FALSE(repairs->book().adding());
  const auto repairPdf = pdfOf("repair-window-card.pdf");
  control<QAction>(repairs.get(), "mnuPrint")->trigger();
  ::unsetenv("ORVALIS_PRINT_PDF");
  ASSERT_TRUE(std::filesystem::exists(repairPdf));
  const std::string repairText = pdfText(repairPdf);
  for (const char* expected :
       {"Hearing Aid Repair Information", "Manufacturer: Acme", "Model: Tiny", "S/N: S-4711", "Date Sent: 2012/02/01",
        "Receiver replaced"})
    EXPECT_NE(repairText.find(expected), std::string::npos) << expected;
}

// The client card and the account statement, printed from their windows,
// take the office's paper (the header settings' "PaperSize"), Letter or A4,
// and keep all their ink within it. The statement's cells too wide for
// their columns (a long explanation, a payment's long note, a large
// amount) read whole, each word between its column's rules. The pages are
// left in build/test-artefacts/office_services/ (client-card-<paper>.pdf,
// statement-<paper>.pdf).
class OfficePaper : public ServicesWindowsTest, public ::testing::WithParamInterface<int> {};

TEST_P(OfficePaper, TheClientCardAndTheStatementPrintOnTheOfficesPaper) {
  const int paper = GetParam();
  reportHeaderGlobals().paperSizeCode = static_cast<std::int16_t>(paper);
  const auto ann = client("Ann", "Featherstonehaugh-Lee",
                          {{"CliBirthDate", "1950-03-03"}, {"CliNo", "A7"}, {"CliZipCode", "SW1A 2AA"},
                           {"CliPhone1", "+44 (0)20 7946 0000"}, {"CliPhone2", "+44 (0)20 7946 0001"},
                           {"CliComment", std::string(40, 'x') + " hears best on the left, speaks slowly; prefers "
                                          "morning appointments and a written summary of each visit."}});
  const std::string explanation = "Binaural fitting with receiver-in-canal aids, two follow-up visits and "
                                  "a remote control";
  const std::string note = "Paid by the insurer (claim 2010/4471-B) after the second visit; the rest is due "
                           "by March";
  db->insert("Services", {{"CliCode", ann}, {"SerDate", "2010-02-25"}, {"SerCharge", 451000}});
  db->insert("Services",
             {{"CliCode", ann}, {"SerDate", "2010-02-26"}, {"SerType", explanation}, {"SerCharge", 123456789990000}});
  db->insert("Payments", {{"CliCode", ann}, {"payDate", "2010-03-01"}, {"payComments", note}, {"payAmount", 98765432100000}});
  auto* office = dynamic_cast<FrmDataEnter*>(windows().show(kOfficeManagerWindow));
  ASSERT_NE(office, nullptr);
  ASSERT_TRUE(office->model().showRecord(office::kClient, ann));
  office->showModel();
  const std::string suffix = "-" + std::to_string(paper) + ".pdf";
  const auto card = artefactFolder("office_services") / ("client-card" + suffix);
  const auto statement = artefactFolder("office_services") / ("statement" + suffix);
  std::filesystem::remove(card);
  std::filesystem::remove(statement);
  ::setenv("ORVALIS_PRINT_PDF", card.c_str(), 1);
  control<QAction>(office, "MnuPrint")->trigger();
  control<QAction>(office, "mnuCliServices")->trigger();
  CliServicesForm* form = services();
  ASSERT_NE(form, nullptr);
  ::setenv("ORVALIS_PRINT_PDF", statement.c_str(), 1);
  boxes.thenAnswer(BoxAnswer::Yes);
  control<QPushButton>(form, "SSCommand7")->click();
  ::unsetenv("ORVALIS_PRINT_PDF");
  reportHeaderGlobals().paperSizeCode = 1;
  for (const auto& pdf : {card, statement}) {
    SCOPED_TRACE(pdf.filename().string());
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_NE(pdfInfo(pdf).find(paper == 9 ? "595 x 842 pts" : "612 x 792 pts"), std::string::npos);
    const PdfPage page = readPdfPage(pdf, 1, 150);
    ASSERT_FALSE(page.image.isNull());
    for (const std::string& off : inkOffThePrintableArea(page)) ADD_FAILURE() << off;
    for (const std::string& off : wordsOffThePrintableArea(page)) ADD_FAILURE() << off << " off the paper";
  }
  const std::string text = pdfText(card);
  for (const char* expected : {"Client Information", "Featherstonehaugh-Lee", "SW1A 2AA", "summary"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;

  // The statement's rows, from under the column titles to the totals, read
  // by the columns its rules (every 150 of the page's 1000 units across its
  // printable area) and the frame's right edge (990) bound.
  const PdfPage page = readPdfPage(statement, 1, 150);
  const double margin = 0.25 * page.dpi, across = page.image.width() - 2 * margin;
  std::vector<double> rules;
  for (double at : {0, 150, 300, 450, 600, 990}) rules.push_back(margin + at * across / 1000);
  const std::vector<PdfWord> titles = page.find("Explanation"), totals = page.find("Total");
  ASSERT_EQ(titles.size(), 1u);
  ASSERT_EQ(totals.size(), 1u);
  const TableCellsRead read = tableCells(page, rules, titles[0].box.bottom() + 1, totals[0].box.top() - 1);
  for (const std::string& fault : read.faults) ADD_FAILURE() << fault;
  // (a word broken after its hyphen at a line's end is read on as one)
  const auto withoutBlanks = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
  };
  const auto has = [&](int column, const std::string& whole) {
    const std::string cell = read.cells.count(column) ? read.cells.at(column) : std::string();
    EXPECT_NE(withoutBlanks(cell).find(withoutBlanks(whole)), std::string::npos)
        << "column " << column << " reads '" << cell << "', not '" << whole << "'";
  };
  has(4, explanation);
  has(4, note);
  has(3, "12345678999");
  has(2, "9876543210");
}

INSTANTIATE_TEST_SUITE_P(LetterAndA4, OfficePaper, ::testing::Values(1, 9));

}  // namespace
}  // namespace orvalis::testing
