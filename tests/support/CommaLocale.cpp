/*
 * Confirms the switched locale really writes a decimal comma.
 */
#include "support/CommaLocale.h"

#include <clocale>

namespace orvalis::testing {

// Needs language_ declared before active_, so localeconv() sees the switch.
CommaLocale::CommaLocale() : active_(language_.active() && std::localeconv()->decimal_point[0] == ',') {}

}  // namespace orvalis::testing
