/*
 * Builds the "nothing measured" values of the audiogram record and stamps them over a whole
 * record. Two builder functions produce the values, which live in seven mutable globals; clearing
 * copies from those globals rather than building afresh, so whatever they hold at that moment is
 * what a cleared record gets.
 */
#include "mapping/ResetTemplates.h"

#include <type_traits>

namespace orvalis::noahmodule {

namespace {

TMeasCond resetMeasCond() {
  TMeasCond m;
  // Every field to "no value" first; the enumerations then to the member
  // that says the quantity is absent, the texts to empty.
  m.visit([](auto& field) {
    using T = std::remove_reference_t<decltype(field)>;
    field = static_cast<T>(kNoValue);
  });
  // These assignments must follow the visit above, which would otherwise overwrite them with
  // kNoValue. A length of 0 also has to go with each zeroed text.
  m.SignalType1 = m.SignalType2 = st_NoSignal;
  m.AUXParm1 = m.AUXParm2 = ta_NoAUXParm;
  m.SignalOuput1 = m.SignalOuput2 = so_NoSignalOutput;
  m.PresentType1 = m.PresentType2 = pt_NoPresentType;
  m.TransType1 = m.TransType2 = tt_NoTransType;
  m.TransCalStand1 = m.TransCalStand2 = tc_NoTransCalStand;
  m.dBWeighting1 = m.dBWeighting2 = dw_NodBWeighting;
  m.Condition1 = m.Condition2 = hc_NoCondition;
  m.speechThresholdType = th_Unknown;
  m.lenTransDescr = m.lenHIDescr = m.lenAuxParmDescr = m.lenWordListName = 0;
  m.transDescr.fill(0);
  m.hiDescr.fill(0);
  m.auxparmDescr.fill(0);
  m.wordListName.fill(0);
  return m;
}

// Unlike the conditions, a point needs no second pass: kNoValue, cast to each field's own type, is
// its whole reset state.
template <class Point>
Point resetPoint() {
  Point p;
  p.visit([](auto& field) {
    using T = std::remove_reference_t<decltype(field)>;
    field = static_cast<T>(kNoValue);
  });
  return p;
}

// Maps a point type to its global template. The general form has no body, so a new kind of point
// needs its own specialization here before clearAudioSession can be built for it.
template <class Point>
const Point& templateFor();
template <> const TTonePoint& templateFor<TTonePoint>() { return initTonePoint; }
template <> const TDLIPoint& templateFor<TDLIPoint>() { return initDLIPoint; }
template <> const TDLFPoint& templateFor<TDLFPoint>() { return initDLFPoint; }
template <> const TSiSiPoint& templateFor<TSiSiPoint>() { return initSiSiPoint; }
template <> const TDecayPoint& templateFor<TDecayPoint>() { return initDecayPoint; }
template <> const TSpeechPoint& templateFor<TSpeechPoint>() { return initSpeechPoint; }

}  // namespace

// Set up during static initialization, whose order across source files is not fixed; an
// initializer in another file should not count on these values.
TMeasCond initMeasCond = resetMeasCond();
TTonePoint initTonePoint = resetPoint<TTonePoint>();
TDLIPoint initDLIPoint = resetPoint<TDLIPoint>();
TDLFPoint initDLFPoint = resetPoint<TDLFPoint>();
TSiSiPoint initSiSiPoint = resetPoint<TSiSiPoint>();
TDecayPoint initDecayPoint = resetPoint<TDecayPoint>();
TSpeechPoint initSpeechPoint = resetPoint<TSpeechPoint>();

// Assigns in place, so references to the templates stay valid and any change made to them since is
// discarded.
void createInitConditions() {
  initMeasCond = resetMeasCond();
  initTonePoint = resetPoint<TTonePoint>();
  initDLIPoint = resetPoint<TDLIPoint>();
  initDLFPoint = resetPoint<TDLFPoint>();
  initSiSiPoint = resetPoint<TSiSiPoint>();
  initDecayPoint = resetPoint<TDecayPoint>();
  initSpeechPoint = resetPoint<TSpeechPoint>();
}

void clearAudioSession(TAudioSession200& record) {
  record.forEachAudiogramArray([](auto& audiograms) {
    for (auto& audiogram : audiograms) {
      using Point = typename std::remove_reference_t<decltype(audiogram)>::PointType;
      audiogram.measCond = initMeasCond;
      // Fills the entire curve array, not just the points in use, so no old measurement stays
      // behind the last valid point.
      audiogram.Curve.fill(templateFor<Point>());
    }
  });
}

}  // namespace orvalis::noahmodule
