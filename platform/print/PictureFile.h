// Reads a picture file's size in pixels from its header, without decoding it:
// enough for the recording printer to place a picture at its own size. Knows
// BMP, PNG, GIF and JPEG.
#pragma once

#include <optional>
#include <string>

#include "print/Printer.h"

namespace orvalis::print {

// The size a picture file declares; nullopt when the file is missing, cannot
// be read or is not one of the known kinds.
std::optional<PictureSize> readPictureSize(const std::string& path);

}  // namespace orvalis::print
