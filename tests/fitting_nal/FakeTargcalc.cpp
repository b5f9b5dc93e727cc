// A recording stand-in of the NAL-NL1 calculator library: every export the
// fitting side binds, each writing plain, predictable results and noting its
// call (name and the arguments a test checks) in a log the test reads through
// two extra exports.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

// Stands in for the calculator library with exports that fill the caller's arrays by simple
// formulas and return 0. The calculator exports add a line to one shared text before writing
// results, so the log keeps the order of calls. A test reads that text and clears it through two
// further exports. C linkage and default visibility keep the names findable when the library is
// loaded at run time. Channel results start at index 1 and band results at index 0, so callers
// must size their arrays accordingly.
#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

// Built on first use and kept until the library is unloaded, so every export appends to the same
// text.
std::string& log() {
  static std::string text;
  return text;
}

// Reads exactly nine entries, so the caller's array must hold at least that many. The result has
// commas between values and none at the end.
std::string nine(const int32_t* v) {
  std::ostringstream out;
  for (int i = 0; i < 9; ++i) out << (i ? "," : "") << v[i];
  return out.str();
}

void note(const std::string& line) { log() += line + "\n"; }

}  // namespace

// The pointer leads into the live text; a later call that appends or clears can make it invalid,
// so the text should be copied first.
FAKE_API const char* fakeTargcalcLog() { return log().c_str(); }
FAKE_API void fakeTargcalcReset() { log().clear(); }

// Fills channels + 1 edges, from 0 to 10000, and gives each of the 19 bands a channel number
// counted from 1.
FAKE_API int32_t CrossOverFrequencies(double* crossOvers, int32_t channels, const int32_t* ac, const int32_t* bc,
                                      int32_t* bandChannel19) {
  note("CrossOverFrequencies " + std::to_string(channels) + " ac=" + nine(ac) + " bc=" + nine(bc));
  crossOvers[0] = 0;
  // The edges are 1000.5, 2000.5 and 4000.5 Hz. The extra half keeps a band from falling on an
  // edge, so 1000 Hz stays in channel 1.
  for (int k = 1; k < channels; ++k) crossOvers[k] = 500.0 * (1 << k) + 0.5;
  crossOvers[channels] = 10000;
  const int bands[] = {125, 160, 200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000};
  for (int j = 0; j < 19; ++j) {
    int c = 1;
    while (c < channels && bands[j] >= crossOvers[c]) ++c;
    // With two channels, 1000 Hz is below 1000.5 and gets 1, while 1250 Hz is above it and gets 2.
    bandChannel19[j] = c;
  }
  return 0;
}
FAKE_API int32_t setBWC(int32_t channels, const double*) {
  note("setBWC " + std::to_string(channels));
  return 0;
}
FAKE_API int32_t CenterFrequencies(double* centre, const double*, int32_t channels) {
  note("CenterFrequencies");
  // 400, 1600, 3150 and 6300 Hz; one channel centres on 1600 Hz.
  const double centres[] = {5, 11, 14, 17};
  for (int k = 1; k <= channels; ++k) centre[k] = channels == 1 ? 11 : centres[k - 1];
  return 0;
}
FAKE_API int32_t CompressionThreshold(double* ct19, int32_t perBandLevel, int32_t ref, int32_t level, int32_t style,
                                      int32_t orientation, int32_t position, const uint8_t*) {
  note("CompressionThreshold " + std::to_string(perBandLevel) + " " + std::to_string(ref) + " " +
       std::to_string(level) + " " + std::to_string(style) + " " + std::to_string(orientation) + " " +
       std::to_string(position));
  // Runs from 40.5 to 58.5. The halves bring out how the caller rounds.
  for (int b = 0; b < 19; ++b) ct19[b] = 40 + b + 0.5;
  return 0;
}
FAKE_API int32_t CompressionRatio(double* out, int32_t channels, const double*, const int32_t*, const int32_t*,
                                  const int32_t*, int32_t, int32_t, int32_t, const int32_t*, int32_t) {
  note("CompressionRatio");
  // Channel 1 gets 1.5, channel 2 gets 1.625 and so on, all exact in binary.
  for (int k = 1; k <= channels; ++k) out[k] = 1.5 + (k - 1) * 0.125;
  return 0;
}
FAKE_API int32_t GainAt(double* out, int32_t level, int32_t channels, int32_t, int32_t, const int32_t*,
                        const int32_t*, const int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t, const int32_t*,
                        int32_t, int32_t, int32_t, int32_t) {
  note("GainAt " + std::to_string(level));
  // Falls as the level rises: at 65 dB channel 1 gets 36 and channel 2 gets 37.
  for (int k = 1; k <= channels; ++k) out[k] = 100 - level + k;
  return 0;
}
FAKE_API int32_t RealEarAidedGain(double* out19, const int32_t* ac, const int32_t* bc, int32_t level,
                                  int32_t orientation, int32_t, int32_t, int32_t, const int32_t* acOther, int32_t,
                                  uint8_t, int32_t, int32_t perBandLevel) {
  note("RealEarAidedGain " + std::to_string(level) + " o=" + std::to_string(orientation) + " pt=" +
       std::to_string(perBandLevel) + " ac=" + nine(ac) + " bc=" + nine(bc) + " aco=" + nine(acOther));
  // At 65 dB band 0 is 32.625. The last band gets 999 in place of a gain, so callers meet a value
  // that does not fit the formula.
  for (int b = 0; b < 19; ++b) out19[b] = b == 18 ? 999.0 : level / 2.0 + b + 0.125;
  return 0;
}
FAKE_API int32_t TccCouplerGain(double* out19, const int32_t*, const int32_t*, int32_t level, int32_t, int32_t,
                                int32_t, int32_t, int32_t, int32_t, const int32_t*, int32_t, uint8_t, int32_t,
                                int32_t, int32_t, int32_t recdMode, int32_t*, int32_t perBandLevel) {
  note("TccCouplerGain " + std::to_string(level) + " recd=" + std::to_string(recdMode) + " pt=" +
       std::to_string(perBandLevel));
  // Divides as a double: 65 dB gives 21.67 for band 0, not the whole number 21.
  for (int b = 0; b < 19; ++b) out19[b] = level / 3.0 + b;
  return 0;
}
FAKE_API int32_t RealEarInsertionGain(int32_t*, double* out19, const int32_t*, const int32_t*, int32_t level, int32_t,
                                      int32_t, int32_t, int32_t, const int32_t*, int32_t, int32_t perBandLevel) {
  note("RealEarInsertionGain " + std::to_string(level) + " pt=" + std::to_string(perBandLevel));
  // Does not depend on the level; the long fraction shows where a caller shortens the value.
  for (int b = 0; b < 19; ++b) out19[b] = 12.345678 + b;
  return 0;
}
FAKE_API int32_t getMPO(double* out19, int32_t mode, const int32_t*, const int32_t*, int32_t, int32_t limiting) {
  note("getMPO " + std::to_string(mode) + " " + std::to_string(limiting));
  // The mode shifts the whole curve: mode 1 starts at 101.005. The limiting is noted but does not
  // change the result.
  for (int b = 0; b < 19; ++b) out19[b] = 100 + mode + b + 0.005;
  return 0;
}
FAKE_API int32_t SetREURindiv9(const double* v, int32_t source, int32_t birth, int32_t orientation, int32_t position) {
  std::ostringstream out;
  out << "SetREURindiv9 " << source << " " << birth << " " << orientation << " " << position << " v=";
  // The values themselves are noted, so a test can check what was handed over and not merely that
  // a call was made.
  for (int i = 0; i < 9; ++i) out << (i ? "," : "") << v[i];
  note(out.str());
  return 0;
}
FAKE_API int32_t GetREURindiv9(double* out9, int32_t source, int32_t birth, int32_t, int32_t) {
  note("GetREURindiv9 " + std::to_string(source) + " " + std::to_string(birth));
  // Children's ears resonate higher: a birth number after 2020 reads 3 dB more.
  for (int i = 0; i < 9; ++i) out9[i] = i + (birth > 20200000 ? 3.0 : 0.0);
  return 0;
}
FAKE_API int32_t GetREURindiv(double* out19, int32_t, int32_t, int32_t, int32_t) {
  note("GetREURindiv");
  // Unlike the nine-value form, this one takes no account of the birth number.
  for (int b = 0; b < 19; ++b) out19[b] = b;
  return 0;
}
FAKE_API int32_t SetREDDindiv9(const double*, int32_t source) {
  // Notes the source alone; the values handed over do not appear in the log.
  note("SetREDDindiv9 " + std::to_string(source));
  return 0;
}
FAKE_API int32_t GetREDDindiv9(double* out9, int32_t source) {
  note("GetREDDindiv9 " + std::to_string(source));
  // Gives 5 to 13, the averages that the settings window's grid test expects.
  for (int i = 0; i < 9; ++i) out9[i] = 5 + i;
  return 0;
}
FAKE_API int32_t SetRECDindiv9(const double* v) {
  std::ostringstream out;
  out << "SetRECDindiv9 v=";
  for (int i = 0; i < 9; ++i) out << (i ? "," : "") << v[i];
  note(out.str());
  return 0;
}
FAKE_API int32_t GetRECDindiv9(double* out9, int32_t mode, int32_t, int32_t birth, int32_t, int32_t, int32_t) {
  note("GetRECDindiv9 " + std::to_string(mode) + " " + std::to_string(birth));
  // A birth number above 20200000 adds 4 dB here, against 3 dB for the REUR, so the first value is
  // 6.25 instead of 2.25.
  for (int i = 0; i < 9; ++i) out9[i] = 2.25 + i + (birth > 20200000 ? 4.0 : 0.0);
  return 0;
}
