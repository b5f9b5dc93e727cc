// Every command that writes because of what a window shows (remove, assign,
// sell, delete, pay, charge, repair) with a colleague's change before it,
// written through a connection of the colleague's own: the command writes
// nothing, and the box it shows says what the other workstation did. Some
// colleagues write while the command's own question is up, between the
// look the command took and its write.
#include <functional>
#include <memory>

#include "OfficeFixture.h"
#include "office/GuardedSave.h"
#include "office/Money.h"
#include "office/aids/AidDetailsModel.h"
#include "office/aids/QuickAidEntry.h"
#include "office/aids/RepairRecords.h"
#include "office/services/ClientServices.h"
#include "office/services/ServiceEntry.h"

namespace orvalis::testing {
namespace {

using namespace office;

// Every row of the office tables the commands write, as text.
std::string officeRows(jet::Connection& db) {
  // The whole snapshot is one string, so a single comparison covers every row and column of the
  // listed tables. Ordering by the first column keeps the text the same between two looks at
  // unchanged data.
  std::string all;
  for (const char* table : {"Client", "CliAid", "HearingAid", "Services", "Payments", "AidRepair", "Manufacturer", "Test",
                            "Instrument", "Personel"})
    for (const jet::Row& row : db.query(std::string("SELECT * FROM ") + table + " ORDER BY 1")) {
      // The table name opens each line, so rows with equal values in two tables still give
      // different text.
      all += table;
      // NULL gets a word of its own: an aid freed from its client (CliCode set to NULL) must not
      // read the same as one whose column holds empty text.
      for (std::size_t i = 0; i < row.size(); ++i) all += "|" + (row.at(i).isNull() ? "NULL" : row.at(i).asText());
      all += "\n";
    }
  return all;
}

// The boxes answered as the fixture's script answers them; the first time a
// box with `text` is up, the colleague writes first, as another
// workstation may while a question waits for its answer.
class ColleagueWhileAsked : public MessageBoxResponder {
 public:
  // Members are initialised in the order they are declared, so override_ receives `this` when
  // boxes_, text_ and write_ are already set, and it is destroyed before them. Declared higher up,
  // it would be handed a responder whose other members are not there yet.
  ColleagueWhileAsked(ScriptedMessageBoxes& boxes, std::string text, std::function<void()> write)
      : boxes_(boxes), text_(std::move(text)), write_(std::move(write)), override_(this) {}
  BoxAnswer respond(const MessageBoxRequest& request) override {
    // std::exchange empties write_ before the call, so a second box with the same text finds
    // nothing to run and the colleague writes once. The write is finished before the scripted
    // answer is returned, which puts it between the command's look and the command's own write. If
    // no box holds the text, nothing is written.
    if (write_ && request.text.find(text_) != std::string::npos) std::exchange(write_, nullptr)();
    return boxes_.respond(request);
  }

 private:
  ScriptedMessageBoxes& boxes_;
  std::string text_;
  std::function<void()> write_;
  MessageBoxResponderOverride override_;
};

// The windows one workstation has open while its colleague writes.
struct Desk {
  std::unique_ptr<ClientServices> services;
  // ServiceEntry is built on a reference to *services, so it is declared after it: members are
  // destroyed in reverse order and the entry goes first.
  std::unique_ptr<ServiceEntry> entry;
  std::unique_ptr<AidDetailsModel> aidWindow;
  std::unique_ptr<RepairBook> repairs;
  std::unique_ptr<QuickAidEntry> quickAid;
};

// Command's functions take the fixture, and the fixture takes Command as its parameter type, so
// one of the two has to be declared ahead.
class CommandsOnRecordsAsStoredTest;

// One row of the table. The test runs show, lets the colleague write (at once, or during the
// question), runs act, and then matches title and saying against the last box. The functions keep
// no state of their own; the windows they open live in the Desk.
struct Command {
  // Becomes part of the test's name, so it has to be unique in the table and made of letters,
  // digits and underscores.
  const char* name;
  // The windows opened and the record chosen, before the colleague writes.
  std::function<void(CommandsOnRecordsAsStoredTest&, Desk&)> show;
  // The colleague's statements (keys written as {ann}, {bob}, {sx1},
  // {sx2}, {tiny}, {acme}, {meter}, {nurse}), committed before the command runs, or while the box
  // holding `whileAsked` is up.
  std::vector<std::string> colleague;
  // Null when the colleague writes before the command starts; otherwise a piece of the question's
  // text, found as a substring.
  const char* whileAsked;
  // Queues the answers to the command's questions, runs it, and may check what this command alone
  // promises, such as a false result or a refreshed list.
  std::function<void(CommandsOnRecordsAsStoredTest&, Desk&)> act;
  const char* title;     // of the box that tells
  const char* saying;    // a part of its text
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages in
// place of the struct's raw bytes.
void PrintTo(const Command& command, std::ostream* out) { *out << command.name; }

// The using declarations make these fixture members public here, because the lambdas in the table
// are not members of the class and reach them through a reference.
class CommandsOnRecordsAsStoredTest : public OfficeFixture, public ::testing::WithParamInterface<Command> {
 public:
  using OfficeFixture::boxes;
  using OfficeFixture::c;
  using OfficeFixture::db;
  using OfficeFixture::manager;
  using OfficeFixture::testWithCurves;

  void SetUp() override {
    OfficeFixture::SetUp();
    // The expected texts, such as "25" and "$(40)", are written for one number format, so it is
    // set here and not left to whatever was in force.
    setOfficeNumberFormat({'.', ','});
    ann = client("Ann", "Lee");
    bob = client("Bob", "Moss");
    tiny = model("Tiny");
    // SX1 is Ann's and gets a repair record below; SX2 belongs to nobody and has none. Several
    // rows rest on this split: SX2 can be sold to Ann or Bob, while a colleague who deletes SX1
    // deletes its AidRepair row first.
    sx1 = aid(tiny, "SX1", "L", ann);
    sx2 = aid(tiny, "SX2", "R");
    // Amounts are stored in ten-thousandths: 200000 is 20, and the 250000 a colleague writes later
    // is shown as "25".
    db->insert("Payments", {{"CliCode", ann}, {"payAmount", 200000}, {"payDate", "2024-01-10"}});
    db->insert("AidRepair", {{"CliAidCode", sx1}, {"RepSentDate", "2024-01-11"}, {"RepComment", "Receiver"}});
    acme = db->insert("Manufacturer", {{"ManName", "Acme"}});
    meter = db->insert("Instrument", {{"InsModel", "M-1"}, {"InsSerialNo", "1"}});
    nurse = db->insert("Personel", {{"PerName", "Nia"}, {"PerLastName", "Ross"}});
    // Opened on the same file once the records are in place, so the colleague's writes reach the
    // database without passing through the office's connection.
    colleague = jet::Connection::openFile(db->path());
  }
  void TearDown() override {
    // Closed before the base class ends, so the colleague's connection no longer holds the file
    // while the fixture tears down.
    colleague.reset();
    OfficeFixture::TearDown();
  }

  // The Office Manager on a tab, showing the record with `key`.
  OfficeManager& officeOn(int tab, std::int64_t key) {
    load();
    manager->setTab(tab);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return the manager. After a false result the row may go on with a record other than the one
    // it names.
    EXPECT_TRUE(manager->showRecord(tab, key));
    return *manager;
  }
  void select(const char* list, std::int64_t aidCode) {
    ItemList& items = c().list(list);
    // The aid is picked by its key, not by its place in the list. The assertion below catches a
    // key the list lacks; it ends this helper alone, so the test body asks HasFatalFailure()
    // afterwards.
    items.select(items.indexOfData(aidCode));
    ASSERT_GE(items.selected(), 0) << list;
  }
  ClientServices& servicesOfAnn(Desk& desk) {
    desk.services = std::make_unique<ClientServices>(db, ServicesClient{ann, "", "Ann", "Lee", ""});
    desk.services->OpenClientServices();
    return *desk.services;
  }
  ServiceEntry& newEntryForAnn(Desk& desk) {
    ClientServices& services = servicesOfAnn(desk);
    // Both flags are set before ServiceEntry is built and loaded, so the entry opens for new
    // records, whether the row then saves a service or a payment.
    services.isNewService = services.isNewPayment = true;
    desk.entry = std::make_unique<ServiceEntry>(services);
    desk.entry->load();
    return *desk.entry;
  }
  AidDetailsModel& aidWindow(Desk& desk, std::optional<std::int64_t> onAid) {
    officeOn(kAidModel, tiny);
    if (onAid) select("aidListBox", *onAid);
    // An empty onAid means a new aid of the model Tiny; a key means the aid just selected in the
    // list. The flag and the selection have to stand before the window is built from the manager
    // on the next line.
    officeState().newIndividualAid = !onAid;
    desk.aidWindow = std::make_unique<AidDetailsModel>(*manager);
    return *desk.aidWindow;
  }

  void colleagueWrites(const std::vector<std::string>& statements) {
    // The statement is copied, since the names in braces are replaced in the text itself.
    for (std::string sql : statements) {
      // Each name is replaced until it is found no more, so a statement may hold it twice. If ann
      // is 1, "CliCode = {ann}" becomes "CliCode = 1". The digits put in hold no brace, so the
      // search comes to an end.
      for (const auto& [name, key] : {std::pair{"{ann}", ann}, {"{bob}", bob}, {"{sx1}", sx1}, {"{sx2}", sx2},
                                      {"{tiny}", tiny}, {"{acme}", acme}, {"{meter}", meter}, {"{nurse}", nurse}})
        for (std::size_t at; (at = sql.find(name)) != std::string::npos;)
          sql.replace(at, std::string(name).size(), std::to_string(key));
      colleague->execute(sql);
    }
    // Taken after the last of the colleague's statements, so the later comparison sees what the
    // command wrote and not what the colleague did. A filled string also tells the test that the
    // colleague has written.
    afterColleague = officeRows(*db);
  }

  // Zero until SetUp inserts the records. The table of commands is built before that, which is why
  // its statements carry names in braces and not numbers.
  std::int64_t ann = 0, bob = 0, tiny = 0, sx1 = 0, sx2 = 0, acme = 0, meter = 0, nurse = 0;
  std::shared_ptr<jet::Connection> colleague;
  std::string afterColleague;
};

// A deleted client keeps her row: CliDel becomes 1 and her aids lose their CliCode. Her key still
// exists, so a command that went by the key alone would still find her and could write for her.
const std::vector<std::string> kAnnDeleted = {"UPDATE Client SET CliDel = 1 WHERE CliCode = {ann}",
                                              "UPDATE CliAid SET CliCode = NULL WHERE CliCode = {ann}"};

// The Office Manager on Ann, her aid SX1 chosen in her list.
void annsAidChosen(CommandsOnRecordsAsStoredTest& t, Desk&) {
  t.officeOn(kClient, t.ann);
  t.select("List1", t.sx1);
}

const Command kCommands[] = {
    {"RemoveAnAidAColleagueGaveToBob",
     annsAidChosen,
     {"UPDATE CliAid SET CliCode = {bob} WHERE CliAidCode = {sx1}"}, nullptr,
     [](auto& t, Desk&) { t.manager->removeAidFromClient(); }, db::kOtherUserTitle, "This Aid is already belong to 'Bob Moss'"},
    {"RemoveAnAidAColleagueGaveAwayWhileAsked",
     annsAidChosen,
     {"UPDATE CliAid SET CliCode = {bob} WHERE CliAidCode = {sx1}"}, "Do you want to remove the aid",
     [](auto& t, Desk&) {
       // Queued here and not in show, because the test clears the boxes between the two. The
       // colleague's write runs first and then this Yes goes back to the command, so the owner it
       // read before the question is out of date.
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->removeAidFromClient();
     },
     db::kOtherUserTitle, "This Aid is already belong to 'Bob Moss'"},
    {"RemoveAnAidAColleagueDeleted",
     annsAidChosen,
     {"DELETE FROM AidRepair WHERE CliAidCode = {sx1}", "DELETE FROM CliAid WHERE CliAidCode = {sx1}"}, nullptr,
     [](auto& t, Desk&) { t.manager->removeAidFromClient(); }, db::kDeletedByOtherUserTitle,
     "deleted this hearing aid"},
    {"AssignToAClientAColleagueDeleted",
     [](auto& t, Desk&) {
       t.officeOn(kClient, t.ann);
       t.select("List2", t.sx2);
     },
     kAnnDeleted, nullptr, [](auto& t, Desk&) { t.manager->AssignAidToClient(); }, db::kDeletedByOtherUserTitle,
     "deleted this client"},
    {"AssignAnAidAColleagueDeletedWhileAsked",
     [](auto& t, Desk&) {
       t.officeOn(kClient, t.bob);
       t.select("List2", t.sx2);
       // Bob's window is already up with SX2 chosen as an aid of nobody when it is given to Ann.
       // That makes the command ask whether to take it from her, and this question is the moment
       // at which the colleague deletes the aid.
       t.db->execute("UPDATE CliAid SET CliCode = ? WHERE CliAidCode = ?", {t.ann, t.sx2});
     },
     {"DELETE FROM CliAid WHERE CliAidCode = {sx2}"}, "already belong to 'Ann Lee'",
     [](auto& t, Desk&) {
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->AssignAidToClient();
     },
     db::kDeletedByOtherUserTitle, "deleted this hearing aid"},
    {"DeleteAnAidOfTheModelListAColleagueSold",
     [](auto& t, Desk&) {
       t.officeOn(kAidModel, t.tiny);
       t.select("aidListBox", t.sx2);
     },
     {"UPDATE CliAid SET CliCode = {bob} WHERE CliAidCode = {sx2}"}, nullptr,
     [](auto& t, Desk&) {
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->deleteAid();
     },
     db::kOtherUserTitle, "This Aid is already belong to 'Bob Moss'"},
    {"PayAClientAColleagueDeleted",
     [](auto& t, Desk& d) {
       ServiceEntry& entry = t.newEntryForAnn(d);
       // Mode 1 is the one savePayment() below needs. A failed assertion leaves this lambda alone,
       // and the test body then stops at HasFatalFailure().
       ASSERT_TRUE(entry.switchMode(1));
       entry.paymentText = "40";
     },
     kAnnDeleted, nullptr,
     [](auto& t, Desk& d) {
       t.boxes.thenAnswer(BoxAnswer::Yes);
       EXPECT_FALSE(d.entry->savePayment());
       // Two boxes are expected: the first is the confirmation answered Yes, the last is the
       // refusal that the test body checks. The typed 40 stays in the entry after it.
       EXPECT_EQ(t.boxes.asked().front().text, "$(40)  will be credited to client.");
       EXPECT_EQ(d.entry->paymentText, "40");
     },
     db::kDeletedByOtherUserTitle, "deleted this client since it was shown here, so the payment was not saved"},
    {"ChargeAClientAColleagueDeleted",
     [](auto& t, Desk& d) { t.newEntryForAnn(d).chargeText = "25"; }, kAnnDeleted, nullptr,
     [](auto& t, Desk& d) {
       t.boxes.thenAnswer(BoxAnswer::Yes);
       EXPECT_FALSE(d.entry->SaveService());
     },
     db::kDeletedByOtherUserTitle, "so the service was not saved"},
    {"DeleteAPaymentAColleagueChanged", [](auto& t, Desk& d) { t.servicesOfAnn(d).select(0); },
     {"UPDATE Payments SET payAmount = 250000 WHERE CliCode = {ann}"}, nullptr,
     [](auto& t, Desk& d) {
       t.boxes.thenAnswer(BoxAnswer::Yes);
       d.services->deleteCurrent();
       // The list shows the payment as stored.
       ASSERT_EQ(d.services->rows().size(), 1u);
       // The window opened on 200000, which is 20. The refusal reads the list again, so the
       // colleague's 250000 appears as 25.
       EXPECT_EQ(d.services->rows()[0].credit, "25");
     },
     db::kOtherUserTitle, "changed this payment since it was shown here, so it was not deleted"},
    {"SellAnAidToAClientAColleagueDeleted",
     [](auto& t, Desk& d) {
       AidDetailsModel& window = t.aidWindow(d, std::nullopt);
       window.entry.serial = "S9";
       // Ann is not yet deleted when she is attached, and the window goes on holding her key. S9
       // is the serial of no seeded aid, so the refusal is about the client and not the aid.
       window.attachClient(t.ann, "Ann", "Lee");
     },
     kAnnDeleted, nullptr, [](auto&, Desk& d) { EXPECT_FALSE(d.aidWindow->saveHearingAid()); },
     db::kDeletedByOtherUserTitle, "deleted this client"},
    {"AddAnAidToAModelAColleagueDeleted",
     [](auto& t, Desk& d) { t.aidWindow(d, std::nullopt).entry.serial = "S9"; },
     {"DELETE FROM AidRepair", "DELETE FROM CliAid WHERE AidCode = {tiny}", "DELETE FROM HearingAid WHERE AidCode = {tiny}"},
     nullptr, [](auto&, Desk& d) { EXPECT_FALSE(d.aidWindow->saveHearingAid()); }, db::kDeletedByOtherUserTitle,
     "deleted this hearing aid model"},
    {"DeleteAnAidInItsWindowAColleagueSold", [](auto& t, Desk& d) { t.aidWindow(d, t.sx2); },
     {"UPDATE CliAid SET CliCode = {bob} WHERE CliAidCode = {sx2}"}, nullptr,
     [](auto& t, Desk& d) {
       t.boxes.thenAnswer(BoxAnswer::Yes);
       EXPECT_FALSE(d.aidWindow->AidDelete());
       // The refusal also refreshes the window: SX2 had no client when it opened, and the label
       // now names its new owner.
       EXPECT_EQ(d.aidWindow->clientLabel, "Client: Bob Moss");
     },
     db::kOtherUserTitle, "so it was not deleted"},
    {"RepairAnAidAColleagueDeleted",
     [](auto& t, Desk& d) {
       d.repairs = std::make_unique<RepairBook>(*t.db, t.sx1);
       d.repairs->newOrCancel();
       // The new record is begun while the aid still exists. The check makes sure that the save
       // below is that of a new repair and not of a stored one.
       ASSERT_TRUE(d.repairs->adding());
     },
     {"DELETE FROM AidRepair WHERE CliAidCode = {sx1}", "DELETE FROM CliAid WHERE CliAidCode = {sx1}"}, nullptr,
     [](auto&, Desk& d) { EXPECT_FALSE(d.repairs->save({"", "", "Battery door", std::nullopt})); },
     db::kDeletedByOtherUserTitle, "deleted this hearing aid"},
    {"DeleteARepairAColleagueChanged", [](auto& t, Desk& d) { d.repairs = std::make_unique<RepairBook>(*t.db, t.sx1); },
     {"UPDATE AidRepair SET RepComment = 'Receiver and tube' WHERE CliAidCode = {sx1}"}, nullptr,
     [](auto& t, Desk& d) {
       t.boxes.thenAnswer(BoxAnswer::Yes);
       EXPECT_FALSE(d.repairs->deleteCurrent());
       // The refused delete leaves the record in the book, now with the stored comment; the
       // pointer is checked before it is read.
       ASSERT_NE(d.repairs->current(), nullptr);
       EXPECT_EQ(d.repairs->current()->comment, "Receiver and tube");
     },
     db::kOtherUserTitle, "changed this repair record"},
    {"DeleteAClientAColleagueRenamed", [](auto& t, Desk&) { t.officeOn(kClient, t.ann); },
     {"UPDATE Client SET CliName = 'Anna' WHERE CliCode = {ann}"}, nullptr,
     [](auto& t, Desk&) {
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->Office_delete();
       EXPECT_EQ(t.c().text("CName"), "Anna");
     },
     db::kOtherUserTitle, "changed this client since it was shown here, so it was not deleted"},
    {"DeleteAModelAColleagueAddedAnAidTo", [](auto& t, Desk&) { t.officeOn(kAidModel, t.tiny); },
     {"INSERT INTO CliAid (AidCode, AidSerialNo) VALUES ({tiny}, 'SZ3')"}, nullptr,
     [](auto& t, Desk&) {
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->Office_delete();
       // SX1, SX2 and the colleague's SZ3 make 3, so the list was read again. Tiny's own row did
       // not change: an aid added to a model counts as a change to the model.
       EXPECT_EQ(t.c().list("aidListBox").count(), 3);
     },
     db::kOtherUserTitle, "changed this hearing aid model"},
    // A delete goes only with the rows it takes (deletes, frees, unlinks
    // or leaves on a deleted record) as they were when its question was put.
    {"DeleteAClientWhileAColleagueSellsHerAnAidAndBooksAPayment", [](auto& t, Desk&) { t.officeOn(kClient, t.ann); },
     {"UPDATE CliAid SET CliCode = {ann} WHERE CliAidCode = {sx2}",
      "INSERT INTO Payments (CliCode, payAmount, payDate) VALUES ({ann}, 990000, '2024-02-01')"},
     "Do you really want to discard your client",
     [](auto& t, Desk&) {
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->Office_delete();
       // Ann is shown as she is stored now: both aids are hers.
       EXPECT_EQ(t.c().text("CName"), "Ann");
       // SX1 was hers from the start and SX2 is the colleague's sale, which makes 2. An aid and a
       // payment both changed, and the box names the hearing aids alone.
       EXPECT_EQ(t.c().list("List1").count(), 2);
     },
     db::kOtherUserTitle, "changed this client (its hearing aids) since it was shown here, so it was not deleted"},
    {"DeleteAClientWhileAColleagueBooksAPayment", [](auto& t, Desk&) { t.officeOn(kClient, t.ann); },
     {"INSERT INTO Payments (CliCode, payAmount, payDate) VALUES ({ann}, 990000, '2024-02-01')"},
     "Do you really want to discard your client",
     [](auto& t, Desk&) {
       // Ann's own row is unchanged here, so a comparison of that row alone would let the delete
       // go through. The rows that point to her count as part of her, and the words in brackets
       // say which of them changed.
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->Office_delete();
     },
     db::kOtherUserTitle, "changed this client (its payments)"},
    {"DeleteAClientWhileAColleagueChargesHerAService", [](auto& t, Desk&) { t.officeOn(kClient, t.ann); },
     {"INSERT INTO Services (CliCode, SerCharge, SerDate) VALUES ({ann}, 250000, '2024-02-01')"},
     "Do you really want to discard your client",
     [](auto& t, Desk&) {
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->Office_delete();
     },
     db::kOtherUserTitle, "changed this client (its services)"},
    {"DeleteAClientWhileAColleagueTestsHer", [](auto& t, Desk&) { t.officeOn(kClient, t.ann); },
     {"INSERT INTO Test (CliCode, CliAidCode, TstTypeNo, TstDate) VALUES ({ann}, {sx1}, 1, '2024-02-01')"},
     "Do you really want to discard your client",
     [](auto& t, Desk&) {
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->Office_delete();
     },
     db::kOtherUserTitle, "changed this client (its tests)"},
    {"DeleteAnAidOfTheModelListWhileAColleagueTestsIt",
     [](auto& t, Desk&) {
       t.officeOn(kAidModel, t.tiny);
       t.select("aidListBox", t.sx2);
     },
     {"INSERT INTO Test (CliAidCode, TstTypeNo, TstDate) VALUES ({sx2}, 2, '2024-02-01')"},
     "Do you really want to delete the selected hearing aid",
     [](auto& t, Desk&) {
       // The new test names SX2 and no client. Its CliAidCode is enough to make it part of what
       // the delete would touch.
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->deleteAid();
     },
     db::kOtherUserTitle, "changed this hearing aid (its tests) since it was shown here, so it was not deleted"},
    {"DeleteAnAidInItsWindowWhileAColleagueSendsItForRepair", [](auto& t, Desk& d) { t.aidWindow(d, t.sx2); },
     {"INSERT INTO AidRepair (CliAidCode, RepSentDate, RepComment) VALUES ({sx2}, '2024-02-01', 'Shell')"},
     "Do you really want to delete the selected hearing aid",
     [](auto& t, Desk& d) {
       // SX2 has no repair record when the question is put and has one when the Yes is given.
       t.boxes.thenAnswer(BoxAnswer::Yes);
       EXPECT_FALSE(d.aidWindow->AidDelete());
     },
     db::kOtherUserTitle, "changed this hearing aid (its repair records)"},
    {"DeleteAModelWhileAColleagueTestsOneOfItsAids", [](auto& t, Desk&) { t.officeOn(kAidModel, t.tiny); },
     {"INSERT INTO Test (CliAidCode, TstTypeNo, TstDate) VALUES ({sx2}, 2, '2024-02-01')"},
     "Do you really want to delete the current hearing aid model",
     [](auto& t, Desk&) {
       // The test is two steps from the model: it points to SX2, and SX2 points to Tiny. The
       // change still counts, and the box puts it down to the model's hearing aids, not to tests.
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->Office_delete();
     },
     db::kOtherUserTitle, "changed this hearing aid model (its hearing aids)"},
    {"DeleteAManufacturerWhileAColleagueAddsAModelOfIt", [](auto& t, Desk&) { t.officeOn(kManufacturer, t.acme); },
     {"INSERT INTO HearingAid (AidModel, ManCode) VALUES ('Big', {acme})"}, "Do you really want to discard the manufacturer",
     [](auto& t, Desk&) {
       // Acme has no models when the question is put, so the change is from none to one: an empty
       // set of linked rows has to be remembered like a filled one.
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->Office_delete();
     },
     db::kOtherUserTitle, "changed this manufacturer (its hearing aid models)"},
    {"DeleteAnInstrumentWhileAColleagueTestsWithIt", [](auto& t, Desk&) { t.officeOn(kInstrument, t.meter); },
     {"INSERT INTO Test (CliCode, TstTypeNo, InsCode) VALUES ({bob}, 1, {meter})"},
     "Do you really want to delete the current test equipment",
     [](auto& t, Desk&) {
       // The test is Bob's and is linked to the instrument by InsCode, so the instrument's own row
       // stays as it was.
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->Office_delete();
     },
     db::kOtherUserTitle, "changed this test instrument (its tests)"},
    {"DeletePersonnelWhileAColleagueTestsInTheirName", [](auto& t, Desk&) { t.officeOn(kPersonnel, t.nurse); },
     {"INSERT INTO Test (CliCode, TstTypeNo, PerCode) VALUES ({bob}, 1, {nurse})"},
     "Do you really want to delete the current personnel",
     [](auto& t, Desk&) {
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->Office_delete();
     },
     db::kOtherUserTitle, "changed this personnel (its tests)"},
    // A row changed under the same key is as much a change as one added:
    // a test re-measured, an aid sold and corrected, a service booked on
    // an aid.
    {"DeleteAClientWhileAColleagueAddsACurveToHerTestAndChangesItsComment",
     [](auto& t, Desk&) {
       // The test is stored before Ann is shown, so it is among the rows the delete looks at. The
       // colleague keeps its key and the number of her tests, so a comparison of keys or counts
       // would find nothing new.
       t.testWithCurves(t.ann, t.sx1);
       t.officeOn(kClient, t.ann);
     },
     {"INSERT INTO CurveParam (TstCode, CurType) VALUES ((SELECT MAX(TstCode) FROM Test), 78)",
      "UPDATE Test SET TstComment = 'remeasured' WHERE CliCode = {ann}"},
     "Do you really want to discard your client",
     [](auto& t, Desk&) {
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->Office_delete();
     },
     db::kOtherUserTitle, "changed this client (its tests)"},
    {"DeleteAnAidWhileAColleagueBooksAServiceOnIt",
     [](auto& t, Desk&) {
       t.officeOn(kAidModel, t.tiny);
       t.select("aidListBox", t.sx1);
     },
     {"INSERT INTO Services (CliCode, AidCode, SerCharge, SerDate, SerType) VALUES ({ann}, {sx1}, 250000, '2024-02-01', "
      "'Repair')"},
     "Do you really want to delete the selected hearing aid",
     [](auto& t, Desk&) {
       // Services.AidCode holds the key of a single aid (here SX1), while CliAid.AidCode holds
       // that of a model. Mixing them up would look for the booked services under the wrong key.
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->deleteAid();
     },
     db::kOtherUserTitle, "changed this hearing aid (the services booked on it)"},
    {"DeleteAModelWhileAColleagueSellsAndCorrectsOneOfItsAids", [](auto& t, Desk&) { t.officeOn(kAidModel, t.tiny); },
     {"UPDATE CliAid SET AidSerialNo = 'SX2-corrected', CliCode = {bob} WHERE CliAidCode = {sx2}"},
     "Do you really want to delete the current hearing aid model",
     [](auto& t, Desk&) {
       // Tiny still has two aids with the same keys; what differs is SX2's serial number and
       // client. The contents of the rows have to be compared, not just which rows there are.
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->Office_delete();
     },
     db::kOtherUserTitle, "changed this hearing aid model (its hearing aids)"},
    {"DeleteAModelWhileAColleagueBooksAServiceOnOneOfItsAids", [](auto& t, Desk&) { t.officeOn(kAidModel, t.tiny); },
     {"INSERT INTO Services (CliCode, AidCode, SerCharge, SerDate, SerType) VALUES ({ann}, {sx2}, 250000, '2024-02-01', "
      "'Repair')"},
     "Do you really want to delete the current hearing aid model",
     [](auto& t, Desk&) {
       // The deletion of a single aid names the services booked on it; the deletion of its model
       // reports the same kind of change as one to its hearing aids.
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->Office_delete();
     },
     db::kOtherUserTitle, "changed this hearing aid model (its hearing aids)"},
    {"DeleteAClientAfterAColleagueSoldHerAnAidHerListDoesNotShow", [](auto& t, Desk&) { t.officeOn(kClient, t.ann); },
     {"UPDATE CliAid SET CliCode = {ann} WHERE CliAidCode = {sx2}"}, nullptr,
     [](auto& t, Desk&) {
       // SX2 is sold before the command starts, while Ann's window still lists SX1 alone. A look
       // taken fresh at the start of the delete would already hold SX2 and notice nothing, so the
       // comparison has to reach back to what was shown.
       t.boxes.thenAnswer(BoxAnswer::Yes);
       t.manager->Office_delete();
     },
     db::kOtherUserTitle, "changed this client (its hearing aids)"},
    {"QuickAidForAClientAColleagueDeleted",
     [](auto& t, Desk& d) {
       d.quickAid = std::make_unique<QuickAidEntry>(*t.db);
       d.quickAid->clientCode = t.ann;
     },
     kAnnDeleted, nullptr,
     [](auto&, Desk& d) {
       QuickAidValues values;
       values.model = "Tiny";
       values.serial = "Q1";
       // The model Tiny is still stored and Q1 is a new serial, so what stands against the save is
       // the client, whose key was set before she was deleted.
       EXPECT_FALSE(d.quickAid->save(values));
     },
     db::kDeletedByOtherUserTitle, "deleted this client"},
};

TEST_P(CommandsOnRecordsAsStoredTest, WritesNothingAndSaysWhatTheColleagueDid) {
  const Command& command = GetParam();
  Desk desk;
  command.show(*this, desk);
  // An assertion that fails inside show or its helpers ends that function alone; without this
  // check the command would run on windows that are only half set up.
  ASSERT_FALSE(HasFatalFailure());
  std::unique_ptr<ColleagueWhileAsked> duringQuestion;
  // The responder is put in place after show, so a box raised while the windows open cannot set
  // off the colleague's write too early. It stays until the end of the test.
  if (command.whileAsked)
    duringQuestion = std::make_unique<ColleagueWhileAsked>(boxes, command.whileAsked,
                                                           [&] { colleagueWrites(command.colleague); });
  else
    colleagueWrites(command.colleague);
  // Drops the boxes that opening the windows may have shown, so asked() and last() below speak of
  // the command alone.
  boxes.clear();
  command.act(*this, desk);
  // Has to be fatal, since last() is read below and needs a box. A command that stayed silent
  // fails here.
  ASSERT_FALSE(boxes.asked().empty());
  EXPECT_FALSE(afterColleague.empty()) << "the colleague never wrote";
  EXPECT_EQ(boxes.last().title, command.title);
  EXPECT_NE(boxes.last().text.find(command.saying), std::string::npos) << boxes.last().text;
  // Equal text means that the command added, changed and removed no row in the listed tables after
  // the colleague's write.
  EXPECT_EQ(officeRows(*db), afterColleague);
}

// Each row runs as a test of its own under its name, with a new fixture object and newly seeded
// records, so no row depends on another or on their order.
INSTANTIATE_TEST_SUITE_P(EachCommand, CommandsOnRecordsAsStoredTest, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<Command>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalis::testing
