#include "pages/PageWalk.h"

namespace orvalis::pages {

std::vector<PageKind> fittingPageKinds() { return {}; }

}  // namespace orvalis::pages
