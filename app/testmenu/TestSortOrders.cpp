/*
 * Turns the sort text of an outline into an ORDER BY clause. The text loses its leading keyword,
 * is parsed into keys, and the keys are built into SQL against the column table of the chosen
 * order. An empty string is the sign of failure between these steps, and it sends the default text
 * through the same path.
 */
#include "testmenu/TestSortOrders.h"

#include <algorithm>
#include <cctype>

#include "db/QueryBuilder.h"
#include "shell/ShellTables.h"
#include "textcase/NameCase.h"

namespace orvalis::navigator {
namespace {

using db::ColumnKind;
using db::KnownColumns;

const KnownColumns& clientColumns() {
  static const KnownColumns known = {
      {"CliLastName", "Client.CliLastName"}, {"CliName", "Client.CliName"},
      {"CliNo", "Client.CliNo"},             {"CliCode", "Client.CliCode", ColumnKind::Number},
      {"CliBirthDate", "Client.CliBirthDate", ColumnKind::Date},
      {"CliCity", "Client.CliCity"},         {"CliState", "Client.CliState"},
      {"CliZipCode", "Client.CliZipCode"},   {"CliRegDate", "Client.CliRegDate", ColumnKind::Date},
      {"CliFullName", "cliFullName"},
  };
  return known;
}

// These columns come from HearingAid, CliAid, Manufacturer and Client, so a query that takes this
// clause has to include all four tables.
const KnownColumns& aidColumns() {
  static const KnownColumns known = {
      {"AidModel", "HearingAid.AidModel"},     {"AidSerialNo", "CliAid.AidSerialNo"},
      {"AidEar", "CliAid.AidEar"},             {"AidType", "HearingAid.AidType"},
      {"HAType", "CliAid.HAType"},             {"ManName", "Manufacturer.ManName"},
      {"CliAidCode", "CliAid.CliAidCode", ColumnKind::Number},
      {"AidCode", "CliAid.AidCode", ColumnKind::Number},
      {"CliName", "Client.CliName"},           {"CliLastName", "Client.CliLastName"},
      {"AidBattType", "HearingAid.AidBattType"}, {"HABattSize", "CliAid.HABattSize"},
  };
  return known;
}

// Serves both the client's and the aid's test lists. TestType has no table prefix, so the query
// itself must supply a column of that name.
const KnownColumns& testColumns() {
  static const KnownColumns known = {
      {"TstDate", "Test.TstDate", ColumnKind::Date}, {"TstTime", "Test.TstTime"},
      {"TstCode", "Test.TstCode", ColumnKind::Number}, {"TstTypeNo", "Test.TstTypeNo", ColumnKind::Number},
      {"TestType", "TestType"},                   {"TstComment", "Test.TstComment"},
  };
  return known;
}

const KnownColumns& columnsOf(TestSortOrder order) {
  switch (order) {
    case TestSortOrder::Client: return clientColumns();
    case TestSortOrder::Aid: return aidColumns();
    default: return testColumns();
  }
}

// The text without a leading "order by" (the sort window's clause has one).
std::string_view withoutOrderBy(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  text.remove_prefix(i);
  const std::string_view key = "order by";
  // The length check keeps text[k] in range below. The match ignores case but wants a single space
  // between the words: "  Order By cliName" leaves " cliName", and a text without the keyword
  // loses only its leading blanks.
  if (text.size() >= key.size()) {
    bool same = true;
    for (std::size_t k = 0; k < key.size() && same; ++k)
      same = names::lowerAscii(text[k]) == key[k];
    if (same) text.remove_prefix(key.size());
  }
  return text;
}

// Gives an empty string when the text does not parse, holds no keys or is refused by the clause
// builder, so the caller has one case to test.
std::string build(TestSortOrder order, std::string_view text) {
  auto keys = db::parseSortOrder(withoutOrderBy(text));
  if (!keys || keys->empty()) return {};
  db::BuiltClause clause = db::buildOrderBy(columnsOf(order), *keys);
  return clause.ok ? clause.sql : std::string();
}

}  // namespace

std::string_view defaultSortOrderText(TestSortOrder order) {
  switch (order) {
    case TestSortOrder::Client: return " cliLastName, cliName ";
    case TestSortOrder::Aid: return " aidModel, aidSerialNo ";
    default: return " tstDate, tstTime ";
  }
}

// Reads the shared table at each call and returns a copy, so a changed sort text counts from the
// next clause built.
std::string heldSortOrderText(TestSortOrder order) {
  const SortOrderTexts& texts = shellTables().sortOrderTexts;
  switch (order) {
    case TestSortOrder::Client: return texts.testClient;
    case TestSortOrder::Aid: return texts.testAid;
    case TestSortOrder::ClientTests: return texts.testClientTests;
    default: return texts.testAidTests;
  }
}

std::string orderByClause(TestSortOrder order, std::string_view text) {
  std::string clause = build(order, text);
  // The default passes through the same column table, so a column renamed there must still match
  // the default text, or the clause comes back empty.
  if (clause.empty()) clause = build(order, defaultSortOrderText(order));
  return clause;
}

std::string orderByClause(TestSortOrder order) { return orderByClause(order, heldSortOrderText(order)); }

}  // namespace orvalis::navigator
