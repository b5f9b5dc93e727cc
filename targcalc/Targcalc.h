// Targcalc: the NAL-NL1 calculator library.
//
// Forty-two plain C functions over one calculator object that lives from the
// load of the library to its unload. Every function returns 0; results travel
// through the arrays the caller passes. Levels, gains and thresholds are in dB.
//
// Shapes of the arguments:
//   threshold record (ac, bc, acOther): 9 int32 hearing levels at 250, 500, 1000,
//     1500, 2000, 3000, 4000, 6000 and 8000 Hz; 999 marks a missing threshold.
//   band row: 19 doubles, third-octave bands 125 Hz .. 8000 Hz; 999.0 in an output
//     row marks a band without a value.
//   nine-frequency row: 9 doubles at the audiometric frequencies above.
//   channel row: indexed 1 .. channels; element 0 is not a channel (the
//     cross-over row keeps 0 there and 10000 at element `channels`).
//   curve row: one value per 1 dB input step from levelFrom to levelTo.
//
// Rows kept between calls, each changed only by its setter: the individual RECD
// (SetRECDindiv, SetRECDindiv9), REUR (SetREURindiv, SetREURindiv9) and REDD
// (SetREDDindiv, SetREDDindiv9), the channel level offsets (setBWC) and the
// compression thresholds (CompressionThreshold). Callers run, for an ear:
// the transform setters, CrossOverFrequencies then setBWC, CompressionThreshold,
// then any gain, curve, output-limit or aided-threshold function.
//
// Indices outside their tables (channels 1..4, style 0..3, tubing 0..7, vent
// 0..6 where 6 is "NONE", band 0..18) are held to the table's bounds.
#pragma once

#include <cstdint>

#if defined(TARGCALC_BUILDING)
#define TARGCALC_API __attribute__((visibility("default")))
#else
#define TARGCALC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// 1. Library version: 1, 8.
TARGCALC_API int32_t dllVersion(int32_t* major, int32_t* minor);

// 2, 3. RECD per band or at the nine frequencies: source 0 the average of the
// age on birthDate, 1 the adult average, other values the RECD in force.
TARGCALC_API int32_t GetRECDindiv(double* out19, int32_t recdMode, int32_t source, int32_t birthDate,
                                  int32_t style, int32_t tubing, int32_t vent);
TARGCALC_API int32_t GetRECDindiv9(double* out9, int32_t recdMode, int32_t source, int32_t birthDate,
                                   int32_t style, int32_t tubing, int32_t vent);

// 4. Binaural correction of one band.
TARGCALC_API int32_t GetT(double* out, int32_t numAids, int32_t acBand, int32_t acOtherBand,
                          double level, double gain);

// 5. Insertion gain formula of one band.
TARGCALC_API int32_t GetReir(double* out, int32_t band, int32_t threshold, double threeFreqAvg,
                             double level, double ctLevel, int32_t gap, int32_t acBand,
                             int32_t acOtherBand, int32_t numAids);

// 6. Real-ear insertion gain per band; inputsEcho[7] receives level, limiting,
// channels, orientation, refPosition, numAids and perBandLevel as passed.
TARGCALC_API int32_t RealEarInsertionGain(int32_t* inputsEcho, double* out19, const int32_t* ac,
                                          const int32_t* bc, int32_t level, int32_t limiting,
                                          int32_t channels, int32_t orientation, int32_t refPosition,
                                          const int32_t* acOther, int32_t numAids,
                                          int32_t perBandLevel);

// 7. Real-ear aided gain per band.
TARGCALC_API int32_t RealEarAidedGain(double* out19, const int32_t* ac, const int32_t* bc, int32_t level,
                                      int32_t orientation, int32_t refPosition, int32_t limiting,
                                      int32_t channels, const int32_t* acOther, int32_t numAids,
                                      uint8_t fixLimit, int32_t limitLevel, int32_t perBandLevel);

// 8. 2cc coupler gain per band; ventFlags[19] marks bands dominated by the vent.
TARGCALC_API int32_t TccCouplerGain(double* out19, const int32_t* ac, const int32_t* bc, int32_t level,
                                    int32_t orientation, int32_t refPosition, int32_t limiting,
                                    int32_t channels, int32_t reurSource, int32_t style,
                                    const int32_t* acOther, int32_t numAids, uint8_t fixLimit,
                                    int32_t limitLevel, int32_t tubing, int32_t vent, int32_t recdMode,
                                    int32_t* ventFlags19, int32_t perBandLevel);

// 9. Ear-simulator gain per band.
TARGCALC_API int32_t EarSimulatorGain(double* out19, const int32_t* ac, const int32_t* bc, int32_t level,
                                      int32_t orientation, int32_t refPosition, int32_t limiting,
                                      int32_t channels, int32_t reurSource, int32_t style,
                                      const int32_t* acOther, int32_t numAids, int32_t tubing,
                                      int32_t vent, int32_t recdMode, int32_t* ventFlags19,
                                      int32_t perBandLevel);

// 10. Real-ear input/output curve of one band, limited and unlimited.
TARGCALC_API int32_t RealEarInputOutputCurve(double* limited, double* unlimited, const int32_t* ac,
                                             const int32_t* bc, int32_t band, int32_t levelFrom,
                                             int32_t levelTo, int32_t orientation, int32_t refPosition,
                                             int32_t limiting, int32_t channels, int32_t reurSource,
                                             const int32_t* acOther, int32_t numAids);

// 11, 12. 2cc coupler and ear-simulator input/output curves of one band (at
// most 100 input steps); ventFlags receives one flag per step.
TARGCALC_API int32_t TccInputOutputCurve(double* limited, double* unlimited, const int32_t* ac,
                                         const int32_t* bc, int32_t band, int32_t levelFrom,
                                         int32_t levelTo, int32_t orientation, int32_t refPosition,
                                         int32_t limiting, int32_t channels, int32_t reurSource,
                                         int32_t style, const int32_t* acOther, int32_t numAids,
                                         int32_t tubing, int32_t vent, int32_t recdMode,
                                         int32_t* ventFlags);
TARGCALC_API int32_t EarSimulatorInputOutputCurve(double* limited, double* unlimited, const int32_t* ac,
                                                  const int32_t* bc, int32_t band, int32_t levelFrom,
                                                  int32_t levelTo, int32_t orientation,
                                                  int32_t refPosition, int32_t limiting,
                                                  int32_t channels, int32_t reurSource, int32_t style,
                                                  const int32_t* acOther, int32_t numAids,
                                                  int32_t tubing, int32_t vent, int32_t recdMode,
                                                  int32_t* ventFlags);

// 13. Aided speech band levels with peaks and valleys, and the thresholds in SPL.
TARGCALC_API int32_t Speech_o_Gram(double* speech19, double* peaks19, double* valleys19,
                                   double* thresholdSpl19, const int32_t* ac, const int32_t* bc,
                                   double level, int32_t orientation, int32_t refPosition,
                                   const int32_t* acOther, int32_t numAids, int32_t perBandLevel);

// 14. Aided thresholds per band; ct19 is the row CompressionThreshold hands back.
TARGCALC_API int32_t AidedThreshold(double* out19, const int32_t* ac, const int32_t* bc,
                                    const double* ct19, int32_t reddMode, const int32_t* acOther,
                                    int32_t numAids);

// 15, 16, 17. REUR: store (source 0 the caller's values, else the average of
// the age), read (source 1 the average of the age, else the REUR in force).
TARGCALC_API int32_t SetREURindiv(const double* values19, int32_t source, int32_t birthDate,
                                  int32_t orientation, int32_t refPosition);
TARGCALC_API int32_t GetREURindiv(double* out19, int32_t source, int32_t birthDate, int32_t orientation,
                                  int32_t refPosition);
TARGCALC_API int32_t GetREURindiv9(double* out9, int32_t source, int32_t birthDate, int32_t orientation,
                                   int32_t refPosition);

// 18. Stores the individual RECD.
TARGCALC_API int32_t SetRECDindiv(const double* values19);

// 19. Cross-over frequencies in Hz (elements 0 .. channels) and the channel of
// every band.
TARGCALC_API int32_t CrossOverFrequencies(double* crossOvers, int32_t channels, const int32_t* ac,
                                          const int32_t* bc, int32_t* bandChannel19);

// 20. Band index of each channel's centre, as doubles in elements 1 .. channels.
TARGCALC_API int32_t CenterFrequencies(double* centreBands, const double* crossOvers, int32_t channels);

// 21. Stores the compression thresholds and hands them back in the caller's terms.
TARGCALC_API int32_t CompressionThreshold(double* ct19, int32_t perBandLevel, int32_t ctReference,
                                          int32_t ctLevel, int32_t style, int32_t orientation,
                                          int32_t refPosition, const uint8_t* useCtLevel19);

// 22. Compression ratio per channel (crossOvers is not used).
TARGCALC_API int32_t CompressionRatio(double* out, int32_t channels, const double* crossOvers,
                                      const int32_t* centreBands, const int32_t* ac, const int32_t* bc,
                                      int32_t orientation, int32_t refPosition, int32_t limiting,
                                      const int32_t* acOther, int32_t numAids);

// 23. Gain per channel at its centre band: kind 0 insertion, 1 real-ear aided,
// 2 2cc coupler, 3 ear simulator.
TARGCALC_API int32_t GainAt(double* out, int32_t level, int32_t channels, int32_t perBandLevel,
                            int32_t kind, const int32_t* centreBands, const int32_t* ac,
                            const int32_t* bc, int32_t orientation, int32_t refPosition,
                            int32_t limiting, int32_t reurSource, int32_t style,
                            const int32_t* acOther, int32_t numAids, int32_t tubing, int32_t vent,
                            int32_t recdMode);

// 24, 25. GainAt at 50 and at 80 dB; centreBands holds 5 doubles.
TARGCALC_API int32_t Gain50(double* out, int32_t channels, int32_t perBandLevel, int32_t kind,
                            const double* centreBands5, const int32_t* ac, const int32_t* bc,
                            int32_t orientation, int32_t refPosition, int32_t limiting,
                            int32_t reurSource, int32_t style, const int32_t* acOther, int32_t numAids,
                            int32_t tubing, int32_t vent, int32_t recdMode);
TARGCALC_API int32_t Gain80(double* out, int32_t channels, int32_t perBandLevel, int32_t kind,
                            const double* centreBands5, const int32_t* ac, const int32_t* bc,
                            int32_t orientation, int32_t refPosition, int32_t limiting,
                            int32_t reurSource, int32_t style, const int32_t* acOther, int32_t numAids,
                            int32_t tubing, int32_t vent, int32_t recdMode);

// 26. Stores the channel layout as per-band level offsets.
TARGCALC_API int32_t setBWC(int32_t channels, const double* crossOvers);

// 27. Maximum output per band: real-ear SPL (asCoupler 0) or 2cc SSPL.
TARGCALC_API int32_t getMPO(double* out19, int32_t asCoupler, const int32_t* ac, const int32_t* bc,
                            int32_t channels, int32_t limiting);

// 28. The audiogram rows over the 19 bands.
TARGCALC_API int32_t GetConversion(double* thresholdAsDouble19, int32_t* threshold19, int32_t* gap19,
                                   int32_t* acBand19, int32_t* acOtherBand19, const int32_t* ac,
                                   const int32_t* bc, const int32_t* acOther);

// 29 .. 32. REDD: read or store (source 1 the average, else the REDD in force
// or the caller's values).
TARGCALC_API int32_t GetREDDindiv(double* out19, int32_t source);
TARGCALC_API int32_t GetREDDindiv9(double* out9, int32_t source);
TARGCALC_API int32_t SetREDDindiv(const double* values19, int32_t source);
TARGCALC_API int32_t SetREDDindiv9(const double* values9, int32_t source);

// 33. Stores the REUR from nine values (source 1: the average of the age).
TARGCALC_API int32_t SetREURindiv9(const double* values9, int32_t source, int32_t birthDate,
                                   int32_t orientation, int32_t refPosition);

// 34. Stores the individual RECD from nine values.
TARGCALC_API int32_t SetRECDindiv9(const double* values9);

// 35. Microphone location effect.
TARGCALC_API int32_t GetMLE(double* out19, int32_t style, int32_t orientation, int32_t refPosition);

// 36. Average REDD minus average REUR, the channel level offsets in force and
// the ear-simulator minus coupler values.
TARGCALC_API int32_t ReturnValues(double* reddMinusReur19, double* levelOffsets19,
                                  double* earSimOffsets19, int32_t orientation, int32_t refPosition);

// 37. The compression thresholds in force, as stored.
TARGCALC_API int32_t ReturnCtValues(double* out19);

// 38 .. 41. Tubing and vent effects per band or at the nine frequencies.
TARGCALC_API int32_t GetTubing(double* out19, int32_t tubing);
TARGCALC_API int32_t GetTubing9(double* out9, int32_t tubing);
TARGCALC_API int32_t GetVentOut(double* out19, int32_t vent);
TARGCALC_API int32_t GetVentOut9(double* out9, int32_t vent);

// 42. Predicted speech-discrimination flag per band.
TARGCALC_API int32_t Discrim(int32_t level, const int32_t* ac, const int32_t* bc, int32_t* out19);

// Not one of the 42: fixes today's date (yyyymmdd) for the age lookups, so
// hosts and tests can compute as of a given day; 0 returns to the system clock.
TARGCALC_API int32_t TargcalcSetToday(int32_t yyyymmdd);

#ifdef __cplusplus
}
#endif
