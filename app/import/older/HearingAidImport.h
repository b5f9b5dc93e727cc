// One old Instrs row into the office's two levels of hearing aid: the model
// (found or added by name) and the individual aid (found or added by owner,
// model and serial), the aid given the office client its old client went
// to. The aid of an old client the run read and did not import stays out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "import/common/CopiedRecords.h"
#include "import/common/ExistingAids.h"

#include "import/older/OrvadosImportState.h"

namespace orvalis::jet {
class Connection;
class DbaseFolder;
}  // namespace orvalis::jet

namespace orvalis::import {

// What the run does with an old Instrs row, decided before its unit opens:
// its owner here, the office aid it is (the one an earlier run linked to
// its ACode, the owner's of its model and serial number or one held by no
// one, or one another client holds) and the person's answers: whether to
// move an aid another client holds here to the old aid's owner, and
// whether to take a change the old folder made to an aid an earlier run
// copied. Questions are asked after `beforeQuestion`, which lets the
// office go.
struct OldAidPlan {
  std::int64_t owner = 0;
  std::int64_t model = 0;  // the office's model found, 0 when it is added
  FoundAid found;
  FoundAidAnswers answers;
  std::vector<jet::Field> own;  // the aid's own values as the copy stores them
  std::string seen;
  SourceRecord record;
  bool stopped = false;  // the person stopped the import
};
OldAidPlan planOldHearingAid(jet::Connection& office, jet::DbaseFolder& old, const OldInstrsRow& row,
                             const std::function<void()>& beforeQuestion);

// The CliAidCode of the new or existing aid; 0 when the row failed.
std::int64_t importOldHearingAid(jet::Connection& office, const OldInstrsRow& row, const OldAidPlan& plan);

// The office CliCode of the old client `clientCode`: the client it went to
// when the run has read it (0 when it was not imported), else the one the
// imports' matcher finds firmly for its old row; 0 when there is none.
std::int64_t findOldAidClient(jet::Connection& office, jet::DbaseFolder& old, const std::string& clientCode);

}  // namespace orvalis::import
