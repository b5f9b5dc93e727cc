// One old client row into an office client: the whole name split into first
// and last name, the four address lines into street, city, state and zip, a
// client the office already holds found and treated by the operator's policy.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "import/older/OrvadosImportState.h"

namespace orvalis::jet {
class DbaseFolder;
}  // namespace orvalis::jet

namespace orvalis::jet {
class Connection;
}

namespace orvalis::import {

// True for a code of the form ###-##-#### (a social-security number).
bool isSocSecClientCode(const OldClientRow& row);
bool isSocSecCode(const std::string& code);

struct ClientName {
  std::string first;
  std::string last;
  bool split = false;  // the name held a blank or a comma
};
// "Doe, Jane" and "Jane Doe" both give Jane / Doe; a comma wins over a blank.
// The name is trimmed first. Quotes and apostrophes stay as written
// ("O'Neil"): every lookup binds its values.
ClientName splitClientName(const std::string& name);

// The old client rows of a folder matched with the office's clients by the
// imports' one matcher: the name as split (and as the office would store
// it), the code as client or social security number, the street and the
// phone. Each row is keyed by its place in `rows`; a row with neither a
// name nor a code is left to findOldClient. With the `old` folder, a
// namesake here that holds the audiograms an earlier import stored for an
// old client is found by them, whatever code either holds now.
ClientMatches matchOldClients(jet::Connection& office, const std::vector<OldClientRow>& rows,
                              jet::DbaseFolder* old = nullptr);

// The office client the old client row is: its match among `matches`
// (keyed `key`), or, for a row with neither a name nor a code, the client
// found by its address, phone and notes. `namelessFound` holds the clients
// found or added for such rows before in the run: none of them is found
// again, as two rows alike are two clients.
ClientMatch findOldClient(jet::Connection& office, const OldClientRow& row, const ClientMatches& matches,
                          std::int64_t key, std::set<std::int64_t>& namelessFound);

// The rule for clients found here that the window's options give (10 to 13).
int oldClientPolicy();

// The street of an old client row as the office stores it: parsed from the
// four address lines, at most 250 characters. A new client is stored with
// it and a client of the row is found by it.
std::string oldClientStreet(const OldClientRow& row);

// Before the client phase writes: where the rule takes a client found here
// without asking ("Add only the tests of client", "Do not import any
// information"), asks the person about every old client linked to an office
// client by no more than the name, address or phone, with both sides shown,
// and takes the answers into `matches`; where an old client may be any of
// several office clients, each is listed. False when the person stopped
// the import.
bool askAboutWeakOldClients(jet::Connection& office, const std::vector<OldClientRow>& rows, ClientMatches& matches);

// What the run does with an old client row, decided before its unit opens:
// its match (`found`, as findOldClient gives it for the row keyed `key` of
// `matches`), and for a client found here the rule's decision, asked under
// "Prompt what to do" (after `beforeQuestion`, which lets the office go),
// where each client here the old one may be is shown in turn. The plan's
// match is the client the decision is about.
struct OldClientPlan {
  ClientMatch match;
  std::optional<ExistingClientDecision> decision;  // for a client found here
  std::string refusedWhy;  // how the client here the person refused was linked to it
};
OldClientPlan planOldClient(jet::Connection& office, const OldClientRow& row, ClientMatches& matches, std::int64_t key,
                            const ClientMatch& found, const std::function<void()>& beforeQuestion);

// The office CliCode the old client went to (new or existing), or -2 when
// nothing of it is to be imported. `plan` is the row's, from planOldClient.
std::int64_t importOldClient(jet::Connection& office, const OldClientRow& row, const OldClientPlan& plan);

}  // namespace orvalis::import
