#include "platform/docengine/Clipboard.h"

#include "platform/docengine/ClipboardStore.h"

namespace docengine {

namespace {
struct Store
{
    DocTree tree;
    QString text;
};
Store& store()
{
    static Store s;
    return s;
}
} // namespace

void ClipboardStore::set(DocTree tree)
{
    store().text = tree.plainText();
    store().tree = std::move(tree);
}

const DocTree& ClipboardStore::get()
{
    return store().tree;
}

QString Clipboard::text()
{
    return store().text;
}

bool Clipboard::isEmpty()
{
    return store().tree.isEmpty();
}

void Clipboard::clear()
{
    store() = Store();
}

} // namespace docengine
