#include "import/common/ExistingClients.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "db/QueryBuilder.h"
#include "jet/SchemaCatalogue.h"
#include "shell/MessageBox.h"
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

std::int64_t findClientByNameAndNumber(jet::Connection& office, const std::string& firstName,
                                       const std::string& lastName, ClientNumberMatch match, const std::string& number,
                                       const std::string& birthDate) {
  const auto found = clientsByNameAndNumber(office, firstName, lastName, match, number, birthDate);
  return found.empty() ? 0 : found.front();
}

std::vector<std::int64_t> clientsByNameAndNumber(jet::Connection& office, const std::string& firstName,
                                                 const std::string& lastName, ClientNumberMatch match,
                                                 const std::string& number, const std::string& birthDate) {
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
    case ClientNumberMatch::ClientNoWhereHeld:
      sql += " AND (IFNULL(CliNo, '') = '' OR " + sameText("CliNo", number) + ")";
      break;
  }
  if (!birthDate.empty()) {
    sql += " AND (IFNULL(CliBirthDate, '') = '' OR CliBirthDate = ?)";
    params.push_back(jet::Value(birthDate));
  }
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

std::string describedParticulars(const ClientParticulars& p) {
  return (p.number.empty() ? std::string("no client number") : "client number " + p.number) + ", " +
         (p.born.empty() ? std::string("no birth date") : "born " + p.born) + ", " +
         (p.address.empty() ? std::string("no address") : p.address) + (p.phone.empty() ? "" : ", phone " + p.phone);
}

std::string describedPair(const std::string& name, const ClientParticulars& here, const ClientParticulars& source,
                          const std::string& sourceSide) {
  return name + "\n   here: " + describedParticulars(here) + "\n   " + sourceSide + ": " + describedParticulars(source);
}

std::string weakPairQuestion(const std::string& pair, const std::string& rule) {
  return "The imported client shares no more than the name, address or phone with the client found here:\n\n" + pair +
         "\n\nAre they the same person?\nYes: the imported client is taken as the client found here (" + rule +
         ").\nNo: it is added as a new client.";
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

}  // namespace

ClientMatches::ClientMatches(jet::Connection& office, const std::vector<SourceClient>& clients) {
  // Every link of a source client to an office client that may be it.
  struct Link {
    int strength;
    std::size_t source;  // its place in `clients`
    std::int64_t office;
  };
  std::vector<Link> links;
  std::vector<bool> linked(clients.size(), false);
  std::map<std::int64_t, HeldClient> heldClients;
  const auto held = [&](std::int64_t code) -> const HeldClient& {
    auto at = heldClients.find(code);
    if (at == heldClients.end()) at = heldClients.emplace(code, readHeld(office, code)).first;
    return at->second;
  };
  // The source's texts as the office would store them: a name cut to its
  // column is found again by the next run.
  const jet::TableInfo table = office.tableInfo("Client");
  std::vector<SourceClient> stored;
  for (const SourceClient& c : clients) {
    SourceClient s = c;
    s.first = storedIn(table, "CliName", c.first);
    s.last = storedIn(table, "CliLastName", c.last);
    s.particulars.number = storedIn(table, "CliNo", c.particulars.number);
    s.particulars.address = storedIn(table, "CliAddress", c.particulars.address);
    s.particulars.phone = storedIn(table, "CliPhone1", c.particulars.phone);
    stored.push_back(std::move(s));
  }
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const SourceClient& c = stored[i];
    for (std::int64_t candidate :
         clientsByNameAndNumber(office, c.first, c.last, c.numberMatch, c.particulars.number, c.particulars.born)) {
      const HeldClient& h = held(candidate);
      links.push_back({linkOf(c.particulars, h.particulars, h.socialSecurity, c.numberMatch), i, candidate});
      linked[i] = true;
    }
  }
  // The firmest links first: a full match wins over a weak one whatever the
  // order of the source.
  std::stable_sort(links.begin(), links.end(), [](const Link& a, const Link& b) {
    return std::tie(b.strength, a.source, a.office) < std::tie(a.strength, b.source, b.office);
  });
  std::set<std::int64_t> taken;
  std::vector<bool> matched(stored.size(), false);
  for (const Link& link : links) {
    if (matched[link.source] || taken.count(link.office)) continue;
    matched[link.source] = true;
    taken.insert(link.office);
    ClientMatch& m = matches_[stored[link.source].key];
    m.existing = link.office;
    m.weak = link.strength < kFirmLink;
    m.held = shownParticulars(held(link.office));
    m.source = stored[link.source].particulars;
  }
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (matched[i]) continue;
    const SourceClient& c = stored[i];
    ClientMatch& m = matches_[c.key];
    m.source = c.particulars;
    if (linked[i]) {
      // Each office client it could be stands for another source client.
      for (const Link& link : links)
        if (link.source == i) {
          m.standsForOther = link.office;
          break;
        }
      continue;
    }
    if (c.particulars.born.empty()) continue;
    for (std::int64_t namesake : clientsByNameAndNumber(office, c.first, c.last, c.numberMatch, c.particulars.number)) {
      if (taken.count(namesake)) continue;
      m.namesake = namesake;
      m.namesakeBorn = held(namesake).particulars.born;
      break;
    }
  }
}

const ClientMatch& ClientMatches::of(std::int64_t key) const {
  static const ClientMatch none;
  const auto found = matches_.find(key);
  return found == matches_.end() ? none : found->second;
}

}  // namespace orvalis::import
