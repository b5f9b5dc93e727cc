// Every print says where it went. A job that ended in a PDF file (no
// printer installed, or ORVALIS_PRINT_PDF set) tells the operator the file;
// one PRINT that makes several reports tells them once, all together. Where
// files of an earlier print lie beside this print's under the same name
// ("r (2).pdf" beside a new "r.pdf"), the notice says they are not this
// print's, so that no one takes an old report for the new one.
#pragma once

#include <string>
#include <vector>

#include "print/Printer.h"

namespace orvalis {

// After endDoc(): tells the operator where the job's PDF went (nothing for a
// paper printer), or keeps it for the notice of the PRINT it belongs to.
void tellWhereReportWent(const print::Printer& printer);

// While one lives, the files of the jobs ended are gathered and the operator
// is told once, at its end, where every report of the PRINT went.
class SavedReportsNotice {
 public:
  SavedReportsNotice();
  ~SavedReportsNotice();
  SavedReportsNotice(const SavedReportsNotice&) = delete;
  SavedReportsNotice& operator=(const SavedReportsNotice&) = delete;
};

// Whether a report of the PRINT under way has already been saved to a file
// (a later one must then keep that file).
bool earlierReportSavedThisPrint();

// The text that names this print's files and any files of an earlier print
// beside them; empty when there are none.
std::string savedReportsText(const std::vector<std::string>& files);

}  // namespace orvalis
