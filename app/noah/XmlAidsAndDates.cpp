#include "noah/XmlAidsAndDates.h"

#include <cctype>

#include "db/ClientLinks.h"
#include "db/HeldModels.h"
#include "db/StillAsShown.h"
#include "import/common/ExistingAids.h"
#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "mapping/MappingErrors.h"
#include "mapping/OfficeColumns.h"
#include "shell/GeneralFormats.h"
#include "shell/RecordFailures.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis::noahxml {

namespace {

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

import::SourceRecord xmlAidRecord(const std::string& clientNumber, const std::string& model,
                                  const std::string& serial) {
  return {db::kNoahLinks, clientNumber, "HearingAid", model + "\t" + serial};
}

bool SaveXMLAidToOrvalis(const XmlHearingAid& aid, import::TakenAids* run) {
  if (aid.model.empty()) return true;
  HourglassScope busy;
  try {
    auto db = jet::ConnectionRegistry::shared(shellState().currentDatabasePath);
    // Filed under the client only while it is one: another workstation may
    // have deleted it since the import matched the file's client with it.
    db::StillAsShown owner;
    if (aid.clientCode != -1) db::stillAClient(owner, aid.clientCode);
    std::int64_t held = 0;
    const db::Acted acted = db::actOnStillAsShown(*db, owner, [&] {
      // Looked up by the texts as they are stored, cut to their columns, so a
      // second import finds what the first one stored.
      const std::string model = noahmodule::cutToColumn(*db, "HearingAid", "AidModel", db::typedName(aid.model));
      const std::string serial = noahmodule::cutToColumn(
          *db, "CliAid", "AidSerialNo", db::typedName(aid.serialNo.empty() ? "Orvalis-0001" : aid.serialNo));
      // The hand-over names no maker: by the name only while one maker alone
      // has it, or the model with none.
      std::int64_t aidCode = import::findHeldModel(*db, model, jet::Value(), false);
      if (aidCode == 0) aidCode = db->insert("HearingAid", {{"AidModel", model}});
      const std::int64_t ownerCode = aid.clientCode == -1 ? import::kNoOwner : aid.clientCode;
      held = import::takeHeldAid(*db, {aidCode, serial, ownerCode, aid.ear},
                                 run ? run->asAidsOfRun() : import::AidsOfRun())
                 .code;
      // Another client's, of this model and serial: moved here or left
      // there, as the person answered, while it is still that aid.
      if (held == 0 && aid.heldElsewhere > 0 &&
          !db->scalar("SELECT CliAidCode FROM CliAid WHERE CliAidCode = ? AND AidCode = ?",
                      {jet::Value(static_cast<long long>(aid.heldElsewhere)), aidCode})
               .isNull()) {
        held = aid.heldElsewhere;
        if (aid.moveHere && ownerCode > 0) db->update("CliAid", {{"CliCode", ownerCode}}, "CliAidCode", held);
        else if (!aid.sourceClient.empty())
          import::rememberAidKept(*db, xmlAidRecord(aid.sourceClient, model, serial), held, ownerCode);
      }
      if (held == 0) {
        held = db->insert("CliAid", {{"AidCode", aidCode},
                                     {"CliCode", aid.clientCode == -1 ? jet::Value() : jet::Value(aid.clientCode)},
                                     {"HAComment", aid.comment},
                                     {"AidSerialNo", serial},
                                     {"AidEar", aid.ear}});
      }
      if (!aid.sourceClient.empty()) {
        const import::SourceRecord record = xmlAidRecord(aid.sourceClient, model, serial);
        import::rememberCopy(*db, record, import::kAidCopies, held, import::fingerprintOf(record.key));
      }
      return true;
    });
    if (acted.departure) {
      db::tellDeparture(*acted.departure, "the hearing aid was not stored");
      return false;
    }
    if (run) run->take(held);
    return true;
  } catch (...) {
    noahmodule::rethrowIfOfficeRefused();  // the import run stops there, with one box
    const noahmodule::Failure f = noahmodule::currentFailure();
    sayRecordFailure("SaveXMLAidToOrvalis_Error: " + f.description + ". " + std::to_string(f.number));
    return false;
  }
}

std::optional<LocalDateTime> xmlDateText(std::string_view text) {
  if (text.size() < 8 || !allDigits(text.substr(0, 8))) return std::nullopt;
  const int year = std::stoi(std::string(text.substr(0, 4)));
  const int month = std::stoi(std::string(text.substr(4, 2)));
  const int day = std::stoi(std::string(text.substr(6, 2)));
  if (!isValidCalendarDate(year, month, day)) return std::nullopt;
  return LocalDateTime{year, month, day, 0, 0, 0, 0};
}

std::optional<LocalDateTime> xmlTimeText(std::string_view text) {
  const std::string_view t = text.size() > 8 ? text.substr(text.size() - 8) : text;
  if (t.size() != 8 || t[2] != ':' || t[5] != ':') return std::nullopt;
  if (!allDigits(t.substr(0, 2)) || !allDigits(t.substr(3, 2)) || !allDigits(t.substr(6, 2))) return std::nullopt;
  const int hour = std::stoi(std::string(t.substr(0, 2)));
  const int minute = std::stoi(std::string(t.substr(3, 2)));
  const int second = std::stoi(std::string(t.substr(6, 2)));
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return LocalDateTime{1899, 12, 30, hour, minute, second, 0};
}

std::string shownXmlDate(const std::optional<LocalDateTime>& date) {
  if (!date) return std::string();
  return generalDateText(*date);
}

}  // namespace orvalis::noahxml
