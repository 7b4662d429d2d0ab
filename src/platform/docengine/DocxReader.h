#pragma once

#include "platform/docengine/Engine.h"

#include <QByteArray>

// Reads a document file. The content is OOXML (what .docx holds) whatever the file is called; files
// written by the engine, by Word and by LibreOffice Writer are read, unknown elements skipped with their
// text kept. The reader treats its input as hostile: sizes, nesting and counts are bounded, no DTD is
// accepted, and nothing is ever written to disk. A file of the old binary format is recognised by its
// signature and refused.
namespace docengine {

// Throws WordError(BadFile) with a description that says what is wrong.
LoadedFile readDocx(const QByteArray& bytes);

// Limits of the reader.
inline constexpr qint64 kMaxFileBytes = 200LL * 1024 * 1024;
inline constexpr qint64 kMaxPartBytes = 100LL * 1024 * 1024; // one XML part, uncompressed
inline constexpr qint64 kMaxImageBytes = 50LL * 1024 * 1024; // one image
inline constexpr qint64 kMaxAllImagesBytes = 200LL * 1024 * 1024;
inline constexpr int kMaxTableDepth = 16;
inline constexpr int kMaxColumns = 63;
inline constexpr int kMaxRows = 32767;

} // namespace docengine
