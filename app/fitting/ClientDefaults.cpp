/*
 * Loads and saves each ear's fitting choices in two stores: a settings-file section per ear,
 * shared by all clients, and a row per ear in DSLTestDefaults, belonging to one client. Loading
 * fills a local DSLEarData and copies it into the ear's record through setBlock, while the NAL
 * settings go straight into the shared fitting state as they are read. Some values depend on ones
 * read earlier, so the order of the reads matters. The four load and save functions show a failure
 * in a box instead of passing it on to the caller.
 */
#include "fitting/ClientDefaults.h"

#include "fitting/DslEnvironment.h"
#include "fitting/DslOptions.h"
#include "fitting/DslTransducers.h"
#include "fitting/FittingErrors.h"
#include "fitting/NalDerivedSettings.h"
#include "fitting/TestSession.h"
#include "db/StillAsShown.h"
#include "shell/SettingsKept.h"
#include "shell/IniSettings.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis {

namespace {

// Ear 1 is right and any other number is left, the same rule that gives the index e below: slot 1
// for right, slot 2 for left.
std::string_view sectionOf(std::int32_t ear) {
  return ear == 1 ? sections::kDslTestSettingsRight : sections::kDslTestSettingsLeft;
}

// An empty text gives the fallback, and text that is no number throws a type mismatch. The range
// is tested after rounding: 32767.2 is kept as 32767, while 40000 throws an overflow instead of
// wrapping in the 16-bit result.
std::int16_t readKey(std::string_view section, std::string_view key, int fallback) {
  std::string text = ReadIniValue(shellState().settingsFilePath, section, key, IniValue(fallback));
  if (text.empty()) text = std::to_string(fallback);
  const auto value = parseNumber(text);
  if (!value) throw NumberedError(kErrTypeMismatch, "Type mismatch");
  const double rounded = roundToEvenWhole(*value);
  if (rounded < -32768 || rounded > 32767) throw NumberedError(kErrOverflow, "Overflow");
  return static_cast<std::int16_t>(rounded);
}

// The levels and signals have no keys in the settings section, so they are rebuilt here from the
// filter. Filter 1 gives type 1, levels 50, 65, 70 and 80, and signal 6 in all four places. A
// filter other than 0, 1 or 2 leaves the block as it was, including the input type read just
// before.
void applySignalFilter(DSLEarData& b) {
  switch (b.dslsignalFilter) {
    case 0:
    case 1:
      b.DSLMidLInputType = 1;
      b.InputLevels = {50, 65, 70, 80};
      b.InputSignals.fill(static_cast<std::int16_t>(b.dslsignalFilter == 0 ? 5 : 6));
      break;
    case 2:
      b.DSLMidLInputType = 2;
      b.InputLevels = {0, 0, 0, 0};
      b.InputSignals = {0, 1, 3, 4};
      break;
    default: break;
  }
}

// The transducer code kept and the NAL transducer it gives.
void applyTransducer(std::int32_t& transducer, std::int32_t& nalThType, bool thresholdInHL) {
  // Must run before the codes are replaced, because the NAL type is worked out from the code as
  // saved: with code 10, nalThTypeFor gets 10 and the block then keeps 3.
  nalThType = nalThTypeFor(transducer, thresholdInHL);
  // Codes the settings list no longer shows become the ones it does.
  if (transducer == 10) transducer = 3;
  // The two replacements do not chain, since neither 3 nor 0 is itself replaced.
  if (transducer == 7) transducer = 0;
}

// Copies field by field instead of assigning the whole struct, so that whatever else the ear's
// record holds survives a reload. A new parameter has to be added here too, or the value read for
// it never reaches the record.
void setBlock(DSLEarData& into, const DSLEarData& block) {
  into.DSLCircuitType = block.DSLCircuitType;
  into.DSLupperLimit = block.DSLupperLimit;
  into.DSLLoudnessFn = block.DSLLoudnessFn;
  into.DSLMax = block.DSLMax;
  into.DSLRECD = block.DSLRECD;
  into.DSLHLToSPLTransform = block.DSLHLToSPLTransform;
  into.DSLTransducer = block.DSLTransducer;
  into.DSLspeechSpectrum = block.DSLspeechSpectrum;
  into.DSLHighLData = block.DSLHighLData;
  into.DSLHighLInput = block.DSLHighLInput;
  into.DSLMidLData = block.DSLMidLData;
  into.DSLMidLInput = block.DSLMidLInput;
  into.DSLMidLInputType = block.DSLMidLInputType;
  into.DSLLowLInput = block.DSLLowLInput;
  into.DSLAidStyle = block.DSLAidStyle;
  into.DSLCompTh = block.DSLCompTh;
  into.DSLAudioData = block.DSLAudioData;
  into.dslsignalFilter = block.dslsignalFilter;
  into.InputLevels = block.InputLevels;
  into.InputSignals = block.InputSignals;
}

// A row's value, or the fallback when the column is Null.
std::int32_t column(const jet::Row& row, const char* name, std::int32_t fallback) {
  // Only Null takes the fallback; a stored 0 is a real choice and is kept.
  const jet::Value& v = row[name];
  return v.isNull() ? fallback : static_cast<std::int32_t>(v.asInteger());
}

// The block is collected in b and copied at the end, so a read that throws leaves the ear's record
// untouched, though NAL settings assigned before the throw stay changed.
void readClientRow(const jet::Row& row, std::int32_t ear, DSLEarData& into) {
  NALSettings& nal = fittingState().nal;
  const auto e = static_cast<std::size_t>(ear == 1 ? 1 : 2);
  DSLEarData b;
  b.DSLAudioData = column(row, "DSLDAudioData", 1);
  b.DSLspeechSpectrum = column(row, "DSLDSpeechSpectrum", 1);
  b.DSLMidLInputType = column(row, "DSLDMidLInputType", 1);
  b.dslsignalFilter = column(row, "DSLDSignalFilter", 1);
  // The filter overrules the saved input type: a row with filter 2 and type 1 gives type 2. With
  // any other filter the column's value stands.
  if (b.dslsignalFilter == 0 || b.dslsignalFilter == 1) b.DSLMidLInputType = 1;
  if (b.dslsignalFilter == 2) b.DSLMidLInputType = 2;
  b.DSLAidStyle = column(row, "DSLDAidStyle", 0);
  // The NAL aid type has no column; it is worked out from the aid style on each load.
  nal.NALAidType[e] = nalAidTypeFor(b.DSLAidStyle);
  b.DSLCircuitType = column(row, "DSLDCircuitType", 0);
  // A Null here becomes 55, which then also serves as the fallback of the wide-band threshold. The
  // settings file falls back on 40 instead.
  b.DSLCompTh = column(row, "DSLDCompTh", 55);
  // The wide-band threshold and the orientation as they were saved; a row
  // saved without them takes them from the compression threshold and the
  // azimuth.
  nal.NALCompThWBSignal[e] = toInt16Checked(column(row, "NALCompThWBSignal", b.DSLCompTh));
  b.DSLHighLData = column(row, "DSLDHighlData", 1);
  b.DSLHighLInput = column(row, "DSLDHighLInput", 1);
  b.DSLHLToSPLTransform = column(row, "DSLDHLToSPLTransform", 0);
  b.DSLLoudnessFn = column(row, "DSLDLoudnessFn", 1);
  b.DSLLowLInput = column(row, "DSLDLowLInput", 1);
  // The fallback is worked out from the low-level input, so that column has to be read first.
  nal.NALOrientation[e] = column(row, "NALOrientation", nalOrientationFor(b.DSLLowLInput));
  b.DSLMidLData = column(row, "DSLDMidLData", 1);
  b.DSLMidLInput = column(row, "DSLDMidLInput", 1);
  b.DSLupperLimit = column(row, "DSLDUpperLimit", 1);
  // One value serves both ears, though each row carries it. GetDSLClientDefaults reads the right
  // row before the left, so when both exist the left row's value is the one that remains.
  dslEnvironment().NALLimiting = column(row, "NALLimiting", 2);
  // The left ear's row is saved without this number, so reading it from there would replace the
  // right row's value with the fallback 0.
  if (ear == 1) nal.NALNumOfAids[1] = column(row, "NALNumOfAids", 0);
  nal.NALTubing[e] = column(row, "NALTubing", 4);
  nal.NALventing[e] = column(row, "NALventing", 2);
  nal.NALChannels[e] = column(row, "NALChannels", 1);
  nal.NALTransducerTHInputType[e] = column(row, "NALThType", 1);
  nal.NALmeasRECDType[e] = column(row, "NALmeasRECDType", 1);
  nal.NALRECDEntryType[e] = column(row, "NALRECDEntryType", 0);
  // The flag follows the entry type and not the DSLDRECD column: entry type 2 gives 1, entry type
  // 0 gives 0.
  b.DSLRECD = nal.NALRECDEntryType[e] != 0 ? 1 : 0;
  nal.NALREDDEntryType[e] = column(row, "NALREDDEntryType", 0);
  nal.NALREUGEntryType[e] = column(row, "NALREUGEntryType", 0);
  b.DSLTransducer = column(row, "DSLDTransducer", 0);
  // Needs both the transducer and the threshold input type, so it comes after their reads.
  applyTransducer(b.DSLTransducer, nal.NALThType[e], nal.NALTransducerTHInputType[e] == 1);
  // The maximum output as it was saved; a row saved without it, "Predicted".
  b.DSLMax = column(row, "DSLDMax", 0);
  // Whether the ear's targets take its bone thresholds; a row saved without
  // the choice leaves it as the default settings have it.
  if (const jet::Value* useBC = row.find("NALUseBCValues"); useBC && !useBC->isNull())
    dslEnvironment().UseBCForNAL[e] = useBC->asInteger() != 0;
  setBlock(into, b);
}

// The counterpart of readClientRow: a column renamed here must be renamed there as well. The
// column NALThType holds NALTransducerTHInputType, not the array NALThType, which the reader
// derives again from the transducer.
std::vector<jet::Field> clientRowFields(std::int32_t cliCode, std::int32_t ear) {
  const FittingState& state = fittingState();
  const DSLEarData& r = ear == 1 ? state.DSLEarRight : state.DSLEarLeft;
  const NALSettings& nal = state.nal;
  const auto e = static_cast<std::size_t>(ear == 1 ? 1 : 2);
  std::vector<jet::Field> f = {
      {"CliCode", cliCode},
      {"DSLDEar", ear},
      {"DSLDCircuitType", r.DSLCircuitType},
      {"DSLDUpperLimit", r.DSLupperLimit},
      {"DSLDLoudnessFn", r.DSLLoudnessFn},
      {"DSLDRECD", r.DSLRECD},
      {"DSLDHLToSPLTransform", r.DSLHLToSPLTransform},
      {"DSLDTransducer", r.DSLTransducer},
      {"DSLDSpeechSpectrum", r.DSLspeechSpectrum},
      {"DSLDHighlData", r.DSLHighLData},
      {"DSLDHighLInput", r.DSLHighLInput},
      {"DSLDMidLData", r.DSLMidLData},
      {"DSLDMidLInput", r.DSLMidLInput},
      {"DSLDMidLInputType", r.DSLMidLInputType},
      {"DSLDLowLInput", r.DSLLowLInput},
      {"DSLDAidStyle", r.DSLAidStyle},
      {"DSLDCompTh", r.DSLCompTh},
      {"DSLDAudioData", r.DSLAudioData},
      {"DSLDSignalFilter", r.dslsignalFilter},
      {"NALLimiting", dslEnvironment().NALLimiting},
      {"NALTubing", nal.NALTubing[e]},
      {"NALventing", nal.NALventing[e]},
      {"NALChannels", nal.NALChannels[e]},
      {"NALThType", nal.NALTransducerTHInputType[e]},
      {"NALmeasRECDType", nal.NALmeasRECDType[e]},
      {"NALRECDEntryType", nal.NALRECDEntryType[e]},
      {"NALREDDEntryType", nal.NALREDDEntryType[e]},
      {"NALREUGEntryType", nal.NALREUGEntryType[e]},
      {"NALCompThWBSignal", nal.NALCompThWBSignal[e]},
      {"NALOrientation", nal.NALOrientation[e]},
      {"DSLDMax", r.DSLMax},
      {"NALUseBCValues", dslEnvironment().UseBCForNAL[e] ? 1 : 0},
  };
  // One number of aids for both ears, kept on the right ear's row.
  if (ear == 1) f.push_back({"NALNumOfAids", nal.NALNumOfAids[1]});
  return f;
}

}  // namespace

void getDSLTestRegistry(std::int32_t ear, DSLEarData& into) {
  NALSettings& nal = fittingState().nal;
  const auto e = static_cast<std::size_t>(ear == 1 ? 1 : 2);
  const std::string_view section = sectionOf(ear);
  DSLEarData b;
  try {
    b.DSLAudioData = readKey(section, "ShowAudioHLToSPL", 1);
    // Read before the filter is applied, so that a filter outside 0 to 2 leaves this value in
    // place; filters 0 to 2 replace it.
    b.DSLMidLInputType = readKey(section, "MidLInputType", 1);
    b.DSLspeechSpectrum = readKey(section, "SpeechSpectrum", 1);
    b.dslsignalFilter = readKey(section, "DSLSignalFilter", 1);
    applySignalFilter(b);
    b.DSLAidStyle = readKey(section, "AidStyle", 0);
    nal.NALAidType[e] = nalAidTypeFor(b.DSLAidStyle);
    b.DSLCircuitType = readKey(section, "CircuitType", 0);
    b.DSLCompTh = readKey(section, "CompTh", 40);
    // The wide-band threshold as it was saved; a file saved without it
    // takes the compression threshold, as it always did.
    nal.NALCompThWBSignal[e] = readKey(section, "CompThWBSignal(NAL)", b.DSLCompTh);
    b.DSLHighLData = readKey(section, "HighLData", 1);
    b.DSLHighLInput = readKey(section, "HighLInput", 1);
    b.DSLHLToSPLTransform = readKey(section, "HLtoSPLTransform", 0);
    b.DSLLoudnessFn = readKey(section, "LoudnessFn", 0);
    b.DSLLowLInput = readKey(section, "LowInput", 0);
    // The orientation has no key in the section, so it is derived from the low-level input on each
    // load, whereas a client's row can hold its own.
    nal.NALOrientation[e] = nalOrientationFor(b.DSLLowLInput);
    b.DSLMidLData = readKey(section, "MidlData", 1);
    b.DSLMidLInput = readKey(section, "MidLInput", 1);
    // Replaced further down by the flag derived from the entry type, yet text here that is no
    // number still ends the reading.
    b.DSLRECD = readKey(section, "RECD", 1);
    b.DSLupperLimit = readKey(section, "UpperLimit", 1);
    // The fitting type is one for both ears, kept in the right ear's section.
    nal.NALNumOfAids[e] = readKey(sections::kDslTestSettingsRight, "numberOfAids(NAL)", 0);
    nal.NALChannels[e] = readKey(section, "numCompressionChannels(NAL)", 1);
    nal.NALTubing[e] = readKey(section, "Tubing(NAL)", 4);
    nal.NALventing[e] = readKey(section, "Venting(NAL)", 2);
    nal.NALTransducerTHInputType[e] = readKey(section, "TransducerTHInputType(NAL)", 1);
    nal.NALmeasRECDType[e] = readKey(section, "RECDMeasuredType(NAL)", 1);
    nal.NALRECDEntryType[e] = readKey(section, "RECDEntryType(NAL)", 0);
    // "RECD" is kept in the file for older readers; the choice itself is the
    // entry type, as with a client's own defaults.
    b.DSLRECD = nal.NALRECDEntryType[e] != 0 ? 1 : 0;
    nal.NALREDDEntryType[e] = readKey(section, "REDDEntryType(NAL)", 0);
    nal.NALREUGEntryType[e] = readKey(section, "REUGEntryType(NAL)", 0);
    b.DSLTransducer = readKey(section, "Transducer", 0);
    // A saved code 7 ends as 0 in the block, while NALThType is still worked out from 7.
    applyTransducer(b.DSLTransducer, nal.NALThType[e], nal.NALTransducerTHInputType[e] == 1);
    // The maximum output as it was saved; "Predicted" where the file has none.
    b.DSLMax = readKey(section, "MaxOutput", 0);
  } catch (const std::exception& ex) {
    // One bad value discards the whole block, not only its own key, so no mix of read and unread
    // parameters reaches the record. NAL settings already assigned are not rolled back.
    fittingBox(fittingError(ex).description);
    b = DSLEarData{};
  }
  // Runs after a failure too, which is how the zeros reach the record.
  setBlock(into, b);
}

// Takes the parameters from b but the NAL settings from the shared state, which must therefore
// already hold this ear's choices. The key names have to match those getDSLTestRegistry reads; a
// key spelled differently would load as its fallback.
void setDSLTestRegistry(std::int32_t ear, const DSLEarData& b) {
  const NALSettings& nal = fittingState().nal;
  const auto e = static_cast<std::size_t>(ear == 1 ? 1 : 2);
  const std::string_view section = sectionOf(ear);
  try {
    // The input levels and signals are not listed, because applySignalFilter restores them from
    // DSLSignalFilter on loading.
    const std::pair<const char*, int> values[] = {
        {"ShowAudioHLToSPL", b.DSLAudioData},
        {"DSLSignalFilter", b.dslsignalFilter},
        {"AidStyle", b.DSLAidStyle},
        {"CircuitType", b.DSLCircuitType},
        {"CompTh", b.DSLCompTh},
        {"HighLData", b.DSLHighLData},
        {"HighLInput", b.DSLHighLInput},
        {"HLtoSPLTransform", b.DSLHLToSPLTransform},
        {"LoudnessFn", b.DSLLoudnessFn},
        {"LowInput", b.DSLLowLInput},
        {"MidLInputType", b.DSLMidLInputType},
        {"MidlData", b.DSLMidLData},
        {"MidLInput", b.DSLMidLInput},
        {"RECD", b.DSLRECD},
        {"SpeechSpectrum", b.DSLspeechSpectrum},
        {"Transducer", b.DSLTransducer},
        {"UpperLimit", b.DSLupperLimit},
        {"MaxOutput", b.DSLMax},
        {"numberOfAids(NAL)", nal.NALNumOfAids[e]},
        {"numCompressionChannels(NAL)", nal.NALChannels[e]},
        {"Tubing(NAL)", nal.NALTubing[e]},
        {"Venting(NAL)", nal.NALventing[e]},
        {"TransducerTHInputType(NAL)", nal.NALTransducerTHInputType[e]},
        {"RECDMeasuredType(NAL)", nal.NALmeasRECDType[e]},
        {"RECDEntryType(NAL)", nal.NALRECDEntryType[e]},
        {"REDDEntryType(NAL)", nal.NALREDDEntryType[e]},
        {"REUGEntryType(NAL)", nal.NALREUGEntryType[e]},
        {"CompThWBSignal(NAL)", nal.NALCompThWBSignal[e]},
    };
    // The pairs are gathered first and handed over in one call, so an error while gathering leaves
    // the file untouched.
    std::vector<IniWrite> writes;
    for (const auto& [key, value] : values) writes.push_back({std::string(section), key, IniValue(value)});
    WriteIniValues(shellState().settingsFilePath, writes);
  } catch (const std::exception& ex) {
    fittingBox("setDSLTestRegistry_Error: " + fittingError(ex).description);
  }
}

// The source is chosen per ear: a client with only a right row gets its own settings on the right
// and the general ones on the left. A database error on the second ear leaves the first one
// already loaded.
void GetDSLClientDefaults(std::int32_t cliCode) {
  try {
    auto db = fittingDatabase();
    for (std::int32_t ear : {1, 2}) {
      DSLEarData& record = fittingState().earRecord(ear);
      // The order by rowid makes the choice repeatable: if an ear has several rows, the one with
      // the lowest rowid is used.
      const auto rows =
          db->query("SELECT * FROM DSLTestDefaults WHERE DSLDEar = ? AND CliCode = ? ORDER BY rowid", {ear, cliCode});
      if (rows.empty())
        getDSLTestRegistry(ear, record);
      else
        readClientRow(rows.front(), ear, record);
    }
  } catch (const std::exception& ex) {
    fittingBox("GetDSLClientDefaults_Error: " + descriptionAndNumber(fittingError(ex)));
  }
}

void SaveDSLClientDefaults(std::int32_t cliCode) {
  try {
    auto db = fittingDatabase();
    // The defaults are the client's: kept only while the client is one.
    db::StillAsShown shown;
    // Has to come before actOnStillAsShown, which is given the conditions gathered in shown.
    db::stillAClient(shown, cliCode);
    const db::Acted acted = db::actOnStillAsShown(*db, shown, [&] {
      for (std::int32_t ear : {1, 2}) {
        // Deleting first removes every row of this ear, duplicates included, so a single one
        // remains after the insert. A column that clientRowFields does not list therefore loses
        // its value on each save.
        db->execute("DELETE FROM DSLTestDefaults WHERE DSLDEar = ? AND CliCode = ?", {ear, cliCode});
        db->insert("DSLTestDefaults", clientRowFields(cliCode, ear));
      }
      return true;
    });
    // A departure is an ordinary result and is told to the user here; an exception goes to the box
    // below instead.
    if (acted.departure) db::tellDeparture(*acted.departure, "the client's defaults were not saved");
  } catch (const std::exception& ex) {
    fittingBox("SaveDSLClientDefaults_Error: " + descriptionAndNumber(fittingError(ex)));
  }
}

// Writes the environment and both ears to the settings file only. No client's rows change, so a
// client who has rows still loads those.
void DSLOptions_SaveAllClientsDefault() {
  // A wide-band threshold typed and not yet left is saved as leaving the box
  // reads it; one past its field is saved by neither road.
  if (!wideBandThresholdStands("The settings are not saved")) return;
  // Set up after the threshold test, so a refused save returns without the hourglass.
  HourglassScope busy;
  SettingsKept kept("The default settings for all clients");
  SaveDSLEnvironment();
  setDSLTestRegistry(2, fittingState().DSLEarLeft);
  setDSLTestRegistry(1, fittingState().DSLEarRight);
}

// Saves the environment for every client but the ear settings for the current client alone; the
// ear sections of the settings file stay as they are.
void DSLOptions_SaveAsDefault() {
  if (!wideBandThresholdStands("The settings are not saved")) return;
  HourglassScope busy;
  {
    // Kept for every client in the settings file; the client's own
    // settings go to the office, which says for itself when it refuses them.
    SettingsKept kept("The fitting environment settings (kept for every client)");
    SaveDSLEnvironment();
  }
  SaveDSLClientDefaults(fittingState().DSLClient.CliCode);
}

}  // namespace orvalis
