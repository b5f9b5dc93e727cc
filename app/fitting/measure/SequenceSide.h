// What a measurement sequence works on, for the DSL or the NAL measurement:
// its context's values, its arrays, its status panel, its readers, storing and
// stop routine. Internal to the sequences.
#pragma once

#include <cstdint>
#include <string>

#include "fitting/measure/MeasurementContext.h"

namespace orvalis::measure {

struct SequenceSide {
  bool nal;
  bool& stop;
  std::int16_t kind;
  std::int32_t group;
  std::int16_t level;
  std::int16_t type;
  std::int16_t maxLevel;
  SlotCurve& measured;
  SlotCurve& inputs;
  float marker;
  StatusPanel& panel;

  void show(const std::string& text) const { panel.Caption = text; }
  bool realEar() const { return isRealEarKind(kind); }
  bool gain() const { return isGainKind(kind); }
  // The input-level array: the level in every slot, or the signal's spectrum.
  void fillInputsWithLevel() const;
  void fillInputsWithSpectrum() const;
  void fastSweep(std::int16_t curve) const;
  void currentCurve(std::int16_t curve) const;
  // The storing of one pass (DSL: also shared with NAL when the option says so).
  void store() const;
  void stopRoutine() const;
  // The DSL measurement's dataValid from the reply to cmdReadMeasurement.
  void readMeasurementWord(bool keep) const;
};

SequenceSide sequenceSide(bool nal);

// The lowest source level of the identified analyzer.
std::int16_t minimumSourceLevel();

std::string levelText(std::int16_t level);

// Sets the analyzer's test state of the measurement kind (real-ear SPL 23,
// real-ear gain 6, coupler 1) unless it is there already.
void setTestState(int kind, std::int16_t state);

}  // namespace orvalis::measure
