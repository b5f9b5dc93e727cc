// Control-array element names.
#include "shell/ui/ControlNames.h"

namespace orvalis::ui {

QString controlArrayName(const QString& name, int index) { return name + '(' + QString::number(index) + ')'; }

}  // namespace orvalis::ui
