// The coordinates of the fitting graphs: the logarithmic frequency axis from
// 125 Hz (x = 0) to 8000 Hz (x = W), the dB axes with the scroll offset and
// the gain reduce value, the audiometric bands and the click regions of the
// assessment graph, and where the captions beside and under the graphs stand.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>


namespace orvalis {

// x of a frequency on a graph W units wide (0 below 125 Hz).
double fittingGraphX(double width, double frequency);

// y of a level on the verification graph: 160 - v - s (SPL) or 160 - g - v - s
// (gain), s the scroll value and g the DSL gain reduce value.
double verificationY(double value, bool gain);
// The value that stands at y on the verification graph, as verificationY
// draws it.
double verificationValueAt(double y, bool gain);

// Where the fitting graphs' axis captions stand, in their graph's user units,
// each on the grid line of the value it names. Level caption k counts from 1
// at the bottom edge: the audiogram's eight stand 20 dB apart on its 140
// units, the verification and NAL graphs' nine 10 dB apart on their 80.
// Frequency caption k (1..7) names 125 Hz doubled k - 1 times, on a graph
// `width` units wide.
double assessmentCaptionY(int k);
double levelCaptionY(int k);
double frequencyCaptionX(double width, int k);

// The audiometric frequency of the click region holding |x| on a graph
// `width` units wide, and its band (1..11); 1 on a failure.
std::int16_t getFrequencyFromX(double x, std::int16_t width, std::int16_t& band);
// The same for a text position (a text that is no number counts as 0).
std::int16_t getFrequencyFromX(const std::string& x, std::int16_t width, std::int16_t& band);
// The audiometric band 1..13 of |frequency|; a text that is no number is band 1.
std::int16_t getFrequencyBand(double frequency);
std::int16_t getFrequencyBand(const std::string& frequency);

// The x positions of the 13 audiometric bands (their frequencies) on the
// assessment graph's current width.
std::array<double, 13>& dslBandX();
void DSL_Make_Xportion();

// Captions the verification graph's dB labels and unit label.
void changeDSLLabels(bool gain);
// Captions the frequency labels under the three graphs and the assessment
// graph's dB labels.
void setDSLGraphFrequencyLabels();

}  // namespace orvalis
