// The client and the hearing aid of an ANSI session, read from the office
// database: the program-wide current-client and current-aid details, which
// the quick-entry windows fill too and the session window, the saver and the
// reports read, and their copies in the session record. Also the text of a
// battery chemistry code.
#pragma once

#include <cstdint>
#include <string>

namespace orvalis::ansi {

struct CurrentClientDetails {
  std::int32_t clientCode = 0;
  std::string firstName, lastName, clientNumber;
  std::string address, city, state, zipCode, country, birthDate, phone;
  std::int16_t quickEntry = 0;
};
CurrentClientDetails& currentClientDetails();

struct CurrentAidDetails {
  std::int32_t clientAidCode = 0;
  std::int32_t modelCode = 0;
  std::int32_t clientCode = -1;
  std::string manufacturer, model, serialNo, ear, aidType, subtype;
  std::string batterySize, batteryType, comment, warrantyDate, purchaseDate;
  std::int16_t flag = 0;
};
CurrentAidDetails& currentAidDetails();

// Reads the client row into the current-client details and the session.
// A code that no row holds leaves the details cleared and the session as it was.
void GetANSIClientData(std::int32_t clientCode);
// Reads the client-aid row with its model and manufacturer.
void GetANSIAidData(std::int32_t clientAidCode);

// The client and aid a session window opens for, read afresh into the
// current details and the session: the aid `clientAidCode`, and as client
// the test's own `testClientCode` when it names one, else the aid's owner,
// else the opener's `openerClientCode`. These tables outlive every window,
// so what no row names is left empty: an earlier session's client or aid
// never stands in for it. The session is of the ear its aid is fitted to
// when the aid's row names one; otherwise it keeps the ear it had. Called
// after the session's settings are reset, so that the aid's ear stands.
void readSessionOwner(std::int32_t testClientCode, std::int32_t clientAidCode, std::int32_t openerClientCode);

// The session's ear in words, as the settings window names it: "Right" for
// 1, "Left" for any other value. The session's ear (`AnsiSession::ear`) is
// the one ear of the session: the settings window shows and changes it, the
// analyzer's parameter block sends it, its read-out rewrites it, and the
// status bar and the report say it.
std::string sessionEarName(std::int32_t ear);

// The session window's aid panel: the aid's maker, model and serial number
// and the session's ear.
std::string sessionAidStatusText();

std::string getBatteryChemistryText(std::int16_t code);

}  // namespace orvalis::ansi
