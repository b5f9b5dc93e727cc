// A manufacturer found by name, or added with that name alone: the model
// save and the quick entry of a hearing aid name makers by text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "jet/Connection.h"

namespace orvalis::office {

// A maker's or model's name as it is looked up and stored: without the
// blanks typed at its ends, which no list shows, so that "Hörwerk Süd " is
// the maker "Hörwerk Süd" and " Pro 3" the model "Pro 3", never a second
// one that looks the same.
std::string typedName(std::string_view typed);

// The code of the live manufacturer of that name (its blanks at the ends
// dropped, the case of every letter aside), or of a new row holding only
// the name. Runs inside the caller's transaction when there is one. Throws
// jet::DbError.
std::int64_t findOrAddManufacturer(jet::Connection& db, const std::string& name);

}  // namespace orvalis::office
