// The NOAH format-200 audiogram record, TAudioSession200, with its member
// records and enumerations. Every audiogram the module and the main program
// move between NOAH and the office database passes through one value of it.
//
// Two scalar kinds only: signed 16-bit fields, and enumeration fields held as
// signed 32-bit values (so a word read from NOAH with bit 15 set becomes a
// negative value, and -32767 "no value" fits a point's status too). In every
// 16-bit field -32767 means no value. Intensities are tenths of a dB,
// frequencies hertz, speech scores hundredths of a percent.
//
// Each record lists its fields once, in declaration order, in `visit`; the
// NOAH action data (one 16-bit word per field, in that order) and its word
// positions are computed from these lists.
#pragma once

#include <array>
#include <cstdint>

namespace orvalis::noahmodule {

// Zero is a value, not a gap: a freshly built record holds zeros, and hasValue(0) is true. A field
// meant to be empty has to be set to this constant. It fits a signed word, so it passes through
// the action data unchanged.
inline constexpr std::int16_t kNoValue = -32767;
// Whether a 16-bit field holds a value.
inline constexpr bool hasValue(std::int16_t field) { return field != kNoValue; }

// The numbers are what stands in the action data, so renumbering a member changes the meaning of
// stored audiograms. The fixed 32-bit type lets a variable hold numbers without a name, such as 7
// or -32767, so a switch over the members needs a default.
enum EnTPointStatus : std::int32_t {
  ps_UnKnown = 0, ps_NoStatus = 1, ps_AlwaysResponse = 2, ps_NoResponse = 3, ps_NotMeasurable = 4,
  ps_DidNotTest = 5, ps_CouldNotTest = 6, ps_user1 = 21, ps_user2 = 22, ps_user3 = 23,
};

// Zero is what a new record holds and means unknown; "no signal" is the separate value 1 and has
// to be set on purpose.
enum EnTSignal : std::int32_t {
  st_Unknown = 0, st_NoSignal = 1, st_Tone = 2, st_Warble = 3, st_NBN = 4, st_SN = 5, st_WN = 6, st_PN = 7,
  st_AUX = 8, st_MIC = 9, st_user1 = 21, st_user2 = 22, st_user3 = 23,
};

enum EnTAUXParm : std::int32_t {
  ta_Unknown = 0, ta_NoAUXParm = 1, ta_MonoSyllabicWords = 2, ta_MultiSyllabicWords = 3, ta_DichoticWords = 4,
  ta_Freiburger = 5, ta_Reim = 6, ta_Numerals = 7, ta_SpondaicWords = 8, ta_ConversationalSpeech = 9,
  ta_PhoneticallyBalanced = 10, ta_SentenceMaterials = 11, ta_BodyParts = 12, ta_User1 = 21, ta_User2 = 22,
  ta_User3 = 23,
};

// No member has the value 0, yet a new TMeasCond holds 0 here. Code that means "no output" must
// set so_NoSignalOutput, because a comparison with it fails on an untouched field.
enum EnTSignalOutput : std::int32_t {
  so_NoSignalOutput = 1, so_ACL = 2, so_ACR = 3, so_ACBin = 4, so_BCL = 5, so_BCR = 6, so_BCBin = 7, so_FFL = 8,
  so_FFR = 9, so_FFBin = 10, so_IPL = 11, so_IPR = 12, so_IPBin = 13, so_User1 = 21, so_User2 = 22, so_User3 = 23,
};

enum EnTPresentType : std::int32_t {
  pt_Unknown = 0, pt_NoPresentType = 1, pt_Continous = 2, pt_Pulse = 3, pt_ABLB = 4, pt_AM = 5, pt_FM = 6,
  pt_Impulse = 7, pt_SiSi = 8, pt_User1 = 21, pt_User2 = 22, pt_user3 = 23,
};

enum EnTTransType : std::int32_t {
  tt_Unknown = 0, tt_NoTransType = 1, tt_TDH39 = 2, tt_HDA200 = 3, tt_EARTONE3A = 4, tt_DT48 = 5, tt_TDH49 = 6,
  tt_B71 = 7, tt_B72 = 8, tt_Beoton = 9, tt_Holmberg = 10, tt_User1 = 21, tt_User2 = 22, tt_User3 = 23,
};

enum EnTTransCalStand : std::int32_t {
  tc_Unknown = 0, tc_NoTransCalStand = 1, tc_ISO389 = 2, tc_ISO389_FFEQ = 3, tc_ISO7566 = 4, tc_ISO7566_FFEQ = 5,
  tc_ISO8798 = 6, tc_ISO8798_FFEQ = 7, tc_ISO226 = 8, tc_ISO226_FFEQ = 9, tc_ANSIS36 = 10, tc_ANSIS36_FFEQ = 11,
  tc_User1 = 21, tc_User2 = 22, tc_User3 = 23,
};

enum EnTdbWeighting : std::int32_t {
  dw_Unknown = 0, dw_NodBWeighting = 1, dw_HTL = 2, dw_SPL = 3, dw_ABS = 4, dw_CSL = 5, dw_User1 = 21,
  dw_User2 = 22, dw_User3 = 23,
};

// The tone curve table uses hc_Unknown for sound-field curves that are neither aided nor unaided,
// and the speech line table uses hc_NoCondition for the earphone lines, so the two values cannot
// stand in for each other.
enum EnTCondition : std::int32_t {
  hc_Unknown = 0, hc_NoCondition = 1, hc_UnAided = 2, hc_Aided = 3, hc_User1 = 21, hc_User2 = 22, hc_User3 = 23,
};

// The user members are 5 to 7 here, not 21 to 23.
enum EnTSpeechThresholdType : std::int32_t {
  // A word of 21 read into this type matches no member, whereas in the enumerations above it is
  // the first user value.
  th_Unknown = 0, th_NotUsed = 1, th_SRT = 2, th_SDT = 3, th_SAT = 4, th_User1 = 5, th_User2 = 6, th_User3 = 7,
};

// Bits of a set of frequencies that enter a tone average.
enum EnTToneAvg : std::int32_t {
  // Members are combined by adding bits: 500, 1000 and 2000 Hz give 4 + 16 + 64 = 84. Test single
  // bits with &, not the whole value with ==.
  pta_125 = 1, pta_250 = 2, pta_500 = 4, pta_750 = 8, pta_1000 = 16, pta_1500 = 32, pta_2000 = 64,
  pta_3000 = 128, pta_4000 = 256, pta_6000 = 512, pta_8000 = 1024, pta_12000 = 2048, pta_16000 = 4096,
  // 32768 is one more than a signed word can hold, so a set with pta_User3 as a positive number
  // fails with the overflow error on writing. A word with only bit 15 set is read as -32768, which
  // still has that bit when masked.
  pta_User1 = 8192, pta_User2 = 16384, pta_User3 = 32768,
};

// A fixed array of 16-bit character codes; its length field stands before it.
template <std::size_t N>
using CharCodes = std::array<std::int16_t, N>;

// Takes 103 words in the action data: 35 single fields, then four texts of 1 + 16 words each.
// Fields ending in 1 and 2 form pairs and stand side by side, not in two separate halves.
struct TMeasCond {
  EnTSignal SignalType1{}, SignalType2{};
  std::int16_t WarbleModFreq1 = 0, WarbleModFreq2 = 0;
  std::int16_t WarbleModSize1 = 0, WarbleModSize2 = 0;
  EnTAUXParm AUXParm1{}, AUXParm2{};
  EnTSignalOutput SignalOuput1{}, SignalOuput2{};
  EnTPresentType PresentType1{}, PresentType2{};
  std::int16_t PulseModFreq1 = 0, PulseModFreq2 = 0;
  std::int16_t PulseDutyCycle1 = 0, PulseDutyCycle2 = 0;
  std::int16_t AMModSize1 = 0, AMModSize2 = 0;
  std::int16_t FMModSize1 = 0, FMModSize2 = 0;
  std::int16_t OnTime1 = 0, OnTime2 = 0;
  std::int16_t OffTime1 = 0, OffTime2 = 0;
  std::int16_t SiSiParm1 = 0, SiSiParm2 = 0;
  EnTTransType TransType1{}, TransType2{};
  EnTTransCalStand TransCalStand1{}, TransCalStand2{};
  EnTdbWeighting dBWeighting1{}, dBWeighting2{};
  EnTCondition Condition1{}, Condition2{};
  EnTSpeechThresholdType speechThresholdType{};
  // Nothing here ties the length to the 16 codes that follow. All 16 are carried whatever the
  // length says, so code that turns them into text must limit the length itself.
  std::int16_t lenTransDescr = 0;
  CharCodes<16> transDescr{};
  std::int16_t lenHIDescr = 0;
  CharCodes<16> hiDescr{};
  std::int16_t lenAuxParmDescr = 0;
  CharCodes<16> auxparmDescr{};
  std::int16_t lenWordListName = 0;
  CharCodes<16> wordListName{};

  // A field added to the struct but not here is dropped without an error, and one added here moves
  // every later word of the record. The visitor receives references to non-const fields because
  // the reader assigns through them.
  template <class V>
  void visit(V&& v) {
    // Positions within the block follow from this order: SignalType1 is word 0, AUXParm1 word 6,
    // speechThresholdType word 34, and the four length fields are words 35, 52, 69 and 86.
    v(SignalType1); v(SignalType2);
    v(WarbleModFreq1); v(WarbleModFreq2); v(WarbleModSize1); v(WarbleModSize2);
    v(AUXParm1); v(AUXParm2); v(SignalOuput1); v(SignalOuput2); v(PresentType1); v(PresentType2);
    v(PulseModFreq1); v(PulseModFreq2); v(PulseDutyCycle1); v(PulseDutyCycle2); v(AMModSize1); v(AMModSize2);
    v(FMModSize1); v(FMModSize2); v(OnTime1); v(OnTime2); v(OffTime1); v(OffTime2); v(SiSiParm1); v(SiSiParm2);
    v(TransType1); v(TransType2); v(TransCalStand1); v(TransCalStand2); v(dBWeighting1); v(dBWeighting2);
    v(Condition1); v(Condition2);
    v(speechThresholdType);
    v(lenTransDescr); for (auto& c : transDescr) v(c);
    v(lenHIDescr); for (auto& c : hiDescr) v(c);
    v(lenAuxParmDescr); for (auto& c : auxparmDescr) v(c);
    v(lenWordListName); for (auto& c : wordListName) v(c);
  }
  // Compares the full code arrays, so two texts that agree up to their length but differ in the
  // unused codes make the conditions unequal.
  bool operator==(const TMeasCond&) const = default;
};

// Five words a point, with the status last. An intensity of 455 means 45.5 dB, while a frequency
// of 1000 is plain hertz.
struct TTonePoint {
  std::int16_t Freq1 = 0, Intensity1 = 0, Freq2 = 0, Intensity2 = 0;
  EnTPointStatus Status{};
  template <class V> void visit(V&& v) { v(Freq1); v(Intensity1); v(Freq2); v(Intensity2); v(Status); }
  bool operator==(const TTonePoint&) const = default;
};

// Six words a point: ModSize stands before the status, so a point of this kind cannot be read with
// the layout of TTonePoint.
struct TDLIPoint {
  std::int16_t Freq1 = 0, Intensity1 = 0, Freq2 = 0, Intensity2 = 0, ModSize = 0;
  EnTPointStatus Status{};
  template <class V> void visit(V&& v) { v(Freq1); v(Intensity1); v(Freq2); v(Intensity2); v(ModSize); v(Status); }
  bool operator==(const TDLIPoint&) const = default;
};

struct TDLFPoint {
  std::int16_t Freq1 = 0, Intensity1 = 0, Freq2 = 0, Intensity2 = 0, ModSize = 0;
  EnTPointStatus Status{};
  template <class V> void visit(V&& v) { v(Freq1); v(Intensity1); v(Freq2); v(Intensity2); v(ModSize); v(Status); }
  bool operator==(const TDLFPoint&) const = default;
};

// Seven words and no status field, so only kNoValue in the fields can mark a point as empty.
struct TSiSiPoint {
  std::int16_t Freq1 = 0, Intensity1 = 0, Freq2 = 0, Intensity2 = 0, ModSize = 0, NOFHits = 0, NOFIncrements = 0;
  template <class V>
  void visit(V&& v) { v(Freq1); v(Intensity1); v(Freq2); v(Intensity2); v(ModSize); v(NOFHits); v(NOFIncrements); }
  bool operator==(const TSiSiPoint&) const = default;
};

struct TDecayPoint {
  std::int16_t Freq1 = 0, Intensity1 = 0, Freq2 = 0, Intensity2 = 0, StartTimeSec = 0, EndTimeSec = 0;
  template <class V>
  void visit(V&& v) { v(Freq1); v(Intensity1); v(Freq2); v(Intensity2); v(StartTimeSec); v(EndTimeSec); }
  bool operator==(const TDecayPoint&) const = default;
};

// Four words a point, without frequency or status. ScorePct 8550 means 85.5 percent, and a full
// score of 10000 still fits a signed word.
struct TSpeechPoint {
  std::int16_t Intensity1 = 0, Intensity2 = 0, ScorePct = 0, Words = 0;
  template <class V> void visit(V&& v) { v(Intensity1); v(Intensity2); v(ScorePct); v(Words); }
  bool operator==(const TSpeechPoint&) const = default;
};

// An audiogram: its measurement conditions and a fixed curve of points.
template <class Point, std::size_t Points>
struct AudiogramOf {
  using PointType = Point;
  static constexpr std::size_t kPoints = Points;
  // The conditions come before the curve in the action data as well. This template has no `visit`
  // of its own; TAudioSession200 walks both parts, and a tone audiogram of 24 points takes 103 +
  // 24 * 5 = 223 words.
  TMeasCond measCond;
  std::array<Point, Points> Curve{};
  bool operator==(const AudiogramOf&) const = default;
};

using TToneTHRAudiogram = AudiogramOf<TTonePoint, 24>;
using TToneMCLAudiogram = AudiogramOf<TTonePoint, 24>;
using TToneUCLAudiogram = AudiogramOf<TTonePoint, 24>;
using TABLBAudiogram = AudiogramOf<TTonePoint, 192>;
using TStengerAudiogram = AudiogramOf<TTonePoint, 24>;
using TDLIAudiogram = AudiogramOf<TDLIPoint, 24>;
using TDLFAudiogram = AudiogramOf<TDLFPoint, 24>;
using TSiSiAudiogram = AudiogramOf<TSiSiPoint, 24>;
using TDecayAudiogram = AudiogramOf<TDecayPoint, 50>;
using TSpeechDLAudiogram = AudiogramOf<TSpeechPoint, 24>;
using TSpeechSRTAudiogram = AudiogramOf<TSpeechPoint, 24>;
using TSpeechMCLAudiogram = AudiogramOf<TSpeechPoint, 1>;
using TSpeechUCLAudiogram = AudiogramOf<TSpeechPoint, 1>;

// Takes 34 words: 1 + 25 for the date and time, then 1 + 7 for the time differential.
struct tNOAHDateAndTime {
  std::int16_t lenDateAndTime = 0;
  CharCodes<25> dateAndTime{};
  std::int16_t lenTimeDifferential = 0;
  CharCodes<7> timeDifferential{};
  template <class V>
  void visit(V&& v) {
    v(lenDateAndTime); for (auto& c : dateAndTime) v(c);
    v(lenTimeDifferential); for (auto& c : timeDifferential) v(c);
  }
  bool operator==(const tNOAHDateAndTime&) const = default;
};

// Takes 202 words: four texts of 1 + 41 words and the 34 words of the calibration date.
struct TMeasurementsNotes {
  std::int16_t lenMakeModel = 0;
  CharCodes<41> makeModel{};
  std::int16_t lenSerialNo = 0;
  CharCodes<41> serialNO{};
  tNOAHDateAndTime dateOfLastCalibration;
  std::int16_t lenTestMethod = 0;
  CharCodes<41> testMethod{};
  std::int16_t lenTestReliability = 0;
  CharCodes<41> testReliability{};
  template <class V>
  void visit(V&& v) {
    v(lenMakeModel); for (auto& c : makeModel) v(c);
    v(lenSerialNo); for (auto& c : serialNO) v(c);
    // The date is walked in place with the same visitor, so its words lie between the serial
    // number and the test method.
    dateOfLastCalibration.visit(v);
    v(lenTestMethod); for (auto& c : testMethod) v(c);
    v(lenTestReliability); for (auto& c : testReliability) v(c);
  }
  bool operator==(const TMeasurementsNotes&) const = default;
};

// Each field is a set of EnTToneAvg bits, not a calculated average.
struct TToneAvgCalcValues {
  EnTToneAvg leftEar1{}, leftEar2{}, rightEar1{}, rightEar2{};
  template <class V> void visit(V&& v) { v(leftEar1); v(leftEar2); v(rightEar1); v(rightEar2); }
  bool operator==(const TToneAvgCalcValues&) const = default;
};

// The array sizes and their order fix the layout of 18064 words: the audiograms fill words 0 to
// 17655, the two notes blocks start at 17656 and 17858, and the tone average sets take the last
// four. Changing a size moves everything after it and breaks the match with kActionDataWords.
struct TAudioSession200 {
  std::array<TToneTHRAudiogram, 18> ToneTHRAudiogram{};
  std::array<TToneMCLAudiogram, 6> ToneMCLAudiogram{};
  std::array<TToneUCLAudiogram, 6> ToneUCLAudiogram{};
  // From here through DecayAudiogram the writer sends zeros, words 6690 to 10311. An array moved
  // into or out of this stretch changes what is carried.
  std::array<TABLBAudiogram, 1> ABLBAudiogram{};
  std::array<TStengerAudiogram, 1> StengerAudiogram{};
  std::array<TDLIAudiogram, 2> DLIAudiogram{};
  std::array<TDLFAudiogram, 2> DLFAudiogram{};
  std::array<TSiSiAudiogram, 2> SiSiAudiogram{};
  std::array<TDecayAudiogram, 2> DecayAudiogram{};
  std::array<TSpeechDLAudiogram, 12> SpeechDLAudiogram{};
  std::array<TSpeechSRTAudiogram, 12> SpeechSRTAudiogram{};
  std::array<TSpeechMCLAudiogram, 12> SpeechMCLAudiogram{};
  std::array<TSpeechUCLAudiogram, 12> SpeechUCLAudiogram{};
  TMeasurementsNotes toneNotes;
  TMeasurementsNotes speechNotes;
  TToneAvgCalcValues toneAvgCalcValues;

  // Every audiogram array in declaration order: `a(array)` for each.
  template <class A>
  void forEachAudiogramArray(A&& a) {
    // This list, not the member declarations, decides the order of the walk, so both must be
    // changed together. The arrays have different types, so the callable has to be generic.
    a(ToneTHRAudiogram); a(ToneMCLAudiogram); a(ToneUCLAudiogram); a(ABLBAudiogram); a(StengerAudiogram);
    a(DLIAudiogram); a(DLFAudiogram); a(SiSiAudiogram); a(DecayAudiogram);
    a(SpeechDLAudiogram); a(SpeechSRTAudiogram); a(SpeechMCLAudiogram); a(SpeechUCLAudiogram);
  }

  // Every field in declaration order, depth first. Each audiogram's
  // conditions go to `onMeasCond(measCond)`, every other field to `v(field)`.
  template <class M, class V>
  void visit(M&& onMeasCond, V&& v) {
    forEachAudiogramArray([&](auto& audiograms) {
      for (auto& audiogram : audiograms) {
        // The conditions are handed over whole, so a caller that counts words must advance its
        // count by 103 here itself, as the action data writer and reader do.
        onMeasCond(audiogram.measCond);
        for (auto& point : audiogram.Curve) point.visit(v);
      }
    });
    toneNotes.visit(v);
    speechNotes.visit(v);
    toneAvgCalcValues.visit(v);
  }
  // Unfolds each condition into its fields, so a single visitor sees all 18064 fields one by one.
  // wordIndexOf counts with this form, and its positions agree with the two-visitor form because
  // both walk in the same order.
  template <class V>
  void visit(V&& v) {
    visit([&](TMeasCond& m) { m.visit(v); }, v);
  }
  bool operator==(const TAudioSession200&) const = default;
};

// Carries the record's types and unit aliases into the module's published
// types; it has no behaviour.
struct VarDeclarationsCLASS {
  // These fields are not part of TAudioSession200 and take no words in the action data.
  std::int16_t THertz = 0, THertz10 = 0, TdB10 = 0, TPct100 = 0, TTime100 = 0, TTime1000 = 0, TWords = 0,
               TSiSiIncrements = 0;
  EnTPointStatus TPointStatus{};
  EnTSignal TSignal{};
  EnTAUXParm TAUXParm{};
  EnTSignalOutput TSignalOuput{};
  EnTPresentType TPresentType{};
  EnTTransType TTransType{};
  EnTTransCalStand TTransCalStand{};
  EnTdbWeighting TdBWeighting{};
  EnTCondition TCondition{};
};

}  // namespace orvalis::noahmodule
