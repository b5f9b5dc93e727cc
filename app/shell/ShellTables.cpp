// Start values, picture paths and the constant tables shared by the screens.
#include "shell/ShellTables.h"

#include <cmath>
#include <exception>

#include "shell/MessageBox.h"
#include "shell/ProgramFolder.h"
#include "shell/SettingsReaders.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"

namespace orvalis {

std::string ResponseCurveNames::defaultName(int index) { return "Curve " + std::to_string(index + 1); }

// Also the default initialiser of ResponseCurveNames::names, so a fresh object already carries
// "Curve 1" to "Curve 12".
std::array<std::string, 12> ResponseCurveNames::defaults() {
  std::array<std::string, 12> names;
  for (int i = 0; i < 12; ++i) names[static_cast<std::size_t>(i)] = defaultName(i);
  return names;
}

ShellTables& shellTables() {
  static ShellTables tables;
  return tables;
}

// Returned by reference so that the owner can assign its function. Until then the stored function
// is empty, and calling an empty std::function throws, so test it first as ProjectLOAD does.
std::function<void()>& audiogramConditionsReset() {
  static std::function<void()> reset;
  return reset;
}

namespace {

void setPicturePaths(ShellTables& t) {
  // The names below are simply appended, so picturesFolder must already be set and end in a slash.
  // The reference stays good because nothing in this function assigns that member.
  const std::string& f = t.picturesFolder;
  t.picMaskedAirRight = f + "ucgen.bmp";
  t.picMaskedAirLeft = f + "kare.bmp";
  t.picRightAir = f + "OSymbol.bmp";
  t.picLeftAir = f + "XSymbol.bmp";
  t.picRightAirRed = f + "OSymbolRED.gif";
  t.picLeftAirBlue = f + "XSymbolBLUE.gif";
  t.picTargetUcl = f + "U.bmp";
  t.picTargetLeftBone = f + "buyuktur.bmp";
  t.picTargetRightBone = f + "Kucuktur.bmp";
  t.picAidedR = f + "AidedR.bmp";
  t.picAidedL = f + "AidedL.bmp";
  t.picUnaidedR = f + "UnAidedR.bmp";
  t.picUnaidedL = f + "UnAidedL.bmp";
  t.picOtherR = f + "otherR.bmp";
  t.picOtherL = f + "otherL.bmp";
  t.picMaskedBoneLeft = f + "AyirL.bmp";
  t.picMaskedBoneRight = f + "AyirR.bmp";
  t.picTargetL = f + "TargetL.bmp";
  t.picTargetR = f + "TargetR.bmp";
  t.picNoResponse = f + "NoResp.bmp";
  t.picNoRespAirR = f + "NOhtlAR.bmp";
  t.picNoRespBoneR = f + "NOhtlBR.bmp";
  t.picNoRespAirL = f + "NOhtlAL.bmp";
  t.picNoRespBoneL = f + "NOhtlBL.bmp";
  t.picNoRespMaskedAirR = f + "NOMskAR.bmp";
  t.picNoRespMaskedBoneR = f + "NOMskBR.bmp";
  t.picNoRespMaskedAirL = f + "NOMskAL.bmp";
  t.picNoRespMaskedBoneL = f + "NOMskBL.bmp";
  // Slot 1's number has always been a GIF; the others are bitmaps.
  t.curveSlotSymbols[0] = f + "Num1.gif";
  // The slot number is one more than the index: n = 2 fills element 1 with "Num2.bmp".
  for (int n = 2; n <= 12; ++n) t.curveSlotSymbols[static_cast<std::size_t>(n - 1)] = f + "Num" + std::to_string(n) + ".bmp";
  for (int n = 1; n <= 4; ++n) {
    auto& pair = t.fittingCurveMarkers[static_cast<std::size_t>(n - 1)];
    pair.bold = f + "Num" + std::to_string(n) + "Bold.bmp";
    // For marker 1 this is "Num1.bmp", while slot symbol 1 above is "Num1.gif", so the pictures
    // folder needs both files.
    pair.plain = f + "Num" + std::to_string(n) + ".bmp";
  }
  t.picRightBone = f + "kucuktur.bmp";
  t.picLeftBone = f + "buyuktur.bmp";
  t.picUcl = f + "U.gif";
  t.picUcl2 = f + "U.gif";
  t.picLeftUclBlue = f + "UBLUE.gif";
  t.picRightUclRed = f + "URED.gif";
  t.picLtass = f + "LTASS.bmp";
  t.picNalSymbol = f + "NSymbol.bmp";
  t.curAudiogramCross = f + "H_CROSS.cur";
}

}  // namespace

// An exception that reaches this level is shown in a message box and the remaining steps are
// skipped, leaving their values as they were. SetGlobalVariables and assignCompositeSpectrums
// catch their own standard exceptions, so a failure in the first does not keep the second from
// running.
void ProjectLOAD() {
  ShellTables& t = shellTables();
  try {
    ShellState& state = shellState();
    state.testMenuLoaded = false;
    state.audiogramWindowLoaded = false;
    state.fittingWindowLoaded = false;
    state.aidWindowLoaded = false;

    // The first pair of parentheses fetches the stored function, the last pair runs it. If nothing
    // has been installed by now, the reset is silently left out.
    if (audiogramConditionsReset()) audiogramConditionsReset()();

    t.newClientForFitting = false;
    t.quoteChar = '"';
    t.apostropheChar = '\'';

    std::string folder = programFolder().string();
    // Must come before setPicturePaths, which builds the picture names from this folder, slash
    // included.
    t.picturesFolder = folder + "/pictures/";
    t.olderImportLogPath = folder + "/ImportOrvadosDB.txt";
    t.mainMenuStartCounter = 0;

    setPicturePaths(t);

    t.clientOutlinePageFirst = 0;
    t.clientOutlinePageLast = t.clientOutlinePageFirst + 30;
    t.aidOutlinePageFirst = 0;
    t.aidOutlinePageLast = t.aidOutlinePageFirst + 30;

    GetBaudRates();
    SetGlobalVariables();
    getQ9KMultiCrvSelections();
    assignCompositeSpectrums();
  } catch (const std::exception& e) {
    messageBox(std::string("ProjectLOAD_ERR: ") + e.what());
  }
}

// Each table is assigned whole rather than appended to, so a second call gives the same contents.
void SetGlobalVariables() {
  ShellTables& t = shellTables();
  try {
    t.thirdOctaveFrequencies = {125,  160,  200,  250,  315,  400,  500,  630,  800, 1000,
                                1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000};
    t.audiogramFrequencies = {125, 250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000, 12000, 16000};
    // This order is also the row order of the two upper-limit tables below. Index 4 is 1500 Hz, so
    // age group 4 reads element 4 * 5 + 4 = 24 of the age table, 10.0, and element 4 of the
    // measured offsets, 6.4. Reordering the frequencies means reordering both tables.
    t.dslFrequencies = {250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000};
    t.graphFrequencies = {250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000};
    // Gives 40, 45 and so on up to 40 + 5 * 12 = 100.
    for (std::size_t i = 0; i < t.nalInputLevels.size(); ++i)
      t.nalInputLevels[i] = static_cast<std::int16_t>(40 + 5 * i);
    // Rows: the nine DSL frequencies; columns: the five age groups.
    t.upperLimitAgeTable = {
        22.2f, 24.1f, 20.8f, 19.6f, 19.0f,  // 250
        18.2f, 18.6f, 16.2f, 16.4f, 13.0f,  // 500
        15.7f, 15.6f, 14.4f, 14.2f, 10.0f,  // 750
        15.7f, 15.3f, 14.5f, 12.5f, 9.0f,   // 1000
        16.8f, 16.0f, 15.5f, 14.3f, 10.0f,  // 1500
        20.7f, 20.4f, 19.4f, 18.9f, 15.0f,  // 2000
        23.3f, 20.9f, 20.3f, 18.8f, 16.0f,  // 3000
        23.5f, 20.4f, 18.1f, 16.9f, 15.0f,  // 4000
        24.7f, 17.8f, 17.7f, 17.1f, 16.0f,  // 6000
    };
    t.upperLimitMeasuredOffset = {15.1f, 8.8f, 5.7f, 4.9f, 6.4f, 11.0f, 8.0f, 5.0f, 6.6f};
  } catch (const std::exception& e) {
    messageBox(std::string("SetGlobalVariables_Error: ") + e.what());
  }
}

void assignCompositeSpectrums() {
  ShellTables& t = shellTables();
  try {
    for (std::size_t i = 0; i < t.compositeSpectrumANSI.size(); ++i) {
      double f = static_cast<double>(i + 1) * 100.0;
      // A level of -11 dB that rolls off around 900 Hz. At 100 Hz it is -11.053; at 900 Hz the
      // logarithm is of 2, which gives -14.010; far above that the level drops by about 6 dB per
      // octave.
      double level = -11.0 - 10.0 * std::log10(1.0 + (f / 900.0) * (f / 900.0));
      // Rounded to three decimals while still a double, then narrowed, so the float is the one
      // closest to the rounded figure.
      t.compositeSpectrumANSI[i] = static_cast<float>(roundHalfEven(level, 3));
    }
    // These levels are a fixed list, not a formula. Element 0 is 100 Hz and element 79 is 8000 Hz,
    // so the flat start of -8.5705 covers 100 to 500 Hz.
    t.compositeSpectrumICRA = {
        -8.5705f,  -8.5705f,  -8.5705f,  -8.5705f,  -8.5705f,  -10.5705f, -12.5705f, -14.0705f, -15.5705f, -17.0705f,
        -18.3205f, -19.5705f, -20.5705f, -21.5705f, -22.5705f, -23.5705f, -24.4205f, -25.3205f, -26.0705f, -27.0705f,
        -27.6705f, -28.3705f, -28.7705f, -29.5705f, -30.0705f, -30.5705f, -31.0705f, -31.5705f, -32.0705f, -32.5705f,
        -32.9455f, -33.3205f, -33.9705f, -34.3705f, -34.6955f, -34.8205f, -35.1705f, -35.5705f, -35.9705f, -36.3205f,
        -36.6018f, -36.8830f, -37.1643f, -37.4455f, -37.7268f, -38.0080f, -38.2893f, -38.5705f, -38.8205f, -39.0705f,
        -39.3205f, -39.5705f, -39.8205f, -40.0705f, -40.3205f, -40.5705f, -40.8455f, -41.1205f, -41.3955f, -41.6705f,
        -41.9205f, -42.1705f, -42.4205f, -42.6705f, -42.8705f, -43.0705f, -43.2705f, -43.4705f, -43.6705f, -43.8705f,
        -44.0405f, -44.2105f, -44.3805f, -44.5505f, -44.7205f, -44.8905f, -45.0605f, -45.2305f, -45.4005f, -45.5705f,
    };
  } catch (const std::exception& e) {
    messageBox(std::string("assignCompositeSpectrums: ") + e.what());
  }
}

}  // namespace orvalis
