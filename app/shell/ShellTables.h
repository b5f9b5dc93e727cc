// Program-wide tables, picture paths and start-up settings of the shell: what
// the start-up fills once (ProjectLOAD, the defaults pass, the settings
// readers) and every screen and report then reads. One name per item.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/BaudTable.h"

namespace orvalis {

// The office, list and test sort orders: fragments of an ORDER BY clause as
// the settings file holds them (the query builder checks them before use).
struct SortOrderTexts {
  // "Office Sort Orders"
  std::string officeClient, officeAidModel, officeAid, officeManufacturer, officeInstrument, officePersonnel,
      officeAidRepair, officeAvailableAids, officeClientsAids;
  // "List Sort Orders"
  std::string listClient, listAidModel, listManufacturer, listInstrument, listPersonnel, listAidRepair;
  // "Test Sort Orders"
  std::string testClient, testAid, testClientTests, testAidTests;
};

// Which curves a Q9K capture reads: chosen by the program (autoSelect), or
// exactly the marked ones. `curves` is indexed by the analyzer's curve number:
// 0..3 are curves 1..4, 4..12 reference curves 1..9.
struct Q9KMultiCurveSelections {
  static constexpr int kCurveCount = 13;
  bool autoSelect = true;
  std::array<bool, kCurveCount> curves{};

  // The marked curves' numbers, ascending: what a capture reads where the
  // program does not choose.
  std::vector<std::int16_t> markedCurveNumbers() const {
    std::vector<std::int16_t> numbers;
    for (int n = 0; n < kCurveCount; ++n)
      if (curves[static_cast<std::size_t>(n)]) numbers.push_back(static_cast<std::int16_t>(n));
    return numbers;
  }
};

// Names of the twelve curve slots of the response curves window, index 0..11
// for slots 1..12, and whether slot labels are built from them.
struct ResponseCurveNames {
  bool manual = false;
  std::array<std::string, 12> names = defaults();

  // "Curve " + (index + 1).
  static std::string defaultName(int index);
  static std::array<std::string, 12> defaults();
};

struct ShellTables {
  // ---- start values ------------------------------------------------------
  // True while the fitting window has the Office Manager add a client.
  bool newClientForFitting = false;
  char quoteChar = 0;
  char apostropheChar = 0;
  std::string picturesFolder;     // program folder + "/pictures/"
  std::string olderImportLogPath; // program folder + "/ImportOrvadosDB.txt"
  int mainMenuStartCounter = 0;
  int clientOutlinePageFirst = 0, clientOutlinePageLast = 0;
  int aidOutlinePageFirst = 0, aidOutlinePageLast = 0;

  // ---- picture and cursor paths ------------------------------------------
  std::string picMaskedAirRight, picMaskedAirLeft;
  std::string picRightAir, picLeftAir;
  std::string picRightAirRed, picLeftAirBlue;
  std::string picTargetUcl, picTargetLeftBone, picTargetRightBone;
  std::string picAidedR, picAidedL, picUnaidedR, picUnaidedL, picOtherR, picOtherL;
  std::string picMaskedBoneLeft, picMaskedBoneRight;
  std::string picTargetL, picTargetR;
  std::string picNoResponse;
  std::string picNoRespAirR, picNoRespBoneR, picNoRespAirL, picNoRespBoneL;
  std::string picNoRespMaskedAirR, picNoRespMaskedBoneR, picNoRespMaskedAirL, picNoRespMaskedBoneL;
  std::array<std::string, 12> curveSlotSymbols;
  struct MarkerPair {
    std::string bold, plain;
  };
  std::array<MarkerPair, 4> fittingCurveMarkers;
  std::string picRightBone, picLeftBone;
  std::string picUcl, picUcl2;
  std::string picLeftUclBlue, picRightUclRed;
  std::string picLtass, picNalSymbol;
  std::string curAudiogramCross;
  // Symbols of the audiogram screens that only the symbol-set switch sets.
  std::string picAudiogramUclRight, picAudiogramUclLeft;
  std::string picAudiogramRightAir, picAudiogramLeftAir;
  std::string picAudiogramMaskedAirRight, picAudiogramMaskedAirLeft;
  std::string picAudiogramMaskedBoneRight, picAudiogramMaskedBoneLeft;

  // ---- frequency and correction tables -----------------------------------
  std::array<std::int16_t, 19> thirdOctaveFrequencies{};
  std::array<std::int32_t, 13> audiogramFrequencies{};
  std::array<std::int32_t, 9> dslFrequencies{};
  std::array<std::int16_t, 10> graphFrequencies{};
  std::array<std::int16_t, 13> nalInputLevels{};  // dB SPL
  // Element [f * 5 + a]: frequency index f of dslFrequencies, age group a.
  std::array<float, 45> upperLimitAgeTable{};
  std::array<float, 9> upperLimitMeasuredOffset{};
  // Element i belongs to (i + 1) x 100 Hz.
  std::array<float, 80> compositeSpectrumANSI{};
  std::array<float, 80> compositeSpectrumICRA{};

  // ---- link settings ------------------------------------------------------
  std::array<BaudPair, 8> baudTable{};
  std::array<std::int32_t, 9> baudCodePerPort{};  // COM1..COM9
  bool autoBaudSearch = false;
  Q9KMultiCurveSelections q9kMultiCurveSelections;

  // ---- settings read at start by the defaults pass -------------------------
  SortOrderTexts sortOrderTexts;
  std::string generalTimeFormat;
  std::int16_t onlineRealEarCurveNumber = 0;
  // Audiogram display flags.
  bool showGraphLines = false;
  bool showGraphSymbols = false;
  bool patientRspSwitch = false;
  bool noRspOnMaxHL = false;
  bool eraseOnNoRsp = false;
  std::int32_t targetConversionRule = 0;
  ResponseCurveNames responseCurveNames;
};

ShellTables& shellTables();

// The audiogram group installs here the reset of its measurement-condition
// record; ProjectLOAD runs it before it sets any path.
std::function<void()>& audiogramConditionsReset();

// Gives the program-wide state its start values and fills the shared tables:
// open-window flags, quote characters, paths, outline pages, then the baud
// codes, the frequency tables, the Q9K selections and the composite spectra.
void ProjectLOAD();

// Fills the frequency and correction tables.
void SetGlobalVariables();

// Fills the two composite-signal spectra.
void assignCompositeSpectrums();

}  // namespace orvalis
