/*
 * keepLinesCurrent installs SilentLayout only when the application is headless, and at most once
 * per text document, checking the current layout's type first. SilentLayout's geometry methods
 * report an empty, one-page document in which no point hits any position.
 */
#include "word_export/LineModelLayout.h"

#include "platform/docengine/WordApplication.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

namespace {

// A layout that lays nothing out: it exists so that the document reports its changes.
class SilentLayout : public QAbstractTextDocumentLayout
{
public:
    explicit SilentLayout(QTextDocument* doc) : QAbstractTextDocumentLayout(doc) {}
    void draw(QPainter*, const PaintContext&) override {}
    // -1 tells callers that no document position lies under the point.
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

protected:
    void documentChanged(int, int, int) override {}
};

} // namespace

docengine::Document keepLinesCurrent(docengine::Document doc)
{
    if (!docengine::WordApplication::isHeadless())
        return doc;
    if (QTextDocument* text = doc.textDocument())
        if (!dynamic_cast<SilentLayout*>(text->documentLayout()))
            text->setDocumentLayout(new SilentLayout(text));
    return doc;
}
