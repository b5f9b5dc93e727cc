#include "import/common/ExistingClients.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "db/ClientLinks.h"
#include "db/ComparedForms.h"
#include "db/HeldModels.h"
#include "db/QueryBuilder.h"
#include "db/StillAsShown.h"
#include "jet/DbError.h"
#include "import/common/ImportReporting.h"
#include "jet/SchemaCatalogue.h"
#include "jet/Transaction.h"
#include "shell/GeneralFormats.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/TextCut.h"
#include "textcase/LetterCase.h"

namespace orvalis::import {

ExistingClientDecision decideExistingClient(int policy, const std::string& report, const std::string& title,
                                            const std::string& shown) {
  switch (policy) {
    case kAddAsNew: return ExistingClientDecision::AddNew;
    case kTestsOnly: return ExistingClientDecision::TestsOnly;
    case kPromptPolicy: break;
    default: return ExistingClientDecision::Skip;
  }
  const BoxAnswer answer = messageBox(
      report + shown + "If you want to add new client click 'YES'. If you want to import tests to existing clients record" +
          " click 'NO'. If you don't want to import this Client and STOP Importing click 'CANCEL'.",
      BoxButtons::YesNoCancel, title);
  if (answer == BoxAnswer::Yes) return ExistingClientDecision::AddNew;
  if (answer == BoxAnswer::No) return ExistingClientDecision::TestsOnly;
  return ExistingClientDecision::Stop;
}

std::vector<std::int64_t> clientsByNameAndNumber(jet::Connection& office, const std::string& firstName,
                                                 const std::string& lastName, ClientNumberMatch match,
                                                 const std::string& number, const std::string& birthDate,
                                                 bool withDeleted) {
  // The columns compare as the office compares names and numbers (without
  // the blanks at their ends, the case of any letter aside), through their
  // stored compared forms (db/ComparedForms.h), whose indexes find the few
  // candidates; a missing value compares as an empty text. The texts built
  // here are few and fixed, so each is prepared once for a whole run.
  jet::Params params;
  const bool numberKept = match == ClientNumberMatch::ClientNo || match == ClientNumberMatch::ClientNoOrSocialSecurity;
  // Where a number must be the same, an empty first name also matches a
  // client the imports named "Auto:" and its own code for want of one.
  const bool autoNamed = firstName.empty() && numberKept;
  std::vector<db::SameText> names;
  if (!autoNamed) names.push_back({"CliName", firstName});
  names.push_back({"CliLastName", lastName});
  const auto holding = [&](std::vector<db::SameText> texts) { return db::clientsHolding(office, "CliCode", texts, params); };
  std::string sql = "SELECT CliCode FROM Client WHERE ";
  if (autoNamed) sql += "(IFNULL(CliName, '') = '' OR CliName = 'Auto:' || CliCode) AND ";
  switch (match) {
    case ClientNumberMatch::Ignored:
    case ClientNumberMatch::ClientNoOrAsked:
      sql += holding(names);
      break;
    case ClientNumberMatch::ClientNo: {
      auto texts = names;
      texts.push_back({"CliNo", number});
      sql += holding(texts);
      break;
    }
    case ClientNumberMatch::ClientNoOrSocialSecurity: {
      // One after the other: the values go in the order of their marks.
      auto byNumber = names, bySocialSecurity = names;
      byNumber.push_back({"CliNo", number});
      bySocialSecurity.push_back({"CliSocSec", number});
      const std::string first = holding(byNumber);
      sql += "(" + first + " OR " + holding(bySocialSecurity) + ")";
      break;
    }
  }
  if (!birthDate.empty()) {
    sql += " AND (IFNULL(CliBirthDate, '') = '' OR CliBirthDate = ?)";
    params.push_back(jet::Value(birthDate));
  }
  // The delete flag is read from the clients the forms find (see othersLike).
  if (!withDeleted) sql += " AND +CliDel = 0";
  std::vector<std::int64_t> codes;
  for (const jet::Row& row : office.query(sql + " ORDER BY CliCode", params)) codes.push_back(row.at(0).asInteger());
  return codes;
}

namespace {

// An office client's particulars with its client number alone, and its
// social security number apart.
struct HeldClient {
  ClientParticulars particulars;
  std::string socialSecurity;
  std::string first, last;
};

// "2 tests, the last of 2024/03/03", "1 test, of 2024/03/03".
std::string testsHeldText(const jet::Value& count, const jet::Value& lastDay) {
  const long long tests = count.isNull() ? 0 : count.asInteger();
  const std::string day = lastDay.isNull() ? std::string() : storedDateShown(lastDay.asText());
  if (tests == 1) return "1 test" + (day.empty() ? std::string() : ", of " + day);
  return std::to_string(tests) + " tests" + (day.empty() ? std::string() : ", the last of " + day);
}

HeldClient readHeld(jet::Connection& office, std::int64_t client) {
  const auto rows = office.query("SELECT IFNULL(CliNo, ''), IFNULL(CliSocSec, ''), IFNULL(CliBirthDate, ''), "
                                 "IFNULL(CliAddress, ''), IFNULL(CliPhone1, ''), IFNULL(CliName, ''), "
                                 "IFNULL(CliLastName, ''), (SELECT COUNT(*) FROM Test t WHERE t.CliCode = c.CliCode "
                                 "AND t.TstDel = 0), (SELECT max(TstDate) FROM Test t WHERE t.CliCode = c.CliCode AND "
                                 "t.TstDel = 0) FROM Client c WHERE CliCode = ?",
                                 {jet::Value(static_cast<long long>(client))});
  if (rows.empty()) return {};
  const jet::Row& row = rows.front();
  const bool holdsTests = row.at(7).asInteger() > 0;
  return {{row.at(0).asText(), row.at(2).asText(), row.at(3).asText(), row.at(4).asText(),
           holdsTests ? testsHeldText(row.at(7), row.at(8)) : std::string()},
          row.at(1).asText(),
          row.at(5).asText(),
          row.at(6).asText()};
}

// The clients holding `number` as their client number (or, where the
// source's code may be one, as their social security number), whatever
// their names.
std::vector<std::int64_t> clientsHoldingNumber(jet::Connection& office, const std::string& number,
                                               bool orSocialSecurity, bool withDeleted) {
  jet::Params params;
  std::string sql = "SELECT CliCode FROM Client WHERE (" + db::clientsHolding(office, "CliCode", {{"CliNo", number}}, params);
  if (orSocialSecurity) sql += " OR " + db::clientsHolding(office, "CliCode", {{"CliSocSec", number}}, params);
  sql += ")";
  // The delete flag is read from the clients the forms find (see othersLike).
  if (!withDeleted) sql += " AND +CliDel = 0";
  std::vector<std::int64_t> codes;
  for (const jet::Row& row : office.query(sql + " ORDER BY CliCode", params)) codes.push_back(row.at(0).asInteger());
  return codes;
}

// A text of blanks alone (the NOAH copy joins two empty address lines with
// one) holds nothing.
bool isBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// A source client (its texts as the office stores them) as a kept link
// names it.
db::LinkedSourceClient linkedOf(const SourceClient& c) {
  return {c.linkSource, c.particulars.number, c.first, c.last, c.particulars.born};
}

// As shown: the social security number where it is the client's only code.
ClientParticulars shownParticulars(const HeldClient& held) {
  ClientParticulars shown = held.particulars;
  if (shown.number.empty()) shown.number = held.socialSecurity;
  return shown;
}

}  // namespace

std::string describedParticulars(const ClientParticulars& p) {
  return (p.number.empty() ? std::string("no number") : "number " + p.number) + ", " +
         (p.born.empty() ? std::string("no birth date") : "born " + storedDateShown(p.born)) +
         (p.phone.empty() ? "" : ", phone " + p.phone);
}

std::string describedPair(const std::string& name, const ClientParticulars& here, const ClientParticulars& source,
                          const std::string& sourceSide, const std::string& hereName) {
  // Short lines, each side under its label: a line a box wraps would start
  // again at its left edge, where it would read as a client of its own.
  const auto side = [](const std::string& label, const ClientParticulars& p) {
    return "\n   " + label + ":\n      " + describedParticulars(p) + "\n      " +
           (isBlank(p.address) ? std::string("no address") : p.address) + (p.tests.empty() ? "" : "\n      " + p.tests);
  };
  if (!hereName.empty() && letters::foldCase(hereName) != letters::foldCase(name))
    return name + side("in this office, as " + hereName, here) + side(sourceSide + ", as " + name, source);
  return name + side("in this office", here) + side(sourceSide, source);
}

std::string describedCandidate(jet::Connection& office, std::int64_t client) {
  if (office.scalar("SELECT CliCode FROM Client WHERE CliCode = ?", {jet::Value(static_cast<long long>(client))})
          .isNull())
    return {};
  const HeldClient held = readHeld(office, client);
  ClientParticulars shown = held.particulars;
  shown.address.clear();
  // The code too: two clients alike in every particular shown are told
  // apart by it alone, as the office's windows list them.
  return held.first + (held.last.empty() ? "" : " " + held.last) + " (Client Code: " + std::to_string(client) + "), " +
         describedParticulars(shown) + ", " + (shown.tests.empty() ? std::string("no tests") : shown.tests);
}

namespace {

// "first", "second", ... "tenth", then "11th", "21st", "22nd".
std::string ordinalWord(int n) {
  static const char* const words[] = {"first", "second", "third", "fourth", "fifth",
                                      "sixth", "seventh", "eighth", "ninth", "tenth"};
  if (n >= 1 && n <= 10) return words[n - 1];
  const int tens = n % 100, units = n % 10;
  const char* suffix = tens >= 11 && tens <= 13 ? "th"
                       : units == 1                ? "st"
                       : units == 2                ? "nd"
                       : units == 3                ? "rd"
                                                   : "th";
  return std::to_string(n) + suffix;
}

}  // namespace

std::string candidatesListed(jet::Connection& office, const std::vector<std::int64_t>& candidates,
                             std::int64_t asked) {
  const auto at = std::find(candidates.begin(), candidates.end(), asked);
  if (candidates.size() < 2 || at == candidates.end()) return {};
  std::string text = "\n\n" + std::to_string(candidates.size()) + " clients of this office may be this client:";
  for (std::int64_t candidate : candidates) text += "\n- " + describedCandidate(office, candidate);
  // "the first of them", never "client 1 of them": beside "number 1" that
  // would read as the client with that number.
  return text + "\nThis question is about the " + ordinalWord(static_cast<int>(at - candidates.begin()) + 1) +
         " of them (" + describedCandidate(office, asked) + ").";
}

std::string takenAsText(int policy) {
  return policy == kSkipClient ? "nothing of it is imported ('Do not import any information')"
                               : "its records are added to the client of this office ('Add only the tests of client')";
}

std::string weakLinkWhy(const ClientMatch& match) {
  if (match.holdsCopies && !match.holdsRecords)
    return match.sameName ? kSharesRecordsBornElsewhen : kSharesRecordsUnderAnotherName;
  if (!match.sameName) return "holds the same client number, under another name, as";
  if (match.holdsRecords && !match.sameNumber) return kSharesRecords;
  const bool bornElsewhen = !match.source.born.empty() && !match.held.born.empty() && match.source.born != match.held.born;
  if (match.sameNumber && (bornElsewhen || !match.oneOfSeveral))
    return "holds the same client number, with another birth date, as";
  if (match.oneOfSeveral) return kOneOfSeveral;
  return kNoMoreThanTheName;
}

std::string weakPairQuestion(const std::string& pair, int policy, const std::string& heading, const std::string& why) {
  return heading + "The imported client " + why + " the client of this office:\n\n" + pair +
         "\n\nAre they the same person?\nYes: they are one person: " + takenAsText(policy) +
         ".\nNo: they are two people: it is added as a new client.\nCancel: nothing is imported.";
}

std::string weakLinkShown(const std::string& pair, const std::string& why) {
  return "It " + why + " the client of this office:\n" + pair + "\n";
}

std::string candidateOfText(std::size_t n, std::size_t count) {
  if (count < 2) return {};
  const std::string of = std::to_string(n) + " of " + std::to_string(count);
  if (n >= count)
    return "It is the last of the " + std::to_string(count) + " clients of this office that may be this one: 'YES' " +
           "adds a new client.\n";
  return "It is client " + of + " of this office that may be this one: 'YES' shows the next of them, and a new "
         "client is added only if you click 'YES' for the last.\n";
}

std::string notTheSamePersonLog(std::int64_t officeClient, const std::string& source, const std::string& code,
                                const std::string& why) {
  return std::string(why == kNoMoreThanTheName ? "The client of the same name found here" : "The client found here") +
         " (Client Code: " + std::to_string(officeClient) + ") " + why + " " + source +
         ", and you answered that they are not the same person: they are two people, and " + source +
         " is added as a new client. " + code;
}

namespace {

std::string storedIn(const jet::TableInfo& table, const std::string& column, const std::string& text) {
  // A name or identifier loses the blanks at its ends, as the office stores
  // what people type.
  const std::string typed = db::holdsTypedName(table.name, column) ? db::typedName(text) : text;
  const jet::ColumnInfo* found = table.find(column);
  return found && found->textSize ? firstCharacters(typed, static_cast<std::size_t>(*found->textSize)) : typed;
}

}  // namespace

void keepSourceNumber(jet::Connection& office, std::int64_t client, const std::string& number,
                      NumberColumn where) {
  if (number.empty() || client <= 0) return;
  const std::string column = where == NumberColumn::SocialSecurity ? "CliSocSec" : "CliNo";
  const std::string stored = storedText(office, "Client", column, number);
  const std::string held =
      office.scalar("SELECT IFNULL(" + column + ", '') FROM Client WHERE CliCode = ?", {jet::Value(static_cast<long long>(client))})
          .asText();
  if (!held.empty()) return;
  office.update("Client", {{column, stored}}, "CliCode", client);
}

void refuseUnlessStillAClient(jet::Connection& office, std::int64_t client, bool matchedAmongDeleted,
                              const std::string& notDone) {
  db::StillAsShown chosen;
  if (matchedAmongDeleted)
    chosen.live("client", "Client", "CliCode", "", client);
  else
    db::stillAClient(chosen, client);
  const auto departure = chosen.firstDeparture(office);
  if (!departure) return;
  // The log puts the unit's own words after it with ". ", as after an
  // error of the database.
  std::string words = db::departureText(*departure, notDone);
  if (!words.empty() && words.back() == '.') words.pop_back();
  throw UnitRefused({jet::errorNumberOf(jet::ErrorKind::Other), words});
}

std::string storedText(jet::Connection& office, const std::string& table, const std::string& column,
                       const std::string& text) {
  return storedIn(office.tableInfo(table), column, text);
}

namespace {

// Two texts that are the same, as the office compares what people type.
bool sameFolded(const std::string& a, const std::string& b) {
  return !isBlank(a) && !isBlank(b) && letters::foldCase(a) == letters::foldCase(b);
}

// How firmly an office client is linked to a source client beyond their
// name: the number weighs most, then the birth date, then the address,
// then the phone, each more than all after it together.
constexpr int kNumberLink = 8, kBirthLink = 4, kAddressLink = 2, kPhoneLink = 1;

// Two particulars the same, an empty one the same as an empty one.
bool sameOrBothEmpty(const std::string& a, const std::string& b) {
  return (isBlank(a) && isBlank(b)) || sameFolded(a, b);
}

struct LinkFacts {
  int strength = 0;
  bool weak = true;
  bool sameNumber = false;
  bool sameName = true;
  bool equal = false;
  // The client here holds the source client's records, under its name and
  // not born on another day: the one an earlier run copied them to.
  bool holdsItsRecords = false;
  // It fits the source client by a particular (the name, the number, the
  // records), and none tells against it (a birth on another day, another
  // number held here).
  bool fits = false;
};

// What links an office client (`held`) to a source client (`source`, as
// the office would store it).
LinkFacts linkBetween(const SourceClient& source, const HeldClient& held, bool holdsRecords, bool remembered) {
  const ClientParticulars& s = source.particulars;
  const ClientParticulars& h = held.particulars;
  const bool orSocialSecurity = source.numberMatch == ClientNumberMatch::ClientNoOrSocialSecurity;
  LinkFacts facts;
  facts.sameNumber = sameFolded(s.number, h.number) || (orSocialSecurity && sameFolded(s.number, held.socialSecurity));
  const bool born = !s.born.empty() && s.born == h.born;
  const bool bornElsewhen = !s.born.empty() && !h.born.empty() && s.born != h.born;
  // A client the imports named "Auto:" and its code for want of a name is
  // the nameless source client's namesake.
  const bool autoNamed = source.first.empty() && held.first.rfind("Auto:", 0) == 0;
  facts.sameName = sameOrBothEmpty(source.last, held.last) && (sameOrBothEmpty(source.first, held.first) || autoNamed);
  facts.strength = (facts.sameNumber ? kNumberLink : 0) + (born ? kBirthLink : 0) +
                   (sameFolded(s.address, h.address) ? kAddressLink : 0) + (sameFolded(s.phone, h.phone) ? kPhoneLink : 0);
  // Where the number may differ, another number held here tells against the link.
  const bool otherNumber = source.numberMatch == ClientNumberMatch::ClientNoOrAsked && !s.number.empty() &&
                           !h.number.empty() && !facts.sameNumber;
  facts.holdsItsRecords = holdsRecords && facts.sameName && !bornElsewhen;
  // The records say who she is, but a number given or changed at the source
  // since may as well be a slip: the person sees both sides first.
  const bool numberChanged = holdsRecords && !isBlank(s.number) && !facts.sameNumber;
  facts.weak = !remembered && (!facts.sameName || bornElsewhen || otherNumber || numberChanged ||
                               !(facts.sameNumber || born || holdsRecords));
  facts.fits = remembered || (!bornElsewhen && !otherNumber && (facts.sameName || facts.sameNumber || holdsRecords));
  const bool numberEqual = facts.sameNumber || (s.number.empty() && h.number.empty() &&
                                                (!orSocialSecurity || held.socialSecurity.empty()));
  facts.equal = numberEqual && s.born == h.born && sameOrBothEmpty(s.address, h.address) &&
                sameOrBothEmpty(s.phone, h.phone);
  return facts;
}

}  // namespace

ClientMatches::ClientMatches(jet::Connection& office, const std::vector<SourceClient>& clients, WeakLinkAnswers answers,
                             const HoldsRecordsOf& holdsRecordsOf, const RecordHolders& recordHolders)
    : answers_(std::move(answers)) {
  std::map<std::int64_t, HeldClient> heldClients;
  const auto held = [&](std::int64_t code) -> const HeldClient& {
    auto at = heldClients.find(code);
    if (at == heldClients.end()) {
      at = heldClients.emplace(code, readHeld(office, code)).first;
      shown_[code] = shownParticulars(at->second);
      names_[code] = at->second.first + (at->second.last.empty() ? "" : " " + at->second.last);
    }
    return at->second;
  };
  lookedUpTo_ = office.scalar("SELECT MAX(CliCode) FROM Client").asInteger(0);
  // The source's texts as the office would store them: a name cut to its
  // column is found again by the next run.
  const jet::TableInfo table = office.tableInfo("Client");
  for (const SourceClient& c : clients) {
    SourceClient s = c;
    s.first = storedIn(table, "CliName", c.first);
    s.last = storedIn(table, "CliLastName", c.last);
    s.particulars.number = storedIn(table, "CliNo", c.particulars.number);
    s.particulars.address = storedIn(table, "CliAddress", c.particulars.address);
    s.particulars.phone = storedIn(table, "CliPhone1", c.particulars.phone);
    stored_.push_back(std::move(s));
  }
  namesakes_.resize(stored_.size());
  for (std::size_t i = 0; i < stored_.size(); ++i) {
    const SourceClient& c = stored_[i];
    // Namesakes not born on another day, then whoever holds the number,
    // then those the person confirmed the source client to be.
    std::vector<std::int64_t> candidates = clientsByNameAndNumber(
        office, c.first, c.last, c.numberMatch, c.particulars.number, c.particulars.born, c.deleted);
    const auto addCandidate = [&candidates](std::int64_t code) {
      if (std::find(candidates.begin(), candidates.end(), code) == candidates.end()) candidates.push_back(code);
    };
    if (!c.particulars.number.empty())
      for (std::int64_t holder : clientsHoldingNumber(office, c.particulars.number,
                                                      c.numberMatch == ClientNumberMatch::ClientNoOrSocialSecurity,
                                                      c.deleted))
        addCandidate(holder);
    const std::vector<std::int64_t> remembered =
        c.linkSource.empty() ? std::vector<std::int64_t>() : db::rememberedClients(office, linkedOf(c), c.deleted);
    for (std::int64_t code : remembered) addCandidate(code);
    // The records are the identity: a namesake not born on another day that
    // holds what an earlier run copied from this source client is hers,
    // whatever number either side holds now.
    std::map<std::int64_t, bool> holding;
    const auto recordsHeldBy = [&](std::int64_t office) {
      const auto known = holding.find(office);
      if (known != holding.end()) return known->second;
      return holding[office] = holdsRecordsOf && holdsRecordsOf(c.key, office);
    };
    if (holdsRecordsOf)
      for (std::int64_t namesake : clientsByNameAndNumber(office, c.first, c.last, ClientNumberMatch::Ignored, {},
                                                          c.particulars.born, c.deleted))
        if (recordsHeldBy(namesake)) addCandidate(namesake);
    // Whoever holds what an earlier run copied from it, by any name now.
    if (recordHolders)
      for (std::int64_t holder : recordHolders(c.key, c.deleted)) {
        holding[holder] = true;
        addCandidate(holder);
      }
    for (std::int64_t candidate : candidates) {
      const HeldClient& h = held(candidate);
      const bool holdsRecords = recordsHeldBy(candidate);
      const bool confirmed = std::find(remembered.begin(), remembered.end(), candidate) != remembered.end();
      const LinkFacts f = linkBetween(c, h, holdsRecords, confirmed);
      links_.push_back({f.strength, f.weak, i, candidate, f.sameNumber, f.sameName, holdsRecords, f.holdsItsRecords,
                        f.equal, confirmed, f.fits});
    }
    // For the log of a client no one here is: a namesake born on another day.
    if (!candidates.empty() || c.particulars.born.empty()) continue;
    for (std::int64_t namesake :
         clientsByNameAndNumber(office, c.first, c.last, c.numberMatch, c.particulars.number, {}, c.deleted)) {
      held(namesake);
      namesakes_[i].push_back(namesake);
    }
  }
  assign();
}

void ClientMatches::assign() {
  matches_.clear();
  // A client the run has stored keeps what it was stored as; a pair the
  // person answered is as answered.
  const auto answerOf = [this](const Link& link) -> std::optional<bool> {
    const std::int64_t key = stored_[link.source].key;
    if (const auto settled = settled_.find(key); settled != settled_.end()) return settled->second == link.office;
    const auto found = answers_.find({key, link.office});
    if (found == answers_.end()) return std::nullopt;
    return found->second;
  };
  // A pair the person answered is one person first, then the firmest links:
  // a full match wins over a weak one whatever the order of the source.
  std::vector<Link> links;
  for (const Link& link : links_)
    if (answerOf(link) != false) links.push_back(link);
  const auto rank = [&](const Link& link) {
    return std::make_tuple(answerOf(link) == true || link.remembered ? 0 : 1, link.holdsItsRecords ? 0 : 1,
                           link.holdsRecords ? 0 : 1, link.sameNumber ? 0 : 1, link.weak ? 1 : 0, link.equal ? 0 : 1,
                           -link.strength, link.source, link.office);
  };
  std::stable_sort(links.begin(), links.end(), [&](const Link& a, const Link& b) { return rank(a) < rank(b); });
  std::set<std::int64_t> taken;
  std::vector<bool> matched(stored_.size(), false);
  for (const Link& link : links) {
    if (matched[link.source] || taken.count(link.office)) continue;
    matched[link.source] = true;
    taken.insert(link.office);
    matches_[stored_[link.source].key] = matchOf(link);
  }
  // The office clients each may still be: those not refused and not
  // another's match.
  std::map<std::int64_t, std::size_t> matchedTo;  // office client -> its source's place
  for (std::size_t i = 0; i < stored_.size(); ++i)
    if (matched[i]) matchedTo[matches_[stored_[i].key].existing] = i;
  candidates_.clear();
  for (const Link& link : links) {
    const auto owner = matchedTo.find(link.office);
    if (owner == matchedTo.end() || owner->second == link.source) {
      ++matches_[stored_[link.source].key].candidates;
      candidates_[stored_[link.source].key].push_back(link.office);
    }
  }
  // Where more than one office client fits a source client (by its number,
  // its birth date, its name or its records), the firmest is not taken
  // unasked: two that fit by different particulars are both seen. Counted
  // whatever the person answered, so that after "not this one" the next is
  // asked about too; a pair the person confirmed, now or at an earlier
  // import, and the client holding what an earlier run copied from her,
  // are hers.
  fitting_.clear();
  for (const Link& link : links_) {
    if (!link.fits) continue;
    const auto owner = matchedTo.find(link.office);
    if (owner == matchedTo.end() || owner->second == link.source) ++fitting_[stored_[link.source].key];
  }
  for (const Link& link : links) {
    if (!matched[link.source]) continue;
    ClientMatch& m = matches_[stored_[link.source].key];
    if (m.existing != link.office) continue;
    markOneOfSeveral(link, m);
  }
  for (std::size_t i = 0; i < stored_.size(); ++i) {
    if (matched[i]) continue;
    const SourceClient& c = stored_[i];
    ClientMatch& m = matches_[c.key];
    m.source = c.particulars;
    for (const Link& link : links_)
      if (link.source == i && answerOf(link) == false) {
        m.refused = link.office;
        break;
      }
    // Each office client it could be stands for another source client.
    for (const Link& link : links)
      if (link.source == i) {
        m.standsForOther = link.office;
        break;
      }
    if (m.standsForOther != 0 || m.refused != 0) continue;
    for (std::int64_t namesake : namesakes_[i]) {
      if (taken.count(namesake)) continue;
      m.namesake = namesake;
      m.namesakeBorn = shown_[namesake].born;
      break;
    }
  }
}

const ClientMatch& ClientMatches::of(std::int64_t key) const {
  static const ClientMatch none;
  const auto found = matches_.find(key);
  return found == matches_.end() ? none : found->second;
}

void ClientMatches::markOneOfSeveral(const Link& link, ClientMatch& m) const {
  const std::int64_t key = stored_[link.source].key;
  const auto fits = fitting_.find(key);
  const auto answer = answers_.find({key, link.office});
  const bool answeredSame = answer != answers_.end() && answer->second;
  const auto settled = settled_.find(key);
  const bool decided = answeredSame || (settled != settled_.end() && settled->second == link.office);
  const bool several = fits != fitting_.end() && fits->second > 1 && !link.remembered && !link.holdsItsRecords;
  m.oneOfSeveral = several && !decided;
  m.weak = link.weak || m.oneOfSeveral;
  m.confirmed = (link.weak || several) && answeredSame;
}

ClientMatch ClientMatches::matchOf(const Link& link) const {
  ClientMatch m;
  m.existing = link.office;
  m.weak = link.weak;
  m.remembered = link.remembered;
  m.sameNumber = link.sameNumber;
  m.sameName = link.sameName;
  m.holdsRecords = link.holdsItsRecords;
  m.holdsCopies = link.holdsRecords;
  if (const auto name = names_.find(link.office); name != names_.end()) m.heldName = name->second;
  if (const auto held = shown_.find(link.office); held != shown_.end()) m.held = held->second;
  m.source = stored_[link.source].particulars;
  return m;
}

std::vector<std::int64_t> ClientMatches::candidatesOf(std::int64_t key) const {
  const auto found = candidates_.find(key);
  return found == candidates_.end() ? std::vector<std::int64_t>() : found->second;
}

ClientMatch ClientMatches::asMatch(const ClientPair& pair) const {
  for (const Link& link : links_)
    if (stored_[link.source].key == pair.key && link.office == pair.office) {
      ClientMatch m = matchOf(link);
      markOneOfSeveral(link, m);
      return m;
    }
  return {};
}

void ClientMatches::rememberTaken(jet::Connection& office, std::int64_t key) const {
  const ClientMatch& match = of(key);
  if (match.existing <= 0 || !match.confirmed) return;
  for (const SourceClient& c : stored_)
    if (c.key == key && !c.linkSource.empty()) db::rememberClientLink(office, match.existing, linkedOf(c));
}

void rememberChosenClient(jet::Connection& office, const SourceClient& client, std::int64_t chosen) {
  if (client.linkSource.empty() || chosen <= 0) return;
  const jet::TableInfo table = office.tableInfo("Client");
  SourceClient stored = client;
  stored.first = storedIn(table, "CliName", client.first);
  stored.last = storedIn(table, "CliLastName", client.last);
  stored.particulars.number = storedIn(table, "CliNo", client.particulars.number);
  jet::Transaction transaction(office);
  db::rememberClientLink(office, chosen, linkedOf(stored));
  transaction.commit();
}

void ClientMatches::answer(const ClientPair& pair, bool same) {
  answers_[{pair.key, pair.office}] = same;
  assign();
}

void ClientMatches::settle(std::int64_t key, std::int64_t office, bool askedAndAddedNew) {
  const ClientMatch match = of(key);
  settled_[key] = office;
  if (askedAndAddedNew && match.existing > 0 && match.weak) answer({key, match.existing}, false);
}

void ClientMatches::addedByRun(std::int64_t office) {
  if (office > 0) addedByRun_.insert(office);
}

void ClientMatches::refuseWhenEnteredSinceMatched(jet::Connection& office, std::int64_t key) {
  // The clients entered since the match, each looked at once: in a run
  // alone on the office, most often none but the run's own.
  const std::int64_t highest = office.scalar("SELECT MAX(CliCode) FROM Client").asInteger(0);
  if (highest > lookedUpTo_) {
    for (const jet::Row& row : office.query("SELECT CliCode FROM Client WHERE CliCode > ? ORDER BY CliCode",
                                            {jet::Value(lookedUpTo_)}))
      if (!addedByRun_.count(row.at(0).asInteger())) enteredElsewhere_.push_back(row.at(0).asInteger());
    lookedUpTo_ = highest;
  }
  if (enteredElsewhere_.empty()) return;
  const auto source = std::find_if(stored_.begin(), stored_.end(), [key](const SourceClient& c) { return c.key == key; });
  if (source == stored_.end()) return;
  for (const std::int64_t known : clientsKnownUnasked(office, *source)) {
    if (std::find(enteredElsewhere_.begin(), enteredElsewhere_.end(), known) == enteredElsewhere_.end()) continue;
    throw UnitRefused({jet::errorNumberOf(jet::ErrorKind::Other),
                       "The client " + source->first + (source->last.empty() ? "" : " " + source->last) +
                           " was entered in this office (Client Code: " + std::to_string(known) +
                           ") since the import matched its clients, and would have been stored twice: nothing of it "
                           "was imported. Import again to add its records to that client"});
  }
}

SourceClient noahSourceClient(std::int64_t key, const std::string& first, const std::string& last,
                              const std::string& number, const std::string& born, const std::string& address,
                              const std::string& phone) {
  return {key, first, last, ClientNumberMatch::ClientNoOrAsked, {number, born, address, phone}, false, db::kNoahLinks};
}

std::vector<std::int64_t> clientsKnownUnasked(jet::Connection& office, const SourceClient& client) {
  SourceClient alive = client;
  alive.deleted = false;
  ClientMatches matches(office, {alive});
  const std::string name = client.first + (client.last.empty() ? "" : " " + client.last);
  std::vector<std::int64_t> fitting, remembered;
  // Each office client it may be in turn, most firmly linked first: one
  // passed over leaves the next to be looked at (a client of another name
  // that holds the same number, an office's own numbering, does not hide
  // the namesake). Every one that fits is kept, whatever it fits by: one
  // holding the number and another born on the day are two the person
  // must choose between, never the first taken unasked. One the person
  // confirmed it to be is hers alone.
  for (;;) {
    const ClientMatch match = matches.of(alive.key);
    if (match.existing <= 0) break;
    const ClientParticulars& s = match.source;
    const ClientParticulars& h = match.held;
    const bool bornElsewhen = !s.born.empty() && !h.born.empty() && s.born != h.born;
    const bool bornSameDay = !s.born.empty() && s.born == h.born;
    const bool otherNumber = !h.number.empty() && !match.sameNumber;
    // A name typed here without its marks ("Jurgen Gross" for "Jürgen
    // Groß") is his, where he holds the number and was born that day.
    const bool respelled = letters::withoutMarks(name) == letters::withoutMarks(match.heldName);
    const bool otherName = !match.sameName && !(match.sameNumber && bornSameDay && respelled);
    if (match.remembered) remembered.push_back(match.existing);
    else if (!(bornElsewhen || otherNumber || otherName)) fitting.push_back(match.existing);
    matches.answer({alive.key, match.existing}, false);
  }
  return remembered.empty() ? fitting : remembered;
}

std::optional<ClientPair> ClientMatches::unanswered() const {
  for (const SourceClient& c : stored_) {
    const ClientMatch& m = of(c.key);
    if (m.existing > 0 && m.weak && !answers_.count({c.key, m.existing})) return ClientPair{c.key, m.existing};
  }
  return std::nullopt;
}

std::vector<ClientPair> ClientMatches::weakPairs() const {
  std::vector<ClientPair> pairs;
  ClientMatches allNo = *this;
  while (const std::optional<ClientPair> pair = allNo.unanswered()) {
    pairs.push_back(*pair);
    allNo.answer(*pair, false);
  }
  return pairs;
}

}  // namespace orvalis::import
