// Registers the windows of the individual aids, repairs and quick entries,
// and the Office Manager's openers of the aid and repair windows.
#pragma once

namespace orvalis::ui {
void registerAidWindows();
}  // namespace orvalis::ui
