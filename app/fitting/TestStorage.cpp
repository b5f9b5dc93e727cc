/*
 * Writes one ear of a test at a time to DSLTest, DSLTestData and DSLData, and reads it back into
 * the fitting session. A save builds the ear's row from the shared state, then inserts one
 * DSLTestData row per curve and one DSLData row per point; saving over a stored test deletes the
 * old curves first. Loading works out a measured curve's slot from the columns the save filled, so
 * both sides have to change together. Points are matched by their rank in frequency order, not by
 * the frequency itself.
 */
#include "fitting/TestStorage.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "fitting/CurveInterpolation.h"
#include "fitting/DslEnvironment.h"
#include "fitting/DslTransducers.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/MeasuredCurves.h"
#include "fitting/NalDerivedSettings.h"
#include "shell/FrequencyAxis.h"
#include "shell/ShellTables.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis {

namespace {

using jet::Field;
using jet::Value;

// The curves of the ear's record a test stores: those typed in the
// assessment, and the measured aided sound-field threshold typed in the
// high- and low-level verification.
constexpr int kStoredCurves[] = {4, 5, 7, 6, 40, 1, 3, DSLHiLAidedSFThM};
// These DSLDataType values mark the measured rows; loading groups rows by this column and reads
// 200 and 300 with their own slot rules.
constexpr int kDslMeasuredKind = 200;
constexpr int kNalMeasuredKind = 300;

// Returns a reference because saving reads the comment through it and loading assigns through it.
// Any ear other than 1 counts as the left one.
std::string& earComment(std::int32_t ear) {
  FittingSession& s = fittingState().session;
  return ear == 1 ? s.DSLCommentRight : s.DSLCommentLeft;
}

// Insert and update share this one list, so a new row and a rewritten row carry the same columns.
// The values come from four places: the ear's record, its aid, the NAL settings and the
// environment, plus the session for the comment, dates and operator.
std::vector<Field> earRowFields(std::int64_t tstCode, std::int32_t ear, bool existing) {
  FittingState& state = fittingState();
  const DSLEarData r = state.earRecord(ear);
  const NALSettings& nal = state.nal;
  const DSLEnvironment& env = dslEnvironment();
  // The per-ear arrays are indexed 1 for the right ear and 2 for the left; index 0 is not used
  // here.
  const auto e = static_cast<std::size_t>(ear == 1 ? 1 : 2);
  std::vector<Field> f = {
      {"TstCode", tstCode},
      {"dsltsttype", kDslNalTestType},
      {"DSLDataEar", ear},
      {"DSLAidCode", state.earAid(ear).DSLAidCode},
      {"DSLCircuitType", r.DSLCircuitType},
      {"DSLupperLimit", r.DSLupperLimit},
      {"DSLMax", r.DSLMax},
      {"DSLLoudnessFn", r.DSLLoudnessFn},
      {"DSLRECD", r.DSLRECD},
      {"DSLHLToSPLTransform", r.DSLHLToSPLTransform},
      {"DSLTransducer", r.DSLTransducer},
      {"DSLspeechSpectrum", r.DSLspeechSpectrum},
      {"DSLHighLData", r.DSLHighLData},
      {"DSLHighLInput", r.DSLHighLInput},
      {"DSLMidLData", r.DSLMidLData},
      {"DSLMidLInput", r.DSLMidLInput},
      {"DSLMidLInputType", r.DSLMidLInputType},
      {"DSLLowLInput", r.DSLLowLInput},
      {"DSLAidStyle", r.DSLAidStyle},
      {"DSLCompTh", r.DSLCompTh},
      {"DSLAudioData", r.DSLAudioData},
      {"DSLSignalFilter", r.dslsignalFilter},
      {"DSLResGain", r.DSLResGain},
      {"DSLResInput", r.DSLResInput},
      {"DSLComment", earComment(ear)},
      {"DSLLastSaveDate", state.session.DSLLastSaveDate},
      {"DSLLastSaveTime", state.session.DSLLastSaveTime},
      {"DSLDoctor", state.session.DSLOperatorName},
      // One number of aids for both ears: the right ear's.
      {"NALNumOfAids", nal.NALNumOfAids[1]},
      {"NALChannels", nal.NALChannels[e]},
      {"NALTubing", nal.NALTubing[e]},
      {"NALventing", nal.NALventing[e]},
      {"NALThType", nal.NALThType[e]},
      {"NALmeasRECDType", nal.NALmeasRECDType[e]},
      {"NALTransducerTHInputType", nal.NALTransducerTHInputType[e]},
      {"NALRECDEntryType", nal.NALRECDEntryType[e]},
      {"NALREDDEntryType", nal.NALREDDEntryType[e]},
      {"NALREUGEntryType", nal.NALREUGEntryType[e]},
      {"NALCrvSignalOutputType", nal.NALCrvSignalOutputType[e]},
      {"NALprmOutputType1", nal.NALprmOutputType1[e]},
      {"NALprmOutputType2", nal.NALprmOutputType2[e]},
      {"NALprmGainAt1Selection", nal.NALprmGainAt1Selection[e]},
      {"NALprmGainAt2Selection", nal.NALprmGainAt2Selection[e]},
      {"NALprmGainAt3Selection", nal.NALprmGainAt3Selection[e]},
      {"NALCompThWBSignal", nal.NALCompThWBSignal[e]},
      {"NALOrientation", nal.NALOrientation[e]},
      {"NALMicExist", env.NALMicExist ? -1 : 0},
      {"NALrefMicrophone", env.NALrefMicrophone},
      {"NALrefPosition", env.NALrefPosition},
      {"NALTargetTypeSelection", env.NALTargetTypeSelection},
      {"NALLimiting", env.NALLimiting},
      {"NALUseBCValues", env.UseBCForNAL[e] ? 1 : 0},
      {"DSLVersion", kDslStorageVersion},
  };
  // No instrument chosen: a re-save keeps what was stored, a new row none.
  if (state.session.DSLInsCode_1 > 0) f.push_back({"DSLInsCode_1", state.session.DSLInsCode_1});
  if (state.session.DSLInsCode_2 > 0) f.push_back({"DSLInsCode_2", state.session.DSLInsCode_2});
  (void)existing;
  return f;
}

// The three callbacks let curves of different layouts share one insert. The frequency must rise
// with j, because loading sorts by it and takes the rank as the index.
void insertPoints(jet::Connection& db, std::int64_t dataCode, int count, const std::function<int(int)>& frequency,
                  const std::function<double(int)>& value, const std::function<double(int)>& input) {
  for (int j = 0; j < count; ++j)
    db.execute("INSERT INTO DSLData (DSLDataCode, DSLXDataVal, DSLYDataVal, DSLInputVal) VALUES (?, ?, ?, ?)",
               {dataCode, frequency(j), value(j), input(j)});
}

// Only inserts, so a test that already has curves must go through deleteCurves first. Three passes
// follow: DSL measured curves, entered curves, NAL measured curves.
void writeCurves(jet::Connection& db, std::int64_t dslTstCode, std::int32_t ear) {
  FittingState& state = fittingState();
  const DSLEarData record = state.earRecord(ear);
  const auto e = static_cast<std::size_t>(ear == 1 ? 1 : 2);
  for (std::size_t n = 0; n < 14; ++n)
    for (std::size_t p = 0; p < 2; ++p)
      for (std::size_t s = 0; s < 9; ++s) {
        // The indices are ear, place, level and signal. The 14 levels run from 40 to 105 in steps
        // of 5, as the slot arithmetic in DSL_Test_Open_Ear shows.
        const DSLMeasuredCurve& c = state.DSLMeasuredCurves[e][p][n][s];
        // State 0 means the slot holds no measurement; it gets no row, and loading likewise skips
        // rows with state 0.
        if (c.crvState == 0) continue;
        // Level and signal are written from the curve's own fields, not from n and s. Loading
        // derives the slot from these columns, so a curve whose fields disagree with its position
        // would come back in another slot.
        const std::int64_t code = db.insert("DSLTestData", {{"crvMeasTEST", 0},
                                                           {"DSLTstCode", dslTstCode},
                                                           {"DSLDataType", kDslMeasuredKind},
                                                           {"CrvSrcType", c.crvSrcType},
                                                           {"CrvSrcVal", c.crvSrcVal},
                                                           {"CrvSpcWeightType", c.crvSpcWeightType},
                                                           {"CrvMeasType", static_cast<int>(p)},
                                                           {"crvState", c.crvState}});
        insertPoints(
            db, code, kMeasuredPoints, [](int j) { return getMeasuredDSLFrequency(static_cast<std::int16_t>(j)); },
            [&](int j) { return static_cast<double>(c.crvValue[static_cast<std::size_t>(j)]); },
            [&](int j) { return static_cast<double>(c.crvInput[static_cast<std::size_t>(j)]); });
      }
  const auto& frequencies = shellTables().graphFrequencies;
  // Entered curves get a row even when they are empty, the aided threshold excepted. They have no
  // level or place, so the source columns take the same fixed values in each row.
  for (int kind : kStoredCurves) {
    const DSLEarCurve& curve = record.curve(kind);
    // An aided threshold nobody measured has no row, as in the tests saved
    // before it was kept.
    if (kind == DSLHiLAidedSFThM &&
        std::all_of(curve.DSLYDataVal.begin(), curve.DSLYDataVal.end(), [](float v) { return v == kDslNoValue || v == 999; }))
      continue;
    const std::int64_t code = db.insert("DSLTestData", {{"crvMeasTEST", 0},
                                                       {"DSLTstCode", dslTstCode},
                                                       {"DSLDataType", kind},
                                                       {"CrvSrcType", 5},
                                                       {"CrvSrcVal", -999},
                                                       {"CrvSpcWeightType", 20}});
    // Every point is written, those without a value included. Loading fills by rank, so leaving
    // out point 2 would move point 3 and all later ones down by one.
    insertPoints(
        db, code, kDslPoints, [&](int i) { return static_cast<int>(frequencies[static_cast<std::size_t>(i)]); },
        [&](int i) { return static_cast<double>(curve.DSLYDataVal[static_cast<std::size_t>(i)]); },
        [&](int i) { return static_cast<double>(curve.DSLInputVal[static_cast<std::size_t>(i)]); });
  }
  // The NAL table has 13 levels, 40 to 100 in steps of 5, and four signals, which are weights 5 to
  // 8 on loading. Here the kind index comes before the level.
  for (std::size_t n = 0; n < 13; ++n)
    for (std::size_t k = 0; k < 6; ++k)
      for (std::size_t s = 0; s < 4; ++s) {
        const NALMeasuredCurve& c = state.NALMeasuredCurves[e][k][n][s];
        if (c.crvState == 0) continue;
        // CrvMeasType holds the kind's code, not its index: k = 0 is stored as 111 and k = 3 as
        // 104. Reordering kNalMeasuredKindCodes is harmless to stored rows only if the in-memory
        // kind indices move with it.
        const std::int64_t code = db.insert("DSLTestData", {{"crvMeasTEST", 1},
                                                           {"DSLTstCode", dslTstCode},
                                                           {"DSLDataType", kNalMeasuredKind},
                                                           {"CrvSrcType", c.crvSpcWeightType},
                                                           {"CrvSpcWeightType", c.crvSpcWeightType},
                                                           {"CrvSrcVal", c.crvSrcVal},
                                                           {"CrvSignalType", c.crvSignalType},
                                                           {"CrvMeasType", kNalMeasuredKindCodes[k]},
                                                           {"crvState", c.crvState}});
        insertPoints(
            db, code, kMeasuredPoints, [](int j) { return getMeasuredNALFrequency(static_cast<std::int16_t>(j)); },
            [&](int j) { return c.crvValue[static_cast<std::size_t>(j)]; },
            [&](int j) { return c.crvInput[static_cast<std::size_t>(j)]; });
      }
}

// Every curve row of the ear with its points: a curve row without points
// would otherwise stay and shadow the rewritten curve on the next load.
void deleteCurves(jet::Connection& db, std::int64_t dslTstCode) {
  // Points go first because the subquery finds them through the curve rows. With the curve rows
  // deleted first, it would match nothing and the points would stay behind.
  db.execute("DELETE FROM DSLData WHERE DSLDataCode IN (SELECT DSLDataCode FROM DSLTestData WHERE DSLTstCode = ?)",
             {dslTstCode});
  db.execute("DELETE FROM DSLTestData WHERE DSLTstCode = ?", {dslTstCode});
}

// Points of one curve row in frequency order.
std::vector<jet::Row> pointsOf(jet::Connection& db, std::int64_t dataCode) {
  // The frequency is used only for sorting and is not returned, so callers know a point by its
  // position alone.
  return db.query("SELECT DSLYDataVal, DSLInputVal FROM DSLData WHERE DSLDataCode = ? ORDER BY DSLXDataVal",
                  {dataCode});
}

// For columns a test cannot be read without. Null raises error 94, which DSL_Test_Open_Ear catches
// and reports, so the ear's record is not replaced.
std::int32_t required(const jet::Row& row, const char* column) {
  const Value& v = row[column];
  if (v.isNull()) throw NumberedError(94, "Invalid use of Null");
  return static_cast<std::int32_t>(v.asInteger());
}

// A point without a value is stored as a number, so a null here is an error that stops the ear's
// load instead of reading as an empty point.
float pointValue(const Value& v) {
  if (v.isNull()) throw NumberedError(94, "Invalid use of Null");
  return static_cast<float>(v.asReal());
}

// Older curve kinds that hold measurements. Loading copies them into the measured table: 12, 14,
// 16 and 20 to place 1, the others to place 0.
bool isMirroredKind(int kind) {
  switch (kind) {
    case 12: case 14: case 16: case 20: case 22: case 24: case 26: case 30: return true;
    default: return false;
  }
}

}  // namespace

// Slot 0 gives 100 and slot 79 gives 8000. The steady rise is what lets pointsOf restore the slot
// order from the stored frequencies.
std::int16_t getMeasuredDSLFrequency(std::int16_t slot) {
  return slot >= 0 && slot <= 79 ? static_cast<std::int16_t>((slot + 1) * 100) : std::int16_t{0};
}

// The DSLTest row has to come first, because its new key links the curve rows to the ear. Nothing
// is caught here; a failure reaches the caller's transaction.
void DSL_Test_Save_NEW_Ear(jet::Connection& db, std::int64_t tstCode, std::int32_t ear) {
  const std::int64_t dslTstCode = db.insert("DSLTest", earRowFields(tstCode, ear, false));
  writeCurves(db, dslTstCode, ear);
}

void DSL_Test_Save_EXISTING_Ear(jet::Connection& db, std::int64_t tstCode, std::int32_t ear) {
  // Should an ear have several rows, the lowest key is taken. DSL_Test_Open_Ear sorts the same
  // way, so the row rewritten is the row that was read.
  const Value key =
      db.scalar("SELECT DSLTstCode FROM DSLTest WHERE TstCode = ? AND DSLDataEar = ? ORDER BY DSLTstCode", {tstCode, ear});
  if (key.isNull()) {
    // The ear's row went missing: add it rather than drop the ear.
    DSL_Test_Save_NEW_Ear(db, tstCode, ear);
    return;
  }
  db.update("DSLTest", earRowFields(tstCode, ear, true), "DSLTstCode", key);
  // Curves are replaced as a whole rather than updated, since the set of measured slots can differ
  // from one save to the next.
  deleteCurves(db, key.asInteger());
  writeCurves(db, key.asInteger(), ear);
}

// Reads into the copy w, which replaces the ear's record only at the end. NAL settings,
// environment, session fields, transforms and measured curves are written as they are read.
// Measured slots without a stored row are not cleared here, so they keep what they held before the
// call.
void DSL_Test_Open_Ear(jet::Connection& db, std::int64_t tstCode, std::int32_t ear) {
  setScreenPointer(kPointerHourglass);
  FittingState& state = fittingState();
  DSLEarData w = state.earRecord(ear);
  const auto e = static_cast<std::size_t>(ear == 1 ? 1 : 2);
  NALSettings& nal = state.nal;
  try {
    const auto rows =
        db.query("SELECT * FROM DSLTest WHERE TstCode = ? AND DSLDataEar = ? ORDER BY DSLTstCode", {tstCode, ear});
    // A test without a row for this ear is not an error: the session stays as it was and no box
    // appears. The pointer has to be reset on this exit too.
    if (rows.empty()) {
      setScreenPointer(kPointerArrow);
      return;
    }
    const jet::Row& t = rows.front();
    // The required columns are read before any shared state is written, so a null among them
    // leaves the whole session unchanged. The aid code waits in a local and is assigned together
    // with the record.
    const std::int32_t aidCode = required(t, "DSLAidCode");
    w.DSLCircuitType = required(t, "DSLCircuitType");
    w.DSLupperLimit = required(t, "DSLupperLimit");
    w.DSLRECD = required(t, "DSLRECD");
    w.DSLHLToSPLTransform = required(t, "DSLHLToSPLTransform");
    w.DSLTransducer = required(t, "DSLTransducer");
    w.DSLspeechSpectrum = required(t, "DSLspeechSpectrum");
    w.DSLAidStyle = required(t, "DSLAidStyle");
    w.DSLHighLInput = required(t, "DSLHighLInput");
    w.DSLHighLData = required(t, "DSLHighLData");
    w.DSLLowLInput = required(t, "DSLLowLInput");
    w.DSLMidLInput = required(t, "DSLMidLInput");
    w.DSLMidLInputType = required(t, "DSLMidLInputType");
    w.DSLMidLData = required(t, "DSLMidLData");
    w.DSLAudioData = required(t, "DSLAudioData");
    w.DSLCompTh = required(t, "DSLCompTh");
    w.DSLLoudnessFn = required(t, "DSLLoudnessFn");
    // A null in one of these columns keeps the value w copied from the current record; it does not
    // become 0.
    if (!t["DSLResGain"].isNull()) w.DSLResGain = toInt16Checked(t["DSLResGain"].asInteger());
    if (!t["DSLResInput"].isNull()) w.DSLResInput = toInt16Checked(t["DSLResInput"].asInteger());
    if (!t["DSLSignalFilter"].isNull()) w.dslsignalFilter = static_cast<std::int32_t>(t["DSLSignalFilter"].asInteger());

    // The NAL settings the DSL columns decide. The wide-band threshold and the
    // orientation read back as they were saved, which the operator may have
    // set apart from the compression threshold and the azimuth; a row saved
    // without them reads as such rows always read.
    nal.NALCompThWBSignal[e] =
        t["NALCompThWBSignal"].isNull() ? toInt16Checked(w.DSLCompTh) : toInt16Checked(t["NALCompThWBSignal"].asInteger());
    // The aid type is not among the saved columns, so it is always worked out from the stored aid
    // style.
    nal.NALAidType[e] = nalAidTypeFor(w.DSLAidStyle);
    nal.NALOrientation[e] = !t["NALOrientation"].isNull() ? static_cast<std::int32_t>(t["NALOrientation"].asInteger())
                            : (w.DSLLowLInput == 1 || w.DSLLowLInput == 2) ? 1
                                                                            : 0;
    // An office the program could only read was not upgraded and has no
    // column for the choice: its tests read as they always did.
    if (const jet::Value* max = t.find("DSLMax"); max && !max->isNull())
      w.DSLMax = static_cast<std::int32_t>(max->asInteger());
    if (!t["NALTransducerTHInputType"].isNull())
      nal.NALTransducerTHInputType[e] = static_cast<std::int32_t>(t["NALTransducerTHInputType"].asInteger());
    // Needs the input type loaded just above, and the threshold type below is taken from the
    // transducer code as stored, before 7 is turned into 0.
    const bool thresholdInput = nal.NALTransducerTHInputType[e] == 1;
    nal.NALThType[e] = nalThTypeFor(w.DSLTransducer, thresholdInput);
    // Code 7, which no list offers any more, is the insert earphone. The
    // loudspeaker codes stay as stored: every reader takes each of them as a
    // loudspeaker, the report names its angle, and a test opened and saved
    // again must store what it held.
    if (w.DSLTransducer == 7) w.DSLTransducer = 0;
    // A null column leaves its target untouched, so the setting in force before the load stays.
    auto optional32 = [&](const char* column, std::int32_t& target) {
      if (!t[column].isNull()) target = static_cast<std::int32_t>(t[column].asInteger());
    };
    auto optional16 = [&](const char* column, std::int16_t& target) {
      if (!t[column].isNull()) target = toInt16Checked(t[column].asInteger());
    };
    // A save puts the right ear's number into both rows, so loading both ears of such a test gives
    // them the same number.
    optional32("NALNumOfAids", nal.NALNumOfAids[e]);
    optional32("NALChannels", nal.NALChannels[e]);
    optional32("NALTubing", nal.NALTubing[e]);
    optional32("NALventing", nal.NALventing[e]);
    optional32("NALmeasRECDType", nal.NALmeasRECDType[e]);
    optional32("NALRECDEntryType", nal.NALRECDEntryType[e]);
    optional32("NALREDDEntryType", nal.NALREDDEntryType[e]);
    optional32("NALREUGEntryType", nal.NALREUGEntryType[e]);
    optional32("NALCrvSignalOutputType", nal.NALCrvSignalOutputType[e]);
    optional32("NALprmOutputType1", nal.NALprmOutputType1[e]);
    optional32("NALprmOutputType2", nal.NALprmOutputType2[e]);
    // The reference conditions the targets were computed under belong to the
    // test as its limiting does; the ear read last decides, as for limiting.
    optional32("NALLimiting", dslEnvironment().NALLimiting);
    optional32("NALrefPosition", dslEnvironment().NALrefPosition);
    optional32("NALTargetTypeSelection", dslEnvironment().NALTargetTypeSelection);
    optional32("NALrefMicrophone", dslEnvironment().NALrefMicrophone);
    if (!t["NALMicExist"].isNull()) dslEnvironment().NALMicExist = t["NALMicExist"].asInteger() != 0;
    // Whether the ear's targets take its bone thresholds. A row saved before
    // the choice was kept had its targets computed with them.
    const jet::Value* useBC = t.find("NALUseBCValues");
    dslEnvironment().UseBCForNAL[e] = !useBC || useBC->isNull() || useBC->asInteger() != 0;
    optional16("NALprmGainAt1Selection", nal.NALprmGainAt1Selection[e]);
    optional16("NALprmGainAt2Selection", nal.NALprmGainAt2Selection[e]);
    optional16("NALprmGainAt3Selection", nal.NALprmGainAt3Selection[e]);
    // One RE-to-2cc choice: the entry type decides; an older row without one
    // takes it from the stored DSL choice.
    if (!t["NALRECDEntryType"].isNull()) w.DSLRECD = t["NALRECDEntryType"].asInteger() != 0 ? 1 : 0;
    else nal.NALRECDEntryType[e] = w.DSLRECD;

    // Checked together before any of the session fields below is assigned, so a null date cannot
    // leave this test's comment beside another test's date.
    for (const char* column : {"DSLComment", "DSLLastSaveDate", "DSLLastSaveTime"})
      if (t[column].isNull()) throw NumberedError(94, "Invalid use of Null");
    // A test saved without an instrument chosen holds none: that is no error.
    state.session.DSLInsCode_1 = static_cast<std::int32_t>(t["DSLInsCode_1"].asInteger(0));
    state.session.DSLInsCode_2 = static_cast<std::int32_t>(t["DSLInsCode_2"].asInteger(0));
    earComment(ear) = t["DSLComment"].asText();
    // Date and time belong to the session, not the ear, so the ear opened last sets them.
    state.session.DSLLastSaveDate = t["DSLLastSaveDate"].asText();
    state.session.DSLLastSaveTime = t["DSLLastSaveTime"].asText();
    const std::int64_t dslTstCode = t["DSLTstCode"].asInteger();
    // Rows of kind 200 and 300 are read only from tests stored with version 3 or later; a null
    // version counts as older. The entered curves and the older kinds are read either way.
    const bool measured = !t["DSLVersion"].isNull() && t["DSLVersion"].asInteger() >= kDslStorageVersion;

    // Every curve row of the ear at once, in stored order.
    const auto curves = db.query("SELECT * FROM DSLTestData WHERE DSLTstCode = ? ORDER BY DSLDataCode", {dslTstCode});
    // Holds pointers into curves, which must therefore outlive the map and stay unchanged. Within
    // a kind the rows keep their DSLDataCode order, so front() is the lowest code.
    std::map<int, std::vector<const jet::Row*>> byKind;
    for (const jet::Row& row : curves) byKind[static_cast<int>(row["DSLDataType"].asInteger())].push_back(&row);

    for (int kind : kStoredCurves) {
      auto it = byKind.find(kind);
      if (it == byKind.end()) continue;
      DSLEarCurve& curve = w.curve(kind);
      // Only the first row of a kind is used. If it has fewer points than kDslPoints, the
      // remaining entries keep the values already in w.
      const auto points = pointsOf(db, (*it->second.front())["DSLDataCode"].asInteger());
      for (std::size_t i = 0; i < points.size() && i < static_cast<std::size_t>(kDslPoints); ++i) {
        curve.DSLYDataVal[i] = pointValue(points[i]["DSLYDataVal"]);
        curve.DSLInputVal[i] = pointValue(points[i]["DSLInputVal"]);
        const double v = curve.DSLYDataVal[i];
        // The individual transforms are kept in tables of their own besides the curve, so they are
        // filled along with it. The one stored RECD curve serves both the HA1 and the HA2 table.
        if (kind == DSLAudRECD) state.transforms.recdIndividualHA1[e][i] = state.transforms.recdIndividualHA2[e][i] = v;
        if (kind == DSLAudREDD) state.transforms.reddIndividual[e][i] = v;
        if (kind == DSLAudREUG) state.transforms.reurIndividual[e][i] = v;
      }
    }

    if (measured) {
      // The first stored row of a slot counts, as a lookup per slot finds it.
      std::array<std::array<std::array<bool, 9>, 14>, 2> taken{};
      for (const jet::Row* row : byKind[kDslMeasuredKind]) {
        // Null becomes -1, which fails the range check below, so an incomplete row is skipped and
        // not an error.
        const std::int64_t level = (*row)["CrvSrcVal"].asInteger(-1);
        const std::int64_t place = (*row)["CrvMeasType"].asInteger(-1);
        const std::int64_t signal = (*row)["CrvSpcWeightType"].asInteger(-1);
        // Keeps the indices inside the table. Level 65 gives (65 - 40) / 5 = 5 and 105 gives 13,
        // the last slot; 67 leaves a remainder of 2 and is dropped.
        if ((level - 40) % 5 != 0 || level < 40 || level > 105 || place < 0 || place > 1 || signal < 0 || signal > 8)
          continue;
        // Tested before the slot is marked as taken, so an empty row does not keep a later row
        // with a measurement out of the slot.
        if ((*row)["crvState"].asInteger() == 0) continue;
        const auto P = static_cast<std::size_t>(place), L = static_cast<std::size_t>((level - 40) / 5),
                   S = static_cast<std::size_t>(signal);
        if (taken[P][L][S]) continue;
        taken[P][L][S] = true;
        DSLMeasuredCurve& c = state.DSLMeasuredCurves[e][P][L][S];
        c.crvDataType = kDslMeasuredKind;
        c.crvSrcVal = toInt16Checked(level);
        c.crvSrcType = toInt16Checked((*row)["CrvSrcType"].asInteger());
        c.crvSpcWeightType = static_cast<std::int32_t>(signal);
        c.crvState = static_cast<std::int32_t>((*row)["crvState"].asInteger());
        const auto points = pointsOf(db, (*row)["DSLDataCode"].asInteger());
        // A curve row without points counts as not measured, and the next save leaves it out.
        if (points.empty()) c.crvState = 0;
        for (std::size_t j = 0; j < points.size() && j < static_cast<std::size_t>(kMeasuredPoints); ++j) {
          c.crvValue[j] = pointValue(points[j]["DSLYDataVal"]);
          c.crvInput[j] = pointValue(points[j]["DSLInputVal"]);
        }
      }
      std::array<std::array<std::array<bool, 4>, 13>, 6> filled{};
      for (const jet::Row* row : byKind[kNalMeasuredKind]) {
        const std::int64_t level = (*row)["CrvSrcVal"].asInteger(-1);
        const std::int64_t code = (*row)["CrvMeasType"].asInteger(-1);
        const std::int64_t weight = (*row)["CrvSpcWeightType"].asInteger(-1);
        int kindIndex = -1;
        // Turns the stored code back into the index used in memory, for example 104 into 3. An
        // unknown code leaves -1 and the row is skipped.
        for (int k = 0; k < 6; ++k)
          if (kNalMeasuredKindCodes[k] == code) kindIndex = k;
        // The limits follow the smaller NAL table: level 100 gives index 12 and weight 8 gives
        // index 3, both the last ones, while level 105 is refused here.
        if (kindIndex < 0 || (level - 40) % 5 != 0 || level < 40 || level > 100 || weight < 5 || weight > 8) continue;
        if ((*row)["crvState"].asInteger() == 0) continue;
        const auto L = static_cast<std::size_t>((level - 40) / 5), K = static_cast<std::size_t>(kindIndex),
                   W = static_cast<std::size_t>(weight - 5);
        if (filled[K][L][W]) continue;
        filled[K][L][W] = true;
        NALMeasuredCurve& c = state.NALMeasuredCurves[e][K][L][W];
        // The save writes the weighting into both CrvSrcType and CrvSpcWeightType. The slot comes
        // from the second column and this field from the first.
        c.crvSpcWeightType = static_cast<std::int32_t>((*row)["CrvSrcType"].asInteger());
        c.crvSrcVal = toInt16Checked(level);
        c.crvSignalType = static_cast<std::int32_t>((*row)["CrvSignalType"].asInteger());
        c.crvState = static_cast<std::int32_t>((*row)["crvState"].asInteger());
        const auto points = pointsOf(db, (*row)["DSLDataCode"].asInteger());
        if (points.empty()) c.crvState = 0;
        for (std::size_t j = 0; j < points.size() && j < static_cast<std::size_t>(kMeasuredPoints); ++j) {
          const Value& y = points[j]["DSLYDataVal"];
          const Value& x = points[j]["DSLInputVal"];
          // Checked here because these values are taken directly, without the narrowing to float
          // that pointValue does.
          if (y.isNull() || x.isNull()) throw NumberedError(94, "Invalid use of Null");
          c.crvValue[j] = y.asReal();
          c.crvInput[j] = x.asReal();
        }
      }
    }

    // Kinds the savers no longer write, from older tests; measured ones are
    // mirrored into the measured table.
    for (int kind = 1; kind <= kDslCurveKinds; ++kind) {
      if (std::find(std::begin(kStoredCurves), std::end(kStoredCurves), kind) != std::end(kStoredCurves)) continue;
      auto it = byKind.find(kind);
      if (it == byKind.end()) continue;
      for (const jet::Row* row : it->second) {
        DSLEarCurve& curve = w.curve(kind);
        curve.DSLDataType = kind;
        if (!(*row)["DSLDataInput"].isNull()) curve.DSLDataInput = static_cast<float>((*row)["DSLDataInput"].asReal());
        if (!(*row)["DSLDataSource"].isNull()) curve.DSLDataSource = static_cast<float>((*row)["DSLDataSource"].asReal());
        std::int16_t level = 0;
        const auto points = pointsOf(db, (*row)["DSLDataCode"].asInteger());
        for (std::size_t i = 0; i < points.size() && i < static_cast<std::size_t>(kDslPoints); ++i) {
          curve.DSLYDataVal[i] = pointValue(points[i]["DSLYDataVal"]);
          curve.DSLInputVal[i] = pointValue(points[i]["DSLInputVal"]);
          // The input is ten times the level, and the last point with both a value and an input
          // decides: 650 gives 65. Halves go to the even number under the default rounding mode,
          // so 645 gives 64.
          if (curve.DSLYDataVal[i] != kDslNoValue && curve.DSLInputVal[i] != 0 && curve.DSLInputVal[i] != kDslNoValue)
            level = toInt16Checked(static_cast<long long>(std::nearbyint(curve.DSLInputVal[i] / 10.0)));
        }
        // Level 0 means no point had a usable input, and -999 comes from an input of about -9990.
        // Neither names a slot, so the row stays in w only.
        if (!isMirroredKind(kind) || level == 0 || level == -999) continue;
        const int place = (kind == 12 || kind == 14 || kind == 16 || kind == 20) ? 1 : 0;
        // These rows always go to signal 5. As this runs last, the copy replaces whatever an
        // earlier row put into the same slot.
        DSLMeasuredCurve& c =
            state.DSLMeasuredCurves[e][static_cast<std::size_t>(place)][static_cast<std::size_t>(getLevelIndex(level))][5];
        c.crvSpcWeightType = 5;
        c.crvSrcVal = level;
        // With a state other than 0, the next save stores the curve as a row of kind 200. Saving
        // over the test also deletes the old-kind row, so the curve then lives on in the measured
        // form.
        c.crvState = 1;
        c.crvDataType = kind;
        // The values land only on their own frequencies in the measured table, whose slots are 100
        // apart. All of them have to be in place before the interpolation below runs.
        for (std::size_t i = 0; i < static_cast<std::size_t>(kDslPoints); ++i)
          c.crvValue[static_cast<std::size_t>(findNALMeasuredFREQUENCYIndex(shellTables().graphFrequencies[i]))] =
              curve.DSLYDataVal[i];
        // Here the input is the level itself, not ten times it as in the old rows: 650 there
        // becomes 65 in each point.
        c.crvInput.fill(static_cast<float>(level));
        InterpolateDataPointCurve(c.crvValue);
      }
    }

    // Reached only when everything was read, so an exception above leaves the previous record and
    // aid code in place.
    state.earRecord(ear) = w;
    state.earAid(ear).DSLAidCode = aidCode;
    setScreenPointer(kPointerArrow);
  } catch (const std::exception& ex) {
    // The failure ends in the box: the caller gets neither an exception nor a result that tells it
    // apart from a finished load.
    setScreenPointer(kPointerArrow);
    fittingBox("DSL_Test_Open_Ear: " + descriptionAndNumber(fittingError(ex)));
  }
}

}  // namespace orvalis
