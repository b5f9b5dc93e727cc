#include "import/common/ExistingClients.h"
#include "import/merge/MergeSteps.h"
#include "jet/Transaction.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"

namespace orvalis::import::merge {

namespace {

// Copies the rows of one client's account table under its new code.
template <class Adjust>
void importAccountRows(MergeDatabases& dbs, const char* table, const char* key, const char* progress,
                       const char* errorStart, std::int64_t importedClient, std::int64_t newClient, Adjust adjust) {
  const auto rows = dbs.source.query(std::string("SELECT * FROM ") + table + " WHERE CliCode = ? ORDER BY " + key,
                                     {jet::Value(static_cast<long long>(importedClient))});
  const std::string codes = ". Imported Client Code: " + std::to_string(importedClient) +
                            ". New Client Code: " + std::to_string(newClient) + ". ";
  for (const jet::Row& row : rows) {
    yieldToWindow();
    showImportProgress(progress);
    try {
      auto fields = copiedFields(dbs.current, table, row, {key, "CliCode"});
      setField(fields, "CliCode", jet::Value(static_cast<long long>(newClient)));
      adjust(row, fields);
      std::optional<ImportError> refused;
      const std::int64_t added = insertLeavingOutRefused(dbs.current, table, fields, refused);
      adjust.added(row, added);
      if (refused) reportError(*refused, errorStart, codes);
    } catch (const std::exception& e) {
      reportError(importErrorOf(e), errorStart, codes);  // the next row is still copied
    }
  }
}

struct ServiceAdjust {
  std::vector<std::int64_t>* recordedServices;
  void operator()(const jet::Row&, std::vector<jet::Field>& fields) const {
    setField(fields, "AidCode", jet::Value());  // set once the aids have their new keys
  }
  void added(const jet::Row& row, std::int64_t newCode) const {
    auto& state = mergeImport();
    const std::int64_t source = row["SerCode"].asInteger();
    state.serviceCodes.record(source, newCode);
    recordedServices->push_back(source);
    if (const auto aid = codeOf(row["AidCode"])) state.servicesAwaitingAid.emplace_back(newCode, *aid);
  }
};

struct PaymentAdjust {
  void operator()(const jet::Row& row, std::vector<jet::Field>& fields) const {
    const auto service = codeOf(row["serCode"]);
    setField(fields, "serCode", service ? mappedOrNull(mergeImport().serviceCodes.lookup(*service)) : jet::Value());
  }
  void added(const jet::Row&, std::int64_t) const {}
};

std::vector<std::int64_t>* unitServices = nullptr;  // services recorded by the client unit in hand

}  // namespace

void importServices(MergeDatabases& dbs, std::int64_t importedClient, std::int64_t newClient) {
  std::vector<std::int64_t> ignored;
  importAccountRows(dbs, "Services", "SerCode", "Importing Client's Services ...", "Client Services Import: ",
                    importedClient, newClient, ServiceAdjust{unitServices ? unitServices : &ignored});
}

void importPayments(MergeDatabases& dbs, std::int64_t importedClient, std::int64_t newClient) {
  importAccountRows(dbs, "Payments", "payCode", "Importing Client's Payments ...", "Client payments Import: ",
                    importedClient, newClient, PaymentAdjust{});
}

void importClients(MergeDatabases& dbs) {
  auto& state = mergeImport();
  yieldToWindow();
  const MergeChoices choices = currentChoices();
  state.existingClientPolicy = choices.policyOption >= 0 && choices.policyOption <= 3 ? choices.policyOption + 10 : 10;
  bool audioTests = false, dslTests = false;
  if (choices.tests == MergeChoices::Tests::All) {
    audioTests = dslTests = true;
  } else if (choices.tests == MergeChoices::Tests::Selected) {
    for (int kind : choices.selectedTestKinds) {
      audioTests = audioTests || kind == 1;
      dslTests = dslTests || kind == 15;
    }
  }
  std::vector<jet::Row> clients;
  try {
    dbs.current.tableInfo("Client");
    clients = dbs.source.query("SELECT * FROM Client ORDER BY CliCode");
  } catch (const std::exception& e) {
    reportError(importErrorOf(e), "Client Import: ");
    return;
  }
  for (const jet::Row& row : clients) {
    if (state.importCancelFlag) break;
    yieldToWindow();  // a Cancel clicked now stops before this row
    if (state.importCancelFlag) break;
    const std::int64_t imported = row["CliCode"].asInteger();
    const std::string first = text(row, "CliName"), last = text(row, "CliLastName"), number = text(row, "CliNo");
    const std::size_t servicesAwaiting = state.servicesAwaitingAid.size();
    const std::size_t dslAwaiting = state.dslTestsAwaitingAid.size();
    std::vector<std::int64_t> recordedServices;
    unitServices = &recordedServices;
    const std::array<int, 11> countersBefore = state.counters;
    std::int64_t mapped = 0;
    try {
      jet::Transaction unit(dbs.current);
      const std::int64_t existing = findClientByNameAndNumber(
          dbs.current, first, last, isNumeric(number) ? ClientNumberMatch::ClientNo : ClientNumberMatch::Ignored, number);
      bool addNew = existing == 0;
      if (existing > 0) {
        count(kExistingClients);
        showImportProgress("Importing Client: " + first + " " + last);
        const std::string report = std::string("Existing Client found with the same name.") + " First Name:'" + first +
                                   "' and Last Name: ' " + last + "'" + "and Client No: '" + number + "'. ";
        switch (decideExistingClient(state.existingClientPolicy, report, "Importing Client Records")) {
          case ExistingClientDecision::AddNew:
            writeImportLog(report + " (All Client information and tests added as a New Client).");
            addNew = true;
            break;
          case ExistingClientDecision::TestsOnly:
            writeImportLog(report + " (Only client's tests are imported to the existing client, not a new client record).");
            dbs.current.update("Client", {{"CliDel", jet::Value(row["CliDel"].asBool())}}, "CliCode", existing);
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
        std::optional<ImportError> refused;
        mapped = insertLeavingOutRefused(dbs.current, "Client", copiedFields(dbs.current, "Client", row, {"CliCode"}),
                                         refused);
        if (refused) reportError(*refused, "Client Import: ", ". Imported Client Code: " + std::to_string(imported) + ". ");
      }
      if (mapped > 0) {
        if (dbs.sourceHas("Services")) importServices(dbs, imported, mapped);
        if (dbs.sourceHas("Payments")) importPayments(dbs, imported, mapped);
        if (audioTests) importClientAudioTests(dbs, imported, mapped);
        if (dslTests) importClientDSLTests(dbs, imported, mapped);
      }
      unit.commit();
    } catch (const std::exception& e) {
      // The whole client is rolled back: its counts and pending links go with it.
      const int errors = state.counters[kErrors];
      state.counters = countersBefore;
      state.counters[kErrors] = errors;
      state.servicesAwaitingAid.resize(servicesAwaiting);
      state.dslTestsAwaitingAid.resize(dslAwaiting);
      for (std::int64_t service : recordedServices) state.serviceCodes.forget(service);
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
