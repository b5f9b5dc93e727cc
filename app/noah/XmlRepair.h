// The repair pass for an export the XML reader rejects: a copy in which every
// TargetCurve element is emptied, since those carry what the reader chokes
// on. The copy is a new temporary file, never one beside the operator's.
#pragma once

#include <string>

namespace orvalis::noahxml {

// The text with each "<TargetCurve" ... "</TargetCurve>" stretch replaced by
// "<TargetCurve></TargetCurve>" (letter case counting); nothing else changes.
std::string emptyTargetCurves(const std::string& text);

// Writes the repaired copy of `path` to a new temporary file, whose path goes
// to `copyPath`. False after a failure it has reported ("correctRuleNameERR: ").
bool correctRuleName(const std::string& path, std::string& copyPath);

}  // namespace orvalis::noahxml
