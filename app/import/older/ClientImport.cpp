#include "import/older/ClientImport.h"

#include "import/older/AddressParsing.h"
#include "import/older/ImportSteps.h"
#include "jet/Connection.h"
#include "jet/Transaction.h"
#include "shell/MessageBox.h"
#include "shell/TextCut.h"

namespace orvalis::import {

namespace {

std::string trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

int readPolicy() {
  auto* window = orvadosImport().window;
  const int option = window ? window->chosenPolicyOption() : -1;
  return option >= 0 && option <= 3 ? option + 10 : (window ? kAddAsNew : orvadosImport().importExistingPolicy);
}

// The existing office client with the same name (and number), or 0. A name
// that was not split in two is matched with its code as client number or
// social security number, even when empty.
std::int64_t findExistingClient(jet::Connection& office, const ClientName& name, const std::string& code) {
  if (name.first.empty() && name.last.empty() && code.empty()) return 0;  // nothing to know it by
  ClientNumberMatch match = ClientNumberMatch::Ignored;
  if (!name.split || !code.empty())
    match = !name.split || isSocSecCode(code) ? ClientNumberMatch::ClientNoOrSocialSecurity : ClientNumberMatch::ClientNo;
  return findClientByNameAndNumber(office, name.first, name.last, match, code);
}

std::int64_t addNewClient(jet::Connection& office, const OldClientRow& row, const ClientName& name) {
  jet::Transaction unit(office);  // a client that fails half-way is not kept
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
  // At most 250 characters of the street part (counted as characters, not bytes).
  const std::string street = firstCharacters(address.street, 250);
  fields.push_back({"CliAddress", street});
  fields.push_back({"CliZipCode", address.zip});
  fields.push_back({"CliState", address.state});
  fields.push_back({"CliCity", address.city});
  if (!row.phone.empty()) fields.push_back({"CliPhone1", row.phone});
  fields.push_back({"CliComment", row.note1 + " " + row.Note2 + " " + row.Note3 + " " + row.Note4});
  office.checkFields("Client", fields);  // a value the table refuses fails the client whole
  const std::int64_t code = office.insert("Client", fields);
  if (name.first.empty()) office.update("Client", {{"CliName", "Auto:" + std::to_string(code)}}, "CliCode", code);
  unit.commit();
  return code;
}

}  // namespace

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

std::int64_t importOldClient(jet::Connection& office, const OldClientRow& row) {
  auto& state = orvadosImport();
  yieldToWindow();
  state.importExistingPolicy = readPolicy();
  yieldToWindow();
  const std::string& code = row.CCode;
  try {
    const ClientName name = splitClientName(row.name);
    const std::int64_t existing = findExistingClient(office, name, code);
    if (existing == 0) {
      writeOrvadosImportLog(" New Client added. First Name: '" + name.first + "' and Last Name: '" + name.last +
                            "' and Client No: '" + code + "'. ");
    } else {
      ++state.impExistClientCount;
      showImportProgress("Importing Client: " + row.name);
      const std::string heading = name.split ? "Existing Client found with the same name and Client No."
                                             : "Existing Client found with the same name or Client No.";
      const std::string report = heading + " First Name:'" + name.first + "' and Last Name: ' " + name.last + "'" +
                                 "and Client#: '" + code + "'. ";
      switch (decideExistingClient(state.importExistingPolicy, report, "Importing Client Records...")) {
        case ExistingClientDecision::Stop:
          state.importCancelFlag = -1;
          writeOrvadosImportLog(report + " (No records related to this client imported).");
          return -2;
        case ExistingClientDecision::TestsOnly:
          writeOrvadosImportLog(report +
                                " (Only client's tests are imported to the existing client, not a new client record).");
          office.update("Client", {{"CliDel", false}}, "CliCode", existing);
          return existing;
        case ExistingClientDecision::Skip:
          writeOrvadosImportLog(report + " (No records related to this client imported).");
          return -2;
        case ExistingClientDecision::AddNew:
          break;
      }
      writeOrvadosImportLog(report + " (All Client information and tests added as a New Client).");
    }
    const std::int64_t added = addNewClient(office, row, name);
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
