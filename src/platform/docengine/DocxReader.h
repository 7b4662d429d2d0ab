#pragma once

#include "platform/docengine/Engine.h"

#include <QByteArray>

// Reads a document file. The content is OOXML (what .docx holds) whatever the file is called; files
// written by the engine, by Word and by LibreOffice Writer are read, unknown elements skipped with their
// text kept. The reader treats its input as hostile: sizes, nesting and counts are bounded, no DTD is
// accepted, and nothing is ever written to disk. A file of the old binary format is recognised by its
// signature and refused.
namespace docengine {

// Takes the body's items while a file is read: in order, a few at a time, each batch with the images its items are
// the first to use. It may throw to stop the reading.
class ItemSink
{
public:
    virtual ~ItemSink() = default;
    virtual void take(QVector<Item>&& items, Images&& images) = 0;
};

// Throws WordError(BadFile) with a description that says what is wrong. With a sink, the body's items and their
// images go to the sink as they are read (at least one item, as without), and the result holds none of them.
LoadedFile readDocx(const QByteArray& bytes, ItemSink* sink = nullptr);

// Limits of the reader.
inline constexpr qint64 kMaxFileBytes = 200LL * 1024 * 1024;
inline constexpr qint64 kMaxPartBytes = 100LL * 1024 * 1024; // one XML part, uncompressed
inline constexpr qint64 kMaxImageBytes = 50LL * 1024 * 1024; // one image
inline constexpr qint64 kMaxAllImagesBytes = 200LL * 1024 * 1024;
inline constexpr int kMaxTableDepth = 16;
inline constexpr int kMaxColumns = 63;
inline constexpr int kMaxRows = 32767;

} // namespace docengine
