#pragma once

// Helpers of the document-engine tests: documents made from the readable description format.
#include "platform/docengine/DocumentScript.h"
#include "platform/docengine/DocxWriter.h"
#include "platform/docengine/WordApplication.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

namespace fixture {

// Writes the described document as a file in dir and returns its path.
inline QString write(const QTemporaryDir& dir, const QString& name, const QString& script)
{
    const docengine::ScriptResult r = docengine::parseDocumentScript(script, dir.path());
    const QString path = dir.filePath(name);
    docengine::writeDocx(r.tree, r.page, path);
    return path;
}

// The selection as text: "[selected]" when something is selected, else the paragraph that holds the
// insertion point with "|" at its place.
inline QString view(const docengine::Selection& sel, const docengine::Document& doc)
{
    if (!sel.isCollapsed())
        return QLatin1Char('[') + sel.text() + QLatin1Char(']');
    const QTextBlock b = doc.textDocument()->findBlock(sel.start());
    QString t = b.text();
    t.replace(QChar::LineSeparator, QLatin1Char('/'));
    t.insert(sel.start() - b.position(), QLatin1Char('|'));
    return t;
}

// A Chinese text of n characters: 一二三...十 repeated.
inline QString hanzi(int n)
{
    static const QString digits = QStringLiteral("一二三四五六七八九十");
    QString s;
    for (int i = 0; i < n; ++i)
        s += digits.at(i % 10);
    return s;
}

// A small PNG file of one colour.
inline QByteArray png(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace fixture
