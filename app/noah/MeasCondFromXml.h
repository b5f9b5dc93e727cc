// The measurement condition of one audiogram of a NOAH XML export: the
// sixteen enumeration fields of the pairs, from the MeasCond element's
// attributes, by the member names each enumeration recognises.
#pragma once

#include <cstdint>
#include <string_view>

#include <pugixml.hpp>

#include "mapping/AudioSession200.h"

namespace orvalis::noahxml {

// Fills the sixteen fields; an absent attribute stores 0, an unknown text
// the field's fallback (21 for the signal outputs, else 0). Other fields are
// left as they are.
void readMeasCondToAudSession(noahmodule::TMeasCond& measCond, const pugi::xml_node& element);

}  // namespace orvalis::noahxml
