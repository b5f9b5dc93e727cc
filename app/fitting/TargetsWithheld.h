// No target stands on the fitting window that the levels it shows do not
// give. While a level a calculation reads stands past its field (typed, read
// from the client's audiogram, opened with a stored test), the targets
// worked out before it are shown nowhere, and the graph where they would be
// says why, in the words a command refused for that level says. The DSL
// targets are the ear on view's; the NAL-NL1 targets read both ears. Every
// road that shows targets asks here: the DSL graph and the grids that list
// the DSL calculation's curves, the NAL graph, its curve table and its
// parameter outputs; the print is refused by the same look
// (FittingTypedValues.h). Once the levels stand again, targets withheld are
// worked out again before a screen, a page or a save takes them
// (`targetsFollowLevels`), and the words go.
#pragma once

#include <optional>

#include "shell/helpers/TypedValueRefusal.h"

namespace orvalis {

enum class TargetFamily {
  Dsl,  // the ear on view's DSL calculation
  Nal,  // the NAL-NL1 calculation, which reads both ears
};

// The first level past its field that the family's targets read (the look
// every refusing command takes), or none when they may be shown.
std::optional<OutsideValue> levelWithholdingTargets(TargetFamily family);

// Whether the DSL targets may be shown. Where not, the grids' cells of the
// DSL calculation's curves are emptied and the ear's record remembers it
// (the record keeps what the last calculation gave). Either way the DSL
// graph's words follow (`lblTargetsWithheld(0)`).
bool dslTargetsShown();
// Whether the NAL-NL1 targets may be drawn (where not, the NAL ear's
// tables remember it); the NAL graph's words follow
// (`lblTargetsWithheld(1)`).
bool nalTargetsShown();

// After a command refused a level past its field: the screens that show
// targets are drawn again through the look (the DSL graph and its grids,
// the NAL graph, curve table and parameter outputs), and the NAL ear's
// target tables are emptied, as a refused NAL control empties them.
void withholdTargetsAfterRefusal();
// Before a screen, a page or a save takes the family's targets: both graphs
// are drawn again without the targets a level withholds; once the levels
// stand again, the family's targets withheld since the last calculation
// are worked out again from the levels shown (the DSL targets of the ear on
// view with the screen taken into its record, the NAL-NL1 targets of the
// NAL ear) and drawn. The words over both graphs say only what holds now.
void targetsFollowLevels(TargetFamily family);

}  // namespace orvalis
