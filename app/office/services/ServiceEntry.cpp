#include "office/services/ServiceEntry.h"

#include <exception>

#include "office/GuardedSave.h"
#include "office/services/AmountText.h"
#include "shell/LeavingQuestion.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/helpers/DateFieldChecks.h"
#include "shell/helpers/FieldValidators.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::office {

namespace {

std::string text(const jet::Value& v) { return v.isNull() ? std::string() : v.asText(); }

std::int64_t stored(const jet::Value& v) { return storedAmount(v).value_or(0); }

// A stored date as the ISO text the pickers hold; empty when it is no date.
std::string isoOf(const std::string& date) {
  const auto when = readStoredDate(date);
  return when ? isoDateText(*when) : std::string();
}

// A picker against the date the window opened with: a text typed that is no
// date differs from whatever is stored (leaving it is asked about, as the
// save refuses it), and a date set where none was, or cleared, is a change.
bool pickedDateDiffers(const std::string& picked, const std::string& shownIso) {
  if (!isPickedDate(picked)) return true;
  return isoOf(picked) != shownIso;
}

// A typed amount against the stored one: an amount read differs by value,
// and a text that is no amount differs always (the save refuses it; an
// empty box stores 0).
bool amountDiffers(const std::string& typed, std::int64_t storedAmount) {
  if (const auto amount = parseAmount(typed)) return *amount != storedAmount;
  return !typed.empty() || storedAmount != 0;
}

// A picker's date the save can store, or says how to type it.
bool dateAccepted(const std::string& picked, const char* name, const char* picker) {
  return pickedDateAccepted(picked, std::string("You should enter '") + name + "' in this format: ",
                            " . The record is not saved!", picker);
}

}  // namespace

ServiceEntry::ServiceEntry(ClientServices& services) : services_(services) {}

void ServiceEntry::initializeData() {
  clearServiceBoxes();
  clearPaymentBoxes();
  storedSerCharge = storedPayAmount = 0;
  storedPayCode = 0;
  storedSerType = storedSerDate = storedSerComments = storedPayDate = storedPayComments = "";
  serviceShown = paymentShown = false;
}

void ServiceEntry::clearServiceBoxes() {
  serDate.clear();
  chargeText.clear();
  serComments.clear();
  serType.clear();
  aidIndex.reset();
}

void ServiceEntry::clearPaymentBoxes() {
  paymentText.clear();
  payDate.clear();
  payComments.clear();
}

void ServiceEntry::endNewMode() {
  newCaption = "New";
  addMode = 0;
}

void ServiceEntry::listClientsAids() {
  aids.clear();
  try {
    for (const auto& r : services_.db().query(
             "SELECT HearingAid.AidModel, CliAid.AidSerialNo, CliAid.AidEar, CliAid.CliAidCode FROM CliAid "
             "JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode "
             "LEFT JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode "
             "WHERE CliAid.CliCode = ? ORDER BY Manufacturer.ManName, CliAid.AidSerialNo",
             {jet::Value(services_.client().cliCode)})) {
      aids.emplace_back(text(r["AidModel"]) + " - " + text(r["AidSerialNo"]) + ". Ear: " + text(r["AidEar"]),
                        r["CliAidCode"].asInteger());
    }
  } catch (const std::exception& e) {
    messageBox(std::string("ListClientsAids_error: ") + e.what());
  }
}

void ServiceEntry::load() {
  try {
    serviceTypes.clear();
    for (const auto& r : services_.db().query("SELECT SerTypeName FROM ServiceTypes")) serviceTypes.push_back(text(r.at(0)));
  } catch (const std::exception& e) {
    messageBox(std::string("Form_Load_Error: ") + e.what());
  }
  initializeData();
  const auto& c = services_.client();
  clientLabel = "Client: " + c.name + " " + c.lastName;
  listClientsAids();
  if (services_.isNewService && services_.isNewPayment) {
    openedOnRow = false;
    serviceOptionEnabled = paymentOptionEnabled = true;
    serviceMode = true;
    toggleNewMode();
    return;
  }
  endNewMode();
  if (!services_.currentRow()) {
    messageBox("There is no Service or payment selected to edit. ");
    return;
  }
  openedOnRow = true;
  openCurrentRow();
}

void ServiceEntry::openCurrentRow() {
  const AccountRow* row = services_.currentRow();
  if (!row) return;
  serviceMode = row->service;
  serviceOptionEnabled = row->service;
  paymentOptionEnabled = !row->service;
  if (row->service) openExistingService(row->key);
  else openExistingPayment(row->key);
}

bool ServiceEntry::openExistingService(std::int64_t serCode) {
  try {
    const auto rows = services_.db().query("SELECT * FROM Services WHERE SerCode = ?", {jet::Value(serCode)});
    if (rows.empty()) return false;
    const auto& r = rows.front();
    storedSerCode = serCode;
    serType = storedSerType = text(r["SerType"]);
    storedSerDate = text(r["SerDate"]);
    serDate = isoOf(storedSerDate);
    storedSerCharge = stored(r["SerCharge"]);
    chargeText = amountText(storedSerCharge);
    serComments = storedSerComments = text(r["SerComments"]);
    aidIndex.reset();
    for (std::size_t i = 0; i < aids.size(); ++i)
      if (!r["AidCode"].isNull() && aids[i].second == r["AidCode"].asInteger()) aidIndex = i;
    rememberService();
    serviceShown = true;
    services_.isNewService = false;
    return true;
  } catch (const std::exception& e) {
    messageBox(std::string("openExistingService_Error: ") + e.what());
    return false;
  }
}

bool ServiceEntry::openExistingPayment(std::int64_t payCode) {
  try {
    const auto rows = services_.db().query("SELECT * FROM Payments WHERE payCode = ?", {jet::Value(payCode)});
    if (rows.empty()) return false;
    const auto& r = rows.front();
    storedPayCode = payCode;
    storedPayDate = text(r["payDate"]);
    payDate = isoOf(storedPayDate);
    storedPayAmount = stored(r["payAmount"]);
    paymentText = amountText(storedPayAmount);
    payComments = storedPayComments = text(r["payComments"]);
    rememberPayment();
    paymentShown = true;
    services_.isNewPayment = false;
    return true;
  } catch (const std::exception& e) {
    messageBox(std::string("openExistingPayment_Error: ") + e.what());
    return false;
  }
}

void ServiceEntry::rememberService() {
  shownService_ = {};
  shownService_.type = serType;
  shownService_.isoDate = serDate;
  if (aidIndex && *aidIndex < aids.size()) shownService_.aidCode = aids[*aidIndex].second;
  shownService_.charge = storedSerCharge;
  shownService_.comments = serComments;
  serviceRead_ = db::RowAsRead::read(services_.db(), "Services", "SerCode", "", storedSerCode).value_or(db::RowAsRead());
}

void ServiceEntry::rememberPayment() {
  shownPayment_ = {};
  shownPayment_.isoDate = payDate;
  shownPayment_.amount = storedPayAmount;
  shownPayment_.comments = payComments;
  paymentRead_ = db::RowAsRead::read(services_.db(), "Payments", "payCode", "", storedPayCode).value_or(db::RowAsRead());
}

Unsaved ServiceEntry::unsaved() const {
  if (serviceMode) {
    if (serviceDataEntered() && !serviceShown) return Unsaved::NewRecord;
    return dataHasChangedServices() ? Unsaved::Changes : Unsaved::Nothing;
  }
  if (paymentDataEntered() && !paymentShown) return Unsaved::NewRecord;
  return dataHasChangedPayments() ? Unsaved::Changes : Unsaved::Nothing;
}

void ServiceEntry::toggleNewMode() {
  if (addMode == 0) {
    // New leaves the charge or payment shown for empty boxes: what was
    // typed there is asked about first, as leaving the window asks.
    static const LeavingQuestion service{"Do you want to save the new Service? ",
                                         "Do you want to save the changes to the service? ", BoxButtons::YesNoCancel,
                                         ""};
    static const LeavingQuestion payment{"Do you want to save the new payment? ",
                                         "Do you want to save the changes to the payment? ", BoxButtons::YesNoCancel,
                                         ""};
    if (!mayLeave(unsaved(), serviceMode ? service : payment, [this] { return saveEntry(); })) return;
    // Add mode: a new record of the kind shown, boxes emptied.
    initializeData();
    services_.isNewService = services_.isNewPayment = true;
    newCaption = "Cancel";
    addMode = 1;
    return;
  }
  endNewMode();
  services_.isNewService = services_.isNewPayment = false;
  initializeData();
  if (openedOnRow) openCurrentRow();
  else toggleNewMode();
}

bool ServiceEntry::serviceDataEntered() const {
  return !serDate.empty() || !chargeText.empty() || !serComments.empty() || !serType.empty();
}

bool ServiceEntry::paymentDataEntered() const { return parseAmount(paymentText).has_value(); }

// Every box the window lets a person change, against the record as the
// window showed it: the type, the date (set, cleared or retyped), the aid
// chosen, the amount and the comments. A change the check missed would be
// dropped without a question on the way out.
bool ServiceEntry::dataHasChangedServices() const {
  if (!serviceShown) return false;
  const bool otherAid = aidIndex && *aidIndex < aids.size() && aids[*aidIndex].second != shownService_.aidCode;
  return serComments != storedSerComments || serType != storedSerType ||
         pickedDateDiffers(serDate, shownService_.isoDate) || otherAid || amountDiffers(chargeText, storedSerCharge);
}

bool ServiceEntry::dataHasChangedPayments() const {
  if (!paymentShown) return false;
  return payComments != storedPayComments || pickedDateDiffers(payDate, shownPayment_.isoDate) ||
         amountDiffers(paymentText, storedPayAmount);
}

bool ServiceEntry::SaveService() {
  const bool entered = serviceDataEntered();
  std::int64_t charge = 0;
  if (const auto typed = parseAmount(chargeText)) {
    charge = *typed;
  } else if (!chargeText.empty()) {
    // A charge typed that is no amount is never stored as 0.
    messageBox(kChargeRefusedText);
    return false;
  } else {
    chargeText = "0";
  }
  if (!entered) {
    messageBox("No data entered to save! ");
    return false;
  }
  if (!dateAccepted(serDate, "Service date", "SDate")) return false;
  // A stored service is asked about only when its charge changes: the
  // question names the charge before and after.
  if (!serviceShown || charge != storedSerCharge) {
    const std::string question = serviceShown ? "$" + amountText(storedSerCharge) +
                                                    " service charge will be changed to " + "$" + amountText(charge) +
                                                    " ."
                                              : "$ " + amountText(charge) + " will be charged to client.";
    if (messageBox(question, BoxStyle(BoxButtons::YesNo)) != BoxAnswer::Yes) return false;
  }
  if (!services_.isNewService && !serviceShown) {
    messageBox(std::string(" To input a new individual Service, please click NEW button") +
                   " To save the changes on a specific Service, please select it from the list first, and then make "
                   "the changes and SAVE.",
               BoxIcon::Exclamation, "Warning!");
    return false;
  }
  setScreenPointer(kPointerHourglass);
  try {
    ServiceRecord record;
    record.serCode = services_.isNewService ? std::nullopt : std::optional<std::int64_t>(storedSerCode);
    record.cliCode = services_.client().cliCode;
    record.type = serType;
    record.isoDate = serDate;
    if (aidIndex && *aidIndex < aids.size()) record.aidCode = aids[*aidIndex].second;
    record.charge = charge;
    record.comments = serComments;
    const db::RowAsRead asRead = services_.isNewService ? db::RowAsRead() : serviceRead_;
    // No charge goes to a client, or for an aid of the client, that another
    // workstation has deleted or changed since the window showed them.
    db::StillAsShown alsoShown;
    db::stillAClient(alsoShown, record.cliCode);
    if (record.aidCode && record.aidCode != shownService_.aidCode)
      alsoShown.holds("hearing aid", "CliAid", "CliAidCode", *record.aidCode, "CliCode", jet::Value(record.cliCode));
    std::optional<std::int64_t> code;
    const SaveResult result = saveOverRowAsRead(
        services_.db(), asRead, "service",
        [&] {
          code = office::saveService(services_.db(), record, shownService_, asRead);
          return code.has_value();
        },
        alsoShown);
    setScreenPointer(kPointerArrow);
    if (result == SaveResult::Reload) openExistingService(storedSerCode);
    if (result == SaveResult::Refused) messageBox("Record not found in the database. ");
    if (result != SaveResult::Written) return false;
    storedSerCode = *code;
    storedSerType = serType;
    storedSerComments = serComments;
    storedSerCharge = charge;
    storedSerDate = text(services_.db().scalar("SELECT SerDate FROM Services WHERE SerCode = ?", {jet::Value(*code)}));
    serDate = isoOf(storedSerDate);
    rememberService();
    services_.OpenClientServices(storedSerCode, 0);
    serviceShown = true;
    services_.isNewService = false;
    endNewMode();
    return true;
  } catch (const std::exception& e) {
    setScreenPointer(kPointerArrow);
    messageBox(std::string("SaveService_Error: ") + e.what(), BoxIcon::Exclamation);
    return false;
  }
}

bool ServiceEntry::savePayment() {
  const auto typed = parseAmount(paymentText);
  const std::int64_t amount = typed.value_or(0);
  if (!typed) {
    // An empty box gets "0", for a second Save to credit on its question;
    // an amount typed that is no amount stays as typed.
    if (paymentText.empty()) paymentText = "0";
    messageBox("Please enter a payment amount ");
    return false;
  }
  if (!dateAccepted(payDate, "Payment date", "PDate")) return false;
  // A stored payment is asked about only when its amount changes.
  if (services_.isNewPayment || amount != storedPayAmount) {
    const std::string question = services_.isNewPayment
                                     ? "$(" + amountText(amount) + ")  will be credited to client."
                                     : "$" + amountText(storedPayAmount) + " payment will be changed to: $" +
                                           amountText(amount) + ". ";
    if (messageBox(question, BoxStyle(BoxButtons::YesNo)) != BoxAnswer::Yes) return false;
  }
  setScreenPointer(kPointerHourglass);
  try {
    PaymentRecord record;
    record.payCode = services_.isNewPayment ? std::nullopt : std::optional<std::int64_t>(storedPayCode);
    record.cliCode = services_.client().cliCode;
    record.isoDate = payDate;
    record.amount = amount;
    record.comments = payComments;
    const db::RowAsRead asRead = services_.isNewPayment ? db::RowAsRead() : paymentRead_;
    // No money goes to a client another workstation has deleted: no list
    // shows a deleted client's account again.
    db::StillAsShown alsoShown;
    db::stillAClient(alsoShown, record.cliCode);
    std::optional<std::int64_t> code;
    const SaveResult result = saveOverRowAsRead(
        services_.db(), asRead, "payment",
        [&] {
          code = office::savePayment(services_.db(), record, shownPayment_, asRead);
          return code.has_value();
        },
        alsoShown);
    setScreenPointer(kPointerArrow);
    if (result == SaveResult::Reload) openExistingPayment(storedPayCode);
    if (result == SaveResult::Refused) messageBox("Record not found in the database. ");
    if (result != SaveResult::Written) return false;
    storedPayCode = *code;
    storedPayAmount = amount;
    storedPayComments = payComments;
    storedPayDate = text(services_.db().scalar("SELECT payDate FROM Payments WHERE payCode = ?", {jet::Value(*code)}));
    payDate = isoOf(storedPayDate);
    rememberPayment();
    services_.OpenClientServices(storedPayCode, 1);
    paymentShown = true;
    services_.isNewPayment = false;
    endNewMode();
    return true;
  } catch (const std::exception& e) {
    setScreenPointer(kPointerArrow);
    messageBox(std::string("savePayment_Error: ") + e.what(), BoxIcon::Exclamation);
    return false;
  }
}

bool ServiceEntry::exitServiceDetails() {
  const BoxStyle ask(BoxButtons::YesNoCancel);
  if (serviceMode) {
    if (serviceDataEntered() && !serviceShown) {
      const BoxAnswer a = messageBox("Do you want to save the new Service? ", ask);
      if (a == BoxAnswer::Yes) return SaveService();
      return a == BoxAnswer::No;
    }
    if (dataHasChangedServices()) {
      const BoxAnswer a = messageBox("Do you want to save the changes to the service? ", ask);
      // Yes saves a changed stored service and keeps the window open on it,
      // so the operator sees the saved charge; leaving again closes it.
      if (a == BoxAnswer::Yes) SaveService();
      return a == BoxAnswer::No;
    }
    return true;
  }
  if (paymentDataEntered() && !paymentShown) {
    const BoxAnswer a = messageBox("Do you want to save the new payment? ", ask);
    if (a == BoxAnswer::Yes) return savePayment();
    return a == BoxAnswer::No;
  }
  if (dataHasChangedPayments()) {
    const BoxAnswer a = messageBox("Do you want to save the changes to the payment? ", ask);
    // Declining the amount question keeps the window open with the change.
    if (a == BoxAnswer::Yes) return savePayment();
    return a == BoxAnswer::No;
  }
  return true;
}

// A typed amount that is refused stays in its box as typed, for the
// operator to mend: put back to the stored amount ("0" for a new entry) it
// would read as an amount that was never typed, and the next save would
// store it. An empty box shows the stored amount, as it always has.
void ServiceEntry::validateCharge() {
  if (parseAmount(chargeText)) return;
  messageBox(kChargeRefusedText);
  if (chargeText.empty()) chargeText = amountText(storedSerCharge);
}

void ServiceEntry::validatePayment() {
  if (parseAmount(paymentText)) return;
  messageBox(kPaymentRefusedText);
  if (paymentText.empty()) paymentText = amountText(storedPayAmount);
}

bool ServiceEntry::switchMode(int index) {
  const BoxStyle ask(BoxButtons::YesNoCancel);
  if (index == 1 && serviceMode) {
    if (serviceDataEntered() && !serviceShown) {
      const BoxAnswer a = messageBox("Do you want to save the new Service? ", ask);
      if (a == BoxAnswer::Cancel) return false;
      if (a == BoxAnswer::Yes && !SaveService()) return false;
      if (a == BoxAnswer::No) clearServiceBoxes();
    } else if (dataHasChangedServices()) {
      const BoxAnswer a = messageBox("Do you want to save the changes to the service? ", ask);
      if (a == BoxAnswer::Cancel) return false;
      if (a == BoxAnswer::Yes && !SaveService()) return false;
    }
    serviceMode = false;
  } else if (index == 0 && !serviceMode) {
    if (paymentDataEntered() && !paymentShown) {
      const BoxAnswer a = messageBox("Do you want to save the new payment? ", ask);
      if (a == BoxAnswer::Cancel) return false;
      if (a == BoxAnswer::Yes && !savePayment()) return false;
      if (a == BoxAnswer::No) clearPaymentBoxes();
    } else if (dataHasChangedPayments()) {
      const BoxAnswer a = messageBox("Do you want to save the changes to the payment? ", ask);
      if (a == BoxAnswer::Cancel) return false;
      if (a == BoxAnswer::Yes && !savePayment()) return false;
    }
    serviceMode = true;
  }
  return true;
}

}  // namespace orvalis::office
