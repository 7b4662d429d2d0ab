#pragma once

#include "platform/docengine/DocTree.h"
#include "platform/docengine/Props.h"

#include <QByteArray>

class QIODevice;
class QTextDocument;

// Writes documents as OOXML (the content of a .docx file), whatever the file's name.
namespace docengine {

QByteArray buildDocx(const DocTree& tree, const PageSetup& page);
// Writes the package to a device; returns false (with the device's error) when a write fails.
bool writeDocxTo(QIODevice& device, const DocTree& tree, const PageSetup& page);
// Writes to a temporary file beside path and renames it over path, so that a failed save leaves no half
// file and the old file untouched. Refuses to replace a file of the old binary format. Throws CannotSave.
void writeDocx(const DocTree& tree, const PageSetup& page, const QString& path);
// Prints the document into a PDF file, the same way. Throws CannotSave.
void writePdf(QTextDocument* doc, const PageSetup& page, const QString& path);

} // namespace docengine
