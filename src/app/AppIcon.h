#pragma once

#include <QIcon>

namespace AppIcon {

// The program's icon, drawn in the title panel's colours.
QIcon icon();

// The main window's toolbar keys ("VELKML", "VELKquery", "VELKword", "OUTPORT", "IMPORT", "EXIT"), drawn in
// full colour; the disabled form is a pale grey outline of the same picture, so that a key's state reads at a
// glance. An unknown key gives a null icon.
QIcon toolbarIcon(const QString& key);

} // namespace AppIcon
