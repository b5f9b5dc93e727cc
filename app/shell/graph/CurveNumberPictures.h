// The program's curve-number pictures ("1" to "12", plain and bold) among
// the pictures a graph marks its curves with. A number names its curve: it
// is a word, which may stand beside its point or give way to another mark.
// Every other marker picture is a measured point's symbol, which stands on
// its point always (CurveLabelLayout.h). The screen's graphs and the pages
// tell the two apart here.
#pragma once

#include <string>

#include "shell/graph/CurveLabelLayout.h"

namespace orvalis {

// The number a curve-number picture shows, and whether in bold; empty for
// any other picture.
struct CurveNumberText {
  std::string digits;
  bool bold = false;
};
CurveNumberText curveNumberOfPicture(const std::string& path);

// What a marker picture is on a graph: a word for a curve's number, else a
// measured point's symbol (`beyond`: standing on the edge for a level beyond
// the graph).
MarkRole markRoleOfPicture(const std::string& path, bool beyond = false);

}  // namespace orvalis
