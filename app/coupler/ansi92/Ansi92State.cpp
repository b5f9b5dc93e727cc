/*
 * Holds the one ANSI 92 window model and its flags as function-local statics and decides whether
 * the identified analyzer may start a run. Capture, save and opening change the same two objects
 * through ansi92Window and ansi92Flags, so a reference taken from either stays valid while its
 * contents change.
 */
#include "coupler/ansi92/Ansi92State.h"

#include "link/AnalyzerInformation.h"
#include "link/InstrumentModels.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis::ansi92 {

int crestFactorOf(InstrumentModelCode model) {
  return model == modelQ2K || model == modelCrest10A || model == modelCrest10B ? 10 : 6;
}

Ansi92Flags& ansi92Flags() {
  static Ansi92Flags flags;
  return flags;
}

Ansi92WindowModel::Ansi92WindowModel() {
  boxes["HTType"] = "ANSI  92 Test";
  boxes["HAMethod"] = "Sngl CH FFT";
  boxes["HAWindow"] = "Rectangular";
  boxes["HNsType"] = "Pseudo-Random";
  boxes["HMAvrg"] = "4 X";
  boxes["HFBwidth"] = "100 Hz.";
  boxes["HFSmooth"] = "None";
  boxes["HCFactor"] = "6 Db.";
  boxes["HMBWidth"] = "200 Hz. - 8000 Hz.";
  // The captions of the parameter boxes, numbered as the reports read them.
  label2 = {{4, "ANSI 92 Test Curves"}, {17, "dB SPL"},          {20, "Frequency (KHz)"},
            {52, "NSPL90"},             {40, "Meas. Bandwidth"}, {9, "FOG Noise"},
            {39, "Crest Factor"},       {51, "Actual Ref. Gain"}, {48, "Analysis Method"},
            {38, "Batt. Type"},         {37, "Batt. Current"},   {49, "Filter Smoothing"},
            {50, "Filter Bandwidth"},   {5, "Noise Type"},       {6, "Meas. Averaging"},
            {11, "Analysis Window"},    {21, "Settling Time"}};
}

std::string Ansi92WindowModel::box(const std::string& name) const {
  // Looking up with find keeps this const: an unknown name gives empty text and adds no box, which
  // indexing the map would do.
  const auto it = boxes.find(name);
  return it == boxes.end() ? std::string() : it->second;
}

Ansi92WindowModel& ansi92Window() {
  static Ansi92WindowModel window;
  return window;
}

// Only the window model goes back to its design state; the flags and battery values in ansi92Flags
// keep what they hold.
void resetAnsi92Window() { ansi92Window() = Ansi92WindowModel{}; }

std::string failedRunNoticeOfAnsi92() {
  const Ansi92WindowModel& w = ansi92Window();
  const bool showsTest = ansi92Flags().ansi92CapturedFlag || w.storedTestCode.has_value();
  return failedRunNotice(w.shownRun, showsTest, w.box("HDate"), w.box("HTime"));
}

void ClearTSAnsi92(Ansi92WindowModel& w) {
  for (const char* name : {"HAMethod", "HAWindow", "HNsType", "HMAvrg", "HFBwidth", "HFSmooth", "HCFactor", "HMBWidth"})
    w.boxes[name].clear();
}

// The checks run in order and the first that fails supplies the message, so a wrong window is
// reported before anything about the analyzer.
std::optional<std::string> ansi92RunRefusal(std::int32_t testState, const AnalyzerInfo& info) {
  if (testState != testStateAnsi92) return "You're not in the proper test window. Please open the proper test window.";
  if (std::string other = audiometerOnAnalyzerPortText(info.modelCode, shellState().analyzerPortIndex); !other.empty())
    return other;
  if (!info.ansi92) return "ANSI 92 Test, is not installed in the analyzer.";
  // This model is refused up to version 231 even when it reports the test as installed.
  if (info.modelCode == modelKL82 && info.version <= 231) return "ANSI 92 Test is not installed in the analyzer.";
  // Refuses only a modelQ9K without ANSI 87 at version 472 or below: 472 is sent to Get Test, 473
  // may run.
  if (!(info.ansi87 || info.modelCode != modelQ9K || info.version > 472))
    return std::string("Please run the ANSI92 test from the analyzer. Use the 'Get Test' button") +
           " to send the test information to Orvalis.";
  return std::nullopt;
}

}  // namespace orvalis::ansi92
