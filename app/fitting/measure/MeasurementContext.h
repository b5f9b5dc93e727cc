// The running fitting measurement: the DSL and NAL measurement contexts, the
// curve of the running measurement on the 80 measurement slots (slot k at
// (k + 1) x 100 Hz), the input level of the test signal per slot, and what
// the sequences show on the fitting window beyond its control model (status
// panels, button colours, scroll-bar arrows) with the hooks through which
// they reach the window (yield, redraws, the Q9K digital-speech window) and
// the NAL fitting (predicted unaided response, row levels, NAL graphs).
//
// One program-wide record, so the sequences, the storing and the Q9K
// window all see the same values.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "fitting/FittingWindowModel.h"
#include "shell/helpers/HookList.h"

namespace orvalis::measure {

inline constexpr int kSlots = 80;
using SlotCurve = std::array<float, kSlots>;

inline constexpr float kDslMarker = -999.0f;
inline constexpr float kNalMarker = 999.0f;
inline constexpr std::int16_t kNoReading = -32768;

// Measurement kinds.
enum MeasurementKind : std::int16_t { kRealEarSpl = 0, kRealEarGain = 1, kCouplerSpl = 2, kCouplerGain = 3 };
inline bool isRealEarKind(int kind) { return kind == kRealEarSpl || kind == kRealEarGain; }
inline bool isGainKind(int kind) { return kind == kRealEarGain || kind == kCouplerGain; }

// NAL curve groups.
enum NALCurveGroup : std::int32_t {
  kGroup2ccGain = 0, kGroupAidedGain = 1, kGroupInsertionGain = 2, kGroupRealEarSspl = 3, kGroupCouplerSspl = 4,
  kGroupUnaided = 5,
};

// Source type codes of the source lists.
enum SourceType : std::int16_t { kPureTone = 5, kComposite = 6, kIcraSpeech = 7, kAnsiSpeech = 8 };

// Button fore colours, as RGB(r, g, b) = r + 256 g + 65536 b.
inline constexpr std::int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
inline constexpr std::int32_t kIdleButtonColour = rgb(40, 84, 166);
inline constexpr std::int32_t kRunningButtonColour = rgb(192, 0, 0);

struct DSLMeasurement {
  bool stopRequested = false;
  std::int16_t ear = 1;
  std::int16_t kind = 0;
  std::int32_t curveGroup = 0;
  std::int16_t sourceLevel = 0;
  std::int16_t sourceType = 0;
  std::int16_t maxSourceLevel = 90;
  bool dataValid = true;
  std::int16_t storeSourceLevel = 0;
  std::int16_t storeSourceType = 0;
  std::int16_t storeCoupler = 0;
};

struct NALMeasurement {
  bool stopRequested = false;
  std::int16_t kind = 0;
  std::int32_t curveGroup = 0;
  std::int16_t sourceLevel = 0;
  std::int16_t sourceLevelIndex = 0;
  std::int16_t sourceType = 0;
  std::int16_t sourceTypeIndex = 0;
  std::int16_t dslSourceType = 5;
  std::int16_t maxSourceLevel = 90;
};

// A status panel of a window: the fitting window's are `pnlMsg` (here) and
// `pnlMsg2` (in the fitting window's model).
using StatusPanel = LabelControl;

// What the measurements show on the fitting window besides its control model.
struct MeasurementPanels {
  StatusPanel pnlMsg{"", 0, 0, false};
  std::int32_t measDSLButtonColour = kIdleButtonColour;
  std::int32_t measNALButtonColour = kIdleButtonColour;
};

// How the measurements reach the window and the NAL fitting. Each hook may be
// left empty: the measurement then does without it.
struct MeasurementHooks {
  // Lets the window's message loop run once (the STOP click arrives here).
  std::function<void()> yield;
  // The Q9K real-ear digital-speech window, shown modally.
  std::function<void()> openQ9KDigitalSpeech;
  // The NAL fitting: refresh the predicted real-ear unaided response of the
  // current NAL ear into the transform tables' REUR bands.
  std::function<void()> callNALgetREUR;
  // The NAL fitting: the input level of the selected row of a measured group
  // (0 2cc, 1 aided, 2 insertion, 5 unaided) of an ear became `level`.
  std::function<void(int ear, int group, int level)> setNalRowLevel;
  // The NAL graph of a curve group (0 2cc, 1 aided, 2 insertion, 3 real-ear
  // SSPL90, 4 coupler SSPL90) is drawn again.
  std::function<void(int group)> drawNalGroup;
  // The window shows its model again after a measurement changed it.
  std::function<void()> showModel;
};

// The yield, the redraw and the Q9K window belong to the running measurement,
// which binds them to its window for as long as it runs.
inline HookList hookList(const MeasurementHooks& h) {
  static_assert(holdsHooks<MeasurementHooks>(6), "a new hook joins this list");
  return HookList("fittingMeasurement().hooks")
      .add("yield", h.yield, HookSetBy::ItsWindow)
      .add("openQ9KDigitalSpeech", h.openQ9KDigitalSpeech, HookSetBy::ItsWindow)
      .add("callNALgetREUR", h.callNALgetREUR)
      .add("setNalRowLevel", h.setNalRowLevel)
      .add("drawNalGroup", h.drawNalGroup)
      .add("showModel", h.showModel, HookSetBy::ItsWindow);
}

struct FittingMeasurementState {
  DSLMeasurement dsl;
  NALMeasurement nal;
  SlotCurve dslMeasuredCurve = filled(kDslMarker);
  SlotCurve nalMeasuredCurve = filled(kNalMarker);
  SlotCurve dslInputLevels{};
  SlotCurve nalInputLevels{};
  // True while a DSL or NAL measurement holds the analyzer.
  bool running = false;
  // The last single-frequency reading got no reply at all: the link is gone,
  // which is not the same as a reading without a value.
  bool lastReadLost = false;
  // The passes of the current run that stored a curve, and those whose
  // curve held no value and stored nothing.
  int storedPasses = 0;
  int emptyPasses = 0;
  MeasurementPanels panels;
  MeasurementHooks hooks;

  static SlotCurve filled(float value) {
    SlotCurve c;
    c.fill(value);
    return c;
  }
};

FittingMeasurementState& fittingMeasurement();

// What a run that read only curves without a value says when it ends; the
// curve stored before stays.
inline constexpr const char* kNoReadingText =
    "The measurement failed: the analyzer gave no reading. The stored curve was kept.";

// The measured-curve tables' slot of an ear: 2 for the left ear, 1 for any
// other.
inline std::size_t earSlot(int ear) { return static_cast<std::size_t>(ear == 2 ? 2 : 1); }
// A stored measured value: one decimal, halves to even.
double round1(double value);
// The no-value markers of the DSL (-999) and NAL (999) curves.
inline bool isMarker(double value) { return value == 999.0 || value == -999.0; }

// Lets the window's message loop run once.
void yieldToWindow();

// ---- code mappers -----------------------------------------------------------

// 5 -> 0, 6 -> 1, 7 -> 2, 8 -> 3, any other -> -1.
std::int16_t findDSLSourceTypeIndex(std::int16_t type);
// 45-49 -> 1, 50-54 -> 2, ..., 95-99 -> 11, 100-110 -> 12; any other -> 0.
std::int16_t findSourceLevelBand(std::int16_t level);
// 1 -> 1, 2 -> 2, 3 -> 1, any other -> 0.
std::int16_t findCurveSelectionForGroup(std::int32_t group);
// 0 for 40 dB, 1 for 45, ..., 10 for 90; 0 for any other level.
std::int16_t findNALSourceAmpIndex(std::int16_t level);
// The source type code when 5 to 8, else 5.
std::int16_t findDSLSrcTypeFromNAL(std::int16_t type);
// Sets storeCoupler, storeSourceLevel and storeSourceType of the DSL context
// from the ear's settings and DSL source row `row`.
void getDSLSourceSelection(std::int16_t ear, int row);
// The item data of the list's selected item; with none, the item carrying
// `fallback` is selected (the window's handlers kept out) and the fallback
// taken.
std::int16_t selectedOrDefault(ListControl& list, std::int16_t fallback);

}  // namespace orvalis::measure
