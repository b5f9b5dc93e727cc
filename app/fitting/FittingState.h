// The fitting group's program-wide state: the two per-ear fitting records, the
// DSL calculation record, the measured-curve tables, the session values, the
// client, the screen selections, the per-ear NAL settings and transform tables
// and the window guard flag. One name per item, the name given by the part of
// the program that owns it; every fitting procedure reads and writes these.
//
// Conventions: ear 1 is the right ear, 2 the left; a procedure handed any other
// ear number takes the left ear. DSL values are in dB in the records (-999 no
// value) and in tenths of a dB in `DSLCalcData`; NAL values use 999 for none.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dsl/DslLibrary.h"
#include "fitting/NalTargetTables.h"

namespace orvalis {

inline constexpr float kDslNoValue = -999.0f;
inline constexpr double kNalNoValue = 999.0;
inline constexpr int kDslCurveKinds = 41;
inline constexpr int kDslPoints = 10;  // 250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000 Hz
inline constexpr int kMeasuredPoints = 80;  // (j + 1) x 100 Hz

// DSL curve kinds, the `DSLDataType` codes 1 to 41; element code - 1 of a
// record's `DSLCurves` holds the curve of that kind.
enum DSLDataTypeCode : std::int32_t {
  DSLAudThHL = 1, DSLAudULHLp, DSLAudULHLm, DSLAudExponent, DSLAudRECD, DSLAudREUG, DSLAudREDD,
  DSLAudThSPL_RE, DSLAudULSplP_RE, DSLAudULSplM_RE,
  DSLMidLSoftP_Coup, DSLMidLSoftM_Coup, DSLMidLMedP_Coup, DSLMidLMedM_Coup, DSLMidLLoudP_Coup, DSLMidLLoudM_Coup,
  DSLHiLMaxP_Coup, DSLHiLMaxM_Coup, DSLHiLOutP_Coup, DSLHiLOutM_Coup,
  DSLMidLSoftP_RE, DSLMidLSoftM_RE, DSLMidLMedP_RE, DSLMidLMedM_RE, DSLMidLLoudP_RE, DSLMidLLoudM_RE,
  DSLHiLMaxP_RE, DSLHiLMaxM_RE, DSLHiLOutP_RE, DSLHiLOutM_RE,
  DSLHiLAidedSFThP, DSLHiLAidedSFThM, DSLSpectrumSSPL, DSLSpectrumFOG, DSLSpectrumUserGain, DSLSpectrumCompratio,
  DSLAudThSPL_Coup, DSLAudULSplP_Coup, DSLAudULSplM_Coup, DSLAudThBCHL, DSLOtherDataType,
};

using DslPoints = std::array<float, kDslPoints>;

inline DslPoints dslEmptyPoints() {
  DslPoints p;
  p.fill(kDslNoValue);
  return p;
}

// One ten-point curve of a fitting record.
struct DSLEarCurve {
  std::int32_t DSLDataType = 0;
  float DSLDataSource = 0;
  float DSLDataInput = 0;
  DslPoints DSLYDataVal = dslEmptyPoints();
  DslPoints DSLInputVal{};
  bool DSLGridFlag = false;
};

// The per-ear fitting record, copied whole between the ears and into working
// copies. The fields from `DSLCircuitType` to `InputSignals` are the ear's
// parameter block.
struct DSLEarData {
  std::int16_t DSLResGain = 0;
  std::int16_t DSLResInput = 0;
  std::int32_t DSLCircuitType = 0;
  std::int32_t DSLupperLimit = 0;
  std::int32_t DSLLoudnessFn = 0;
  std::int32_t DSLMax = 0;
  std::int32_t DSLRECD = 0;
  std::int32_t DSLHLToSPLTransform = 0;
  std::int32_t DSLTransducer = 0;
  std::int32_t DSLspeechSpectrum = 0;
  std::int32_t DSLHighLData = 0;
  std::int32_t DSLHighLInput = 0;
  std::int32_t DSLMidLData = 0;
  std::int32_t DSLMidLInput = 0;
  std::int32_t DSLMidLInputType = 0;
  std::int32_t DSLLowLInput = 0;
  std::int32_t DSLAidStyle = 0;
  std::int32_t DSLCompTh = 0;
  std::int32_t DSLAudioData = 0;
  std::int32_t dslsignalFilter = 0;
  // Input levels (dB) and signal codes of the four DSL curve rows.
  std::array<std::int16_t, 4> InputLevels{};
  std::array<std::int16_t, 4> InputSignals{};

  std::array<DSLEarCurve, kDslCurveKinds> DSLCurves = freshCurves();

  // The program's predicted transforms for this ear, filled on every
  // calculation from its own tables. Kept apart from the entered curves of
  // kinds 5 to 7, so a refresh never replaces what the operator entered or
  // measured; never stored with a test.
  DslPoints DSLPredictedRECD = dslEmptyPoints();
  DslPoints DSLPredictedREUG = dslEmptyPoints();
  DslPoints DSLPredictedREDD = dslEmptyPoints();
  // Whether a level past its field withheld the ear's targets since the
  // calculation last gave them: the grids' cells of them were emptied, and
  // they are worked out again before anything next shows, prints or stores
  // them (TargetsWithheld.h). Never stored with a test.
  bool DSLTargetsWithheld = false;

  DSLEarCurve& curve(int code) { return DSLCurves[static_cast<std::size_t>(code < 1 ? 0 : code - 1)]; }
  const DSLEarCurve& curve(int code) const { return DSLCurves[static_cast<std::size_t>(code < 1 ? 0 : code - 1)]; }

  static std::array<DSLEarCurve, kDslCurveKinds> freshCurves();
};

// The calculation record of one run; values in tenths of a dB, -999 none.
struct DSLCalcData {
  DSLCurve ThSPL_RE, ThSPL_Coup, ULSpl_RE, ULSpl_Coup, ULSplP_RE, ULSplP_Coup, ULHLp_RE, ULHLp_Coup;
  DSLCurve Spare1, Spare2;
  DSLCurve CompRatioA, CompRatioB, AidedSFThP, LtassA, LtassB;
  DSLCurve Spare3, Spare4;
  DSLCurve LoudnessCodes, RETo2cc, Spare5, SpeechSpectrum;
  DSLCurve SSPL_RE, SSPL_Coup, UserGain_RE, UserGain_Coup, FOG_RE, FOG_Coup;
  DSLCurve MidLSoftP_RE, MidLSoftP_Coup, MidLMedP_RE, MidLMedP_Coup, MidLLoudP_RE, MidLLoudP_Coup;
  DSLCurve HiLMaxP_RE, HiLMaxP_Coup, HiLOutP_RE, HiLOutP_Coup;
};

// One measured DSL verification curve on 80 points.
struct DSLMeasuredCurve {
  std::int32_t crvSpcWeightType = 0;
  std::int16_t crvSrcType = 0;
  std::int16_t crvSrcVal = 0;
  std::array<float, kMeasuredPoints> crvInput{};
  std::array<float, kMeasuredPoints> crvValue{};
  std::int32_t crvState = 0;
  std::int32_t crvDataType = 0;
};

// [ear 1..2][place 0 real ear, 1 coupler][level index 0..13][source type 0..8];
// ear slot 0 is not used.
using DSLMeasuredCurveTable = std::array<std::array<std::array<std::array<DSLMeasuredCurve, 9>, 14>, 2>, 3>;

// One measured NAL curve on 80 points.
struct NALMeasuredCurve {
  std::int16_t crvSrcVal = 0;
  std::int32_t crvSrcType = 0;
  std::int32_t crvSpcWeightType = 0;
  std::array<double, kMeasuredPoints> crvInput{};
  std::array<double, kMeasuredPoints> crvValue{};
  std::array<double, kMeasuredPoints> crvThird{};
  std::int32_t crvSignalType = 0;
  std::int32_t crvState = 0;
};

// [ear 0..3][measured kind 0..5][level index 0..12][signal 0..3].
using NALMeasuredCurveTable = std::array<std::array<std::array<std::array<NALMeasuredCurve, 4>, 13>, 6>, 4>;

// The session's hearing aid of one ear: the client's aid fitted to it (0 when
// none) and the nine texts the window and the reports show of it.
struct DSLEarAid {
  std::int32_t DSLAidCode = 0;
  std::array<std::string, 9> DSLAidTexts;
};

// The session's client.
struct DSLClientRecord {
  std::int32_t CliCode = 0;
  std::string CliName, CliLastName, CliSocSec, CliAddress, CliCity, CliState, CliZipCode, CliPicture, CliBirthDate,
      CliRegDate;
  std::int16_t ageMonths = 100;
  std::string CliComment, CliIllness, CliNo;
};

// One ear's stored screen selections; flags are true or false, list fields
// are list positions.
struct DSLSelection {
  bool SelAudUL = false, SelAudREDD = false, SelAudRECD = false, SelAudREUG = false;
  bool SelAudACTh = false, SelAudBCTh = false, SelAudACUL = false;
  std::array<bool, 4> SelDSLCrvM{}, SelDSLCrvP{};
  std::array<std::int16_t, 4> SelDSLCrvSrcType{}, SelDSLCrvSrcAmp{};
  bool SelDSLTh = false, SelDSLUL = false, SelDSLLTASS = false;
  std::int16_t SelNALFrame = 0;
  // One group per NAL view: measured and target curves shown, source type and
  // amplitude positions of rows 1 to 4.
  struct NalViewSelection {
    std::array<bool, 4> CrvM{}, CrvP{};
    std::array<std::int16_t, 4> CrvSrcType{}, CrvSrcAmp{};
  };
  NalViewSelection SelNALREGain, SelNALREInsGain, SelNALRESpl, SelNALCoupSpl, SelNALCoupGAIN;
};

// The per-ear NAL settings, indexed by ear code 0..3 (1 right, 2 left).
struct NALSettings {
  std::array<std::int32_t, 4> NALNumOfAids{}, NALChannels{}, NALTubing{}, NALventing{}, NALThType{},
      NALmeasRECDType{}, NALTransducerTHInputType{}, NALRECDEntryType{}, NALREDDEntryType{}, NALREUGEntryType{},
      NALCrvSignalOutputType{}, NALprmOutputType1{}, NALprmOutputType2{}, NALOrientation{}, NALAidType{};
  std::array<std::int16_t, 4> NALprmGainAt1Selection{}, NALprmGainAt2Selection{}, NALprmGainAt3Selection{},
      NALCompThWBSignal{};
};

// The ear transforms handed to the NAL-NL1 calculator; 999 = no value.
struct NALEarTransforms {
  using Points = std::array<std::array<double, kDslPoints>, 4>;
  using Bands = std::array<std::array<double, 19>, 4>;
  Points reddIndividual = empty(), reddPredicted = empty();
  Points recdIndividualHA1 = empty(), recdIndividualHA2 = empty(), recdPredicted = empty();
  Points reurIndividual = empty(), reurPredicted = empty();
  Bands reurPredictedBands = emptyBands();

  static Points empty();
  static Bands emptyBands();
};

// The fitting session.
struct FittingSession {
  std::int32_t DSLCurrentEar = 1;
  std::int32_t NALCurrentEar = 1;
  std::int32_t DSLTestStored = 0;
  std::int32_t DSLTestSaved = 0;
  std::int32_t DSLCurrentTstCode = 0;
  std::int32_t DSLCliCode = 0;
  std::string DSLTestDate, DSLTestTime, DSLLastSaveDate, DSLLastSaveTime;
  // The person typed the test's date (the Test Creation Date picker) in this
  // window: a save of a new test, Save As New among them, stores that date,
  // not today's. A new or opened test clears it.
  bool DSLTestDateTyped = false;
  std::int32_t DSLOperatorCode = 0;
  std::string DSLOperatorName;
  std::int32_t DSLInsCode_1 = 0;
  std::string DSLAudiometerName;
  std::int32_t DSLInsCode_2 = 0;
  std::string DSLAnalyzerName;
  std::string DSLCommentRight, DSLCommentLeft;
  bool DSLOpening = false;
  // Edits, picks, measurements or settings since the last new, open or save.
  bool DSLTestChanged = false;
  std::int16_t DSLClientAgeMonths = 100;
  std::array<DSLEarAid, 2> DSLEarAids;  // [0] right, [1] left
};

// What the client's audiogram gave one point of an ear's threshold or
// uncomfortable-level curve when the session read it (AudiogramRead.h).
struct AudiogramPointRead {
  // The level the audiogram gave the record at this point; -999 none.
  float level = kDslNoValue;
  // The level is the ear's masked threshold.
  bool masked = false;
  // The audiogram's point that was not taken, and why ("no response at
  // 120 dB HL"); empty where there was none or it was taken.
  std::string notUsed;
};
// [ear 1, 2][air, bone, uncomfortable level][DSL point].
using AudiogramReadTable = std::array<std::array<std::array<AudiogramPointRead, kDslPoints>, 3>, 3>;

struct FittingState {
  DSLEarData DSLEarRight;
  DSLEarData DSLEarLeft;
  DSLCalcData DSLCalc;
  DSLMeasuredCurveTable DSLMeasuredCurves;
  NALMeasuredCurveTable NALMeasuredCurves;
  FittingSession session;
  DSLClientRecord DSLClient;
  std::array<DSLSelection, 4> DSLSelections;
  NALSettings nal;
  std::array<std::int32_t, 4> SoundFieldAzimuthCode{};
  NALEarTransforms transforms;
  // The NAL-NL1 input audiograms, [ear 0..3][250, 500, 1000, 1500, 2000,
  // 3000, 4000, 6000, 8000 Hz], dB HL, 999 = no value.
  std::array<std::array<std::int32_t, 9>, 4> NALAudiogramAC{}, NALAudiogramBC{};
  // The NAL-NL1 targets of both ears as the last target calculation left them.
  NALTargetTables NALTargets;
  // What the client's audiogram gave the session's thresholds.
  AudiogramReadTable audiogramRead{};

  // The record of an ear number: 1 the right, any other the left.
  DSLEarData& earRecord(int ear) { return ear == 1 ? DSLEarRight : DSLEarLeft; }
  // The current ear's record.
  DSLEarData& currentEarRecord() { return earRecord(session.DSLCurrentEar); }
  DSLEarAid& earAid(int ear) { return session.DSLEarAids[ear == 1 ? 0 : 1]; }

  // An ear's RE-to-2cc choice is one setting: its NAL RECD entry type (0
  // predicted, any other value measured), which the record's DSLRECD mirrors
  // as 0 or 1. Every change goes through here so that the two never differ.
  void setRecdEntryType(int ear, std::int32_t type) {
    nal.NALRECDEntryType.at(static_cast<std::size_t>(ear == 1 ? 1 : 2)) = type;
    earRecord(ear).DSLRECD = type != 0 ? 1 : 0;
  }
  // After an entry type was set through a pointer to it.
  void mirrorRecdChoice(int ear) { setRecdEntryType(ear, nal.NALRECDEntryType.at(static_cast<std::size_t>(ear == 1 ? 1 : 2))); }
};

// The one instance for the process.
FittingState& fittingState();

// True while code fills the fitting windows' controls; their handlers return
// at once meanwhile.
bool& screenLoading();

// Sets `screenLoading` for the life of a scope and puts back what it was, on
// every way out.
class ScreenLoadingGuard {
 public:
  ScreenLoadingGuard() : previous_(screenLoading()) { screenLoading() = true; }
  ~ScreenLoadingGuard() { screenLoading() = previous_; }
  ScreenLoadingGuard(const ScreenLoadingGuard&) = delete;
  ScreenLoadingGuard& operator=(const ScreenLoadingGuard&) = delete;

 private:
  bool previous_;
};

}  // namespace orvalis
