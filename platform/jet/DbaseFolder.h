// The older program's database: a folder of dBASE III tables, one `.dbf` file
// per table with its memo texts in a `.dbt` file beside it. The folder is
// only ever read. A table is decoded whole when first used and kept for the
// life of the folder object; a `.dbf` file that is truncated or damaged
// anywhere is refused whole, with a message naming the file and what is wrong
// with it, so that no half-read table is ever taken for the real one. A memo
// file holds only notes: one that is missing or damaged costs the notes it
// cannot give, never the records, and each note refused is named in the
// table's memo faults for the caller to report.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "jet/Connection.h"
#include "jet/DbaseCodePages.h"
#include "jet/Value.h"

namespace orvalis::jet {

// A failure of the dBASE layer, numbered as the program's messages number
// database errors.
class DbaseError : public std::runtime_error {
 public:
  DbaseError(int number, std::string description)
      : std::runtime_error(description), number_(number), description_(std::move(description)) {}
  int number() const { return number_; }
  const std::string& description() const { return description_; }

 private:
  int number_;
  std::string description_;
};

inline constexpr int kDbaseObjectNotFound = 3011;  // no such table file in the folder
inline constexpr int kDbaseFolderNotFound = 3044;  // the folder does not exist
inline constexpr int kDbaseDamagedFile = 3049;     // the file is truncated or damaged
inline constexpr int kDbaseUnreadableValue = 3421;  // a value that is not of its field's type

struct DbaseField {
  std::string name;
  char type = 'C';  // C, N, F, D, L or M
  int length = 0;
  int decimals = 0;
  int offset = 0;   // within the record, after the deletion mark
};

// A note of a memo field that could not be read. `row` is the record's place
// among the table's rows, or kWholeMemoFile when the memo file itself is
// missing or damaged and none of its notes is read.
struct MemoFault {
  static constexpr std::size_t kWholeMemoFile = static_cast<std::size_t>(-1);
  std::size_t row = kWholeMemoFile;
  std::string field;
  std::string description;  // names the memo file and the fault
};

// A value of a number, date or truth field that holds something that is no
// number, date or truth value ("n/a", "1O5", the date 19991332): read as
// null, and named here with the text it holds, so that the caller can say
// what was not imported, or keep the text where text can be kept.
struct ValueFault {
  std::size_t row = 0;     // the record's place among the table's rows
  std::size_t record = 0;  // the record's number in the file, from 1
  std::string field;
  char type = 'N';
  std::string raw;  // the field's text without its surrounding blanks, in the table's code page
};

// One decoded table: its fields and its records in file order, deleted
// records left out. Values: C text (in the code page the table's language
// byte names, else 437; trailing blanks dropped),
// N and F numbers (whole numbers when the field has no decimals), D the
// date as "YYYY-MM-DD", L 1 or 0, M the memo text; a blank number, date or
// truth value (a date of zeros too) and a note that could not be read are
// null, and so is a value that cannot be read, which is also named among
// the table's value faults.
class DbaseTable {
 public:
  DbaseTable(std::string name, std::vector<DbaseField> fields, std::vector<Row> rows,
             std::vector<MemoFault> memoFaults = {}, unsigned char languageMark = 0,
             std::vector<ValueFault> valueFaults = {});

  const std::string& name() const { return name_; }
  // The language byte of the table's header and the code page its texts
  // and notes were read in: the page the byte names, else 437. A byte that
  // names no page read here is not known, and the caller says so.
  unsigned char languageMark() const { return languageMark_; }
  int codePage() const;
  bool languageMarkKnown() const;
  const std::vector<DbaseField>& fields() const { return fields_; }
  const std::vector<Row>& rows() const { return rows_; }
  // Position of a field, matched without regard to case; -1 when absent.
  int fieldIndex(std::string_view name) const;

  // The records whose `column` equals `value`, without regard to case; a
  // numeric column compares by value. In file order, or ordered by
  // `orderBy` (without regard to case) when it names a field. The first
  // search on a column builds a hash index that later searches reuse.
  // Throws DbaseError (3265) for a column the table lacks.
  std::vector<const Row*> rowsWhere(std::string_view column, const Value& value, std::string_view orderBy = {}) const;

  // Every note refused, in record order; a fault of the whole memo file
  // comes first and alone.
  const std::vector<MemoFault>& memoFaults() const { return memoFaults_; }
  // The notes of `row` (one of this table's rows) that were refused: the
  // fault of the whole memo file when the record pointed into it, else one
  // fault per refused note of the record.
  std::vector<const MemoFault*> memoFaultsOf(const Row& row) const;

  // Every value that could not be read, in record order.
  const std::vector<ValueFault>& valueFaults() const { return valueFaults_; }
  // Those of `row` (one of this table's rows), in field order.
  std::vector<const ValueFault*> valueFaultsOf(const Row& row) const;

 private:
  // The place of `row` among the rows, or none when it is not one of them.
  std::optional<std::size_t> indexOf(const Row& row) const;

  std::string name_;
  std::vector<DbaseField> fields_;
  std::vector<Row> rows_;
  std::vector<MemoFault> memoFaults_;
  unsigned char languageMark_ = 0;
  std::vector<ValueFault> valueFaults_;
  std::vector<std::size_t> rowsLosingNotes_;  // sorted; the records a whole-file fault cost notes
  mutable std::map<int, std::unordered_map<std::string, std::vector<std::size_t>>> indexes_;
};

// A text of an old table as the tables compare it (rowsWhere): its trailing
// blanks trimmed, its letters folded by the program's one case rule.
std::string dbaseTextKey(std::string_view text);

class DbaseFolder {
 public:
  // Opens the folder for reading. Throws DbaseError (3044) when it is no folder.
  static std::shared_ptr<DbaseFolder> open(const std::filesystem::path& folder);

  const std::filesystem::path& path() const { return folder_; }

  // The table `<name>.dbf`, the file name matched without regard to case.
  // Throws DbaseError 3011 when there is no such file, 3049 when the file is
  // truncated or damaged (a damaged memo file only costs notes).
  std::shared_ptr<const DbaseTable> table(std::string_view name);
  bool hasTable(std::string_view name) const;

  std::vector<const Row*> rowsWhere(std::string_view table, std::string_view column, const Value& value,
                                    std::string_view orderBy = {});

  // Called once for each table as it is first decoded, with its file: the
  // caller's chance to say what it should know of the table (a language
  // byte that names no code page read here).
  using TableRead = std::function<void(const DbaseTable&, const std::filesystem::path&)>;
  void onTableRead(TableRead observer) { onTableRead_ = std::move(observer); }

  // Decodes one `.dbf` file (and the `.dbt` beside it when the table has memo
  // fields). Throws DbaseError 3049 naming the `.dbf` file and its fault.
  static std::shared_ptr<const DbaseTable> readTable(const std::filesystem::path& dbfFile);

 private:
  explicit DbaseFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::filesystem::path findFile(std::string_view fileName) const;

  std::filesystem::path folder_;
  std::map<std::string, std::shared_ptr<const DbaseTable>> cache_;  // by lower-case name
  std::map<std::string, DbaseError> refused_;  // damaged files, refused once and remembered
  TableRead onTableRead_;
};

// The number a dBASE numeric field holds: blanks around an optional sign,
// digits with at most one decimal point, and an optional exponent. Anything
// else ("inf", "nan", hexadecimal, stray letters) holds none.
std::optional<double> dbaseNumber(std::string_view field);

}  // namespace orvalis::jet
