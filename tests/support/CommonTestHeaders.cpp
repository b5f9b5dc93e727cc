// Gives the common test headers a target of their own to be compiled in.
#include "CommonTestHeaders.h"
