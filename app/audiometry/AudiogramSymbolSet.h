// The audiogram symbol set (1: the O/X set, 2: the British set) as the
// audiometric window switches it: the program-wide standard, the symbol
// picture paths it selects, and the legend pictures shown beside the curve
// boxes. The window changes the standard for the running program only; the
// report header and fitting settings are what write it to the settings file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalis::audiometry {

// The standard the menu shows: 2 stays 2, any other value becomes 1 (and is
// stored as 1, so the drawing and the menu agree).
std::int32_t shownSymbolStandard();

// Makes `standard` (2 British, anything else O/X) the program's symbol set
// and points the symbol picture paths at its files. Returns the set chosen.
std::int32_t chooseSymbolStandard(std::int32_t standard);

// One legend picture: its slot among the window's `Picture1` boxes and the
// file of the current set.
struct LegendPicture {
  int slot = 0;
  std::string path;
};
// The ten legend pictures of the current paths in their load order
// (2, 0, 3, 4, 5, then 10, 1, 11, 12, 13).
std::vector<LegendPicture> symbolLegendPictures();

// The legend slot of curve box `kind` (0..4) of an ear (1 right, 2 left), or -1.
int legendSlot(int ear, int kind);

}  // namespace orvalis::audiometry
