/*
 * Names and opens the PDF files a kind prints into, and sets the shared shell and report header
 * state its reports read.
 */
#include "pages/PageWalk.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include "print/PdfFilePrinter.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/ShellState.h"

namespace orvalis::pages {

std::filesystem::path WalkRun::nextDocument(Printed& printed) const {
  // Counted before the push below, so numbers start at 1: kind AnsiSession on paper 9 gives
  // AnsiSession-9-1.pdf, then AnsiSession-9-2.pdf.
  const auto path =
      folder / (kind + "-" + std::to_string(paper) + "-" + std::to_string(printed.documents.size() + 1) + ".pdf");
  // A file left by an earlier run must not pass for this run's output.
  std::filesystem::remove(path);
  printed.documents.push_back(path);
  if (onDocument) onDocument();
  return path;
}

std::unique_ptr<print::Printer> WalkRun::pdfPrinter(Printed& printed, const std::string& name) const {
  auto printer = std::make_unique<print::PdfFilePrinter>(nextDocument(printed).string(), name);
  printer->setPaperSize(paper);
  return printer;
}

// Const because it changes the shared shell state, not the run.
void WalkRun::useOfficeDateFormat() const { shellState().generalDateFormat = dateFormat; }

void printTheLetterhead(const std::filesystem::path& folder) {
  ReportHeaderGlobals& settings = reportHeaderGlobals();
  const std::filesystem::path logo = folder / "letterhead-logo.png";
  if (!std::filesystem::exists(logo)) {
    // (a picture of the office's own: a blue field and a white ring)
    QImage picture(300, 140, QImage::Format_RGB32);
    picture.fill(QColor(30, 90, 160));
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::white, 12));
    // With the 12-wide pen the ring reaches 51 from its centre, inside the picture's 140 height.
    painter.drawEllipse(QPointF(150, 70), 45, 45);
    painter.end();
    picture.save(QString::fromStdString(logo.string()));
  }
  settings.showLogo = 1;
  settings.showHeader = 1;
  settings.logoLayoutChosen = {true, false, false};
  settings.logoPaths[0] = logo.string();
  for (std::size_t i = 0; i < kLetterhead.size(); ++i) settings.headerLines[i] = kLetterhead[i];
}

}  // namespace orvalis::pages
