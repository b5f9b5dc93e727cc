#include "fitting/FittingWindowModel.h"

#include <memory>

namespace orvalis {

FittingWindowModel& fittingWindowModel() {
  static const std::unique_ptr<FittingWindowModel> model = std::make_unique<FittingWindowModel>();
  return *model;
}

}  // namespace orvalis
