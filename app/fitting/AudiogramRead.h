// The client's audiogram read into a new fitting session: which of its
// points each ear's air and bone thresholds and uncomfortable levels took,
// which of them are masked thresholds, and which points were not taken and
// why (a no-response mark is no threshold). A level taken from the
// audiogram is judged by the audiogram's own scale while the record holds
// it, not by the fitting grid's wider field: a level past that scale is
// marked there and no calculation takes it. The window and both printed
// pages say what was left out, so that a page does not read as if those
// frequencies were never tested.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fitting/FittingState.h"
#include "shell/TypedNumber.h"

namespace orvalis {

// Where the session keeps what the audiogram gave a point of an ear's curve
// of DSL kind `kind` (air 1, bone 40, measured uncomfortable level 3);
// nothing for any other kind.
AudiogramPointRead* audiogramPointRead(std::int32_t ear, int kind, int point);
// Nothing read from any audiogram, for both ears (a new or opened test).
void clearAudiogramRead();
// Nothing read for one curve of one ear (a newer stored fitting curve took
// its place).
void clearAudiogramRead(std::int32_t ear, int kind);

// The field a point of an ear's record is judged by while it holds the
// level the audiogram gave it: the audiogram's scale. Nothing for any other
// value, which the fitting's own column judges.
std::optional<NumberField> audiogramFieldOfPoint(std::int32_t ear, int kind, int point, float value);

// What an ear's record took from the audiogram otherwise than as a plain
// threshold, one line each: the masked thresholds it uses, and the
// audiogram points it did not use with why. None where there is nothing to
// say.
std::vector<std::string> audiogramReadNotes(std::int32_t ear);
// The same lines joined, one a line; empty where there are none.
std::string audiogramReadNotesText(std::int32_t ear);

}  // namespace orvalis
