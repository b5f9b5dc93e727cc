/*
 * Matches a hearing aid of an import's source to one the office database holds, then asks about
 * and writes what follows from the match. officeAidOf looks in a fixed order: the link of an
 * earlier run, then findHeldAid, then findAidHeldElsewhere. Its FoundAid goes to askAboutFoundAid,
 * which writes nothing itself, and the answers go on to takeFoundAid, which updates CliAid and
 * keeps a refusal to move. takeHeldAid is a shorter path that finds and gives an owner without a
 * question. The searches share the ofRun test, by which an office aid already matched in this run
 * is passed over.
 */
#include "import/common/ExistingAids.h"

#include "db/HeldModels.h"

#include <algorithm>
#include <string_view>

#include "db/QueryBuilder.h"
#include "import/common/CopiedRecords.h"
#include "import/common/ExistingClients.h"
#include "jet/Connection.h"
#include "shell/MessageBox.h"
#include "textcase/NameCase.h"

namespace orvalis::import {

namespace {

bool isNumber(std::string_view text) {
  // Without this the loop would accept an empty text, and a bare "Auto:" would count as a made-up
  // name.
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The names the imports give an aid without a serial number, as a query
// term on AidSerialNo: the older import's "Auto:" and the aid's own code,
// the NOAH XML import's "OV-Auto: " and a number.
constexpr const char* kHeldSerialLess =
    "(IFNULL(AidSerialNo, '') = '' OR AidSerialNo = 'Auto:' || CliAidCode OR "
    "AidSerialNo GLOB 'OV-Auto: [0-9]*')";

}  // namespace

bool isSerialLess(const std::string& serial) {
  // A serial of spaces alone counts as none, and so does an empty one, since find_first_not_of
  // finds nothing in either.
  if (serial.find_first_not_of(' ') == std::string::npos) return true;
  const std::string_view text(serial);
  // The whole rest after the prefix must be digits: "Auto:15" and "OV-Auto: 7" are serial-less,
  // while "Auto:15B" is treated as a real serial number.
  for (std::string_view prefix : {std::string_view("Auto:"), std::string_view("OV-Auto: ")})
    if (text.substr(0, prefix.size()) == prefix && isNumber(text.substr(prefix.size()))) return true;
  return false;
}

// Builds one query whose placeholders are filled by position, so each push to params must follow
// the order in which its question mark enters the text: model, then serial or owner, then ear. The
// ear comes last because its mark stands in ORDER BY.
HeldAid findHeldAid(jet::Connection& office, const SourceAid& aid, const AidsOfRun& ofRun) {
  jet::Params params{jet::Value(static_cast<long long>(aid.model))};
  std::string sql = "SELECT CliAidCode, IFNULL(CliCode, 0) FROM CliAid WHERE AidCode = ? AND ";
  std::string order;
  if (isSerialLess(aid.serial)) {
    // A client's aid without a serial is the client's alone; one the run
    // adds holds none yet.
    if (aid.owner == kNewOwner) return {};
    // The owner is compared exactly, with null read as 0. A source aid with kNoOwner therefore
    // matches only an office aid that has no owner, and a client's aid only one of that client.
    sql += kHeldSerialLess + std::string(" AND IFNULL(CliCode, 0) = ?");
    params.push_back(jet::Value(static_cast<long long>(aid.owner)));
  } else {
    sql += db::sameTexts({{"AidSerialNo", storedText(office, "CliAid", "AidSerialNo", aid.serial)}}, params);
    // With kNewOwner the value bound below is -1, so what is left to find is an aid held by no
    // one.
    if (aid.owner != kNoOwner) {
      // The owner's own first, then one held with no owner.
      sql += " AND (IFNULL(CliCode, 0) = 0 OR CliCode = ?)";
      params.push_back(jet::Value(static_cast<long long>(aid.owner)));
      // A comparison gives 0 or 1 and 0 sorts first, so each term states what should come last.
      // Here an aid with no owner gives 1 and follows the owner's own.
      order += "IFNULL(CliCode, 0) = 0, ";
    } else {
      // With the owner unknown the preference turns round: an aid held by no one gives 0 and comes
      // before one a client holds.
      order += "IFNULL(CliCode, 0) <> 0, ";
    }
  }
  if (!aid.ear.empty()) {
    // Only a preference: an aid worn on the other ear, or with no ear stored, is still found when
    // nothing better is left.
    order += "IFNULL(AidEar, '') <> ?, ";
    params.push_back(jet::Value(aid.ear));
  }
  for (const jet::Row& row : office.query(sql + " ORDER BY " + order + "CliAidCode", params)) {
    const std::int64_t code = row.at(0).asInteger();
    // The first row not yet used by the run wins. If the source has two alike aids and the office
    // one, the first gets it and, once ofRun reports it as used, the second falls through to code
    // 0. An empty ofRun passes nothing over.
    if (!ofRun || !ofRun(code)) return {code, row.at(1).asInteger() == 0};
  }
  return {};
}

AidElsewhere findAidHeldElsewhere(jet::Connection& office, const SourceAid& aid, const AidsOfRun& ofRun) {
  // A serial-less aid is known by its owner, so another client's can never be the same one.
  if (isSerialLess(aid.serial)) return {};
  jet::Params params{jet::Value(static_cast<long long>(aid.model))};
  std::string sql = "SELECT CliAidCode, CliCode FROM CliAid WHERE AidCode = ? AND " +
                    db::sameTexts({{"AidSerialNo", storedText(office, "CliAid", "AidSerialNo", aid.serial)}}, params) +
                    " AND IFNULL(CliCode, 0) <> 0";
  // Only a real client code is excluded. For kNewOwner every client that holds such an aid counts
  // as another one.
  if (aid.owner > 0) {
    sql += " AND CliCode <> ?";
    params.push_back(jet::Value(static_cast<long long>(aid.owner)));
  }
  for (const jet::Row& row : office.query(sql + " ORDER BY CliAidCode", params)) {
    const std::int64_t code = row.at(0).asInteger();
    if (!ofRun || !ofRun(code)) return {code, row.at(1).asInteger()};
  }
  return {};
}

std::string clientNamed(jet::Connection& office, std::int64_t client) {
  if (client <= 0) return "no client";
  const auto rows = office.query("SELECT IFNULL(CliName, '') || ' ' || IFNULL(CliLastName, '') FROM Client WHERE "
                                 "CliCode = ?",
                                 {jet::Value(static_cast<long long>(client))});
  // A code with no Client row still gives a usable text, such as "(Client Code: 9)" without a
  // name.
  return (rows.empty() ? std::string() : rows.front().at(0).asText() + " ") + "(Client Code: " +
         std::to_string(client) + ")";
}

std::string aidDescribed(jet::Connection& office, std::int64_t aid) { return "The " + aidNamed(office, aid); }

std::string aidNamed(jet::Connection& office, std::int64_t aid) {
  // The left join keeps an aid whose model row is missing; its model name is then empty, so no
  // rows can only mean that the aid itself is gone.
  const auto rows = office.query("SELECT IFNULL(h.AidModel, ''), IFNULL(a.AidSerialNo, ''), a.CliCode FROM CliAid a "
                                 "LEFT JOIN HearingAid h ON h.AidCode = a.AidCode WHERE a.CliAidCode = ?",
                                 {jet::Value(static_cast<long long>(aid))});
  if (rows.empty()) return "hearing aid (Aid Code: " + std::to_string(aid) + ")";
  const jet::Row& row = rows.front();
  const std::string held = row.at(2).isNull() || row.at(2).asInteger() == 0
                               ? " held by no client"
                               : " of the client " + clientNamed(office, row.at(2).asInteger());
  return "hearing aid " + row.at(0).asText() + ": " + row.at(1).asText() + held;
}

AidMoveAnswer askToMoveAid(jet::Connection& office, std::int64_t aid, const std::string& to,
                           const std::string& sourceSide, const std::string& title) {
  // The present holder is read here, not passed in, so the question names who holds the aid at
  // this moment.
  const jet::Value from = office.scalar("SELECT CliCode FROM CliAid WHERE CliAidCode = ?",
                                        {jet::Value(static_cast<long long>(aid))});
  const std::string fromName = clientNamed(office, from.asInteger(0));
  const BoxAnswer answer = messageBox(
      aidDescribed(office, aid) + " is, " + sourceSide + ", held by " + to +
          ". One hearing aid of a model and serial number is stored once, whoever holds it.\n\nDo you want to move "
          "it to " + to + "?\nYes: the aid is moved to " + to + ", with its repairs and tests.\nNo: the aid stays "
          "with " + fromName + "; it is not stored a second time, and the answer is kept: later imports of this "
          "source do not ask again while it is held by " + to + " " + sourceSide + ".\nCancel: the import stops here.",
      BoxStyle(BoxButtons::YesNoCancel, BoxIcon::Question, 1), title);
  if (answer == BoxAnswer::Yes) return AidMoveAnswer::Move;
  if (answer == BoxAnswer::No) return AidMoveAnswer::Keep;
  // Whatever is neither Yes nor No stops the import, so no unclear answer can move an aid or be
  // kept as a refusal.
  return AidMoveAnswer::Stop;
}

FoundAid officeAidOf(jet::Connection& office, const SourceRecord& record, const SourceAid& aid,
                     const std::function<std::int64_t(const std::string&)>& officeClientOf, const AidsOfRun& ofRun) {
  const auto ownerOf = [&office](std::int64_t code) {
    return office.scalar("SELECT IFNULL(CliCode, 0) FROM CliAid WHERE CliAidCode = ?",
                         {jet::Value(static_cast<long long>(code))})
        .asInteger(0);
  };
  if (!record.key.empty())
    for (const LinkedCopy& copy : linkedCopiesOf(office, record, kAidCopies)) {
      if (ofRun && ofRun(copy.key)) continue;
      const auto rows = office.query("SELECT AidCode, IFNULL(CliCode, 0) FROM CliAid WHERE CliAidCode = ?",
                                     {jet::Value(static_cast<long long>(copy.key))});
      // A link is followed only while its office aid exists and still has the source aid's model;
      // otherwise the search goes on to the next link and then to the serial number.
      if (rows.empty() || rows.front().at(0).asInteger(0) != aid.model) continue;
      const std::int64_t heldBy = rows.front().at(1).asInteger();
      const std::int64_t linkOwner = officeClientOf ? officeClientOf(copy.client) : -1;
      // Say the source aid's owner is client 7 here and the link's client is 5. An aid held by 0,
      // 7 or 5 is accepted, and 5 then leads to the question of moving it; one held by client 9 is
      // passed over.
      if (heldBy != 0 && heldBy != aid.owner && heldBy != linkOwner) continue;
      return {copy.key, heldBy, true, copy.seen,
              heldBy != 0 && heldBy != aid.owner && aidKeptBefore(office, record, copy.key, aid.owner)};
    }
  if (const HeldAid held = findHeldAid(office, aid, ofRun); held.code != 0)
    return {held.code, held.unowned ? 0 : ownerOf(held.code), false, {}};
  // With no known owner findHeldAid has already looked at the aids of all clients, and there is
  // nobody to move an aid to.
  if (aid.owner == kNoOwner) return {};
  const AidElsewhere elsewhere = findAidHeldElsewhere(office, aid, ofRun);
  return {elsewhere.code, elsewhere.owner, false, {},
          elsewhere.code > 0 && aidKeptBefore(office, record, elsewhere.code, aid.owner)};
}

namespace {

// The answer to leave an aid where it is, kept beside the aid's link: the
// aid as the copy, the owner it was not moved to as what the run saw.
SourceRecord keptAnswerOf(const SourceRecord& record) {
  // The third value differs from that of the aid's own link, which keeps a refusal apart from the
  // link officeAidOf follows.
  return {record.source, record.client, "CliAid not moved", record.key};
}

}  // namespace

void rememberAidKept(jet::Connection& office, const SourceRecord& record, std::int64_t aid, std::int64_t owner) {
  if (record.key.empty() || owner <= 0) return;
  // The owner is stored as text in the place of the seen fingerprint. If aid 12 stays with client
  // 5 though the source gives it to 7, "7" is kept.
  rememberCopy(office, keptAnswerOf(record), kAidCopies, aid, std::to_string(owner));
}

bool aidKeptBefore(jet::Connection& office, const SourceRecord& record, std::int64_t aid, std::int64_t owner) {
  if (record.key.empty() || owner <= 0) return false;
  for (const LinkedCopy& kept : linkedCopiesOf(office, keptAnswerOf(record), kAidCopies))
    if (kept.key == aid && kept.client == record.client && kept.seen == std::to_string(owner)) return true;
  return false;
}

// An empty optional means that the person stopped, whereas answers left at their defaults mean
// that there was nothing to ask or to do. The move is asked first, then the change, and
// beforeQuestion may run before each.
std::optional<FoundAidAnswers> askAboutFoundAid(jet::Connection& office, const FoundAid& found, std::int64_t owner,
                                                const std::vector<jet::Field>& own, const std::string& seen,
                                                const std::string& which, const std::string& sourceSide,
                                                const std::string& title, const std::function<void()>& beforeQuestion) {
  FoundAidAnswers answers;
  if (found.code <= 0) return answers;
  if (found.heldBy > 0 && owner > 0 && found.heldBy != owner && found.keptBefore) {
    answers.keptBefore = true;
  } else if (found.heldBy > 0 && owner > 0 && found.heldBy != owner) {
    if (beforeQuestion) beforeQuestion();
    const AidMoveAnswer answer = askToMoveAid(office, found.code, clientNamed(office, owner), sourceSide, title);
    if (answer == AidMoveAnswer::Stop) return std::nullopt;
    answers.moveTo = answer == AidMoveAnswer::Move;
  }
  if (found.linked && found.linkSeen != seen) {
    const std::vector<jet::Field> here = heldFields(office, kAidCopies, found.code, own);
    // A new fingerprint alone is no reason to ask: when the office already holds the same values,
    // the change is passed over silently.
    if (valuesText(here) != valuesText(own)) {
      if (beforeQuestion) beforeQuestion();
      const ChangeAnswer answer =
          askToTakeChange(aidDescribed(office, found.code) + which, rowChanges(here, own, sourceSide), sourceSide, title);
      if (answer == ChangeAnswer::Stop) return std::nullopt;
      answers.takeChange = answer == ChangeAnswer::Take;
    }
  }
  return answers;
}

bool takeFoundAid(jet::Connection& office, std::int64_t aid, const SourceRecord& record, std::int64_t owner,
                  const FoundAidAnswers& answers,
                  const std::vector<jet::Field>& changed, const std::string& name, const std::string& serial,
                  const std::string& sourceSide, const std::string& codes,
                  const std::function<void(const std::string&)>& log) {
  // Owner and model are read again, since the aid may have changed or gone between the question
  // and this write. The branches below go by this fresh owner, not by the one found earlier.
  const auto rows = office.query("SELECT IFNULL(CliCode, 0), AidCode FROM CliAid WHERE CliAidCode = ?",
                                 {jet::Value(static_cast<long long>(aid))});
  if (rows.empty()) return false;
  const std::int64_t heldBy = rows.front().at(0).asInteger();
  const jet::Value model = rows.front().at(1);
  const std::string which = name + ": " + serial + " (Aid Code: " + std::to_string(aid) + ")";
  const jet::Value ownerCode(static_cast<long long>(owner));
  if (owner > 0 && heldBy == 0) {
    office.update("CliAid", {{"CliCode", ownerCode}}, "CliAidCode", aid);
    log("Existing - Hearing Aid Found: " + name + ": " + serial + "." + heldWithoutOwnerText({aid, true}, owner));
  } else if (owner > 0 && heldBy != owner && answers.moveTo) {
    office.update("CliAid", {{"CliCode", ownerCode}}, "CliAidCode", aid);
    log("Moved - Hearing Aid: " + which + ": it is moved from the client (Client Code: " + std::to_string(heldBy) +
        ") to the client (Client Code: " + std::to_string(owner) + "), as " + sourceSide + " holds it." + codes);
  } else if (owner > 0 && heldBy != owner) {
    // Reached for a new refusal and for one kept before, so the kept answer is written again at
    // each such run.
    rememberAidKept(office, record, aid, owner);
    log("Not moved - Hearing Aid: " + which + " stays with the client (Client Code: " + std::to_string(heldBy) +
        "), as you answered" + (answers.keptBefore ? " at an earlier import" : "") +
        "; it is not imported a second time." + codes);
  } else {
    // Covers an aid its owner already holds and a source aid whose owner has no code here; the
    // stored owner is left as it is.
    log("Existing - Hearing Aid Found: " + name + ": " + serial + "." + codes);
  }
  if (!answers.takeChange) return true;
  // A copy, because the serial number may have to be taken out while the other changed values are
  // still written.
  std::vector<jet::Field> change = changed;
  const auto serialField = std::find_if(change.begin(), change.end(),
                                        [](const jet::Field& f) { return names::sameName(f.name, "AidSerialNo"); });
  if (serialField != change.end() && !serialField->value.isNull()) {
    // Model and aid code are bound first, as their marks precede the ones sameTexts adds. Leaving
    // out the aid's own code keeps it from clashing with itself.
    jet::Params params{model, jet::Value(static_cast<long long>(aid))};
    const std::string sql = "SELECT CliAidCode FROM CliAid WHERE AidCode = ? AND CliAidCode <> ? AND " +
                            db::sameTexts({{"AidSerialNo", serialField->value.asText()}}, params);
    if (!office.query(sql, params).empty()) {
      log("Not changed - The serial number of the hearing aid " + which + " stays: another aid of its model holds " +
          serialField->value.asText() + "." + codes);
      // Erasing ends the use of serialField, so the log line that reads its value has to come
      // before.
      change.erase(serialField);
    }
  }
  // The list may be empty once the serial number, if it was the sole value, has been taken out.
  if (!change.empty()) office.update("CliAid", change, "CliAidCode", aid);
  log("Changed - The hearing aid " + which + " is changed as " + sourceSide + " holds it now." + codes);
  return true;
}

HeldAid takeHeldAid(jet::Connection& office, const SourceAid& aid, const AidsOfRun& ofRun) {
  const HeldAid held = findHeldAid(office, aid, ofRun);
  // kNewOwner is -1 and has no client row yet, so it is not written as an owner.
  if (held.code != 0 && held.unowned && aid.owner > 0)
    office.update("CliAid", {{"CliCode", jet::Value(static_cast<long long>(aid.owner))}}, "CliAidCode", held.code);
  // The result still says unowned after the update, and heldWithoutOwnerText relies on that to
  // report the new owner.
  return held;
}

std::string heldWithoutOwnerText(const HeldAid& aid, std::int64_t owner) {
  // Empty when no owner was given, so a caller can append the result to a log line without a test;
  // the text brings its own leading space.
  if (aid.code == 0 || !aid.unowned || owner <= 0) return {};
  return " It was held here with no owner, and is now its client's (Client Code: " + std::to_string(owner) + ").";
}

std::int64_t findHeldModel(jet::Connection& office, const std::string& model, const jet::Value& maker,
                           bool withDeleted) {
  // The name narrows the models first, and the maker then decides among those of the same name.
  return db::modelOfMaker(
      db::modelsNamed(office, storedText(office, "HearingAid", "AidModel", model), withDeleted), maker);
}

}  // namespace orvalis::import
