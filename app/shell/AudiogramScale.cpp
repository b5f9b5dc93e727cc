/*
 * Builds the field that describes the audiogram scale and hands a stored point, written as its
 * cell shows it, to the range wording for typed numbers, so both share one pair of bounds.
 */
#include "shell/AudiogramScale.h"

#include "shell/TextConversion.h"

namespace orvalis {

NumberField audiogramScaleField() {
  NumberField field;
  field.lowest = kAudiogramScaleLowest;
  field.highest = kAudiogramScaleHighest;
  field.decimals = 0;
  field.noResponseMark = true;
  field.noResponseHighest = kAudiogramScaleHighest;
  field.unit = "dB HL";
  return field;
}

std::string audiogramPointText(double level, bool noResponse) {
  return (noResponse ? "*" : "") + numberText(level);
}

std::string audiogramPointPastScaleWords(double level, bool noResponse) {
  return outsideWords(audiogramPointText(level, noResponse), audiogramScaleField(), true);
}

}  // namespace orvalis
