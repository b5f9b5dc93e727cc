// The run of the older-program import: the log block, the client phase (each
// old client with its audiograms), the hearing-aid phase (each old aid with
// its model and tests) and the closing box. Each old client and each old aid
// is stored whole or not at all, several of them to a commit: the log and
// the counters report them one by one, and a Cancel or a crash keeps what
// was committed without leaving half a client or aid.
#pragma once

#include "import/common/StepProgress.h"

#include <string>

namespace orvalis::jet {
class Connection;
}

namespace orvalis::import {

void ImportOrvadosDatabase(const std::string& sourceDir);

// The question the window asks before a run.
std::string importQuestionText();

// The window's note on the old aids the office holds already.
inline constexpr const char* kOldFoundAidsNote =
    "Note: An aid found here gets only the tests it lacks; another client's aid moves only if you say so.";

// What "Add all client information as new" would add a second time: the
// folder's clients the office holds already, and their audiograms. Reads
// the folder and the office; writes nothing. Throws when either cannot be
// read. `progress`, when given, is told of each old client looked at (twice).
struct ClientsAddedAgain {
  long long clients = 0;
  long long audiograms = 0;
};
ClientsAddedAgain countClientsAddedAgain(const std::string& sourceDir, StepProgress* progress = nullptr);
std::string addedAgainQuestion(const ClientsAddedAgain& again, const std::string& sourceDir);
// Under the policy "Add all client information as new" (10), asks the
// question when the folder holds clients the office has: true to go on
// (also when there are none, and when the folder cannot be read, which the
// run then reports), false on No, or when the person cancels the step
// while it looks for the folder's clients here (the window shows how far
// it is, where that takes more than a moment). False, with one box and
// nothing read or asked, while another import runs on the office.
bool confirmClientsAddedAgain(const std::string& sourceDir, int policy);

}  // namespace orvalis::import
