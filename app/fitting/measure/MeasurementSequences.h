// The measurement sequences of each analyzer model. Each model has one
// sequence run for the DSL or the NAL measurement (`nal`); what the two sides
// differ in is held in the side's table, the order of commands in the
// sequence. Called by the starts once the analyzer is identified.
#pragma once

namespace orvalis::measure {

void runQ3K(bool nal);   // Q3K and Q5K
void runKL82(bool nal);
void runKL86(bool nal);
void runQ9K(bool nal);

inline void DSLTestQ3K() { runQ3K(false); }
inline void NALTestQ3K() { runQ3K(true); }
inline void DSLTestKL82() { runKL82(false); }
inline void NALTestKL82() { runKL82(true); }
inline void DSLTestKL86() { runKL86(false); }
inline void NALTestKL86() { runKL86(true); }
inline void DSLTestQ9K() { runQ9K(false); }
inline void NALTestQ9K() { runQ9K(true); }

}  // namespace orvalis::measure
