#pragma once

#include "platform/docengine/DocTree.h"

namespace docengine {

// The one clipboard of the program's engine: the fragment of the last Copy.
class ClipboardStore
{
public:
    static void set(DocTree tree);
    static const DocTree& get();
};

} // namespace docengine
