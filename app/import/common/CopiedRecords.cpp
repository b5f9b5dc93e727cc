/*
 * Links each row an import copied into the office with the source record it came from, finds that
 * copy again in a later run, and puts into words how the two now differ. State kept between calls
 * lives in the CopiedRecords table: rememberCopy makes and writes it, the lookups read it and
 * treat its absence as no links. A CopyPlace supplies the table and column names the SQL is built
 * from. The text valuesText makes of a row can go through fingerprintOf, whose result is what
 * rememberCopy stores as `seen` and heldCopyOf hands back. rowChanges and testChanges build their
 * lines with changeLine, in the form the two question boxes list.
 */
#include "import/common/CopiedRecords.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "db/SameStoredTest.h"
#include "db/SchemaDefinition.h"
#include "jet/Connection.h"
#include "jet/RowsFingerprint.h"
#include "jet/SchemaCatalogue.h"
#include "office/Money.h"
#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "textcase/NameCase.h"

namespace orvalis::import {

namespace {

// Used for the existence checks, the table's definition and the insert; the SELECT and DELETE
// texts below spell the name out themselves, so a rename has to reach both.
constexpr const char* kCopiesTable = "CopiedRecords";

jet::Value code(std::int64_t key) { return jet::Value(static_cast<long long>(key)); }

}  // namespace

// Tries the record's present key first and its former key only when that finds nothing, so a link
// already kept under the new key wins over an old one.
std::optional<HeldCopy> heldCopyOf(jet::Connection& office, const SourceRecord& record, const CopyPlace& place,
                                   std::int64_t owner) {
  if (!office.tableExists(kCopiesTable)) return std::nullopt;
  // The copy is the record's while it is still here, under the owner the
  // source client's records go to now: one moved to another client since,
  // or deleted, is no longer the copy the run looks for. The links are read
  // first, through their index ("CROSS JOIN" keeps that order): the owner's
  // records may be many.
  const auto lookUp = [&](const std::string& key, bool ofClient) -> std::optional<HeldCopy> {
    // The placeholders are filled by position: source, table, key, office table, owner, then the
    // source client when it is asked for. A condition added here needs its value at the same place
    // in the list below. The deleted mark is tested only where the place names such a column, and
    // adds no value.
    const std::string sql =
        std::string("SELECT r.OfficeKey, IFNULL(r.SrcSeen, '') FROM CopiedRecords r CROSS JOIN ") +
        jet::quoteName(place.table) + " o ON o." + jet::quoteName(place.key) +
        " = r.OfficeKey WHERE r.LinkSource = ? AND r.SrcTable = ? AND r.SrcKey = ? AND r.OfficeTable = ? AND o." +
        jet::quoteName(place.owner) + " = ?" +
        (*place.deleted ? std::string(" AND o.") + jet::quoteName(place.deleted) + " = 0" : "") +
        (ofClient ? " AND r.SrcClient = ?" : "") + " ORDER BY r.CopyCode DESC LIMIT 1";
    jet::Params params{jet::Value(record.source), jet::Value(record.table), jet::Value(key), jet::Value(place.table),
                       code(owner)};
    if (ofClient) params.push_back(jet::Value(record.client));
    const auto rows = office.query(sql, params);
    if (rows.empty()) return std::nullopt;
    return HeldCopy{rows.front().at(0).asInteger(), rows.front().at(1).asText()};
  };
  // The present key is looked up without regard to the source client; the owner condition alone
  // ties the copy to the right client or aid.
  if (auto copy = lookUp(record.key, false)) return copy;
  // A former key may be shared by records of several clients of the source:
  // only the record's client's is its.
  if (!record.formerKey.empty()) return lookUp(record.formerKey, true);
  return std::nullopt;
}

// Looks the name up among the places that have one row owner each; a name not listed, Test among
// them, gets the place of client tests. kAidTestCopies is never returned, so a caller that needs
// tests by their aid has to name that place itself.
const CopyPlace& copyPlaceOf(const std::string& table) {
  static const CopyPlace* const kPlaces[] = {&kServiceCopies, &kPaymentCopies, &kRepairCopies, &kAidCopies};
  for (const CopyPlace* place : kPlaces)
    if (names::sameName(place->table, table)) return *place;
  return kTestCopies;
}

// Unlike heldCopyOf, this sets no condition on the owner, returns every match and not just the
// newest, and does not try the former key. The join still drops a link whose row is gone or marked
// deleted.
std::vector<LinkedCopy> linkedCopiesOf(jet::Connection& office, const SourceRecord& record, const CopyPlace& place) {
  std::vector<LinkedCopy> copies;
  if (!office.tableExists(kCopiesTable)) return copies;
  // Through the link's index, then the copy's key: a few rows at most.
  const std::string sql = std::string("SELECT r.OfficeKey, IFNULL(r.SrcSeen, ''), IFNULL(r.SrcClient, '') FROM "
                                      "CopiedRecords r JOIN ") +
                          jet::quoteName(place.table) + " o ON o." + jet::quoteName(place.key) +
                          " = r.OfficeKey WHERE r.LinkSource = ? AND r.SrcTable = ? AND r.SrcKey = ? AND "
                          "r.OfficeTable = ?" +
                          (*place.deleted ? std::string(" AND o.") + jet::quoteName(place.deleted) + " = 0" : "") +
                          " ORDER BY r.CopyCode DESC";
  for (const jet::Row& row : office.query(sql, {jet::Value(record.source), jet::Value(record.table),
                                                jet::Value(record.key), jet::Value(place.table)}))
    copies.push_back({row.at(0).asInteger(), row.at(1).asText(), row.at(2).asText()});
  return copies;
}

// Replaces the old link by deleting and inserting, so the order matters: the deletes run before
// the new row is there, which they would otherwise match and remove.
void rememberCopy(jet::Connection& office, const SourceRecord& record, const CopyPlace& place, std::int64_t key,
                  const std::string& seen) {
  // The table is made on first use, inside whatever transaction the caller has open; the other
  // functions here only test for it.
  if (!office.tableExists(kCopiesTable))
    for (const std::string& statement : db::tableDefinitionStatements(kCopiesTable)) office.execute(statement);
  // Removes links of this source key that point to the same office row or were made for the same
  // source client, and leaves the others. With key 7 linked to row 40 for client 3 and to row 41
  // for client 5, remembering row 42 for client 3 drops the first link and keeps the second. IS,
  // unlike =, also matches a null with a null.
  office.execute("DELETE FROM CopiedRecords WHERE LinkSource = ? AND SrcTable = ? AND SrcKey = ? AND OfficeTable = ? "
                 "AND (OfficeKey = ? OR SrcClient IS ?)",
                 {jet::Value(record.source), jet::Value(record.table), jet::Value(record.key), jet::Value(place.table),
                  code(key), jet::Value(record.client)});
  // The link under the former key has been replaced by the one under the new key. It is removed
  // for this source client only, since other clients' records may share that former key and still
  // depend on their links.
  if (!record.formerKey.empty())
    office.execute("DELETE FROM CopiedRecords WHERE LinkSource = ? AND SrcTable = ? AND SrcKey = ? AND OfficeTable = ? "
                   "AND SrcClient IS ?",
                   {jet::Value(record.source), jet::Value(record.table), jet::Value(record.formerKey),
                    jet::Value(place.table), jet::Value(record.client)});
  // CopyCode is not given here; the lookups order by it, highest first, to take the newest link.
  office.insert(kCopiesTable, {{"LinkSource", record.source},
                         {"SrcClient", record.client},
                         {"SrcTable", record.table},
                         {"SrcKey", record.key},
                         {"OfficeTable", place.table},
                         {"OfficeKey", code(key)},
                         {"SrcSeen", seen},
                         {"LinkDate", isoDateText(programClock().now())}});
}

// Walks the source client's links one by one, asks the linked row who owns it now, and gathers the
// owners in a set, which makes each client appear once and in ascending order. A copy that has
// moved to another client therefore counts for its present owner.
std::vector<std::int64_t> clientsHoldingCopiesOf(jet::Connection& office, const std::string& source,
                                                 const std::string& client, bool withDeleted,
                                                 const StillItsCopy& stillItsCopy) {
  std::set<std::int64_t> holders;
  if (!office.tableExists(kCopiesTable) || client.empty()) return {};
  // Links to tables outside this list, such as those of aids and repairs, name no holder here.
  static const CopyPlace kClientPlaces[] = {kTestCopies, kServiceCopies, kPaymentCopies};
  for (const jet::Row& link : office.query("SELECT OfficeTable, OfficeKey, SrcKey FROM CopiedRecords WHERE LinkSource "
                                           "= ? AND SrcClient = ? ORDER BY CopyCode",
                                           {jet::Value(source), jet::Value(client)})) {
    const std::string table = link.at(0).asText();
    for (const CopyPlace& place : kClientPlaces) {
      if (!names::sameName(place.table, table) || !office.tableExists(place.table)) continue;
      // The join with Client leaves out a copy whose owner no longer exists. withDeleted lifts the
      // condition on the client's deleted mark only: a copy that is itself marked deleted is
      // skipped either way.
      const auto owner = office.query(
          std::string("SELECT o.") + jet::quoteName(place.owner) + " FROM " + jet::quoteName(place.table) +
              " o JOIN Client c ON c.CliCode = o." + jet::quoteName(place.owner) + " WHERE o." +
              jet::quoteName(place.key) + " = ?" +
              (*place.deleted ? std::string(" AND o.") + jet::quoteName(place.deleted) + " = 0" : "") +
              (withDeleted ? "" : " AND c.CliDel = 0"),
          {link.at(1)});
      if (owner.empty() || owner.front().at(0).isNull()) break;
      // With no stillItsCopy given, each link whose row was found counts. The callback runs last,
      // after the cheaper tests have passed.
      if (!stillItsCopy || stillItsCopy(place.table, link.at(2).asText(), link.at(1).asInteger()))
        holders.insert(owner.front().at(0).asInteger());
      // One link names one table, so once its place is found the remaining places need no look.
      break;
    }
  }
  return {holders.begin(), holders.end()};
}

// Writes the 64-bit FNV-1a hash as 16 hexadecimal digits, padded with leading zeros so that the
// length is fixed; the buffer's 17th byte holds the terminator. These texts are stored with the
// links, so another hash or format would no longer match those kept by earlier runs.
std::string fingerprintOf(const std::string& content) {
  const std::uint64_t hash = jet::fnv1a(jet::kFnv1aStart, content.data(), content.size());
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

ChangeAnswer askToTakeChange(const std::string& what, const std::vector<std::string>& changes,
                             const std::string& sourceSide, const std::string& title) {
  // Keeps the box to a readable height: of 15 changes the first 12 are listed, followed by "and 3
  // more".
  constexpr std::size_t kShown = 12;
  std::string listed;
  for (std::size_t i = 0; i < changes.size() && i < kShown; ++i) listed += "\n- " + changes[i];
  if (changes.size() > kShown) listed += "\n- and " + std::to_string(changes.size() - kShown) + " more";
  const BoxAnswer answer = messageBox(
      what + " was copied by an earlier import, and has been changed since " + sourceSide + ":" + listed +
          "\n\nDo you want to take the change?\nYes: the record here is changed as it stands " + sourceSide +
          ".\nNo: the record here stays as it is; you are not asked again while it stands so " + sourceSide +
          ".\nCancel: the import stops here.",
      BoxStyle(BoxButtons::YesNoCancel, BoxIcon::Question, 1), title);
  if (answer == BoxAnswer::Yes) return ChangeAnswer::Take;
  if (answer == BoxAnswer::No) return ChangeAnswer::Keep;
  // Anything but a plain Yes or No ends as Stop, so an unclear answer never changes or keeps a
  // record.
  return ChangeAnswer::Stop;
}

// Builds one query from optional parts and then leaves out the rows in `taken`, which the caller
// holds in memory and the database does not know of.
std::vector<std::int64_t> unlinkedOfDay(jet::Connection& office, const CopyPlace& place, std::int64_t owner,
                                        const std::string& dayColumn, const std::string& day,
                                        const std::set<std::int64_t>& taken, const std::string& alsoWhere,
                                        const jet::Params& params) {
  std::vector<std::int64_t> rows;
  // Without a day there is nothing to match on, so no row is offered as a candidate.
  if (day.empty()) return rows;
  // The values follow the order of the placeholders in the SQL: owner, day, those of alsoWhere,
  // and last the table name for the link test. alsoWhere is appended as it stands, so it must
  // begin with its own AND, and it can name columns through the alias o.
  jet::Params all{code(owner), jet::Value(day)};
  all.insert(all.end(), params.begin(), params.end());
  std::string sql = "SELECT o." + jet::quoteName(place.key) + " FROM " + jet::quoteName(place.table) + " o WHERE o." +
                    jet::quoteName(place.owner) + " = ? AND o." + jet::quoteName(dayColumn) + " = ?" + alsoWhere +
                    (*place.deleted ? std::string(" AND o.") + jet::quoteName(place.deleted) + " = 0" : "");
  // A link from any source rules a row out, not just one from the source being imported. Where the
  // table does not exist yet, every row counts as unlinked.
  if (office.tableExists(kCopiesTable)) {
    sql += " AND NOT EXISTS (SELECT 1 FROM CopiedRecords r WHERE r.OfficeTable = ? AND r.OfficeKey = o." +
           jet::quoteName(place.key) + ")";
    all.push_back(jet::Value(place.table));
  }
  for (const jet::Row& row : office.query(sql + " ORDER BY o." + jet::quoteName(place.key), all))
    if (!taken.count(row.at(0).asInteger())) rows.push_back(row.at(0).asInteger());
  return rows;
}

// Checks only that the row still exists under this owner; no link is read or written. The copy
// comes back without a fingerprint, as none was kept for it.
std::optional<HeldCopy> copiedBeforeLinks(jet::Connection& office, const CopyPlace& place, std::int64_t key,
                                          std::int64_t owner) {
  const std::string sql = "SELECT 1 FROM " + jet::quoteName(place.table) + " WHERE " + jet::quoteName(place.key) +
                          " = ? AND " + jet::quoteName(place.owner) + " = ?" +
                          (*place.deleted ? std::string(" AND ") + jet::quoteName(place.deleted) + " = 0" : "");
  if (office.query(sql, {code(key), code(owner)}).empty()) return std::nullopt;
  return HeldCopy{key, {}};
}

SameRecordAnswer askWhetherSameRecord(const std::string& what, const std::string& kind, const std::string& kinds,
                                      const std::vector<std::string>& changes, const std::string& sourceSide,
                                      const std::string& title) {
  constexpr std::size_t kShown = 12;
  std::string listed;
  for (std::size_t i = 0; i < changes.size() && i < kShown; ++i) listed += "\n- " + changes[i];
  if (changes.size() > kShown) listed += "\n- and " + std::to_string(changes.size() - kShown) + " more";
  // A repair belongs to its aid; the other records, to their client.
  const std::string owner = kind == "repair" ? "hearing aid" : "client";
  // Picks the article by the first letter, lower-case vowels only: "a service charge", but "an
  // audiogram". The test for an empty kind comes first because front() on an empty string is
  // undefined.
  const std::string article =
      !kind.empty() && std::string("aeiou").find(kind.front()) != std::string::npos ? "an " : "a ";
  const BoxAnswer answer = messageBox(
      what + " " + sourceSide + " and " + article + kind + " held here are of the same day and the same " + owner +
          ", but their values differ:" + listed + "\n\nAn earlier import may have copied the one here, and it may "
          "have been corrected " + sourceSide + " since.\n\nIs it the same " + kind + ", corrected?\nYes: one " +
          kind + ": the one here takes the values it has " + sourceSide + ".\nNo: two " + kinds +
          ": the imported one is added beside the one here.\nCancel: the import stops here.",
      BoxStyle(BoxButtons::YesNoCancel, BoxIcon::Question, 1), title);
  if (answer == BoxAnswer::Yes) return SameRecordAnswer::SameChanged;
  if (answer == BoxAnswer::No) return SameRecordAnswer::Another;
  return SameRecordAnswer::Stop;
}

// An empty side reads as "none", so a time added at the source gives "Time: none here, 10:00 in
// the imported database".
std::string changeLine(const std::string& value, const std::string& here, const std::string& there,
                       const std::string& sourceSide) {
  const auto shown = [](const std::string& text) { return text.empty() ? std::string("none") : text; };
  return value + ": " + shown(here) + " here, " + shown(there) + " " + sourceSide;
}

namespace {

// A stored value as a person reads it: a number without a needless
// fraction, an amount as the office's account shows it, a date in the
// office's format.
std::string shownValue(const jet::Value& value, bool amount, bool date) {
  // A null becomes an empty text, which changeLine then shows as "none".
  if (value.isNull()) return {};
  if (date) return storedDateShown(value.asText());
  // A value that storedAmount cannot read as an amount falls through and is shown like any other
  // value.
  if (amount)
    if (const auto tenThousandths = office::storedAmount(value)) return office::centsText(office::toCents(*tenThousandths));
  if (value.isReal()) {
    const double real = value.asReal();
    // A whole number loses its fraction, so 40.0 reads "40", while 2.5 goes to numberText. The
    // bound of 1e15 keeps the cast within the range of long long, where a larger real could
    // overflow it.
    if (std::floor(real) == real && std::fabs(real) < 1e15) return std::to_string(static_cast<long long>(real));
    return numberText(real);
  }
  return value.asText();
}

// What the question calls a column of a charge, a payment, a hearing aid or
// a repair, and how its value reads.
enum class Shown { Plain, Amount, Date, Words };
// A null caption means the column has no name of its own here; rowChanges then shows the column's
// name.
struct Caption {
  const char* caption;
  Shown shown;
};
Caption captionOf(const std::string& column) {
  static const std::map<std::string, Caption> captions = {
      {"sertype", {"Type", Shown::Plain}},          {"serdate", {"Date", Shown::Date}},
      {"sertime", {"Time", Shown::Plain}},          {"sercharge", {"Charge", Shown::Amount}},
      {"sercomments", {"Comments", Shown::Words}},  {"paytype", {"Type", Shown::Plain}},
      {"paydate", {"Date", Shown::Date}},           {"paytime", {"Time", Shown::Plain}},
      {"payamount", {"Amount", Shown::Amount}},     {"paycomments", {"Comments", Shown::Words}},
      {"aidserialno", {"Serial No.", Shown::Plain}}, {"aidear", {"Ear", Shown::Plain}},
      {"hacomment", {"Comment", Shown::Words}},     {"hatype", {"Type", Shown::Plain}},
      {"habattsize", {"Battery", Shown::Plain}},    {"hacolor", {"Colour", Shown::Plain}},
      {"hashape", {"Shape", Shown::Plain}},         {"hapicture", {"Picture", Shown::Plain}},
      {"hawarrantydate", {"Warranty", Shown::Date}}, {"hapurchasedate", {"Purchased", Shown::Date}},
      {"repsentdate", {"Sent", Shown::Date}},       {"repbackdate", {"Returned", Shown::Date}},
      {"repcomment", {"Comment", Shown::Words}},    {"mancode", {"Manufacturer", Shown::Plain}}};
  // The map's keys are in lower case and the column is folded before the lookup, so a new entry
  // has to be written in lower case or it is never found.
  std::string folded = column;
  for (char& c : folded) c = static_cast<char>(names::lowerAscii(c));
  const auto found = captions.find(folded);
  return found == captions.end() ? Caption{nullptr, Shown::Plain} : found->second;
}

// Null equals only null. Two numbers are compared as doubles, so an integer 40 and a real 40.0 are
// the same and a mere difference of storage type is not shown as a change; all other pairs are
// compared by their text.
bool sameStored(const jet::Value& a, const jet::Value& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  if ((a.isInteger() || a.isReal()) && (b.isInteger() || b.isReal()))
    return (a.isInteger() ? static_cast<double>(a.asInteger()) : a.asReal()) ==
           (b.isInteger() ? static_cast<double>(b.asInteger()) : b.asReal());
  return a.asText() == b.asText();
}

}  // namespace

// Goes through the columns of `there`, in their order. A column that only `here` has gives no
// line, and one that `here` lacks is compared as null.
std::vector<std::string> rowChanges(const std::vector<jet::Field>& here, const std::vector<jet::Field>& there,
                                    const std::string& sourceSide) {
  std::vector<std::string> lines;
  for (const jet::Field& now : there) {
    const jet::Field* held = nullptr;
    for (const jet::Field& f : here)
      if (names::sameName(f.name, now.name)) held = &f;
    const jet::Value was = held ? held->value : jet::Value();
    if (sameStored(was, now.value)) continue;
    const Caption caption = captionOf(now.name);
    const bool amount = caption.shown == Shown::Amount;
    const bool date = caption.shown == Shown::Date;
    // Words typed by a person stand in quotes: unquoted, "whistles here,
    // whistles - receiver replaced in the ..." runs into the sentence.
    const auto shown = [&](const jet::Value& value) {
      const std::string text = shownValue(value, amount, date);
      // An empty text gets no quotes, so that changeLine still recognises it and writes "none".
      return caption.shown == Shown::Words && !text.empty() ? "\"" + text + "\"" : text;
    };
    lines.push_back(
        changeLine(caption.caption ? caption.caption : now.name, shown(was), shown(now.value), sourceSide));
  }
  return lines;
}

// The result runs parallel to `like`, with the same names in the same order, so valuesText gives
// comparable texts for both lists.
std::vector<jet::Field> heldFields(jet::Connection& office, const CopyPlace& place, std::int64_t key,
                                   const std::vector<jet::Field>& like) {
  std::vector<jet::Field> held;
  const auto rows = office.query(std::string("SELECT * FROM ") + jet::quoteName(place.table) + " WHERE " +
                                     jet::quoteName(place.key) + " = ?",
                                 {code(key)});
  if (rows.empty()) return held;
  for (const jet::Field& f : like) {
    const jet::Value* value = rows.front().find(f.name);
    held.push_back({f.name, value ? *value : jet::Value()});
  }
  return held;
}

// Each field ends with the byte 0x1f, so neighbouring values cannot run together, and a null is
// written as the byte 0x01 to keep it apart from an empty text. Names and order are part of the
// text: the same values in another order give another fingerprint.
std::string valuesText(const std::vector<jet::Field>& fields) {
  std::string text;
  for (const jet::Field& f : fields)
    text += f.name + "=" + (f.value.isNull() ? std::string("\x01") : f.value.asText()) + "\x1f";
  return text;
}

namespace {

// A test's curves: per curve kind (its name, from the office's code table)
// the points at each frequency, curves of one kind in their stored order.
struct Curves {
  // Curves are matched by kind and position, not by CurCode, as the two databases number their
  // curves independently.
  std::map<std::pair<std::int64_t, int>, std::map<double, jet::Value>> points;  // (kind, n-th of kind) -> x -> y
};

// Reads the curves not marked deleted, in CurCode order; a missing table gives no curves or no
// points instead of an error.
Curves curvesOf(jet::Connection& db, std::int64_t test) {
  Curves curves;
  if (!db.tableExists("CurveParam")) return curves;
  std::map<std::int64_t, int> ofKind;
  for (const jet::Row& curve :
       db.query("SELECT CurCode, IFNULL(CurType, 0) FROM CurveParam WHERE TstCode = ? AND IFNULL(CurDel, 0) = 0 "
                "ORDER BY CurCode",
                {code(test)})) {
    const std::int64_t kind = curve.at(1).asInteger();
    // The position counts from 0 within each kind: curves 10 and 14, both of kind 3, become (3, 0)
    // and (3, 1). The entry is made before the points are read, so a curve without points is
    // present too.
    auto& points = curves.points[{kind, ofKind[kind]++}];
    if (!db.tableExists("CurveData")) continue;
    // A point without a frequency is passed over. The frequency is turned into a double whether
    // stored as integer or real, so 1000 and 1000.0 meet at one key.
    for (const jet::Row& point : db.query("SELECT CurDatXVal, CurDatYVal FROM CurveData WHERE CurCode = ? ORDER BY "
                                          "CurDatXVal",
                                          {curve.at(0)}))
      if (!point.at(0).isNull()) points[point.at(0).isInteger() ? static_cast<double>(point.at(0).asInteger())
                                                               : point.at(0).asReal()] = point.at(1);
  }
  return curves;
}

// Falls back to "Curve 3" for kind 3 when the code table is missing, has no such code or holds no
// name for it.
std::string curveName(jet::Connection& db, std::int64_t kind) {
  if (db.tableExists("CurveType")) {
    const jet::Value name = db.scalar("SELECT CType FROM CurveType WHERE CCode = ?", {code(kind)});
    if (!name.isNull() && !name.asText().empty()) return name.asText();
  }
  return "Curve " + std::to_string(kind);
}

std::string frequencyText(double x) {
  return (std::floor(x) == x ? std::to_string(static_cast<long long>(x)) : numberText(x)) + " Hz";
}

}  // namespace

// Compares in three steps: the test's own row, the curve points one by one, and then everything
// else in a single line. An empty result means that none of the three found a difference.
std::vector<std::string> testChanges(jet::Connection& here, std::int64_t hereTest, jet::Connection& there,
                                     std::int64_t thereTest, const std::string& thereDate,
                                     const std::string& sourceSide) {
  std::vector<std::string> lines;
  const auto rowOf = [](jet::Connection& db, std::int64_t test) {
    return db.query("SELECT TstDate, TstTime, TstComment FROM Test WHERE TstCode = ?", {code(test)});
  };
  const auto wasRows = rowOf(here, hereTest), nowRows = rowOf(there, thereTest);
  // When either row is missing, the date, time and comment are passed over; the curves and other
  // values are still compared.
  if (!wasRows.empty() && !nowRows.empty()) {
    const jet::Row& was = wasRows.front();
    const jet::Row& now = nowRows.front();
    const std::string wasDate = was.at(0).isNull() ? std::string() : was.at(0).asText();
    // The source's date is the one the caller passes, already in the stored form, and not the
    // TstDate read with its row.
    if (wasDate != thereDate)
      lines.push_back(changeLine("Date", wasDate.empty() ? "" : storedDateShown(wasDate),
                                 thereDate.empty() ? "" : storedDateShown(thereDate), sourceSide));
    if (!sameStored(was.at(1), now.at(1)))
      lines.push_back(changeLine("Time", shownValue(was.at(1), false, false), shownValue(now.at(1), false, false), sourceSide));
    if (!sameStored(was.at(2), now.at(2)))
      lines.push_back(changeLine("Comment", shownValue(was.at(2), false, false), shownValue(now.at(2), false, false), sourceSide));
  }
  const Curves a = curvesOf(here, hereTest), b = curvesOf(there, thereTest);
  // The union of both sides, so a curve that was added or removed is seen as well. The set's order
  // also sorts the lines by kind, then by position.
  std::set<std::pair<std::int64_t, int>> kinds;
  for (const auto& [kind, points] : a.points) kinds.insert(kind);
  for (const auto& [kind, points] : b.points) kinds.insert(kind);
  for (const auto& kind : kinds) {
    // Stands in for the curve one side lacks: each point of the other side that has a value then
    // gets a line with "none" opposite. It is static and const so that the references below bind
    // to it without a copy.
    static const std::map<double, jet::Value> none;
    const auto& wasPoints = a.points.count(kind) ? a.points.at(kind) : none;
    const auto& nowPoints = b.points.count(kind) ? b.points.at(kind) : none;
    // With points at 500 and 1000 here and at 1000 and 2000 there, 500, 1000 and 2000 are all
    // compared: 500 shows "none" for the source and 2000 shows "none" here.
    std::set<double> xs;
    for (const auto& [x, y] : wasPoints) xs.insert(x);
    for (const auto& [x, y] : nowPoints) xs.insert(x);
    for (double x : xs) {
      const jet::Value wasY = wasPoints.count(x) ? wasPoints.at(x) : jet::Value();
      const jet::Value nowY = nowPoints.count(x) ? nowPoints.at(x) : jet::Value();
      if (sameStored(wasY, nowY)) continue;
      // The curve's name is looked up here for both sides, since kinds are matched by their code.
      lines.push_back(changeLine(curveName(here, kind.first) + ", " + frequencyText(x), shownValue(wasY, false, false),
                                 shownValue(nowY, false, false), sourceSide));
    }
  }
  // What the lines above do not show: speech results, parameters, fitting
  // curves, the curves' own settings: all but the points, by the columns
  // both databases have.
  const auto columnsOf = [](jet::Connection& db, const std::string& table) {
    std::set<std::string> held;
    if (const auto info = db.findTable(table))
      for (const auto& c : info->columns) {
        std::string folded = c.name;
        for (char& ch : folded) ch = names::lowerAscii(ch);
        held.insert(folded);
      }
    return held;
  };
  // Filled as tables come up and kept for this call only, so each table's columns are read once
  // per database however many columns are asked about.
  std::map<std::string, std::set<std::string>> hereColumns, thereColumns;
  const db::ComparedColumns butPoints = [&](const std::string& table, const std::string& column) {
    // The points already have their own lines above; without this, each changed point would also
    // bring up the general line at the end.
    if (names::sameName(table, "CurveData")) return false;
    if (!hereColumns.count(table)) hereColumns[table] = columnsOf(here, table);
    if (!thereColumns.count(table)) thereColumns[table] = columnsOf(there, table);
    std::string folded = column;
    for (char& ch : folded) ch = names::lowerAscii(ch);
    // A column only one database has would make the contents differ though no value was changed. A
    // table missing on either side has no columns, so nothing of it is compared.
    return hereColumns[table].count(folded) > 0 && thereColumns[table].count(folded) > 0;
  };
  // Both contents are taken with the same filter, as otherwise they could not be compared. However
  // many of these values differ, one line is added.
  if (db::storedTestContent(here, hereTest, butPoints) != db::storedTestContent(there, thereTest, butPoints))
    lines.push_back("Other values of the test (speech results, parameters or settings) differ " + sourceSide);
  return lines;
}

}  // namespace orvalis::import
