// Small drawing helpers the audiometric reports share.
#pragma once

#include <exception>
#include <string>

#include "print/Printer.h"
#include "reports/coupler/ReportJob.h"

namespace orvalis::reports::audiogram_detail {

inline void textAt(print::Printer& p, double x, double y, const std::string& text) {
  p.moveTo(x, y);
  p.printOnLine(text);
}

inline void textLineAt(print::Printer& p, double x, double y, const std::string& text) {
  p.moveTo(x, y);
  p.print(text);
}

inline void setSize(print::Printer& p, double points, bool bold) {
  p.setFontSize(points);
  p.setFontBold(bold);
}

// "description. number", "description number" or the description alone, as
// each step's box words it.
inline std::string describedWithNumber(const std::exception& e, const std::string& separator) {
  return errorDescriptionOf(e) + separator + std::to_string(errorNumberOf(e));
}

}  // namespace orvalis::reports::audiogram_detail
