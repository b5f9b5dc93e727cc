// The boxes bound to the columns of the hearing-aid model, manufacturer,
// test-instrument and personnel tabs.
#pragma once

#include <vector>

#include "office/OfficeKind.h"

namespace orvalis::office {

const std::vector<Binding>& aidModelBindings();
const std::vector<Binding>& manufacturerBindings();
const std::vector<Binding>& instrumentBindings();
const std::vector<Binding>& personnelBindings();

}  // namespace orvalis::office
