// The NOAH XML import run: every checked client of an export stored with its
// hearing aids and format-200 audiograms, in one transaction. A store that
// fails says so and leaves nothing of itself; an error that ends the run
// takes the whole run back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace orvalis::noahxml {

// What the run did, for its callers and tests.
struct ImportOutcome {
  bool completed = false;       // the run reached its closing message
  int failedStores = 0;         // clients, aids and audiograms that could not be stored
  int format100Audiograms = 0;  // audiogram actions of format 100, passed over
};

ImportOutcome ImportXMLFile(const std::string& path, const std::function<bool(std::int32_t)>& isClientChecked);

}  // namespace orvalis::noahxml
