#include "office/ClientRecord.h"

#include "db/ComparedForms.h"
#include "office/ClientDuplicates.h"

#include <filesystem>

#include "db/HeldModels.h"
#include "office/OfficeDeletes.h"
#include "jet/Transaction.h"
#include "office/OfficeManager.h"
#include "office/OfficeState.h"
#include "shell/ErrorNumberText.h"
#include "shell/MessageBox.h"
#include "shell/ShellTables.h"
#include "shell/helpers/DateFieldChecks.h"
#include "shell/helpers/FieldValidators.h"

namespace orvalis::office {
namespace {

const char* const kPhones[] = {"PText1(0)", "PText1(1)", "PText1(2)", "PText1(6)", "PText1(7)"};
const char* const kClientPickers[] = {"BDate", "RDate", "LDate"};
const char* const kClientDateColumns[] = {"CliBirthDate", "CliRegDate", "CliLastEntryDate"};

}  // namespace

ClientRecord::ClientRecord(OfficeManager& manager) : OfficeKind(manager, kClient) {}

const std::vector<Binding>& ClientRecord::bindings() const {
  static const std::vector<Binding> bound = {
      {"CName", "CliName", false, true}, {"LastName", "CliLastName", false, true}, {"CliNo", "CliNo", false, true},
      {"Text10", "CliAddress"},       {"Text8", "CliCity"},                {"Text9", "CliState"},
      {"Zip", "CliZipCode"},          {"Text12", "CliCountry"},            {"PText1(0)", "CliPhone1", true},
      {"PText1(1)", "CliPhone2", true}, {"PText1(2)", "CliCellPhone3", true}, {"PText1(6)", "CliOfficePhone", true},
      {"PText1(7)", "CliInsPhone", true}, {"Text16", "CliEmail"},          {"CliPhysician", "CliPhysician"},
      {"CliInsAgency", "CliInsAgency"}, {"CliInsPolicyNo", "CliInsPolicyNo"}, {"CliInsGroupNo", "CliInsGroupNo"},
      {"Text6", "CliIllness"},        {"Text7", "CliComment"},             {"cliLossList", "CliHearingLoss"},
  };
  return bound;
}

void ClientRecord::showNoClient(bool atBeginning) {
  c().setTag("Pic1", "");
  c().setText("PicText", "");
  c().setVisible("showCliPic", true);
  if (atBeginning) {
    c().setPressed("mchk1", false);
    c().setPressed("fchk1", false);
    c().setText("SSec(0)", kEmptySocSec);
    for (const char* picker : kClientPickers) c().setText(picker, "");
  }
}

void ClientRecord::showUnbound(const jet::Row* row) {
  if (!row) {
    showNoClient(true);
    return;
  }
  // A client without a first name (older and imported files hold them) is
  // shown with its own number, dates, gender, picture, aids and balance:
  // shown as an empty row, the boxes kept the client shown before, which
  // then read as a change of this one, and moving on asked to save it.
  if (!source().value("CliName").isNull()) adding = false;
  const jet::Value socSec = source().value("CliSocSec");
  c().setText("SSec(0)", socSec.isNull() || socSec.asText().empty() ? kEmptySocSec : socSec.asText());

  // Picture: a path the window cannot show leaves the panel over the box
  // and keeps the path, so the next save stores it unchanged.
  const std::string picture = source().value("CliPicture").asText();
  c().setText("PicText", picture);
  c().setTag("Pic1", picture);
  const bool shows = !picture.empty() && m_.view.pictureLoads && m_.view.pictureLoads(picture);
  c().setVisible("showCliPic", !shows);

  const std::string gender = source().value("CliGender").asText();
  c().setPressed("fchk1", gender == "0");
  c().setPressed("mchk1", gender == "1");

  for (int i = 0; i < 3; ++i) c().setText(kClientPickers[i], storedIsoDate(source().value(kClientDateColumns[i])));

  m_.ListClientsAids();
  if (auto key = source().currentKey()) m_.FindClientBalance(*key);
}

bool ClientRecord::hasChanged() {
  if (source().bof()) return false;
  if (boundChanged()) return true;
  if (socSecDiffers(c().text("SSec(0)"), source().value("CliSocSec"), false)) return true;
  for (int i = 0; i < 3; ++i)
    if (dateDiffers(c().text(kClientPickers[i]), source().value(kClientDateColumns[i]))) return true;
  if (genderDiffers(source().value("CliGender"), c().pressed("fchk1"), c().pressed("mchk1"))) return true;
  return textDiffers(c().tag("Pic1"), source().value("CliPicture"));
}

void ClientRecord::beginNew() {
  if (source().hasCurrent())
    if (auto key = source().currentKey()) codeBeforeNew = *key;
  if (m_.view.focus) m_.view.focus("CName");
  c().setPressed("mchk1", false);
  c().setPressed("fchk1", false);
  c().list("List1").clear();
  clearBound();
  showNoClient(false);
  for (const char* picker : kClientPickers) c().setText(picker, "");
  for (const char* phone : kPhones) c().setText(phone, "");
  c().setText("SSec(0)", kEmptySocSec);
  adding = true;
}

void ClientRecord::emptyBeforeMove() {
  for (const char* phone : kPhones) c().setText(phone, "");
  c().setText("SSec(0)", kEmptySocSec);
}

bool ClientRecord::save() {
  if (source().bof() && !adding) {
    messageBox("There is no client record to update. Please create a new client. ");
    return false;
  }
  if (!adding) codeBeforeNew = source().currentKey().value_or(codeBeforeNew);
  // The names and numbers are stored without the blanks at their ends,
  // which no list shows and which would keep "Lee " from every search for
  // "Lee" and "C1 " from the question about the client number C1.
  trimTypedNames();
  trimTypedBox("SSec(0)");
  if (c().text("CName").empty() || c().text("LastName").empty()) {
    messageBox("Client; Name, Last Name must be entered", BoxIcon::Exclamation, "Can Not Save");
    return false;
  }
  const bool wasAdding = adding;
  std::int64_t code = 0;
  try {
    const auto ask = [&](const db::RowAsRead& asRead) -> std::optional<db::StillAsShown> {
      const std::int64_t exclude = wasAdding ? -1 : source().currentKey().value_or(-1);
      std::optional<db::StillAsShown> answered = clientDuplicateQuestions(
          db(), {c().text("CName"), c().text("LastName"), c().text("SSec(0)"), c().text("CliNo")}, exclude);
      if (!answered) return std::nullopt;
      if (!checkSocSecFormat(c().text("SSec(0)"))) {
        messageBox("You should enter soc.sec. # in this format: '333-33-3333'. The record is not saved!");
        return std::nullopt;
      }
      static const char* const kDateNames[] = {"You should enter 'Client Birthdate' in this format: ",
                                               "You should enter 'Client Entry' date in this format: ",
                                               "You should enter 'Client last visit' date in this format: "};
      for (int i = 0; i < 3; ++i)
        if (!pickedDateAccepted(c().text(kClientPickers[i]), kDateNames[i], " . The record is not saved!",
                                kClientPickers[i]))
          return std::nullopt;
      // A birth date stored before (an import's) is left to be mended; one
      // typed after today is not taken.
      if (dateDiffers(c().text("BDate"), asRead["CliBirthDate"]) &&
          !birthDateNotAfterToday(c().text("BDate"), "Client Birthdate", "BDate"))
        return std::nullopt;
      return answered;
    };
    const bool written = saveRecord("client", ask, [&](const db::RowAsRead& asRead) {
      // What the operator left alone goes back exactly as it was read.
      std::vector<jet::Field> fields = boundFields(asRead);
      addGenderField(fields, asRead, "CliGender", "fchk1", "mchk1");
      addPickerFields(fields, asRead,
                      {{"BDate", "CliBirthDate"}, {"RDate", "CliRegDate"}, {"LDate", "CliLastEntryDate"}});
      const std::string& socSec = c().text("SSec(0)");
      fields.push_back(
          asRead.field("CliSocSec", socSecDiffers(socSec, asRead["CliSocSec"], false), jet::Value(socSec)));
      const std::string& picture = c().tag("Pic1");
      fields.push_back(asRead.field("CliPicture", textDiffers(picture, asRead["CliPicture"]), textOrNull(picture)));
      code = writeRecord(asRead, fields);
      // The compared forms of the names and numbers go in the same write:
      // an open and unchanged save later leaves the file as it is.
      db::fillWaitingComparedForms(db());
      return true;
    });
    if (!written) return false;
  } catch (const jet::DbError& e) {
    messageBox(followedByNumber("ClientSave_Error: An error occured while saving the record.", e.number()) + ". " +
               e.description());
    return false;
  }
  codeBeforeNew = code;
  if (wasAdding) {
    auto& links = officeLinks();
    if (links.testMenuLoaded && links.testMenuLoaded() && links.rebuildTestMenuClients) links.rebuildTestMenuClients();
    m_.DoCancelOFF();
    // Counted, not read again: the save takes the same time in any office.
    source().rowInserted();
  }
  source().findKey(code);
  if (wasAdding) m_.Totalrecs();
  return true;
}

void ClientRecord::remove() {
  if (source().bof()) {
    messageBox("There is no record to delete.");
    return;
  }
  // The client goes with the aids, tests, services and payments she has as
  // the question is put: an aid a colleague sells her or a payment booked
  // on her meanwhile stops the delete, which would leave the aid with no
  // owner and the payment on a client no list shows.
  try {
    db::StillAsShown asked = dependentsNow(clientDelete());
    if (messageBox("Do you really want to discard your client and related tests?", BoxButtons::YesNo, "Attention") !=
        BoxAnswer::Yes)
      return;
    // The aids the delete frees are those her list shows: one sold to her
    // on another workstation since the list was filled stops it.
    std::vector<std::int64_t> listedAids;
    for (const ListItem& item : c().list("List1").items()) listedAids.push_back(item.data);
    asked.exactly("client (its hearing aids)", "CliAid", "CliAidCode", "CliCode", *source().currentKey(), listedAids);
    const bool removed =
        removeShown([&](std::int64_t code) { db::deleteWithRows(db(), clientDelete(), code); }, asked);
    if (!removed) return;
  } catch (const jet::DbError& e) {
    messageBox(followedByNumber("ClientDelete_Error: An error occured while deleting...", e.number()) + ". " +
               e.description());
    return;
  }
  c().list("List1").clear();
  source().refresh();
  m_.listeYap1();
  m_.Totalrecs();
  auto& links = officeLinks();
  if (links.testMenuLoaded && links.testMenuLoaded() && links.rebuildTestMenuClients) links.rebuildTestMenuClients();
}

}  // namespace orvalis::office
