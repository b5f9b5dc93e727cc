// Folder paths as the program builds them: a folder path always ends with the
// separator before a file name is added to it. The separator is '/'; the
// operation keeps the program's own name.
#pragma once

#include <string>

namespace orvalis {

// When the path, trailing blanks removed, does not end with '/', it becomes
// the trimmed path + '/'; otherwise it is left exactly as it was.
void addBackslash(std::string& path);

// The program folder, ending with '/'.
std::string getAppPath();

}  // namespace orvalis
