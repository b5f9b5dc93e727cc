#include "fitting/measure/RecdMeasurement.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridTransfer.h"
#include "fitting/measure/AnalyzerWire.h"
#include "fitting/measure/MeasuredRowTransfer.h"
#include "fitting/measure/MeasurementControl.h"
#include "fitting/measure/SourceLevel.h"
#include "link/CommandLayer.h"
#include "link/Identification.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/ProgramFolder.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::measure {

namespace {

bool measuresRecdItself(InstrumentModelCode model) {
  return model == modelKL82 || model == modelQ3K || model == modelQ5K;
}

std::filesystem::path couplerFile() { return programFolder() / "coupler.dat"; }

std::optional<double> labelNumber(const ValueLabel& label) {
  if (label.Caption.empty()) return std::nullopt;
  return parseNumber(label.Caption);
}

// A number rounded to the whole number a row shows (a half going to the
// even neighbour); none for one no whole number of the window holds, as
// a file or a reading that is no measurement may give.
std::optional<int> wholeNumber(double value) {
  const double whole = roundToEvenWhole(value);
  if (!(whole >= std::numeric_limits<std::int16_t>::min() && whole <= std::numeric_limits<std::int16_t>::max()))
    return std::nullopt;
  return static_cast<int>(whole);
}

std::uint32_t littleEndian(std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::big) return __builtin_bswap32(v);
  return v;
}

void compact() {
  RecdWindowModel& w = recdWindow();
  if (w.layoutCompact) return;
  w.layoutCompact = true;
  if (w.applyCompactLayout) w.applyCompactLayout();
}

}  // namespace

RecdWindowModel& recdWindow() {
  static RecdWindowModel model;
  return model;
}

std::array<float, 10>& recdValues() {
  static std::array<float, 10> values{};
  return values;
}

const std::array<float, 10>& averageRECD() {
  static const std::array<float, 10> table{3, 3, 4, 5, 7, 9, 9, 10, 11, 13};
  return table;
}

void clearRECDValues(int which) {
  RecdWindowModel& w = recdWindow();
  for (std::size_t i = 0; i < 10; ++i) {
    if (which == 0 || which == 1) {
      w.lblval1[i] = ValueLabel{};
      w.lblval2[i] = ValueLabel{};
    }
    if (which == 0 || which == 2) w.lblval3[i] = ValueLabel{"", kBlue};
  }
}

void FrmRECD_Load() {
  RecdWindowModel& w = recdWindow();
  w.cancelRequested = false;
  w.couplerUnsaved = false;
  ReadFromFile();
  w.SSOption1 = {true, false};
  w.writtenToSession = w.measurementMade = false;
  w.layoutCompact = false;
  if (measuresRecdItself(linkState().identifiedModelCode)) compact();
}

bool ReadFromFile() {
  RecdWindowModel& w = recdWindow();
  try {
    std::error_code ec;
    // A missing file is no values; nothing is created by merely looking.
    if (!std::filesystem::exists(couplerFile(), ec)) return false;
    std::ifstream in(couplerFile(), std::ios::binary);
    if (!in) throw std::runtime_error("Permission denied");
    int count = 0;
    std::array<char, 4> bytes{};
    while (count < 11 && in.read(bytes.data(), 4)) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, bytes.data(), 4);
      const float value = std::bit_cast<float>(littleEndian(bits));
      if (count < 10) {
        w.lblval2[static_cast<std::size_t>(count)].Caption = std::isnan(value) ? std::string() : singleText(value);
      } else if (!std::isnan(value)) {
        const std::optional<int> level = wholeNumber(value);
        if (!level) throw std::runtime_error("Overflow");
        if (*level > 0) w.Text1[1] = std::to_string(*level);
      }
      ++count;
    }
    if (in.bad()) throw std::runtime_error("Input past end of file");
    return count > 0;
  } catch (const std::exception& e) {
    messageBox(std::string("ReadFromFile_ERR: ") + e.what());
    return false;
  }
}

namespace {

// The box of a row (0 real ear, 1 coupler) stands for its level.
bool recdLevelStands(int row, std::string_view consequence) {
  return sourceLevelStands(row == 0 ? "Text1(0)" : "Text1(1)",
                           row == 0 ? "Real ear source level (dB HL)" : "Coupler source level (dB HL)",
                           recdWindow().Text1[static_cast<std::size_t>(row)], consequence);
}

}  // namespace

bool SaveToFile() {
  RecdWindowModel& w = recdWindow();
  if (!recdLevelStands(1, "The coupler values are not saved")) return false;
  const std::filesystem::path target = couplerFile();
  const std::filesystem::path temporary = target.string() + ".tmp";
  try {
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      if (!out) throw std::runtime_error("Path/File access error");
      auto put = [&](float value) {
        const std::uint32_t bits = littleEndian(std::bit_cast<std::uint32_t>(value));
        out.write(reinterpret_cast<const char*>(&bits), 4);
      };
      // An empty coupler value is kept as NaN, which reads back as empty.
      for (const ValueLabel& label : w.lblval2)
        put(labelNumber(label) ? static_cast<float>(*labelNumber(label)) : std::numeric_limits<float>::quiet_NaN());
      put(static_cast<float>(sourceLevelOf(w.Text1[1])));
      out.flush();
      if (!out) throw std::runtime_error("Device I/O error");
    }
    std::filesystem::rename(temporary, target);
  } catch (const std::exception& e) {
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    messageBox(std::string("SaveToFile_ERR: ") + e.what());
    return false;
  }
  w.couplerUnsaved = false;
  if (linkState().identifiedModelCode == modelQ9K)
    messageBox("PLEASE DON'T FORGET TO REDO THE COUPLER MEASUREMENTS IF YOU ADJUST THE POTS ON Q9K", BoxStyle(),
               "Orvalis");
  return true;
}

void computeRECD() {
  RecdWindowModel& w = recdWindow();
  const bool q9k = linkState().identifiedModelCode == modelQ9K;
  for (std::size_t i = 0; i < 10; ++i) {
    ValueLabel& recd = w.lblval3[i];
    recd.ForeColor = q9k && (i == 0 || i == 2) ? kRed : kBlue;
    const auto real = labelNumber(w.lblval1[i]);
    const auto coupler = labelNumber(w.lblval2[i]);
    // A difference needs both rows: a missing coupler value is no RECD, nor
    // is a difference no whole number of the row holds.
    const std::optional<int> difference = real && coupler ? wholeNumber(*real - *coupler) : std::nullopt;
    recd.Caption = difference ? std::to_string(*difference) : std::string();
  }
}

bool recdMeasured() {
  for (const ValueLabel& label : recdWindow().lblval3)
    if (labelNumber(label)) return true;
  return false;
}

bool writeRECDToDSL() {
  RecdWindowModel& w = recdWindow();
  // A row without a single value is no RECD: writing it would mark the ear's
  // RECD as measured with nothing in it.
  if (!recdMeasured()) {
    messageBox("There is no RECD measurement to write.");
    return false;
  }
  // The level the real-ear row was measured at; the box only stands in for
  // a row this window did not measure (and is then checked as typed).
  if (!w.analyzerRecd && !w.realEarLevel && !recdLevelStands(0, "The RECD is not written")) return false;
  HourglassScope hourglass;
  try {
    FittingState& state = fittingState();
    const std::int16_t ear = w.measuredEar == 2 ? 2 : 1;
    const bool ha2 = state.nal.NALmeasRECDType[static_cast<std::size_t>(ear)] == 2;
    MeasuredRow row;
    row.ear = ear;
    row.curveCode = DSLAudRECD;
    row.nalValues = &(ha2 ? state.transforms.recdIndividualHA2 : state.transforms.recdIndividualHA1)[static_cast<std::size_t>(ear)];
    // The level the RECD was measured at; the real-ear box stands in only
    // where no run of this window said one (an analyzer whose curve holds
    // none, or one read frequency by frequency).
    row.inputLevel = static_cast<float>(w.realEarLevel.value_or(sourceLevelOf(w.Text1[0])));
    for (std::size_t i = 0; i < 10; ++i) row.values[i] = labelNumber(w.lblval3[i]);
    row.gridColumn = 11;
    row.measuredOption = 9;
    row.entryType = &state.nal.NALRECDEntryType[static_cast<std::size_t>(ear)];
    writeMeasuredRowToSession(row);
    w.writtenToSession = true;
    return true;
  } catch (const std::exception& e) {
    screenLoading() = false;
    setScreenPointer(kPointerDefault);
    messageBox(errorText("writeRECDToDSL_ERROR: ", e, true));
    return false;
  }
}

bool RECDTest_Exit() {
  RecdWindowModel& w = recdWindow();
  try {
    setScreenPointer(kPointerDefault);
    // A run in progress is cancelled; the window closes once it has ended.
    if (w.running) {
      w.cancelRequested = true;
      return false;
    }
    // A save the person asked for that did not write keeps the window.
    if (w.couplerUnsaved && !measuresRecdItself(linkState().identifiedModelCode)) {
      if (messageBox("Do you want to save the coupler measurement values?", BoxButtons::YesNo,
                     "Orvalis-DSL:   Question") == BoxAnswer::Yes &&
          !SaveToFile())
        return false;
    }
    if (w.measurementMade && !w.writtenToSession && !recdMeasured()) {
      messageBox("There is no RECD measurement to write.");
    } else if (w.measurementMade && !w.writtenToSession) {
      if (messageBox("Do you want to save the RECD test measurements? ", BoxButtons::YesNo) == BoxAnswer::Yes) {
        if (!writeRECDToDSL()) return false;
        DSL_FillGrids();
      }
    }
  } catch (const std::exception& e) {
    messageBox(errorText("RECDTest_Exit: ", e, true));
  }
  return true;
}

void levelLostFocus(int index) {
  std::string& text = recdWindow().Text1[static_cast<std::size_t>(index ? 1 : 0)];
  text = sourceLevelLeft(text);
}

void levelSpinDown(int index) {
  std::string& text = recdWindow().Text1[static_cast<std::size_t>(index ? 1 : 0)];
  text = sourceLevelDown(text);
}

void levelSpinUp(int index) {
  std::string& text = recdWindow().Text1[static_cast<std::size_t>(index ? 1 : 0)];
  text = sourceLevelUp(text);
}

void runTypeClicked(int index) { recdWindow().SSOption1 = {index == 0, index != 0}; }

void runRECDTest() {
  RecdWindowModel& w = recdWindow();
  FittingMeasurementState& fitting = fittingMeasurement();
  if (w.running || fitting.running) {
    messageBox("The analyzer is busy with another measurement.");
    return;
  }
  // The run presents the levels of both rows.
  if (!recdLevelStands(0, "The measurement does not start") || !recdLevelStands(1, "The measurement does not start"))
    return;
  setScreenPointer(kPointerHourglass);
  const InstrumentModelCode model = identifyAnalyzer(analyzerPort());
  if (!w.layoutCompact && measuresRecdItself(model)) compact();
  const int runType = w.SSOption1[0] ? 0 : 1;
  if (model != modelQ9K && model != modelKL86 && !measuresRecdItself(model)) {
    setScreenPointer(kPointerDefault);
    sayNoAnalyzer();
    return;
  }
  if (openInstrumentPort(analyzerPort()) != linkOk) {
    setScreenPointer(kPointerDefault);
    return;
  }
  w.running = fitting.running = true;
  beginAnalyzerRun();
  // Each run starts afresh: no stale RECD values and no stale cancel.
  recdValues().fill(kDslMarker);
  w.cancelRequested = false;
  w.analyzerRecd = measuresRecdItself(model);
  // The analyzer's run replaces the RECD whole, its level with it.
  if (w.analyzerRecd) w.realEarLevel.reset();
  if (w.analyzerRecd || runType == 0) w.measuredEar = fittingState().session.DSLCurrentEar == 2 ? 2 : 1;
  w.PnlCancelVisible = true;
  w.pnlMsg.Visible = true;
  clearRECDValues(2);
  w.Label4[2] = "RECD";
  w.pnlMsg.Caption = "Resetting the analyzer...";
  if (w.yield) w.yield();
  sendToAnalyzer(cmdOption52, {0});
  if (w.yield) w.yield();
  syncAnalyzer();
  if (w.cancelRequested) {
    stopRECDRun();
  } else {
    if (model == modelKL82) RECDtestKL82();
    else if (measuresRecdItself(model)) RECDtestQ3K();
    else RECDtestPureTone(runType);
    w.writtenToSession = false;
    w.measurementMade = true;
    if (!w.analyzerRecd && runType == 1) w.couplerUnsaved = true;
  }
  w.PnlCancelVisible = false;
  w.pnlMsg.Visible = false;
  releaseAnalyzerPort();
  setScreenPointer(kPointerDefault);
  w.running = fitting.running = false;
}

}  // namespace orvalis::measure
