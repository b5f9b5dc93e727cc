// Help topics per window.
#include "shell/helpers/HelpContexts.h"

namespace orvalis {

namespace {

struct WindowTopic {
  std::string_view window;
  long contextId;
};

// Searched from the top with an exact, case-sensitive comparison, so a name entered twice would
// give its first number. Several windows may share a topic, as the three with 52 do.
constexpr WindowTopic kTopics[] = {
    {"formmain1", 86},      {"ujofrmdb", 76},       {"Ecomset", 38},           {"insSetupFrm", 21},
    {"audSetupFrm", 109},   {"frmujotest", 69},     {"HitTest2", 68},          {"ujoansi2", 52},
    {"FrmAnsi92", 52},      {"NewANSIForm", 52},    {"ujohit2", 70},           {"CouplerDirectionalForm", 61},
    {"frmujoaud", 74},      {"HeaderFrm", 100},     {"OfficeMenuFrm", 73},     {"frmdataenter", 72},
    {"frmList", 84},        {"AidRepairFrm", 106},  {"aidDetailsForm", 30},    {"ClientQuickFrm", 103},
    {"AidQuickFrm", 105},   {"CliServicesForm", 2}, {"serviceDetailsForm", 2}, {"DSLTestFrm", 77},
    {"FrmRECD", 89},        {"DSLREDDForm", 90},    {"ImportDBFrm", 57},       {"ImpDBFrm2", 58},
    {"NOAHModInstall", 60}, {"NoahXMLImport", 60},
};

}  // namespace

long helpContextIdFor(std::string_view windowName, int tabPage) {
  // Answered ahead of the table because its topic depends on the page: page 0 gives 115, and any
  // other value, even a negative one, gives 116.
  if (windowName == "DSLOptionsForm") return tabPage == 0 ? 115 : 116;
  for (const WindowTopic& t : kTopics)
    if (t.window == windowName) return t.contextId;
  return 0;
}

}  // namespace orvalis
