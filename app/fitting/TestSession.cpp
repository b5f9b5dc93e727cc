#include "fitting/TestSession.h"
#include "fitting/AudiogramRead.h"
#include "fitting/DslSpinners.h"
#include "fitting/FittingTypedValues.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "fitting/CalculationChain.h"
#include "fitting/ClientDefaults.h"
#include "fitting/DslEnvironment.h"
#include "fitting/FittingCommands.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingGraphs.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridTransfer.h"
#include "fitting/MeasuredCurves.h"
#include "fitting/ParameterValidation.h"
#include "fitting/SelectionState.h"
#include "fitting/SessionReset.h"
#include "fitting/SourceLists.h"
#include "fitting/TestHeader.h"
#include "fitting/TestStorage.h"
#include "jet/ConnectionRegistry.h"
#include "db/TestFiling.h"
#include "db/TextDates.h"
#include "shell/Clock.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/DateFieldChecks.h"
#include "shell/helpers/FieldValidators.h"
#include "shell/helpers/BusyPointer.h"
#include "testmenu/OutlineBuilder.h"
#include "shell/SettingsKept.h"

namespace orvalis {

namespace {

using jet::Value;

FittingSession& session() { return fittingState().session; }

std::string todayIso() { return isoDateText(programClock().now()); }
std::string nowIso() { return isoTimeText(programClock().now()); }

// A stored date as a date, read as the office reads its dates (an older
// office's text too); nothing for a value that is none.
std::optional<LocalDateTime> storedDate(const Value& value) { return db::readTestStamp(value, Value()).moment(); }

bool anyPoint(const DslPoints& points) {
  return std::any_of(points.begin(), points.end(), [](float v) { return v != kDslNoValue; });
}

// The header's dates as their pickers hold them: a text typed that is no
// date is refused by name, never stored as the session's older date while
// the window shows the text.
bool headerDatesAccepted() {
  const FittingWindowModel& w = fittingWindowModel();
  const FittingSession& s = session();
  struct Date {
    const std::string& shown;
    const std::string& held;
    const char* name;
    const char* picker;
  };
  for (const Date& d : {Date{w.tstDate.Text, s.DSLTestDate, "Test Creation Date", "tstDate"},
                        Date{w.tstLSDate.Text, s.DSLLastSaveDate, "Last Save Date", "tstLSDate"}}) {
    // What the session holds goes back as it is, in whatever form it was stored.
    if (isPickedDate(d.shown) || d.shown == d.held) continue;
    fittingBox(officeDateFormatSentence(std::string("You should enter '") + d.name + "' in this format: ",
                                        " . The test is not saved!"));
    focusRefusedDate(d.picker);
    return false;
  }
  return true;
}

int dayNumber(const LocalDateTime& d) { return d.year * 400 + d.month * 32 + d.day; }

struct SavedHeader {
  std::int32_t stored, saved, tstCode, operatorCode;
  std::string testDate, testTime, lastSaveDate, lastSaveTime, operatorName;
};

SavedHeader headerOf(const FittingSession& s) {
  return {s.DSLTestStored,   s.DSLTestSaved,    s.DSLCurrentTstCode, s.DSLOperatorCode, s.DSLTestDate,
          s.DSLTestTime,     s.DSLLastSaveDate, s.DSLLastSaveTime,   s.DSLOperatorName};
}

void restoreHeader(FittingSession& s, const SavedHeader& h) {
  s.DSLTestStored = h.stored;
  s.DSLTestSaved = h.saved;
  s.DSLCurrentTstCode = h.tstCode;
  s.DSLTestDate = h.testDate;
  s.DSLTestTime = h.testTime;
  s.DSLLastSaveDate = h.lastSaveDate;
  s.DSLLastSaveTime = h.lastSaveTime;
  // A person the failed save added is gone with it.
  s.DSLOperatorCode = h.operatorCode;
  s.DSLOperatorName = h.operatorName;
}

std::vector<jet::Field> testRowFields() {
  const FittingSession& s = session();
  std::vector<jet::Field> f = {{"CliCode", s.DSLCliCode}, {"TstTypeNo", kDslNalTestType},
                               {"TstDate", s.DSLTestDate}, {"TstTime", s.DSLTestTime}};
  // A session without an operator or audiometer leaves the row's own ones.
  if (s.DSLOperatorCode > 0) f.push_back({"PerCode", s.DSLOperatorCode});
  if (s.DSLInsCode_1 > 0) f.push_back({"InsCode", s.DSLInsCode_1});
  return f;
}

// The window's source lists for the session's current ear, when it is loaded.
void fillSourceListsOfWindow() {
  if (!shellState().fittingWindowLoaded) return;
  initializeDSLSignalFilter();
  initializeNALSignalFilter();
}

// After a save: the dates it stamped, and the operator it stored (a person it
// added is in the list now).
void showWindowDates() {
  FittingWindowModel& w = fittingWindowModel();
  initDSLListDatabases();
  w.HOpr.Text = session().DSLOperatorName;
  w.tstDate.Text = session().DSLTestDate;
  w.tstDate.Typed = false;
  w.tstLSDate.Text = session().DSLLastSaveDate;
  showTestDateTime();
}

void saveFailed(const std::exception& e) {
  clearMousePointers();
  const FittingError error = fittingError(e);
  fittingBox("Sorry an error occured while saving the DSL Test. " + error.description + ". No: " +
             std::to_string(error.number));
}

// Selection fields by column; a flag column holds 0 or 1.
struct SelectionColumns {
  std::vector<std::pair<std::string, bool*>> flags;
  std::vector<std::pair<std::string, std::int16_t*>> numbers;
};

SelectionColumns columnsOf(DSLSelection& s) {
  SelectionColumns c;
  c.flags = {{"SelAudUL", &s.SelAudUL},     {"SelAudREDD", &s.SelAudREDD}, {"SelAudRECD", &s.SelAudRECD},
             {"SelAudREUG", &s.SelAudREUG}, {"SelAudACTh", &s.SelAudACTh}, {"SelAudBCTh", &s.SelAudBCTh},
             {"SelAudACUL", &s.SelAudACUL}, {"SelDSLTh", &s.SelDSLTh},     {"SelDSLUL", &s.SelDSLUL},
             {"SelDSLLTASS", &s.SelDSLLTASS}};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    c.flags.push_back({"SelDSLCrvM" + n, &s.SelDSLCrvM[i]});
    c.flags.push_back({"SelDSLCrvP" + n, &s.SelDSLCrvP[i]});
    c.numbers.push_back({"SelDSLCrv" + n + "SrcType", &s.SelDSLCrvSrcType[i]});
    c.numbers.push_back({"SelDSLCrv" + n + "SrcAmp", &s.SelDSLCrvSrcAmp[i]});
  }
  c.numbers.push_back({"SelNALFrame", &s.SelNALFrame});
  // The NAL views: the rows each view keeps with a test.
  struct View {
    const char* prefix;
    DSLSelection::NalViewSelection* view;
    int targets, measured, rows;
  } views[] = {{"SelNALREGain", &s.SelNALREGain, 3, 4, 4},
               {"SelNALREInsGain", &s.SelNALREInsGain, 3, 3, 3},
               {"SelNALRESpl", &s.SelNALRESpl, 1, 1, 1},
               {"SelNALCoupSpl", &s.SelNALCoupSpl, 1, 1, 1},
               {"SelNALCoupGAIN", &s.SelNALCoupGAIN, 3, 3, 3}};
  for (const View& v : views) {
    const std::string p = v.prefix;
    for (int i = 0; i < v.targets; ++i) c.flags.push_back({p + "CrvP" + std::to_string(i + 1), &v.view->CrvP[static_cast<std::size_t>(i)]});
    for (int i = 0; i < v.measured; ++i) c.flags.push_back({p + "CrvM" + std::to_string(i + 1), &v.view->CrvM[static_cast<std::size_t>(i)]});
    for (int i = 0; i < v.rows; ++i) {
      c.numbers.push_back({p + "Crv" + std::to_string(i + 1) + "SrcType", &v.view->CrvSrcType[static_cast<std::size_t>(i)]});
      if (v.view != &s.SelNALRESpl && v.view != &s.SelNALCoupSpl)
        c.numbers.push_back({p + "Crv" + std::to_string(i + 1) + "SrcAmp", &v.view->CrvSrcAmp[static_cast<std::size_t>(i)]});
    }
  }
  return c;
}

bool clientExists(std::int32_t cliCode) {
  try {
    return !fittingDatabase()->scalar("SELECT CliCode FROM Client WHERE CliCode = ?", {cliCode}).isNull();
  } catch (const std::exception&) {
    return false;
  }
}

// What a save keeps of a stored test, without the keys a rewrite numbers
// anew and without the last-save stamp itself: equal before and after a save
// when the save changed nothing.
std::string storedContent(jet::Connection& db, std::int64_t tstCode) {
  std::string all;
  auto add = [&](const char* sql, std::initializer_list<std::string_view> skipped) {
    for (const jet::Row& r : db.query(sql, {tstCode})) {
      for (std::size_t i = 0; i < r.size(); ++i) {
        const std::string& name = r.names()[i];
        if (std::find(skipped.begin(), skipped.end(), name) != skipped.end()) continue;
        all += name + "=" + (r.at(i).isNull() ? std::string("NULL") : r.at(i).asText()) + ";";
      }
      all += "\n";
    }
  };
  add("SELECT * FROM Test WHERE TstCode = ?", {});
  add("SELECT * FROM DSLSaveSelections WHERE DSLTstCode = ? ORDER BY DSLEar, DSLSaveSelCode", {"DSLSaveSelCode"});
  add("SELECT * FROM DSLTest WHERE TstCode = ? ORDER BY DSLDataEar",
      {"DSLTstCode", "DSLLastSaveDate", "DSLLastSaveTime"});
  add("SELECT t.DSLDataEar, d.*, p.DSLXDataVal, p.DSLYDataVal, p.DSLInputVal FROM DSLTest t "
      "JOIN DSLTestData d ON d.DSLTstCode = t.DSLTstCode LEFT JOIN DSLData p ON p.DSLDataCode = d.DSLDataCode "
      "WHERE t.TstCode = ? ORDER BY t.DSLDataEar, d.DSLDataCode, p.DSLXDataVal",
      {"DSLDataCode", "DSLTstCode"});
  return all;
}

// The screen's choices a save keeps for the next new test of the window.
void keepScreenChoices(std::int32_t ear) {
  SettingsKept kept("The fitting window's choices for the next new test");
  writeDSLNALFormSection(ear);
}

void writeTestRows(jet::Connection& db, std::int64_t tstCode, bool existing) {
  // The screen's choices go with the test; they become the screen's
  // defaults in the settings file only once the test is committed.
  takeDSLNALFormControlsState();
  SaveDSLNALTestSelections(db, tstCode);
  for (std::int32_t ear : {2, 1}) {
    if (existing)
      DSL_Test_Save_EXISTING_Ear(db, tstCode, ear);
    else
      DSL_Test_Save_NEW_Ear(db, tstCode, ear);
  }
}

}  // namespace

std::shared_ptr<jet::Connection> fittingDatabase() {
  return jet::ConnectionRegistry::shared(shellState().currentDatabasePath);
}

std::int16_t getClientAgeMonths(const std::string& birthDate) {
  const auto birth = readStoredDate(birthDate);
  if (!birth) return 100;
  // Calendar months crossed, days ignored. A child born this month is 0
  // months old (a newborn, who takes the youngest tables, not the adult's); a
  // birth date still to come is no age at all.
  const LocalDateTime today = programClock().now();
  const int months = (today.year * 12 + today.month) - (birth->year * 12 + birth->month);
  if (months < 0) return 100;
  return static_cast<std::int16_t>(std::min(months, 32767));
}

bool GetDSLClientData(std::int32_t cliCode) {
  try {
    auto db = fittingDatabase();
    const auto rows = db->query("SELECT * FROM Client WHERE CliCode = ?", {cliCode});
    if (rows.empty()) throw NumberedError(3021, "No current record");
    const jet::Row& r = rows.front();
    DSLClientRecord& c = fittingState().DSLClient;
    c.CliCode = static_cast<std::int32_t>(r["CliCode"].asInteger());
    c.CliName = r["CliName"].asText();
    c.CliLastName = r["CliLastName"].asText();
    c.CliSocSec = r["CliSocSec"].asText();
    c.CliAddress = r["CliAddress"].asText();
    c.CliCity = r["CliCity"].asText();
    c.CliState = r["CliState"].asText();
    c.CliZipCode = r["CliZipCode"].asText();
    c.CliPicture = r["CliPicture"].asText();
    c.CliBirthDate = r["CliBirthDate"].asText();
    c.CliRegDate = r["CliRegDate"].asText();
    c.CliComment = r["CliComment"].asText();
    c.CliIllness = r["CliIllness"].asText();
    c.CliNo = r["CliNo"].asText();
    c.ageMonths = getClientAgeMonths(c.CliBirthDate);
    session().DSLCliCode = c.CliCode;
    session().DSLClientAgeMonths = c.ageMonths;
    // A new test takes the client's own defaults; a stored one keeps its own.
    if (session().DSLTestStored == 0) GetDSLClientDefaults(c.CliCode);
    return true;
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("GetDSLClientData_Error: There is an error occured getting client Information. " + error.description +
               " " + std::to_string(error.number));
    return false;
  }
}

std::int32_t FindClientAid(std::int32_t cliCode, std::int32_t ear) {
  std::int32_t found = 0;
  try {
    auto db = fittingDatabase();
    Value code = db->scalar("SELECT CliAidCode FROM CliAid WHERE CliCode = ? AND AidEar = ? ORDER BY CliAidCode",
                            {cliCode, ear == 1 ? "R" : "L"});
    if (code.isNull()) code = db->scalar("SELECT CliAidCode FROM CliAid WHERE CliCode = ? ORDER BY CliAidCode", {cliCode});
    found = static_cast<std::int32_t>(code.asInteger(0));
  } catch (const std::exception& e) {
    fittingBox("FindClientAid_ERROR: " + descriptionAndNumber(fittingError(e)));
  }
  return found;
}

namespace {

// The masked curve of an audiogram threshold curve: right air 30 and bone
// 33, left air 35 and bone 38 have theirs; an uncomfortable level has none.
std::optional<std::int16_t> maskedCurveOf(std::int16_t curveCode) {
  switch (curveCode) {
    case 30: return std::int16_t{31};
    case 33: return std::int16_t{34};
    case 35: return std::int16_t{36};
    case 38: return std::int16_t{39};
    default: return std::nullopt;
  }
}

// One stored audiogram curve at the DSL points: each point's level, or the
// level of a no-response mark; neither where the curve holds no level.
struct AudiogramPointsOfCurve {
  struct Point {
    std::optional<float> level;
    std::optional<float> noResponse;
  };
  std::array<Point, kDslPoints> points{};

  void take(const Value& x, const Value& y, const Value& z) {
    if (x.isNull()) return;
    const std::int16_t index = getDSLValueIndex(static_cast<std::int32_t>(x.asReal()));
    if (index < 0) return;
    Point& point = points[static_cast<std::size_t>(index)];
    // A no-response mark is no threshold: the point is named, not used. A
    // point of another mark is not the audiogram's at all.
    if (!z.isNull() && z.asReal() != 0) {
      if (z.asReal() == 1 && !y.isNull()) point.noResponse = static_cast<float>(y.asReal());
      return;
    }
    // A row without a level is an empty cell of the audiogram (its save
    // keeps a row for every frequency of a column): no point, so a masked
    // column empty there leaves the unmasked threshold standing.
    if (y.isNull()) return;
    point.level = static_cast<float>(y.asReal());
  }
};

}  // namespace

std::int16_t getDSLValueIndex(std::int32_t frequency) {
  static constexpr std::int32_t kFrequencies[] = {250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000};
  for (std::int16_t i = 0; i < 10; ++i)
    if (kFrequencies[i] == frequency) return i;
  return -1;
}

void GetClientDSLAudio(std::int32_t cliCode, std::int16_t curveCode, std::int16_t kind, std::int32_t ear) {
  try {
    if (kind < 1 || kind > kDslCurveKinds) throw NumberedError(9, "Subscript out of range");
    auto db = fittingDatabase();
    DSLEarCurve& curve = fittingState().earRecord(ear).curve(kind);
    auto setPoint = [&](const Value& x, const Value& y) {
      if (x.isNull()) return;
      const std::int16_t index = getDSLValueIndex(static_cast<std::int32_t>(x.asReal()));
      if (index < 0) return;
      curve.DSLDataType = kind;
      curve.DSLYDataVal[static_cast<std::size_t>(index)] = y.isNull() ? kDslNoValue : static_cast<float>(y.asReal());
    };
    clearAudiogramRead(ear, kind);
    // A threshold curve is read with its masked curve: where the ear was
    // tested with masking, the masked level is its threshold (the unmasked
    // response there may have been the other ear's).
    const std::int16_t masked = maskedCurveOf(curveCode).value_or(curveCode);
    LocalDateTime audiogramDate{1901, 1, 1};
    const auto audio = db->query(
        "SELECT Test.TstDate, Test.TstCode, CurveParam.CurCode, CurveParam.CurType, CurveData.CurDatXVal, "
        "CurveData.CurDatYVal, CurveData.CurDatZVal "
        "FROM (Test LEFT JOIN CurveParam ON Test.TstCode = CurveParam.TstCode) "
        "LEFT JOIN CurveData ON CurveParam.CurCode = CurveData.CurCode "
        "WHERE Test.CliCode = ? AND CurveParam.CurType IN (?, ?) "
        "ORDER BY Test.TstDate DESC, Test.TstCode DESC, CurDatXVal",
        {cliCode, curveCode, masked});
    if (!audio.empty()) audiogramDate = storedDate(audio.front()["TstDate"]).value_or(programClock().now());
    // The newest test's curve of each code, point by point.
    std::array<AudiogramPointsOfCurve, 2> read;  // unmasked, masked
    std::optional<std::int64_t> chosenTest;
    std::array<std::optional<std::int64_t>, 2> chosen;
    for (const jet::Row& r : audio) {
      if (!chosenTest) chosenTest = r["TstCode"].asInteger();
      if (*chosenTest != r["TstCode"].asInteger()) continue;
      const std::size_t which = r["CurType"].asInteger() == curveCode ? 0 : 1;
      const std::int64_t code = r["CurCode"].asInteger();
      if (!chosen[which]) chosen[which] = code;
      if (*chosen[which] != code) continue;
      read[which].take(r["CurDatXVal"], r["CurDatYVal"], r["CurDatZVal"]);
    }
    for (int k = 0; k < kDslPoints; ++k) {
      const auto i = static_cast<std::size_t>(k);
      const AudiogramPointsOfCurve::Point& plain = read[0].points[i];
      const AudiogramPointsOfCurve::Point& withMasking = read[1].points[i];
      AudiogramPointRead& note = *audiogramPointRead(ear, kind, k);
      std::optional<float> level;
      if (withMasking.level) {
        level = *withMasking.level;
        note.masked = true;
      } else if (withMasking.noResponse) {
        note.notUsed = "no response at " + numberText(*withMasking.noResponse) + " dB HL with masking";
        if (plain.level)
          note.notUsed += " (the unmasked " + numberText(*plain.level) + " dB HL is not the ear's threshold)";
      } else if (plain.level) {
        level = *plain.level;
      } else if (plain.noResponse) {
        note.notUsed = "no response at " + numberText(*plain.noResponse) + " dB HL";
      }
      if (!level) continue;
      curve.DSLDataType = kind;
      curve.DSLYDataVal[i] = *level;
      note.level = *level;
    }
    const auto stored = db->query(
        "SELECT Test.TstDate, DSLTest.DSLLastSaveDate, DSLTestData.DSLDataCode, DSLData.DSLXDataVal, "
        "DSLData.DSLYDataVal FROM Test JOIN DSLTest ON Test.TstCode = DSLTest.TstCode "
        "JOIN DSLTestData ON DSLTest.DSLTstCode = DSLTestData.DSLTstCode "
        "LEFT JOIN DSLData ON DSLTestData.DSLDataCode = DSLData.DSLDataCode "
        "WHERE Test.CliCode = ? AND DSLTestData.DSLDataType = ? AND DSLTest.DSLDataEar = ? "
        "ORDER BY DSLTest.DSLLastSaveDate DESC, DSLTest.DSLTstCode DESC, DSLXDataVal",
        {cliCode, kind, ear});
    if (stored.empty()) return;
    const jet::Row& first = stored.front();
    LocalDateTime savedDate = programClock().now();
    if (auto d = storedDate(first["DSLLastSaveDate"]))
      savedDate = *d;
    else if (auto t = storedDate(first["TstDate"]))
      savedDate = *t;
    // On the same day the audiogram stays.
    if (dayNumber(audiogramDate) >= dayNumber(savedDate)) return;
    // A fitting saved since holds the curve the ear was fitted with: what
    // the audiogram gave is none of it.
    clearAudiogramRead(ear, kind);
    std::optional<std::int64_t> chosenStored;
    for (const jet::Row& r : stored) {
      const std::int64_t code = r["DSLDataCode"].asInteger();
      if (!chosenStored) chosenStored = code;
      if (*chosenStored != code) continue;
      setPoint(r["DSLXDataVal"], r["DSLYDataVal"]);
    }
  } catch (const std::exception& e) {
    setScreenPointer(kPointerDefault);
    fittingBox("GetClientDSLAudio_ERROR: " + descriptionAndNumber(fittingError(e)));
  }
}

void SaveDSLNALTestSelections(jet::Connection& db, std::int64_t tstCode) {
  try {
    // Each ear's first row is edited in place (columns no control shows keep
    // what they hold); a missing row is added.
    for (std::int32_t ear : {2, 1}) {
      SelectionColumns columns = columnsOf(fittingState().DSLSelections[static_cast<std::size_t>(ear)]);
      std::vector<jet::Field> fields;
      for (auto& [name, flag] : columns.flags) fields.push_back({name, *flag});
      for (auto& [name, number] : columns.numbers) fields.push_back({name, static_cast<int>(*number)});
      const Value first = db.scalar(
          "SELECT DSLSaveSelCode FROM DSLSaveSelections WHERE DSLTstCode = ? AND DSLEar = ? ORDER BY DSLSaveSelCode",
          {tstCode, ear});
      if (first.isNull()) {
        fields.insert(fields.begin(), {{"DSLTstCode", tstCode}, {"DSLEar", ear}});
        db.insert("DSLSaveSelections", fields);
      } else {
        db.update("DSLSaveSelections", fields, "DSLSaveSelCode", first);
      }
    }
  } catch (const std::exception& e) {
    fittingBox("SaveDSLNALTestSelections_ERR: " + descriptionAndNumber(fittingError(e)));
    // The save it belongs to is one transaction: it stops and writes nothing.
    throw;
  }
}

void GetDSLNALTestSelections(jet::Connection& db, std::int64_t tstCode) {
  try {
    for (std::int32_t ear : {2, 1}) {
      const auto rows = db.query("SELECT * FROM DSLSaveSelections WHERE DSLTstCode = ? AND DSLEar = ? ORDER BY DSLSaveSelCode",
                                 {tstCode, ear});
      if (rows.empty()) continue;
      SelectionColumns columns = columnsOf(fittingState().DSLSelections[static_cast<std::size_t>(ear)]);
      for (auto& [name, flag] : columns.flags) *flag = rows.front()[name].asBool();
      for (auto& [name, number] : columns.numbers) *number = toInt16Checked(rows.front()[name].asInteger());
    }
  } catch (const std::exception& e) {
    fittingBox("GetDSLNALTestSelections_ERR: " + descriptionAndNumber(fittingError(e)));
  }
}

void DSL_ClearForm() {
  FittingWindowModel& w = fittingWindowModel();
  w.TestComment.Text.clear();
  w.tstDate = {std::string(), w.tstDate.Visible, w.tstDate.Enabled, false};
  w.tstLSDate = {std::string(), w.tstLSDate.Visible, w.tstLSDate.Enabled, false};
  // What was typed into the Info boxes belonged to the test the window
  // leaves: the next shows its own values there.
  w.tTxtReserveGain.Typed = w.tTxtInput_HA.Typed = false;
}

bool DSL_Test_Save_NEW() {
  FittingSession& s = session();
  const SavedHeader before = headerOf(s);
  try {
    // The test is dated today, unless the person typed its date: then that
    // date, which DSL_WriteToTest took from the picker, is the one stored.
    if (!s.DSLTestDateTyped) s.DSLTestDate = todayIso();
    s.DSLLastSaveDate = todayIso();
    s.DSLTestTime = s.DSLLastSaveTime = nowIso();
    auto db = fittingDatabase();
    std::int64_t tstCode = 0;
    db::TestFiling filing;
    filing.client = db::keyOrNone(s.DSLCliCode);
    const bool written = db::writeTestAsFiled(*db, filing, [&] {
      saveTypedOperator(*db);
      tstCode = db->insert("Test", testRowFields());
      writeTestRows(*db, tstCode, false);
    });
    if (!written) {
      restoreHeader(s, before);
      return false;
    }
    s.DSLCurrentTstCode = static_cast<std::int32_t>(tstCode);
  } catch (...) {
    restoreHeader(s, before);
    throw;
  }
  keepScreenChoices(s.DSLCurrentEar);
  showWindowDates();
  // The test menu lists the new test.
  navigator::testMenuFollowsSave({s.DSLCurrentTstCode, db::keyOrNone(s.DSLCliCode), std::nullopt});
  return true;
}

bool DSL_Test_Save_EXISTING() {
  FittingSession& s = session();
  const SavedHeader before = headerOf(s);
  try {
    auto db = fittingDatabase();
    db::TestFiling filing = db::TestFiling::storedTestOf(s.DSLCurrentTstCode);
    filing.client = db::keyOrNone(s.DSLCliCode);
    const bool written = db::writeTestAsFiled(*db, filing, [&] {
      // The test is rewritten whole; it takes a new last-save stamp only when
      // the rewrite changed what it holds, so that a test opened and saved
      // unchanged is stored as it was.
      const std::string contentBefore = storedContent(*db, s.DSLCurrentTstCode);
      saveTypedOperator(*db);
      if (db->update("Test", testRowFields(), "TstCode", s.DSLCurrentTstCode) == 0)
        throw NumberedError(3021, "The DSL/NAL test was not found");
      writeTestRows(*db, s.DSLCurrentTstCode, true);
      if (storedContent(*db, s.DSLCurrentTstCode) != contentBefore) {
        s.DSLLastSaveDate = todayIso();
        s.DSLLastSaveTime = nowIso();
        db->execute("UPDATE DSLTest SET DSLLastSaveDate = ?, DSLLastSaveTime = ? WHERE TstCode = ?",
                    {s.DSLLastSaveDate, s.DSLLastSaveTime, s.DSLCurrentTstCode});
      }
    });
    if (!written) {
      restoreHeader(s, before);
      return false;
    }
  } catch (...) {
    restoreHeader(s, before);
    throw;
  }
  keepScreenChoices(s.DSLCurrentEar);
  showWindowDates();
  // The test menu shows the test as it is stored now (its date, its kind).
  navigator::testMenuFollowsSave({s.DSLCurrentTstCode, db::keyOrNone(s.DSLCliCode), std::nullopt});
  return true;
}

// The values a save reads: none typed outside its field, and the targets
// worked out with the boxes it stores, so that the window and the page show
// what it stored however the save was reached (the menu, whose opening
// leaves the box, or the tool bar, which does not).
bool valuesReadForSave() {
  if (!fittingValuesStand("The test is not saved")) return false;
  if (takeDerivationBoxes(false)) DSL_Refresh();
  return true;
}

void DSL_Test_Save() {
  try {
    if (!headerDatesAccepted()) return;
    if (!valuesReadForSave()) return;
    HourglassScope busy;
    DSL_WriteToTest();
    const bool written = session().DSLTestStored == 1 ? DSL_Test_Save_EXISTING() : DSL_Test_Save_NEW();
    // A save refused because another user deleted what it is for leaves the
    // test unsaved in the window.
    if (!written) return;
    session().DSLTestStored = 1;
    session().DSLTestSaved = 1;
    session().DSLTestChanged = false;
    fittingWindowModel().mnuSaveAsNew.Enabled = true;
  } catch (const std::exception& e) {
    saveFailed(e);
  }
}

void DSL_Test_SaveAsNew() {
  try {
    if (!headerDatesAccepted()) return;
    if (!valuesReadForSave()) return;
    if (messageBox("This will create a new DSL Test. And will not override the current test. Do you want to continue?",
                   BoxButtons::YesNo) != BoxAnswer::Yes)
      return;
    HourglassScope busy;
    DSL_WriteToTest();
    if (!DSL_Test_Save_NEW()) return;
    session().DSLTestStored = 1;
    session().DSLTestSaved = 1;
    session().DSLTestChanged = false;
    fittingWindowModel().mnuSaveAsNew.Enabled = true;
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    clearMousePointers();
    fittingBox("DSL_Test_SaveAsNew:  " + error.description + ". No: " + std::to_string(error.number));
  }
}

void DSL_CopyToOtherEar() {
  if (fittingWindowModel().SSTab1 != 3) {
    fittingBox("Only audiometric data can be copied over to the other ear. Please go to the 'Audiometry' screen.");
    return;
  }
  if (!fittingValuesStand("Nothing is copied", FittingEarsRead::Shown)) return;
  const bool right = session().DSLCurrentEar == 1;
  const std::string from = right ? "Right Ear" : "Left Ear", to = right ? "Left Ear" : "Right Ear";
  if (messageBox("This will copy " + from + " test data to " + to + " test data. Do you want to continue? ",
                 BoxButtons::YesNo, "DSL Test Data") != BoxAnswer::Yes)
    return;
  DSL_WriteToTest();
  FittingState& state = fittingState();
  const std::size_t source = right ? 1 : 2, target = right ? 2 : 1;
  state.earRecord(static_cast<int>(target)) = state.earRecord(static_cast<int>(source));
  // The transforms the record's REDD, RECD and REUG curves came from go with
  // it: the NAL side and the reports read the ear's own tables.
  NALEarTransforms& t = state.transforms;
  for (NALEarTransforms::Points* table : {&t.reddIndividual, &t.reddPredicted, &t.recdIndividualHA1,
                                          &t.recdIndividualHA2, &t.recdPredicted, &t.reurIndividual,
                                          &t.reurPredicted})
    (*table)[target] = (*table)[source];
  t.reurPredictedBands[target] = t.reurPredictedBands[source];
  // So does the choice of measured or predicted for each of them: the record
  // holds the measured curves and the RE-to-2cc choice, and the other ear
  // must compute and store with them as the source ear does.
  NALSettings& n = state.nal;
  n.NALREDDEntryType[target] = n.NALREDDEntryType[source];
  n.NALREUGEntryType[target] = n.NALREUGEntryType[source];
  n.NALmeasRECDType[target] = n.NALmeasRECDType[source];
  state.setRecdEntryType(static_cast<int>(target), n.NALRECDEntryType[source]);
}

void DSL_OpenNewTest(std::int32_t cliCode, bool emptyTest) {
  try {
    HourglassScope busy;
    FittingSession& s = session();
    if (s.DSLCurrentEar != 1) s.DSLCurrentEar = 2;
    s.NALCurrentEar = s.DSLCurrentEar;
    // A client without a row leaves the session as it was: the box, and
    // nothing reset.
    if (!clientExists(cliCode)) {
      GetDSLClientData(cliCode);
      return;
    }
    // A new test never takes the previous test's state, whoever's it was.
    s.DSLTestStored = s.DSLTestSaved = 0;
    s.DSLOpening = true;
    // Reset first: the client's own defaults (or the general ones) that the
    // client's data brings into both ears' parameter blocks must survive.
    initializeCurrentDSLData();
    initializeCurrentNALData();
    // No target of another test, of either ear, stays to be shown or printed
    // as this one's.
    fittingState().NALTargets = NALTargetTables{};
    // The choices the default roads saved; a client's own defaults may hold
    // its limiting and its use of bone data (GetDSLClientData).
    GetSavedSessionChoices(SessionStart::NewTest);
    if (!GetDSLClientData(cliCode)) {
      s.DSLOpening = false;
      return;
    }
    DSL_ClearForm();
    DSL_ClearAllCurves();
    readDSLNALFormControlsState();
    for (DSLEarData* r : {&fittingState().DSLEarRight, &fittingState().DSLEarLeft}) {
      r->DSLResGain = 10;
      r->DSLResInput = 65;
    }
    fittingWindowModel().mnuSaveAsNew.Enabled = false;
    // The test is made now; it has no last save until it is saved.
    s.DSLTestDate = todayIso();
    s.DSLTestDateTyped = false;
    s.DSLTestTime = nowIso();
    s.DSLLastSaveDate.clear();
    s.DSLLastSaveTime.clear();
    s.DSLAnalyzerName.clear();
    s.DSLAudiometerName.clear();
    s.DSLOperatorName.clear();
    s.DSLCommentRight.clear();
    s.DSLCommentLeft.clear();
    s.DSLInsCode_1 = s.DSLInsCode_2 = s.DSLOperatorCode = 0;
    for (std::int32_t ear : {1, 2}) fittingState().earAid(ear).DSLAidCode = FindClientAid(s.DSLCliCode, ear);
    showWindowDates();
    if (!emptyTest) {
      GetClientDSLAudio(s.DSLCliCode, 30, DSLAudThHL, 1);
      GetClientDSLAudio(s.DSLCliCode, 33, DSLAudThBCHL, 1);
      GetClientDSLAudio(s.DSLCliCode, 32, DSLAudULHLm, 1);
      GetClientDSLAudio(s.DSLCliCode, 35, DSLAudThHL, 2);
      GetClientDSLAudio(s.DSLCliCode, 38, DSLAudThBCHL, 2);
      GetClientDSLAudio(s.DSLCliCode, 37, DSLAudULHLm, 2);
    }
    // A measured upper limit only where the audiogram brought one: a new
    // test must not show "Measured" over an empty upper limit.
    for (int ear : {1, 2}) {
      DSLEarData& r = fittingState().earRecord(ear);
      if (r.DSLupperLimit != 0 && !anyPoint(r.curve(DSLAudULHLm).DSLYDataVal)) r.DSLupperLimit = 0;
    }
    DSL_ShowTestHeader();
    DSL_ShowEarAndClient();
    if (dslRefreshSteps().changeTitles) dslRefreshSteps().changeTitles();
    getDSLNALFormControlsStateREGISTERY(2);
    getDSLNALFormControlsStateREGISTERY(1);
    // Both ears of a new test show their audiogram and targets, the ear not
    // on view as well as the one that is.
    for (int ear : {1, 2}) {
      DSLSelection& shown = fittingState().DSLSelections[static_cast<std::size_t>(ear)];
      shown.SelAudACTh = shown.SelAudACUL = shown.SelAudBCTh = true;
      shown.SelDSLCrvP.fill(true);
    }
    fillSourceListsOfWindow();
    SetDSLNALFormControlsState();
    DSL_SelectCurvesToDisplayNEWTest();
    DSL_ValidateAllDataREALLYNoMsg();
    MakeDSLDLLCalls32();
    {
      DslRefreshSteps& steps = dslRefreshSteps();
      if (steps.nalParameterUpdate) steps.nalParameterUpdate();
      if (steps.refreshNalCurves) steps.refreshNalCurves();
    }
    DSL_DrawCurves();
    s.DSLOpening = false;
    s.DSLTestChanged = false;
  } catch (const std::exception& e) {
    session().DSLOpening = false;
    const FittingError error = fittingError(e);
    clearMousePointers();
    fittingBox("DSL_OpenNewTest_Error: " + error.description + ". Error No: " + std::to_string(error.number));
  }
}

void DSL_Open_EXISTINGTest(std::int32_t tstCode) {
  try {
    HourglassScope busy;
    auto db = fittingDatabase();
    const auto tests = db::storedTestToShow(*db, tstCode, true);
    if (!tests) {
      fittingBox("The DSL/NAL test was not found.");
      return;
    }
    FittingSession& s = session();
    if (s.DSLCurrentEar != 1) s.DSLCurrentEar = 2;
    s.NALCurrentEar = s.DSLCurrentEar;
    s.DSLOpening = true;
    initializeCurrentNALData();
    GetSavedSessionChoices(SessionStart::StoredTest);
    initializeCurrentDSLData();
    fittingState().NALTargets = NALTargetTables{};
    DSL_ClearForm();
    DSL_ClearAllCurves();
    s.DSLTestStored = 1;
    s.DSLCurrentTstCode = tstCode;
    const jet::Row& t = (*tests);
    s.DSLCliCode = static_cast<std::int32_t>(t["CliCode"].asInteger());
    s.DSLOperatorCode = t["PerCode"].asInteger(0) > 0 ? static_cast<std::int32_t>(t["PerCode"].asInteger()) : 0;
    s.DSLInsCode_1 = t["InsCode"].asInteger(0) > 0 ? static_cast<std::int32_t>(t["InsCode"].asInteger()) : 0;
    s.DSLTestDateTyped = false;
    s.DSLTestDate = t["TstDate"].asText();
    s.DSLTestTime = t["TstTime"].asText();
    DSL_Test_Open_Ear(*db, tstCode, 2);
    DSL_Test_Open_Ear(*db, tstCode, 1);
    GetDSLClientData(s.DSLCliCode);
    GetDSLNALTestSelections(*db, tstCode);
    fillSourceListsOfWindow();
    SetDSLNALFormControlsState();
    DSL_DisplayCurrentEar();
    // The NAL side writes the ear's transforms into the assessment grid's
    // transform columns; the refresh reads them back into the record, so it
    // must come after them or it takes empty columns for "nothing entered".
    {
      DslRefreshSteps& steps = dslRefreshSteps();
      if (steps.nalParameterUpdate) steps.nalParameterUpdate();
      if (steps.refreshNalCurves) steps.refreshNalCurves();
    }
    ReadFromMeasurements();
    DSL_Refresh();
    s.DSLOpening = false;
    s.DSLTestChanged = false;
  } catch (const std::exception& e) {
    session().DSLOpening = false;
    clearMousePointers();
    fittingBox("DSL_Open_EXISTINGTest_Error: " + descriptionAndNumber(fittingError(e)));
  }
}

}  // namespace orvalis
