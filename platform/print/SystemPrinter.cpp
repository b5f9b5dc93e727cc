/*
 * Connects the Qt page printer to a real QPrinter: it chooses the device, applies paper and
 * orientation to it and reports the resulting page in pixels and twips. The constructor creates
 * the QPrinter before initialisePage(), because the overrides dereference it without a check.
 * Geometry is read from the device on each call, so it follows the last page setup.
 */
#include "print/SystemPrinter.h"

#include <QPageLayout>
#include <QPrinterInfo>
#include <cmath>

namespace orvalis::print {

bool SystemPrinter::isInstalled() {
  if (!QPrinterInfo::defaultPrinter().isNull()) return true;
  return !QPrinterInfo::availablePrinters().isEmpty();
}

std::string SystemPrinter::defaultPrinterName() {
  QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
  // The same choice as in the constructor; the two must stay in step or the name shown will not be
  // the printer used.
  if (chosen.isNull() && !QPrinterInfo::availablePrinters().isEmpty()) chosen = QPrinterInfo::availablePrinters().front();
  return chosen.isNull() ? std::string() : chosen.printerName().toStdString();
}

SystemPrinter::SystemPrinter(std::string documentName) {
  QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
  if (chosen.isNull() && !QPrinterInfo::availablePrinters().isEmpty()) chosen = QPrinterInfo::availablePrinters().front();
  printer_ = chosen.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                             : std::make_unique<QPrinter>(chosen, QPrinter::HighResolution);
  printer_->setDocName(QString::fromStdString(documentName));
  // Puts the origin at the corner of the printable area, not of the sheet, which matches the
  // printable size given by pageGeometry().
  printer_->setFullPage(false);
  initialisePage();
}

// Ends an open job while printer_ still exists; the member is destroyed before the base destructor
// runs.
SystemPrinter::~SystemPrinter() { abandonOpenJob(); }

std::string SystemPrinter::destination() const { return printer_->printerName().toStdString(); }

bool SystemPrinter::applyPageSetup(int paperCode, Orientation orientation) {
  std::optional<QPageSize> pageSize = qtPageSize(paperCode);
  // An unknown code or a size the printer refuses returns before the orientation is touched.
  if (!pageSize) return false;
  if (!printer_->setPageSize(*pageSize)) return false;
  printer_->setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                     : QPageLayout::Portrait);
  return true;
}

PageGeometry SystemPrinter::pageGeometry() const {
  PageGeometry page;
  page.resolution = printer_->resolution();
  QRectF printable = printer_->pageRect(QPrinter::DevicePixel);
  page.printableWidth = printable.width();
  page.printableHeight = printable.height();
  QRectF sheet = printer_->paperRect(QPrinter::Inch);
  // Sheet size includes the margins, unlike the printable size above. A twip is 1/1440 inch, so a
  // Letter sheet 8.5 inches wide gives 12240; rounding removes fractions left by the conversion to
  // inches.
  page.pageWidthTwips = std::round(sheet.width() * 1440);
  page.pageHeightTwips = std::round(sheet.height() * 1440);
  return page;
}

void SystemPrinter::beforeAbort() { printer_->abort(); }

}  // namespace orvalis::print
