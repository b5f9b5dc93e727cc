/*
 * Keeps track of whose aid a session measures, in two program-wide records and in their copies
 * inside the session record. Each reader clears its own record, runs one query and copies the row
 * into the session only when a row was found. The session opener clears all three places, reads
 * the aid first because the aid's row can name both the ear and the client, and then reads the
 * client. The remaining functions turn ear, aid and battery codes into text for display.
 */
#include "ansisession/AnsiClientAid.h"

#include <exception>

#include "ansisession/AnsiSession.h"
#include "coupler/AidEar.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"
#include "shell/MessageBox.h"

namespace orvalis::ansi {

// One instance, made on first use; callers get a reference, so a change made through it is seen by
// all of them.
CurrentClientDetails& currentClientDetails() {
  static CurrentClientDetails details;
  return details;
}

CurrentAidDetails& currentAidDetails() {
  static CurrentAidDetails details;
  return details;
}

std::string sessionEarName(std::int32_t ear) { return ear == 1 ? "Right" : "Left"; }

// Maker, model and serial number come from the current-aid record, but the ear comes from the
// session, which can differ from the aid's own ear text.
std::string sessionAidStatusText() {
  const CurrentAidDetails& aid = currentAidDetails();
  return "Aid: " + aid.manufacturer + " " + aid.model + " " + aid.serialNo + ". Ear: " +
         sessionEarName(ansiSession().ear);
}

namespace {

// Turns a null column into empty text, so the detail records need no separate mark for a missing
// value.
std::string textOf(const jet::Row& row, std::string_view column) {
  const jet::Value& v = row[column];
  return v.isNull() ? std::string() : v.asText();
}

void reportReadError(const std::string& prefix, const std::exception& e) {
  messageBox(prefix + "There is an error occured " + "getting client Information. " + e.what() + " 0");
}

}  // namespace

// The record is cleared before the query, so neither a missing row nor an error leaves the
// previous client in it. No column fills phone or quickEntry; they go back to empty and 0.
void GetANSIClientData(std::int32_t clientCode) {
  CurrentClientDetails& c = currentClientDetails();
  c = CurrentClientDetails{};
  try {
    auto db = db::currentDatabase();
    const auto rows = db->query("SELECT * FROM Client WHERE CliCode = ?", {clientCode});
    if (rows.empty()) return;
    const jet::Row& row = rows.front();
    c.clientCode = static_cast<std::int32_t>(row["CliCode"].asInteger(0));
    c.firstName = textOf(row, "CliName");
    c.lastName = textOf(row, "CliLastName");
    c.address = textOf(row, "CliAddress");
    c.city = textOf(row, "CliCity");
    c.state = textOf(row, "CliState");
    c.zipCode = textOf(row, "CliZipCode");
    c.country = textOf(row, "CliCountry");
    c.birthDate = textOf(row, "CliBirthDate");
    c.clientNumber = textOf(row, "CliNo");
    // Copied only after every column has been read, so an error while reading leaves the session
    // untouched.
    AnsiSession& s = ansiSession();
    s.clientCode = c.clientCode;
    s.clientFirstName = c.firstName;
    s.clientLastName = c.lastName;
    s.clientAddress = c.address;
    s.clientCity = c.city;
    s.clientState = c.state;
    s.clientZipCode = c.zipCode;
    s.clientCountry = c.country;
    s.clientBirthDate = c.birthDate;
    s.clientNumber = c.clientNumber;
  } catch (const std::exception& e) {
    reportReadError("GetANSIClientData_Error: ", e);
  }
}

void GetANSIAidData(std::int32_t clientAidCode) {
  CurrentAidDetails& a = currentAidDetails();
  a = CurrentAidDetails{};
  // Here 0 means that no row was read, while -1, set below, means a row whose owner is null.
  // readSessionOwner takes both as no owner.
  a.clientCode = 0;
  try {
    auto db = db::currentDatabase();
    // The left joins keep the client-aid row even when its model or manufacturer has no row; those
    // columns then read as empty text, and the model code as 0.
    const auto rows = db->query(
        "SELECT CliAid.CliAidCode, CliAid.CliCode, CliAid.AidSerialNo, CliAid.AidEar, HearingAid.AidCode,"
        " HearingAid.AidModel, HearingAid.AidType, HearingAid.AidSubType, HearingAid.AidBattSize,"
        " HearingAid.AidBattType, HearingAid.AidComment, CliAid.HAWarrantyDate, CliAid.HAPurchaseDate,"
        " Manufacturer.ManName"
        " FROM CliAid LEFT JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode"
        " LEFT JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode"
        " WHERE CliAid.CliAidCode = ?",
        {clientAidCode});
    if (rows.empty()) return;
    const jet::Row& row = rows.front();
    a.clientCode = row["CliCode"].isNull() ? -1 : static_cast<std::int32_t>(row["CliCode"].asInteger(0));
    a.clientAidCode = static_cast<std::int32_t>(row["CliAidCode"].asInteger(0));
    a.modelCode = static_cast<std::int32_t>(row["AidCode"].asInteger(0));
    a.manufacturer = textOf(row, "ManName");
    a.model = textOf(row, "AidModel");
    a.serialNo = textOf(row, "AidSerialNo");
    a.ear = textOf(row, "AidEar");
    a.aidType = textOf(row, "AidType");
    a.subtype = textOf(row, "AidSubType");
    a.batterySize = textOf(row, "AidBattSize");
    a.batteryType = textOf(row, "AidBattType");
    a.comment = textOf(row, "AidComment");
    a.warrantyDate = textOf(row, "HAWarrantyDate");
    a.purchaseDate = textOf(row, "HAPurchaseDate");
    AnsiSession& s = ansiSession();
    s.aidManufacturer = a.manufacturer;
    s.aidModel = a.model;
    s.aidSerialNo = a.serialNo;
    s.aidBatterySizeText = a.batterySize;
    s.aidBatteryTypeText = a.batteryType;
    s.aidClientCode = a.clientCode;
    s.clientAidCode = a.clientAidCode;
    // readSessionOwner takes the session's ear from this text right after the read.
    s.aidEarText = a.ear;
  } catch (const std::exception& e) {
    reportReadError("GetANSIAidData_Error: ", e);
  }
}

// The first code above 0 wins, in the order test, aid's owner, opener: with 0, 12 and 7 the client
// is 12, and with 0, -1 and 7 it is 7.
void readSessionOwner(std::int32_t testClientCode, std::int32_t clientAidCode, std::int32_t openerClientCode) {
  AnsiSession& s = ansiSession();
  s.clientCode = 0;
  s.clientFirstName.clear();
  s.clientLastName.clear();
  s.clientNumber.clear();
  s.clientAddress.clear();
  s.clientCity.clear();
  s.clientState.clear();
  s.clientZipCode.clear();
  s.clientCountry.clear();
  s.clientBirthDate.clear();
  s.clientAidCode = clientAidCode > 0 ? clientAidCode : 0;
  s.aidClientCode = -1;
  s.aidEarText.clear();
  s.aidManufacturer.clear();
  s.aidModel.clear();
  s.aidSerialNo.clear();
  s.aidBatteryTypeText.clear();
  s.aidBatterySizeText.clear();
  // Cleared here as well, because the aid reader is skipped for a code of 0 or less, and an
  // earlier aid's owner would then be picked as client below.
  currentAidDetails() = CurrentAidDetails{};
  currentClientDetails() = CurrentClientDetails{};
  if (clientAidCode > 0) GetANSIAidData(clientAidCode);
  // A result of 0 means the aid's text names no ear, and the session's ear stays.
  if (const std::int32_t ear = coupler::earNamedByAid(s.aidEarText)) s.ear = ear;
  std::int32_t clientCode = testClientCode;
  // Relies on the aid having been read above; asking earlier would find only the cleared record.
  if (clientCode <= 0) clientCode = currentAidDetails().clientCode;
  if (clientCode <= 0) clientCode = openerClientCode;
  if (clientCode <= 0) return;
  // A code no row holds still names the session's client, as it was stored.
  s.clientCode = clientCode;
  GetANSIClientData(clientCode);
}

// Code 0 is an answer of its own, "None", whereas a code absent from the list, such as 21, gives
// "Unknown".
std::string getBatteryChemistryText(std::int16_t code) {
  switch (code) {
    case 0: return "None";
    case 9: return "10A/230 Zinc";
    case 10: return "312 Silver";
    case 11: return "312 Mercury";
    case 12: return "312 Zinc-Air";
    case 13: return "13 Silver";
    case 14: return "13 Mercury";
    case 15: return "13 Zinc-Air";
    case 16: return "76 Silver";
    case 17: return "675 Mercury";
    case 18: return "675 Zinc-Air";
    case 19: return "41 Mercury";
    case 20: return "AA";
    case 50: return "Unspec. Zinc";
    case 51: return "Unspec. Silver";
    case 61: return "10A Zinc";
    case 62: return "10A Silver";
    case 63: return "230 Zinc";
    case 64: return "230 Silver";
    case 65: return "AA Zinc";
    case 66: return "AA Silver";
    case 67: return "5A zinc";
    case 68: return "5A Silver";
    default: return "Unknown";
  }
}

}  // namespace orvalis::ansi
