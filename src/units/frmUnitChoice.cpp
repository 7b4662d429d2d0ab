/*
 * Opens RankedPicker in Kind::Units mode and adds only its object name.
 */
#include "units/frmUnitChoice.h"

frmUnitChoice::frmUnitChoice(Dialogs& dialogs, EditorLevelAccess* editor, QWidget* parent)
    : RankedPicker(Kind::Units, dialogs, editor, parent)
{
    setObjectName(QStringLiteral("frmUnitChoice"));
}
