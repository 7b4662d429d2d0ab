// WordApplication::prepare: what a session's first run would do once, done before it.
#include "platform/docengine/DocumentWindow.h"
#include "platform/docengine/Engine.h"
#include "platform/docengine/WordApplication.h"
#include "platform/docengine/ZipArchive.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace docengine {

namespace {

struct Read
{
    QByteArray bytes;
    LoadedFile file;
};

struct Preparation
{
    QStringList asked;  // templates asked for so far
    QStringList toRead; // asked for, not yet given to a reader
    std::thread reader; // reads one batch of templates
    std::atomic<bool> readerDone{false};
    std::mutex lock;                  // guards read
    QList<Read> read;                 // what the reader has read, for this thread to keep
    std::optional<LoadedFile> sample; // the first template read, for the fonts
    bool windowsWanted = false;
    bool fontsDone = false;
    bool prepared = false; // prepare() was called
    QPointer<QTimer> steps;
};

Preparation& preparation()
{
    // Never torn down: the reader is joined when the application ends (below), before static objects go.
    static auto* p = new Preparation;
    return *p;
}

void joinReader()
{
    Preparation& p = preparation();
    if (p.reader.joinable())
        p.reader.join();
}

void startReader(bool evenWithoutTemplates = false)
{
    Preparation& p = preparation();
    if (p.reader.joinable() || (p.toRead.isEmpty() && !evenWithoutTemplates))
        return;
    static bool watching = false;
    if (!watching) {
        watching = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, joinReader);
        qAddPostRoutine(joinReader);
    }
    p.readerDone = false;
    p.reader = std::thread([paths = std::exchange(p.toRead, {})] {
        Preparation& p = preparation();
        loadArchiveLibrary();
        for (const QString& path : paths) {
            // A template that cannot be read now is left to the run that uses it, which reports why.
            try {
                const QByteArray bytes = documentFileBytes(path);
                LoadedFile file = readDocumentBytes(path, bytes);
                const std::lock_guard guard(p.lock);
                p.read.append({bytes, std::move(file)});
            } catch (const std::exception&) {
            }
        }
        p.readerDone = true;
    });
}

// Keeps what the reader has read, on this thread; true once the reader has ended and nothing is left to keep.
bool keepRead()
{
    Preparation& p = preparation();
    if (p.reader.joinable() && p.readerDone)
        p.reader.join();
    QList<Read> read;
    {
        const std::lock_guard guard(p.lock);
        read.swap(p.read);
    }
    for (const Read& r : read) {
        keepTemplate(r.bytes, r.file);
        if (!p.sample)
            p.sample = r.file;
    }
    startReader(); // templates asked for while the last batch was read
    return !p.reader.joinable();
}

// Lays out and draws the first page of the first template read (without one, a line in the engine's default font),
// off the screen: the fonts, their glyphs and the text shaping the first document shown needs are then loaded.
void loadFonts(const LoadedFile* file)
{
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    if (file) {
        buildDocument(&doc, file->tree);
    } else {
        QTextCharFormat format;
        setFontNames(format, QStringLiteral("Times New Roman"), QString::fromUtf8(kDefaultFontName));
        format.setFontPointSize(kDefaultFontSize);
        QTextCursor(&doc).insertText(QStringLiteral("推荐书 Word 文档 0123456789，。；：（）"), format);
    }
    const QSizeF screen(860, 640);
    doc.setPageSize(QSizeF(screen.width(), -1));
    QImage image(screen.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(QPointF(0, 0), screen);
    doc.documentLayout()->draw(&painter, context);
}

enum class Step { Worked, Waiting, Done };

Step step()
{
    Preparation& p = preparation();
    const bool reading = !keepRead();
    if (p.windowsWanted && !headless() && DocumentWindow::prepareKept())
        return Step::Worked;
    p.windowsWanted = false;
    // The fonts wait for the templates, whose first page shows the fonts the documents use.
    if (!p.fontsDone && !reading && !headless()) {
        p.fontsDone = true;
        loadFonts(p.sample ? &*p.sample : nullptr);
        return Step::Worked;
    }
    return reading ? Step::Waiting : Step::Done;
}

} // namespace

void WordApplication::prepare(const QStringList& templatePaths)
{
    Preparation& p = preparation();
    for (const QString& path : templatePaths)
        if (!p.asked.contains(path)) {
            p.asked.append(path);
            p.toRead.append(path);
        }
    p.windowsWanted = true;
    startReader(!p.prepared); // the archive library is loaded even when no template is named
    p.prepared = true;
    if (!p.steps) {
        // Each step is short and the event loop runs between them: the user's input waits for one step at most.
        p.steps = new QTimer(QCoreApplication::instance());
        QObject::connect(p.steps, &QTimer::timeout, [] {
            switch (step()) {
            case Step::Worked:
                preparation().steps->setInterval(0);
                break;
            case Step::Waiting:
                preparation().steps->setInterval(5); // for the reader
                break;
            case Step::Done:
                preparation().steps->stop();
                break;
            }
        });
    }
    p.steps->start(0);
}

bool WordApplication::isPrepared()
{
    const Preparation& p = preparation();
    return !p.steps || !p.steps->isActive();
}

} // namespace docengine
