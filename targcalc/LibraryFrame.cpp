// The library frame: the one calculator object, built when the library is
// loaded and destroyed when it is unloaded, the version and the date hook.
#include "targcalc/Targcalc.h"

#include "targcalc/CNL1.h"
#include "targcalc/CalendarAge.h"

namespace orvalis::targcalc {

namespace {
CNL1 g_calculator;
}  // namespace

CNL1& calculator() { return g_calculator; }

}  // namespace orvalis::targcalc

int32_t dllVersion(int32_t* major, int32_t* minor) {
    *major = 1;
    *minor = 8;
    return 0;
}

int32_t TargcalcSetToday(int32_t yyyymmdd) {
    orvalis::targcalc::setTodayOverride(yyyymmdd);
    return 0;
}
