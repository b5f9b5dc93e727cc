// The run of the older-program import: the log block, the client phase (each
// old client with its audiograms), the hearing-aid phase (each old aid with
// its model and tests) and the closing box. Each old client and each old aid
// is stored whole or not at all, several of them to a commit: the log and
// the counters report them one by one, and a Cancel or a crash keeps what
// was committed without leaving half a client or aid.
#pragma once

#include <string>

namespace orvalis::jet {
class Connection;
}

namespace orvalis::import {

void ImportOrvadosDatabase(const std::string& sourceDir);

// The question the window asks before a run.
std::string importQuestionText();

}  // namespace orvalis::import
