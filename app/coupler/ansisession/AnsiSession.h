// The ANSI test session's one program-wide record: the settings of the
// session, the values measured by the analyzer, the test's own data, the
// client, the hearing aid and the analyzer, the three response curves, the
// five input/output curves and the five attack/release entries. Every window
// and procedure of the session works on this record; there is never a second
// session.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "coupler/ShownRun.h"

namespace orvalis::ansi {

inline constexpr float noValue = -999.0f;
inline constexpr int curvePoints = 80;

// ANSI S3.22 editions as the session numbers them.
inline constexpr std::int32_t ansi1987 = 1;
inline constexpr std::int32_t ansi1996 = 2;
inline constexpr std::int32_t ansi2003 = 3;

// Aid type codes.
inline constexpr std::int32_t aidLinear = 0;
inline constexpr std::int32_t aidAgc = 1;
inline constexpr std::int32_t aidAdaptiveAgc = 2;
inline constexpr std::int32_t aidLinear50 = 6;
inline constexpr std::int32_t aidLinear60 = 7;

// The analyzer state under which an edition's test sequence runs: 2 for the
// 1987 edition, 18 for 1996, 33 for 2003 and anything else.
std::int16_t testSequenceState(std::int32_t ansiType);

struct AnsiCurve {
  std::string name;
  std::array<std::int16_t, curvePoints> frequency{};
  std::array<float, curvePoints> inputLevel{};
  std::array<float, curvePoints> level{};
  // 0: no data; any other value: the curve holds data.
  std::int32_t dataState = 0;
  bool operator==(const AnsiCurve&) const = default;
};

struct AnsiIOCurve {
  std::array<float, 10> inputLevel{};
  std::array<float, 10> outputLevel{};
  std::int32_t dataState = 0;
  bool operator==(const AnsiIOCurve&) const = default;
};

struct AnsiAttackRelease {
  std::int16_t frequency = 0;
  float attackTime = noValue;
  float releaseTime = noValue;
  std::int32_t measured = 0;
  bool operator==(const AnsiAttackRelease&) const = default;
};

// What the analyzer measures: the part of the record that a result read
// fills and that clearing resets. Kept as one block so that a read can
// decode into a copy and hand it over whole.
struct AnsiMeasuredValues {
  float hfaOspl90 = noValue;
  float fog = noValue;
  float fogSourceLevel = noValue;
  float osplMax = noValue;
  std::int16_t osplMaxFrequency = 0;
  float rtgTarget = noValue;
  float rtgMeasured = noValue;
  float responseLimit = noValue;
  float ein = noValue;
  std::int16_t f1 = -999;
  std::int16_t f2 = -999;
  float hfaSplits = noValue;
  float rsets = noValue;
  // F1 and F2 are the bounds "below" and "above" that the coupler-test
  // window wrote for a test it stored, not values the analyzer reported.
  bool frequencyLimitsAsBounds = false;
  float batteryCurrent = noValue;
  std::array<std::int16_t, 3> distortionFrequency{-999, -999, -999};
  std::array<std::int16_t, 3> distortionSourceLevel{-999, -999, -999};
  std::array<float, 3> thd{noValue, noValue, noValue};
  std::array<AnsiCurve, 3> curves{};
  std::array<AnsiIOCurve, 5> ioCurves{};
  std::array<AnsiAttackRelease, 5> attackRelease{};
  bool operator==(const AnsiMeasuredValues&) const = default;
};

// The settings of a session that the analyzer's read-out may rewrite.
struct AnsiTestSettings {
  // The session's one ear, 1 right, 2 left: what the settings window shows,
  // the analyzer is told and the status bar and the report say.
  std::int32_t ear = 2;
  std::int32_t ansiType = ansi2003;
  std::int32_t aidType = aidAgc;
  std::int32_t hfaSelection = 1;
  std::int32_t noiseReduction = 0;
  bool telecoil = false;
  bool battery = false;
  std::int32_t batteryType = 0;
  bool check12dB = false;
  bool agcSwitching = false;
  bool io250 = false;
  bool io500 = false;
  bool io1k = false;
  bool io2k = true;
  bool io4k = false;
  bool operator==(const AnsiTestSettings&) const = default;
};

struct AnsiSession : AnsiTestSettings, AnsiMeasuredValues {
  std::string testName;
  std::int32_t sessionStatus = 0;
  bool measurementsCleared = true;
  std::string ansiTestName;
  std::array<std::string, 3> defaultCurveLabel{};

  std::string operatorName;
  std::string notes;
  std::string testDate;  // YYYY-MM-DD
  std::string testTime;  // HH:MM:SS
  // When the measurements shown were read, and whether the last run (the
  // measuring window's or Get's) read nothing.
  ShownRun shownRun;

  std::int32_t clientCode = 0;
  std::string clientFirstName, clientLastName, clientNumber;
  std::string clientAddress, clientCity, clientState, clientZipCode, clientCountry;
  std::string clientBirthDate;

  // The client-aid row the session's test belongs to; 0 when there is none.
  std::int32_t clientAidCode = 0;
  // The ear as the aid's row holds it; a session started for the aid takes
  // the ear it names (readSessionOwner).
  std::string aidEarText;
  std::int32_t aidClientCode = -1;
  std::string aidManufacturer, aidModel, aidSerialNo, aidStyle;
  std::string aidBatteryTypeText, aidBatterySizeText;
  bool aidInfoSaveAsDefault = false;

  std::string analyzerManufacturer, analyzerModel, analyzerSerialNo;
  bool analyzerInfoSaveAsDefault = true;
  bool analyzerInfoGetOnConnection = true;
  // The model code the last identification of the session's analyzer gave.
  std::int16_t analyzerModelCode = -1;

  // The flags of the coupler-test windows for the session's test.
  bool couplerTestIsNew = true;
  bool couplerTestSavedFlag = false;

  // Picture paths set when a session starts.
  std::array<std::string, 12> curveNumberPicture{};
  std::array<std::string, 3> curveSymbolPicture{};
  std::array<std::string, 5> ioNumberBoldPicture{};
  std::array<std::string, 5> ioNumberPicture{};

  AnsiMeasuredValues& measured() { return *this; }
  const AnsiMeasuredValues& measured() const { return *this; }
  AnsiTestSettings& settings() { return *this; }
  const AnsiTestSettings& settings() const { return *this; }
};

AnsiSession& ansiSession();

// ---- the two default records ----

struct GeneralTestDefaults {
  std::string testName = "Hearing Aid Test";
  std::int32_t currentEar = 2;
  std::int32_t analyzerAidType = 1;
  std::int32_t noiseReduction = 0;
  std::string analyzerManufacturer = "Zentrick Electronics, Inc.";
  std::string analyzerModel = "Q3K";
  std::string analyzerSerialNo = "0000000";
  bool analyzerInfoSaveAsDefault = true;
  bool analyzerInfoGetOnConnection = true;
  std::string aidManufacturer;
  std::string aidModel;
  std::string aidSerialNo = "0000000";
  std::string aidStyle = "BTE";
  std::int16_t aidBatterySize = 0;
  std::int16_t aidBatteryType = 0;
  bool aidInfoSaveAsDefault = false;
};

struct AnsiDefaults {
  std::string testName = "ANSI Test";
  std::array<std::string, 3> curveLabel{"OSPL90 -O-", "RESP -R-", "SPLITS -S-"};
  bool telecoil = false;
  bool battery = false;
  std::int16_t batteryType = 0;
  std::int32_t hfaSelection = 3;
  std::int32_t ansiType = 3;
  bool check12dB = false;
  bool agcSwitching = false;
  bool io250 = false;
  bool io500 = false;
  bool io1k = false;
  bool io2k = true;
  bool io4k = false;
};

struct AnsiDefaultRecords {
  GeneralTestDefaults general;
  AnsiDefaults ansi;
};
AnsiDefaultRecords& ansiDefaultRecords();

// ---- operations on the record ----

// Starts a session: reads the defaults, clears the measured data, applies
// the defaults with their range checks and sets the picture paths.
void initializeANSITestSession();
void getNewAnsiTestSessionDEFAULTS();
void readnewANSI_DEFAULTSessionSettings();
void writeToNewAnsiDEFAULTSessionSettings();
void SetNewAnsiTestSessionDEFAULTS();
void getNewAnsiTestSessionFACTORY_DEFAULTS();
void loadANSIPictures();

// Clears what the analyzer measured (the settings stay).
void initializeANSIMeasurementDATA();
// What the session window says after a run that read nothing (ShownRun.h);
// empty while the last run did not fail.
std::string failedRunNoticeOfSession();
// The same, and the notes, the save state and the test's date and time.
void initializeALLANSIMeasurementData();

// Clears measured values in place; the full-on gain input level and the
// frequency of the OSPL90 maximum keep theirs, as a fresh read writes them.
void clearMeasurements(AnsiMeasuredValues& values);

// Whether the values hold anything the analyzer measured: a point of a
// response or input/output curve, an attack or release time, or one of the
// measured results. The test set-up a read writes with every result (the
// distortion frequencies and input levels, the full-on gain input level) and
// the gain target are no measurement; a result of 0 is one.
bool holdsMeasurement(const AnsiMeasuredValues& values);

// While code fills the session window's controls the option handlers do
// nothing: that is graphEventFlags().suppressControlEvents, which the copy
// operations above set while they run.

}  // namespace orvalis::ansi
