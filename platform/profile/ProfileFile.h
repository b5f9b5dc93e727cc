// Private-profile (INI) files with the rules the settings file has always had:
// section and key names match without regard to the case of A to Z
// (textcase/NameCase.h; blanks kept as written),
// the first matching section and key win, a value is one line read up to its
// first NUL, a new key goes to the end of its section and a new section to the
// end of the file.
//
// The main program and the NOAH module write the same file from two processes,
// so every write re-reads the file under a lock file beside it and replaces it
// atomically (temporary file, then rename). Reads are served from a cache that
// is dropped as soon as the file's inode, size or modification time changes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalis::profile {

// The longest value a reader gets back, in characters, as the platform's
// 255-character buffer allowed.
inline constexpr std::size_t kMaxValueChars = 254;

// The raw value of a key: nullopt when the section or key is absent (or the file
// cannot be read), else the text after '=' up to the first NUL, untrimmed and
// not yet cut to kMaxValueChars.
std::optional<std::string> readRawValue(const std::filesystem::path& file,
                                        std::string_view section, std::string_view key);

// Writes one key. The value is cut at its first NUL or line break. Creates the
// file when missing (never its folder). Returns false when the file could not
// be written; the file is then unchanged.
bool writeValue(const std::filesystem::path& file, std::string_view section,
                std::string_view key, std::string_view value);

// One key of a batch written by `writeValues`.
struct KeyValue {
  std::string section;
  std::string key;
  std::string value;
};

// Writes every key of one command in one replace of the file: after a crash
// the file holds either all of them or none. Keys apply in order (a later
// write of the same key wins). False when the file could not be written; it
// is then unchanged.
bool writeValues(const std::filesystem::path& file, const std::vector<KeyValue>& values);

// The operating system's error (errno) of the last write that returned
// false on this thread: EROFS or EACCES for a file that may not be written,
// ENOSPC for a full disk.
int lastWriteError();

// Removes the temporaries that writers killed before their rename left beside
// `file`. Takes the file's lock, so no live writer's temporary is touched.
// The number removed.
int removeLeftoverTemporaries(const std::filesystem::path& file);

// Trims blanks (space, tab, CR, LF) from both ends.
std::string trimBlanks(std::string_view text);

// Cuts a UTF-8 text to at most `maxChars` characters without splitting one.
std::string cutToChars(std::string_view text, std::size_t maxChars);

}  // namespace orvalis::profile
