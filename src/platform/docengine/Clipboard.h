#pragma once

#include <QString>

namespace docengine {

// The engine's clipboard: one for the whole program, shared by every application object, private to the
// engine (the system clipboard is never touched). Copy puts a document fragment on it; Paste inserts it.
class Clipboard
{
public:
    // Plain text of the fragment: the selected text with paragraph marks and line breaks as "\r\n", the
    // cells of a row separated by "\t" and rows ended by "\r\n", and no end-of-cell marks. Empty when the
    // clipboard holds nothing.
    static QString text();
    static bool isEmpty();
    static void clear();
};

} // namespace docengine
