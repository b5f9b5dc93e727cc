// What both imports do about a client the office database already holds:
// finding it by name and number, and the operator's rule for it (asked
// client by client when the rule says so).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jet/Connection.h"

namespace orvalis::import {

// The rule for an existing client, as the import windows number their options.
enum ExistingClientPolicy { kAddAsNew = 10, kTestsOnly = 11, kSkipClient = 12, kPromptPolicy = 13 };

enum class ExistingClientDecision { AddNew, TestsOnly, Skip, Stop };

// The decision for one existing client. Under the asking rule the operator
// is asked with `report` (what was found) and the box titled `title`: Yes
// adds a new client, No imports the tests to the existing one, Cancel stops.
ExistingClientDecision decideExistingClient(int policy, const std::string& report, const std::string& title);

// Which numbers a client must also share to be the same client.
enum class ClientNumberMatch { Ignored, ClientNo, ClientNoOrSocialSecurity };

// The lowest-coded office client with this first and last name (no last
// name matches an empty one) and, unless ignored, this number; 0 when none.
// Where a number is compared, an empty first name also matches a client
// the imports named "Auto:" and its own code for want of one. Namesakes born on different days are two
// people: with a `birthDate` ("YYYY-MM-DD"), a client whose birth date is
// another is not the one.
std::int64_t findClientByNameAndNumber(jet::Connection& office, const std::string& firstName,
                                       const std::string& lastName, ClientNumberMatch match,
                                       const std::string& number = {}, const std::string& birthDate = {});
// Every such client, lowest code first.
std::vector<std::int64_t> clientsByNameAndNumber(jet::Connection& office, const std::string& firstName,
                                                 const std::string& lastName, ClientNumberMatch match,
                                                 const std::string& number = {}, const std::string& birthDate = {});

}  // namespace orvalis::import
