#include "import/common/ExistingClients.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "db/QueryBuilder.h"
#include "jet/SchemaCatalogue.h"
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
  // The columns compare without regard to the case of any letter, as the
  // office compares names (db::caseBlindText); a missing value compares as
  // an empty text. A given text is compared so that the column's index
  // finds the few candidates (a first name alone is shared by many clients).
  // The texts built here are few and fixed, so each is prepared once for a
  // whole run.
  jet::Params params;
  auto sameText = [&params](const char* column, const std::string& value) {
    if (value.empty()) return "IFNULL(" + std::string(column) + ", '') = ''";
    return db::sameTexts({{column, value}}, params);
  };
  const bool numberKept = match == ClientNumberMatch::ClientNo || match == ClientNumberMatch::ClientNoOrSocialSecurity;
  std::string sql = "SELECT CliCode FROM Client WHERE ";
  if (firstName.empty() && numberKept)
    sql += "(IFNULL(CliName, '') = '' OR CliName = 'Auto:' || CliCode)";
  else
    sql += sameText("CliName", firstName);
  sql += " AND " + sameText("CliLastName", lastName);
  switch (match) {
    case ClientNumberMatch::Ignored:
    case ClientNumberMatch::ClientNoOrAsked:
      break;
    case ClientNumberMatch::ClientNo:
      sql += " AND " + sameText("CliNo", number);
      break;
    case ClientNumberMatch::ClientNoOrSocialSecurity: {
      // One after the other: the values go in the order of their marks.
      const std::string byNumber = sameText("CliNo", number);
      sql += " AND (" + byNumber + " OR " + sameText("CliSocSec", number) + ")";
      break;
    }
  }
  if (!birthDate.empty()) {
    sql += " AND (IFNULL(CliBirthDate, '') = '' OR CliBirthDate = ?)";
    params.push_back(jet::Value(birthDate));
  }
  if (!withDeleted) sql += " AND CliDel = 0";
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
};

HeldClient readHeld(jet::Connection& office, std::int64_t client) {
  const auto rows = office.query("SELECT IFNULL(CliNo, ''), IFNULL(CliSocSec, ''), IFNULL(CliBirthDate, ''), "
                                 "IFNULL(CliAddress, ''), IFNULL(CliPhone1, '') FROM Client WHERE CliCode = ?",
                                 {jet::Value(static_cast<long long>(client))});
  if (rows.empty()) return {};
  const jet::Row& row = rows.front();
  return {{row.at(0).asText(), row.at(2).asText(), row.at(3).asText(), row.at(4).asText()}, row.at(1).asText()};
}

// As shown: the social security number where it is the client's only code.
ClientParticulars shownParticulars(const HeldClient& held) {
  ClientParticulars shown = held.particulars;
  if (shown.number.empty()) shown.number = held.socialSecurity;
  return shown;
}

}  // namespace

ClientParticulars heldParticulars(jet::Connection& office, std::int64_t client) {
  return shownParticulars(readHeld(office, client));
}

namespace {

// A stored birth date as the office shows its dates.
std::string shownDate(const std::string& iso) {
  const std::optional<LocalDateTime> when = parseDateText(iso);
  if (!when) return iso;
  const std::string& format = shellState().generalDateFormat;
  return formatDateTime(*when, format.empty() ? std::string(kDefaultDateFormat) : format);
}

}  // namespace

std::string describedParticulars(const ClientParticulars& p) {
  return (p.number.empty() ? std::string("no number") : "number " + p.number) + ", " +
         (p.born.empty() ? std::string("no birth date") : "born " + shownDate(p.born)) +
         (p.phone.empty() ? "" : ", phone " + p.phone);
}

std::string describedPair(const std::string& name, const ClientParticulars& here, const ClientParticulars& source,
                          const std::string& sourceSide) {
  // Short lines, each side under its label: a line a box wraps would start
  // again at its left edge, where it would read as a client of its own.
  const auto side = [](const std::string& label, const ClientParticulars& p) {
    return "\n   " + label + ":\n      " + describedParticulars(p) + "\n      " +
           (p.address.empty() ? std::string("no address") : p.address);
  };
  return name + side("in this office", here) + side(sourceSide, source);
}

std::string takenAsText(int policy) {
  return policy == kSkipClient ? "nothing of it is imported ('Do not import any information')"
                               : "its records are added to the client of this office ('Add only the tests of client')";
}

std::string weakPairQuestion(const std::string& pair, int policy, const std::string& heading) {
  return heading + "The imported client shares no more than the name, address or phone with the client of this " +
         "office:\n\n" + pair + "\n\nAre they the same person?\nYes: they are one person: " + takenAsText(policy) +
         ".\nNo: they are two people: it is added as a new client.\nCancel: nothing is imported.";
}

std::string weakLinkShown(const std::string& pair) {
  return "It shares no more than the name, address or phone with the client of this office:\n" + pair + "\n";
}

std::string notTheSamePersonLog(std::int64_t officeClient, const std::string& source, const std::string& code) {
  return "The client of the same name found here (Client Code: " + std::to_string(officeClient) +
         ") shares no more than the name, address or phone with " + source +
         ", and you answered that they are not the same person: they are two people, and " + source +
         " is added as a new client. " + code;
}

namespace {

std::string storedIn(const jet::TableInfo& table, const std::string& column, const std::string& text) {
  const jet::ColumnInfo* found = table.find(column);
  return found && found->textSize ? firstCharacters(text, static_cast<std::size_t>(*found->textSize)) : text;
}

}  // namespace

std::string storedText(jet::Connection& office, const std::string& table, const std::string& column,
                       const std::string& text) {
  return storedIn(office.tableInfo(table), column, text);
}

namespace {

// Two texts that are the same, as the office compares what people type.
bool sameFolded(const std::string& a, const std::string& b) {
  return !a.empty() && !b.empty() && letters::foldCase(a) == letters::foldCase(b);
}

// How firmly an office client is linked to a source client beyond their
// name: the number weighs most, then the birth date, then the address,
// then the phone, each more than all after it together.
constexpr int kNumberLink = 8, kBirthLink = 4, kAddressLink = 2, kPhoneLink = 1;
constexpr int kFirmLink = kBirthLink;  // a number or a birth date

int linkOf(const ClientParticulars& source, const ClientParticulars& held, const std::string& heldSocialSecurity,
           ClientNumberMatch match) {
  const bool number = sameFolded(source.number, held.number) ||
                      (match == ClientNumberMatch::ClientNoOrSocialSecurity &&
                       sameFolded(source.number, heldSocialSecurity));
  const bool born = !source.born.empty() && source.born == held.born;
  return (number ? kNumberLink : 0) + (born ? kBirthLink : 0) +
         (sameFolded(source.address, held.address) ? kAddressLink : 0) +
         (sameFolded(source.phone, held.phone) ? kPhoneLink : 0);
}

// A link that the person is asked about: one by no more than the name,
// address or phone, or, where another number held here tells against it,
// any link.
bool isWeak(int strength, const ClientParticulars& source, const ClientParticulars& held, ClientNumberMatch match) {
  if (strength < kFirmLink) return true;
  return match == ClientNumberMatch::ClientNoOrAsked && !source.number.empty() && !held.number.empty() &&
         !sameFolded(source.number, held.number);
}

}  // namespace

ClientMatches::ClientMatches(jet::Connection& office, const std::vector<SourceClient>& clients, WeakLinkAnswers answers)
    : answers_(std::move(answers)) {
  std::map<std::int64_t, HeldClient> heldClients;
  const auto held = [&](std::int64_t code) -> const HeldClient& {
    auto at = heldClients.find(code);
    if (at == heldClients.end()) {
      at = heldClients.emplace(code, readHeld(office, code)).first;
      shown_[code] = shownParticulars(at->second);
    }
    return at->second;
  };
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
    bool linked = false;
    for (std::int64_t candidate : clientsByNameAndNumber(office, c.first, c.last, c.numberMatch, c.particulars.number,
                                                         c.particulars.born, c.deleted)) {
      const HeldClient& h = held(candidate);
      const int strength = linkOf(c.particulars, h.particulars, h.socialSecurity, c.numberMatch);
      links_.push_back({strength, isWeak(strength, c.particulars, h.particulars, c.numberMatch), i, candidate});
      linked = true;
    }
    // For the log of a client no one here is: a namesake born on another day.
    if (linked || c.particulars.born.empty()) continue;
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
    return std::make_tuple(answerOf(link) == true ? 0 : 1, link.weak ? 1 : 0, -link.strength, link.source, link.office);
  };
  std::stable_sort(links.begin(), links.end(), [&](const Link& a, const Link& b) { return rank(a) < rank(b); });
  std::set<std::int64_t> taken;
  std::vector<bool> matched(stored_.size(), false);
  for (const Link& link : links) {
    if (matched[link.source] || taken.count(link.office)) continue;
    matched[link.source] = true;
    taken.insert(link.office);
    ClientMatch& m = matches_[stored_[link.source].key];
    m.existing = link.office;
    m.weak = link.weak;
    m.confirmed = link.weak && answers_.count({stored_[link.source].key, link.office}) &&
                  answers_.at({stored_[link.source].key, link.office});
    m.held = shown_[link.office];
    m.source = stored_[link.source].particulars;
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

void ClientMatches::answer(const ClientPair& pair, bool same) {
  answers_[{pair.key, pair.office}] = same;
  assign();
}

void ClientMatches::settle(std::int64_t key, std::int64_t office, bool askedAndAddedNew) {
  const ClientMatch match = of(key);
  settled_[key] = office;
  if (askedAndAddedNew && match.existing > 0 && match.weak) answer({key, match.existing}, false);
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
