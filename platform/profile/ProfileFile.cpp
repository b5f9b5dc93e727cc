// Private-profile file reader and writer; see ProfileFile.h for the rules.
#include "profile/ProfileFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "textcase/NameCase.h"

namespace orvalis::profile {
namespace {

// One line of the file as it stands, with its parsed meaning.
struct Line {
  enum class Kind { Other, Section, Key } kind = Kind::Other;
  std::string text;   // the line as written, without its line ending
  std::string name;   // section or key name
  std::string value;  // key value (after '=', up to a NUL)
};

struct Parsed {
  std::vector<Line> lines;
};

struct Signature {
  ino_t inode = 0;
  off_t size = -1;
  long long mtimeNs = -1;
  bool operator==(const Signature&) const = default;
};

bool statSignature(const std::filesystem::path& file, Signature& sig) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  sig.inode = st.st_ino;
  sig.size = st.st_size;
  sig.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return true;
}

Line parseLine(std::string text) {
  if (!text.empty() && text.back() == '\r') text.pop_back();
  Line line;
  line.text = text;
  std::size_t first = text.find_first_not_of(" \t");
  if (first != std::string::npos && text[first] == '[') {
    std::size_t close = text.find(']', first + 1);
    if (close != std::string::npos) {
      line.kind = Line::Kind::Section;
      line.name = text.substr(first + 1, close - first - 1);
      return line;
    }
  }
  std::size_t eq = text.find('=');
  if (eq != std::string::npos) {
    line.kind = Line::Kind::Key;
    line.name = text.substr(0, eq);
    std::string value = text.substr(eq + 1);
    std::size_t nul = value.find('\0');
    if (nul != std::string::npos) value.resize(nul);
    line.value = value;
  }
  return line;
}

Parsed parseText(const std::string& content) {
  Parsed parsed;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    parsed.lines.push_back(parseLine(content.substr(start, end - start)));
    start = end + 1;
  }
  return parsed;
}

bool readWhole(const std::filesystem::path& file, std::string& content) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  content = buffer.str();
  return !in.bad();
}

// Cache of parsed files, keyed by path; an entry is used only while the file's
// signature is unchanged, so another process's write is always seen.
struct CacheEntry {
  Signature sig;
  std::shared_ptr<const Parsed> parsed;
};
std::mutex cacheMutex;
std::map<std::string, CacheEntry> cache;

// The parsed file, shared with the cache; null when the file does not exist or
// cannot be read.
std::shared_ptr<const Parsed> loadParsed(const std::filesystem::path& file) {
  std::lock_guard lock(cacheMutex);
  Signature before;
  if (!statSignature(file, before)) return nullptr;
  auto it = cache.find(file.string());
  if (it != cache.end() && it->second.sig == before) return it->second.parsed;
  std::string content;
  if (!readWhole(file, content)) return nullptr;
  Signature after;
  auto parsed = std::make_shared<const Parsed>(parseText(content));
  // Cache only when nothing moved while reading.
  if (statSignature(file, after) && after == before && after.size == static_cast<off_t>(content.size()))
    cache[file.string()] = CacheEntry{after, parsed};
  else
    cache.erase(file.string());
  return parsed;
}

void forget(const std::filesystem::path& file) {
  std::lock_guard lock(cacheMutex);
  cache.erase(file.string());
}

// Index of the first section line named `section`, or -1.
long findSection(const Parsed& parsed, std::string_view section) {
  for (std::size_t i = 0; i < parsed.lines.size(); ++i)
    if (parsed.lines[i].kind == Line::Kind::Section && names::sameName(parsed.lines[i].name, section))
      return static_cast<long>(i);
  return -1;
}

// One past the last line that belongs to the section starting at `sectionLine`.
std::size_t sectionEnd(const Parsed& parsed, std::size_t sectionLine) {
  std::size_t i = sectionLine + 1;
  while (i < parsed.lines.size() && parsed.lines[i].kind != Line::Kind::Section) ++i;
  return i;
}

long findKey(const Parsed& parsed, long sectionLine, std::string_view key) {
  if (sectionLine < 0) return -1;
  std::size_t end = sectionEnd(parsed, static_cast<std::size_t>(sectionLine));
  for (std::size_t i = static_cast<std::size_t>(sectionLine) + 1; i < end; ++i)
    if (parsed.lines[i].kind == Line::Kind::Key && names::sameName(parsed.lines[i].name, key))
      return static_cast<long>(i);
  return -1;
}

// Holds an exclusive lock on "<file>.lock" for the life of the object.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& file) {
    std::string lockPath = file.string() + ".lock";
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_UN);
      ::close(fd_);
    }
  }
  bool held() const { return fd_ >= 0; }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

// A writer's temporary is the file's name, this infix and the writer's
// process id; it lives only while the writer holds the lock.
constexpr const char* kTemporaryInfix = ".tmp.";

// The error of the last write that failed on this thread.
thread_local int writeError = 0;

bool failedWith(int error) {
  writeError = error != 0 ? error : EIO;
  return false;
}

bool writeAtomically(const std::filesystem::path& file, const Parsed& parsed) {
  std::string content;
  for (const Line& line : parsed.lines) {
    content += line.text;
    content += '\n';
  }
  std::string tmpPath = file.string() + kTemporaryInfix + std::to_string(::getpid());
  int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return failedWith(errno);
  const char* data = content.data();
  std::size_t left = content.size();
  int error = 0;
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(tmpPath.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(tmpPath.c_str());
  forget(file);
  return error == 0 || failedWith(error);
}

std::string cleanValue(std::string_view value) {
  std::size_t cut = value.find_first_of(std::string_view("\0\r\n", 3));
  return std::string(value.substr(0, cut));
}

// Runs `change` on the freshly read file under the lock and writes the result.
template <typename Change>
bool modify(const std::filesystem::path& file, Change change) {
  std::error_code ec;
  std::filesystem::path folder = file.parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) return failedWith(ENOENT);
  FileLock lock(file);
  const int lockError = lock.held() ? 0 : errno;
  forget(file);
  Parsed parsed;
  if (std::filesystem::exists(file, ec)) {
    std::string content;
    if (!readWhole(file, content)) return failedWith(errno);
    parsed = parseText(content);
  }
  // Values the file holds already are kept, whether or not it could be
  // written now.
  if (!change(parsed)) return true;
  if (!lock.held()) return failedWith(lockError);
  return writeAtomically(file, parsed);
}

// Puts one key into the parsed file; false when it already holds the value.
bool setValue(Parsed& parsed, std::string_view section, std::string_view key, std::string_view value) {
  const std::string clean = cleanValue(value);
  const std::string keyText = cleanValue(key);
  const std::string sectionText = cleanValue(section);
  Line line = parseLine(keyText + "=" + clean);
  long sectionLine = findSection(parsed, sectionText);
  if (sectionLine < 0) {
    parsed.lines.push_back(parseLine("[" + sectionText + "]"));
    parsed.lines.push_back(line);
    return true;
  }
  long keyLine = findKey(parsed, sectionLine, keyText);
  if (keyLine >= 0) {
    Line& existing = parsed.lines[static_cast<std::size_t>(keyLine)];
    if (existing.value == clean) return false;
    // Keep the key's spelling as it stands in the file.
    existing = parseLine(existing.name + "=" + clean);
    return true;
  }
  // New key: after the last key line of the section, so blank lines that
  // separate sections stay where they are.
  std::size_t end = sectionEnd(parsed, static_cast<std::size_t>(sectionLine));
  std::size_t insertAt = end;
  while (insertAt > static_cast<std::size_t>(sectionLine) + 1 &&
         parsed.lines[insertAt - 1].kind == Line::Kind::Other && trimBlanks(parsed.lines[insertAt - 1].text).empty())
    --insertAt;
  parsed.lines.insert(parsed.lines.begin() + static_cast<long>(insertAt), line);
  return true;
}

}  // namespace

int lastWriteError() { return writeError; }

std::string trimBlanks(std::string_view text) {
  const char* blanks = " \t\r\n";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(blanks);
  return std::string(text.substr(first, last - first + 1));
}

std::string cutToChars(std::string_view text, std::size_t maxChars) {
  std::size_t chars = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (chars == maxChars) return std::string(text.substr(0, i));
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    i += len;
    ++chars;
  }
  return std::string(text);
}

std::optional<std::string> readRawValue(const std::filesystem::path& file, std::string_view section,
                                        std::string_view key) {
  auto parsed = loadParsed(file);
  if (!parsed) return std::nullopt;
  long keyLine = findKey(*parsed, findSection(*parsed, section), key);
  if (keyLine < 0) return std::nullopt;
  return parsed->lines[static_cast<std::size_t>(keyLine)].value;
}

bool writeValue(const std::filesystem::path& file, std::string_view section, std::string_view key,
                std::string_view value) {
  return modify(file, [&](Parsed& parsed) { return setValue(parsed, section, key, value); });
}

bool writeValues(const std::filesystem::path& file, const std::vector<KeyValue>& values) {
  return modify(file, [&](Parsed& parsed) {
    bool changed = false;
    for (const KeyValue& v : values) changed = setValue(parsed, v.section, v.key, v.value) || changed;
    return changed;
  });
}

int removeLeftoverTemporaries(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  if (!std::filesystem::is_directory(folder, ec)) return 0;
  FileLock lock(file);
  if (!lock.held()) return 0;
  const std::string prefix = file.filename().string() + kTemporaryInfix;
  int removed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
    if (std::filesystem::remove(entry.path(), ec)) ++removed;
  }
  return removed;
}

}  // namespace orvalis::profile
