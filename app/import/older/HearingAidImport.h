// One old Instrs row into the office's two levels of hearing aid: the model
// (found or added by name) and the individual aid (found or added by owner,
// model and serial), the aid given the office client its old client went
// to. The aid of an old client the run read and did not import stays out.
#pragma once

#include <cstdint>
#include <string>

#include "import/older/OrvadosImportState.h"

namespace orvalis::jet {
class Connection;
class DbaseFolder;
}  // namespace orvalis::jet

namespace orvalis::import {

// The CliAidCode of the new or existing aid; 0 when the row failed.
std::int64_t importOldHearingAid(jet::Connection& office, jet::DbaseFolder& old, const OldInstrsRow& row);

// The office CliCode of the old client `clientCode`: the client it went to
// when the run has read it (0 when it was not imported), else the one the
// imports' matcher finds firmly for its old row; 0 when there is none.
std::int64_t findOldAidClient(jet::Connection& office, jet::DbaseFolder& old, const std::string& clientCode);

}  // namespace orvalis::import
