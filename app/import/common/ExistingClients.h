// What the three imports (the merge of another office, the older program's
// folder, the NOAH XML export) do about a client the office already holds:
// which office client a client of the source is, and the operator's rule
// for it (asked client by client when the rule says so).
//
// One matcher serves the three, and the NOAH module's copy of a client,
// each giving its own source's fields. The source's own number for the
// client (the NOAH client number, the source's client number or code) is
// the key: an office client holding it is the client's candidate first,
// whatever its name or birth date. Then the same first and last name
// (compared as the office would store them, cut to its columns, folded by
// the program's one case rule), the birth date, the address and the phone.
// Namesakes born on different days are two people, unless they hold one
// number. A client deleted here is nobody's match: what an import filed on
// it no window would show (the one exception is a client the source holds
// as deleted itself, whose deleted copy here is found again). Two clients
// of one source are two people: an office client goes to one source client
// only, the one it is linked to most firmly, whatever the order of the
// source. A link by the number or the birth date, the name the same and
// nothing else telling against it, is firm, and so is one to an office
// client that holds the source client's own records (an earlier run copied
// them there or put them there on the person's word): the records are the
// identity, whatever number the source gives her now, but where her number
// was given or changed since, the person sees both sides first; any other
// is weak (a
// mother and daughter of one name share an address and a phone; a number
// held under another name or birth date may be a typing slip or another
// person), and the imports put it to the person with both sides shown,
// before they write. Once linked, the office client keeps the source's
// number where it holds none, so that the next import, and the NOAH
// hand-over, find it by it; a pair the person confirmed although the two
// differ (another birth date or name, another number held here) is kept as
// they saw it (db/ClientLinks.h), and the next import of the same source
// client takes it as a firm link, without asking again.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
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
  // Any number: the same one is a firm link, and an office client holding
  // another is at most a weak one (the office keeps in that column what a
  // clerk typed, another program's code or another office's number).
  ClientNoOrAsked,
};

// The office clients with this first and last name (no last name matches an
// empty one) and, as `match` says, this number, lowest code first. Where a
// number must be the same, an empty first name also matches a client the
// imports named "Auto:" and its own code for want of one. With a
// `birthDate` ("YYYY-MM-DD"), a client born on another day is not one of
// them. A deleted client is found only `withDeleted`.
// The texts are compared as given: ClientMatches cuts them as stored.
std::vector<std::int64_t> clientsByNameAndNumber(jet::Connection& office, const std::string& firstName,
                                                 const std::string& lastName, ClientNumberMatch match,
                                                 const std::string& number = {}, const std::string& birthDate = {},
                                                 bool withDeleted = false);

// What tells a client apart from a namesake.
struct ClientParticulars {
  std::string number;   // client number, or social security number where that is the code
  std::string born;     // "YYYY-MM-DD", empty when not known
  std::string address;  // the street
  std::string phone;    // the home phone
  // Of a client of this office: the tests it holds ("2 tests, the last of
  // 2024/03/03"), empty for none, so that two clients alike are told apart.
  std::string tests = {};
};
// "number 7, born 1950/01/01, phone 555-1111" (the birth date in the
// office's date format), for a question.
std::string describedParticulars(const ClientParticulars& particulars);

// "Ann Lee (Client Code: 4), no number, no birth date, 2 tests, the last of
// 2024/03/03": an office client as a question shows it beside the others a
// source client may be, so that the person can tell them apart (by the code
// where nothing else differs). Empty for a code no client holds. Throws
// jet::DbError.
std::string describedCandidate(jet::Connection& office, std::int64_t client);

// Where a source client may be any of several office clients
// (`candidates`, as ClientMatches::candidatesOf gives them), what a
// question about one of them (`asked`) shows of all: "\n\n2 clients of
// this office may be this client:\n- Ann Lee (Client Code: 1), number 1,
// no birth date, no tests\n- ...\nThis question is about the first of them (...)." Empty for
// fewer than two, or where `asked` is not among them. Throws jet::DbError.
std::string candidatesListed(jet::Connection& office, const std::vector<std::int64_t>& candidates,
                             std::int64_t asked);

// A pair for a question: the name, then each side under its label ("in this
// office", and `sourceSide`: "in the imported database"), its particulars
// on one line and its address on the next (and, for the client here, the
// tests it holds). Where the client here holds
// another name (`hereName`, given), each label says its side's name.
std::string describedPair(const std::string& name, const ClientParticulars& here, const ClientParticulars& source,
                          const std::string& sourceSide, const std::string& hereName = {});

// What Yes does to a source client taken as the client found here, under
// the rule `policy` (11 or 12): "its records are added to the client of
// this office ('Add only the tests of client')".
std::string takenAsText(int policy);

// Why a weak match is put to the person: "shares no more than the name,
// address or phone with" (the client of this office), or "holds the same
// client number, under another name, as", or "holds the same client
// number, with another birth date, as".
inline constexpr const char* kNoMoreThanTheName = "shares no more than the name, address or phone with";
// A client here holding what an earlier run copied from the source client,
// which now comes with another number (or one given since).
inline constexpr const char* kSharesRecords =
    "shares the records an earlier import copied, under another client number, with";
// The same, the source client now going by another name, or born on
// another day.
inline constexpr const char* kSharesRecordsUnderAnotherName =
    "shares the records an earlier import copied, under another name, with";
inline constexpr const char* kSharesRecordsBornElsewhen =
    "shares the records an earlier import copied, with another birth date, with";
// One of several clients here that fit it, none of them telling against it.
inline constexpr const char* kOneOfSeveral = "may be, as other clients of this office may be too,";
struct ClientMatch;
std::string weakLinkWhy(const ClientMatch& match);

// The question about one weakly linked pair (`pair` as describedPair gives
// it, `why` as weakLinkWhy), answered Yes (the source client is taken as
// the client of this office, under the rule `policy`), No (it is added as a
// new client) or Cancel (the import does not start). `heading` goes before
// it ("Pair 2 of 3. ").
std::string weakPairQuestion(const std::string& pair, int policy, const std::string& heading = {},
                             const std::string& why = kNoMoreThanTheName);

// What the box about a weakly linked client adds under "Prompt what to do":
// why it is asked, and both sides of the pair.
std::string weakLinkShown(const std::string& pair, const std::string& why = kNoMoreThanTheName);

// Under "Prompt what to do", where a source client may be any of `count`
// clients of this office and the box shows the `n`-th: what Yes does then.
// Empty for a single one.
std::string candidateOfText(std::size_t n, std::size_t count);

// The log line of a source client that the person answered is not the
// client found here (`officeClient`, weakly linked to it as `why` says):
// `source` names it ("the imported client", "the old client"), `code` its
// code ("Imported Client Code: 6.").
std::string notTheSamePersonLog(std::int64_t officeClient, const std::string& source, const std::string& code,
                                const std::string& why = kNoMoreThanTheName);

// A client of an import's source, with its texts as the source holds them.
struct SourceClient {
  std::int64_t key = 0;  // the source's own for it, one per client of the run
  std::string first, last;
  ClientNumberMatch numberMatch = ClientNumberMatch::Ignored;
  ClientParticulars particulars;
  bool deleted = false;  // held as deleted by the source: a deleted client here may be it
  // Whose numbers `particulars.number` is (db::kNoahLinks, kMergeLinks,
  // kOlderLinks), for the links the person confirmed; empty: none are kept.
  std::string linkSource;
};

// A source client and an office client that may be one person.
struct ClientPair {
  std::int64_t key = 0;     // the source client's
  std::int64_t office = 0;  // the office client's CliCode
  friend bool operator==(const ClientPair&, const ClientPair&) = default;
};

// The person's answers about weakly linked pairs (source key, office
// client): true where they are the same person.
using WeakLinkAnswers = std::map<std::pair<std::int64_t, std::int64_t>, bool>;

// The office client a source client is.
struct ClientMatch {
  std::int64_t existing = 0;  // 0 when none is
  // Linked by no more than the name, address or phone, or holding the
  // number under another name or birth date: put to the person.
  bool weak = false;
  bool confirmed = false;     // weak, and the person answered that they are one person
  // The person confirmed this pair at an earlier import, as the source
  // client stands now: a firm link, whatever differs.
  bool remembered = false;
  bool sameNumber = false;    // the existing client holds the source's number
  bool sameName = true;       // and its first and last name (the folded stored texts)
  // It holds the records an earlier run copied from the source client, under
  // its name and not born on another day.
  bool holdsRecords = false;
  // It holds records an earlier run copied from the source client, whatever
  // name or birth date either has now.
  bool holdsCopies = false;
  std::string heldName;       // the existing client's first and last name, as stored
  // The office clients the source client may be, the existing one among
  // them: those the person has not said are other people.
  std::size_t candidates = 0;
  ClientParticulars held;     // the existing client's
  ClientParticulars source;   // the source client's, as the office would store them
  // Other office clients fit the source client as well (by its number, its
  // birth date, its name or its records), and the person has not said
  // which it is, nor did at an earlier import: put to the person however
  // firm this link, each of them listed.
  bool oneOfSeveral = false;
  // None is, and a namesake here was born on another day: its code and
  // birth date, for the log.
  std::int64_t namesake = 0;
  std::string namesakeBorn;
  // None is, and a namesake here is another source client's match: its code.
  std::int64_t standsForOther = 0;
  // The person answered that this office client is another person: its code.
  std::int64_t refused = 0;
};

// Whether the office client `office` holds records of the source client
// `key` as a copy of them would stand (an earlier run made the client, or
// put the records on it): such a client is that source client's.
using HoldsRecordsOf = std::function<bool(std::int64_t key, std::int64_t office)>;
// The office clients, whatever their names, numbers or birth dates now,
// that hold records an earlier run copied from the source client `key`
// (deleted ones too `withDeleted`): each is a candidate of that client,
// its first where nothing firmer links another. The records are the
// identity: a client renamed at the source or here is found by them.
using RecordHolders = std::function<std::vector<std::int64_t>(std::int64_t key, bool withDeleted)>;

// The matches of a whole source, worked out at once before the import
// writes: each office client goes to the source client it is most firmly
// linked to, and each source client takes the most firmly linked office
// client left to it. Most firmly: a pair the person answered is one person
// (at this import, or at an earlier one, the source client unchanged since)
// first, then a namesake not born on another day that holds the source
// client's records (found by them, whatever number either holds: with
// `holdsRecordsOf`, the namesakes are looked through for them), then any
// client holding them (`recordHolders` finds those, whatever their names:
// asked about, where name or birth date differ), then one holding the
// source's number, then firm links before weak ones, then one equal in
// every particular (empty where the source's is empty) before one that
// differs, then the strength of the link; of equals, the earliest in
// `clients`, and the lowest code. A pair the person answered is two people
// is no link. Where more than one office client fits a source client, its
// match is put to the person however firm (ClientMatch::oneOfSeveral),
// unless the person confirmed it, now or at an earlier import, or it holds
// what an earlier run copied from her. Clients the import adds afterwards
// are nobody's match.
class ClientMatches {
 public:
  ClientMatches() = default;
  ClientMatches(jet::Connection& office, const std::vector<SourceClient>& clients, WeakLinkAnswers answers = {},
                const HoldsRecordsOf& holdsRecordsOf = {}, const RecordHolders& recordHolders = {});
  // The match of the source client `key`; none for a key not matched.
  const ClientMatch& of(std::int64_t key) const;
  // The pair as it would stand were it the source client's match.
  ClientMatch asMatch(const ClientPair& pair) const;
  // The office clients the source client `key` may still be (those not
  // refused and not another's match), its match first, then in the order
  // the matches rank them.
  std::vector<std::int64_t> candidatesOf(std::int64_t key) const;
  // Keeps the link of the source client `key` to the office client it was
  // taken as, where the person confirmed it though the two differ, so that
  // the next import asks nothing about it again. Call in the transaction
  // that takes the client. Throws jet::DbError.
  void rememberTaken(jet::Connection& office, std::int64_t key) const;

  // Takes the person's answer about a weak pair and works the matches out
  // again: an office client a source client is not may go to the next one
  // linked to it.
  void answer(const ClientPair& pair, bool same);
  const WeakLinkAnswers& answers() const { return answers_; }
  // The run has stored the source client `key` as the office client
  // `office` (0: as a new client): later answers leave it as it is. Where
  // the person was asked about its weak match and chose a new client
  // (`askedAndAddedNew`), the client here is another person, and may be the
  // next source client's linked to it.
  void settle(std::int64_t key, std::int64_t office, bool askedAndAddedNew = false);
  // The run has added the office client `office` as a new client.
  void addedByRun(std::int64_t office);
  // Run inside the unit's own transaction before the source client `key`
  // is added as a new client because no office client was its match when
  // the run matched its clients: a client entered here since then (at
  // another workstation, the import itself running alone) that is this
  // source client without asking anyone (clientsKnownUnasked) would make
  // the person two clients. Throws UnitRefused naming it: the unit is
  // rolled back and logged, and the next import takes that client as its
  // match.
  void refuseWhenEnteredSinceMatched(jet::Connection& office, std::int64_t key);

  // The first weak match, in the order of the source, that the person has
  // not answered about.
  std::optional<ClientPair> unanswered() const;
  // Every weak pair the person may be asked about: the unanswered ones, and
  // those that answering No to each would bring up in turn.
  std::vector<ClientPair> weakPairs() const;

 private:
  struct Link {
    int strength;
    bool weak;
    std::size_t source;  // its place in the source
    std::int64_t office;
    bool sameNumber;
    bool sameName;
    bool holdsRecords;
    bool holdsItsRecords;  // and is of its name, not born on another day
    bool equal;  // every particular the same, or empty on both sides
    bool remembered;  // confirmed by the person at an earlier import
    bool fits;        // by a particular, and nothing tells against it
  };
  void assign();
  // The match the link makes, its confirmation aside.
  ClientMatch matchOf(const Link& link) const;
  // Whether the link's source client fits other office clients as well,
  // undecided: its match then is put to the person.
  void markOneOfSeveral(const Link& link, ClientMatch& m) const;

  std::vector<SourceClient> stored_;  // the source's texts as the office would store them
  std::vector<Link> links_;
  std::vector<std::vector<std::int64_t>> namesakes_;  // per source client: namesakes born on another day
  std::map<std::int64_t, ClientParticulars> shown_;   // the office clients read, as shown
  std::map<std::int64_t, std::string> names_;         // and their names, as stored
  WeakLinkAnswers answers_;
  std::map<std::int64_t, std::int64_t> settled_;
  std::map<std::int64_t, ClientMatch> matches_;
  std::map<std::int64_t, std::vector<std::int64_t>> candidates_;
  // Per source client: the office clients it fits that are no other
  // source client's match, whatever the person answered.
  std::map<std::int64_t, std::size_t> fitting_;
  // Office clients with a code above this were entered since the match:
  // by the run (addedByRun) or elsewhere, once looked at.
  std::int64_t lookedUpTo_ = 0;
  std::set<std::int64_t> addedByRun_;
  std::vector<std::int64_t> enteredElsewhere_;
};

// A NOAH client as a source client (`first` with the middle name after a
// blank): its client number the strongest link, another number held here
// telling against a link, and the links the person confirmed kept as NOAH's.
SourceClient noahSourceClient(std::int64_t key, const std::string& first, const std::string& last,
                              const std::string& number, const std::string& born, const std::string& address = {},
                              const std::string& phone = {});

// The office clients `client` may be without asking anyone: those that
// neither were born on another day, nor hold another number, nor go by
// another name (unless, spelt here without the marks of its letters, they
// hold the source's number and were born on the same day): every one that
// fits, whatever by (the number, the birth date, the name alone), or the
// one the person confirmed it to be, alone. Not deleted ones only. One is
// the client; several are for the person to choose between, never the
// first taken unasked, however firmly it is linked. What the NOAH module
// lists for a NOAH client and the client the program opens for it at the
// NOAH hand-over are both found so. Throws jet::DbError.
std::vector<std::int64_t> clientsKnownUnasked(jet::Connection& office, const SourceClient& client);

// Keeps that the person chose the office client `chosen` as the source
// client `client` from several that fit, so that the next road (the
// module's list, the hand-over, a copy, an import) takes it without asking
// again, while the source client stands as it did. Nothing for a source
// that keeps no links, or a client known by its name alone. Throws
// jet::DbError.
void rememberChosenClient(jet::Connection& office, const SourceClient& client, std::int64_t chosen);

// Asks the person about every weak pair of `matches` in turn with `ask`
// (true where they are one person, nothing to stop), taking each answer
// before the next pair: an office client one source client is not is then
// asked about for the next one linked to it. False when the person stopped.
template <class Ask>
bool askEveryWeakPair(ClientMatches& matches, Ask ask) {
  while (const std::optional<ClientPair> pair = matches.unanswered()) {
    const std::optional<bool> same = ask(*pair);
    if (!same) return false;
    matches.answer(*pair, *same);
  }
  return true;
}

// The link to the office client `client` remembered: the source's number
// for it kept in its client number (or social security number, for an
// older program's code of that form), cut to the column, where it holds
// none. A number it holds is the office's own, or another link's, and
// stays. Nothing for an empty number.
enum class NumberColumn { ClientNo, SocialSecurity };
void keepSourceNumber(jet::Connection& office, std::int64_t client, const std::string& number, NumberColumn where);

// Run first inside the unit's own transaction, before anything of a source
// client is written under the office client chosen for it: that client was
// matched, and maybe asked about with the slice committed, before the unit
// took the office, and another workstation may have deleted it meanwhile.
// A source client held as deleted is matched among deleted clients too:
// of its match (`matchedAmongDeleted`) only that it is still stored is
// taken as given. Throws UnitRefused with the departure's words (`notDone`
// said after "so"), which rolls the unit back and logs it as the unit's
// error.
void refuseUnlessStillAClient(jet::Connection& office, std::int64_t client, bool matchedAmongDeleted,
                              const std::string& notDone);

// Decides, under the asking rule, about a source client whose match is the
// first of several candidates: `ask` is asked about the match in hand
// (`n` of `count`), and Yes ("add a new client") about a weak match says
// only that the client here is another person: the next candidate is asked
// about before a new client is added. Any other answer, and any other rule,
// decides at once. The matches keep each answer of Yes as a refused pair,
// and an answer of No about a weak match as a confirmed one.
template <class Ask>
ExistingClientDecision walkCandidates(ClientMatches& matches, std::int64_t key, int policy, Ask ask) {
  std::size_t n = 0;
  for (;;) {
    const ClientMatch match = matches.of(key);
    const std::size_t count = n + match.candidates;
    const ExistingClientDecision decision = ask(match, ++n, count);
    if (policy == kPromptPolicy && match.weak && decision == ExistingClientDecision::TestsOnly)
      matches.answer({key, match.existing}, true);
    if (policy != kPromptPolicy || decision != ExistingClientDecision::AddNew || !match.weak ||
        match.candidates < 2)
      return decision;
    matches.answer({key, match.existing}, false);
    if (matches.of(key).existing <= 0) return decision;
  }
}

// The text as the office's `column` of `table` stores it: a name or
// identifier people type (db::holdsTypedName) without the blanks at its
// ends, and cut to the column's size.
std::string storedText(jet::Connection& office, const std::string& table, const std::string& column,
                       const std::string& text);

}  // namespace orvalis::import
