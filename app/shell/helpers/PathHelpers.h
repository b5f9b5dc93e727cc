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

// Whether two paths reach one and the same file: the file itself (its device
// and inode) decides, so that a symbolic link, a hard link or another mount
// of a file is known for it, and two files whose names differ only in case
// stay two files. When either cannot be looked at, the paths, made absolute
// and plain, decide.
bool isSameFile(const std::string& a, const std::string& b);

}  // namespace orvalis
