// The desktop as a person sees it, written as a picture for people to look
// at: every shown window drawn at its place on the screen, in front of one
// another as they stand, under build/test-artefacts/windows/<name>.png.
#pragma once

#include <QRect>
#include <string>

namespace orvalis::testing {

void saveDesktopPicture(const std::string& name, const QRect& screen);

}  // namespace orvalis::testing
