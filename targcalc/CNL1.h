// The one NAL-NL1 calculator object of the library: every constant table of
// the prescription and the five working rows that carry state from one
// exported call to the next. The library frame keeps exactly one instance in
// static storage; nothing else holds state.
#pragma once

#include <cstdint>

namespace orvalis::targcalc {

constexpr int kBands = 19;         // third-octave bands 125 Hz .. 8000 Hz
constexpr int kAudiometric = 9;    // 250, 500, 1000, 1500, 2000, 3000, 4000, 6000, 8000 Hz
constexpr int kAidStyles = 4;
constexpr int kSoundFields = 4;    // rows in use; the REUR tables carry a fifth zero row
constexpr int kAgeGroups = 6;
constexpr int kTubingRows = 8;     // row 7 is "NONE"
constexpr int kVentRows = 7;       // row 6 is "NONE", offered by the fitting settings
constexpr int kNoVent = 6;
constexpr int kGainCoefRows = 15;
constexpr int kDiscrimCoefRows = 9;

class CNL1 {
public:
    CNL1();
    virtual ~CNL1();

    CNL1(const CNL1&) = delete;
    CNL1& operator=(const CNL1&) = delete;

    // Working rows start at zero and change only through their setters.
    double ChannelLevelOffset[kBands] = {};
    double CouplerToEarSim[kBands] = {};
    double MLE[kAidStyles][kSoundFields][kBands] = {};
    double RECDindiv[kBands] = {};
    double RECDbyAge[kAgeGroups][kBands] = {};
    double RECDstyleCorr[kBands] = {};
    double REDDindiv[kBands] = {};
    double REDDavg[kBands] = {};
    double REURavg[kSoundFields + 1][kBands] = {};
    double REURindiv[kBands] = {};
    double REURbyAge[kAgeGroups][kSoundFields + 1][kBands] = {};
    double SpeechSpectrum70[kBands] = {};
    double TubingTable[kTubingRows][kBands] = {};
    double CTband[kBands] = {};
    double VentOutTable[kVentRows][kBands] = {};
    double VentDirectTable[kVentRows][kBands] = {};
    int32_t LevelOffset = 0;
    int32_t BandFreq[kBands] = {};
    int32_t BandFreq2[kBands] = {};
    double DiscrimCoef[kDiscrimCoefRows][kBands] = {};
    double GainCoef[kGainCoefRows][kBands] = {};
};

// Maximum-output coefficients: the output limit of a band with threshold T is
// the larger of C*T + A and D*T + B.
struct MpoCoefficients {
    double A[kBands];
    double B[kBands];
    double C[kBands];
    double D[kBands];
};
extern const MpoCoefficients MPOCoef;

// The calculator of this loaded library.
CNL1& calculator();

}  // namespace orvalis::targcalc
