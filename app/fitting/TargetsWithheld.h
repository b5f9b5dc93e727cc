// No target stands on the fitting window that the levels it shows do not
// give. While a level a calculation reads stands past its field (typed, read
// from the client's audiogram, opened with a stored test), the targets
// worked out before it are shown nowhere, and the graph where they would be
// says why, in the words a command refused for that level says. The DSL
// targets are the ear on view's; the NAL-NL1 targets read both ears. Every
// road that shows targets asks here: the DSL graph and the grids that list
// the DSL calculation's curves, the NAL graph, its curve table and its
// parameter outputs; the print is refused by the same look
// (FittingTypedValues.h). Nothing here works a target out.
#pragma once

#include <optional>
#include <string>

#include "shell/helpers/TypedValueRefusal.h"

namespace orvalis {

enum class TargetFamily {
  Dsl,  // the ear on view's DSL calculation
  Nal,  // the NAL-NL1 calculation, which reads both ears
};

// The first level past its field that the family's targets read (the look
// every refusing command takes), or none when they may be shown.
std::optional<OutsideValue> levelWithholdingTargets(TargetFamily family);
// Why the family's targets are not shown, as a refused command says it
// ("'... at 500 Hz, Right Ear' holds 250 ...: The targets are not
// calculated: correct the value first."); empty when they may be shown.
std::string targetsWithheldWords(TargetFamily family);

// Whether the DSL targets may be shown. Where not, the grids' cells of the
// DSL calculation's curves are emptied (the record keeps what the last
// calculation gave). Either way the DSL graph's words follow
// (`lblTargetsWithheld(0)`).
bool dslTargetsShown();
// Whether the NAL-NL1 targets may be drawn; the NAL graph's words follow
// (`lblTargetsWithheld(1)`).
bool nalTargetsShown();

// After a command refused a level past its field: the screens that show
// targets are drawn again through the look (the DSL graph and its grids,
// the NAL graph, curve table and parameter outputs), and the NAL ear's
// target tables are emptied, as a refused NAL control empties them.
void withholdTargetsAfterRefusal();
// A screen shown: the DSL and NAL graphs are drawn again when the levels on
// view withhold targets they may still show (typed since they were drawn).
void withholdTargetsOnScreen();

}  // namespace orvalis
