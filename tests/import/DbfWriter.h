// A small dBASE III writer for the import tests: tables with C, N, F, D, L
// and M fields, memo texts in the .dbt beside them, records marked deleted,
// and files cut short or damaged on purpose.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvalis::testing {

struct DbfField {
  std::string name;
  char type = 'C';
  int length = 20;
  int decimals = 0;
};

class DbfWriter {
 public:
  explicit DbfWriter(std::vector<DbfField> fields) : fields_(std::move(fields)) {}

  // One record of raw texts, one per field ("" for blank): C as bytes, N and
  // F as digits, D as "YYYYMMDD", L as "T"/"F", M as the memo text.
  DbfWriter& row(std::vector<std::string> values, bool deleted = false);
  // The language byte of the header (offset 29), which names the code page
  // of the table's texts; 0, no mark, unless set.
  DbfWriter& languageMark(unsigned char mark) {
    languageMark_ = mark;
    return *this;
  }

  // The .dbf bytes (and the .dbt beside it when there are memo fields).
  void write(const std::filesystem::path& dbf) const;
  std::string dbfBytes(std::string* memoBytes = nullptr) const;
  // Where the value of `field` of record `record` (both from 0) starts in
  // the .dbf bytes, for tests that damage one value.
  std::size_t valueOffset(std::size_t record, std::size_t field) const;

 private:
  std::vector<DbfField> fields_;
  std::vector<std::pair<std::vector<std::string>, bool>> rows_;
  unsigned char languageMark_ = 0;
};

}  // namespace orvalis::testing
