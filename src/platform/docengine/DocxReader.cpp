#include "platform/docengine/DocxReader.h"

#include "platform/docengine/DocxReaderImpl.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace docengine {

namespace docx {

Reader::Reader(const QByteArray& bytes, ItemSink* sink) : m_zip(bytes), m_sink(sink)
{
    if (!m_zip.isOpen())
        fail(QStringLiteral("不是有效的压缩包（") + m_zip.errorString() + QStringLiteral("）。"));
}

LoadedFile Reader::run()
{
    const QString main = mainPart();
    m_rels = readRels(main);
    QString stylesPart = QStringLiteral("word/styles.xml");
    for (const Rel& r : std::as_const(m_rels))
        if (r.type.endsWith(QLatin1String("/styles")) && !r.target.isEmpty())
            stylesPart = r.target;
    readStyles(stylesPart);
    for (const Rel& r : std::as_const(m_rels)) {
        if (r.target.isEmpty())
            continue;
        if (r.type.endsWith(QLatin1String("/footnotes")))
            readNotes(r.target, QLatin1String("footnote"), m_footnotes);
        else if (r.type.endsWith(QLatin1String("/endnotes")))
            readNotes(r.target, QLatin1String("endnote"), m_endnotes);
    }
    // The body is read as it inflates: a large document is never held twice, once as XML and once read.
    const std::unique_ptr<QIODevice> xml = m_zip.stream(main, kMaxPartBytes);
    if (!xml) {
        switch (m_zip.lastFailure()) {
        case ZipReader::Failure::TooLarge:
            fail(QStringLiteral("文档正文（%1）解压后超过 %2 MB，超出了允许的大小，不能打开。")
                     .arg(main)
                     .arg(kMaxPartBytes / (1024 * 1024)));
        case ZipReader::Failure::Damaged:
            fail(QStringLiteral("文档正文（%1）已损坏：%2").arg(main, m_zip.errorString()));
        default:
            fail(QStringLiteral("缺少文档正文（") + main + QStringLiteral("）。"));
        }
    }
    LoadedFile out;
    parseDocument(*xml, out);
    if (!m_sink)
        out.tree.images = m_images;
    return out;
}

} // namespace docx

namespace {

using docx::fail;

// An error of the file's content, as the caller that named the file gives it.
WordError namedError(const QString& path, const WordError& e)
{
    return WordError(e.number(), QStringLiteral("“%1”：%2").arg(QFileInfo(path).fileName(), e.description()));
}

} // namespace

LoadedFile readDocx(const QByteArray& bytes, ItemSink* sink)
{
    if (bytes.isEmpty())
        fail(QStringLiteral("文件是空的。"));
    if (bytes.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        throw WordError(WordError::BadFile, QStringLiteral("该文件是旧版 Word 二进制格式（.doc），本程序不能打开。"
                                                           "请用文字处理程序将它另存为 .docx 格式后再试。"));
    if (bytes.startsWith("{\\rtf"))
        throw WordError(WordError::BadFile, QStringLiteral("该文件是 RTF 格式，本程序不能打开。"
                                                           "请用文字处理程序将它另存为 .docx 格式后再试。"));
    if (!bytes.startsWith("PK\x03\x04") && !bytes.startsWith("PK\x05\x06"))
        fail(QStringLiteral("文件格式无法识别。"));
    docx::Reader reader(bytes, sink);
    return reader.run();
}

QByteArray documentFileBytes(const QString& path)
{
    QFile f(path);
    if (path.isEmpty() || !QFileInfo::exists(path))
        throw WordError(WordError::FileNotFound, QStringLiteral("找不到文件“%1”。").arg(path));
    // A folder, a pipe or a device: never opened (reading a pipe would wait for a writer).
    if (!QFileInfo(path).isFile())
        throw WordError(WordError::FileNotFound, QStringLiteral("“%1”不是普通文件，不能打开。").arg(path));
    if (f.size() > kMaxFileBytes)
        throw WordError(WordError::BadFile, QStringLiteral("文件“%1”太大，不能打开。").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw WordError(WordError::FileNotFound, QStringLiteral("无法打开文件“%1”：%2").arg(path, f.errorString()));
    // As many bytes as the file holds: read(n) sets n bytes aside first, and a template's bytes are kept.
    return f.read(std::min(f.size(), kMaxFileBytes));
}

LoadedFile readDocumentBytes(const QString& path, const QByteArray& bytes)
{
    try {
        return readDocx(bytes);
    } catch (const WordError& e) {
        throw namedError(path, e);
    }
}

namespace {

// The body's items on their way from the thread that reads the file to the one that builds the document.
class Handover : public ItemSink
{
public:
    struct Batch
    {
        QVector<Item> items;
        Images images;
        bool last = false; // the reading has ended
    };

    // Thrown on the reading thread when the building one has given up.
    struct Stopped
    {
    };

    void take(QVector<Item>&& items, Images&& images) override
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopped)
            throw Stopped();
        for (const Item& item : items)
            m_weight += item.isTable() ? item.table->cells.size() : 1;
        m_items += std::move(items);
        m_images.insert(images);
        if (m_waiting && m_weight >= kBatchWeight)
            m_ready.notify_one();
    }

    void end(std::exception_ptr error, const PageSetup& page)
    {
        const std::lock_guard lock(m_mutex);
        m_error = std::move(error);
        m_page = page;
        m_ended = true;
        m_ready.notify_one();
    }

    void stop()
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }

    // Everything handed over since the last call; waits until that is a batch's worth or the reading has ended.
    Batch next()
    {
        std::unique_lock lock(m_mutex);
        m_waiting = true;
        m_ready.wait(lock, [this] { return m_ended || m_weight >= kBatchWeight; });
        m_waiting = false;
        m_weight = 0;
        return {std::exchange(m_items, {}), std::exchange(m_images, {}), m_ended};
    }

    std::exception_ptr error() const { return m_error; }
    const PageSetup& page() const { return m_page; }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    QVector<Item> m_items;
    Images m_images;
    // The builder is woken for a few paragraphs' or a table's worth of items, not for each one.
    static constexpr qsizetype kBatchWeight = 16;
    qsizetype m_weight = 0;
    bool m_waiting = false;
    bool m_ended = false;
    bool m_stopped = false;
    std::exception_ptr m_error;
    PageSetup m_page;
};

} // namespace

PageSetup buildDocumentBytes(const QString& path, const QByteArray& bytes, QTextDocument* doc)
{
    Handover handover;
    std::thread reading;
    try {
        reading = std::thread([&] {
            try {
                const LoadedFile file = readDocx(bytes, &handover);
                handover.end(nullptr, file.page);
            } catch (...) {
                handover.end(std::current_exception(), {});
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the file is read first and built then.
        const LoadedFile file = readDocumentBytes(path, bytes);
        buildDocument(doc, file.tree);
        return file.page;
    }
    // The batches are let go only once the reading has ended: memory the reading thread allocated, freed while it
    // still allocates, makes the two wait for each other.
    QList<Handover::Batch> batches;
    const auto release = qScopeGuard([&] {
        handover.stop();
        reading.join();
        batches.clear();
    });
    DocumentBuilder builder(doc);
    for (;;) {
        Handover::Batch batch = handover.next();
        if (batch.last && handover.error())
            break;
        builder.add(batch.items, batch.images);
        batches.append(std::move(batch));
        if (batches.last().last)
            break;
    }
    if (const std::exception_ptr error = handover.error()) {
        try {
            std::rethrow_exception(error);
        } catch (const WordError& e) {
            throw namedError(path, e);
        }
    }
    builder.finish();
    return handover.page();
}

LoadedFile loadDocumentFile(const QString& path)
{
    return readDocumentBytes(path, documentFileBytes(path));
}

} // namespace docengine
