#pragma once

#include <QString>

// What the ranked pickers may do with the open editor's recommended-level list: read its text, and select
// its entry "1" through the editor's own handler (which marks the editor's record changed).
class EditorLevelAccess
{
public:
    virtual ~EditorLevelAccess() = default;
    virtual QString recommendedLevelText() const = 0;
    virtual void selectRecommendedLevelOne() = 0;
};
