// A graph colour number (red + 256 green + 65536 blue, as the settings file
// keeps colours) as the QColor the windows paint with.
#pragma once

#include <QColor>

#include "shell/graph/GraphCanvas.h"

namespace orvalis::ui {

inline QColor qColour(GraphColour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace orvalis::ui
