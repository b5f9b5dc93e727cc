#include <sqlite3.h>

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <set>

#include "db/ClientLinks.h"
#include "import/common/CommitSlices.h"
#include "import/common/CopiedRecords.h"
#include "import/common/ExistingClients.h"
#include "import/merge/ExistingRecords.h"
#include "import/merge/MergeSteps.h"
#include "import/merge/RowsAlreadyCopied.h"
#include "jet/Transaction.h"
#include "shell/MessageBox.h"
#include "shell/GeneralFormats.h"
#include "shell/TextConversion.h"
#include "textcase/NameCase.h"

namespace orvalis::import::merge {

namespace {

// A row of a client's account as its copy here holds its own values:
// without its key, its client and its link to another copied record (a
// charge's aid, a payment's charge), which say nothing of the row itself.
std::vector<jet::Field> ownValues(const std::vector<jet::Field>& fields, const char* key, const char* link) {
  std::vector<jet::Field> own;
  for (const jet::Field& f : fields)
    if (!names::sameName(f.name, key) && !names::sameName(f.name, "CliCode") && !names::sameName(f.name, link))
      own.push_back(f);
  return own;
}

// The copy of a source account row as the client's unit would store it:
// its fields, fitted to the current table.
template <class Adjust>
std::vector<jet::Field> accountFields(MergeDatabases& dbs, const char* table, const char* key, const jet::Row& row,
                                      std::int64_t newClient, const Adjust& adjust, std::vector<ImportError>& refused) {
  auto fields = copiedFields(dbs, table, row, {key, "CliCode"});
  setField(fields, "CliCode", jet::Value(static_cast<long long>(newClient)));
  adjust(row, fields);
  return fittedFields(dbs, table, std::move(fields), row[key].asInteger(), refused);
}

const CopyPlace& placeOf(const char* table) { return copyPlaceOf(table); }

// Copies the rows of one client's account table under its new code. A row
// an earlier merge copied is known by its source key: passed over where it
// is as copied, changed where the person answered to take its change; a
// row with no link kept is known by the same values held here, and
// passed over.
template <class Adjust>
void importAccountRows(MergeDatabases& dbs, const char* table, const char* key, const char* progress,
                       const char* errorStart, const char* what, std::int64_t importedClient, std::int64_t newClient,
                       Adjust adjust) {
  const auto rows = dbs.source.query(std::string("SELECT * FROM ") + table + " WHERE CliCode = ? ORDER BY " + key,
                                     {jet::Value(static_cast<long long>(importedClient))});
  const std::string codes = ". Imported Client Code: " + std::to_string(importedClient) +
                            ". New Client Code: " + std::to_string(newClient) + ". ";
  RowsAlreadyCopied held(dbs.current, table, key, "CliCode");
  // Rows copied before copies were linked, each the one the person said a
  // source row is: no other source row is found as one of them.
  const auto& beforeLinks = mergeImport().copiedBeforeLinks;
  for (const auto& [source, office] : beforeLinks)
    if (source.first == table) held.added(office);
  for (const jet::Row& row : rows) {
    yieldToWindow();
    showImportProgress(progress);
    try {
      std::vector<ImportError> refused;
      const auto fields = accountFields(dbs, table, key, row, newClient, adjust, refused);
      const std::int64_t sourceKey = row[key].asInteger();
      const SourceRecord record{db::kMergeLinks, std::to_string(importedClient), table, std::to_string(sourceKey)};
      const std::vector<jet::Field> own = ownValues(fields, key, adjust.link);
      const std::string seen = fingerprintOf(valuesText(own));
      // Copied before copies were linked, and changed at the source since:
      // that row, changed in place, as the person answered.
      if (const auto before = beforeLinks.find({table, sourceKey});
          before != beforeLinks.end() && copiedBeforeLinks(dbs.current, placeOf(table), before->second, newClient)) {
        dbs.current.update(table, own, key, jet::Value(static_cast<long long>(before->second)));
        writeImportLog(std::string("Changed - The ") + what + " (" + key + ": " + std::to_string(before->second) +
                       "), copied before this office linked its copies to their source, is changed as the imported "
                       "database holds it now" + codes);
        adjust.found(dbs, row, before->second);
        rememberCopy(dbs.current, record, placeOf(table), before->second, seen);
        continue;
      }
      if (const auto copy = heldCopyOf(dbs.current, record, placeOf(table), newClient)) {
        held.added(copy->key);
        const auto answer = mergeImport().changesTaken.find({table, sourceKey});
        if (answer != mergeImport().changesTaken.end() && answer->second) {
          dbs.current.update(table, own, key, jet::Value(static_cast<long long>(copy->key)));
          writeImportLog(std::string("Changed - The ") + what + " (" + key + ": " + std::to_string(copy->key) +
                         ") is changed as the imported database holds it now" + codes);
        } else {
          writeImportLog(std::string("Existing - The ") + what + " is already in the current database (" + key +
                         ": " + std::to_string(copy->key) + "): it is not imported again" + codes);
        }
        adjust.found(dbs, row, copy->key);
        rememberCopy(dbs.current, record, placeOf(table), copy->key, seen);
        continue;
      }
      if (const std::int64_t earlier = held.take(newClient, fields, {adjust.notCompared})) {
        adjust.found(dbs, row, earlier);
        rememberCopy(dbs.current, record, placeOf(table), earlier, seen);
        writeImportLog(std::string("Existing - The ") + what + " is already in the current database (" + key + ": " +
                       std::to_string(earlier) + "): it is not imported again" + codes);
        continue;
      }
      const std::int64_t added = dbs.insertRow(table, fields);
      held.added(added);
      adjust.added(row, added);
      rememberCopy(dbs.current, record, placeOf(table), added, seen);
      for (const auto& r : refused) reportError(r, errorStart, codes);
    } catch (const std::exception& e) {
      reportError(importErrorOf(e), errorStart, codes);  // the next row is still copied
    }
  }
}

struct ServiceAdjust {
  std::vector<std::int64_t>* recordedServices;
  // The aid a charge concerns is set once the aids have their new keys.
  const char* notCompared = "AidCode";
  const char* link = "AidCode";
  void operator()(const jet::Row&, std::vector<jet::Field>& fields) const {
    setField(fields, "AidCode", jet::Value());
  }
  void added(const jet::Row& row, std::int64_t newCode) const {
    auto& state = mergeImport();
    const std::int64_t source = row["SerCode"].asInteger();
    state.serviceCodes.record(source, newCode);
    recordedServices->push_back(source);
    if (const auto aid = codeOf(row["AidCode"])) state.servicesAwaitingAid.emplace_back(newCode, *aid);
  }
  // A charge copied before by a run that ended before its aid was set gets
  // it now, as the charge a run copies whole does.
  void found(MergeDatabases& dbs, const jet::Row& row, std::int64_t heldCode) const {
    auto& state = mergeImport();
    const std::int64_t source = row["SerCode"].asInteger();
    state.serviceCodes.record(source, heldCode);
    recordedServices->push_back(source);
    const auto aid = codeOf(row["AidCode"]);
    if (aid && dbs.current.scalar("SELECT AidCode FROM Services WHERE SerCode = ?",
                                  {jet::Value(static_cast<long long>(heldCode))})
                   .isNull())
      state.servicesAwaitingAid.emplace_back(heldCode, *aid);
  }
};

struct PaymentAdjust {
  const char* notCompared = "";
  const char* link = "serCode";
  void operator()(const jet::Row& row, std::vector<jet::Field>& fields) const {
    const auto service = codeOf(row["serCode"]);
    setField(fields, "serCode", service ? mappedOrNull(mergeImport().serviceCodes.lookup(*service)) : jet::Value());
  }
  void added(const jet::Row&, std::int64_t) const {}
  void found(MergeDatabases&, const jet::Row&, std::int64_t) const {}
};

// The source clients matched against the office as it stands at one
// moment: one read transaction for the thousands of look-ups, where each
// on its own would take and give back the file's lock and read the log's
// index again. Nothing is written meanwhile, and no window takes a turn.
// Only in write-ahead mode, where another workstation writes as ever
// while it lasts: in any other mode it would hold their saves off.
ClientMatches matchInOneRead(MergeDatabases& dbs, const std::vector<jet::Row>& clients, const WeakLinkAnswers& answers) {
  sqlite3* handle = dbs.current.database().getHandle();
  if (dbs.current.inTransaction() || !sqlite3_get_autocommit(handle) ||
      dbs.current.scalar("PRAGMA journal_mode").asText() != "wal")
    return matchSourceClients(dbs.source, dbs.current, clients, answers);
  struct ReadTransaction {
    sqlite3* handle;
    explicit ReadTransaction(sqlite3* handle) : handle(handle) { sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr); }
    ~ReadTransaction() {
      if (!sqlite3_get_autocommit(handle)) sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    }
  } read(handle);
  return matchSourceClients(dbs.source, dbs.current, clients, answers);
}

std::vector<std::int64_t>* unitServices = nullptr;  // services recorded by the client unit in hand

// What the log and the question say of a client found here: by its name,
// or by its number where it holds the imported one's under another name.
std::string reportOf(const ClientMatch& match, const std::string& first, const std::string& last,
                     const std::string& number) {
  return std::string(match.sameName ? "Existing Client found with the same name."
                                    : "Existing Client found with the same Client No.") +
         " First Name:'" + first + "' and Last Name: ' " + last + "'" + "and Client No: '" + number + "'. ";
}

// A client rolled back: its counts and pending links go with it.
void forgetClientUnit(const std::array<int, 11>& countersBefore, std::size_t servicesAwaiting, std::size_t dslAwaiting,
                      const std::vector<std::int64_t>& recordedServices) {
  auto& state = mergeImport();
  restoreCounters(countersBefore);
  state.servicesAwaitingAid.resize(std::min(state.servicesAwaitingAid.size(), servicesAwaiting));
  state.dslTestsAwaitingAid.resize(std::min(state.dslTestsAwaitingAid.size(), dslAwaiting));
  for (std::int64_t service : recordedServices) state.serviceCodes.forget(service);
}

// What becomes of a client here taken as a source client that the source
// holds as deleted.
enum class DeletionAtSource {
  None,  // the source client is not deleted, or the client here is deleted already
  Mark,  // marked deleted here too
  Keep,  // left as it is, on the person's word
  Stop,  // the person stopped the import
};

// A client here that holds nothing but what came from the source client is
// marked deleted with it, and named; one that holds records from elsewhere
// is put to the person first, with the slice committed so that the question
// holds no one's save.
DeletionAtSource deletionAtSource(MergeDatabases& dbs, const jet::Row& sourceClient, std::int64_t existing,
                                  const std::string& name, CommitSlices& slices) {
  if (!sourceClient["CliDel"].asBool()) return DeletionAtSource::None;
  if (dbs.current.scalar("SELECT CliDel FROM Client WHERE CliCode = ?", {jet::Value(static_cast<long long>(existing))})
          .asBool())
    return DeletionAtSource::None;
  const RecordsNotFromSource others =
      recordsNotFromSource(dbs.source, dbs.current, sourceClient["CliCode"].asInteger(), existing);
  if (!others.any()) return DeletionAtSource::Mark;
  slices.commit();
  const BoxAnswer answer = messageBox(
      "The imported database holds the client " + name + " as deleted. The client of this office it is (Client Code: " +
          std::to_string(existing) + ") holds " + others.described() +
          " that did not come from the imported database.\n\nDo you want to mark the client deleted here too?\nYes: "
          "the client is marked deleted, and no list shows it any more.\nNo: the client stays as it is; the imported "
          "records are added to it.\nCancel: the import stops here.",
      BoxStyle(BoxButtons::YesNoCancel, BoxIcon::Question, 2), "Importing Client Records");
  if (answer == BoxAnswer::Yes) return DeletionAtSource::Mark;
  if (answer == BoxAnswer::No) return DeletionAtSource::Keep;
  return DeletionAtSource::Stop;
}

}  // namespace

namespace {

// The question about each account row of `table` an earlier merge copied
// to `officeClient` whose source now differs from the copy, as the unit
// would find it; and about each row no link names that the client here
// holds no copy of, where it holds one of that day no link names either
// (copied before copies were linked to their source): whether it is that
// row, changed. False when the person stopped.
template <class Adjust>
bool askAboutChangedRows(MergeDatabases& dbs, const char* table, const char* key, const char* what,
                         const char* whatMany, std::int64_t importedClient, std::int64_t officeClient,
                         const std::string& whose, const Adjust& adjust, const std::function<void()>& beforeQuestion) {
  if (!dbs.sourceHas(table)) return true;
  const char* dayColumn = std::string_view(table) == "Services" ? "SerDate" : "payDate";
  const auto dayOf = [dayColumn](const std::vector<jet::Field>& own) {
    const jet::Value* day = fieldValue(own, dayColumn);
    return day && !day->isNull() ? day->asText() : std::string();
  };
  struct Unlinked {
    std::int64_t sourceKey;
    std::vector<jet::Field> fields, own;
  };
  std::vector<Unlinked> unlinked;
  std::set<std::int64_t> taken;  // rows here that stand for a source row
  for (const jet::Row& row : dbs.source.query(std::string("SELECT * FROM ") + table + " WHERE CliCode = ? ORDER BY " +
                                                  key,
                                              {jet::Value(static_cast<long long>(importedClient))})) {
    const std::int64_t sourceKey = row[key].asInteger();
    const SourceRecord record{db::kMergeLinks, std::to_string(importedClient), table, std::to_string(sourceKey)};
    std::vector<ImportError> refused;
    const std::vector<jet::Field> fields = accountFields(dbs, table, key, row, officeClient, adjust, refused);
    const std::vector<jet::Field> own = ownValues(fields, key, adjust.link);
    const auto copy = heldCopyOf(dbs.current, record, placeOf(table), officeClient);
    if (!copy) {
      unlinked.push_back({sourceKey, fields, own});
      continue;
    }
    taken.insert(copy->key);
    if (fingerprintOf(valuesText(own)) == copy->seen) continue;  // as copied, or as the person answered
    const std::vector<jet::Field> here = heldFields(dbs.current, placeOf(table), copy->key, own);
    if (valuesText(here) == valuesText(own)) continue;
    const std::string day = dayOf(own);
    const std::string when = day.empty() ? std::string() : " of " + storedDateShown(day);
    if (beforeQuestion) beforeQuestion();
    const ChangeAnswer answer = askToTakeChange(std::string("The ") + what + when + " of the client " + whose,
                                                rowChanges(here, own, "in the imported database"),
                                                "in the imported database", "Importing Client Records");
    if (answer == ChangeAnswer::Stop) return false;
    mergeImport().changesTaken[{table, sourceKey}] = answer == ChangeAnswer::Take;
  }
  // Copies made before copies were linked: found by their values as the
  // unit finds them, and then, of those left, by their day.
  RowsAlreadyCopied alike(dbs.current, table, key, "CliCode");
  for (std::int64_t held : taken) alike.added(held);
  std::vector<const Unlinked*> left;
  for (const Unlinked& row : unlinked) {
    if (const std::int64_t same = alike.take(officeClient, row.fields, {adjust.notCompared}))
      taken.insert(same);
    else
      left.push_back(&row);
  }
  for (const Unlinked* row : left) {
    const std::string day = dayOf(row->own);
    const std::vector<std::int64_t> ofDay = unlinkedOfDay(dbs.current, placeOf(table), officeClient, dayColumn, day, taken);
    if (ofDay.empty()) continue;
    if (beforeQuestion) beforeQuestion();
    const SameRecordAnswer answer = askWhetherSameRecord(
        std::string("The ") + what + " of " + storedDateShown(day) + " of the client " + whose, what, whatMany,
        rowChanges(heldFields(dbs.current, placeOf(table), ofDay.front(), row->own), row->own,
                   "in the imported database"),
        "in the imported database", "Importing Client Records");
    if (answer == SameRecordAnswer::Stop) return false;
    if (answer == SameRecordAnswer::Another) continue;
    mergeImport().copiedBeforeLinks[{table, row->sourceKey}] = ofDay.front();
    taken.insert(ofDay.front());
  }
  return true;
}

}  // namespace

bool askAboutChangedRecords(MergeDatabases& dbs, std::int64_t importedClient, std::int64_t officeClient,
                            const ClientTestsChosen& tests, const std::function<void()>& beforeQuestion) {
  mergeImport().changesTaken.clear();
  mergeImport().copiedBeforeLinks.clear();
  const auto names = dbs.current.query("SELECT IFNULL(CliName, '') || ' ' || IFNULL(CliLastName, '') FROM Client "
                                       "WHERE CliCode = ?",
                                       {jet::Value(static_cast<long long>(officeClient))});
  const std::string whose = (names.empty() ? std::string() : names.front().at(0).asText()) + " (Client Code: " +
                            std::to_string(officeClient) + ")";
  std::vector<std::int64_t> ignored;
  return askAboutChangedRows(dbs, "Services", "SerCode", "service charge", "service charges", importedClient,
                             officeClient, whose, ServiceAdjust{&ignored}, beforeQuestion) &&
         askAboutChangedRows(dbs, "Payments", "payCode", "payment", "payments", importedClient, officeClient, whose,
                             PaymentAdjust{}, beforeQuestion) &&
         askAboutChangedTests(dbs, importedClient, officeClient, tests, whose, beforeQuestion);
}

void importServices(MergeDatabases& dbs, std::int64_t importedClient, std::int64_t newClient) {
  std::vector<std::int64_t> ignored;
  importAccountRows(dbs, "Services", "SerCode", "Importing Client's Services ...", "Client Services Import: ",
                    "service charge", importedClient, newClient, ServiceAdjust{unitServices ? unitServices : &ignored});
}

void importPayments(MergeDatabases& dbs, std::int64_t importedClient, std::int64_t newClient) {
  importAccountRows(dbs, "Payments", "payCode", "Importing Client's Payments ...", "Client payments Import: ",
                    "payment", importedClient, newClient, PaymentAdjust{});
}

void importClients(MergeDatabases& dbs) {
  auto& state = mergeImport();
  yieldToWindow();
  const MergeChoices choices = currentChoices();
  state.existingClientPolicy = existingClientPolicyOf(choices);
  const ClientTestsChosen tests = clientTestsChosen(choices);
  std::vector<jet::Row> clients;
  ClientMatches matches;
  try {
    dbs.current.tableInfo("Client");
    clients = dbs.source.query("SELECT * FROM Client ORDER BY CliCode");
    // Matched all at once, before the first is written: an office client
    // goes to the source client it is most firmly linked to, whatever comes
    // first, and the clients this run adds are nobody's match.
    matches = matchInOneRead(dbs, clients, state.weakLinkAnswers);
  } catch (const std::exception& e) {
    reportError(importErrorOf(e), "Client Import: ");
    return;
  }
  CommitSlices slices(dbs.current, mergeSlices());
  for (const jet::Row& row : clients) {
    if (state.importCancelFlag) break;
    slices.betweenUnits();  // a Cancel clicked now stops before this row
    if (state.importCancelFlag) break;
    const std::int64_t imported = row["CliCode"].asInteger();
    const std::string first = text(row, "CliName"), last = text(row, "CliLastName"), number = text(row, "CliNo");
    const std::size_t servicesAwaiting = state.servicesAwaitingAid.size();
    const std::size_t dslAwaiting = state.dslTestsAwaitingAid.size();
    std::vector<std::int64_t> recordedServices;
    unitServices = &recordedServices;
    const std::array<int, 11> countersBefore = state.counters;
    std::int64_t mapped = 0;
    // Decided before the unit opens: the question of "Prompt what to do" is
    // asked with the slice committed, so that it holds no one's save.
    const ClientPlan plan = planClient(matches, row);
    const ClientMatch& match = plan.match;
    std::int64_t existing = plan.existing ? match.existing : 0;
    const std::string report = reportOf(match, first, last, number);
    ExistingClientDecision decision = ExistingClientDecision::AddNew;
    if (existing > 0) {
      showImportProgress("Importing Client: " + first + " " + last);
      if (state.existingClientPolicy == kPromptPolicy) slices.commit();
      // Each client here the imported one may be is shown in turn, all of
      // them listed: Yes to one that is only weakly linked says it is
      // another person.
      const std::vector<std::int64_t> listed = matches.candidatesOf(imported);
      decision = walkCandidates(matches, imported, state.existingClientPolicy,
                                [&](const ClientMatch& asked, std::size_t n, std::size_t count) {
                                  return decideExistingClient(
                                      state.existingClientPolicy, reportOf(asked, first, last, number),
                                      "Importing Client Records",
                                      (asked.weak ? weakLinkShown(describedPair(first + " " + last, asked.held,
                                                                                asked.source, "in the imported database",
                                                                                asked.heldName) +
                                                                      candidatesListed(dbs.current, listed, asked.existing),
                                                                  weakLinkWhy(asked))
                                                  : std::string()) +
                                          (asked.weak ? candidateOfText(n, count) : std::string()));
                                });
      // The client the answer was about.
      if (decision != ExistingClientDecision::AddNew) existing = matches.of(imported).existing;
    }
    const bool addedNew = existing == 0 || decision == ExistingClientDecision::AddNew;
    // A client the source holds as deleted takes its flag, but one here that
    // holds records from elsewhere is not hidden unasked.
    DeletionAtSource deletion = DeletionAtSource::None;
    if (decision == ExistingClientDecision::TestsOnly && existing > 0) {
      deletion = deletionAtSource(dbs, row, existing, first + " " + last, slices);
      if (deletion == DeletionAtSource::Stop) decision = ExistingClientDecision::Stop;
    }
    matches.settle(imported, addedNew ? 0 : existing, addedNew && state.existingClientPolicy == kPromptPolicy);
    // Records an earlier merge copied to the client here that the source
    // holds changed since: each is asked about before the unit opens, with
    // the slice committed, and is then changed in place or kept, never
    // added beside the copy.
    state.changesTaken.clear();
    state.copiedBeforeLinks.clear();
    if (decision == ExistingClientDecision::TestsOnly && existing > 0 &&
        !askAboutChangedRecords(dbs, imported, existing, tests, [&slices] { slices.commit(); })) {
      decision = ExistingClientDecision::Stop;
      state.changesTaken.clear();
      state.copiedBeforeLinks.clear();
    }
    try {
      slices.beginUnit();
      jet::Transaction unit(dbs.current);
      // A client with nothing here to be when the run matched may have been
      // entered here since: not stored a second time.
      if (match.existing <= 0) matches.refuseWhenEnteredSinceMatched(dbs.current, imported);
      // The client here the answer named may have been deleted by another
      // workstation while the question was open: nothing of the imported
      // client goes under it, nor is its deletion undone by the source's flag.
      if (existing > 0 && decision == ExistingClientDecision::TestsOnly)
        refuseUnlessStillAClient(dbs.current, existing, row["CliDel"].asBool(),
                                 "nothing of the imported client was written under it");
      bool addNew = existing == 0;
      if (existing > 0) {
        count(kExistingClients);
        // A pair the person confirmed though the two differ is not asked
        // about again by the next merge of this client.
        if (!addedNew) matches.rememberTaken(dbs.current, imported);
        switch (decision) {
          case ExistingClientDecision::AddNew:
            writeImportLog(report + " (All Client information and tests added as a New Client).");
            addNew = true;
            break;
          case ExistingClientDecision::TestsOnly:
            writeImportLog(report + " (Only client's tests are imported to the existing client, not a new client record).");
            if (deletion == DeletionAtSource::Mark)
              writeImportLog("Marked deleted - Client: " + first + " " + last + " (Client Code: " +
                             std::to_string(existing) + "): the imported database holds the client as deleted.");
            else if (deletion == DeletionAtSource::Keep)
              writeImportLog("Not marked deleted - Client: " + first + " " + last + " (Client Code: " +
                             std::to_string(existing) + "): the imported database holds the client as deleted, and "
                             "you answered to keep the client of this office, which holds records from elsewhere.");
            if (deletion != DeletionAtSource::Keep)
              dbs.current.update("Client", {{"CliDel", jet::Value(row["CliDel"].asBool())}}, "CliCode", existing);
            // The link is kept: the client holds the imported client's number
            // where it held none, and the next merge finds it by it.
            keepSourceNumber(dbs.current, existing, number, NumberColumn::ClientNo);
            mapped = existing;
            break;
          case ExistingClientDecision::Stop:
            writeImportLog(report + " (No records related to this client imported).");
            state.importCancelFlag = true;
            break;
          case ExistingClientDecision::Skip:
            writeImportLog(report + " (No records related to this client imported).");
            break;
        }
      }
      if (addNew) {
        count(kClients);
        showImportProgress("Importing New Client: " + first + " " + last + ". ");
        writeImportLog("Added - New Client: " + first + " " + last + ". ");
        const std::string added = ": they are two people, and the imported client is added as a new client. "
                                  "Imported Client Code: " + std::to_string(imported) + ".";
        if (match.refused > 0)
          writeImportLog(notTheSamePersonLog(match.refused, "the imported client",
                                             "Imported Client Code: " + std::to_string(imported) + ".",
                                             weakLinkWhy(matches.asMatch({imported, match.refused}))));
        else if (match.namesake > 0)
          writeImportLog("The client of the same name found here (Client Code: " + std::to_string(match.namesake) +
                         ") was born " + match.namesakeBorn + ", and the imported client " + plan.born + added);
        else if (match.standsForOther > 0 && match.existing == 0)
          writeImportLog("The client of the same name found here (Client Code: " + std::to_string(match.standsForOther) +
                         ") stands for another client of the imported database" + added);
        std::vector<ImportError> refused;
        mapped = insertLeavingOutRefused(dbs, "Client", copiedFields(dbs, "Client", row, {"CliCode"}),
                                         imported, refused);
        matches.addedByRun(mapped);
        for (const auto& r : refused)
          reportError(r, "Client Import: ", ". Imported Client Code: " + std::to_string(imported) + ". ");
      }
      if (mapped > 0) {
        if (dbs.sourceHas("Services")) importServices(dbs, imported, mapped);
        if (dbs.sourceHas("Payments")) importPayments(dbs, imported, mapped);
        if (tests.audiometric) importClientAudioTests(dbs, imported, mapped);
        if (tests.dsl) importClientDSLTests(dbs, imported, mapped);
      }
      copyHeldRowsOfUnit(dbs);
      CommitSlices::storeUnit(unit);
      const std::string markedDeleted = first + " " + last + " (Client Code: " + std::to_string(existing) + ")";
      if (deletion == DeletionAtSource::Mark) state.clientsMarkedDeleted.push_back(markedDeleted);
      // Should the slice's commit fail, the client goes as a failed unit goes.
      slices.unitDone("The client '" + first + " " + last + "' (Imported Client Code: " + std::to_string(imported) + ")",
                      [countersBefore, servicesAwaiting, dslAwaiting, recordedServices, imported, markedDeleted] {
                        forgetClientUnit(countersBefore, servicesAwaiting, dslAwaiting, recordedServices);
                        mergeImport().clientCodes.forget(imported);
                        mergeImport().clientCodes.record(imported, 0);
                        auto& marked = mergeImport().clientsMarkedDeleted;
                        marked.erase(std::remove(marked.begin(), marked.end(), markedDeleted), marked.end());
                      });
    } catch (const std::exception& e) {
      forgetClientUnit(countersBefore, servicesAwaiting, dslAwaiting, recordedServices);
      mapped = 0;
      reportError(importErrorOf(e), "Client Import: ",
                  ". Imported Client Code: " + std::to_string(imported) + ". " + first + " " + last +
                      ". The client was rolled back and is not imported.");
    }
    unitServices = nullptr;
    state.clientCodes.record(imported, mapped);
    if (state.importCancelFlag) break;
  }
}

}  // namespace orvalis::import::merge
