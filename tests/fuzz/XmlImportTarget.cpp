// A NOAH export as another program wrote it: chosen, repaired where the
// reader refuses it, listed and imported whole into the office. Whatever it
// holds, the import ends with its message and keeps the office consistent.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <optional>
#include <string>

#include "mapping/ResetTemplates.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlClientList.h"
#include "noah/XmlImportRun.h"

ORVALIS_FUZZ_TARGET(xml_import) {
  using namespace orvalis;
  fuzz::ScratchOffice& scratch = fuzz::scratchOffice();
  static const bool conditionsMade = [] {
    noahmodule::createInitConditions();
    return true;
  }();
  (void)conditionsMade;
  const std::string path = (scratch.folder() / "export.xml").string();
  fuzz::writeBytes(path, bytes);

  noahxml::noahXmlState() = {};
  noahxml::ClientCheckList list;
  noahxml::SelectXmlFile(list, [&]() -> std::optional<std::string> { return path; });
  if (!list.rows.empty())
    (void)noahxml::ImportXMLFile(noahxml::noahXmlState().xmlImportPath,
                                 [&](std::int32_t number) { return noahxml::isClientChecked(list, number); });
  scratch.forgetBoxes();
}
