// The records an import copied into this office, each known by its source
// identity: the source's own key where it has one (another office's key of
// a test, charge or payment; the older program's code of an audiogram),
// else what the copy is linked by (a NOAH client's audiogram by its
// client's number and its moment). A record an earlier run copied is that
// record, whatever its values now: one changed at the source is that
// record changed, put to the person (both sides shown) and never added
// beside it; one the person answered about is not asked about again while
// the source holds it unchanged. The links live in the office's
// CopiedRecords table, made with its first row.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "import/common/ImportReporting.h"
#include "jet/Connection.h"
#include "jet/Value.h"

namespace orvalis::import {

// A record of an import's source.
struct SourceRecord {
  std::string source;  // db::kMergeLinks, db::kOlderLinks or db::kNoahLinks
  std::string client;  // its client's key there (another office's CliCode, an old CCode, a NOAH ClientNo)
  std::string table;   // the source's table or kind: "Test", "Services", "Payments", "Aud", "Audiogram"
  std::string key;     // its own key there, or the moment it is known by
  // The key an earlier version of the program knew the record by, where it
  // knew it otherwise: a link kept under it is found under the record's
  // client, and kept anew under `key`.
  std::string formerKey = {};
};

// Where the copy of a source record lives here: its table, the column that
// names its owner (the client or the aid it was copied to) and the column
// of a deleted mark, where the table keeps one.
struct CopyPlace {
  const char* table;
  const char* key;
  const char* owner;
  const char* deleted = "";
};
inline constexpr CopyPlace kTestCopies{"Test", "TstCode", "CliCode", "TstDel"};
inline constexpr CopyPlace kAidTestCopies{"Test", "TstCode", "CliAidCode", "TstDel"};
inline constexpr CopyPlace kServiceCopies{"Services", "SerCode", "CliCode"};
inline constexpr CopyPlace kPaymentCopies{"Payments", "payCode", "CliCode"};

// The copy of `record` an earlier run made and that is still here, of the
// owner `owner`: its key and the fingerprint of the source record as that
// run saw it.
struct HeldCopy {
  std::int64_t key = 0;
  std::string seen;
};
std::optional<HeldCopy> heldCopyOf(jet::Connection& office, const SourceRecord& record, const CopyPlace& place,
                                   std::int64_t owner);

// Keeps that the row `key` of `place` is the copy of `record`, as the run
// sees the source record now (`seen`); a link kept before for that record
// goes. Call in the transaction that writes the copy. Throws jet::DbError.
void rememberCopy(jet::Connection& office, const SourceRecord& record, const CopyPlace& place, std::int64_t key,
                  const std::string& seen);

// The office clients that hold copies an earlier run made of records of
// the source client `client` of `source` (not deleted ones unless
// `withDeleted`), lowest code first; `stillItsCopy` says of each copy
// (its place and key) and its source record's key whether it still is one
// (a key of another source that happens to be the same is not).
using StillItsCopy = std::function<bool(const std::string& table, const std::string& sourceKey, std::int64_t copy)>;
std::vector<std::int64_t> clientsHoldingCopiesOf(jet::Connection& office, const std::string& source,
                                                 const std::string& client, bool withDeleted,
                                                 const StillItsCopy& stillItsCopy);

// A short fingerprint of a record's content as a run reads it: two reads
// of one content give one fingerprint.
std::string fingerprintOf(const std::string& content);

// What the person answered about a changed record.
enum class ChangeAnswer { Take, Keep, Stop };

// Asks whether to take the change of a record an earlier run copied:
// `what` names it ("The audiometric test of 2020/02/02 10:00 of the client
// Gro Berg (Client Code: 1)"), `changes` lists each value as here and as
// the source holds it now, `sourceSide` names the source ("in the imported
// database"). Yes takes the change, No keeps the record as it is (and the
// import does not ask again while the source holds it so), Cancel stops
// the import. Ask it with no write transaction open.
ChangeAnswer askToTakeChange(const std::string& what, const std::vector<std::string>& changes,
                             const std::string& sourceSide, const std::string& title);

// "R. Air HTL, 1000 Hz: 40 here, 50 in the imported database": one value
// of a record, here and at the source.
std::string changeLine(const std::string& value, const std::string& here, const std::string& there,
                       const std::string& sourceSide);

// The lines askToTakeChange shows for a test whose copy here is `hereTest`
// and which the source holds as `thereTest` of `there` (the office itself,
// where the run wrote it there to see it): its date, time and comment,
// each curve's points by curve and frequency, and one line where other
// values of it differ. `thereDate` is its date in the stored form. Reads
// only. Throws jet::DbError.
std::vector<std::string> testChanges(jet::Connection& here, std::int64_t hereTest, jet::Connection& there,
                                     std::int64_t thereTest, const std::string& thereDate,
                                     const std::string& sourceSide);

// The lines askToTakeChange shows for an account row (a charge, a payment)
// whose copy here holds `here` and whose source would store `there`: each
// column that differs, amounts as amounts.
std::vector<std::string> accountRowChanges(const std::vector<jet::Field>& here, const std::vector<jet::Field>& there,
                                           const std::string& sourceSide);

}  // namespace orvalis::import
