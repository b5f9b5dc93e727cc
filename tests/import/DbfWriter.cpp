/*
 * Builds dBASE III tables in memory, byte by byte, and writes them to disk for the reader's tests.
 * Rows are gathered first as plain text. The table and memo bytes are then made together in one
 * pass, since each memo field holds the block number its text gets in the memo file. Values are
 * not checked against their field's type, so a test can store unreadable ones.
 */
#include "DbfWriter.h"

#include <fstream>
#include <stdexcept>

namespace orvalis::testing {

namespace {

void put16(std::string& out, std::size_t at, unsigned value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::size_t at, unsigned value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Text longer than the field loses its end, even when right-aligned; "12" right-aligned in 4 gives
// two blanks and "12".
std::string fitted(const std::string& text, int length, bool right) {
  if (static_cast<int>(text.size()) >= length) return text.substr(0, length);
  const std::string pad(length - text.size(), ' ');
  return right ? pad + text : text + pad;
}

}  // namespace

DbfWriter& DbfWriter::row(std::vector<std::string> values, bool deleted) {
  if (values.size() > fields_.size()) throw std::invalid_argument("more values than fields");
  // Missing trailing values become empty, so the writer can index a value for every field.
  values.resize(fields_.size());
  rows_.emplace_back(std::move(values), deleted);
  return *this;
}

std::string DbfWriter::dbfBytes(std::string* memoBytes) const {
  int recordLength = 1;
  for (const auto& f : fields_) recordLength += f.type == 'M' ? 10 : f.length;
  const unsigned headerLength = 32 + 32 * static_cast<unsigned>(fields_.size()) + 1;
  bool memo = false;
  for (const auto& f : fields_) memo = memo || f.type == 'M';

  std::string out(headerLength, '\0');
  out[0] = static_cast<char>(memo ? 0x83 : 0x03);
  out[1] = 101;
  out[2] = 5;
  out[3] = 6;
  put32(out, 4, static_cast<unsigned>(rows_.size()));
  put16(out, 8, headerLength);
  put16(out, 10, static_cast<unsigned>(recordLength));
  out[29] = static_cast<char>(languageMark_);
  std::size_t at = 32;
  for (const auto& f : fields_) {
    // At most 10 bytes of a name are copied, so a zero byte always ends it before the type at
    // offset 11.
    for (std::size_t i = 0; i < f.name.size() && i < 10; ++i) out[at + i] = f.name[i];
    out[at + 11] = f.type;
    out[at + 16] = static_cast<char>(f.type == 'M' ? 10 : f.length);
    out[at + 17] = static_cast<char>(f.decimals);
    at += 32;
  }
  out[headerLength - 1] = 0x0D;

  std::string dbt(512, '\0');
  // Block 0 is the memo header, so texts start at block 1.
  unsigned nextBlock = 1;
  for (const auto& [values, deleted] : rows_) {
    out += deleted ? '*' : ' ';
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const DbfField& f = fields_[i];
      const std::string& v = values[i];
      switch (f.type) {
        case 'N':
        case 'F': out += fitted(v, f.length, true); break;
        case 'M': {
          if (v.empty()) {
            out += std::string(10, ' ');
            break;
          }
          out += fitted(std::to_string(nextBlock), 10, true);
          std::string text = v + "\x1A\x1A";
          // Rounds up to whole 512-byte blocks, end marks included: 510 characters fill one block,
          // 511 take two.
          text.resize(((text.size() + 511) / 512) * 512, '\0');
          dbt += text;
          nextBlock += static_cast<unsigned>(text.size() / 512);
          break;
        }
        // Dates and truth values are written 8 and 1 wide whatever length was declared, but the
        // record length counts the declared one, so declare them 8 and 1.
        default: out += fitted(v, f.type == 'D' ? 8 : f.type == 'L' ? 1 : f.length, false); break;
      }
    }
  }
  out += '\x1A';
  put32(dbt, 0, nextBlock);
  if (memoBytes) *memoBytes = memo ? dbt : std::string();
  return out;
}

// Must follow the layout of dbfBytes. With fields of 8, 10 (memo) and 6, record 1, field 1 lies at
// 129 + 25 + 9 = 163.
std::size_t DbfWriter::valueOffset(std::size_t record, std::size_t field) const {
  std::size_t recordLength = 1, offset = 1;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const int length = fields_[i].type == 'M' ? 10 : fields_[i].length;
    if (i < field) offset += static_cast<std::size_t>(length);
    recordLength += static_cast<std::size_t>(length);
  }
  return 32 + 32 * fields_.size() + 1 + record * recordLength + offset;
}

void DbfWriter::write(const std::filesystem::path& dbf) const {
  std::string memo;
  const std::string bytes = dbfBytes(&memo);
  std::ofstream(dbf, std::ios::binary) << bytes;
  if (!memo.empty()) {
    auto dbt = dbf;
    dbt.replace_extension(dbf.extension() == ".DBF" ? ".DBT" : ".dbt");
    std::ofstream(dbt, std::ios::binary) << memo;
  }
}

}  // namespace orvalis::testing
