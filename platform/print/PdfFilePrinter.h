// The printer that writes its pages into a PDF file, at the nominal
// resolution and margins of PaperSizes.h. The file appears only when the job
// ends: until then the pages go to a temporary file beside it, which an
// aborted job removes.
#pragma once

#include <QPdfWriter>
#include <memory>
#include <string>

#include "print/QtPagePrinter.h"

namespace orvalis::print {

class PdfFilePrinter : public QtPagePrinter {
 public:
  // Needs a QGuiApplication (fonts). `title` goes into the file's properties.
  // With `replaceExisting` false, a file already at the path when the job ends
  // is kept and the report takes the next free name (" (2)", " (3)", ...).
  explicit PdfFilePrinter(std::string path, std::string title = "Report", bool replaceExisting = true);
  ~PdfFilePrinter() override;

  std::string destination() const override { return path_; }
  std::string outputFile() const override;

 protected:
  QPagedPaintDevice& device() override { return *writer_; }
  const QPaintDevice& measuringDevice() const override { return *writer_; }
  bool applyPageSetup(int paperCode, Orientation orientation) override;
  PageGeometry pageGeometry() const override { return geometry_; }
  void afterAbort() override;
  void afterFinish() override;

 private:
  std::string path_;
  std::string partialPath_;
  std::unique_ptr<QPdfWriter> writer_;
  PageGeometry geometry_;
  bool written_ = false;
  bool replaceExisting_ = true;
};

// The path itself when no file is there, else the first of "<stem> (2)<ext>",
// "<stem> (3)<ext>", ... that is free.
std::string firstFreeFileName(const std::string& path);

}  // namespace orvalis::print
