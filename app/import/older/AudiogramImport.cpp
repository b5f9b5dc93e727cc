/*
 * Copies the audiograms of one old client into the office as test, speech result and curve rows,
 * and links each copy to its old record with a fingerprint, so that a later run can tell
 * unchanged, changed and new ones apart. It takes two passes: the first compares and asks, leaving
 * the answers in the shared import state under the audiogram code, and the second writes and
 * follows them. The first pass builds trial copies with the same writer as the second, inside a
 * transaction it does not commit, and then puts the log and the counters back.
 */
#include "import/older/AudiogramImport.h"
#include "import/older/CurveImport.h"

#include <array>
#include <set>

#include "db/ClientLinks.h"
#include "db/SameStoredTest.h"
#include "db/StoredAudiogramLevels.h"
#include "db/TestDeletion.h"
#include "db/TestProvenance.h"
#include "import/common/CopiedRecords.h"
#include "import/older/ImportSteps.h"
#include "import/older/OrvadosImportState.h"
#include "jet/Connection.h"
#include "jet/DbaseFolder.h"
#include "jet/Transaction.h"
#include "shell/GeneralFormats.h"

namespace orvalis::import {

namespace {

// The order is that of the level columns in an old curve row: entry k belongs to position k + 2,
// so 125 is read from position 2 and 16000 from position 15. Reordering the list would move levels
// to other frequencies.
constexpr std::array<int, 14> kFrequencies = {125,  250,  500,  750,  1000,  1500,  2000,
                                              3000, 4000, 6000, 8000, 10000, 12000, 16000};

struct CopiedColumn {
  const char* oldName;
  const char* newName;
};
constexpr std::array<CopiedColumn, 6> kLeadingColumns = {{{"Rereliab", "AudreliabilityR"},
                                                          {"Lereliab", "AudreliabilityL"},
                                                          {"ReptAvg2", "AudRPTAvgVal2"},
                                                          {"ReptAvg3", "AudRPTAvgVal3"},
                                                          {"LeptAvg2", "AudLPTAvgVal2"},
                                                          {"LeptAvg3", "AudLPTAvgVal3"}}};
// Kept apart from the leading columns because the two joined notes are put between them in the
// AudioTest row.
constexpr std::array<CopiedColumn, 16> kTrailingColumns = {{{"SpTest1", "AudSpcTst1"},
                                                            {"SpTest2", "AudSpcTst2"},
                                                            {"SpTest3", "AudSpcTst3"},
                                                            {"SpTest4", "AudSpcTst4"},
                                                            {"esrtlist", "AudSrtElist"},
                                                            {"esrtmethod", "AudSrtEMethod"},
                                                            {"fsrtlist", "AudSrtFFlist"},
                                                            {"fsrtmethod", "AudSrtFFMethod"},
                                                            {"ed1list", "AudDiscr1EList"},
                                                            {"ed2list", "AudDiscr2EList"},
                                                            {"ed1method", "AudDiscr1EMethod"},
                                                            {"ed2method", "AudDiscr2EMethod"},
                                                            {"fd1list", "AudDiscr1FFList"},
                                                            {"fd2list", "AudDiscr2FFList"},
                                                            {"fd1method", "AudDiscr1FFMethod"},
                                                            {"fd2method", "AudDiscr2FFMethod"}}};

constexpr std::array<const char*, 10> kResultColumns = {"AudSRTHtl",    "AudSRTML",      "audUCL",
                                                        "audMCL",       "audDiscr1HTL",  "audDiscr1Mask",
                                                        "audDiscr1Scr", "audDiscr2HTL",  "audDiscr2Mask",
                                                        "audDiscr2Scr"};

// An old audiogram row holds all its speech lines side by side; each entry picks the ten columns
// that become one AudioParam row.
struct SpeechLine {
  int lineNo;
  int ear;      // 0: not written
  int aidCode;  // -1: not written
  std::array<const char*, 10> oldColumns;
};
const std::array<SpeechLine, 5> kSpeechLines = {{
    {1, 1, -1, {"LEsrtHtl", "LEsrtMask", "LEUCL", "LEMCL", "LED1Htl", "LEd1Mask", "LEd1Scr", "LEd2htl", "LED2mask", "LED2Scr"}},
    {2, 2, -1, {"REsrtHtl", "REsrtMask", "REUCL", "REMCL", "RED1Htl", "REd1Mask", "REd1Scr", "REd2htl", "RED2mask", "RED2Scr"}},
    {3, 3, -1, {"BEsrtHtl", "BEsrtMask", "BEUCL", "BEMCL", "BED1Htl", "BEd1Mask", "BEd1Scr", "BEd2htl", "BED2mask", "BED2Scr"}},
    {4, 0, 1, {"AidsrtHtl", "AidsrtMask", "AidUCL", "AidMCL", "AidD1htl", "AidD1Mask", "Aidd1Scr", "AidD2htl", "AidD2mask", "AidD2Scr"}},
    {5, 0, 0, {"UnsrtHtl", "UnsrtMask", "UnUCL", "UnMCL", "UND1htl", "UND1Mask", "UNd1Scr", "UND2htl", "UND2mask", "UND2Scr"}},
}};

// The office keeps these values as text: one the reader could not read as
// its old field's type ("n/a" in a number field) is kept as it was written.
void copyWhenPresent(std::vector<jet::Field>& fields, const jet::DbaseTable& table, const jet::Row& row,
                     const CopiedColumn& column, std::vector<std::string>& keptAsText) {
  jet::Value value = oldValue(row, column.oldName);
  if (value.isNull()) {
    // A null can mean a blank field or one that could not be read; only the second has a raw text
    // to keep.
    if (const auto raw = unreadableText(table, row, column.oldName)) {
      value = jet::Value(*raw);
      // The name is noted so that reportUnreadableValues is told this value was kept as text.
      keptAsText.push_back(column.oldName);
    }
  }
  // Null and empty text leave the column out of the insert; a number 0 is a value and is copied.
  if (value.isNull() || (value.isText() && value.asText().empty())) return;
  fields.push_back({column.newName, value});
}

// The two blanks are put in whatever the notes hold, so three empty notes give a text of two
// blanks, not an empty one.
std::string joinedNotes(const jet::Row& row, const char* a, const char* b, const char* c) {
  return oldText(row, a) + " " + oldText(row, b) + " " + oldText(row, c);
}

// Writes one curve row for each matching AudCrvs row, then its points. A curve that fails is
// logged and the loop goes on, so one bad curve does not cost the others.
void importCurves(jet::DbaseFolder& old, jet::Connection& office, const std::string& audCode, std::int64_t tstCode,
                  const std::string& whose) {
  std::vector<const jet::Row*> curves;
  std::shared_ptr<const jet::DbaseTable> table;
  try {
    table = old.table("AudCrvs");
    curves = table->rowsWhere("AudCode", jet::Value(audCode));
  } catch (const std::exception& e) {
    reportError(importErrorOf(e));  // a missing or damaged curve table is reported once
    return;
  }
  for (const jet::Row* curve : curves) {
    if (oldText(*curve, "AudCode") != audCode) continue;  // the same code in the same case only
    reportUnreadableValues(*table, *curve, whose);
    const auto number = numericOf(oldValue(*curve, "crvType"));
    // A missing or non-numeric type is passed on as -1, which comes back as 31.
    const std::int16_t kind = oldAudCurveTypeCode(number ? static_cast<int>(*number) : -1);
    std::int64_t curCode = 0;
    try {
      curCode = insertImportedCurveParam(office, tstCode, kind, false);
    } catch (const std::exception& e) {
      reportError(importErrorOf(e), {}, ". The audiogram curve and its points are not imported. Orvalis Test Code: " +
                                          std::to_string(tstCode));
      continue;
    }
    std::vector<CurvePoint> points;
    for (std::size_t k = 0; k < kFrequencies.size(); ++k) {
      const jet::Value level = oldValueAt(*curve, k + 2);
      // A level that is not present gives no point, so a curve may hold fewer than fourteen, or
      // none. The dereference relies on isPresentLevel turning away values that have no number.
      if (isPresentLevel(level)) points.push_back({kFrequencies[k], *numericOf(level)});
    }
    try {
      insertCurvePoints(office, curCode, points);
    } catch (const std::exception& e) {
      // Numbers only: nothing of a curve's points is refused but by the
      // file itself; the curve stays, without them, and the log says so.
      reportError(importErrorOf(e), {}, ". The points of an audiogram curve are not imported. " + whose);
    }
  }
}

}  // namespace

// Old numbers count from 1 and the table from 0: 1 gives 30, 10 gives 39, 11 gives 22 and 19 gives
// 27. A number outside 1 to 19 gives 31, the same as old number 2.
std::int16_t oldAudCurveTypeCode(int oldNumber) {
  static constexpr std::array<std::int16_t, 19> kCodes = {30, 31, 32, 33, 34, 35, 36, 37, 38, 39,
                                                          22, 23, 21, 25, 26, 24, 28, 29, 27};
  if (oldNumber >= 1 && oldNumber <= 19) return kCodes[oldNumber - 1];
  return 31;
}

namespace {

// Writes one old audiogram as a test of `clientCode`, with its speech
// results and curves; its key, 0 where its Test row could not be written.
std::int64_t writeOldAudiogram(jet::DbaseFolder& old, jet::Connection& office, const jet::DbaseTable& table,
                               const jet::Row& audiogram, std::int64_t clientCode, const std::string& audCode,
                               const std::string& whose) {
  std::int64_t tstCode = 0;
  try {
    std::vector<jet::Field> test{{"TstDate", storedOldDate(table, audiogram, "date", whose)},
                                 {"CliCode", clientCode},
                                 {"TstTypeNo", 1},
                                 {"TstComment", kOldTestComment},
                                 {"TstDel", false}};
    // Taken on whatever audiometer the older program served, which its files
    // do not name: the office's audiometer bounds none of its levels.
    db::appendProvenanceFields(office, test, db::TestProvenance{true, {}});
    tstCode = addRow(office, "Test", test, nullptr, whose);
  } catch (const std::exception& e) {
    reportError(importErrorOf(e), {}, ". The audiometric test is not imported. Orvados Test Code: " + audCode);
    return 0;
  }
  std::vector<jet::Field> fields{{"TstCode", tstCode}};
  std::vector<std::string> keptAsText;
  for (const auto& column : kLeadingColumns) copyWhenPresent(fields, table, audiogram, column, keptAsText);
  fields.push_back({"AudCommentL", joinedNotes(audiogram, "Comment1", "Comment2", "Comment5")});
  fields.push_back({"AudCommentR", joinedNotes(audiogram, "Comment3", "Comment4", "Comment6")});
  for (const auto& column : kTrailingColumns) copyWhenPresent(fields, table, audiogram, column, keptAsText);
  // Has to follow both copy loops, since they fill keptAsText.
  reportUnreadableValues(table, audiogram, whose, keptAsText);
  // Stays 0 when the AudioTest row is refused. The speech lines need this key and are then
  // skipped; the curves hang on the Test row and are still imported.
  std::int64_t audioCode = 0;
  try {
    audioCode = addRow(office, "AudioTest", fields, nullptr, whose);
  } catch (const std::exception& e) {
    reportError(importErrorOf(e), {}, ". The audiometric test's speech results are not imported. Orvalis Test Code: " +
                                        std::to_string(tstCode));
  }
  if (audioCode > 0) {
    for (const auto& line : kSpeechLines) {
      std::vector<jet::Field> param{{"AudCode", audioCode}, {"AudLineNo", line.lineNo}};
      if (line.ear > 0) param.push_back({"AudEar", line.ear});
      if (line.aidCode >= 0) param.push_back({"aidCode", line.aidCode});
      // Unlike copyWhenPresent, this writes a missing result as null, so each speech line names
      // all ten columns.
      for (std::size_t i = 0; i < kResultColumns.size(); ++i)
        param.push_back({kResultColumns[i], oldValue(audiogram, line.oldColumns[i])});
      // Each line has its own try, so a refused one does not take the remaining lines with it.
      try {
        addRow(office, "AudioParam", param, nullptr, whose);
      } catch (const std::exception& e) {
        reportError(importErrorOf(e), {},
                    ". The speech results of line " + std::to_string(line.lineNo) + " are not imported. " + whose);
      }
    }
  }
  importCurves(old, office, audCode, tstCode, whose);
  return tstCode;
}

// A fingerprint of an old audiogram as the folder holds it: its row and the
// rows of its curves.
std::string oldAudiogramSeen(jet::DbaseFolder& old, const jet::Row& audiogram, const std::string& audCode) {
  // The text covers each column of the rows, imported or not, and the curves in the order the
  // table gives them. A different fingerprint therefore says only that something in the folder
  // changed, not that the office's copy would differ.
  std::string text;
  const auto add = [&text](const jet::Row& row) {
    // The closing marks keep neighbouring fields apart, so "ab", "c" and "a", "bc" give different
    // texts, and the mark for null keeps it apart from an empty text.
    for (std::size_t i = 0; i < row.size(); ++i)
      text += (row.at(i).isNull() ? std::string("\x01") : row.at(i).asText()) + "\x1f";
    text += "\x1e";
  };
  add(audiogram);
  try {
    for (const jet::Row* curve : old.table("AudCrvs")->rowsWhere("AudCode", jet::Value(audCode)))
      if (oldText(*curve, "AudCode") == audCode) add(*curve);
  } catch (const std::exception&) {
    // a folder without its curve table has none: said when the audiogram is imported
  }
  return fingerprintOf(text);
}

// The identity under which a copy is looked up and remembered. Both passes must build it alike, or
// the import would not find the copies of earlier runs.
SourceRecord oldAudiogramRecord(const std::string& oldClientCode, const std::string& audCode) {
  return {db::kOlderLinks, oldClientCode, "Aud", audCode};
}

// The old client's audiograms, with the table they come from; none (and
// nothing said) when it cannot be read: the import of them says it.
std::vector<const jet::Row*> oldAudiogramsOf(jet::DbaseFolder& old, const std::string& oldClientCode,
                                             std::shared_ptr<const jet::DbaseTable>& table) {
  // This may throw, and both callers catch it: the questions pass over the client quietly, the
  // import reports it.
  table = old.table("Aud");
  return table->rowsWhere("CCode", jet::Value(oldClientCode));
}

}  // namespace

namespace {

// Every level of a stored audiogram is judged against the audiogram's
// scale: one past it is kept as the old database holds it, and named in the
// log with its client and curve, and in the closing box.
void nameLevelsPastScale(jet::Connection& office, std::int64_t tstCode, const std::string& whose) {
  auto& state = orvadosImport();
  for (const db::StoredLevelPastScale& level : db::storedLevelsPastScale(office, tstCode)) {
    writeOrvadosImportLog("Kept marked - Audiometric Test: " + whose + " Orvalis Test Code: " + std::to_string(tstCode) +
                          ". " + db::storedLevelPastScaleWords(level) +
                          " It is kept as the old database holds it; the audiogram shows it marked, and no fitting "
                          "takes it.");
    state.levelsPastScale.push_back(whose + " " + level.caption + " holds " + level.text);
  }
}

}  // namespace

// Has to run before importOldAudiograms for the same client, which reads the two maps filled here.
// It returns false only when the person answers Stop. beforeQuestion may be empty; otherwise it
// runs ahead of each question.
bool askAboutChangedOldAudiograms(jet::DbaseFolder& old, jet::Connection& office, std::int64_t clientCode,
                                  const std::string& oldClientCode, const std::function<void()>& beforeQuestion) {
  auto& state = orvadosImport();
  // Both maps are keyed by the audiogram code alone, so answers given for the client before must
  // not stay in them.
  state.changesTaken.clear();
  state.copiedBeforeLinks.clear();
  std::vector<const jet::Row*> audiograms;
  std::shared_ptr<const jet::DbaseTable> table;
  try {
    audiograms = oldAudiogramsOf(old, oldClientCode, table);
  } catch (const std::exception&) {
    return true;
  }
  // These wait for a second loop, because taken must first hold the copy of each linked audiogram;
  // otherwise a test that already stands for one could be offered as the match of another.
  std::vector<const jet::Row*> unlinked;
  std::set<std::int64_t> taken;  // tests here that stand for an old audiogram
  const auto clientName = [&office, clientCode] {
    const auto names = office.query("SELECT IFNULL(CliName, '') || ' ' || IFNULL(CliLastName, '') FROM Client WHERE "
                                    "CliCode = ?",
                                    {jet::Value(clientCode)});
    return names.empty() ? std::string() : names.front().at(0).asText();
  };
  for (const jet::Row* audiogram : audiograms) {
    const std::string audCode = oldText(oldValue(*audiogram, "AudCODE"));
    // An audiogram without a code cannot be linked or asked about; the import reports it.
    if (audCode.empty()) continue;
    const auto copy = heldCopyOf(office, oldAudiogramRecord(oldClientCode, audCode), kTestCopies, clientCode);
    if (!copy) {
      unlinked.push_back(audiogram);
      continue;
    }
    taken.insert(copy->key);
    // The same fingerprint means the old rows are as they were last seen, so the trial copy is not
    // needed.
    if (copy->seen == oldAudiogramSeen(old, *audiogram, audCode)) continue;
    std::vector<std::string> changes;
    std::string day;
    {
      // Written for a moment, to be read as the office reads a test: what
      // it logs and counts goes with it.
      const HeldLogMark mark = markHeldImportLog();
      const auto counters = state.counters();
      std::int64_t fresh = 0;
      {
        // No commit follows, so the trial rows are gone when this block ends. What the question
        // needs, the day and the list of changes, is therefore copied into variables declared
        // outside it.
        jet::Transaction probe(office);
        fresh = writeOldAudiogram(old, office, *table, *audiogram, clientCode, audCode, {});
        if (fresh > 0) {
          const jet::Value freshDate = office.scalar("SELECT TstDate FROM Test WHERE TstCode = ?", {jet::Value(fresh)});
          const jet::Value heldDate = office.scalar("SELECT TstDate FROM Test WHERE TstCode = ?", {jet::Value(copy->key)});
          // The question names the day under which the office holds the audiogram, which may be
          // the very thing that changed.
          day = heldDate.isNull() ? std::string() : heldDate.asText();
          db::TestsOfAnotherDatabase tests(office, office);
          // The list is filled only when the date or the content differs. After a change in an old
          // column that is not imported it stays empty, and nothing is asked.
          if (freshDate.asText() != heldDate.asText() || !tests.sameContent(fresh, copy->key))
            changes = testChanges(office, copy->key, office, fresh, freshDate.isNull() ? "" : freshDate.asText(),
                                  "in the old database");
        }
      }
      rewindHeldImportLog(mark);
      state.restoreCounters(counters);
      if (fresh <= 0 || changes.empty()) continue;  // as here already: the import keeps that it was seen so
    }
    if (beforeQuestion) beforeQuestion();
    const ChangeAnswer answer = askToTakeChange(
        "The audiogram" + (day.empty() ? std::string() : " of " + storedDateShown(day)) + " of the client " +
            clientName() + " (Client Code: " + std::to_string(clientCode) + ", Orvados Audiogram Code: " + audCode + ")",
        changes, "in the old database", "Importing Client Records...");
    if (answer == ChangeAnswer::Stop) return false;
    // An entry exists only where a question was asked. The import tells three cases apart: no
    // entry for nothing to ask, false for a change declined, true for one to be taken.
    state.changesTaken[audCode] = answer == ChangeAnswer::Take;
  }
  // Audiograms no link names (copied before copies were linked): one the
  // client holds as the copy would store it is it; one that differs from
  // an audiogram of its day that no link names either is asked about.
  for (const jet::Row* audiogram : unlinked) {
    const std::string audCode = oldText(oldValue(*audiogram, "AudCODE"));
    std::vector<std::string> changes;
    std::string day;
    std::int64_t candidate = 0;
    // Only where the client holds an audiogram of the day is the old one
    // written for a moment, to be compared as the office compares tests.
    const jet::Value dated = storedDate(oldValue(*audiogram, "date"));
    // The condition narrows the search to audiograms, type 1 as writeOldAudiogram stores them,
    // that belong to no hearing aid; tests in taken already stand for another old audiogram.
    if (unlinkedOfDay(office, kTestCopies, clientCode, "TstDate", dated.isNull() ? std::string() : dated.asText(),
                      taken, " AND o.TstTypeNo = 1 AND IFNULL(o.CliAidCode, 0) = 0")
            .empty())
      continue;
    {
      // Written for a moment, as above.
      const HeldLogMark mark = markHeldImportLog();
      const auto counters = state.counters();
      {
        jet::Transaction probe(office);
        const std::int64_t fresh = writeOldAudiogram(old, office, *table, *audiogram, clientCode, audCode, {});
        if (fresh > 0) {
          const jet::Value freshDate = office.scalar("SELECT TstDate FROM Test WHERE TstCode = ?", {jet::Value(fresh)});
          day = freshDate.isNull() ? std::string() : freshDate.asText();
          // A test with equal content needs no question. It is only marked as taken here, and the
          // link is made later, when the import finds the same match.
          if (const std::int64_t same = db::earlierSameTest(office, fresh, fresh, taken); same > 0) {
            taken.insert(same);
          } else {
            // The trial copy is itself an audiogram of this client on this day, so its own key has
            // to be excluded or it would be found as its own candidate.
            const std::vector<std::int64_t> ofDay =
                unlinkedOfDay(office, kTestCopies, clientCode, "TstDate", day, taken,
                              " AND o.TstTypeNo = 1 AND IFNULL(o.CliAidCode, 0) = 0 AND o.TstCode <> ?",
                              {jet::Value(fresh)});
            if (!ofDay.empty()) {
              candidate = ofDay.front();
              changes = testChanges(office, candidate, office, fresh, day, "in the old database");
            }
          }
        }
      }
      rewindHeldImportLog(mark);
      state.restoreCounters(counters);
    }
    // Still 0 when the trial copy failed, an equal test was found or no other test of the day is
    // left; none of these needs an answer.
    if (candidate <= 0) continue;
    if (beforeQuestion) beforeQuestion();
    const SameRecordAnswer answer = askWhetherSameRecord(
        "The audiogram of " + storedDateShown(day) + " of the client " + clientName() + " (Client Code: " +
            std::to_string(clientCode) + ", Orvados Audiogram Code: " + audCode + ")",
        "audiogram", "audiograms", changes, "in the old database", "Importing Client Records...");
    if (answer == SameRecordAnswer::Stop) return false;
    // Nothing is recorded, so the import treats this audiogram as one the office does not hold
    // yet.
    if (answer == SameRecordAnswer::Another) continue;
    state.copiedBeforeLinks[audCode] = candidate;
    // Marked at once, so that a second old audiogram of the same day is not matched with the same
    // test.
    taken.insert(candidate);
  }
  return true;
}

// An audiogram that gets through ends in one of four ways: linked already and left alone, changed
// in place, found equal to a stored test, or kept as a new one. All four end in rememberCopy, so
// the next run finds the link; one with a blank code or a refused Test row gets none.
void importOldAudiograms(jet::DbaseFolder& old, jet::Connection& office, std::int64_t clientCode,
                         const std::string& oldClientCode) {
  auto& state = orvadosImport();
  yieldToWindow();
  std::vector<const jet::Row*> audiograms;
  std::shared_ptr<const jet::DbaseTable> table;
  try {
    // The three office tables are asked for before any row is written, so a failure is reported
    // once for the client and not for each audiogram.
    office.tableInfo("Test");
    office.tableInfo("AudioTest");
    office.tableInfo("AudioParam");
    audiograms = oldAudiogramsOf(old, oldClientCode, table);
  } catch (const std::exception& e) {
    reportError(importErrorOf(e), "Cannot import Audiogram test. ",
                ". Orvados Client Code: " + oldClientCode + ". Orvalis Client Code: " + std::to_string(clientCode));
    return;
  }
  if (audiograms.empty()) return;
  yieldToWindow();
  for (const jet::Row* audiogram : audiograms) {
    if (state.importCancelFlag != 0) break;
    const jet::Value audCodeValue = oldValue(*audiogram, "AudCODE");
    if (audCodeValue.isNull() || audCodeValue.asText().empty()) {  // a blank code field has no value
      reportError({94, "Invalid use of Null"});
      continue;
    }
    const std::string audCode = oldText(audCodeValue);
    const std::string whose = "Orvados Client Code: " + oldClientCode + ". Orvalis Client Code: " +
                              std::to_string(clientCode) + ". Orvados Audiogram Code: " + audCode + ".";
    // One an earlier run copied to this client is that audiogram.
    const SourceRecord record = oldAudiogramRecord(oldClientCode, audCode);
    const std::string seen = oldAudiogramSeen(old, *audiogram, audCode);
    auto copy = heldCopyOf(office, record, kTestCopies, clientCode);
    const auto answer = state.changesTaken.find(audCode);
    // Copied before copies were linked, and changed in the old folder since:
    // that audiogram, changed in place, as the person answered.
    bool beforeLinks = false;
    // A link wins over an answer about an unlinked test. The test is looked up again for this
    // client, and if that yields nothing the audiogram goes on as a new one.
    if (const auto before = state.copiedBeforeLinks.find(audCode); !copy && before != state.copiedBeforeLinks.end()) {
      copy = copiedBeforeLinks(office, kTestCopies, before->second, clientCode);
      beforeLinks = copy.has_value();
    }
    // Leaves a linked copy alone when nothing was asked or the change was declined. A copy from
    // before the links always goes on, since it is in the map only because the person said it is
    // the same audiogram.
    if (copy && !beforeLinks && (answer == state.changesTaken.end() || !answer->second)) {
      // The new fingerprint is remembered even when the change was declined, so the next run does
      // not ask about the same change again.
      rememberCopy(office, record, kTestCopies, copy->key, seen);
      writeOrvadosImportLog("Existing - Audiometric Test: Client Code: " + std::to_string(clientCode) + ". " + whose +
                            " is already in the office (Orvalis Test Code: " + std::to_string(copy->key) + ")" +
                            (answer == state.changesTaken.end() ? std::string(": it is not imported again.")
                                                                : ": the change the old database holds is not "
                                                                  "taken, as you answered."));
      continue;
    }
    // Taken before the lost notes and the Added line are logged, so that both can be withdrawn if
    // this turns out not to be a new test.
    const HeldLogMark mark = markHeldImportLog();
    reportLostNotes(*table, *audiogram, "Orvados Client Code: " + oldClientCode + ". Orvados Audiogram Code: " + audCode);
    ++state.impAudTestCount;
    showImportProgress("Importing Audiometric Test ...");
    writeOrvadosImportLog("Added - Audiometric Test: Client Code: " + std::to_string(clientCode));
    // A change that was accepted is also written as a whole new test first; its content is then
    // moved onto the earlier copy.
    const std::int64_t tstCode = writeOldAudiogram(old, office, *table, *audiogram, clientCode, audCode, whose);
    if (tstCode <= 0) continue;
    if (copy) {
      // The change the person took: the earlier copy takes what the new one
      // holds, and keeps its key.
      db::takeTestContent(office, copy->key, tstCode);
      // Drops the lines of the new writing, the Added line among them, and takes back its count,
      // so that the log shows a single Changed line.
      rewindHeldImportLog(mark);
      --state.impAudTestCount;
      writeOrvadosImportLog("Changed - Audiometric Test: Client Code: " + std::to_string(clientCode) + ". " + whose +
                            " (Orvalis Test Code: " + std::to_string(copy->key) + ")" +
                            (beforeLinks ? ", copied before this office linked its copies to their source," : "") +
                            " is changed as the old database holds it now.");
      rememberCopy(office, record, kTestCopies, copy->key, seen);
      // Asked of the earlier copy's key, and only after it has taken the new content, because that
      // is the test that stays.
      nameLevelsPastScale(office, copy->key, whose);
      continue;
    }
    const std::int64_t earlier = passedOverAsStoredBefore(
        office, tstCode, mark, "Audiometric Test: Client Code: " + std::to_string(clientCode) + ". " + whose);
    // A test that was stored before is neither counted nor has its levels named again; only one
    // that stays as new does.
    if (earlier > 0) --state.impAudTestCount;
    else nameLevelsPastScale(office, tstCode, whose);
    // The link goes to the test that remains: the earlier one where there is one, otherwise the
    // new one.
    rememberCopy(office, record, kTestCopies, earlier > 0 ? earlier : tstCode, seen);
  }
}

}  // namespace orvalis::import
