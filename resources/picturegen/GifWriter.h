// A small GIF89a writer: Qt reads GIF but cannot write it, and the program's
// coloured symbols have always been GIF files with a transparent background.
#pragma once

#include <QImage>
#include <QString>

namespace orvalis::picturegen {

// Writes `image` (at most 255 opaque colours; fully transparent pixels become
// the transparent colour) as a single-frame GIF. Returns false on failure.
bool writeGif(const QImage& image, const QString& path);

}  // namespace orvalis::picturegen
