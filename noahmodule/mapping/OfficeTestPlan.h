// The office test a format-200 audiogram record becomes, decided before
// anything is written: its curves with their points, its speech lines, the
// notes the office keeps (word lists, methods, both ears' reliability) and
// the audiometer to look up; and every value of the record the test has no
// place for, or keeps otherwise than NOAH gave it, named.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jet/Connection.h"
#include "mapping/AudioSession200.h"
#include "mapping/AudiogramKinds.h"
#include "mapping/AudiogramNotes.h"
#include "mapping/AudiogramStore.h"
#include "mapping/OfficeVariant.h"

namespace orvalis::noahmodule {

// A point of a curve: a level at its own frequency, with its no-response mark.
struct PlannedPoint {
  int frequency;
  double level;
  bool noResponse;
};

struct PlannedCurve {
  std::int32_t type;
  const char* comment;
  std::vector<PlannedPoint> points;
};

// A speech line of the office test: given by an audiogram of the record
// (`met`), with its ten values in the order of the AudioParam columns.
struct PlannedLine {
  bool met = false;
  std::array<std::optional<std::int16_t>, kSpeechValues> values{};
};

struct PlannedOfficeTest {
  std::vector<PlannedCurve> curves;
  std::array<PlannedLine, 6> lines;  // by line, 1 to 5
  std::vector<jet::Field> audioTestColumns;
  AudiometerNotes audiometer;
};

// The test the record becomes in the variant's build; `named` receives
// what it has no place for.
PlannedOfficeTest planOfficeTest(const TAudioSession200& record, const OfficeVariant& variant,
                                 ValuesNotStored& named);

// An audiometer as a person reads it: "'Corvane CA 12', serial number
// '12345', calibrated '2023-11-02'".
std::string audiometerText(const AudiometerNotes& audiometer);

}  // namespace orvalis::noahmodule
