/*
 * Keeps the application objects behind the public WordApplication handles. Each ApplicationImpl
 * holds its open documents, the active one, visibility, zoom and print-preview settings, and a
 * running flag that public calls check first. A program-wide registry lists every instance weakly
 * for instances() and quitAll(), and holds strong references to visible instances so they outlive
 * their last handle. The first instance created hooks the end of the program: aboutToQuit quits
 * all instances, and a post routine moves any still-kept ones aside so they are never destroyed.
 * Quitting marks every document closed and detaches it, and closing the last document window quits
 * the instance.
 */
#include "platform/docengine/DocumentWindow.h"
#include "platform/docengine/Engine.h"
#include "platform/docengine/WordApplication.h"

#include <QApplication>

namespace docengine {

namespace {
struct Registry
{
    // The list is weak, so being listed does not keep an instance alive. Expired entries are
    // pruned only when a new instance is created.
    QList<std::weak_ptr<ApplicationImpl>> all;
    QList<std::shared_ptr<ApplicationImpl>> kept; // visible instances nobody holds any more
    // headless makes headless() true even in a widget application. blocked makes the public
    // constructor throw.
    bool headless = false;
    bool blocked = false;
};
Registry& registry()
{
    static Registry r;
    return r;
}

// Visible instances that nobody holds may still be open when the program ends. When the event loop ends
// normally they are quit while the widget application still exists; otherwise (the application object is
// being destroyed) they are left alone: their windows and documents must not be torn down after it.
void atExit()
{
    // The list is allocated once and never deleted, so instances moved into it are never
    // destroyed, not even during static destruction.
    static auto* leftAlone = new QList<std::shared_ptr<ApplicationImpl>>;
    leftAlone->append(registry().kept);
    registry().kept.clear();
}

void watchProgramEnd()
{
    // The hooks are installed once per program, when the first WordApplication is created.
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { WordApplication::quitAll(); });
    // qAddPostRoutine runs atExit while the core application object is being destroyed, which is
    // the path on which aboutToQuit did not quit the instances.
    qAddPostRoutine(atExit);
}
} // namespace

bool headless()
{
    // A QGuiApplication or QCoreApplication that is not a QApplication counts as headless, because
    // no widgets can be made there.
    return registry().headless || !qobject_cast<QApplication*>(QCoreApplication::instance());
}

ApplicationImpl::ApplicationImpl() = default;

ApplicationImpl::~ApplicationImpl()
{
    // Destruction quits first, so documents still held by other handles are marked closed and
    // detached before this object goes.
    quit();
}

void ApplicationImpl::check() const
{
    if (!m_running)
        throw WordError(WordError::Gone, QStringLiteral("远程服务器机器不存在或不可用：文字处理程序已经退出。"));
}

void ApplicationImpl::quit()
{
    // A second quit returns at once. The list is copied and cleared before the documents are told,
    // so the application already holds no documents while each one is marked closed and detached.
    if (!m_running)
        return;
    m_running = false;
    const QList<std::shared_ptr<DocumentImpl>> docs = m_docs;
    m_docs.clear();
    for (const auto& doc : docs) {
        doc->markClosed();
        doc->detachApp();
    }
    m_visible = false;
}

std::shared_ptr<DocumentImpl> ApplicationImpl::addDocument(const DocTree& content, const PageSetup& page,
                                                           const QString& path)
{
    return addDocument(std::make_shared<DocumentImpl>(this, content, page), path);
}

std::shared_ptr<DocumentImpl> ApplicationImpl::addDocument(std::shared_ptr<DocumentImpl> doc, const QString& path)
{
    // Only a document without a path gets a title. The number counts up per application from 1, so
    // the first blank document gets 1 and the next gets 2, and numbers of closed documents are not
    // reused.
    doc->path = path;
    if (path.isEmpty())
        doc->title = QStringLiteral("文档%1").arg(++m_newCount);
    m_docs.append(doc);
    // The new document becomes active, and in a visible application its window is shown at once.
    m_active = doc;
    if (m_visible)
        doc->showWindow(true);
    return doc;
}

void ApplicationImpl::closeDocument(DocumentImpl* doc)
{
    // Closing a document that is not in the list leaves the list unchanged.
    for (int i = 0; i < m_docs.size(); ++i)
        if (m_docs[i].get() == doc) {
            // keep holds the document alive through markClosed() even when the list held the last
            // reference to it.
            auto keep = m_docs.takeAt(i);
            keep->markClosed();
            break;
        }
    if (m_active.expired() || m_active.lock().get() == doc)
        m_active = m_docs.isEmpty() ? std::weak_ptr<DocumentImpl>() : std::weak_ptr<DocumentImpl>(m_docs.last());
}

void ApplicationImpl::activate(DocumentImpl* doc)
{
    // A document that is not in the list, such as one already closed, leaves the active document
    // unchanged.
    for (const auto& d : m_docs)
        if (d.get() == doc)
            m_active = d;
}

std::shared_ptr<DocumentImpl> ApplicationImpl::active() const
{
    return m_active.lock();
}

void ApplicationImpl::setVisible(bool visible)
{
    m_visible = visible;
    auto& kept = registry().kept;
    // shared_from_this() needs the instance to be owned by a shared_ptr, as the WordApplication
    // constructor makes it. removeAll followed by append keeps a visible instance in kept exactly
    // once, and hiding drops it, so a hidden instance lives only as long as its handles.
    auto self = shared_from_this();
    kept.removeAll(self);
    if (visible)
        kept.append(self);
    for (const auto& doc : m_docs)
        doc->showWindow(visible);
    // Becoming visible with print preview already on opens the preview for the active document.
    if (visible && printPreview)
        showPrintPreview();
}

void ApplicationImpl::showPrintPreview()
{
    // Nothing happens while hidden or headless. setPrintPreview() still records the flag, so a
    // later setVisible(true) shows the preview.
    if (!m_visible || headless())
        return;
    if (auto doc = active(); doc && doc->window())
        doc->window()->showPrintPreview();
}

void ApplicationImpl::windowClosed(DocumentImpl* doc)
{
    closeDocument(doc);
    // When the last document closes, the instance quits and leaves kept. self keeps it alive to
    // the end of this block, since removing it from kept can release the last reference.
    if (m_docs.isEmpty()) {
        auto self = shared_from_this();
        quit();
        registry().kept.removeAll(self);
    }
}

// ---------------------------------------------------------------------------------------------------------

WordApplication::WordApplication()
{
    // Creation fails when setCreationBlocked() is on, or when there is no QGuiApplication at all,
    // as in a program with only a QCoreApplication.
    if (registry().blocked || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw WordError(WordError::CannotCreate, QStringLiteral("ActiveX 部件不能创建对象：无法启动文字处理程序。"));
    watchProgramEnd();
    d = std::make_shared<ApplicationImpl>();
    auto& all = registry().all;
    // Expired entries are pruned here before the new instance is added; this is the only place the
    // list shrinks.
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& w) { return w.expired(); }), all.end());
    all.append(d);
}

// This wraps an existing instance without registering it again; instances() uses it for instances
// already in the registry.
WordApplication::WordApplication(std::shared_ptr<ApplicationImpl> impl) : d(std::move(impl)) {}
WordApplication::WordApplication(const WordApplication& other) = default;
WordApplication& WordApplication::operator=(const WordApplication& other) = default;
WordApplication::~WordApplication() = default;

bool WordApplication::isRunning() const
{
    // Unlike the other calls, this one does not throw after quit: an empty handle, or one whose
    // instance has quit, reports false.
    return d && d->running();
}

bool WordApplication::isVisible() const
{
    d->check();
    return d->visible();
}

void WordApplication::setVisible(bool visible)
{
    d->check();
    d->setVisible(visible);
}

Documents WordApplication::documents() const
{
    d->check();
    return Documents(d);
}

Document WordApplication::activeDocument() const
{
    d->check();
    auto doc = d->active();
    if (!doc)
        throw WordError(WordError::NoDocument, QStringLiteral("此命令无效，因为没有打开的文档。"));
    return Document(doc, d);
}

Selection WordApplication::selection() const
{
    // activeDocument() throws NoDocument when no document is active.
    return activeDocument().selection();
}

bool WordApplication::printPreview() const
{
    d->check();
    return d->printPreview;
}

void WordApplication::setPrintPreview(bool on)
{
    d->check();
    // An active document is needed even to turn the preview off.
    if (!d->active())
        throw WordError(WordError::NoDocument, QStringLiteral("此命令无效，因为没有打开的文档。"));
    d->printPreview = on;
    if (on)
        d->showPrintPreview();
}

int WordApplication::zoom() const
{
    d->check();
    return d->zoom;
}

void WordApplication::setZoom(int percent)
{
    d->check();
    // The range 10 to 500 is inclusive. The value is stored for the application and applied only
    // to the active document's window, if it has one.
    if (percent < 10 || percent > 500)
        throw WordError(WordError::BadParameter, QStringLiteral("参数值错误：缩放比例必须在 10 到 500 之间。"));
    d->zoom = percent;
    if (auto doc = d->active(); doc && doc->window())
        doc->window()->setZoom(percent);
}

void WordApplication::quit()
{
    d->check();
    // Quitting an instance that has already quit throws Gone through check(). Leaving kept lets
    // the instance be destroyed once its last handle goes.
    d->quit();
    registry().kept.removeAll(d);
}

QList<WordApplication> WordApplication::instances()
{
    QList<WordApplication> out;
    for (const auto& w : registry().all)
        if (auto app = w.lock(); app && app->running())
            out.append(WordApplication(app));
    return out;
}

void WordApplication::quitAll()
{
    // Every live instance quits and all kept references are dropped. Instances still held by
    // handles remain, quit, until those handles go.
    for (const auto& w : registry().all)
        if (auto app = w.lock())
            app->quit();
    registry().kept.clear();
}

void WordApplication::setHeadless(bool on)
{
    registry().headless = on;
}

bool WordApplication::isHeadless()
{
    return headless();
}

void WordApplication::setCreationBlocked(bool blocked)
{
    registry().blocked = blocked;
}

void WordApplication::setDialogs(Dialogs* dialogs)
{
    // DocumentWindow keeps this as a static setting, as it does the reserved-file test below, so
    // both apply to the windows of every instance.
    DocumentWindow::setDialogs(dialogs);
}

void WordApplication::setReservedFiles(std::function<bool(const QString&)> isReserved)
{
    DocumentWindow::setReservedFiles(std::move(isReserved));
}

} // namespace docengine
