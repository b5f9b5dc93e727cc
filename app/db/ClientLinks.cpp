/*
 * Keeps and finds confirmed client links by one matching rule. sameSourceClient makes the
 * condition on source, number and names, and linkedClients runs it against the links joined to
 * Client. rememberClientLink looks through rememberedClients before it inserts, and
 * rememberedNoahClient uses the same condition without the birth date.
 */
#include "db/ClientLinks.h"

#include "db/QueryBuilder.h"
#include "db/SchemaDefinition.h"
#include "jet/Connection.h"
#include "shell/Clock.h"
#include "shell/TextConversion.h"

namespace orvalis::db {

namespace {

constexpr const char* kTable = "ClientLinks";

// "l.LinkSource = ? AND l.SrcNo = ? AND ...": the link rows of `linked`
// (every particular but the birth date), their values appended.
std::string sameSourceClient(const LinkedSourceClient& linked, jet::Params& params) {
  return sameTexts({{"l.LinkSource", linked.source},
                    {"l.SrcNo", linked.number},
                    {"l.SrcName", linked.first},
                    {"l.SrcLastName", linked.last}},
                   params);
}

std::vector<std::int64_t> linkedClients(jet::Connection& office, const std::string& where, jet::Params& params,
                                        bool withDeleted) {
  std::vector<std::int64_t> clients;
  // Looking up never makes the table; a file without it simply has no links.
  if (!office.tableExists(kTable)) return clients;
  // The join leaves out links whose client row is gone. DISTINCT gives a client once even when
  // several links, say with different birth dates, lead to it.
  const std::string sql = "SELECT DISTINCT l.CliCode FROM ClientLinks l JOIN Client c ON c.CliCode = l.CliCode "
                          "WHERE " + where + (withDeleted ? "" : " AND c.CliDel = 0") + " ORDER BY l.CliCode";
  for (const jet::Row& row : office.query(sql, params)) clients.push_back(row.at(0).asInteger());
  return clients;
}

}  // namespace

namespace {

// A source client known by more than its name: its number, or its birth date.
bool knownByMoreThanItsName(const LinkedSourceClient& linked) {
  // A number of blanks alone counts as no number.
  return linked.number.find_first_not_of(' ') != std::string::npos || !linked.born.empty();
}

}  // namespace

void rememberClientLink(jet::Connection& office, std::int64_t client, const LinkedSourceClient& linked) {
  if (client <= 0 || !knownByMoreThanItsName(linked)) return;
  // Deleted clients are asked for too, or a link to one would be inserted again at each call.
  for (std::int64_t held : rememberedClients(office, linked, true))
    if (held == client) return;
  if (!office.tableExists(kTable))
    for (const std::string& statement : tableDefinitionStatements(kTable)) office.execute(statement);
  // An empty birth date is stored as null; the IFNULL in rememberedClients makes it match an empty
  // one again.
  office.insert(kTable, {{"CliCode", jet::Value(static_cast<long long>(client))},
                         {"LinkSource", linked.source},
                         {"SrcNo", linked.number},
                         {"SrcName", linked.first},
                         {"SrcLastName", linked.last},
                         {"SrcBirthDate", linked.born.empty() ? jet::Value() : jet::Value(linked.born)},
                         {"LinkDate", isoDateText(programClock().now())}});
}

std::vector<std::int64_t> rememberedClients(jet::Connection& office, const LinkedSourceClient& linked,
                                            bool withDeleted) {
  if (!knownByMoreThanItsName(linked)) return {};
  jet::Params params;
  const std::string where = sameSourceClient(linked, params) + " AND IFNULL(l.SrcBirthDate, '') = ?";
  // Pushed after the values of sameSourceClient, because the birth date's placeholder stands last
  // in the condition.
  params.push_back(jet::Value(linked.born));
  return linkedClients(office, where, params, withDeleted);
}

std::int64_t rememberedNoahClient(jet::Connection& office, const std::string& number, const std::string& first,
                                  const std::string& last) {
  if (number.find_first_not_of(' ') == std::string::npos) return 0;
  jet::Params params;
  const std::string where = sameSourceClient({kNoahLinks, number, first, last, {}}, params);
  const std::vector<std::int64_t> clients = linkedClients(office, where, params, false);
  // linkedClients sorts by code, so the front is the lowest.
  return clients.empty() ? 0 : clients.front();
}

}  // namespace orvalis::db
