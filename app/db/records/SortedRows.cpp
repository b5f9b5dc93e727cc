#include "db/records/SortedRows.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>

#include "db/records/OrderIndex.h"
#include "jet/SchemaCatalogue.h"
#include "textcase/NameCase.h"

namespace orvalis::db {
namespace {

unsigned char folded(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// Marks for an IN list, padded to whole runs of 64 so that the statement of
// a page or a refresh is prepared once whatever its count.
constexpr std::size_t kMarkRun = 64;
std::string marks(std::size_t n) {
  const std::size_t padded = std::max<std::size_t>(kMarkRun, (n + kMarkRun - 1) / kMarkRun * kMarkRun);
  std::string text;
  for (std::size_t i = 0; i < padded; ++i) text += i ? ", ?" : "?";
  return text;
}
jet::Params padded(const std::vector<std::int64_t>& keys) {
  jet::Params params;
  for (std::int64_t k : keys) params.emplace_back(static_cast<long long>(k));
  params.resize(std::max<std::size_t>(kMarkRun, (keys.size() + kMarkRun - 1) / kMarkRun * kMarkRun));
  return params;
}

std::string whereOf(const SortedRowsQuery& q, const std::string& also) {
  std::string where = q.where;
  if (!also.empty()) where = where.empty() ? also : "(" + where + ") AND " + also;
  return where.empty() ? std::string() : " WHERE " + where;
}

std::string describe(const SortedRowsQuery& q) {
  std::string text = q.from + "|" + q.rowFrom + "|" + q.where + "|" + q.rowKey + "|" + q.groupKey + "|" + q.rowTable;
  for (const std::string& k : q.known) text += "|known " + k;
  for (const SortPart& p : q.order) text += "|" + p.expression + (p.descending ? " DESC" : "");
  const GroupedRead& g = q.grouped;
  return text + "|" + g.rowTable + "|" + g.rowGroup + "|" + g.groupFrom + "|" + g.groupKey;
}

}  // namespace

// ---- the order ----------------------------------------------------------------

std::optional<std::size_t> SortedRows::positionOf(const RowKeys& keys) const {
  for (std::size_t i = 0; i < order_.size(); ++i)
    if (keys_[order_[i]] == keys) return i;
  return std::nullopt;
}

namespace {

// Bytes that compare (as unsigned bytes, a shorter run first) as SQLite
// compares the values of one column: the storage class first (NULL,
// number, text, blob), then a number as its double and, to tell apart
// whole numbers past a double's precision, as a whole number; a text in its
// collation's form (NOCASE folds the ASCII letters only, RTRIM drops the
// trailing blanks), each zero byte doubled into 00 FF and closed by 00 00,
// so that no value's bytes begin another's.
void appendSortable(std::string& out, std::uint64_t bits) {
  for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((bits >> shift) & 0xFF);
}
std::uint64_t sortableDouble(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return (bits & 0x8000000000000000ULL) ? ~bits : bits | 0x8000000000000000ULL;
}
std::uint64_t sortableInteger(std::int64_t i) { return static_cast<std::uint64_t>(i) ^ 0x8000000000000000ULL; }

}  // namespace

void SortedRows::encode(std::string& key, std::size_t part, const jet::HeldValue& v) const {
  const std::size_t from = key.size();
  switch (v.type) {
    case SQLITE_NULL: key += '\x00'; break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
      key += '\x01';
      const bool whole = v.type == SQLITE_INTEGER;
      appendSortable(key, sortableDouble(whole ? static_cast<double>(v.integer) : v.real));
      std::int64_t truncated = v.integer;
      if (!whole) {
        constexpr double kLimit = 9.2e18;
        truncated = v.real >= kLimit    ? INT64_MAX
                    : v.real <= -kLimit ? INT64_MIN
                    : v.real != v.real  ? 0
                                        : static_cast<std::int64_t>(v.real);
      }
      appendSortable(key, sortableInteger(truncated));
      break;
    }
    default: {
      key += v.type == SQLITE_TEXT ? '\x02' : '\x03';
      std::string_view bytes = v.bytes;
      const Collation collation = v.type == SQLITE_TEXT ? collations_[part] : Collation::Binary;
      if (collation == Collation::RTrim)
        while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
      for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0) {
          key += '\x00';
          key += '\xFF';
        } else {
          key += static_cast<char>(collation == Collation::NoCase ? folded(b) : b);
        }
      }
      key += '\x00';
      key += '\x00';
      break;
    }
  }
  if (descending_[part])
    for (std::size_t i = from; i < key.size(); ++i) key[i] = static_cast<char>(~static_cast<unsigned char>(key[i]));
}

SortedRows::Prefix SortedRows::prefixOf(const std::string& sortKey, std::size_t from) {
  Prefix prefix;
  for (std::size_t i = 0; i < 16; ++i) {
    std::uint64_t& half = i < 8 ? prefix.high : prefix.low;
    half = half << 8 | (from + i < sortKey.size() ? static_cast<unsigned char>(sortKey[from + i]) : 0u);
  }
  return prefix;
}

int SortedRows::compareEntry(std::uint32_t entry, const std::string& sortKey, const Prefix& prefix) const {
  if (prefixes_[entry] != prefix) return prefixes_[entry] < prefix ? -1 : 1;
  return sortKeys_[entry].compare(sortKey);
}

std::size_t SortedRows::boundOf(const std::string& sortKey, bool orEqual) const {
  const Prefix prefix = prefixOf(sortKey);
  const auto at = std::partition_point(order_.begin(), order_.end(), [&](std::uint32_t e) {
    const int c = compareEntry(e, sortKey, prefix);
    return orEqual ? c < 0 : c <= 0;
  });
  return static_cast<std::size_t>(at - order_.begin());
}

struct SortedRows::SortItem {
  Prefix prefix;
  std::uint32_t entry;
};

void SortedRows::sortAll() {
  // Entries are sorted side by side with sixteen bytes of their keys, then
  // each run that ties on them by the next sixteen, and so on: the rows of
  // one maker or one date are told apart without reaching each key's own
  // storage at every comparison.
  std::vector<SortItem> items(keys_.size());
  for (std::size_t i = 0; i < items.size(); ++i) items[i] = {prefixes_[i], static_cast<std::uint32_t>(i)};
  sortRun(items.data(), items.data() + items.size(), 0);
  order_.resize(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) order_[i] = items[i].entry;
}

void SortedRows::sortRun(SortItem* first, SortItem* last, std::size_t from) {
  std::sort(first, last, [](const SortItem& a, const SortItem& b) { return a.prefix < b.prefix; });
  for (SortItem* run = first; run != last;) {
    SortItem* end = run + 1;
    bool ends = sortKeys_[run->entry].size() <= from + 16;
    while (end != last && end->prefix == run->prefix) {
      ends = ends || sortKeys_[end->entry].size() <= from + 16;
      ++end;
    }
    if (end - run > 1) {
      if (ends) {
        // A key that ends within these bytes: the rest are told apart whole.
        std::sort(run, end, [&](const SortItem& a, const SortItem& b) { return sortKeys_[a.entry] < sortKeys_[b.entry]; });
      } else {
        for (SortItem* i = run; i != end; ++i) i->prefix = prefixOf(sortKeys_[i->entry], from + 16);
        sortRun(run, end, from + 16);
      }
    }
    run = end;
  }
}

void SortedRows::add(std::string sortKey, const RowKeys& keys, std::int64_t group) {
  prefixes_.push_back(prefixOf(sortKey));
  sortKeys_.push_back(std::move(sortKey));
  keys_.push_back(keys);
  groupOf_.push_back(group);
}

std::size_t SortedRows::segmentEnd(const std::string& key, std::size_t at, std::size_t part) const {
  // As encode writes them: a NULL is its class byte; a number its class
  // byte and sixteen more; a text or blob runs to the 00 00 that closes it,
  // a zero byte within it written 00 FF. A descending part has every bit
  // turned.
  const unsigned char turn = descending_[part] ? 0xFF : 0x00;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(static_cast<unsigned char>(key[i]) ^ turn); };
  switch (byte(at)) {
    case 0: return at + 1;
    case 1: return at + 17;
    default: {
      std::size_t i = at + 1;
      while (i + 1 < key.size()) {
        if (byte(i) != 0) {
          ++i;
        } else if (byte(i + 1) == 0) {
          return i + 2;
        } else {
          i += 2;
        }
      }
      return key.size();
    }
  }
}

void SortedRows::insertSorted(std::size_t entry) {
  const std::size_t at = boundOf(sortKeys_[entry], false);
  order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint32_t>(entry));
}

// ---- making and following ------------------------------------------------------

namespace {

// One statement's share of the rows: its FROM clause and what it adds to
// the query's condition.
struct ReadPart {
  std::string from;
  std::string also;
  jet::Params params;
};

// The rows with a row key are read through the row table first where the
// query names such a FROM clause (a LEFT JOIN is read from its left table
// otherwise, and its rows' keys cannot be looked up directly); a group's
// stand-in row, which has none, through the query's own.
const std::string& keyedFrom(const SortedRowsQuery& q) { return q.rowFrom.empty() ? q.from : q.rowFrom; }

std::vector<ReadPart> wholeParts(const SortedRowsQuery& q) {
  if (q.groupKey.empty() || q.rowFrom.empty()) return {{q.from, "", {}}};
  return {{q.rowFrom, "", {}}, {q.from, "(" + q.rowKey + ") IS NULL", {}}};
}
ReadPart rowsPart(const SortedRowsQuery& q, const std::vector<std::int64_t>& keys) {
  return {keyedFrom(q), "(" + q.rowKey + ") IN (" + marks(keys.size()) + ")", padded(keys)};
}
ReadPart groupsPart(const SortedRowsQuery& q, const std::vector<std::int64_t>& groups) {
  return {q.from, "(" + q.rowKey + ") IS NULL AND (" + q.groupKey + ") IN (" + marks(groups.size()) + ")",
          padded(groups)};
}

// A row's number in the copy of its known columns: its row key, or for a
// group's stand-in row one below minus the group's key.
std::string idExpression(const SortedRowsQuery& q) {
  return q.groupKey.empty() ? q.rowKey : "COALESCE(" + q.rowKey + ", -(" + q.groupKey + ") - 1)";
}
std::int64_t idOf(const RowKeys& k) { return k.row ? *k.row : -k.group - 1; }

// The keys of the rows a change took out and put back.
struct Followed {
  std::vector<std::int64_t> rows;
  std::vector<std::int64_t> groups;
};

}  // namespace

class SortedRowsMaker {
 public:
  static std::shared_ptr<SortedRows> make(jet::Connection& db, const SortedRowsQuery& q) {
    auto rows = std::make_shared<SortedRows>();
    rows->parts_ = q.order.size();
    for (const SortPart& p : q.order) {
      rows->descending_.push_back(p.descending);
      const std::string collation = names::lowerName(collationOfColumn(db, p.expression));
      rows->collations_.push_back(collation == "nocase"  ? SortedRows::Collation::NoCase
                                  : collation == "rtrim" ? SortedRows::Collation::RTrim
                                                         : SortedRows::Collation::Binary);
    }
    if (!readGrouped(db, q, *rows))
      for (const ReadPart& part : wholeParts(q)) read(db, q, *rows, part);
    rows->sortAll();
    return rows;
  }

  // Takes out the rows of these row keys and of their groups' stand-in rows
  // and puts back what the file holds for them now.
  static Followed follow(jet::Connection& db, const SortedRowsQuery& q, SortedRows& rows,
                         const std::vector<RowChange>& changes) {
    std::set<std::int64_t> changed;
    for (const RowChange& c : changes) {
      if (c.oldKey) changed.insert(*c.oldKey);
      if (c.newKey) changed.insert(*c.newKey);
    }
    Followed followed;
    if (changed.empty()) return followed;
    std::set<std::int64_t> groups;
    drop(rows, [&](const RowKeys& k) {
      const bool hit = k.row && changed.count(*k.row);
      if (hit) groups.insert(k.group);
      return hit;
    });
    followed.rows.assign(changed.begin(), changed.end());
    const std::size_t before = rows.keys_.size();
    read(db, q, rows, rowsPart(q, followed.rows));
    for (std::size_t e = before; e < rows.keys_.size(); ++e) {
      groups.insert(rows.keys_[e].group);
      rows.insertSorted(e);
    }
    if (!q.groupKey.empty() && !groups.empty()) {
      drop(rows, [&](const RowKeys& k) { return !k.row && groups.count(k.group); });
      followed.groups.assign(groups.begin(), groups.end());
      const std::size_t from = rows.keys_.size();
      read(db, q, rows, groupsPart(q, followed.groups));
      for (std::size_t e = from; e < rows.keys_.size(); ++e) rows.insertSorted(e);
    }
    if (rows.dropped_ > rows.order_.size()) compact(rows);
    return followed;
  }

 private:
  // Each group's columns, encoded once per part of the order (empty for
  // the row's own parts): a row's key takes them as they stand.
  struct Group {
    std::vector<std::string> encoded;
    bool hasRows = false;
  };
  struct Groups {
    std::unordered_map<std::int64_t, Group> byKey;
    std::vector<std::int64_t> keys;  // as read
  };

  // Whether the query can be read as GroupedRead says (its condition names
  // only the group tables), and which parts of the order are the row's own.
  static std::optional<std::vector<bool>> ownParts(const SortedRowsQuery& q) {
    const GroupedRead& g = q.grouped;
    if (g.rowTable.empty()) return std::nullopt;
    const std::string own = names::lowerName(g.rowTable) + ".";
    auto ownColumn = [&](const std::string& e) { return names::lowerName(e).rfind(own, 0) == 0; };
    if (names::lowerName(q.where).find(own) != std::string::npos || !ownColumn(q.rowKey) || !ownColumn(g.rowGroup))
      return std::nullopt;
    std::vector<bool> ofRow;
    for (const SortPart& p : q.order) ofRow.push_back(ownColumn(p.expression));
    return ofRow;
  }

  // The groups with their columns; none where a key is not a whole number
  // or comes twice (the join would give its rows twice).
  static std::optional<Groups> readGroups(jet::Connection& db, const SortedRowsQuery& q, const SortedRows& rows,
                                          const std::vector<bool>& ofRow) {
    const GroupedRead& g = q.grouped;
    std::string sql = "SELECT " + g.groupKey;
    for (std::size_t p = 0; p < ofRow.size(); ++p)
      if (!ofRow[p]) sql += ", " + q.order[p].expression;
    Groups groups;
    jet::Statement statement(db, sql + " FROM " + g.groupFrom + whereOf(q, ""));
    jet::HeldValue value;
    while (statement.step()) {
      statement.hold(0, value);
      if (value.type != SQLITE_INTEGER) return std::nullopt;
      Group& group = groups.byKey[value.integer];
      if (!group.encoded.empty()) return std::nullopt;
      groups.keys.push_back(value.integer);
      group.encoded.resize(ofRow.size());
      int column = 1;
      for (std::size_t p = 0; p < ofRow.size(); ++p)
        if (!ofRow[p]) {
          statement.hold(column++, value);
          rows.encode(group.encoded[p], p, value);
        }
    }
    return groups;
  }

  // The whole order read as GroupedRead says; false, with nothing read,
  // where the query cannot be read so.
  static bool readGrouped(jet::Connection& db, const SortedRowsQuery& q, SortedRows& rows) {
    const auto ofRow = ownParts(q);
    if (!ofRow) return false;
    auto groups = readGroups(db, q, rows, *ofRow);
    if (!groups) return false;
    const GroupedRead& g = q.grouped;
    const std::size_t parts = rows.parts_;
    std::string rowSql = "SELECT " + q.rowKey + ", " + g.rowGroup;
    for (std::size_t p = 0; p < parts; ++p)
      if ((*ofRow)[p]) rowSql += ", " + q.order[p].expression;
    SortedRows read;
    read.parts_ = parts;
    read.descending_ = rows.descending_;
    read.collations_ = rows.collations_;
    {
      jet::Statement statement(db, rowSql + " FROM " + g.rowTable);
      jet::HeldValue value;
      while (statement.step()) {
        statement.hold(1, value);
        if (value.type == SQLITE_NULL) continue;  // names no group: joins none
        if (value.type != SQLITE_INTEGER) return false;
        const std::int64_t groupKey = value.integer;
        const auto found = groups->byKey.find(groupKey);
        if (found == groups->byKey.end()) continue;
        Group& group = found->second;
        group.hasRows = true;
        RowKeys k;
        k.group = q.groupKey.empty() ? 0 : groupKey;
        statement.hold(0, value);
        if (value.type != SQLITE_INTEGER) return false;
        k.row = value.integer;
        std::string sortKey;
        sortKey.reserve(32);
        int column = 2;
        for (std::size_t p = 0; p < parts; ++p) {
          if (!(*ofRow)[p]) {
            sortKey += group.encoded[p];
            continue;
          }
          statement.hold(column++, value);
          read.encode(sortKey, p, value);
        }
        read.add(std::move(sortKey), k, groupKey);
      }
    }
    if (!q.groupKey.empty()) {
      const jet::HeldValue none;
      for (std::int64_t key : groups->keys) {
        const Group& group = groups->byKey[key];
        if (group.hasRows) continue;
        std::string sortKey;
        for (std::size_t p = 0; p < parts; ++p) {
          if ((*ofRow)[p])
            read.encode(sortKey, p, none);
          else
            sortKey += group.encoded[p];
        }
        read.add(std::move(sortKey), RowKeys{std::nullopt, key}, key);
      }
    }
    read.groupsRead_.assign(groups->keys.begin(), groups->keys.end());
    std::sort(read.groupsRead_.begin(), read.groupsRead_.end());
    read.grouped_ = true;
    rows = std::move(read);
    return true;
  }

 public:
  // After a change to the group tables alone (a maker renamed): each row's
  // key made again from its own bytes and its group's columns read anew,
  // and the order sorted again, without reading the row table. False, with
  // the order as it was, where a group has come that was not there (its
  // rows were never read) or the groups cannot be read so.
  static bool regroup(jet::Connection& db, const SortedRowsQuery& q, SortedRows& rows) {
    if (!rows.grouped_) return false;
    const auto ofRow = ownParts(q);
    if (!ofRow) return false;
    const auto groups = readGroups(db, q, rows, *ofRow);
    if (!groups) return false;
    for (std::int64_t key : groups->keys)
      if (!std::binary_search(rows.groupsRead_.begin(), rows.groupsRead_.end(), key)) return false;
    std::vector<std::uint32_t> kept;
    kept.reserve(rows.order_.size());
    for (std::uint32_t e : rows.order_) {
      const auto found = groups->byKey.find(rows.groupOf_[e]);
      if (found == groups->byKey.end()) continue;  // its group gone (a model deleted)
      const std::string& old = rows.sortKeys_[e];
      std::string sortKey;
      sortKey.reserve(old.size());
      std::size_t at = 0;
      for (std::size_t p = 0; p < rows.parts_; ++p) {
        const std::size_t end = rows.segmentEnd(old, at, p);
        if ((*ofRow)[p])
          sortKey.append(old, at, end - at);
        else
          sortKey += found->second.encoded[p];
        at = end;
      }
      rows.prefixes_[e] = SortedRows::prefixOf(sortKey);
      rows.sortKeys_[e] = std::move(sortKey);
      kept.push_back(e);
    }
    rows.dropped_ += rows.order_.size() - kept.size();
    rows.order_ = std::move(kept);
    rows.groupsRead_.assign(groups->keys.begin(), groups->keys.end());
    std::sort(rows.groupsRead_.begin(), rows.groupsRead_.end());
    compact(rows);
    rows.sortAll();
    return true;
  }

 private:
  static void read(jet::Connection& db, const SortedRowsQuery& q, SortedRows& rows, const ReadPart& part) {
    std::string sql = "SELECT ";
    for (const SortPart& p : q.order) sql += p.expression + ", ";
    sql += (q.rowKey.empty() ? std::string("NULL") : q.rowKey) + ", " +
           (q.groupKey.empty() ? std::string("0") : q.groupKey) + ", " +
           (q.grouped.groupKey.empty() ? std::string("0") : q.grouped.groupKey) + " FROM " + part.from +
           whereOf(q, part.also);
    jet::Statement statement(db, sql);
    for (std::size_t i = 0; i < part.params.size(); ++i) statement.bind(static_cast<int>(i) + 1, part.params[i]);
    const int parts = static_cast<int>(rows.parts_);
    jet::HeldValue value, key;
    while (statement.step()) {
      std::string sortKey;
      sortKey.reserve(32);  // one allocation for most rows' keys
      for (int p = 0; p < parts; ++p) {
        statement.hold(p, value);
        rows.encode(sortKey, static_cast<std::size_t>(p), value);
      }
      RowKeys k;
      statement.hold(parts, key);
      if (key.type == SQLITE_INTEGER) k.row = key.integer;
      statement.hold(parts + 1, key);
      if (key.type == SQLITE_INTEGER) k.group = key.integer;
      statement.hold(parts + 2, key);
      rows.add(std::move(sortKey), k, key.type == SQLITE_INTEGER ? key.integer : 0);
    }
  }

  template <class Hit>
  static void drop(SortedRows& rows, Hit hit) {
    const auto end = std::remove_if(rows.order_.begin(), rows.order_.end(),
                                    [&](std::uint32_t e) { return hit(rows.keys_[e]); });
    rows.dropped_ += static_cast<std::size_t>(rows.order_.end() - end);
    rows.order_.erase(end, rows.order_.end());
  }

  // Storage of the rows taken out is given back once it outgrows the rest.
  static void compact(SortedRows& rows) {
    std::vector<std::string> sortKeys;
    std::vector<SortedRows::Prefix> prefixes;
    std::vector<RowKeys> keys;
    std::vector<std::int64_t> groupOf;
    groupOf.reserve(rows.order_.size());
    sortKeys.reserve(rows.order_.size());
    prefixes.reserve(rows.order_.size());
    keys.reserve(rows.order_.size());
    for (std::uint32_t& e : rows.order_) {
      sortKeys.push_back(std::move(rows.sortKeys_[e]));
      prefixes.push_back(rows.prefixes_[e]);
      keys.push_back(rows.keys_[e]);
      groupOf.push_back(rows.groupOf_[e]);
      e = static_cast<std::uint32_t>(keys.size() - 1);
    }
    rows.sortKeys_ = std::move(sortKeys);
    rows.prefixes_ = std::move(prefixes);
    rows.keys_ = std::move(keys);
    rows.groupOf_ = std::move(groupOf);
    rows.dropped_ = 0;
  }
};

namespace {

struct HeldOrder {
  std::string key;
  std::vector<std::string> tables;
  ChangeStamp stamp;
  std::shared_ptr<SortedRows> rows;
  std::uint64_t lastUse = 0;
  // The known columns of its rows, made when criteria are first run on it.
  std::string knownCopy;
};

struct HeldOrders {
  std::vector<HeldOrder> held;
  std::uint64_t uses = 0;
  std::uint64_t named = 0;
};

void dropCopy(jet::Connection& db, HeldOrder& held) {
  if (held.knownCopy.empty()) return;
  try {
    db.execute("DROP TABLE IF EXISTS temp." + held.knownCopy);
  } catch (const jet::DbError&) {
    // A copy that cannot go now (a statement still reading it) goes with the connection.
  }
  held.knownCopy.clear();
}

// Fills the copy of the known columns with the rows of these parts.
void copyKnown(jet::Connection& db, const SortedRowsQuery& q, const std::string& copy, const ReadPart& part) {
  std::string sql = "INSERT OR REPLACE INTO temp." + copy + " SELECT " + idExpression(q);
  for (const std::string& k : q.known) sql += ", " + k;
  db.execute(sql + " FROM " + part.from + whereOf(q, part.also), part.params);
}

void followCopy(jet::Connection& db, const SortedRowsQuery& q, HeldOrder& held, const Followed& followed) {
  if (held.knownCopy.empty() || (followed.rows.empty() && followed.groups.empty())) return;
  std::vector<std::int64_t> ids = followed.rows;
  for (std::int64_t g : followed.groups) ids.push_back(-g - 1);
  db.execute("DELETE FROM temp." + held.knownCopy + " WHERE \"row id\" IN (" + marks(ids.size()) + ")", padded(ids));
  if (!followed.rows.empty()) copyKnown(db, q, held.knownCopy, rowsPart(q, followed.rows));
  if (!followed.groups.empty()) copyKnown(db, q, held.knownCopy, groupsPart(q, followed.groups));
}

// The changes of the row table since the stamp, when nothing else the
// order reads has changed and the ring still names every row written.
std::optional<std::vector<RowChange>> rowChangesOnly(jet::Connection& db, const SortedRowsQuery& q,
                                                     const HeldOrder& held, const ChangeStamp& now) {
  if (q.rowTable.empty() || !held.stamp.counted || !now.counted || held.stamp.schema != now.schema) return std::nullopt;
  std::optional<std::vector<RowChange>> changes;
  for (std::size_t i = 0; i < held.tables.size(); ++i) {
    const std::int64_t before = held.stamp.counts[i], after = now.counts[i];
    if (before == after) continue;
    if (!names::sameName(held.tables[i], q.rowTable) || after < before) return std::nullopt;
    changes = rowChangesBetween(db, held.tables[i], before, after);
    if (!changes) return std::nullopt;
  }
  return changes ? changes : std::vector<RowChange>{};
}

// Whether every table changed since the stamp is one of the group tables
// of a grouped order: its rows' own columns are as they were.
bool groupTablesOnly(const SortedRowsQuery& q, const HeldOrder& held, const ChangeStamp& now) {
  if (q.grouped.rowTable.empty() || !held.stamp.counted || !now.counted || held.stamp.schema != now.schema)
    return false;
  for (std::size_t i = 0; i < held.tables.size(); ++i) {
    const std::int64_t before = held.stamp.counts[i], after = now.counts[i];
    if (before != after && (names::sameName(held.tables[i], q.grouped.rowTable) || after < before)) return false;
  }
  return true;
}

bool inTransaction(jet::Connection& db) { return !sqlite3_get_autocommit(db.database().getHandle()); }

// The connection's order of the query, made or brought up to date.
HeldOrder& heldOrder(jet::Connection& db, const SortedRowsQuery& query) {
  HeldOrders& orders = db.attached<HeldOrders>();
  const std::string key = describe(query);
  auto it = std::find_if(orders.held.begin(), orders.held.end(), [&](const HeldOrder& h) { return h.key == key; });
  if (it != orders.held.end()) {
    it->lastUse = ++orders.uses;
    // The stamp is taken before anything is read, so a commit meanwhile
    // leaves the order to be followed again, never wrongly taken as fresh.
    const ChangeStamp now = changeStamp(db, it->tables);
    if (now == it->stamp) return *it;
    if (auto changes = rowChangesOnly(db, query, *it, now)) {
      followCopy(db, query, *it, SortedRowsMaker::follow(db, query, *it->rows, *changes));
    } else if (groupTablesOnly(query, *it, now) && SortedRowsMaker::regroup(db, query, *it->rows)) {
      dropCopy(db, *it);
    } else {
      dropCopy(db, *it);
      it->rows = SortedRowsMaker::make(db, query);
    }
    it->stamp = now;
    return *it;
  }
  HeldOrder made;
  made.key = key;
  made.tables = tablesNamedIn(db, query.from + " " + query.rowFrom + " " + query.where);
  made.stamp = changeStamp(db, made.tables);
  made.rows = SortedRowsMaker::make(db, query);
  made.lastUse = ++orders.uses;
  while (orders.held.size() >= kSortedRowsKept) {
    auto oldest = std::min_element(orders.held.begin(), orders.held.end(),
                                   [](const HeldOrder& a, const HeldOrder& b) { return a.lastUse < b.lastUse; });
    dropCopy(db, *oldest);
    orders.held.erase(oldest);
  }
  orders.held.push_back(std::move(made));
  return orders.held.back();
}

}  // namespace

std::shared_ptr<const SortedRows> sortedRows(jet::Connection& db, const SortedRowsQuery& query) {
  // Inside a transaction what is read may still be undone: such a reader
  // gets an order of its own, kept by nobody.
  if (inTransaction(db)) return SortedRowsMaker::make(db, query);
  return heldOrder(db, query).rows;
}

std::optional<std::vector<std::uint32_t>> matchingPositions(jet::Connection& db, const SortedRowsQuery& query,
                                                            const std::string& condition, const jet::Params& params) {
  if (inTransaction(db) || query.known.empty()) return std::nullopt;
  HeldOrder& held = heldOrder(db, query);
  if (held.knownCopy.empty()) {
    HeldOrders& orders = db.attached<HeldOrders>();
    const std::string name = "\"orvalis known " + std::to_string(++orders.named) + "\"";
    std::string columns = "\"row id\" INTEGER PRIMARY KEY";
    for (std::size_t i = 0; i < query.known.size(); ++i) columns += ", \"known " + std::to_string(i) + "\"";
    // The copy stays in memory, as the order does, rather than in a
    // temporary file.
    db.execute("PRAGMA temp.cache_size = -32768");
    db.execute("CREATE TEMP TABLE " + name + " (" + columns + ")");
    held.knownCopy = name;
    try {
      for (const ReadPart& part : wholeParts(query)) copyKnown(db, query, name, part);
    } catch (const jet::DbError&) {
      dropCopy(db, held);
      throw;
    }
  }
  // The numbers come in order; a short range is marked in a bitmap, a
  // wide one searched.
  std::vector<std::int64_t> ids;
  {
    jet::Statement statement(db, "SELECT \"row id\" FROM temp." + held.knownCopy + " WHERE 1" + condition +
                                     " ORDER BY \"row id\"");
    for (std::size_t i = 0; i < params.size(); ++i) statement.bind(static_cast<int>(i) + 1, params[i]);
    jet::HeldValue id;
    while (statement.step()) {
      statement.hold(0, id);
      ids.push_back(id.integer);
    }
  }
  std::vector<std::uint32_t> positions;
  if (ids.empty()) return positions;
  const SortedRows& rows = *held.rows;
  const std::int64_t low = ids.front(), span = ids.back() - ids.front() + 1;
  if (span <= (std::int64_t{1} << 26)) {
    std::vector<std::uint64_t> marked(static_cast<std::size_t>(span / 64 + 1), 0);
    for (std::int64_t id : ids) marked[static_cast<std::size_t>((id - low) / 64)] |= std::uint64_t{1} << ((id - low) % 64);
    for (std::size_t p = 0; p < rows.size(); ++p) {
      const std::int64_t at = idOf(rows.keys(p)) - low;
      if (at >= 0 && at < span && (marked[static_cast<std::size_t>(at / 64)] >> (at % 64) & 1))
        positions.push_back(static_cast<std::uint32_t>(p));
    }
  } else {
    for (std::size_t p = 0; p < rows.size(); ++p)
      if (std::binary_search(ids.begin(), ids.end(), idOf(rows.keys(p))))
        positions.push_back(static_cast<std::uint32_t>(p));
  }
  return positions;
}

std::vector<std::optional<jet::Row>> rowsByKeys(jet::Connection& db, const SortedRowsQuery& query,
                                                const std::string& select, const std::vector<RowKeys>& keys) {
  std::vector<std::int64_t> rowKeys, groupKeys;
  for (const RowKeys& k : keys) (k.row ? rowKeys : groupKeys).push_back(k.row ? *k.row : k.group);
  std::vector<jet::Row> found;
  auto collect = [&](const ReadPart& part) {
    db.forEach("SELECT " + select + ", " + (query.rowKey.empty() ? std::string("NULL") : query.rowKey) +
                   " AS \"row key\", " + (query.groupKey.empty() ? std::string("0") : query.groupKey) +
                   " AS \"group key\" FROM " + part.from + whereOf(query, part.also),
               part.params, [&](const jet::Row& r) {
                 found.push_back(r);
                 return true;
               });
  };
  if (!rowKeys.empty()) collect(rowsPart(query, rowKeys));
  if (!groupKeys.empty() && !query.groupKey.empty()) collect(groupsPart(query, groupKeys));
  std::vector<std::optional<jet::Row>> out(keys.size());
  for (const jet::Row& r : found) {
    RowKeys k;
    const jet::Value& row = r.at(r.size() - 2);
    if (!row.isNull()) k.row = row.asInteger();
    k.group = r.at(r.size() - 1).asInteger();
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (!out[i] && keys[i] == k) {
        out[i] = r;
        break;
      }
  }
  return out;
}

}  // namespace orvalis::db
