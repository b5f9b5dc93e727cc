// The desktop's default printer, through QPrinter at the printer's own
// resolution: a line width of 1 is one dot of that printer.
#pragma once

#include <QPrinter>
#include <memory>
#include <string>

#include "print/QtPagePrinter.h"

namespace orvalis::print {

class SystemPrinter : public QtPagePrinter {
 public:
  // True when the desktop has a default printer (or any printer at all).
  static bool isInstalled();
  // The name of the printer reports go to: the default printer, else the
  // first one; "" when there is none.
  static std::string defaultPrinterName();

  // Needs a QGuiApplication. `documentName` is the job's name in the queue.
  explicit SystemPrinter(std::string documentName = "Report");
  ~SystemPrinter() override;

  std::string destination() const override;

 protected:
  QPagedPaintDevice& device() override { return *printer_; }
  const QPaintDevice& measuringDevice() const override { return *printer_; }
  bool applyPageSetup(int paperCode, Orientation orientation) override;
  PageGeometry pageGeometry() const override;
  void beforeAbort() override;

 private:
  std::unique_ptr<QPrinter> printer_;
};

}  // namespace orvalis::print
