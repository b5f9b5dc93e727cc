/*
 * Holds fixed lists of codes with their names and hands them out as tables of rows. Functions
 * build the lists, and codeTables() gathers three of them, each with its names, in a static made
 * at the first call. curveTypeName searches a list of its own from the same builder, so a name it
 * gives agrees with the CurveType table. The service types stand apart and are reached only
 * through serviceTypeRows().
 */
#include "db/CodeTables.h"

namespace orvalis::db {

namespace {

// The codes jump from 17 to 20, so a row's position does not give its code: index 17 holds code
// 20. Look rows up by code.
std::vector<CodeRow> testTypeRows() {
  return {{1, "Audiogram"},         {2, "SingleCurve"},       {3, "MultiCurve"},
          {4, "ANSI S3.22 - 1987"}, {5, "Ansi S3.42 - 1992"}, {6, "Ansi S3.22 - 1996"},
          {7, "IEC test"},          {8, "JIS test"},          {9, "ISI test"},
          {10, "Probe"},            {11, "target"},           {12, "Limit"},
          {13, "ACIC test"},        {14, "RealEar"},          {15, "DSL/NAL Test"},
          {16, "DSL Test (Only)"},  {17, "NAL Test (Only)"},  {20, "ANSI S3.22 - 2003"},
          {21, "Coupler Directional"}};
}

// Gives exactly 128 rows, code n at index n - 1. A name does not identify a code: "SSPL90" belongs
// to 9, 77, 81 and 91, among others that carry it on.
std::vector<CodeRow> curveTypeRows() {
  // Codes without a name of their own carry the name of the nearest lower
  // code that has one; every code from 1 to 128 has a row.
  const std::vector<CodeRow> named = {
      {1, "Sngl"},
      {2, "Aided"},
      {3, "Unaided"},
      {4, "InsGain"},
      {5, "Target"},
      {6, "SatRsp"},
      {7, "LowerL"},
      {8, "UpperL"},
      {9, "SSPL90"},
      {10, "Response"},
      {11, "FOG"},
      {12, "RspLim"},
      {13, "Level"},
      {14, "UCL"},
      {15, "MCL"},
      {16, "Air"},
      {17, "Bone"},
      {18, "Reference Crv"},
      {19, "Curve"},
      {20, "Unknown"},
      {21, "SF B. Unaided"},
      {22, "SF L. Unaided"},
      {23, "SF R. Unaided"},
      {24, "SF B. Aided"},
      {25, "SF L. Aided"},
      {26, "SF R. Aided"},
      {27, "SF B. Other"},
      {28, "SF L. Other"},
      {29, "SF R. Other"},
      {30, "R. Air HTL"},
      {31, "R. Air Masked"},
      {32, "R. UCL"},
      {33, "R. Bone HTL"},
      {34, "R.Bone Masked"},
      {35, "L. Air HTL"},
      {36, "L. Air Masked"},
      {37, "L. UCL"},
      {38, "L. Bone HTL"},
      {39, "L. Bone Masked"},
      {40, "R. Air Mask Level"},
      {41, "R. Bone Mask Level"},
      {42, "L. Air Mask Level"},
      {43, "L. Bone Mask Level"},
      {51, "R. Target"},
      {52, "L. Target"},
      {60, "Ansi92 I/O"},
      {61, "Ansi92"},
      {70, "I/O 250"},
      {71, "I/O 500"},
      {72, "I/O 1K"},
      {73, "I/O 2K"},
      {74, "I/O 4K"},
      {75, "I/O Crv"},
      {76, "SPLITS"},
      {77, "SSPL90"},
      {78, "Response"},
      {80, "I/O Crv"},
      {81, "SSPL90"},
      {82, "Response"},
      {90, "I/O Crv"},
      {91, "SSPL90"},
      {92, "Response"},
      {93, "FOG"},
      {94, "REUR"},
      {95, "REAR"},
      {96, "REIR"},
      {97, "R. Target IG"},
      {98, "SPL_Aid"},
      {101, "Ins_Gain"},
      {104, "L. Target IG"},
      {105, "Audiogram"},
      {106, "NoData"},
      {110, "RealEar"},
      {114, "Vis. Spc. Last"},
      {115, "Vis. Spc. Average"},
      {116, "Vis. Spc. Standard Deviation"},
      {117, "Upper Standard Deviation"},
      {118, "Lower Standard Deviation"},
      {119, "Vis.Spc Maximum"},
      {120, "Vis.Spc Minimum"},
      {121, "Vis.Spc Reference"},
      {122, "HTL (dB SPL)"},
      {123, "LOW T (dB SPL)"},
      {124, "MID T (dB SPL)"},
      {125, "HIGH T (dB SPL)"},
      {126, "UCL (dB SPL)"},
      {127, "Polar Test (dBSPL)"},
      {128, "Polar Difference (dBGain)"},
  };
  std::vector<CodeRow> rows;
  std::size_t next = 0;
  std::string current;
  // Walks the codes and the named list side by side. The list must stay in ascending order without
  // duplicates, since next moves on only when its code comes up: an entry out of order would never
  // match, and it and everything after it would be lost. Code 1 must have a name, or the first
  // rows would be empty.
  for (int code = 1; code <= 128; ++code) {
    // Code 43 sets "L. Bone Mask Level"; 44 to 50 find no entry of their own and keep it, until 51
    // sets "R. Target". The bounds check matters if the list ends before 128, when the last name
    // is carried to the end.
    if (next < named.size() && named[next].code == code) current = named[next++].name;
    rows.push_back({code, current});
  }
  return rows;
}

// Two runs of codes, 1 to 41 and 101 to 113, with nothing between, so index 41 holds code 101. The
// blank at the end of that row's name is part of the text, and a comparison with the trimmed name
// would fail.
std::vector<CodeRow> dslDataTypeRows() {
  return {{1, "DSLAudThHL"},
          {2, "DSLAudULHLp"},
          {3, "DSLAudULHLm"},
          {4, "DSLAudExponent"},
          {5, "DSLAudRECD"},
          {6, "DSLAudREUG"},
          {7, "DSLAudREDD"},
          {8, "DSLAudThSPL_RE"},
          {9, "DSLAudULSplP_RE"},
          {10, "DSLAudULSplM_RE"},
          {11, "DSLMidLSoftP_Coup"},
          {12, "DSLMidLSoftM_Coup"},
          {13, "DSLMidLMedP_Coup"},
          {14, "DSLMidLMedM_Coup"},
          {15, "DSLMidLLoudP_Coup"},
          {16, "DSLMidLLoudM_Coup"},
          {17, "DSLHiLMaxP_Coup"},
          {18, "DSLHiLMaxM_Coup"},
          {19, "DSLHiLOutP_Coup"},
          {20, "DSLHiLOutM_Coup"},
          {21, "DSLMidLSoftP_RE"},
          {22, "DSLMidLSoftM_RE"},
          {23, "DSLMidLMedP_RE"},
          {24, "DSLMidLMedM_RE"},
          {25, "DSLMidLLoudP_RE"},
          {26, "DSLMidLLoudM_RE"},
          {27, "DSLHiLMaxP_RE"},
          {28, "DSLHiLMaxM_RE"},
          {29, "DSLHiLOutP_RE"},
          {30, "DSLHiLOutM_RE"},
          {31, "DSLHiLAidedSFThP"},
          {32, "DSLHiLAidedSFThM"},
          {33, "DSLSpectrumSSPL"},
          {34, "DSLSpectrumFOG"},
          {35, "DSLSpectrumUserGain"},
          {36, "DSLSpectrumCompratio"},
          {37, "DSLAudThSPL_Coup"},
          {38, "DSLAudULSplP_Coup"},
          {39, "DSLAudULSplM_Coup"},
          {40, "DSLAudThBCHL"},
          {41, "DSLOtherDataType"},
          {101, "NAL_REspl_tg "},
          {102, "NAL_REgain_tg"},
          {103, "NAL_REInsertionGain_tg"},
          {104, "NAL_REspl_meas"},
          {105, "NAL_REgain_meas"},
          {106, "NAL_REInsertionGain_meas"},
          {107, "NAL_2ccspl_tg"},
          {108, "NAL_2ccgain_tg"},
          {109, "NAL_2ccInsertionGain_tg"},
          {110, "NAL_2ccspl_meas"},
          {111, "NAL_2ccgain_meas"},
          {112, "NAL_2ccInsertionGain_meas"},
          {113, "NAL_REUnaidedGain_meas"}};
}

}  // namespace

// The rows are built once and shared, so callers may keep the reference for as long as the program
// runs. The curve types come with their gaps already filled, 128 rows in all.
const std::vector<CodeTable>& codeTables() {
  static const std::vector<CodeTable> tables = {
      {"Test Type", "TstTypeNo", "TestType", testTypeRows()},
      {"CurveType", "CCode", "CType", curveTypeRows()},
      {"DSLDataType", "DSLDataTypeNo", "DSLDataType", dslDataTypeRows()},
  };
  return tables;
}

// Each code from 1 to 128 finds a row, a carried name included: 45 gives "L. Bone Mask Level".
// Zero, negative codes and those above 128 get a made-up text instead of an error, so 129 gives
// "Curve type 129".
std::string curveTypeName(int code) {
  static const std::vector<CodeRow> rows = curveTypeRows();
  for (const CodeRow& row : rows)
    if (row.code == code) return row.name;
  return "Curve type " + std::to_string(code);
}

// These rows are not among codeTables(), so code that goes through that list does not meet them.
// The name of code 2 ends in a blank, which counts when names are compared.
const std::vector<CodeRow>& serviceTypeRows() {
  static const std::vector<CodeRow> rows = {{1, "New Audiological Test"}, {2, "Audiological Test Follow Up "},
                                            {3, "Hearing Aid Purchase"},  {4, "Hearing Aid Repair"},
                                            {5, "Hearing Aid Test"},      {6, "Hearing Aid Fitting"}};
  return rows;
}

}  // namespace orvalis::db
