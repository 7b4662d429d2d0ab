#include "platform/docengine/Clipboard.h"

#include "platform/docengine/ClipboardStore.h"

namespace docengine {

namespace {
struct Store
{
    DocTree tree;
    QString text;
    bool textKnown = true; // else text is still to be taken from the range or the tree
    // A range whose tree is not taken out yet (see ClipboardStore).
    const void* source = nullptr;
    QTextDocument* doc = nullptr;
    int from = 0;
    int to = 0;
    bool finalMark = false;

    void settle()
    {
        if (!source)
            return;
        tree = extractTree(doc, from, to, finalMark);
        source = nullptr;
        doc = nullptr;
    }
};
Store& store()
{
    // Never destroyed: documents still open when the program ends release their copies after static objects go.
    static Store* s = new Store;
    return *s;
}
} // namespace

void ClipboardStore::set(DocTree tree)
{
    Store& s = store();
    s.source = nullptr;
    s.doc = nullptr;
    s.text.clear();
    s.textKnown = false;
    s.tree = std::move(tree);
}

void ClipboardStore::setRange(const void* source, QTextDocument* doc, int from, int to, bool finalMark)
{
    Store& s = store();
    s.tree = DocTree();
    s.text.clear();
    s.textKnown = false;
    s.source = source;
    s.doc = doc;
    s.from = from;
    s.to = to;
    s.finalMark = finalMark;
}

const DocTree& ClipboardStore::get()
{
    store().settle();
    return store().tree;
}

void ClipboardStore::release(const void* source)
{
    if (source && store().source == source)
        store().settle();
}

QString Clipboard::text()
{
    Store& s = store();
    if (!s.textKnown) {
        // The text alone, without the formats, while the range still stands for the fragment.
        s.text = s.source ? extractPlainText(s.doc, s.from, s.to, s.finalMark) : s.tree.plainText();
        s.textKnown = true;
    }
    return s.text;
}

bool Clipboard::isEmpty()
{
    return ClipboardStore::get().isEmpty();
}

void Clipboard::clear()
{
    store() = Store();
}

} // namespace docengine
