// An error's number after words of the box that shows it. Every box that
// puts an error's number after its own words, or after the error's
// description, joins them here, so that the number never runs into a word.
#pragma once

#include <string>

namespace orvalis {

// `words` followed by `number`: "the disk is full. 3026", "the file
// 'gone.mdb'. 3024", "while saving the record. 3026"; after a blank the
// number follows at once.
std::string followedByNumber(const std::string& words, long number);

}  // namespace orvalis
