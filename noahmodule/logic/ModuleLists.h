// The module's three lists: the NOAH client's sessions that hold
// audiograms, the audiograms of the session clicked last, and the office
// audiometric tests of the office client that matches the NOAH client.
#pragma once

#include <cstdint>

#include "logic/ModuleModel.h"

namespace orvalis::noahmodule {

void ListClientsSessions(ModuleModel& model);
// A click in the session list.
void sessionListClicked(ModuleModel& model);
void ListClientsAudiograms(ModuleModel& model, std::int32_t index);

// The office client of the NOAH client, as the client copy finds it and
// the program at the hand-over: the one the operator confirmed it to be,
// else of its first name (and middle name when there is one) and last
// name, not deleted, holding its NOAH number or its birth day or neither;
// never one born on another day or holding another number; one respelled
// here is found where it holds the NOAH number and the birth date. -1 when
// none, and when several fit (import/common clientsKnownUnasked), by
// whatever particular: which of them it is, the person says. The list of
// office audiograms then stays empty, and its note says why, naming each.
std::int32_t FindClientInOrvalis(ModuleModel& model, noah::Client& cli);
void ListOrvalisAudiograms(ModuleModel& model);
void findOrvalisAudiograms(ModuleModel& model, std::int32_t cliCode);

}  // namespace orvalis::noahmodule
