/*
 * The script is cut in one pass over its characters, with comments copied into the statement they
 * stand in. A second pass reads the first few words of each statement to tell whether it creates a
 * table or an index, and on which table. Both passes know quotes and comments, but only
 * leadingWords strips them; the sql text keeps them as written.
 */
#include "jet/SqlScript.h"

#include <cctype>

#include "textcase/NameCase.h"

namespace orvalis::jet {

namespace {

// Reads the statement's words, skipping comments, and unquotes names.
std::vector<std::string> leadingWords(std::string_view sql, std::size_t count) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < sql.size() && words.size() < count) {
    char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      while (i < sql.size() && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      auto end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 2;
    } else if (c == '"' || c == '[' || c == '`') {
      // A bracketed name ends at a different character from the one that opens it; the quotes
      // close with themselves.
      char close = c == '[' ? ']' : c;
      std::string word;
      ++i;
      while (i < sql.size() && sql[i] != close) word += sql[i++];
      ++i;
      words.push_back(word);
    } else if (c == '(') {
      words.push_back("(");
      ++i;
    } else {
      // A bare word stops at a blank or an opening parenthesis, so "ON lines(id)" gives ON, lines,
      // ( and id).
      std::string word;
      while (i < sql.size() && !std::isspace(static_cast<unsigned char>(sql[i])) && sql[i] != '(') word += sql[i++];
      words.push_back(word);
    }
  }
  return words;
}

bool onlyComments(std::string_view sql) { return leadingWords(sql, 1).empty(); }

}  // namespace

std::vector<ScriptStatement> splitSqlScript(std::string_view script) {
  std::vector<ScriptStatement> out;
  std::string current;
  char quote = 0;
  for (std::size_t i = 0; i < script.size(); ++i) {
    char c = script[i];
    // Inside quotes nothing but the closing character counts. A doubled quote, as in 'it''s',
    // closes and at once reopens, so the state is right again after it.
    if (quote) {
      current += c;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
      while (i < script.size() && script[i] != '\n') current += script[i++];
      // The line break must be kept, or the next line of SQL would become part of the comment.
      if (i < script.size()) current += '\n';
      continue;
    }
    if (c == '/' && i + 1 < script.size() && script[i + 1] == '*') {
      auto end = script.find("*/", i + 2);
      std::size_t stop = end == std::string_view::npos ? script.size() : end + 2;
      current.append(script.substr(i, stop - i));
      // One short of the end, since the loop's own step moves on to the character after the
      // comment.
      i = stop - 1;
      continue;
    }
    if (c == '\'' || c == '"' || c == '`') quote = c;
    if (c == '[') quote = ']';
    if (c == ';') {
      if (!onlyComments(current)) out.push_back({current, "", ""});
      current.clear();
      continue;
    }
    current += c;
  }
  // The last statement may lack its semicolon.
  if (!onlyComments(current)) out.push_back({current, "", ""});

  for (auto& statement : out) {
    auto words = leadingWords(statement.sql, 8);
    if (words.size() < 3 || names::upperName(words[0]) != "CREATE") continue;
    std::size_t k = 1;
    if (names::upperName(words[k]) == "UNIQUE" || names::upperName(words[k]) == "TEMP" || names::upperName(words[k]) == "TEMPORARY") ++k;
    if (k >= words.size()) continue;
    const std::string what = names::upperName(words[k]);
    if (what == "TABLE") {
      std::size_t n = k + 1;
      // In "CREATE TABLE IF NOT EXISTS clients" n starts at 2, finds IF and moves to 5, the
      // table's name.
      if (n + 2 < words.size() && names::upperName(words[n]) == "IF") n += 3;  // IF NOT EXISTS
      if (n < words.size()) {
        statement.kind = "TABLE";
        statement.table = words[n];
      }
    } else if (what == "INDEX") {
      // The index's own name comes before ON, so the table is the word after it: in "CREATE INDEX
      // byName ON clients(name)" ON is word 3 and clients word 4. The bound keeps n + 1 inside the
      // list.
      for (std::size_t n = k + 1; n + 1 < words.size(); ++n)
        if (names::upperName(words[n]) == "ON") {
          statement.kind = "INDEX";
          statement.table = words[n + 1];
          break;
        }
    }
  }
  return out;
}

}  // namespace orvalis::jet
