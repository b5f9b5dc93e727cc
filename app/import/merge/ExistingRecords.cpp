#include "import/merge/ExistingRecords.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "db/ClientLinks.h"
#include "db/QueryBuilder.h"
#include "db/SameStoredTest.h"
#include "import/common/ExistingAids.h"
#include "import/common/ExistingClients.h"
#include "import/common/CopiedRecords.h"
#include "import/common/ImportReporting.h"
#include "import/merge/RowCopy.h"
#include "import/merge/RowsAlreadyCopied.h"
#include "import/merge/SourceCheck.h"
#include "import/common/OfficeImportMark.h"
#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "shell/Clock.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/TextCut.h"
#include "db/TextDates.h"
#include "jet/SchemaCatalogue.h"
#include "shell/helpers/PathHelpers.h"
#include "textcase/LetterCase.h"

namespace orvalis::import::merge {

namespace {

std::string plural(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "a, b and c" of the parts that are not empty.
std::string listed(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i)
    text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return text;
}

}  // namespace

jet::Value columnOf(const jet::Row& row, std::string_view name) {
  const jet::Value* value = row.find(name);
  return value ? *value : jet::Value();
}

std::string testSeenOf(db::TestsOfAnotherDatabase& tests, const jet::Row& sourceTest) {
  return tests.fingerprintOf(sourceTest["TstCode"].asInteger(), db::storedIsoDate(sourceTest["TstDate"]), {}, &sourceTest);
}

SourceRecord aidTestRecordOf(std::int64_t sourceTest) {
  return {db::kMergeLinks, "", "Test", std::to_string(sourceTest)};
}

db::TestIdentity currentIdentityOf(const jet::Row& sourceTest, const jet::Value& client, const jet::Value& aid) {
  const std::string date = db::storedIsoDate(sourceTest["TstDate"]);
  return {client, aid, sourceTest["TstTypeNo"], date.empty() ? jet::Value() : jet::Value(date), sourceTest["TstTime"]};
}

namespace {

// Whether the current database holds the source's test `sourceTest` for
// its client `client` or, for a test of an aid, its aid `aid` already, as
// the merge compares a test before it copies it.
class HeldTests {
 public:
  HeldTests(jet::Connection& source, jet::Connection& current) : current_(current), tests_(source, current) {}

  // `sourceTest`: the test's TstCode, TstTypeNo, TstDate and TstTime.
  bool held(const jet::Row& sourceTest, const jet::Value& client, const jet::Value& aid) {
    return heldAs(sourceTest, client, aid) > 0;
  }
  // The test here that holds it, or 0.
  std::int64_t heldAs(const jet::Row& sourceTest, const jet::Value& client, const jet::Value& aid) {
    return tests_.sameAs(sourceTest["TstCode"].asInteger(), currentIdentityOf(sourceTest, client, aid),
                         std::numeric_limits<std::int64_t>::max());
  }
  // Whether the aid `aid` holds the source's aid test as an earlier merge
  // copied it, by its link (as the hearing-aid step passes it over).
  bool heldByLink(const jet::Row& sourceTest, std::int64_t aid) {
    const auto copy = heldCopyOf(current_, aidTestRecordOf(sourceTest["TstCode"].asInteger()), kAidTestCopies, aid);
    return copy && copy->seen == testSeenOf(tests_, sourceTest);
  }
  // The copies of the source's test whoever holds them (TestsOfAnotherDatabase::copiesOfDay).
  std::vector<std::int64_t> copiesOfDay(std::int64_t sourceTest, const jet::Value& date, const jet::Value& kind,
                                        const jet::Value& time) {
    return tests_.copiesOfDay(sourceTest, date, kind, time);
  }

 private:
  jet::Connection& current_;
  db::TestsOfAnotherDatabase tests_;
};

}  // namespace

namespace {

// The client step played through without writing: for each source client
// in the order the run reads them, the plan the run would make for it.
void planClientStep(jet::Connection& source, jet::Connection& current, const WeakLinkAnswers& answers,
                    const std::function<void(const jet::Row&, const ClientPlan&)>& each,
                    const EachLookedAt& lookedAt, const ClientMatches* matched) {
  const std::vector<jet::Row> clients = source.query("SELECT * FROM Client ORDER BY CliCode");
  std::optional<ClientMatches> own;
  if (!matched) own.emplace(matchSourceClients(source, current, clients, answers, lookedAt));
  const ClientMatches& matches = matched ? *matched : *own;
  for (const jet::Row& client : clients) {
    if (lookedAt) lookedAt();
    each(client, planClient(matches, client));
  }
}

// A source manufacturer code as the run would translate it: the office's
// maker of the same name (a maker the run would add has a key not known
// yet, and a row with it cannot be one the office holds: -1), or none
// when the manufacturer step does not run.
class PlannedMakers {
 public:
  PlannedMakers(jet::Connection& source, jet::Connection& current, const MergeChoices& choices)
      : source_(source), current_(current), runs_(choices.allOfficeData || choices.officeRows[2]) {}
  jet::Value operator()(const jet::Value& sourceMaker) {
    const auto maker = codeOf(sourceMaker);
    if (!maker || !runs_) return jet::Value();
    const auto name = source_.query("SELECT ManName FROM Manufacturer WHERE ManCode = ?",
                                    {jet::Value(static_cast<long long>(*maker))});
    if (name.empty()) return jet::Value();
    if (name[0].at(0).isNull()) return jet::Value(-1);
    const jet::Value found = db::firstWithName(current_, "Manufacturer", "ManCode", "ManName", name[0].at(0).asText());
    return found.isNull() ? jet::Value(-1) : found;
  }

 private:
  jet::Connection& source_;
  jet::Connection& current_;
  bool runs_;
};

// The rows of `table` under the source owner `sourceOwner` that a copy
// under the office's `owner` would add: those it does not hold already.
// Where a row the office holds no copy of meets one of its day that no
// link names, the merge asks whether it is that row, corrected: such rows
// are counted in `*count`, not as additions (`dayColumn` names the day).
struct AskedOfDay {
  const char* dayColumn = nullptr;
  long long* count = nullptr;
};

long long rowsToAdd(jet::Connection& source, jet::Connection& current, const char* table, const char* key,
                    const char* ownerColumn, std::int64_t sourceOwner, std::int64_t owner,
                    const std::function<void(const jet::Row&, std::vector<jet::Field>&)>& adjust,
                    std::initializer_list<std::string_view> notCompared = {},
                    const std::function<void(const jet::Row&, std::int64_t)>& found = {},
                    const AskedOfDay& askedOfDay = {}) {
  if (!source.tableExists(table)) return 0;
  const jet::TableInfo info = current.tableInfo(table);
  RowsAlreadyCopied held(current, table, key, ownerColumn);
  long long added = 0;
  // A row an earlier merge copied is known by its source key: it is no
  // addition, changed or not (a change is asked about on its own).
  const CopyPlace& place = copyPlaceOf(table);
  std::set<std::int64_t> taken;  // rows here that stand for a source row
  std::vector<std::string> daysLeft;  // of the rows found neither way
  for (const jet::Row& row : source.query(std::string("SELECT * FROM ") + table + " WHERE " + ownerColumn +
                                              " = ? ORDER BY " + key,
                                          {jet::Value(static_cast<long long>(sourceOwner))})) {
    if (owner > 0)
      if (const auto copy = heldCopyOf(current, {db::kMergeLinks, std::to_string(sourceOwner), table,
                                                  std::to_string(row[key].asInteger())},
                                        place, owner)) {
        held.added(copy->key);
        taken.insert(copy->key);
        if (found) found(row, copy->key);
        continue;
      }
    auto fields = copiedFields(info, row, {key, ownerColumn});
    setField(fields, ownerColumn, jet::Value(static_cast<long long>(owner)));
    adjust(row, fields);
    std::vector<ImportError> refused;
    fields = fittedFields(current, info, std::move(fields), row[key].asInteger(), refused);
    const std::int64_t earlier = held.take(owner, fields, notCompared);
    if (earlier != 0) {
      taken.insert(earlier);
    } else if (askedOfDay.count && owner > 0) {
      const jet::Value* day = fieldValue(fields, askedOfDay.dayColumn);
      daysLeft.push_back(day && !day->isNull() ? day->asText() : std::string());
    } else {
      ++added;
    }
    if (found) found(row, earlier);
  }
  // As the merge asks: of the rows found neither by link nor by values,
  // those meeting an unlinked row of their day, each row here once.
  for (const std::string& day : daysLeft) {
    const std::vector<std::int64_t> ofDay = unlinkedOfDay(current, place, owner, askedOfDay.dayColumn, day, taken);
    if (ofDay.empty()) {
      ++added;
    } else {
      ++*askedOfDay.count;
      taken.insert(ofDay.front());
    }
  }
  return added;
}

// Whether an office client holds records of a source client as their copy
// would stand: one of its tests, as the test copy compares them, or one of
// its charges or payments, by their values. An earlier merge of the source
// put them there, on a client it made or on one the person said was the
// source client.
class RecordsOfSourceClients {
 public:
  RecordsOfSourceClients(jet::Connection& source, jet::Connection& current)
      : source_(source), current_(current), tests_(source, current) {}

  // The office clients, whatever their names now, that hold the source
  // client's records: those an earlier merge linked to them (each still of
  // the kind and day of its source record, so that another source's record
  // of the same key is not taken for it), and those holding an exact copy
  // of one of its tests, charges or payments.
  std::vector<std::int64_t> holders(std::int64_t sourceClient, bool withDeleted) {
    std::set<std::int64_t> found;
    const jet::Value client(static_cast<long long>(sourceClient));
    // A record an earlier merge linked to its copy is found by its link
    // alone; the others are looked for among the office's records of their
    // day.
    std::set<std::pair<std::string, std::string>> linked;  // its table and source key
    const auto stillItsCopy = [this, &linked](const std::string& table, const std::string& sourceKey,
                                              std::int64_t copy) {
      const bool still = sameKindAndDay(table, sourceKey, copy);
      if (still) linked.emplace(table, sourceKey);
      return still;
    };
    for (std::int64_t holder :
         clientsHoldingCopiesOf(current_, db::kMergeLinks, std::to_string(sourceClient), withDeleted, stillItsCopy))
      found.insert(holder);
    for (const jet::Row& test : source_.query("SELECT TstCode, TstTypeNo, TstDate, TstTime FROM Test WHERE CliCode = ? "
                                              "AND CliAidCode IS NULL AND TstTypeNo IN (1, 15) ORDER BY TstCode",
                                              {client})) {
      if (linked.count({"Test", std::to_string(test["TstCode"].asInteger())})) continue;
      // By its day, kind and time, and what it holds (the office's tests of
      // the day read once): a test without a day is found by its link alone.
      const std::string date = db::storedIsoDate(test["TstDate"]);
      if (date.empty()) continue;
      for (std::int64_t copy : tests_.copiesOfDay(test["TstCode"].asInteger(), jet::Value(date), test["TstTypeNo"],
                                                  test["TstTime"])) {
        const jet::Value owner = current_.scalar(
            std::string("SELECT t.CliCode FROM Test t JOIN Client c ON c.CliCode = t.CliCode WHERE t.TstCode = ?") +
                (withDeleted ? "" : " AND c.CliDel = 0"),
            {jet::Value(static_cast<long long>(copy))});
        if (!owner.isNull()) found.insert(owner.asInteger());
      }
    }
    for (const auto& [table, key, date, amount] : {std::tuple{"Services", "SerCode", "SerDate", "SerCharge"},
                                                   std::tuple{"Payments", "payCode", "payDate", "payAmount"}}) {
      if (!source_.tableExists(table)) continue;
      std::set<std::int64_t> asked;  // the office clients looked through for this table
      for (const jet::Row& row : source_.query(std::string("SELECT ") + key + ", " + date + ", " + amount + " FROM " +
                                                   table + " WHERE CliCode = ?",
                                               {client})) {
        if (linked.count({table, std::to_string(row.at(0).asInteger())})) continue;
        const std::string day = db::storedIsoDate(row.at(1));
        if (day.empty()) continue;
        for (const jet::Row& owner : current_.query(
                 std::string("SELECT DISTINCT o.CliCode FROM ") + table + " o JOIN Client c ON c.CliCode = o.CliCode "
                     "WHERE o." + date + " = ? AND o." + amount + " IS ?" + alive(withDeleted),
                 {jet::Value(day), row.at(2)}))
          if (!found.count(owner.at(0).asInteger()) && asked.insert(owner.at(0).asInteger()).second &&
              heldBy(sourceClient, owner.at(0).asInteger()))
            found.insert(owner.at(0).asInteger());
      }
    }
    return {found.begin(), found.end()};
  }

  bool heldBy(std::int64_t sourceClient, std::int64_t office) {
    const jet::Value client(static_cast<long long>(sourceClient)), owner(static_cast<long long>(office));
    for (const jet::Row& test : source_.query("SELECT TstCode, TstTypeNo, TstDate, TstTime FROM Test WHERE CliCode = ? "
                                              "AND CliAidCode IS NULL AND TstTypeNo IN (1, 15) ORDER BY TstCode",
                                              {client}))
      if (tests_.held(test, owner, jet::Value())) return true;
    const auto noAid = [](const jet::Row&, std::vector<jet::Field>& fields) { setField(fields, "AidCode", jet::Value()); };
    const auto noService = [](const jet::Row&, std::vector<jet::Field>& fields) {
      setField(fields, "serCode", jet::Value());
    };
    return held(rowsToAdd(source_, current_, "Services", "SerCode", "CliCode", sourceClient, office, noAid, {"AidCode"}),
                "Services", sourceClient) ||
           held(rowsToAdd(source_, current_, "Payments", "payCode", "CliCode", sourceClient, office, noService,
                          {"serCode"}),
                "Payments", sourceClient);
  }

 private:
  // Whether the office's `copy` of `table` is still of the kind and day of
  // the source's record `sourceKey`: a copy is its record changed, seldom
  // moved to another kind or day, while a key of another source named
  // alike is of another record.
  bool sameKindAndDay(const std::string& table, const std::string& sourceKey, std::int64_t copy) {
    const auto number = codeOf(jet::Value(sourceKey));
    if (!number) return false;
    const jet::Value key(static_cast<long long>(*number));
    const jet::Value office(static_cast<long long>(copy));
    if (table == "Test") {
      const auto there = source_.query("SELECT TstTypeNo, TstDate FROM Test WHERE TstCode = ?", {key});
      const auto here = current_.query("SELECT TstTypeNo, TstDate FROM Test WHERE TstCode = ?", {office});
      return !there.empty() && !here.empty() && there[0].at(0).asInteger() == here[0].at(0).asInteger() &&
             db::storedIsoDate(there[0].at(1)) == (here[0].at(1).isNull() ? std::string() : here[0].at(1).asText());
    }
    const bool services = table == "Services";
    if (!source_.tableExists(table)) return false;
    const std::string sql = std::string("SELECT ") + (services ? "SerDate" : "payDate") + " FROM " + table + " WHERE " +
                            (services ? "SerCode" : "payCode") + " = ?";
    const auto there = source_.query(sql, {key});
    const auto here = current_.query(sql, {office});
    return !there.empty() && !here.empty() &&
           db::storedIsoDate(there[0].at(0)) == (here[0].at(0).isNull() ? std::string() : here[0].at(0).asText());
  }

  static std::string alive(bool withDeleted) { return withDeleted ? "" : " AND c.CliDel = 0"; }

  // Some of the client's rows of `table` would not be added: they are held.
  bool held(long long toAdd, const char* table, std::int64_t sourceClient) {
    if (!source_.tableExists(table)) return false;
    const long long rows = source_.scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE CliCode = ?",
                                          {jet::Value(static_cast<long long>(sourceClient))})
                               .asInteger();
    return toAdd < rows;
  }

  jet::Connection& source_;
  jet::Connection& current_;
  HeldTests tests_;
};

}  // namespace

std::string RecordsNotFromSource::described() const {
  std::vector<std::string> parts;
  if (tests > 0) parts.push_back(plural(tests, "test", "tests"));
  if (services > 0) parts.push_back(plural(services, "service charge", "service charges"));
  if (payments > 0) parts.push_back(plural(payments, "payment", "payments"));
  if (aids > 0) parts.push_back(plural(aids, "hearing aid", "hearing aids"));
  return listed(parts);
}

RecordsNotFromSource recordsNotFromSource(jet::Connection& source, jet::Connection& current,
                                          std::int64_t sourceClient, std::int64_t officeClient) {
  RecordsNotFromSource foreign;
  const jet::Value client(static_cast<long long>(sourceClient)), owner(static_cast<long long>(officeClient));
  // The office's tests that are copies of the source client's.
  db::TestsOfAnotherDatabase tests(source, current);
  std::set<std::int64_t> copies;
  for (const jet::Row& test : source.query("SELECT TstCode, TstTypeNo, TstDate, TstTime FROM Test WHERE CliCode = ? "
                                           "AND CliAidCode IS NULL ORDER BY TstCode",
                                           {client}))
    if (const std::int64_t held = tests.sameAs(test["TstCode"].asInteger(), currentIdentityOf(test, owner, jet::Value()),
                                               std::numeric_limits<std::int64_t>::max()))
      copies.insert(held);
  for (const jet::Row& test : current.query("SELECT TstCode FROM Test WHERE CliCode = ? AND CliAidCode IS NULL AND "
                                            "TstDel = 0",
                                            {owner}))
    if (!copies.count(test.at(0).asInteger())) ++foreign.tests;
  // Charges and payments, by their values, as the merge finds them.
  const auto notFound = [&](const char* table, const char* key, const char* notCompared,
                            const std::function<void(const jet::Row&, std::vector<jet::Field>&)>& adjust) {
    std::set<std::int64_t> found;
    rowsToAdd(source, current, table, key, "CliCode", sourceClient, officeClient, adjust, {notCompared},
              [&found](const jet::Row&, std::int64_t held) {
                if (held > 0) found.insert(held);
              });
    long long others = 0;
    for (const jet::Row& row : current.query(std::string("SELECT ") + key + " FROM " + table + " WHERE CliCode = ?",
                                             {owner}))
      if (!found.count(row.at(0).asInteger())) ++others;
    return others;
  };
  foreign.services = notFound("Services", "SerCode", "AidCode", [](const jet::Row&, std::vector<jet::Field>& fields) {
    setField(fields, "AidCode", jet::Value());
  });
  foreign.payments = notFound("Payments", "payCode", "serCode", [](const jet::Row&, std::vector<jet::Field>& fields) {
    setField(fields, "serCode", jet::Value());
  });
  // Aids by their serial numbers: the source client's aids come after the
  // clients, and an aid's serial number is what names it.
  std::set<std::string> serials;
  for (const jet::Row& aid : source.query("SELECT IFNULL(AidSerialNo, '') FROM CliAid WHERE CliCode = ?", {client}))
    serials.insert(letters::foldCase(aid.at(0).asText()));
  for (const jet::Row& aid : current.query("SELECT IFNULL(AidSerialNo, '') FROM CliAid WHERE CliCode = ?", {owner}))
    if (!serials.count(letters::foldCase(aid.at(0).asText()))) ++foreign.aids;
  return foreign;
}

ClientMatches matchSourceClients(jet::Connection& source, jet::Connection& current,
                                 const std::vector<jet::Row>& sourceClients, const WeakLinkAnswers& answers,
                                 const EachLookedAt& each) {
  std::vector<SourceClient> clients;
  for (const jet::Row& row : sourceClients) {
    const std::string number = columnOf(row, "CliNo").asText();
    const jet::Value deleted = columnOf(row, "CliDel");
    clients.push_back({columnOf(row, "CliCode").asInteger(), columnOf(row, "CliName").asText(),
                       columnOf(row, "CliLastName").asText(),
                       isNumeric(number) ? ClientNumberMatch::ClientNo : ClientNumberMatch::Ignored,
                       {number, db::storedIsoDate(columnOf(row, "CliBirthDate")), columnOf(row, "CliAddress").asText(),
                        columnOf(row, "CliPhone1").asText()},
                       !deleted.isNull() && deleted.asBool(),
                       db::kMergeLinks});
  }
  RecordsOfSourceClients records(source, current);
  return ClientMatches(
      current, clients, answers, [&records](std::int64_t key, std::int64_t office) { return records.heldBy(key, office); },
      [&records, &each](std::int64_t key, bool withDeleted) {
        // Asked once for each source client, as the matches look at it.
        if (each) each();
        return records.holders(key, withDeleted);
      });
}

ClientPlan planClient(const ClientMatches& matches, const jet::Row& sourceClient) {
  ClientPlan plan;
  plan.match = matches.of(columnOf(sourceClient, "CliCode").asInteger());
  plan.born = db::storedIsoDate(columnOf(sourceClient, "CliBirthDate"));
  plan.existing = plan.match.existing > 0;
  return plan;
}

AdditionsToExisting countAdditionsToExisting(jet::Connection& source, jet::Connection& current,
                                             const MergeChoices& choices, const WeakLinkAnswers& answers,
                                             const EachLookedAt& each, const ClientMatches* matched) {
  AdditionsToExisting additions;
  const bool clientStep = choices.allOfficeData || choices.officeRows[0];
  const bool aidStep = choices.allOfficeData || choices.officeRows[1];
  const int policy = existingClientPolicyOf(choices);
  HeldTests heldTests(source, current);
  // Source clients the run would read and leave out, whose aids it leaves out too.
  std::set<std::int64_t> clientsLeftOut;
  // The office client each source client's aids would belong to: one found
  // here, or one the run adds (which holds no aid yet): kAddedClient, or
  // kAddedAgain for a client found here and added again.
  constexpr std::int64_t kAddedClient = -1, kAddedAgain = -2;
  std::map<std::int64_t, std::int64_t> ownerOf;

  if (clientStep) {
    const ClientTestsChosen chosen = clientTestsChosen(choices);
    additions.eachClientAsked = policy == kPromptPolicy;
    additions.clientsAddedAgain = policy == kAddAsNew;
    std::string kinds;
    if (chosen.audiometric) kinds += "1";
    if (chosen.dsl) kinds += std::string(kinds.empty() ? "" : ", ") + "15";
    // Source charges to the office charges they would be found as, or -1
    // for those the run would add (their keys are not known yet).
    std::map<std::int64_t, std::int64_t> services;
    planClientStep(source, current, answers, [&](const jet::Row& client, const ClientPlan& plan) {
      const std::int64_t code = client["CliCode"].asInteger();
      ownerOf[code] = !plan.existing ? kAddedClient : additions.clientsAddedAgain ? kAddedAgain : plan.match.existing;
      if (!plan.existing) return;
      ++additions.clientsFound;
      if (policy == kSkipClient) {
        clientsLeftOut.insert(code);
        return;
      }
      ++additions.clientsTaking;
      // A second copy of the client takes every row; the client found,
      // those it does not hold already.
      const std::int64_t owner = additions.clientsAddedAgain ? 0 : plan.match.existing;
      additions.services += rowsToAdd(
          source, current, "Services", "SerCode", "CliCode", code, owner,
          [](const jet::Row&, std::vector<jet::Field>& fields) { setField(fields, "AidCode", jet::Value()); },
          {"AidCode"},
          [&services](const jet::Row& row, std::int64_t found) {
            services[row["SerCode"].asInteger()] = found > 0 ? found : -1;
          },
          {"SerDate", &additions.askedOfDay});
      additions.payments += rowsToAdd(
          source, current, "Payments", "payCode", "CliCode", code, owner,
          [&services](const jet::Row& row, std::vector<jet::Field>& fields) {
            const auto service = codeOf(row["serCode"]);
            const auto found = service ? services.find(*service) : services.end();
            setField(fields, "serCode", found == services.end() ? jet::Value() : jet::Value(found->second));
          },
          {}, {}, {"payDate", &additions.askedOfDay});
      if (kinds.empty()) return;
      const jet::Value officeClient(static_cast<long long>(owner));
      std::set<std::int64_t> taken;  // tests here that stand for a source test
      std::vector<jet::Row> left;    // found neither by link nor as the same test
      for (const jet::Row& test : source.query("SELECT TstCode, TstTypeNo, TstDate, TstTime FROM Test WHERE CliCode = ? "
                                               "AND TstTypeNo IN (" + kinds + ") ORDER BY TstCode",
                                               {jet::Value(static_cast<long long>(code))})) {
        if (additions.clientsAddedAgain) {
          ++additions.clientTests;
          continue;
        }
        if (const auto copy = heldCopyOf(
                current, {db::kMergeLinks, std::to_string(code), "Test", std::to_string(test["TstCode"].asInteger())},
                kTestCopies, owner)) {
          taken.insert(copy->key);
          continue;
        }
        if (const std::int64_t same = heldTests.heldAs(test, officeClient, jet::Value()); same > 0) {
          taken.insert(same);
          continue;
        }
        left.push_back(test);
      }
      // A test meeting one of its day and kind that no link names is asked
      // about, as the merge asks, not added unasked.
      for (const jet::Row& test : left) {
        const std::vector<std::int64_t> ofDay =
            unlinkedOfDay(current, kTestCopies, owner, "TstDate", db::storedIsoDate(test["TstDate"]), taken,
                          " AND o.TstTypeNo = ? AND IFNULL(o.CliAidCode, 0) = 0", {test["TstTypeNo"]});
        if (ofDay.empty()) {
          ++additions.clientTests;
        } else {
          ++additions.askedOfDay;
          taken.insert(ofDay.front());
        }
      }
    }, each, matched);
  }

  if (aidStep) {
    // The aid's tests of the chosen kinds, as the hearing-aid step selects them.
    std::string condition;
    jet::Params params;
    if (choices.tests == MergeChoices::Tests::Selected) {
      for (int kind : choices.selectedTestKinds) {
        if (kind == 1) continue;
        condition += condition.empty() ? " AND TstTypeNo IN (?" : ", ?";
        params.push_back(jet::Value(kind));
      }
      if (!condition.empty()) condition += ")";
    }
    const bool withTests = aidTestsChosen(choices);
    PlannedMakers makers(source, current, choices);
    TakenAids aidsStanding;  // office aids that stand for a source aid
    for (const jet::Row& model : source.query("SELECT AidCode, AidModel, ManCode FROM HearingAid ORDER BY AidCode")) {
      if (each) each();
      const std::int64_t found = findHeldModel(current, model.at(1).asText(), makers(model.at(2)), true);
      if (found <= 0) continue;
      for (const jet::Row& aid : source.query("SELECT * FROM CliAid WHERE AidCode = ? ORDER BY CliAidCode", {model.at(0)})) {
        const auto client = codeOf(columnOf(aid, "CliCode"));
        if (client && clientsLeftOut.count(*client)) continue;
        // A client the client step does not read leaves the aid's owner unknown.
        std::int64_t owner = kNoOwner;
        bool addedAgain = false;
        if (client && clientStep) {
          const auto known = ownerOf.find(*client);
          owner = known == ownerOf.end() ? kNoOwner : known->second;
          addedAgain = owner == kAddedAgain;
          if (owner < 0) owner = kNewOwner;  // a client the run adds holds no aid yet
        }
        const std::int64_t held =
            officeAidOf(current,
                        {db::kMergeLinks, client ? std::to_string(*client) : std::string(), "CliAid",
                         std::to_string(columnOf(aid, "CliAidCode").asInteger())},
                        {found, columnOf(aid, "AidSerialNo").asText(), owner, columnOf(aid, "AidEar").asText()},
                        [&](const std::string& sourceClient) {
                          const auto code = codeOf(jet::Value(sourceClient));
                          const auto known = code ? ownerOf.find(*code) : ownerOf.end();
                          return known == ownerOf.end() ? std::int64_t(-1) : known->second;
                        },
                        aidsStanding.asAidsOfRun())
                .code;
        if (held == 0) {
          if (addedAgain) ++additions.aidsAddedAgain;  // it comes again with its client
          continue;
        }
        aidsStanding.take(held);
        ++additions.aidsFound;
        additions.repairs += rowsToAdd(source, current, "AidRepair", "RepCode", "CliAidCode", columnOf(aid, "CliAidCode").asInteger(), held,
                                       [&makers](const jet::Row& row, std::vector<jet::Field>& fields) {
                                         setField(fields, "ManCode", makers(row["ManCode"]));
                                       },
                                       {}, {}, {"RepSentDate", &additions.askedOfDay});
        if (!withTests) continue;
        jet::Params testParams{columnOf(aid, "CliAidCode")};
        testParams.insert(testParams.end(), params.begin(), params.end());
        for (const jet::Row& test : source.query("SELECT TstCode, TstTypeNo, TstDate, TstTime FROM Test WHERE CliAidCode = ?" +
                                                     condition + " ORDER BY TstCode",
                                                 testParams))
          if (!heldTests.heldByLink(test, held) &&
              !heldTests.held(test, jet::Value(), jet::Value(static_cast<long long>(held))))
            ++additions.aidTests;
      }
    }
  }
  return additions;
}

namespace {

// The address of a client row for a question: street, zip code and city.
std::string addressOf(const jet::Row& row) {
  std::string text;
  for (const char* column : {"CliAddress", "CliZipCode", "CliCity"}) {
    const std::string part = columnOf(row, column).asText();
    if (!part.empty()) text += (text.empty() ? "" : " ") + part;
  }
  return text;
}

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

WeakPairs::WeakPairs(jet::Connection& source, jet::Connection& current, const MergeChoices& choices,
                     const EachLookedAt& each)
    : current_(current) {
  const int policy = existingClientPolicyOf(choices);
  // Added as new, or asked client by client, such a client is decided already.
  if (!(choices.allOfficeData || choices.officeRows[0]) || policy == kAddAsNew || policy == kPromptPolicy) return;
  const std::vector<jet::Row> rows = source.query("SELECT * FROM Client ORDER BY CliCode");
  for (const jet::Row& row : rows) clients_.emplace(columnOf(row, "CliCode").asInteger(), row);
  matches_ = matchSourceClients(source, current, rows, {}, each);
  matched_ = true;
  for (const ClientPair& pair : matches_.weakPairs()) all_.push_back(pairOf(pair));
}

WeakPair WeakPairs::pairOf(const ClientPair& p) const {
  const jet::Row& client = clients_.at(p.key);
  WeakPair pair;
  pair.name = columnOf(client, "CliName").asText();
  const std::string last = columnOf(client, "CliLastName").asText();
  if (!last.empty()) pair.name += (pair.name.empty() ? "" : " ") + last;
  const ClientMatch match = matches_.asMatch(p);
  pair.hereName = match.heldName;
  pair.why = weakLinkWhy(match);
  pair.here = match.held;
  const auto held = current_.query("SELECT * FROM Client WHERE CliCode = ?", {jet::Value(static_cast<long long>(p.office))});
  if (!held.empty()) pair.here.address = addressOf(held.front());
  pair.imported = {columnOf(client, "CliNo").asText(), db::storedIsoDate(columnOf(client, "CliBirthDate")), addressOf(client),
                   columnOf(client, "CliPhone1").asText()};
  pair.sourceClient = p.key;
  pair.officeClient = p.office;
  pair.others = candidatesListed(current_, matches_.candidatesOf(p.key), p.office);
  return pair;
}

std::size_t WeakPairs::clients() const {
  std::set<std::int64_t> keys;
  for (const WeakPair& pair : all_) keys.insert(pair.sourceClient);
  return keys.size();
}

bool WeakPairs::oneCandidateEach() const {
  std::map<std::int64_t, int> pairsOf;
  for (const WeakPair& pair : all_) ++pairsOf[pair.sourceClient];
  for (const auto& [client, pairs] : pairsOf)
    if (pairs > 1 || matches_.of(client).candidates > 1) return false;
  return true;
}

std::vector<WeakPair> WeakPairs::coveredByOneAnswer() const {
  std::vector<WeakPair> covered;
  for (std::size_t i = 0; i < all_.size() && i < kListed; ++i) {
    const WeakPair& pair = all_[i];
    const bool otherName = !pair.hereName.empty() && letters::foldCase(pair.hereName) != letters::foldCase(pair.name);
    const bool otherBirthDate = !pair.here.born.empty() && !pair.imported.born.empty() &&
                                pair.here.born != pair.imported.born;
    if (!otherName && !otherBirthDate) covered.push_back(pair);
  }
  return covered;
}

std::optional<WeakPair> WeakPairs::next() const {
  const std::optional<ClientPair> pair = matches_.unanswered();
  if (!pair) return std::nullopt;
  return pairOf(*pair);
}

void WeakPairs::answer(const WeakPair& pair, bool same) { matches_.answer({pair.sourceClient, pair.officeClient}, same); }

namespace {

std::string describedWeakPair(const WeakPair& pair) {
  return describedPair(pair.name, pair.here, pair.imported, "in the imported database", pair.hereName);
}

}  // namespace

bool oneAnswerOffered(const WeakPairs& pairs) {
  return pairs.all().size() > 1 && pairs.oneCandidateEach() && pairs.coveredByOneAnswer().size() > 1;
}

std::string weakPairsQuestion(const WeakPairs& pairs, const std::string& sourcePath, const std::string& currentPath,
                              int policy) {
  constexpr std::size_t kShown = WeakPairs::kListed;  // a list a person reads, on one screen
  const auto& all = pairs.all();
  const long long clients = static_cast<long long>(pairs.clients());
  bool byNumber = false;  // a client number held here under another name or birth date
  for (const WeakPair& pair : all) byNumber = byNumber || pair.why != kNoMoreThanTheName;
  std::string text =
      byNumber ? "The imported database '" + fileNameOf(sourcePath) + "' holds " +
                     plural(clients, "client that may be a client", "clients that may be clients") +
                     " of this office ('" + fileNameOf(currentPath) + "'), though not all they hold is the same:"
               : "The imported database '" + fileNameOf(sourcePath) + "' holds " +
                     plural(clients, "client that shares", "clients that share") +
                     " no more than the name, address or phone with a client of this office ('" +
                     fileNameOf(currentPath) + "'): no client number or birth date is the same on both.";
  for (std::size_t i = 0; i < all.size() && i < kShown; ++i)
    text += "\n\n" + (byNumber ? "The imported client " + all[i].why + " the client of this office:\n" : std::string()) +
            describedWeakPair(all[i]);
  if (all.size() > kShown) text += "\n\nand " + plural(static_cast<long long>(all.size() - kShown), "more pair.", "more pairs.");
  if (all.size() == 1)
    return text + "\n\nAre they the same person?\nYes: they are one person: " + takenAsText(policy) +
           ".\nNo: they are two people: the imported client is added as a new client.\nCancel: nothing is imported.";
  if (!pairs.oneCandidateEach())
    return text + "\n\nAn imported client may be any of several clients of this office, so you are asked about each "
                  "pair in turn, one at a time.\nOK: the first pair is shown.\nCancel: nothing is imported.";
  if (!oneAnswerOffered(pairs))
    return text + "\n\nThe two sides of a pair differ in name or birth date, or are not listed here, so you are asked "
                  "about each pair in turn, one at a time.\nOK: the first pair is shown.\nCancel: nothing is imported.";
  const std::size_t covered = pairs.coveredByOneAnswer().size();
  const std::string answeredTogether =
      covered == all.size()
          ? std::string("once for all of them, in the next box")
          : "once, in the next box, for the " + std::to_string(covered) + " pairs listed above whose two sides differ "
            "in neither name nor birth date; " +
            (all.size() - covered == 1
                 ? std::string(all.size() > kShown ? "the one pair left (not listed above, or whose two sides differ) is"
                                                   : "the one pair left (whose two sides differ) is")
                 : "the other " + plural(static_cast<long long>(all.size() - covered), "pair", "pairs") +
                       (all.size() > kShown ? " (those not listed above, and those whose two sides differ) are"
                                            : " (those whose two sides differ) are")) +
            " asked about one at a time after it";
  return text + "\n\nDo you want to answer for each pair in turn?\nYes: you are asked about each pair, one at a "
                "time.\nNo: you answer " + answeredTogether + ".\nCancel: nothing is imported.";
}

std::string allWeakPairsQuestion(const WeakPairs& pairs, int policy) {
  const std::size_t covered = pairs.coveredByOneAnswer().size();
  if (covered == pairs.all().size())
    return "Are all " + std::to_string(covered) + " pairs the same persons?\nYes: each imported client is " +
           "taken as its client of this office (one client of this office stands for one imported client only): " +
           takenAsText(policy) + ".\nNo: each imported client is added as a new client.\nCancel: nothing is imported.";
  return "Are all " + std::to_string(covered) + " pairs listed (of " + std::to_string(pairs.all().size()) +
         ") the same persons?\nYes: each of their imported clients is taken as its client of this office (one client "
         "of this office stands for one imported client only): " +
         takenAsText(policy) + ".\nNo: each of their imported clients is added as a new client.\nThe other pairs are "
         "asked about one at a time after this.\nCancel: nothing is imported.";
}

std::string weakPairQuestion(const WeakPair& pair, std::size_t n, std::size_t count, int policy) {
  return import::weakPairQuestion(describedWeakPair(pair) + pair.others, policy,
                                  "Pair " + std::to_string(n) + " of " + std::to_string(count) + ". ", pair.why);
}

std::string additionsQuestion(const AdditionsToExisting& a, const std::string& sourcePath) {
  std::string text = "The database '" + sourcePath + "' holds clients or hearing aids this database already has, "
                     "and the import would add to them:";
  std::vector<std::string> clientParts;
  if (a.services > 0) clientParts.push_back(plural(a.services, "service charge", "service charges"));
  if (a.payments > 0) clientParts.push_back(plural(a.payments, "payment", "payments"));
  if (a.clientTests > 0) clientParts.push_back(plural(a.clientTests, "test", "tests"));
  if (a.clientsAddedAgain && a.aidsAddedAgain > 0)
    clientParts.push_back(plural(a.aidsAddedAgain, "hearing aid", "hearing aids") + " with all their repairs and tests");
  if (!clientParts.empty()) {
    if (a.clientsAddedAgain)
      text += "\n- " + plural(a.clientsTaking, "client", "clients") + " found here would be added again as new " +
              (a.clientsTaking == 1 ? "client" : "clients") + ", with " + listed(clientParts) + ";";
    else
      text += "\n- " + plural(a.clientsTaking, "client", "clients") + " found here would receive " +
              (a.eachClientAsked ? "up to " : "") + listed(clientParts) +
              (a.eachClientAsked ? " (you are asked client by client)" : "") + ";";
  }
  std::vector<std::string> aidParts;
  if (a.aidTests > 0) aidParts.push_back(plural(a.aidTests, "test", "tests"));
  if (a.repairs > 0) aidParts.push_back(plural(a.repairs, "repair", "repairs"));
  if (!aidParts.empty())
    text += "\n- " + plural(a.aidsFound, "hearing aid", "hearing aids") + " found here would receive " + listed(aidParts) +
            ";";
  if (a.askedOfDay > 0)
    text += "\n- " + plural(a.askedOfDay, "service charge, payment, repair or test differs",
                  "service charges, payments, repairs or tests differ") +
            " from one of the same day held here, which may be it, corrected: you are asked about each, and none is "
            "added unless you say it is another;";
  text += "\nA charge, payment, repair or test already here, with the same values, is passed over: those counted are "
          "the ones this database does not hold. Do you want to add them?\nYes: they are added.\nNo: nothing is "
          "imported.";
  return text;
}

namespace {

bool askAboutAdditionsToExisting(const std::string& sourcePath, const MergeChoices& choices);

}  // namespace

bool confirmAdditionsToExisting(const std::string& sourcePath, const MergeChoices& choices) {
  auto& state = mergeImport();
  state.weakLinkAnswers.clear();
  try {
    return askAboutAdditionsToExisting(sourcePath, choices);
  } catch (const StepCancelled&) {
    // Cancelled while the step read both files: nothing was written.
    state.weakLinkAnswers.clear();
    return false;
  }
}

namespace {

bool askAboutAdditionsToExisting(const std::string& sourcePath, const MergeChoices& choices) {
  auto& state = mergeImport();
  StepProgress progress(state.window);
  std::optional<WeakPairs> pairs;
  AdditionsToExisting additions;
  std::shared_ptr<jet::Connection> source, current;
  std::size_t clients = 0, models = 0;
  const std::string currentPath = shellState().currentDatabasePath;
  if (anotherImportRuns(currentPath, "The import was not started.")) return false;
  try {
    if (isSameFile(sourcePath, currentPath)) return true;  // the run refuses it
    source = jet::Connection::openUnchanging(sourcePath);
    if (!source->tableExists("Client") || !source->tableExists("Test")) return true;
    checkMergeSource(*source, sourcePath);
    current = jet::ConnectionRegistry::shared(currentPath);
    // An office that takes no write is refused by the run with one box;
    // nothing is asked before.
    checkOfficeTakesWrites(*current);
    clients = static_cast<std::size_t>(source->scalar("SELECT count(*) FROM Client").asInteger());
    if (source->tableExists("HearingAid"))
      models = static_cast<std::size_t>(source->scalar("SELECT count(*) FROM HearingAid").asInteger());
    pairs.emplace(*source, *current, choices,
                  progress.phase("Looking for the clients of the imported database in this office ...", clients));
  } catch (const std::exception&) {
    return true;  // a source that cannot be read is refused by the run, with its message
  }
  progress.end();
  const int policy = existingClientPolicyOf(choices);
  const char* title = "Importing Orvalis Database";
  const BoxStyle asked = BoxButtons::YesNoCancel | BoxIcon::Question;
  if (!pairs->all().empty()) {
    const std::size_t listed = pairs->all().size();
    const bool forAllOffered = oneAnswerOffered(*pairs);
    const BoxAnswer first = messageBox(weakPairsQuestion(*pairs, sourcePath, currentPath, policy),
                                       listed == 1 || forAllOffered ? asked : BoxButtons::OKCancel | BoxIcon::Question,
                                       title);
    if (first == BoxAnswer::Cancel) return false;
    std::size_t n = 0;
    std::optional<bool> forAll;  // one answer for the pairs it covers
    std::set<std::pair<std::int64_t, std::int64_t>> covered;
    if (listed == 1) {
      pairs->answer(pairs->all().front(), first == BoxAnswer::Yes);
      n = 1;
    } else if (forAllOffered && first == BoxAnswer::No) {
      const BoxAnswer all = messageBox(allWeakPairsQuestion(*pairs, policy), asked, title);
      if (all == BoxAnswer::Cancel) return false;
      forAll = all == BoxAnswer::Yes;
      for (const WeakPair& pair : pairs->coveredByOneAnswer()) covered.emplace(pair.sourceClient, pair.officeClient);
    }
    // Pair by pair, as "Prompt what to do" asks client by client; an office
    // client one imported client is not comes up for the next linked to it.
    try {
      while (const std::optional<WeakPair> pair = pairs->next()) {
        ++n;
        if (forAll && covered.count({pair->sourceClient, pair->officeClient})) {
          pairs->answer(*pair, *forAll);
          continue;
        }
        const BoxAnswer answer = messageBox(weakPairQuestion(*pair, n, std::max(n, listed), policy), asked, title);
        if (answer == BoxAnswer::Cancel) return false;
        pairs->answer(*pair, answer == BoxAnswer::Yes);
      }
    } catch (const std::exception&) {
      return true;
    }
    state.weakLinkAnswers = pairs->answers();
  }
  try {
    // The matches the questions were put from, with their answers, where
    // there are some: the clients are not matched twice.
    const ClientMatches* matched = pairs->matched() ? &pairs->matches() : nullptr;
    additions = countAdditionsToExisting(
        *source, *current, choices, state.weakLinkAnswers,
        progress.phase("Counting what the import would add to the records of this office ...",
                       (matched ? 1 : 2) * clients + models),
        matched);
  } catch (const std::exception&) {
    return true;
  }
  progress.end();
  if (!additions.any()) return true;
  return messageBox(additionsQuestion(additions, sourcePath),
                    BoxStyle(BoxButtons::YesNo, BoxIcon::Exclamation).withDefaultButton(2), title) == BoxAnswer::Yes;
}

}  // namespace

}  // namespace orvalis::import::merge
