#pragma once

#include <QIcon>

namespace AppIcon {

// The program's icon, drawn in the title panel's colours.
QIcon icon();

} // namespace AppIcon
