#include "import/older/ClientImport.h"

#include <map>

#include "db/ClientLinks.h"
#include "import/common/CopiedRecords.h"
#include "import/common/RowInsert.h"
#include "import/older/AddressParsing.h"
#include "import/older/ImportSteps.h"
#include "jet/Connection.h"
#include "jet/DbaseFolder.h"
#include "jet/SchemaCatalogue.h"
#include "jet/Transaction.h"
#include "shell/MessageBox.h"
#include "shell/TextCut.h"
#include "textcase/NameCase.h"

namespace orvalis::import {

namespace {

std::string trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

}  // namespace

int oldClientPolicy() {
  auto* window = orvadosImport().window;
  const int option = window ? window->chosenPolicyOption() : -1;
  return option >= 0 && option <= 3 ? option + 10 : (window ? kAddAsNew : orvadosImport().importExistingPolicy);
}

std::string oldClientStreet(const OldClientRow& row) {
  const ClientAddressParts address =
      parseClientAddress(row.Addr1 + " " + row.Addr2 + " " + row.Addr3 + " " + row.Addr4);
  // At most 250 characters of the street part (counted as characters, not bytes).
  return firstCharacters(address.street, 250);
}

namespace {

// The row a new client is stored as, its name as split.
std::vector<jet::Field> newClientFields(const OldClientRow& row, const ClientName& name) {
  std::vector<jet::Field> fields;
  if (!row.CCode.empty() && isSocSecClientCode(row))
    fields.push_back({"CliSocSec", row.CCode});
  else
    fields.push_back({"CliNo", row.CCode});
  fields.push_back({"CliName", name.first.empty() ? jet::Value() : jet::Value(name.first)});
  fields.push_back({"CliLastName", name.last});
  fields.push_back({"CliDel", false});
  fields.push_back({"CliGender", jet::Value()});
  const ClientAddressParts address =
      parseClientAddress(row.Addr1 + " " + row.Addr2 + " " + row.Addr3 + " " + row.Addr4);
  fields.push_back({"CliAddress", oldClientStreet(row)});
  fields.push_back({"CliZipCode", address.zip});
  fields.push_back({"CliState", address.state});
  fields.push_back({"CliCity", address.city});
  if (!row.phone.empty()) fields.push_back({"CliPhone1", row.phone});
  fields.push_back({"CliComment", row.note1 + " " + row.Note2 + " " + row.Note3 + " " + row.Note4});
  return fields;
}

// A client row with neither a name nor a code is known by all else it
// holds: a client the import named "Auto:" and its own code for want of a
// name, with no number, and the same address, phone and notes. Two such
// rows alike are two clients: one found for an earlier row of the run is
// not found again.
std::int64_t findNamelessClient(jet::Connection& office, const OldClientRow& row, std::set<std::int64_t>& found) {
  std::string sql =
      "SELECT CliCode FROM Client WHERE CliDel = 0 AND CliName = 'Auto:' || CliCode AND IFNULL(CliLastName, '') = '' "
      "AND IFNULL(CliNo, '') = '' AND IFNULL(CliSocSec, '') = ''";
  jet::Params params;
  for (const jet::Field& field : newClientFields(row, ClientName{})) {
    if (!field.value.isText() || names::sameName(field.name, "CliNo") || names::sameName(field.name, "CliLastName")) continue;
    sql += " AND IFNULL(" + field.name + ", '') = ? COLLATE BINARY";
    params.push_back(jet::Value(storedText(office, "Client", field.name, field.value.asText())));
  }
  if (row.phone.empty()) sql += " AND IFNULL(CliPhone1, '') = ''";
  for (const jet::Row& candidate : office.query(sql + " ORDER BY CliCode", params))
    if (found.insert(candidate.at(0).asInteger()).second) return candidate.at(0).asInteger();
  return 0;
}

// How the old code narrows the office clients: a name that was not split
// in two is matched with its code as client number or social security
// number, even when empty; a split name with a code, with that code.
ClientNumberMatch numberMatchOf(const ClientName& name, const std::string& code) {
  if (name.split && code.empty()) return ClientNumberMatch::Ignored;
  return !name.split || isSocSecCode(code) ? ClientNumberMatch::ClientNoOrSocialSecurity : ClientNumberMatch::ClientNo;
}

bool isNameless(const OldClientRow& row) {
  const ClientName name = splitClientName(row.name);
  return name.first.empty() && name.last.empty() && row.CCode.empty();
}

// Adds the client; a text too long for its column is cut to fit, and each
// cut is reported with `whose` once the client is stored. Any other value
// the table refuses fails the client whole.
std::int64_t addNewClient(jet::Connection& office, const OldClientRow& row, const ClientName& name,
                          const std::string& whose) {
  jet::Transaction unit(office);  // a client that fails half-way is not kept
  std::vector<std::pair<CutText, ImportError>> cuts;
  const std::int64_t code = insertLeavingOutRefused(
      office, "Client", newClientFields(row, name), [](const jet::DbError& e) { throw e; },
      [&cuts](const CutText& cut, const jet::DbError& e) { cuts.emplace_back(cut, importErrorOf(e)); });
  if (name.first.empty()) office.update("Client", {{"CliName", "Auto:" + std::to_string(code)}}, "CliCode", code);
  unit.commit();
  for (const auto& [cut, error] : cuts) reportError(error, {}, ". " + cutDescription(cut) + ". " + whose);
  return code;
}

}  // namespace

namespace {

// Whether the office client holds an audiogram an earlier import of the
// older program stored for the old client: one so marked, of a day the old
// client has an audiogram of.
bool holdsOldAudiogramsOf(jet::Connection& office, jet::DbaseFolder& old, const OldClientRow& row,
                          std::int64_t officeClient) {
  std::vector<const jet::Row*> audiograms;
  try {
    audiograms = old.rowsWhere("Aud", "CCode", jet::Value(row.CCode));
  } catch (const jet::DbaseError&) {
    return false;  // the audiogram step names a table it cannot read
  }
  for (const jet::Row* audiogram : audiograms) {
    const jet::Value day = storedDate(oldValue(*audiogram, "date"));
    if (day.isNull()) continue;
    if (!office
             .scalar("SELECT TstCode FROM Test WHERE CliCode = ? AND TstTypeNo = 1 AND TstDel = 0 AND TstDate = ? AND "
                     "TstComment = ? LIMIT 1",
                     {jet::Value(static_cast<long long>(officeClient)), day, jet::Value(kOldTestComment)})
             .isNull())
      return true;
  }
  return false;
}

}  // namespace

ClientMatches matchOldClients(jet::Connection& office, const std::vector<OldClientRow>& rows,
                              jet::DbaseFolder* old) {
  std::vector<SourceClient> clients;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const OldClientRow& row = rows[i];
    if (isNameless(row)) continue;
    const ClientName name = splitClientName(row.name);
    clients.push_back({static_cast<std::int64_t>(i), name.first, name.last, numberMatchOf(name, row.CCode),
                       {row.CCode, {}, oldClientStreet(row), row.phone},
                       false,
                       db::kOlderLinks});
  }
  HoldsRecordsOf holdsRecords;
  if (old && old->hasTable("Aud"))
    holdsRecords = [&office, old, &rows](std::int64_t key, std::int64_t officeClient) {
      return holdsOldAudiogramsOf(office, *old, rows.at(static_cast<std::size_t>(key)), officeClient);
    };
  // Whoever holds the audiograms an earlier run copied from an old client,
  // by the client's code, whatever name either goes by now.
  const RecordHolders holders = [&office, &rows](std::int64_t key, bool withDeleted) {
    return clientsHoldingCopiesOf(office, db::kOlderLinks, rows.at(static_cast<std::size_t>(key)).CCode, withDeleted,
                                  {});
  };
  return ClientMatches(office, clients, {}, holdsRecords, holders);
}

ClientMatch findOldClient(jet::Connection& office, const OldClientRow& row, const ClientMatches& matches,
                          std::int64_t key, std::set<std::int64_t>& namelessFound) {
  if (!isNameless(row)) return matches.of(key);
  ClientMatch match;
  match.existing = findNamelessClient(office, row, namelessFound);
  return match;
}

bool isSocSecCode(const std::string& code) {
  if (code.size() != 11) return false;
  if (code[6] != '-' || !readsAsNumber(code.substr(7, 4))) return false;
  if (code[3] != '-' || !readsAsNumber(code.substr(4, 2))) return false;
  return readsAsNumber(code.substr(0, 3));
}

bool isSocSecClientCode(const OldClientRow& row) { return isSocSecCode(row.CCode); }

ClientName splitClientName(const std::string& whole) {
  const std::string name = trimmed(whole);
  ClientName result;
  const auto comma = name.find(',');
  const auto blank = name.find(' ');
  if (comma == std::string::npos && blank == std::string::npos) {
    result.first = name;
  } else if (comma != std::string::npos) {
    result.split = true;
    result.last = name.substr(0, comma);
    std::size_t from = comma + 1;
    if (from < name.size() && name[from] == ' ') ++from;
    result.first = name.substr(from);
  } else {
    result.split = true;
    result.first = name.substr(0, blank);
    result.last = name.substr(blank + 1);
  }
  return result;
}

namespace {

// What the log and the question say of an old client found here.
std::string existingReport(const OldClientRow& row, const ClientName& name, bool nameless, bool sameName = true) {
  const std::string heading = nameless     ? "Existing Client found with the same address, phone and notes."
                              : !sameName  ? "Existing Client found with the same Client No."
                              : name.split ? "Existing Client found with the same name and Client No."
                                           : "Existing Client found with the same name or Client No.";
  return heading + " First Name:'" + name.first + "' and Last Name: ' " + name.last + "'" + "and Client#: '" +
         row.CCode + "'. ";
}

// Both sides, and every office client the old one may be (`candidates`).
std::string oldPair(jet::Connection& office, const OldClientRow& row, const ClientMatch& match,
                    const std::vector<std::int64_t>& candidates) {
  const ClientName name = splitClientName(row.name);
  return describedPair(name.first + " " + name.last, match.held, match.source, "in the old database", match.heldName) +
         candidatesListed(office, candidates, match.existing);
}

}  // namespace

bool askAboutWeakOldClients(jet::Connection& office, const std::vector<OldClientRow>& rows, ClientMatches& matches) {
  const int policy = oldClientPolicy();
  // Added as new, or asked client by client, such a client is decided already.
  if (policy != kTestsOnly && policy != kSkipClient) return true;
  // The clients each may be as its first question found them.
  std::map<std::int64_t, std::vector<std::int64_t>> candidates;
  return askEveryWeakPair(matches, [&](const ClientPair& pair) -> std::optional<bool> {
    const OldClientRow& row = rows.at(static_cast<std::size_t>(pair.key));
    const ClientMatch match = matches.of(pair.key);
    const auto& listed = candidates.try_emplace(pair.key, matches.candidatesOf(pair.key)).first->second;
    switch (messageBox(weakPairQuestion(oldPair(office, row, match, listed), policy, {}, weakLinkWhy(match)),
                       BoxButtons::YesNoCancel | BoxIcon::Question, "Importing Client Records...")) {
      case BoxAnswer::Yes: return true;
      case BoxAnswer::No: return false;
      default: return std::nullopt;
    }
  });
}

OldClientPlan planOldClient(jet::Connection& office, const OldClientRow& row, ClientMatches& matches, std::int64_t key,
                            const ClientMatch& found, const std::function<void()>& beforeQuestion) {
  auto& state = orvadosImport();
  yieldToWindow();
  state.importExistingPolicy = oldClientPolicy();
  yieldToWindow();
  OldClientPlan plan;
  plan.match = found;
  if (found.refused > 0) plan.refusedWhy = weakLinkWhy(matches.asMatch({key, found.refused}));
  if (found.existing <= 0) return plan;
  const ClientName name = splitClientName(row.name);
  const bool nameless = isNameless(row);
  if (state.importExistingPolicy == kPromptPolicy && beforeQuestion) beforeQuestion();
  const std::vector<std::int64_t> listed = nameless ? std::vector<std::int64_t>() : matches.candidatesOf(key);
  const auto ask = [&](const ClientMatch& asked, std::size_t n, std::size_t count) {
    return decideExistingClient(
        state.importExistingPolicy, existingReport(row, name, nameless, asked.sameName), "Importing Client Records...",
        asked.weak ? weakLinkShown(oldPair(office, row, asked, listed), weakLinkWhy(asked)) + candidateOfText(n, count)
                   : std::string());
  };
  // A row without a name or code is no source client of the matches.
  if (nameless) {
    plan.decision = ask(found, 1, 1);
    return plan;
  }
  plan.decision = walkCandidates(matches, key, state.importExistingPolicy, ask);
  // The client the answer was about.
  if (plan.decision != ExistingClientDecision::AddNew) plan.match = matches.of(key);
  return plan;
}

std::int64_t importOldClient(jet::Connection& office, const OldClientRow& row, const OldClientPlan& plan) {
  auto& state = orvadosImport();
  const std::string& code = row.CCode;
  try {
    const ClientName name = splitClientName(row.name);
    const bool nameless = isNameless(row);
    const std::int64_t existing = plan.match.existing;
    if (existing <= 0) {
      if (plan.match.refused > 0)
        writeOrvadosImportLog(notTheSamePersonLog(plan.match.refused, "the old client",
                                                  "Orvados Client Code: " + code + ".", plan.refusedWhy));
    } else {
      ++state.impExistClientCount;
      showImportProgress("Importing Client: " + row.name);
      const std::string report = existingReport(row, name, nameless, plan.match.sameName);
      switch (plan.decision.value_or(ExistingClientDecision::Skip)) {
        case ExistingClientDecision::Stop:
          state.importCancelFlag = -1;
          writeOrvadosImportLog(report + " (No records related to this client imported).");
          return -2;
        case ExistingClientDecision::TestsOnly:
          writeOrvadosImportLog(report +
                                " (Only client's tests are imported to the existing client, not a new client record).");
          office.update("Client", {{"CliDel", false}}, "CliCode", existing);
          // The link is kept: the client holds the old code where it held
          // none, and the next import finds it by it.
          keepSourceNumber(office, existing, code,
                           isSocSecCode(code) ? NumberColumn::SocialSecurity : NumberColumn::ClientNo);
          return existing;
        case ExistingClientDecision::Skip:
          writeOrvadosImportLog(report + " (No records related to this client imported).");
          return -2;
        case ExistingClientDecision::AddNew:
          break;
      }
      writeOrvadosImportLog(report + " (All Client information and tests added as a New Client).");
    }
    const std::int64_t added =
        addNewClient(office, row, name, "Orvados Client Code: " + code + ". Name: " + row.name);
    // Said once it is stored, never before a write the office refuses.
    if (existing <= 0)
      writeOrvadosImportLog(" New Client added. First Name: '" + name.first + "' and Last Name: '" + name.last +
                            "' and Client No: '" + code + "'. ");
    if (nameless) orvadosImport().namelessClientsFound.insert(added);
    ++state.impClientCount;
    showImportProgress("Importing Client: " + row.name);
    if (name.first.empty() && name.last.empty())
      writeOrvadosImportLog("The old client '" + code + "' has no name: it is added under its code, with the first name "
                            "'Auto:" + std::to_string(added) + "'.");
    return added;
  } catch (const std::exception& e) {
    reportError(importErrorOf(e), {},
                ". Error occured while importing The Client - Orvados Client Code: " + code + ". Name: " + row.name);
    return -2;
  }
}

}  // namespace orvalis::import
