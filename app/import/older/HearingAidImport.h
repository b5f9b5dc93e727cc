// One old Instrs row into the office's two levels of hearing aid: the model
// (found or added by name) and the individual aid (found or added by model
// and serial), the new aid given the office client that owned it in the old
// program.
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

// The office CliCode of the old client `clientCode`, found by name and
// number; 0 when there is none.
std::int64_t findOldAidClient(jet::Connection& office, jet::DbaseFolder& old, const std::string& clientCode);

}  // namespace orvalis::import
