// Which individual aid of the office an aid of an import's source is: one
// matcher for the merge, the older program's and the NOAH XML imports. An
// aid is known by its owner, its model and its serial number: an aid of
// another client is never this one, whatever its serial (the imports name
// an aid without a serial by its place among its client's aids, so two
// clients' aids may share that name). An aid without a serial number is one
// with an empty one, or one the older import named "Auto:" and its own code
// for want of one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace orvalis::jet {
class Connection;
}

namespace orvalis::import {

struct SourceAid {
  std::int64_t model = 0;  // the office's model (HearingAid.AidCode)
  std::string serial;      // as the source holds it; empty when it has none
  std::int64_t owner = 0;  // the office client that owns it; 0 for an aid of no client
};

// The lowest-coded aid of the office that is `aid`, the serial compared as
// the office stores it (cut to its column) and as the office compares what
// people type; an aid for which `standsForAnother` is true (it is another
// source aid's in this run) is passed over. 0 when there is none.
std::int64_t findHeldAid(jet::Connection& office, const SourceAid& aid,
                         const std::function<bool(std::int64_t)>& standsForAnother = {});

}  // namespace orvalis::import
