/*
 * Configures RankedPicker for contributors and names the window frmManChoice.
 */
#include "units/frmManChoice.h"

frmManChoice::frmManChoice(Dialogs& dialogs, EditorLevelAccess* editor, QWidget* parent)
    : RankedPicker(Kind::Contributors, dialogs, editor, parent)
{
    setObjectName(QStringLiteral("frmManChoice"));
}
