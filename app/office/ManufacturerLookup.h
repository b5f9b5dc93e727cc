// A manufacturer found by name, or added with that name alone: the model
// save and the quick entry of a hearing aid name makers by text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/HeldModels.h"
#include "jet/Connection.h"

namespace orvalis::office {

// How typed names are trimmed before they are looked up or stored.
using db::typedName;

// The code of the live manufacturer of that name (its blanks at the ends
// dropped, the case of every letter aside), or of a new row holding only
// the name. Runs inside the caller's transaction when there is one. Throws
// jet::DbError.
std::int64_t findOrAddManufacturer(jet::Connection& db, const std::string& name);

}  // namespace orvalis::office
