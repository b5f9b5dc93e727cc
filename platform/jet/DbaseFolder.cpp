#include "jet/DbaseFolder.h"

#include "jet/DbaseCodePages.h"
#include "jet/FilesInUse.h"
#include "textcase/LetterCase.h"
#include "textcase/NameCase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>

namespace orvalis::jet {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kMemoBlockSize = 512;

// Views into the record: a table's fields are decoded by the million, and
// a copy of each before reading it would cost more than the reading.
std::string_view trimBlanks(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\0')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
  return text.substr(begin, end - begin);
}

std::string_view trimTrailingBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
  return text.substr(0, end);
}

std::vector<char> readWholeFile(const fs::path& file) {
  // A database file a connection of this process holds is no table of the
  // older program, and is never opened beside the connection.
  if (heldByThisProcess(file.string()))
    throw DbaseError(kDbaseDamagedFile, "Cannot read the file '" + file.string() + "': it is a database in use");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw DbaseError(kDbaseDamagedFile, "Cannot read the file '" + file.string() + "'");
  // Read at once into a buffer of the file's size: a character at a time
  // costs more than decoding the table.
  std::vector<char> data;
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (!ec) data.resize(static_cast<std::size_t>(size));
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  data.resize(static_cast<std::size_t>(in.gcount()));
  // A file that grew meanwhile is read to its end all the same.
  char block[1 << 16];
  while (in && in.read(block, sizeof block).gcount() > 0) data.insert(data.end(), block, block + in.gcount());
  if (in.bad()) throw DbaseError(kDbaseDamagedFile, "Cannot read the file '" + file.string() + "'");
  return data;
}

unsigned byteAt(const std::vector<char>& data, std::size_t i) { return static_cast<unsigned char>(data[i]); }

// The whole records after `recordsEnd` that the header does not count: each
// begins with its delete flag (' ' or '*'), and they end at the end-of-file
// mark (0x1A) or at the first bytes that do not begin a record.
std::size_t uncountedRecords(const std::vector<char>& data, std::size_t recordsEnd, std::size_t recordLength) {
  std::size_t count = 0;
  for (std::size_t at = recordsEnd; at + recordLength <= data.size(); at += recordLength, ++count)
    if (data[at] != ' ' && data[at] != '*') break;
  return count;
}

[[noreturn]] void damaged(const fs::path& file, const std::string& fault) {
  throw DbaseError(kDbaseDamagedFile, "The dBASE file '" + file.string() + "' is damaged: " + fault);
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

Value dateValue(std::string_view raw) {
  const std::string text(trimBlanks(raw));
  if (text.empty() || text == "00000000") return Value();  // no date: zeros are how some writers leave it blank
  if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return Value();
  const int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(4, 2)), day = std::stoi(text.substr(6, 2));
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return Value();
  const int last = kDays[month - 1] + (month == 2 && isLeap(year) ? 1 : 0);
  if (day > last) return Value();
  return Value(text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2));
}

Value logicalValue(char c) {
  switch (c) {
    case 'T': case 't': case 'Y': case 'y': return Value(true);
    case 'F': case 'f': case 'N': case 'n': return Value(false);
    default: return Value();
  }
}

// A field that holds something but gave no value: "?" is how dBASE leaves a
// truth value unknown, and blanks are nothing.
bool unreadable(const DbaseField& field, std::string_view raw, const Value& value) {
  if (!value.isNull()) return false;
  const std::string_view text = trimBlanks(raw);
  switch (field.type) {
    case 'N': case 'F': return !text.empty();
    case 'D': return !text.empty() && text != "00000000";
    case 'L': return !text.empty() && text != "?";
    default: return false;
  }
}

// The memo file beside a table: its bytes when they can be read as a
// dBASE III memo file, else the fault that costs every note it holds.
struct MemoFile {
  fs::path path;
  std::vector<char> bytes;
  std::optional<std::string> fault;
};

std::string memoFileFault(const fs::path& memoFile, const std::string& fault) {
  return "The dBASE file '" + memoFile.string() + "' is damaged: " + fault + ". None of its notes is read";
}

// A dBASE III memo file opens with one 512-byte block whose first word is
// the number of the next free block. Files as they come from the field
// often hold more than that word says (an end-of-file byte, a spare block
// at the end), which costs nothing. A word of 0, or one beyond the blocks
// the file holds, means the file was cut short or is no memo file at all:
// its bytes must not become notes.
MemoFile readMemoFile(const fs::path& memoFile, bool exists) {
  MemoFile memo{memoFile, {}, std::nullopt};
  if (!exists) {
    memo.fault = "The dBASE memo file '" + memoFile.string() + "' is missing. None of its notes is read";
    return memo;
  }
  try {
    memo.bytes = readWholeFile(memoFile);
  } catch (const DbaseError& e) {
    memo.fault = e.description() + ". None of its notes is read";
    return memo;
  }
  if (memo.bytes.size() < kMemoBlockSize) {
    memo.fault = memoFileFault(memoFile, "it is shorter than a dBASE III memo header (" +
                                             std::to_string(memo.bytes.size()) + " bytes)");
    return memo;
  }
  const std::uint64_t nextFree = byteAt(memo.bytes, 0) | (byteAt(memo.bytes, 1) << 8) |
                                 (byteAt(memo.bytes, 2) << 16) |
                                 (static_cast<std::uint64_t>(byteAt(memo.bytes, 3)) << 24);
  const std::uint64_t blocks = (memo.bytes.size() + kMemoBlockSize - 1) / kMemoBlockSize;
  if (nextFree == 0 || nextFree > blocks + 1)
    memo.fault = memoFileFault(memoFile, "it is cut short or its header is not a dBASE III memo header (next free block " +
                                             std::to_string(nextFree) + " for a file of " + std::to_string(blocks) +
                                             " blocks)");
  return memo;
}

// The place of one memo field in the file, for the faults that name it.
std::string memoFieldPlace(const DbaseField& field, std::size_t recordNumber) {
  return "the memo field '" + field.name + "' of record " + std::to_string(recordNumber);
}

// What a memo field gives: its note, no note, or the fault that refuses it.
struct MemoRead {
  Value value;
  std::optional<std::string> fault;  // set when the field points to a note that cannot be read
  bool pointsToNote = false;
};

// The note a memo field points to: the block run from its block up to the
// first end-of-text mark (0x1A). A pointer that is no block number or lies
// past the end, and a note that runs off the end of the file without its
// mark (the file was cut short in it), are refused.
MemoRead memoValue(std::string_view raw, const DbaseField& field, std::size_t recordNumber, const MemoFile* memo,
                   int codePage) {
  MemoRead read;
  const std::string_view text = trimBlanks(raw);
  if (text.empty()) return read;
  long long block = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), block);
  const auto damagedNote = [&](const std::string& fault) {
    read.fault = "The dBASE file '" + (memo ? memo->path.string() : std::string()) + "' is damaged: " + fault;
    return read;
  };
  if (ec != std::errc() || end != text.data() + text.size() || block < 0) {
    read.pointsToNote = true;
    return damagedNote(memoFieldPlace(field, recordNumber) + " holds no block number ('" + codePageToUtf8(text, codePage) + "')");
  }
  if (block == 0) return read;
  read.pointsToNote = true;
  if (!memo || memo->fault) return read;  // the whole file's fault covers it
  const std::vector<char>& bytes = memo->bytes;
  if (static_cast<unsigned long long>(block) >= (bytes.size() + kMemoBlockSize - 1) / kMemoBlockSize)
    return damagedNote(memoFieldPlace(field, recordNumber) + " points to block " + std::to_string(block) +
                       ", past the end of the file");
  const std::size_t start = static_cast<std::size_t>(block) * kMemoBlockSize;
  const auto stop = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), '\x1A');
  if (stop == bytes.end())
    return damagedNote("the note of " + memoFieldPlace(field, recordNumber) + " (block " + std::to_string(block) +
                       ") runs to the end of the file without its end mark");
  read.value = Value(codePageToUtf8(
      std::string_view(bytes.data() + start, static_cast<std::size_t>(stop - bytes.begin()) - start), codePage));
  return read;
}

Value decodeField(const DbaseField& field, std::string_view raw, int codePage) {
  switch (field.type) {
    case 'C': return Value(codePageToUtf8(trimTrailingBlanks(raw), codePage));
    case 'N':
    case 'F': {
      const auto number = dbaseNumber(raw);
      if (!number) return Value();
      if (field.type == 'N' && field.decimals == 0 && std::floor(*number) == *number && std::fabs(*number) < 9.0e15)
        return Value(static_cast<long long>(*number));
      return Value(*number);
    }
    case 'D': return dateValue(raw);
    case 'L': return raw.empty() ? Value() : logicalValue(raw.front());
    default: return Value();
  }
}

// The key under which a value is indexed: numbers by value, texts folded.
std::string indexKey(const Value& value, bool numeric) {
  if (value.isNull()) return std::string("\x01null");
  if (numeric) {
    std::optional<double> number;
    if (value.isInteger() || value.isReal()) number = value.asReal();
    else number = dbaseNumber(value.asText());
    if (!number) return std::string("\x01none");
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *number);
    return std::string(buffer, end);
  }
  return dbaseTextKey(value.asText());
}

bool lessForOrder(const Value& a, const Value& b, bool numeric) {
  if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
  if (numeric) return a.asReal() < b.asReal();
  return names::lowerName(a.asText()) < names::lowerName(b.asText());
}

bool isNumericType(char type) { return type == 'N' || type == 'F'; }

}  // namespace

std::string dbaseTextKey(std::string_view text) { return letters::foldCase(trimTrailingBlanks(text)); }

std::optional<double> dbaseNumber(std::string_view field) {
  const std::string_view text = trimBlanks(field);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t mantissa = i;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t k = i + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    const std::size_t exponentDigits = k;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
    if (k == exponentDigits) return std::nullopt;
    i = k;
  }
  if (i != text.size()) return std::nullopt;
  // Only digits, a point and an exponent reach the conversion, so it can
  // give neither an infinity from a word nor a not-a-number.
  double value = 0;
  auto [end, ec] = std::from_chars(text.data() + mantissa, text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return mantissa > 0 && text[0] == '-' ? -value : value;
}

DbaseTable::DbaseTable(std::string name, std::vector<DbaseField> fields, std::vector<Row> rows,
                       std::vector<MemoFault> memoFaults, unsigned char languageMark,
                       std::vector<ValueFault> valueFaults)
    : name_(std::move(name)),
      fields_(std::move(fields)),
      rows_(std::move(rows)),
      memoFaults_(std::move(memoFaults)),
      languageMark_(languageMark),
      valueFaults_(std::move(valueFaults)) {
  // A fault of the whole file lists the records that pointed into it.
  if (!memoFaults_.empty() && memoFaults_.front().row == MemoFault::kWholeMemoFile) {
    for (std::size_t i = 1; i < memoFaults_.size(); ++i) rowsLosingNotes_.push_back(memoFaults_[i].row);
    memoFaults_.resize(1);
  }
}

std::optional<std::size_t> DbaseTable::indexOf(const Row& row) const {
  const std::less<const Row*> before;
  if (rows_.empty() || before(&row, rows_.data()) || !before(&row, rows_.data() + rows_.size())) return std::nullopt;
  return static_cast<std::size_t>(&row - rows_.data());
}

std::vector<const ValueFault*> DbaseTable::valueFaultsOf(const Row& row) const {
  std::vector<const ValueFault*> faults;
  const auto index = valueFaults_.empty() ? std::nullopt : indexOf(row);
  if (!index) return faults;
  const auto first = std::partition_point(valueFaults_.begin(), valueFaults_.end(),
                                          [&](const ValueFault& f) { return f.row < *index; });
  for (auto it = first; it != valueFaults_.end() && it->row == *index; ++it) faults.push_back(&*it);
  return faults;
}

std::vector<const MemoFault*> DbaseTable::memoFaultsOf(const Row& row) const {
  std::vector<const MemoFault*> faults;
  const auto found = memoFaults_.empty() ? std::nullopt : indexOf(row);
  if (!found) return faults;
  const std::size_t index = *found;
  if (memoFaults_.front().row == MemoFault::kWholeMemoFile) {
    if (std::binary_search(rowsLosingNotes_.begin(), rowsLosingNotes_.end(), index)) faults.push_back(&memoFaults_.front());
    return faults;
  }
  const auto first = std::partition_point(memoFaults_.begin(), memoFaults_.end(),
                                          [index](const MemoFault& f) { return f.row < index; });
  for (auto it = first; it != memoFaults_.end() && it->row == index; ++it) faults.push_back(&*it);
  return faults;
}

int DbaseTable::codePage() const {
  const int named = codePageOfLanguageMark(languageMark_);
  return named && isReadableCodePage(named) ? named : 437;
}

bool DbaseTable::languageMarkKnown() const { return isKnownLanguageMark(languageMark_); }

int DbaseTable::fieldIndex(std::string_view name) const {
  const std::string wanted = names::lowerName(name);
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (names::lowerName(fields_[i].name) == wanted) return static_cast<int>(i);
  return -1;
}

std::vector<const Row*> DbaseTable::rowsWhere(std::string_view column, const Value& value, std::string_view orderBy) const {
  const int index = fieldIndex(column);
  if (index < 0) throw DbaseError(3265, "Item not found in this collection: " + name_ + "." + std::string(column));
  const bool numeric = isNumericType(fields_[index].type);
  auto found = indexes_.find(index);
  if (found == indexes_.end()) {
    std::unordered_map<std::string, std::vector<std::size_t>> built;
    for (std::size_t r = 0; r < rows_.size(); ++r) built[indexKey(rows_[r].at(index), numeric)].push_back(r);
    found = indexes_.emplace(index, std::move(built)).first;
  }
  std::vector<const Row*> result;
  if (value.isNull()) return result;  // nothing equals null
  const auto hit = found->second.find(indexKey(value, numeric));
  if (hit == found->second.end()) return result;
  for (std::size_t r : hit->second) result.push_back(&rows_[r]);
  if (!orderBy.empty()) {
    const int order = fieldIndex(orderBy);
    if (order < 0) throw DbaseError(3265, "Item not found in this collection: " + name_ + "." + std::string(orderBy));
    const bool orderNumeric = isNumericType(fields_[order].type);
    std::stable_sort(result.begin(), result.end(), [&](const Row* a, const Row* b) {
      return lessForOrder(a->at(order), b->at(order), orderNumeric);
    });
  }
  return result;
}

std::shared_ptr<DbaseFolder> DbaseFolder::open(const fs::path& folder) {
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec))
    throw DbaseError(kDbaseFolderNotFound, "'" + folder.string() + "' is not a valid path");
  return std::shared_ptr<DbaseFolder>(new DbaseFolder(folder));
}

fs::path DbaseFolder::findFile(std::string_view fileName) const {
  const std::string wanted = names::lowerName(fileName);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder_, ec))
    if (entry.is_regular_file(ec) && names::lowerName(entry.path().filename().string()) == wanted) return entry.path();
  return {};
}

bool DbaseFolder::hasTable(std::string_view name) const { return !findFile(std::string(name) + ".dbf").empty(); }

std::shared_ptr<const DbaseTable> DbaseFolder::table(std::string_view name) {
  const std::string key = names::lowerName(name);
  if (auto cached = cache_.find(key); cached != cache_.end()) return cached->second;
  const fs::path file = findFile(std::string(name) + ".dbf");
  if (file.empty())
    throw DbaseError(kDbaseObjectNotFound, "The database layer could not find the object '" + std::string(name) +
                                               "'. Make sure the object exists and that you spell its name and the "
                                               "path name correctly.");
  if (auto refused = refused_.find(key); refused != refused_.end()) throw refused->second;
  try {
    auto table = readTable(file);
    cache_.emplace(key, table);
    if (onTableRead_) onTableRead_(*table, file);
    return table;
  } catch (const DbaseError& e) {
    refused_.emplace(key, e);
    throw;
  }
}

std::vector<const Row*> DbaseFolder::rowsWhere(std::string_view tableName, std::string_view column, const Value& value,
                                               std::string_view orderBy) {
  return table(tableName)->rowsWhere(column, value, orderBy);
}

std::shared_ptr<const DbaseTable> DbaseFolder::readTable(const fs::path& file) {
  const std::vector<char> data = readWholeFile(file);
  if (data.size() < kHeaderSize) damaged(file, "the header is too short");
  const unsigned version = byteAt(data, 0);
  if (version != 0x03 && version != 0x83) damaged(file, "it is not a dBASE III table (version byte " + std::to_string(version) + ")");
  const std::uint32_t recordCount = byteAt(data, 4) | (byteAt(data, 5) << 8) | (byteAt(data, 6) << 16) |
                                    (static_cast<std::uint32_t>(byteAt(data, 7)) << 24);
  const std::size_t headerLength = byteAt(data, 8) | (byteAt(data, 9) << 8);
  const std::size_t recordLength = byteAt(data, 10) | (byteAt(data, 11) << 8);
  const auto languageMark = static_cast<unsigned char>(byteAt(data, 29));
  const int namedPage = codePageOfLanguageMark(languageMark);
  const int codePage = namedPage && isReadableCodePage(namedPage) ? namedPage : 437;
  if (headerLength < kHeaderSize + 1 || headerLength > data.size()) damaged(file, "the header is too short");

  std::vector<DbaseField> fields;
  std::size_t pos = kHeaderSize;
  int offset = 0;
  bool ended = false;
  while (pos < headerLength) {
    if (byteAt(data, pos) == 0x0D) {
      ended = true;
      break;
    }
    if (pos + kDescriptorSize > headerLength) break;
    DbaseField field;
    std::size_t nameEnd = 0;
    while (nameEnd < 11 && data[pos + nameEnd] != '\0') ++nameEnd;
    field.name = std::string(trimBlanks(std::string_view(data.data() + pos, nameEnd)));
    field.type = names::upperAscii(static_cast<char>(byteAt(data, pos + 11)));
    field.length = static_cast<int>(byteAt(data, pos + 16));
    field.decimals = static_cast<int>(byteAt(data, pos + 17));
    if (field.type == 'C') field.length += field.decimals * 256;  // long text fields keep the high byte there
    if (std::string_view("CNFDLM").find(field.type) == std::string_view::npos)
      damaged(file, "the field '" + field.name + "' has the unknown type '" + std::string(1, field.type) + "'");
    field.offset = offset;
    offset += field.length;
    fields.push_back(std::move(field));
    pos += kDescriptorSize;
  }
  if (!ended) damaged(file, "the field descriptors are not ended by 0x0D");
  if (static_cast<std::size_t>(offset) + 1 > recordLength)
    damaged(file, "the fields are longer than the record length the header gives");
  const std::size_t recordsEnd = headerLength + static_cast<std::size_t>(recordCount) * recordLength;
  if (data.size() < recordsEnd)
    damaged(file, "it holds fewer record bytes than the header promises (" + std::to_string(recordCount) + " records)");
  // Whole records past the count the header gives would be left unread
  // without a word: a count not brought up to date when records were added.
  // What follows the end-of-file mark is no record (transfer tools pad a
  // file with more marks or with zeros to a whole block), and neither is
  // anything that does not begin as a record does, with its delete flag.
  const std::size_t uncounted = uncountedRecords(data, recordsEnd, recordLength);
  if (uncounted > 0)
    damaged(file, "it holds more record bytes than the header promises (" + std::to_string(recordCount) +
                      " records, and bytes for " + std::to_string(uncounted) + " more)");

  const bool hasMemo = std::any_of(fields.begin(), fields.end(), [](const DbaseField& f) { return f.type == 'M'; });
  std::optional<MemoFile> memo;
  if (hasMemo) {
    fs::path memoFile = file;
    memoFile.replace_extension(".dbt");
    std::error_code ec;
    const std::string wanted = names::lowerName(memoFile.filename().string());
    fs::path found;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec))
      if (names::lowerName(entry.path().filename().string()) == wanted) found = entry.path();
    memo = readMemoFile(found.empty() ? memoFile : found, !found.empty());
  }

  auto names = std::make_shared<std::vector<std::string>>();
  for (const auto& f : fields) names->push_back(f.name);
  std::vector<Row> rows;
  rows.reserve(recordCount);
  std::vector<MemoFault> memoFaults;
  std::vector<ValueFault> valueFaults;
  if (memo && memo->fault) memoFaults.push_back({MemoFault::kWholeMemoFile, {}, *memo->fault});
  const bool wholeFileFault = !memoFaults.empty();
  for (std::uint32_t r = 0; r < recordCount; ++r) {
    const char* record = data.data() + headerLength + static_cast<std::size_t>(r) * recordLength;
    if (record[0] == '*') continue;  // deleted
    std::vector<Value> values;
    values.reserve(fields.size());
    bool lostNote = false;
    for (const auto& f : fields) {
      const std::string_view raw(record + 1 + f.offset, f.length);
      if (f.type != 'M') {
        Value value = decodeField(f, raw, codePage);
        if (unreadable(f, raw, value))
          valueFaults.push_back({rows.size(), r + 1, f.name, f.type, codePageToUtf8(trimBlanks(raw), codePage)});
        values.push_back(std::move(value));
        continue;
      }
      MemoRead read = memoValue(raw, f, r + 1, memo ? &*memo : nullptr, codePage);
      if (read.fault) {
        memoFaults.push_back({rows.size(), f.name, *read.fault});
      } else if (wholeFileFault && read.pointsToNote && !lostNote) {
        memoFaults.push_back({rows.size(), f.name, {}});  // listed under the whole file's fault
        lostNote = true;
      }
      values.push_back(std::move(read.value));
    }
    rows.emplace_back(names, std::move(values));
  }
  // Without a record that points into it, a damaged memo file costs nothing.
  if (wholeFileFault && memoFaults.size() == 1) memoFaults.clear();
  return std::make_shared<DbaseTable>(file.stem().string(), std::move(fields), std::move(rows), std::move(memoFaults),
                                      languageMark, std::move(valueFaults));
}

}  // namespace orvalis::jet
