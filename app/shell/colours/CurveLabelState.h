// Program-wide state of the colour and curve-label windows: the names of the
// twelve response-curve slots with their manual flag, the Q9K multicurve
// selection flags, and what the general colour window is working on.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orvalis {

// Names of the twelve curve slots of the response curves window, index 0..11
// for slots 1..12, and whether slot labels are built from them.
struct ResponseCurveNames {
  bool manual = false;
  std::array<std::string, 12> names = defaults();

  // "Curve " + (index + 1).
  static std::string defaultName(int index);
  static std::array<std::string, 12> defaults();
};

// Which curves a Q9K capture reads: chosen by the program (autoSelect), or
// exactly the marked ones. `curves` is indexed by the analyzer's curve number:
// 0..3 are curves 1..4, 4..12 reference curves 1..9.
struct Q9KMultiCurveSelections {
  static constexpr int kCurveCount = 13;
  bool autoSelect = true;
  std::array<bool, kCurveCount> curves{};
};

struct CurveLabelState {
  ResponseCurveNames responseCurveNames;
  Q9KMultiCurveSelections q9kSelections;

  // The screen type given to the latest SetCurveColorForm; every operation of
  // the general colour window acts on it.
  std::int16_t curveColourScreenType = 0;
  // For the fitting window (screen type 19): the control array and the number
  // of boxes offered, indexed from 0 by box index.
  std::string dslBoxArray;
  int dslBoxCount = 0;
};

// The one instance for the process.
CurveLabelState& curveLabelState();

}  // namespace orvalis
