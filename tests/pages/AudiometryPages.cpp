#include "pages/PageWalk.h"

namespace orvalis::pages {

std::vector<PageKind> audiometryPageKinds() { return {}; }

}  // namespace orvalis::pages
