// A row added by both imports when its columns may not all fit: each column
// the office table refuses (no such column, a text too long) is left out and
// the rest of the row is still added.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "jet/Connection.h"

namespace orvalis::import {

// Adds the row and returns its key; `onRefused` hears of each column left
// out. Throws when the table is missing or the row itself cannot be added.
std::int64_t insertLeavingOutRefused(jet::Connection& db, std::string_view table, std::vector<jet::Field> fields,
                                     const std::function<void(const jet::DbError&)>& onRefused);

}  // namespace orvalis::import
