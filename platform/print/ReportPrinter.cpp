/*
 * Picks the Printer a report is sent to, trying each destination in order and returning the first
 * that applies. For the saved-PDF fallback it makes the reports folder and builds a time-stamped
 * name from the document name. Nothing is kept between calls, so the environment and the installed
 * printers are looked at afresh for each report.
 */
#include "print/ReportPrinter.h"

#include <QDateTime>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include "print/PdfFilePrinter.h"
#include "print/SystemPrinter.h"

namespace orvalis::print {

namespace {

std::string safeFileStem(const std::string& name) {
  std::string stem;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are kept so accented UTF-8 letters survive whole. Separators and dots
    // become underscores, so "Sales 3/4" gives "Sales 3_4" and the name cannot add a folder level.
    bool keep = std::isalnum(u) || c == ' ' || c == '-' || c == '_' || u >= 0x80;
    stem += keep ? c : '_';
  }
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  while (!stem.empty() && stem.front() == ' ') stem.erase(stem.begin());
  // Only an empty or all-space name falls back; "//" becomes "__" and is kept.
  return stem.empty() ? std::string("Report") : stem;
}

}  // namespace

std::filesystem::path uniqueReportPath(const std::filesystem::path& folder, const std::string& documentName) {
  std::string stem = safeFileStem(documentName) + " " +
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")).toStdString();
  // The suffix is appended as text because the time contains dots: replace_extension would take
  // the seconds for an extension and drop them.
  return firstFreeFileName((folder / (stem + ".pdf")).string());
}

std::unique_ptr<Printer> openReportPrinter(const ReportPrinterRequest& request) {
  const char* pdfPath = std::getenv("ORVALIS_PRINT_PDF");
  // An empty variable counts as unset. A set one wins even when a system printer is allowed.
  if (pdfPath && *pdfPath)
    return std::make_unique<PdfFilePrinter>(pdfPath, request.documentName, !request.keepEarlierFile);
  if (request.allowSystemPrinter && SystemPrinter::isInstalled()) {
    return std::make_unique<SystemPrinter>(request.documentName);
  }
  // The error code overload keeps a failure from escaping as a filesystem exception, so callers
  // see a PrintError.
  std::error_code error;
  std::filesystem::create_directories(request.reportsFolder, error);
  if (error || !std::filesystem::is_directory(request.reportsFolder)) {
    throw PrintError("No printer is installed and the folder " + request.reportsFolder.string() +
                         " for saved reports could not be made",
                     PrintError::kPrinterErrorNumber, true);
  }
  // Two reports may start within one second: the name is settled when the
  // file is written, never over another report.
  return std::make_unique<PdfFilePrinter>(uniqueReportPath(request.reportsFolder, request.documentName).string(),
                                          request.documentName, false);
}

}  // namespace orvalis::print
