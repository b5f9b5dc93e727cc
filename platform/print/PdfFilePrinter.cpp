/*
 * Draws the pages through a QPdfWriter into the path with ".part" added, and moves that file to
 * its final name when the job finishes. The writer has to exist before the page is set up, because
 * applyPageSetup works on it. Until the move has succeeded outputFile gives an empty string.
 */
#include "print/PdfFilePrinter.h"

#include <QPageLayout>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "print/PaperSizes.h"

namespace orvalis::print {

std::string firstFreeFileName(const std::string& path) {
  std::filesystem::path candidate = path;
  const std::filesystem::path folder = candidate.parent_path();
  const std::string stem = candidate.stem().string();
  const std::string extension = candidate.extension().string();
  // Counting starts at 2: with "a.pdf" and "a (2).pdf" taken, the result is "a (3).pdf".
  for (int copy = 2; std::filesystem::exists(candidate); ++copy) {
    candidate = folder / (stem + " (" + std::to_string(copy) + ")" + extension);
  }
  return candidate.string();
}

PdfFilePrinter::PdfFilePrinter(std::string path, std::string title, bool replaceExisting)
    : path_(std::move(path)), partialPath_(path_ + ".part"), replaceExisting_(replaceExisting) {
  writer_ = std::make_unique<QPdfWriter>(QString::fromStdString(partialPath_));
  writer_->setResolution(kNominalResolution);
  writer_->setTitle(QString::fromStdString(title));
  writer_->setCreator(QStringLiteral("Orvalis"));
  // Called here and not from a base constructor, where the virtual calls would not yet reach this
  // class and writer_ would not exist.
  initialisePage();
}

PdfFilePrinter::~PdfFilePrinter() {
  // Has to happen in this destructor: once the base destructors run, afterAbort of this class can
  // no longer be reached.
  abandonOpenJob();
}

std::string PdfFilePrinter::outputFile() const { return written_ ? path_ : std::string(); }

bool PdfFilePrinter::applyPageSetup(int paperCode, Orientation orientation) {
  std::optional<PaperSize> paper = paperSizeForCode(paperCode);
  std::optional<QPageSize> pageSize = qtPageSize(paperCode);
  if (!paper || !pageSize) return false;
  double margin = kNominalMarginInches;
  QPageLayout layout(*pageSize,
                     orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(margin, margin, margin, margin), QPageLayout::Inch);
  if (!writer_->setPageLayout(layout)) return false;
  // Set only after the writer has taken the layout, so a refused paper leaves the previous
  // geometry in force.
  geometry_ = nominalPageGeometry(*paper, orientation);
  return true;
}

void PdfFilePrinter::afterAbort() {
  std::error_code ignored;
  std::filesystem::remove(partialPath_, ignored);
}

void PdfFilePrinter::afterFinish() {
  // The free name is looked for at the end, so a file that appeared while the job ran is kept too;
  // destination() then gives the new name.
  if (!replaceExisting_) path_ = firstFreeFileName(path_);
  std::error_code error;
  std::filesystem::rename(partialPath_, path_, error);
  if (error) {
    std::filesystem::remove(partialPath_, error);
    throw PrintError("The report could not be saved as " + path_, PrintError::kPrinterErrorNumber, true);
  }
  written_ = true;
}

}  // namespace orvalis::print
