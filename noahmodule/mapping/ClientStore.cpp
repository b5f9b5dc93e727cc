#include "mapping/ClientStore.h"

#include <algorithm>
#include <cctype>

#include "db/ClientLinks.h"
#include "db/OfficeDamage.h"
#include "import/common/ImportReporting.h"
#include "jet/Connection.h"
#include "jet/DbError.h"
#include "jet/SchemaCatalogue.h"
#include "jet/Transaction.h"
#include "mapping/MappingErrors.h"
#include "mapping/OfficeColumns.h"
#include "shell/MessageBox.h"
#include "shell/RecordFailures.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::noahmodule {

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::optional<LocalDateTime> dateOrNone(const noah::NoahDate& date) {
  // The platform's zero date means the client has no such date.
  if (date.isZero()) return std::nullopt;
  return LocalDateTime{date.year, date.month, date.day, 0, 0, 0, 0};
}

jet::Value genderValue(std::int16_t gender) {
  if (gender == 1) return jet::Value("1");
  if (gender == 2) return jet::Value("0");
  return jet::Value();
}

std::int32_t insertClient(jet::Connection& db, const ClientTransferRecord& record, const OfficeVariant& variant,
                          std::vector<CutClientText>* cuts) {
  auto cut = [&](const char* column, const std::string& text) {
    std::string stored = cutToColumn(db, "Client", column, text);
    if (cuts && stored.size() < text.size())
      cuts->push_back({column, jet::characterCount(text), jet::characterCount(stored)});
    return jet::Field{column, std::move(stored)};
  };
  std::vector<jet::Field> fields{
      cut("CliName", record.name),          cut("CliLastName", record.lastName),
      cut("CliNo", record.number),          cut("CliAddress", record.address),
      cut("CliCity", record.city),          cut("CliState", record.state),
      cut("CliZipCode", record.zip),        cut("CliPhone1", record.phone1),
      cut("CliPhone2", record.phone2),      cut("CliCellPhone3", record.cellPhone),
      cut("CliOfficePhone", record.officePhone), cut("CliEmail", record.email),
      cut("CliInsAgency", record.insuranceAgency),
  };
  if (!variant.isModule()) fields.push_back(cut("CliInsPolicyNo", record.insurancePolicyNumber));
  fields.push_back(cut("CliInsPhone", record.insurancePhone));
  fields.push_back({"CliBirthDate", storedDate(record.birthDate)});
  fields.push_back({"CliRegDate", storedDate(record.registrationDate)});
  fields.push_back({"CliLastEntryDate", storedDate(record.lastEntryDate)});
  fields.push_back(cut("CliPhysician", record.physician));
  fields.push_back({"CliGender", genderValue(record.gender)});
  return static_cast<std::int32_t>(db.insert("Client", fields));
}

}  // namespace

bool checkPhoneFormat(const std::string& phone) {
  if (phone.empty() || phone == "(___) ___ ____") return true;
  if (phone.size() < 8) return false;
  const std::string last = phone.substr(phone.size() - 8);
  for (int i : {0, 1, 2, 4, 5, 6, 7})
    if (!isDigit(last[static_cast<std::size_t>(i)])) return false;
  return true;
}

bool clientNamesGiven(const ClientTransferRecord& record) {
  if (!record.name.empty() && !record.lastName.empty()) return true;
  sayRecordFailure("NOAH Client must have First Name and Last Name.", BoxStyle(BoxButtons::OK, BoxIcon::Exclamation),
                   "Can Not Save to Orvalis");
  return false;
}

namespace {

std::int32_t reportStoreFailure() {
  const Failure failure = currentFailure();
  sayRecordFailure("SaveClientToOrvalis_Error: An error occured while saving the record. " +
                   std::to_string(failure.number) + ". " + failure.description);
  return kNoOfficeClient;
}

// Stores the record as a new office client in one transaction, unless
// `taken` (asked before it takes the office) gives the office client to
// take instead.
template <class Taken>
std::int32_t storeClient(ClientTransferRecord& record, const OfficeVariant& variant, std::vector<CutClientText>* cuts,
                         Taken taken) {
  HourglassScope busy;
  if (!clientNamesGiven(record)) return kNoOfficeClient;
  try {
    // An office found damaged or busy just now was said in that one box:
    // nothing is written into it, and the command says nothing more.
    auto db = openOfficeDatabase(variant);
    // An office that takes no write is said before any question is asked.
    import::checkOfficeTakesWrites(*db);
    if (const std::optional<std::int32_t> existing = taken(*db)) return *existing;
    jet::Transaction transaction(*db);
    if (variant.isModule()) {
      for (std::string* phone : {&record.phone1, &record.phone2, &record.cellPhone, &record.officePhone})
        if (!checkPhoneFormat(*phone)) phone->clear();
    }
    const std::int32_t code = insertClient(*db, record, variant, cuts);
    transaction.commit();
    if (variant.isModule()) messageBox("Client: " + record.name + " " + record.lastName + " is Saved to Orvalis");
    return code;
  } catch (const OfficeRefusalSaid&) {
    throw;
  } catch (...) {
    if (!variant.isModule()) rethrowIfOfficeRefused();  // the import run stops there, with one box
    rethrowIfOfficeBusy();  // the command says it once, with "try again"
    return reportStoreFailure();
  }
}

}  // namespace

import::SourceClient sourceClientOf(const ClientTransferRecord& record, std::int64_t key) {
  const jet::Value born = storedDate(record.birthDate);
  return import::noahSourceClient(key, record.name, record.lastName, record.number,
                                  born.isNull() ? std::string() : born.asText(), record.address, record.phone1);
}

namespace {

// What the question says of the office client's number when it is taken:
// it keeps the NOAH client number where it holds none; one it holds stays,
// and the link is remembered beside it.
std::string numberKept(const ClientTransferRecord& record, const import::ClientMatch& match) {
  if (record.number.empty() || match.sameNumber) return {};
  return match.held.number.empty()
             ? "; it keeps the NOAH client number " + record.number + ", by which it is found again"
             : "; it keeps its own number " + match.held.number + ", and this office remembers that it is the NOAH "
               "client " + record.number;
}

}  // namespace

bool askNewClientOfSameName(jet::Connection& db, const ClientTransferRecord& record, const import::ClientMatch& match,
                            const OfficeVariant& variant, const std::vector<std::int64_t>& candidates) {
  const std::string name = record.name + " " + record.lastName;
  std::string heading;
  if (!match.sameName)
    heading = " Another Client holds the same NOAH client number (" + record.number +
              ") in Orvalis System, under another name,";
  else if (variant.isModule())
    heading = " Another Client already have the same full name in Orvalis System,";
  else
    heading = " Another Client already have the same full name (" + name + ") in Orvalis System,";
  const bool bornElsewhen = !match.source.born.empty() && !match.held.born.empty() && match.source.born != match.held.born;
  if (match.sameName && match.sameNumber && bornElsewhen)
    heading += " with the same NOAH client number and another birth date,";
  if (match.holdsRecords)
    heading += " holding the audiograms an earlier import copied from this client, under another client number,";
  // Every client here it may be is listed, so that the person sees the
  // others (and their tests) before taking one: never the first unasked.
  const std::string others = import::candidatesListed(db, candidates, match.existing);
  const auto asked = std::find(candidates.begin(), candidates.end(), match.existing);
  const bool lastAsked = others.empty() || asked + 1 == candidates.end();
  const std::string question =
      heading + "\n\n" +
      import::describedPair(name, match.held, match.source, variant.isModule() ? "in NOAH" : "in the file",
                            match.heldName) +
      others +
      (match.sameName ? "\n\nDo you want to enter a new client with the same name?" : "\n\nDo you want to enter a new client?") +
      (lastAsked ? "\nYes: a new client is added"
                 : "\nYes: it is not this one; the next of them is shown, and a new client is added only if you click "
                   "'Yes' for the last") +
      (variant.isModule() ? ".\nNo: the client in this office is taken as this NOAH client, and its audiograms go to it"
                          : ", with the file's audiograms and hearing aids.\nNo: the file's audiograms and hearing aids "
                            "are put on the client in this office") +
      numberKept(record, match) + ".";
  // Where the client here holds the NOAH client's number or its audiograms,
  // Enter takes it: the answer that adds no second copy of the person.
  const int defaultButton = match.sameNumber || match.holdsRecords ? 2 : 1;
  return messageBox(question, BoxStyle(BoxButtons::YesNo, BoxIcon::None, defaultButton), "Warning") ==
         BoxAnswer::Yes;
}

void keepNoahLink(jet::Connection& db, const import::ClientMatches& matches, std::int64_t key,
                  const ClientTransferRecord& record) {
  const std::int64_t client = matches.of(key).existing;
  import::keepSourceNumber(db, client, record.number, import::NumberColumn::ClientNo);
  matches.rememberTaken(db, key);
}

std::int32_t SaveClientToOrvalis(ClientTransferRecord& record, std::int16_t /*mode*/, const OfficeVariant& variant,
                                 std::vector<CutClientText>* cuts) {
  return storeClient(record, variant, cuts, [&](jet::Connection& db) -> std::optional<std::int32_t> {
    import::ClientMatches matches(db, {sourceClientOf(record, 0)});
    // The clients it may be as the first question found them: each later
    // question lists them all again.
    const std::vector<std::int64_t> candidates = matches.candidatesOf(0);
    import::askEveryWeakPair(matches, [&](const import::ClientPair& pair) -> std::optional<bool> {
      return !askNewClientOfSameName(db, record, matches.of(pair.key), variant, candidates);
    });
    const std::int64_t existing = matches.of(0).existing;
    if (existing <= 0) return std::nullopt;
    // The link is kept: the next copy, the hand-over and the module's
    // lists find the client by its NOAH number.
    jet::Transaction transaction(db);
    keepNoahLink(db, matches, 0, record);
    transaction.commit();
    return static_cast<std::int32_t>(existing);
  });
}

std::int32_t AddClientToOrvalis(ClientTransferRecord& record, const OfficeVariant& variant,
                                std::vector<CutClientText>* cuts) {
  return storeClient(record, variant, cuts, [](jet::Connection&) { return std::optional<std::int32_t>(); });
}

ClientTransferRecord clientRecordFromNoah(noah::Client& client) {
  ClientTransferRecord record;
  record.number = client.number();
  record.registrationDate = dateOrNone(client.registrationDate());
  record.name = client.firstName();
  const std::string middle = client.middleName();
  if (!middle.empty()) record.name += " " + middle;
  record.lastName = client.lastName();
  record.gender = client.gender();
  record.birthDate = dateOrNone(client.birthDate());
  record.address = client.address1() + " " + client.address2();
  record.city = client.city();
  record.state = client.state();
  record.zip = client.postalCode();
  record.phone1 = client.phone1();
  record.officePhone = client.phone2();
  record.physician = client.physician();
  record.insuranceAgency = client.insuranceAgency();
  record.insurancePhone = client.insurancePhone();
  return record;
}

std::int32_t ImportClientToOrvalis(const std::shared_ptr<noah::Client>& client, std::int16_t mode,
                                   const OfficeVariant& variant) {
  if (!client) {
    sayRecordFailure("No client selected in NOAH system");
    return kNoOfficeClient;
  }
  ClientTransferRecord record;
  try {
    record = clientRecordFromNoah(*client);
  } catch (...) {
    const Failure failure = currentFailure();
    sayRecordFailure("ImportClientToOrvalis_ERROR: " + std::to_string(failure.number) + ". " + failure.description);
    return kNoOfficeClient;
  }
  try {
    return SaveClientToOrvalis(record, mode, variant);
  } catch (const OfficeRefusalSaid&) {
    return kOfficeRefused;
  } catch (const jet::DbError&) {
    // Another workstation held the office past the wait while the client
    // was being written: said once, as the office being busy.
    messageBox(busyOfficeFromNoahText(variant.databasePath, "database is locked"), BoxIcon::Exclamation,
               db::kBusyOfficeTitle);
    return kOfficeRefused;
  }
}

}  // namespace orvalis::noahmodule
