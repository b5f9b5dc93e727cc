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
#include <set>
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
// An individual aid, owned by a client; a repair, by its aid.
inline constexpr CopyPlace kAidCopies{"CliAid", "CliAidCode", "CliCode"};
inline constexpr CopyPlace kRepairCopies{"AidRepair", "RepCode", "CliAidCode"};
// The place of the copies of a table of the office: Services, Payments,
// AidRepair (Test and CliAid have places of their own above).
const CopyPlace& copyPlaceOf(const std::string& table);

// The copy of `record` an earlier run made and that is still here, of the
// owner `owner`: its key and the fingerprint of the source record as that
// run saw it.
struct HeldCopy {
  std::int64_t key = 0;
  std::string seen;
};
std::optional<HeldCopy> heldCopyOf(jet::Connection& office, const SourceRecord& record, const CopyPlace& place,
                                   std::int64_t owner);

// The copies earlier runs made of `record` that are still here, whoever
// owns them now (an aid passes from one client to another), newest link
// first, each with the source client the link was made for: the caller
// tells a copy of this source's record from one of another source whose
// key is alike.
struct LinkedCopy {
  std::int64_t key = 0;
  std::string seen;
  std::string client;  // the source client of the link
};
std::vector<LinkedCopy> linkedCopiesOf(jet::Connection& office, const SourceRecord& record, const CopyPlace& place);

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

// The rows of `place` of the owner `owner` on the day `day` (the stored
// form, in the column `dayColumn`) that no link names as a copy of a source
// record, lowest key first, but those in `taken`; `alsoWhere` (", AND
// TstTypeNo = ?" and its values in `params`) narrows them. Found through
// the owner's index and the links' index of copies. Throws jet::DbError.
std::vector<std::int64_t> unlinkedOfDay(jet::Connection& office, const CopyPlace& place, std::int64_t owner,
                                        const std::string& dayColumn, const std::string& day,
                                        const std::set<std::int64_t>& taken, const std::string& alsoWhere = {},
                                        const jet::Params& params = {});

// The row `key` of `place`, copied before copies were linked, that the
// person said a record of the source is, while it is still the owner's
// (and not deleted): as a copy heldCopyOf finds, its fingerprint not
// known. None when it is gone or another's since. Throws jet::DbError.
std::optional<HeldCopy> copiedBeforeLinks(jet::Connection& office, const CopyPlace& place, std::int64_t key,
                                          std::int64_t owner);

// What the person answered about a record of the source that no link
// names, where the office holds one of the same owner, kind and day that
// differs from it (copied by an import before copies were linked to their
// source, and changed at the source since, or another record).
enum class SameRecordAnswer { SameChanged, Another, Stop };

// Asks it: `what` names the source's record ("The service charge of
// 2020/05/05 of the client Ole Dahl (Client Code: 1)"), `kind` and `kinds`
// what it is ("service charge", "service charges"; "repair" is its aid's,
// any other its client's), `changes` each value here and at the source.
// The question says what is the same (the day and the client or aid) and
// what each answer does, in the person's words. Yes: it is that record,
// changed in place as the source holds it; No: they are two, the source's
// added beside it; Cancel stops the import. Ask it with no write
// transaction open.
SameRecordAnswer askWhetherSameRecord(const std::string& what, const std::string& kind, const std::string& kinds,
                                      const std::vector<std::string>& changes, const std::string& sourceSide,
                                      const std::string& title);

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

// The lines askToTakeChange shows for a row (a charge, a payment, a hearing
// aid, a repair) whose copy here holds `here` and whose source would store
// `there`: each column that differs, by the name the office's windows give
// it, amounts as amounts and dates as dates.
std::vector<std::string> rowChanges(const std::vector<jet::Field>& here, const std::vector<jet::Field>& there,
                                    const std::string& sourceSide);

// What a fingerprint of a row is taken of: its values in one text.
std::string valuesText(const std::vector<jet::Field>& fields);

// The values the office's row `key` of `place` holds, by the names of
// `like` (null where it has no such column); none when the row is gone.
// Throws jet::DbError.
std::vector<jet::Field> heldFields(jet::Connection& office, const CopyPlace& place, std::int64_t key,
                                   const std::vector<jet::Field>& like);

}  // namespace orvalis::import
