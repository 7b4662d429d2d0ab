#pragma once

#include "units/RankedPicker.h"

// The ranked picker of the project's main contributors (完成人员), caption "主要完成人".
class frmManChoice : public RankedPicker
{
    Q_OBJECT

public:
    frmManChoice(Dialogs& dialogs, EditorLevelAccess* editor, QWidget* parent = nullptr);
};
