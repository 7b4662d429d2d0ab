#pragma once

#include "units/RankedPicker.h"

// The ranked picker of the project's main completing units (完成单位), caption "选择单位".
class frmUnitChoice : public RankedPicker
{
    Q_OBJECT

public:
    frmUnitChoice(Dialogs& dialogs, EditorLevelAccess* editor, QWidget* parent = nullptr);
};
