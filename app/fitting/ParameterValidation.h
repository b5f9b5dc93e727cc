// Checks the current ear's DSL transform choices against the data they need,
// in three strengths: DSL_ValidateAllData reports and changes nothing,
// DSL_ValidateAllDataNoMsg corrects and says so, DSL_ValidateAllDataREALLYNoMsg
// corrects silently.
#pragma once

namespace orvalis {

bool DSL_ValidateAllData();
bool DSL_ValidateAllDataNoMsg();
bool DSL_ValidateAllDataREALLYNoMsg();

}  // namespace orvalis
