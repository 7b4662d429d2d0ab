#pragma once

#include "platform/docengine/DocTree.h"

namespace docengine {

// The one clipboard of the program's engine: the fragment of the last Copy.
//
// A copy from a document that nothing can edit at that moment keeps only the range: its text is read from the
// document when asked for (Clipboard::text()), and the fragment's tree, with all its formats, when something asks
// for it (a paste), or at once when the document is about to change or go (release()). What the clipboard holds
// is therefore, at every moment, exactly what an immediate copy would hold.
class ClipboardStore
{
public:
    static void set(DocTree tree);
    // [from, to) of doc (with finalMark as extractTree takes it). source stands for the document: it calls
    // release() before doc changes or is destroyed.
    static void setRange(const void* source, QTextDocument* doc, int from, int to, bool finalMark);
    static const DocTree& get();
    // The document of source is about to change or go: a range copied from it becomes its tree now.
    static void release(const void* source);
};

} // namespace docengine
