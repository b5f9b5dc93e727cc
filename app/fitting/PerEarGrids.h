// The fitting window's values that are one ear's, the ear on view: the
// grids that show them and the boxes that hold them. Each cell of such a
// grid says which ear it is of (the window tells a screen reader), and
// every refusal of such a value names the ear with the field.
#pragma once

#include <string>
#include <vector>

namespace orvalis {

class GridModel;

// The control names of the grids that show the ear on view's values: the
// assessment, both verification grids, the 2cc derivations and the NAL
// targets-and-measurements table.
const std::vector<std::string>& perEarGridNames();
// Whether a grid of the fitting window's model is one of them.
bool showsEarOnView(const GridModel& grid);

// The ear on view as it is said with its values: "Right Ear", "Left Ear".
std::string earOnViewName();
// A field's caption with the ear on view: "Reserve Gain (dB), Right Ear".
std::string withEarOnView(const std::string& caption);

}  // namespace orvalis
