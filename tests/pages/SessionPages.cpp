#include "pages/PageWalk.h"

namespace orvalis::pages {

std::vector<PageKind> sessionPageKinds() { return {}; }

}  // namespace orvalis::pages
