#include "import/merge/ExistingRecords.h"

#include <map>
#include <set>

#include "import/common/ExistingClients.h"
#include "import/merge/SourceCheck.h"
#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/PathHelpers.h"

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

}  // namespace

AdditionsToExisting countAdditionsToExisting(jet::Connection& source, jet::Connection& current,
                                             const MergeChoices& choices) {
  AdditionsToExisting additions;
  const bool clientStep = choices.allOfficeData || choices.officeRows[0];
  const bool aidStep = choices.allOfficeData || choices.officeRows[1];
  const int policy = existingClientPolicyOf(choices);

  if (clientStep) {
    const ClientTestsChosen chosen = clientTestsChosen(choices);
    const bool takesRecords = policy == kTestsOnly || policy == kPromptPolicy;
    additions.eachClientAsked = policy == kPromptPolicy;
    const Counts services = takesRecords ? countsBy(source, "Services", "CliCode") : Counts();
    const Counts payments = takesRecords ? countsBy(source, "Payments", "CliCode") : Counts();
    std::string kinds;
    if (chosen.audiometric) kinds += "1";
    if (chosen.dsl) kinds += std::string(kinds.empty() ? "" : ", ") + "15";
    const Counts tests = takesRecords && !kinds.empty()
                             ? countsBy(source, "Test", "CliCode", "TstTypeNo IN (" + kinds + ")")
                             : Counts();
    for (const jet::Row& client : source.query("SELECT CliCode, CliName, CliLastName, CliNo FROM Client ORDER BY CliCode")) {
      const std::string number = client.at(3).asText();
      const std::int64_t existing = findClientByNameAndNumber(
          current, client.at(1).asText(), client.at(2).asText(),
          isNumeric(number) ? ClientNumberMatch::ClientNo : ClientNumberMatch::Ignored, number);
      if (existing <= 0) continue;
      ++additions.clientsFound;
      if (!takesRecords) continue;
      ++additions.clientsTaking;
      const std::int64_t code = client.at(0).asInteger();
      additions.services += countOf(services, code);
      additions.payments += countOf(payments, code);
      additions.clientTests += countOf(tests, code);
    }
  }

  if (aidStep) {
    // The aid's tests of the chosen kinds, as the hearing-aid step selects them.
    std::string condition;
    jet::Params params;
    if (choices.tests == MergeChoices::Tests::Selected) {
      for (int kind : choices.selectedTestKinds) {
        if (kind == 1) continue;
        condition += condition.empty() ? "TstTypeNo IN (?" : ", ?";
        params.push_back(jet::Value(kind));
      }
      if (!condition.empty()) condition += ")";
    }
    const Counts tests = aidTestsChosen(choices) ? countsBy(source, "Test", "CliAidCode", condition, params) : Counts();
    const Counts repairs = countsBy(source, "AidRepair", "CliAidCode");
    for (const jet::Row& model : source.query("SELECT AidCode, AidModel FROM HearingAid ORDER BY AidCode")) {
      const std::int64_t found =
          current.scalar("SELECT AidCode FROM HearingAid WHERE AidModel = ? ORDER BY AidCode LIMIT 1",
                         {jet::Value(model.at(1).asText())})
              .asInteger(0);
      if (found <= 0) continue;
      for (const jet::Row& aid : source.query("SELECT CliAidCode, AidSerialNo FROM CliAid WHERE AidCode = ?", {model.at(0)})) {
        const bool held = !current
                               .scalar("SELECT CliAidCode FROM CliAid WHERE AidCode = ? AND AidSerialNo = ? LIMIT 1",
                                       {jet::Value(static_cast<long long>(found)), jet::Value(aid.at(1).asText())})
                               .isNull();
        if (!held) continue;
        ++additions.aidsFound;
        additions.aidTests += countOf(tests, aid.at(0).asInteger());
        additions.repairs += countOf(repairs, aid.at(0).asInteger());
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
  if (!clientParts.empty())
    text += "\n- " + plural(a.clientsTaking, "client", "clients") + " found here would receive " +
            (a.eachClientAsked ? "up to " : "") + listed(clientParts) +
            (a.eachClientAsked ? " (you are asked client by client)" : "") + ";";
  std::vector<std::string> aidParts;
  if (a.aidTests > 0) aidParts.push_back(plural(a.aidTests, "test", "tests"));
  if (a.repairs > 0) aidParts.push_back(plural(a.repairs, "repair", "repairs"));
  if (!aidParts.empty())
    text += "\n- " + plural(a.aidsFound, "hearing aid", "hearing aids") + " found here would receive " + listed(aidParts) +
            ";";
  text += "\nTests, charges and payments are not compared with those already here: a copy of this database would add "
          "every one of them a second time. Do you want to add them?";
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
