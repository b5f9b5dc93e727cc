// Where a test's simulated instruments put the paths the program opens.
//
// The kernel gives a freed pseudo-terminal number to the next one opened, by
// any process. A test that removes an instrument and then lets the program
// look for it again would, through a kept /dev/pts path, open whatever line
// another test running beside it has just been given. A simulator with a port
// link hands out a link that is gone once it stops, so such a look finds no
// port at all.
#pragma once

#include <string>

namespace orvalis::testing {

// A fresh, unused path for a simulator's port link, in a folder of this
// process's own that goes when the process ends.
std::string nextPortLink();

}  // namespace orvalis::testing
