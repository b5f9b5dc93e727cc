// The coordinates of the fitting graphs: the logarithmic frequency axis from
// 125 Hz (x = 0) to 8000 Hz (x = W), the dB axes with the scroll offset and
// the gain reduce value, the audiometric bands and the click regions of the
// assessment graph, and the labels beside and under the graphs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orvalis {

// x of a frequency on a graph W units wide (0 below 125 Hz).
double fittingGraphX(double width, double frequency);

// y of a level on the verification graph: 160 - v - s (SPL) or 160 - g - v - s
// (gain), s the scroll value and g the DSL gain reduce value.
double verificationY(double value, bool gain);

// The audiometric frequency of the click region holding |x| on a graph
// `width` units wide, and its band (1..11); 1 on a failure.
std::int16_t getFrequencyFromX(double x, std::int16_t width, std::int16_t& band);
// The same for a text position (a text that is no number counts as 0).
std::int16_t getFrequencyFromX(const std::string& x, std::int16_t width, std::int16_t& band);
// The audiometric band 1..13 of |frequency|; a text that is no number is band 1.
std::int16_t getFrequencyBand(double frequency);
std::int16_t getFrequencyBand(const std::string& frequency);
inline std::int16_t getFrequencyBand2(double frequency) { return getFrequencyBand(frequency); }

// The x positions of the 13 audiometric bands (their frequencies) on the
// assessment graph's current width.
std::array<double, 13>& dslBandX();
void DSL_Make_Xportion();

// Captions the verification graph's dB labels and unit label.
void changeDSLLabels(bool gain);
// Places the frequency labels under the three graphs and captions the
// assessment graph's dB labels.
void setDSLGraphFrequencyLabels();
// The picture's width to 12/14 of what it was.
void shrinkPictureWidth(int& width);

}  // namespace orvalis
