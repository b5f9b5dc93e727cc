// The operator and analyzer boxes of a coupler test window, filled from the
// office records with a blank first entry. Header-only, so every coupler
// window library can use it without linking the others.
#pragma once

#include <QComboBox>
#include <QVariant>

#include "coupler/TestHeaderChoices.h"

namespace orvalis::ui {

// `serialSeparator` stands between an analyzer's name and its serial number;
// the windows have always differed there.
inline void fillOperatorAndAnalyzerBoxes(QComboBox* operators, QComboBox* analyzers, const char* serialSeparator) {
  operators->addItem(QString());
  analyzers->addItem(QString());
  try {
    for (const auto& [code, text] : coupler::operatorChoices())
      operators->addItem(QString::fromStdString(text), QVariant::fromValue<qlonglong>(code));
    for (const auto& [code, text] : coupler::analyzerChoices(serialSeparator))
      analyzers->addItem(QString::fromStdString(text), QVariant::fromValue<qlonglong>(code));
  } catch (const std::exception&) {
    // Without a database the lists stay empty; the test can still be looked at.
  }
}

}  // namespace orvalis::ui
