// The printer a report of this program prints on: ORVALIS_PRINT_PDF's file when
// set, else the desktop's default printer, else a PDF in the program folder's
// Reports folder. After endDoc(), print::reportSavedMessage() gives the text
// that tells the operator where a saved report went.
#pragma once

#include <memory>
#include <string>

#include "print/Printer.h"

namespace orvalis {

// Its paper is the one of the report header settings ("PaperSize").
// Needs a QGuiApplication. Throws print::PrintError when no printer is
// installed and the Reports folder cannot be made.
// `keepEarlierFile`: a later report of one command, which must not replace
// the earlier report's PDF file.
std::unique_ptr<print::Printer> openReportPrinter(const std::string& documentName, bool allowSystemPrinter = true,
                                                  bool keepEarlierFile = false);

// The print windows' note on where reports go, naming this desktop's default
// printer and its printer settings (the windows' own texts named another
// platform's). `automatic` gives the fitting print windows' wording.
std::string printerNote(bool automatic, const std::string& printerName);
// The same for the printer in force. Needs a QGuiApplication.
std::string defaultPrinterNote(bool automatic);

}  // namespace orvalis
