#include "import/merge/ExistingRecords.h"

#include <limits>
#include <map>
#include <optional>
#include <set>

#include "db/SameStoredTest.h"
#include "import/common/ExistingClients.h"
#include "import/merge/SourceCheck.h"
#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/TextCut.h"
#include "db/TextDates.h"
#include "jet/SchemaCatalogue.h"
#include "shell/helpers/PathHelpers.h"
#include "textcase/NameCase.h"

namespace orvalis::import::merge {

namespace {

using Counts = std::map<std::int64_t, long long>;

// Rows of a source table by the key they hang under, as one reading of the
// table rather than one question per client or aid.
Counts countsBy(jet::Connection& source, const std::string& table, const std::string& key,
                const std::string& condition = {}, const jet::Params& params = {}) {
  Counts counts;
  if (!source.tableExists(table)) return counts;
  const std::string where = condition.empty() ? std::string() : " WHERE " + condition;
  for (const jet::Row& row : source.query("SELECT " + key + ", count(*) FROM " + table + where + " GROUP BY " + key, params))
    if (!row.at(0).isNull()) counts[row.at(0).asInteger()] = row.at(1).asInteger();
  return counts;
}

long long countOf(const Counts& counts, std::int64_t key) {
  const auto found = counts.find(key);
  return found == counts.end() ? 0 : found->second;
}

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

// A column of a source row, null where the source has no such column.
jet::Value columnOf(const jet::Row& row, std::string_view name) {
  for (std::size_t i = 0; i < row.size(); ++i)
    if (names::sameName(row.names()[i], name)) return row.at(i);
  return jet::Value();
}

}  // namespace

db::TestIdentity currentIdentityOf(const jet::Row& sourceTest, const jet::Value& client, const jet::Value& aid) {
  const std::string date = storedDateOf(sourceTest["TstDate"]);
  return {client, aid, sourceTest["TstTypeNo"], date.empty() ? jet::Value() : jet::Value(date), sourceTest["TstTime"]};
}

std::string storedDateOf(const jet::Value& value) {
  if (value.isNull()) return {};
  return db::textToIsoDate(value.asText(), db::dayMonthOrderOf(shellState().generalDateFormat)).value_or("");
}

ExistingClientMatch findExistingClient(jet::Connection& current, const jet::Row& sourceClient) {
  const jet::TableInfo clients = current.tableInfo("Client");
  const auto stored = [&](const char* column) {
    const std::string text = columnOf(sourceClient, column).asText();
    const jet::ColumnInfo* info = clients.find(column);
    return info && info->textSize ? firstCharacters(text, static_cast<std::size_t>(*info->textSize)) : text;
  };
  const std::string first = stored("CliName"), last = stored("CliLastName"), number = stored("CliNo");
  const ClientNumberMatch match = isNumeric(number) ? ClientNumberMatch::ClientNo : ClientNumberMatch::Ignored;
  ExistingClientMatch found;
  found.born = storedDateOf(columnOf(sourceClient, "CliBirthDate"));
  found.existing = findClientByNameAndNumber(current, first, last, match, number, found.born);
  if (found.existing == 0 && !found.born.empty()) {
    found.namesake = findClientByNameAndNumber(current, first, last, match, number);
    if (found.namesake > 0)
      found.namesakeBorn = current.scalar("SELECT CliBirthDate FROM Client WHERE CliCode = ?",
                                          {jet::Value(static_cast<long long>(found.namesake))})
                               .asText();
  }
  return found;
}

namespace {

// Whether the current database holds the source's test `sourceTest` for
// its client `client` or, for a test of an aid, its aid `aid` already, as
// the merge compares a test before it copies it.
class HeldTests {
 public:
  HeldTests(jet::Connection& source, jet::Connection& current) : tests_(source, current) {}

  // `sourceTest`: the test's TstCode, TstTypeNo, TstDate and TstTime.
  bool held(const jet::Row& sourceTest, const jet::Value& client, const jet::Value& aid) {
    return tests_.sameAs(sourceTest["TstCode"].asInteger(), currentIdentityOf(sourceTest, client, aid),
                         std::numeric_limits<std::int64_t>::max()) > 0;
  }

 private:
  db::TestsOfAnotherDatabase tests_;
};

}  // namespace

AdditionsToExisting countAdditionsToExisting(jet::Connection& source, jet::Connection& current,
                                             const MergeChoices& choices) {
  AdditionsToExisting additions;
  const bool clientStep = choices.allOfficeData || choices.officeRows[0];
  const bool aidStep = choices.allOfficeData || choices.officeRows[1];
  const int policy = existingClientPolicyOf(choices);
  HeldTests heldTests(source, current);

  if (clientStep) {
    const ClientTestsChosen chosen = clientTestsChosen(choices);
    const bool takesRecords = policy == kTestsOnly || policy == kPromptPolicy || policy == kAddAsNew;
    additions.eachClientAsked = policy == kPromptPolicy;
    additions.clientsAddedAgain = policy == kAddAsNew;
    const Counts services = takesRecords ? countsBy(source, "Services", "CliCode") : Counts();
    const Counts payments = takesRecords ? countsBy(source, "Payments", "CliCode") : Counts();
    std::string kinds;
    if (chosen.audiometric) kinds += "1";
    if (chosen.dsl) kinds += std::string(kinds.empty() ? "" : ", ") + "15";
    for (const jet::Row& client : source.query("SELECT * FROM Client ORDER BY CliCode")) {
      const std::int64_t existing = findExistingClient(current, client).existing;
      if (existing <= 0) continue;
      ++additions.clientsFound;
      if (!takesRecords) continue;
      ++additions.clientsTaking;
      const std::int64_t code = client["CliCode"].asInteger();
      additions.services += countOf(services, code);
      additions.payments += countOf(payments, code);
      if (kinds.empty()) continue;
      // A second copy of the client takes every test; the client found,
      // those it does not hold already.
      for (const jet::Row& test : source.query("SELECT TstCode, TstTypeNo, TstDate, TstTime FROM Test WHERE CliCode = ? "
                                               "AND TstTypeNo IN (" + kinds + ") ORDER BY TstCode",
                                               {jet::Value(static_cast<long long>(code))}))
        if (additions.clientsAddedAgain || !heldTests.held(test, jet::Value(static_cast<long long>(existing)), jet::Value()))
          ++additions.clientTests;
    }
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
    const Counts repairs = countsBy(source, "AidRepair", "CliAidCode");
    for (const jet::Row& model : source.query("SELECT AidCode, AidModel FROM HearingAid ORDER BY AidCode")) {
      const std::int64_t found =
          current.scalar("SELECT AidCode FROM HearingAid WHERE AidModel = ? ORDER BY AidCode LIMIT 1",
                         {jet::Value(model.at(1).asText())})
              .asInteger(0);
      if (found <= 0) continue;
      for (const jet::Row& aid : source.query("SELECT CliAidCode, AidSerialNo FROM CliAid WHERE AidCode = ?", {model.at(0)})) {
        const jet::Value held =
            current.scalar("SELECT CliAidCode FROM CliAid WHERE AidCode = ? AND AidSerialNo = ? ORDER BY CliAidCode LIMIT 1",
                           {jet::Value(static_cast<long long>(found)), jet::Value(aid.at(1).asText())});
        if (held.isNull()) continue;
        ++additions.aidsFound;
        additions.repairs += countOf(repairs, aid.at(0).asInteger());
        if (!withTests) continue;
        jet::Params testParams{aid.at(0)};
        testParams.insert(testParams.end(), params.begin(), params.end());
        for (const jet::Row& test : source.query("SELECT TstCode, TstTypeNo, TstDate, TstTime FROM Test WHERE CliAidCode = ?" +
                                                     condition + " ORDER BY TstCode",
                                                 testParams))
          if (!heldTests.held(test, jet::Value(), held)) ++additions.aidTests;
      }
    }
  }
  return additions;
}

std::string additionsQuestion(const AdditionsToExisting& a, const std::string& sourcePath) {
  std::string text = "The database '" + sourcePath + "' holds records this database already has, and the import "
                     "would add to them what they already hold:";
  std::vector<std::string> clientParts;
  if (a.services > 0) clientParts.push_back(plural(a.services, "service charge", "service charges"));
  if (a.payments > 0) clientParts.push_back(plural(a.payments, "payment", "payments"));
  if (a.clientTests > 0) clientParts.push_back(plural(a.clientTests, "test", "tests"));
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
  text += "\nCharges, payments and repairs are not compared with those already here: a copy of this database would add "
          "every one of them a second time. (A test already here, of the same kind, date, time and values, is passed "
          "over.) Do you want to add them?";
  return text;
}

bool confirmAdditionsToExisting(const std::string& sourcePath, const MergeChoices& choices) {
  AdditionsToExisting additions;
  try {
    const std::string currentPath = shellState().currentDatabasePath;
    if (isSameFile(sourcePath, currentPath)) return true;  // the run refuses it
    auto source = jet::Connection::openUnchanging(sourcePath);
    if (!source->tableExists("Client") || !source->tableExists("Test")) return true;
    checkMergeSource(*source, sourcePath);
    auto current = jet::ConnectionRegistry::shared(currentPath);
    additions = countAdditionsToExisting(*source, *current, choices);
  } catch (const std::exception&) {
    return true;  // a source that cannot be read is refused by the run, with its message
  }
  if (!additions.any()) return true;
  return messageBox(additionsQuestion(additions, sourcePath),
                    BoxStyle(BoxButtons::YesNo, BoxIcon::Exclamation).withDefaultButton(2),
                    "Importing Orvalis Database") == BoxAnswer::Yes;
}

}  // namespace orvalis::import::merge
