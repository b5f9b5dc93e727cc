/*
 * Holds the XML import's shared objects, each created at its first call and the same one ever
 * after.
 */
#include "noah/NoahXmlState.h"

#include <memory>

namespace orvalis::noahxml {

NoahXmlState& noahXmlState() {
  static NoahXmlState state;
  return state;
}

noahmodule::TAudioSession200& importAudioRecord() {
  static const auto record = std::make_unique<noahmodule::TAudioSession200>();
  return *record;
}

}  // namespace orvalis::noahxml
