// What the three imports (the merge of another office, the older program's
// folder, the NOAH XML export) do about a client the office already holds:
// which office client a client of the source is, and the operator's rule
// for it (asked client by client when the rule says so).
//
// One matcher serves the three, each giving its own source's fields: the
// same first and last name (compared as the office would store them, cut to
// its columns, folded by the program's one case rule), then the client
// number, the birth date, the address and the phone. Namesakes born on
// different days are two people. Two clients of one source are two people:
// an office client goes to one source client only, the one it is linked to
// most firmly, whatever the order of the source. A link by the number or
// the birth date is firm; one by no more than the name, the address or the
// phone is weak (a mother and daughter of one name share an address and a
// phone), and the imports put it to the person with both sides shown.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "jet/Connection.h"

namespace orvalis::import {

// The rule for an existing client, as the import windows number their options.
enum ExistingClientPolicy { kAddAsNew = 10, kTestsOnly = 11, kSkipClient = 12, kPromptPolicy = 13 };

enum class ExistingClientDecision { AddNew, TestsOnly, Skip, Stop };

// The decision for one existing client. Under the asking rule the operator
// is asked with `report` (what was found, also what the log says) and
// `shown` (what the box alone adds: both sides of a weak link), in the box
// titled `title`: Yes adds a new client, No imports the tests to the
// existing one, Cancel stops.
ExistingClientDecision decideExistingClient(int policy, const std::string& report, const std::string& title,
                                            const std::string& shown = {});

// How the client number narrows the office clients that may be the one.
enum class ClientNumberMatch {
  Ignored,                   // any number (the same one is a link)
  ClientNo,                  // the same client number, also when empty
  ClientNoOrSocialSecurity,  // the same client or social security number, also when empty
  ClientNoWhereHeld,         // the same client number where the office client holds one
};

// The lowest-coded office client with this first and last name (no last
// name matches an empty one) and, as `match` says, this number; 0 when none.
// Where a number must be the same, an empty first name also matches a
// client the imports named "Auto:" and its own code for want of one. With a
// `birthDate` ("YYYY-MM-DD"), a client born on another day is not the one.
// The texts are compared as given: MatchClients cuts them as stored.
std::int64_t findClientByNameAndNumber(jet::Connection& office, const std::string& firstName,
                                       const std::string& lastName, ClientNumberMatch match,
                                       const std::string& number = {}, const std::string& birthDate = {});
// Every such client, lowest code first.
std::vector<std::int64_t> clientsByNameAndNumber(jet::Connection& office, const std::string& firstName,
                                                 const std::string& lastName, ClientNumberMatch match,
                                                 const std::string& number = {}, const std::string& birthDate = {});

// What tells a client apart from a namesake.
struct ClientParticulars {
  std::string number;   // client number, or social security number where that is the code
  std::string born;     // "YYYY-MM-DD", empty when not known
  std::string address;  // the street
  std::string phone;    // the home phone
};
// An office client's, as stored.
ClientParticulars heldParticulars(jet::Connection& office, std::int64_t client);
// "client number 7, born 1950-01-01, 4 D St, phone 555-1111", for a question.
std::string describedParticulars(const ClientParticulars& particulars);
// A weak pair for a question, one line a side: "<name>\n   here: ...\n   <sourceSide>: ...".
std::string describedPair(const std::string& name, const ClientParticulars& here, const ClientParticulars& source,
                          const std::string& sourceSide);

// The question about one weakly linked pair (`pair` as describedPair gives
// it), answered Yes (the source client is taken as the one found here, by
// the rule named `rule`) or No (it is added as a new client).
std::string weakPairQuestion(const std::string& pair, const std::string& rule);

// A client of an import's source, with its texts as the source holds them.
struct SourceClient {
  std::int64_t key = 0;  // the source's own for it, one per client of the run
  std::string first, last;
  ClientNumberMatch numberMatch = ClientNumberMatch::Ignored;
  ClientParticulars particulars;
};

// The office client a source client is.
struct ClientMatch {
  std::int64_t existing = 0;  // 0 when none is
  bool weak = false;          // linked by no more than the name, address or phone
  ClientParticulars held;     // the existing client's
  ClientParticulars source;   // the source client's, as the office would store them
  // None is, and a namesake here was born on another day: its code and
  // birth date, for the log.
  std::int64_t namesake = 0;
  std::string namesakeBorn;
  // None is, and a namesake here is another source client's match: its code.
  std::int64_t standsForOther = 0;
};

// The matches of a whole source, worked out at once before the import
// writes: each office client goes to the source client it is most firmly
// linked to (of equals, the earliest in `clients`), and each source client
// takes the most firmly linked office client left to it (of equals, the
// lowest code). Clients the import adds afterwards are nobody's match.
class ClientMatches {
 public:
  ClientMatches() = default;
  ClientMatches(jet::Connection& office, const std::vector<SourceClient>& clients);
  // The match of the source client `key`; none for a key not matched.
  const ClientMatch& of(std::int64_t key) const;

 private:
  std::map<std::int64_t, ClientMatch> matches_;
};

// The text as the office's `column` of `table` stores it: cut to the
// column's size.
std::string storedText(jet::Connection& office, const std::string& table, const std::string& column,
                       const std::string& text);

}  // namespace orvalis::import
