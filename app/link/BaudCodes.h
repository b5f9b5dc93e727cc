// How the link turns the program's baud codes (shell/BaudTable.h) into line
// rates and back: the code a port is opened with, and the code kept for the
// rate a baud-rate search settled on.
#pragma once

#include <cstdint>

#include "shell/BaudTable.h"

namespace orvalis {

// The rate of a baud code; a code not in the table gives 9600.
std::int32_t getBaudFromCode(std::int32_t code);

// The code the line is set with for a rate: 227 (9600) up to 9600, then the
// code of the lowest table rate at or above it; a rate above 115200 gives 227.
// So a port whose stored code is 163 or 195 opens at 9600, and a search that
// settles on a rate the table cannot name stores 227.
std::int32_t lineCodeForRate(std::int32_t rate);

}  // namespace orvalis
