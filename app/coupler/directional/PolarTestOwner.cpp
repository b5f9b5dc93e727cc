/*
 * Looks up whom a directional test belongs to and words it for the status bar. The aid is read
 * before the client because its row can replace the client code that the second query uses. The
 * panel texts then work from the filled struct alone.
 */
#include "coupler/directional/PolarTestOwner.h"

#include "coupler/AidEar.h"
#include "db/OfficeDatabaseFile.h"
#include "jet/Connection.h"

namespace orvalis::directional {

PolarTestOwner readPolarTestOwner(std::int64_t clientCode, std::int64_t aidCode) {
  PolarTestOwner owner;
  owner.clientCode = clientCode;
  owner.aidCode = aidCode;
  auto db = db::currentDatabase();
  if (aidCode > 0) {
    // The left joins keep the CliAid row when its model or manufacturer has no match, so the
    // serial number, ear and client are still read.
    const auto rows = db->query(
        "SELECT CliAid.CliCode AS CliCode, CliAid.AidSerialNo AS AidSerialNo, CliAid.AidEar AS AidEar, "
        "HearingAid.AidModel AS AidModel, Manufacturer.ManName AS ManName FROM CliAid "
        "LEFT JOIN HearingAid ON HearingAid.AidCode = CliAid.AidCode "
        "LEFT JOIN Manufacturer ON Manufacturer.ManCode = HearingAid.ManCode WHERE CliAid.CliAidCode = ?",
        {aidCode});
    if (!rows.empty()) {
      const auto& r = rows.front();
      // A null CliCode becomes -1 and displaces the caller's code too, so the client query is
      // skipped and the client texts stay empty.
      owner.clientCode = r["CliCode"].isNull() ? -1 : r["CliCode"].asInteger();
      owner.serialNo = r["AidSerialNo"].asText();
      owner.ear = r["AidEar"].asText();
      owner.model = r["AidModel"].asText();
      owner.manufacturer = r["ManName"].asText();
    }
  }
  if (owner.clientCode > 0) {
    const auto rows = db->query("SELECT CliName, CliLastName, CliNo, CliBirthDate FROM Client WHERE CliCode = ?",
                                {owner.clientCode});
    if (!rows.empty()) {
      const auto& r = rows.front();
      owner.clientFirstName = r["CliName"].asText();
      owner.clientLastName = r["CliLastName"].asText();
      owner.clientNumber = r["CliNo"].asText();
      owner.clientBirthDate = r["CliBirthDate"].asText();
    }
  }
  return owner;
}

std::string clientPanelText(const PolarTestOwner& owner) {
  if (owner.clientCode <= 0) return "Client: N/A";
  return "Client: " + owner.clientFirstName + " " + owner.clientLastName;
}

std::int32_t earOfAid(const PolarTestOwner& owner) { return coupler::earNamedByAid(owner.ear); }

// The ear comes from the test, not from owner.ear; a value other than 1 reads as left.
std::string aidPanelText(const PolarTestOwner& owner, std::int32_t selectedEar) {
  const std::string aid = owner.manufacturer + " " + owner.model + " " + owner.serialNo;
  return (selectedEar == 1 ? "Hearing Aid (RIGHT EAR):" : "Hearing Aid (LEFT EAR):") + aid;
}

}  // namespace orvalis::directional
