// The source type and amplitude lists beside the DSL and NAL curves: what an
// ear's signal setting offers, the entries selected first, the column
// headers, and the rebuild when the setting changes.
#pragma once

#include <cstdint>
#include <string>

namespace orvalis {

std::string sourceTypeText(int code);
void initializeDSLSignalFilter();
void changeDSLSignalFilter(std::int32_t ear, std::int32_t filter);
void initializeNALSignalFilter();
void changeNALSignalFilter(std::int32_t ear, std::int32_t outputType);

}  // namespace orvalis
