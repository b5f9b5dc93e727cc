// The Office Manager as a person reaches it from the main menu, and typing
// into its boxes, for the roads that make office records.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QString>

#include "RoadProgram.h"
#include "office/ui/FrmDataEnter.h"
#include "shell/ui/ControlNames.h"

namespace orvalis::roads {

// The main menu's Data Entry, then the Office Manager.
inline ui::FrmDataEnter* openOfficeManagerWindow() { return dynamic_cast<ui::FrmDataEnter*>(openOfficeManager()); }

inline void typeInto(QWidget* window, const char* name, const QString& text) {
  auto* box = ui::findControl<QLineEdit>(window, name);
  ASSERT_NE(box, nullptr) << name;
  box->selectAll();
  box->insert(text);
}

}  // namespace orvalis::roads
