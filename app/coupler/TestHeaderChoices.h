// The operator and analyzer lists of a coupler-test window's header: live
// personnel by name, and live test instruments other than audiometers, each
// with the key the test stores.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvalis::coupler {

using HeaderChoice = std::pair<std::int64_t, std::string>;  // key, text shown

// "Name LastName" of every person not deleted, in name order.
std::vector<HeaderChoice> operatorChoices();
// "<model><serialLabel><serial>" of every analyzer not deleted, in model and
// serial order; each window gives its own label (". SNo:  ", ". Sn:  ").
std::vector<HeaderChoice> analyzerChoices(const std::string& serialLabel);

}  // namespace orvalis::coupler
