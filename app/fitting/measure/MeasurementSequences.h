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

}  // namespace orvalis::measure
