/*
 * Moves the fitting options between the "DSL Environment" section of the settings file and one
 * record kept in memory. Small typed readers fetch a key as text, put the default in place of a
 * missing value and convert the result. GetDSLEnvironment fills most of the record, while
 * GetSavedSessionChoices reads again what a session reset has cleared. Saving gathers all keys
 * first and hands them over in one call. Reading and saving must spell each key alike, or a saved
 * choice comes back as its default.
 */
#include "fitting/DslEnvironment.h"

#include <string>

#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "shell/IniSettings.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/SettingsConversion.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"

namespace orvalis {

namespace {

constexpr std::string_view kSection = sections::kDslEnvironment;
// The double space and the space at the end belong to the key. The ear code follows directly, as
// in "Use  BC Values For NAL Ear: 1".
constexpr const char* kUseBCKey = "Use  BC Values For NAL Ear: ";

// The default comes back as text as well, so stored values and defaults go through the same
// conversion in the callers.
std::string read(std::string_view key, const IniValue& fallback) {
  std::string text = ReadIniValue(shellState().settingsFilePath, kSection, key, fallback);
  // A key that stands without a value counts as missing.
  if (text.empty()) text = fallback.text();
  return text;
}

void readBoolean(bool& field, std::string_view key, bool fallback) { field = settingAsBoolean(read(key, fallback)); }

void readInt16(std::int16_t& field, std::string_view key, int fallback) {
  field = settingAsInt16(read(key, fallback));
}

void readInt32(std::int32_t& field, std::string_view key, int fallback) {
  // The 32-bit options are read through the same 16-bit conversion.
  field = settingAsInt16(read(key, fallback));
}

// The keys of one save are gathered and put into the settings file together.
void write(std::vector<IniWrite>& writes, std::string_view key, const IniValue& value) {
  writes.push_back({std::string(kSection), std::string(key), value});
}

// Where the NAL targets are referred to and what measures there, as the
// settings window saved them.
void readReferencePlacement(DSLEnvironment& e) {
  readInt32(e.NALrefPosition, "ReferencePosition(NAL)", 1);
  readInt32(e.NALrefMicrophone, "ReferenceMicrophone(NAL)", 0);
  readInt32(e.NALTargetTypeSelection, "TargetType(NAL)", 0);
  readBoolean(e.NALMicExist, "microphoneExist(NAL)", false);
}

}  // namespace

DSLEnvironment& dslEnvironment() {
  // Made on the first call and handed out by reference, so what the settings window changes is
  // what SaveDSLEnvironment later writes.
  static DSLEnvironment environment;
  return environment;
}

void GetDSLEnvironment() {
  DSLEnvironment& e = dslEnvironment();
  try {
    // Each value goes straight into the record, so the order of these lines decides which options
    // are already new when a later key fails to convert.
    readBoolean(e.GraphLines, "Graph Lines", true);
    readBoolean(e.GraphSymbols, "Graph Symbols", true);
    readBoolean(e.RefreshOnClick, "Refresh On Click", true);
    readBoolean(e.RLSameParameters, "R - L The Same Parameters", true);
    readBoolean(e.ShareDSLAndNAL, "share DSL and NAL Measurements", true);
    readBoolean(e.ShareDSLWithNAL, "share DSL With NAL Measurements", true);
    readBoolean(e.ShareNALWithDSL, "share NAL With DSL Measurements", true);
    readInt16(e.DSLGainReduce, "DSL Gain Reduce Value", 60);
    readInt16(e.NALGainReduce, "NAL Gain Reduce Value", 40);
    readBoolean(e.ApplyCompositeCorrections, "Apply Composite Corrections", true);
    readInt16(e.PureToneMode, "NAL/DSL Pure Tone Mode", 0);
    readBoolean(e.ApplyHLCorrections, "Apply HL Corrections", true);
    // A stored test carries its own NAL reference conditions.
    if (fittingState().session.DSLTestStored != 0) return;
    // Shared with GetSavedSessionChoices, so both use the same keys and defaults. The limiting
    // choice is not read here; that function fetches it.
    readReferencePlacement(e);
    readBoolean(e.ShowPredictedInDSL, "Show Predicted REDD RECD REUR in DSL", false);
    for (int ear = 0; ear < 4; ++ear)
      readBoolean(e.UseBCForNAL[static_cast<std::size_t>(ear)], kUseBCKey + std::to_string(ear), false);
  } catch (const std::exception& ex) {
    fittingBox("GetDSLEnvironment: " + descriptionAndNumber(fittingError(ex)));
  }
}

void GetSavedSessionChoices(SessionStart start) {
  DSLEnvironment& e = dslEnvironment();
  try {
    // Read ahead of the test for a stored test because it applies to both kinds of start.
    readBoolean(e.ShowPredictedInDSL, "Show Predicted REDD RECD REUR in DSL", false);
    // A stored test brings the rest from its own rows.
    if (start == SessionStart::StoredTest) return;
    readReferencePlacement(e);
    // The default 2 is what the settings window stores for its NALOption button 6, as 8 - 6.
    readInt32(e.NALLimiting, "Limiting(NAL)", 2);
    // Ear codes run from 0 to 3, one key each, in step with the loop in SaveDSLEnvironment.
    for (int ear = 0; ear < 4; ++ear)
      readBoolean(e.UseBCForNAL[static_cast<std::size_t>(ear)], kUseBCKey + std::to_string(ear), false);
  } catch (const std::exception& ex) {
    fittingBox("GetSavedSessionChoices: " + descriptionAndNumber(fittingError(ex)));
  }
}

void SaveDSLEnvironment() {
  const DSLEnvironment& e = dslEnvironment();
  std::vector<IniWrite> writes;
  try {
    write(writes, "Graph Symbols", e.GraphSymbols);
    write(writes, "Graph Lines", e.GraphLines);
    write(writes, "Refresh On Click", e.RefreshOnClick);
    write(writes, "share DSL and NAL Measurements", e.ShareDSLAndNAL);
    write(writes, "share DSL With NAL Measurements", e.ShareDSLWithNAL);
    write(writes, "share NAL With DSL Measurements", e.ShareNALWithDSL);
    write(writes, "R - L The Same Parameters", e.RLSameParameters);
    // The cast gives IniValue a plain int, the type the defaults of the numeric keys have too.
    write(writes, "Limiting(NAL)", static_cast<int>(e.NALLimiting));
    write(writes, "Apply Composite Corrections", e.ApplyCompositeCorrections);
    write(writes, "Apply HL Corrections", e.ApplyHLCorrections);
    write(writes, "NAL/DSL Pure Tone Mode", static_cast<int>(e.PureToneMode));
    write(writes, "microphoneExist(NAL)", e.NALMicExist);
    write(writes, "ReferencePosition(NAL)", static_cast<int>(e.NALrefPosition));
    write(writes, "ReferenceMicrophone(NAL)", static_cast<int>(e.NALrefMicrophone));
    write(writes, "TargetType(NAL)", static_cast<int>(e.NALTargetTypeSelection));
    write(writes, "Show Predicted REDD RECD REUR in DSL", e.ShowPredictedInDSL);
    for (int ear = 0; ear < 4; ++ear) write(writes, kUseBCKey + std::to_string(ear), e.UseBCForNAL[static_cast<std::size_t>(ear)]);
    // This key lives in another section, so it is added directly and not through write(), which
    // fills in the DSL section. The space at the end is part of the key.
    writes.push_back({std::string(sections::kOrvalisSystem), "Audiometry: Standard Symbols ",
                      IniValue(static_cast<int>(reportHeaderGlobals().symbolStandard))});
    // Nothing reaches the file before this call, so an exception while gathering leaves the
    // settings as they were.
    WriteIniValues(shellState().settingsFilePath, writes);
  } catch (const std::exception& ex) {
    fittingBox("SaveDSLEnvironment: " + descriptionAndNumber(fittingError(ex)));
  }
}

}  // namespace orvalis
