/*
 * Tells the operator which files a print was saved to, either at once or gathered into one
 * message. The ended jobs and the notice objects meet in one program-wide record: while a notice
 * lives, each job's file is added to it, and the end of the outermost notice empties it and shows
 * the text. That text also lists numbered siblings found on disk that the print did not write.
 */
#include "shell/report/ReportSavedNotice.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "shell/MessageBox.h"

namespace orvalis {

namespace {

// `depth` counts the living notices, and `files` fills only while it is above zero.
struct GatheredFiles {
  int depth = 0;
  std::vector<std::string> files;
};
GatheredFiles& gathered() {
  static GatheredFiles g;
  return g;
}

// "<stem> (n)<ext>" of a file's base name: the stem and true, or false.
bool numberedName(const std::string& name, const std::string& stem, const std::string& ext) {
  // The shortest number part, " (2)", takes four characters; this also keeps stem and extension
  // from overlapping, so the length taken below cannot go under zero.
  if (name.size() < stem.size() + ext.size() + 4) return false;
  if (name.compare(0, stem.size(), stem) != 0 || name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
    return false;
  const std::string middle = name.substr(stem.size(), name.size() - stem.size() - ext.size());
  if (middle.size() < 4 || middle.compare(0, 2, " (") != 0 || middle.back() != ')') return false;
  const std::string digits = middle.substr(2, middle.size() - 3);
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The base file of a name: "r (2).pdf" and "r.pdf" both give "r.pdf".
std::filesystem::path baseOf(const std::filesystem::path& file) {
  const std::string stem = file.stem().string();
  const auto open = stem.rfind(" (");
  if (open != std::string::npos && stem.back() == ')' &&
      numberedName(file.filename().string(), stem.substr(0, open), file.extension().string()))
    return file.parent_path() / (stem.substr(0, open) + file.extension().string());
  return file;
}

// Files under the same name as this print's ("r.pdf", "r (2).pdf", ...)
// that this print did not write.
std::vector<std::string> earlierFilesBeside(const std::vector<std::string>& files) {
  std::vector<std::string> earlier;
  std::vector<std::filesystem::path> bases;
  for (const std::string& f : files) {
    const std::filesystem::path base = baseOf(f);
    // "r.pdf" and "r (2).pdf" of one print share a base, which is scanned once so that no earlier
    // file is listed twice.
    if (std::find(bases.begin(), bases.end(), base) == bases.end()) bases.push_back(base);
  }
  for (const std::filesystem::path& base : bases) {
    // With the error code, a folder that cannot be opened gives an empty range instead of
    // throwing.
    std::error_code error;
    const std::string stem = base.stem().string(), ext = base.extension().string();
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(base.parent_path().empty() ? "." : base.parent_path(),
                                                                 error)) {
      const std::string name = entry.path().filename().string();
      if (name != base.filename().string() && !numberedName(name, stem, ext)) continue;
      // Built from the base's folder, not the entry's path, so that it is spelled like the names
      // in `files`: "r.pdf", not "./r.pdf".
      const std::string path = (base.parent_path() / name).string();
      if (std::find(files.begin(), files.end(), path) == files.end()) found.push_back(path);
    }
    // Directory order is unspecified. The sort is by character, so "r (10).pdf" comes before "r
    // (2).pdf".
    std::sort(found.begin(), found.end());
    earlier.insert(earlier.end(), found.begin(), found.end());
  }
  return earlier;
}

}  // namespace

std::string savedReportsText(const std::vector<std::string>& files) {
  if (files.empty()) return {};
  std::string text;
  for (const std::string& f : files) text += (text.empty() ? "" : "\n") + ("The report was saved as " + f);
  const std::vector<std::string> earlier = earlierFilesBeside(files);
  if (!earlier.empty()) {
    text += files.size() == 1 ? "\nThis print made only that file; beside it, from an earlier print:"
                              : "\nThis print made only those files; beside them, from an earlier print:";
    for (const std::string& f : earlier) text += "\n" + f;
  }
  return text;
}

void tellWhereReportWent(const print::Printer& printer) {
  const std::string file = printer.outputFile();
  if (file.empty()) return;
  if (gathered().depth > 0) {
    gathered().files.push_back(file);
    return;
  }
  messageBox(savedReportsText({file}));
}

bool earlierReportSavedThisPrint() { return gathered().depth > 0 && !gathered().files.empty(); }

SavedReportsNotice::SavedReportsNotice() { ++gathered().depth; }

SavedReportsNotice::~SavedReportsNotice() {
  // A nested notice leaves the telling to the outer one.
  if (--gathered().depth > 0) return;
  // Emptied before the box shows, so the next print starts with no files even if telling fails.
  std::vector<std::string> files = std::move(gathered().files);
  gathered().files.clear();
  // An exception leaving a destructor would end the program.
  try {
    const std::string text = savedReportsText(files);
    if (!text.empty()) messageBox(text);
  } catch (...) {
  }
}

}  // namespace orvalis
