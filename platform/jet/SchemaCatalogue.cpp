#include "jet/SchemaCatalogue.h"

#include <cctype>

#include "textcase/NameCase.h"

namespace orvalis::jet {

std::string quoteName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::size_t characterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

void parseDeclaredType(std::string_view declared, std::string& base, std::optional<int>& size) {
  size.reset();
  auto open = declared.find('(');
  std::string_view head = declared.substr(0, open);
  while (!head.empty() && std::isspace(static_cast<unsigned char>(head.back()))) head.remove_suffix(1);
  while (!head.empty() && std::isspace(static_cast<unsigned char>(head.front()))) head.remove_prefix(1);
  base.clear();
  base = names::upperName(head);
  if (open == std::string_view::npos) return;
  int n = 0;
  bool digits = false;
  for (std::size_t i = open + 1; i < declared.size() && std::isdigit(static_cast<unsigned char>(declared[i])); ++i) {
    n = n * 10 + (declared[i] - '0');
    digits = true;
  }
  if (digits) size = n;
}

bool ColumnInfo::isText() const {
  // SQLite's own affinity rule: a type naming CHAR, CLOB or TEXT holds text.
  return baseType.find("CHAR") != std::string::npos || baseType.find("CLOB") != std::string::npos ||
         baseType.find("TEXT") != std::string::npos;
}

bool ColumnInfo::isDate() const { return baseType == "DATE" || baseType == "DATETIME"; }

const ColumnInfo* TableInfo::find(std::string_view column) const {
  // Names are nearly always spelt as declared; SQLite keeps them unique
  // without regard to case, so an exact match is the only match.
  for (const auto& c : columns)
    if (c.name == column) return &c;
  for (const auto& c : columns)
    if (names::sameName(c.name, column)) return &c;
  return nullptr;
}

}  // namespace orvalis::jet
