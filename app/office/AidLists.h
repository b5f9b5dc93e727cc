// The individual hearing aids as the client tab lists them: the item text of
// an aid, the available aids and a client's aids, an aid's owner, and the
// writes that give an aid to a client or take it back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jet/Connection.h"
#include "office/FormControls.h"

namespace orvalis::office {

// "ABC." padded to 16, " S/N: S1." padded to 22, " Ear: L.": each part
// left out when its field is empty; models and serials longer than 15
// characters get no padding.
std::string aidItemText(const std::string& model, const std::string& serial, const std::string& ear);

// Aids of live models that belong to no client, in the settings' order of
// available aids (the default when it names an unknown column).
std::vector<ListItem> availableAids(jet::Connection& db, const std::string& sortOrder);
// The aids of one client, by model and serial number.
std::vector<ListItem> clientsAids(jet::Connection& db, std::int64_t cliCode);

// Writes the aid's owner (nullopt: available). True when the row changed.
bool setAidOwner(jet::Connection& db, std::int64_t cliAidCode, std::optional<std::int64_t> cliCode);

// The aids of one model as its list shows them: "* " for an aid with
// repair records (two blanks otherwise), its place, serial, ear, type and
// owner, in the settings' order of a model's aids.
std::string modelAidItemText(bool repaired, int place, const std::string& serial, const std::string& ear,
                             const std::string& type, const std::string& owner);
// An aid of the model's list, with its CliCode as stored when it was listed.
struct ModelAid {
  ListItem item;
  jet::Value cliCode;
};
std::vector<ModelAid> modelAids(jet::Connection& db, std::int64_t aidCode, const std::string& sortOrder);

// The number of individual aids of live models.
int totalAids(jet::Connection& db);

}  // namespace orvalis::office
