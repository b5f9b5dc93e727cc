// The program-wide state of the NOAH XML import: the file the operator chose,
// the file the import reads (the chosen one or its repaired copy), where the
// repair last wrote its copy, and the one audiogram record the import fills.
#pragma once

#include <string>

#include "mapping/AudioSession200.h"

namespace orvalis::noahxml {

struct NoahXmlState {
  std::string selectedXmlFilePath;
  std::string xmlImportPath;
  std::string repairedXmlCopyPath;
};

NoahXmlState& noahXmlState();

// The format-200 record the import fills, one per program.
noahmodule::TAudioSession200& importAudioRecord();

}  // namespace orvalis::noahxml
