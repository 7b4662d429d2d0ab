// The document window: the visible word processor of the program, driven through its actions.
#include "DocFixture.h"
#include "NoFreeDescriptors.h"
#include "OffscreenScreen.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/docengine/DocumentWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>
#include <QTimer>
#include <QtMath>

using namespace docengine;

namespace {

DocumentWindow* windowOf(const QString& titlePart)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dw = qobject_cast<DocumentWindow*>(w); dw && dw->isVisible() && dw->windowTitle().contains(titlePart))
            return dw;
    return nullptr;
}

// A document of 3,000 paragraphs (paragraph holds %1 for the paragraph's number) and a last one, "末段", filled by
// a run; the window shows it when the run ends.
Document fillLongDocument(WordApplication& word, const QString& paragraph)
{
    const RunScope run;
    Document doc = word.documents().add();
    Selection s = word.selection();
    for (int i = 1; i < 3000; ++i)
        s.typeText(paragraph.arg(i));
    s.typeText(QStringLiteral("末段"));
    return doc;
}

// Waits until the program has left the window's document alone and the window is the user's again.
bool givenBack(DocumentWindow* w)
{
    const bool back = QTest::qWaitFor([w] { return !w->isDriven(); }, 5000);
    QCoreApplication::processEvents(); // the window catches up with the engine's selection
    return back;
}

QAction* action(QWidget* w, const char* name)
{
    return w->findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace

class TestDocengineWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        WordApplication::setHeadless(false);
        WordApplication::setDialogs(&m_dialogs);
        QVERIFY(m_dir.isValid());
    }

    void cleanup()
    {
        WordApplication::quitAll();
        QCoreApplication::processEvents();
        m_dialogs.clear();
    }

    void cleanupTestCase() { WordApplication::setDialogs(nullptr); }

    void visibleShowsTheDocument()
    {
        WordApplication word;
        Document doc = word.documents().add();
        QVERIFY(!windowOf(doc.name()));
        word.setVisible(true);
        DocumentWindow* w = windowOf(doc.name());
        QVERIFY(w);
        QVERIFY(!w->isWindowModified());
        word.selection().typeText(QStringLiteral("可见的文字"));
        QVERIFY(givenBack(w));
        QVERIFY(w->isWindowModified());
        QCOMPARE(w->textEdit->toPlainText(), QStringLiteral("可见的文字"));
        QCOMPARE(w->textEdit->textCursor().position(), word.selection().start());
    }

    void closeAsksAndCancelKeepsIt()
    {
        WordApplication word;
        Document doc = word.documents().add();
        word.setVisible(true);
        word.selection().typeText(QStringLiteral("未保存"));
        DocumentWindow* w = windowOf(doc.name());
        QVERIFY(givenBack(w));
        m_dialogs.answer(Dialogs::Button::Cancel);
        w->close();
        QCoreApplication::processEvents();
        QVERIFY(w->isVisible());
        QCOMPARE(m_dialogs.last().message.text, QStringLiteral("是否保存对“%1”的更改？").arg(doc.name()));
        QCOMPARE(m_dialogs.last().message.buttons, Dialogs::Buttons::YesNoCancel);
        QVERIFY(word.isRunning());
    }

    void closeWithoutSavingEndsTheInstance()
    {
        {
            WordApplication word;
            word.documents().add();
            word.setVisible(true);
            word.selection().typeText(QStringLiteral("丢弃"));
        }
        QCOMPARE(WordApplication::instances().size(), 1);
        DocumentWindow* w = windowOf(QStringLiteral("文档1"));
        QVERIFY(w);
        QVERIFY(givenBack(w));
        m_dialogs.answer(Dialogs::Button::No);
        w->close();
        QTRY_VERIFY(WordApplication::instances().isEmpty());
    }

    // The window of a closed document may serve the next document shown: it shows that document as a new window
    // would (its title and text, every command on, the default size, no dialog of the old document) and follows
    // that document only.
    void windowOfAClosedDocumentServesTheNext()
    {
        Document first; // holds the closed document's text
        QTextDocument* firstText = nullptr;
        DocumentWindow* old = nullptr;
        {
            WordApplication word;
            first = word.documents().add();
            firstText = first.textDocument();
            word.setVisible(true);
            word.selection().typeText(QStringLiteral("旧的"));
            old = windowOf(first.name());
            QVERIFY(givenBack(old));
            old->resize(400, 300);
            action(old, "actionPrintPreview")->trigger();
            QVERIFY(old->findChild<QPrintPreviewDialog*>());
            word.quit();
        }
        QCoreApplication::processEvents();
        WordApplication word;
        word.setVisible(true);
        Document doc = word.documents().add();
        word.selection().typeText(QStringLiteral("新的"));
        DocumentWindow* w = windowOf(doc.name());
        QCOMPARE(w, old);
        QVERIFY(givenBack(w));
        QCOMPARE(w->windowTitle(), doc.name() + QStringLiteral("[*] - 文字处理"));
        QCOMPARE(w->textEdit->toPlainText(), QStringLiteral("新的"));
        QVERIFY(!w->textEdit->isReadOnly());
        for (const char* name : {"actionSave", "actionSaveAs", "actionClose", "actionUndo", "actionBold"})
            QVERIFY2(action(w, name)->isEnabled(), name);
        QCOMPARE(w->size(), QSize(900, 700));
        QVERIFY(!w->findChild<QPrintPreviewDialog*>());
        QVERIFY(w->isWindowModified());
        firstText->setModified(false);
        QVERIFY(w->isWindowModified());
        doc.textDocument()->setModified(false);
        QVERIFY(!w->isWindowModified());
    }

    void saveAsDocxAndPdf()
    {
        WordApplication word;
        Document doc = word.documents().add();
        word.setVisible(true);
        word.selection().typeText(QStringLiteral("保存的内容"));
        DocumentWindow* w = windowOf(doc.name());
        QVERIFY(givenBack(w));
        const QString path = m_dir.filePath(QStringLiteral("saved.docx"));
        m_dialogs.answerFile(path);
        action(w, "actionSaveAs")->trigger();
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(doc.isSaved());
        QCOMPARE(doc.fullName(), path);
        QVERIFY(w->windowTitle().contains(QStringLiteral("saved.docx")));
        QCOMPARE(word.documents().open(path).paragraphs(), QStringList{QStringLiteral("保存的内容")});

        const QString pdf = m_dir.filePath(QStringLiteral("saved.pdf"));
        m_dialogs.answerFile(pdf);
        action(w, "actionExportPdf")->trigger();
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5).startsWith("%PDF"));
    }

    // The program's database is never written over nor read by the window's file commands, whatever the user
    // picks: the file keeps its bytes, and the document keeps its name and its unsaved state.
    void reservedFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("actionName");
        QTest::addColumn<QString>("title");
        QTest::newRow("save as") << QByteArray("actionSaveAs") << QStringLiteral("另存为");
        QTest::newRow("export as PDF") << QByteArray("actionExportPdf") << QStringLiteral("导出为 PDF");
        QTest::newRow("insert image") << QByteArray("actionInsertImage") << QStringLiteral("插入图片");
    }

    void reservedFileIsRefused()
    {
        QFETCH(QByteArray, actionName);
        QFETCH(QString, title);
        const QString reserved = m_dir.filePath(QStringLiteral("reserved.db"));
        const QByteArray bytes("SQLite format 3\0 the program's own rows");
        {
            QFile f(reserved);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        WordApplication::setReservedFiles([reserved](const QString& path) { return path == reserved; });
        const auto unset = qScopeGuard([] { WordApplication::setReservedFiles({}); });
        WordApplication word;
        Document doc = word.documents().add();
        word.setVisible(true);
        word.selection().typeText(QStringLiteral("不能覆盖数据库"));
        DocumentWindow* w = windowOf(doc.name());
        QVERIFY(givenBack(w));
        const int paragraphs = doc.paragraphs().size();
        m_dialogs.answerFile(reserved);
        action(w, actionName.constData())->trigger();
        QCOMPARE(m_dialogs.last().message.title, title);
        QVERIFY(m_dialogs.last().message.text.contains(QStringLiteral("是系统数据库文件")));
        QCOMPARE(m_dialogs.last().message.icon, Dialogs::Icon::Critical);
        QFile f(reserved);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        QVERIFY(!doc.isSaved());
        QVERIFY(doc.fullName() != reserved);
        QCOMPARE(doc.paragraphs().size(), paragraphs);
    }

    void editingActions()
    {
        WordApplication word;
        Document doc = word.documents().add();
        word.setVisible(true);
        word.selection().typeText(QStringLiteral("加粗这里"));
        DocumentWindow* w = windowOf(doc.name());
        QVERIFY(givenBack(w));
        QTextCursor c = w->textEdit->textCursor();
        c.setPosition(0);
        c.setPosition(2, QTextCursor::KeepAnchor);
        w->textEdit->setTextCursor(c);
        action(w, "actionBold")->trigger();
        QVERIFY(doc.textDocument()->begin().begin().fragment().charFormat().fontWeight() >= QFont::Bold);
        QCOMPARE(doc.textDocument()->begin().begin().fragment().text(), QStringLiteral("加粗"));

        c.setPosition(4);
        w->textEdit->setTextCursor(c);
        m_dialogs.answerInput(QStringLiteral("3"));
        m_dialogs.answerInput(QStringLiteral("2"));
        action(w, "actionInsertTable")->trigger();
        QCOMPARE(doc.tableCount(), 1);
        QTextTable* t = QTextCursor(doc.textDocument()->findBlock(word.selection().start())).currentTable();
        QVERIFY(t);
        QCOMPARE(t->rows(), 3);
        QCOMPARE(t->columns(), 2);
    }

    void copyAndPasteLeaveTheSystemClipboard()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("系统剪贴板"));
        WordApplication word;
        Document doc = word.documents().add();
        word.setVisible(true);
        word.selection().typeText(QStringLiteral("甲乙丙"));
        DocumentWindow* w = windowOf(doc.name());
        QVERIFY(givenBack(w));
        QTextCursor c = w->textEdit->textCursor();
        c.setPosition(1);
        c.setPosition(3, QTextCursor::KeepAnchor);
        w->textEdit->setTextCursor(c);
        action(w, "actionCopy")->trigger();
        QCOMPARE(Clipboard::text(), QStringLiteral("乙丙"));
        c.setPosition(0);
        w->textEdit->setTextCursor(c);
        QTest::keySequence(w->textEdit, QKeySequence::Paste);
        QCOMPARE(doc.paragraphs(), QStringList{QStringLiteral("乙丙甲乙丙")});
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("系统剪贴板"));
    }

    // With no descriptor left the print dialog, whose thread for its file list would end the process, does not
    // open: the user is told that too many files are open.
    void printRefusedWithoutDescriptors()
    {
        WordApplication word;
        Document doc = word.documents().add();
        word.setVisible(true);
        DocumentWindow* w = windowOf(doc.name());
        QVERIFY(w);
        QVERIFY(givenBack(w));
        {
            const NoFreeDescriptors none;
            QVERIFY(none.lowered());
            action(w, "actionPrint")->trigger();
        }
        QCOMPARE(m_dialogs.texts().size(), 1);
        QVERIFY2(m_dialogs.texts().front().startsWith(QStringLiteral("打开的文件太多")),
                 qPrintable(m_dialogs.texts().front()));
        QCOMPARE(m_dialogs.last().message.title, QStringLiteral("打印"));
    }

    void printPreviewOfTheActiveDocument()
    {
        WordApplication word;
        Document doc = word.documents().add();
        word.selection().typeText(QStringLiteral("预览"));
        word.setPrintPreview(true);
        word.setVisible(true);
        DocumentWindow* w = windowOf(doc.name());
        auto* preview = w->findChild<QPrintPreviewDialog*>(QStringLiteral("printPreview"));
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        preview->close();
    }

    // A run scope keeps the window from laying out and from the user through the whole run, also when the
    // run lets events through; at its end the window lays the document out once and is the user's again.
    void runScopeHoldsTheWindow()
    {
        const QStringList commands{"actionSave",         "actionSaveAs", "actionExportPdf", "actionPrint",
                                   "actionPrintPreview", "actionClose",  "actionBold",      "actionPaste"};
        const auto enabled = [&](DocumentWindow* w) {
            QStringList on;
            for (const QString& name : commands)
                if (action(w, qPrintable(name))->isEnabled())
                    on.append(name);
            return on;
        };
        const QString early = m_dir.filePath(QStringLiteral("early.docx"));
        WordApplication word;
        word.setVisible(true);
        Document doc;
        DocumentWindow* w = nullptr;
        {
            const RunScope run;
            doc = word.documents().add();
            w = windowOf(doc.name());
            QVERIFY(w);
            word.selection().typeText(QStringLiteral("第一段\r"));
            QCoreApplication::processEvents(); // the run lets events through
            QCOMPARE(enabled(w), QStringList());
            QVERIFY(doc.textDocument()->documentLayout()->documentSize().isEmpty()); // nothing laid out
            QTest::qWait(120); // a pause in the run: the scope still holds the window
            QCOMPARE(enabled(w), QStringList());
            m_dialogs.answerFile(early);
            action(w, "actionSaveAs")->trigger();
            w->close();
            QTest::keyClicks(w->textEdit, QStringLiteral("x"));
            QCoreApplication::processEvents();
            QVERIFY(w->isVisible());
            QVERIFY(m_dialogs.messages().isEmpty());
            QVERIFY(!QFileInfo::exists(early));
            word.selection().typeText(QStringLiteral("第二段"));
            QCOMPARE(doc.paragraphs(), (QStringList{QStringLiteral("第一段"), QStringLiteral("第二段")}));
        }
        QCOMPARE(enabled(w), commands);
        QVERIFY(doc.textDocument()->documentLayout()->documentSize().height() > 0);
        QCoreApplication::processEvents();
        QCOMPARE(w->textEdit->toPlainText(), QStringLiteral("第一段\n第二段"));
        QCOMPARE(w->textEdit->textCursor().position(), word.selection().start());
        m_dialogs.clear();
        const QString path = m_dir.filePath(QStringLiteral("after.docx"));
        m_dialogs.answerFile(path);
        action(w, "actionSaveAs")->trigger();
        QCOMPARE(word.documents().open(path).paragraphs(), doc.paragraphs());
    }

    // Given back after a run, the view has its vertical scroll bar exactly when the document is taller than the
    // view, and the document is laid out at the width the view has then, also when the paragraphs are far
    // lower than the view expects of a line.
    void runEndsWithTheViewsScrollBar_data()
    {
        QTest::addColumn<int>("paragraphs");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("two lines") << 2 << 10.5 << false;
        QTest::newRow("three hundred lines") << 300 << 10.5 << true;
        QTest::newRow("eighty tiny lines") << 80 << 1.0 << false;
    }

    void runEndsWithTheViewsScrollBar()
    {
        QFETCH(int, paragraphs);
        QFETCH(double, points);
        QFETCH(bool, scrolls);
        WordApplication word;
        word.setVisible(true);
        Document doc;
        {
            const RunScope run;
            doc = word.documents().add();
            Selection s = word.selection();
            s.font().setSize(points);
            for (int i = 1; i < paragraphs; ++i)
                s.typeText(QStringLiteral("第%1行\r").arg(i));
            s.typeText(QStringLiteral("末行"));
        }
        DocumentWindow* w = windowOf(doc.name());
        QVERIFY(w);
        QCoreApplication::processEvents();
        QCOMPARE(w->textEdit->verticalScrollBar()->isVisible(), scrolls);
        QCOMPARE(doc.textDocument()->pageSize().width(), qreal(w->textEdit->viewport()->width()));
        QCOMPARE(w->textEdit->textCursor().position(), word.selection().start());
    }

    // A long document given back at the end of a run is shown from its start at once; Qt lays out the rest in steps
    // while the event loop runs, and once the whole document is laid out the insertion point is where the run left
    // it (at the end), the view still at the start; scrolled to the end, the view shows the last paragraph.
    void longDocumentIsShownFromItsStartAndLaidOutInSteps()
    {
        WordApplication word;
        word.setVisible(true);
        const Document doc = fillLongDocument(word, QStringLiteral("第%1段，用于检查逐步排版的文字。\r"));
        DocumentWindow* w = windowOf(doc.name());
        QVERIFY(w);
        QCoreApplication::processEvents();
        QTextDocument* text = w->textEdit->document();
        QScrollBar* bar = w->textEdit->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        QVERIFY(text->firstBlock().layout()->lineCount() > 0); // the first screen is laid out
        QCOMPARE(text->lastBlock().layout()->lineCount(), 0);  // the end is not, yet
        QTRY_VERIFY_WITH_TIMEOUT(text->lastBlock().layout()->lineCount() > 0, 10000);
        for (QTextBlock b = text->firstBlock(); b.isValid(); b = b.next())
            QVERIFY(b.layout()->lineCount() > 0);
        QTRY_COMPARE(w->textEdit->textCursor().position(), word.selection().start());
        QCOMPARE(word.selection().start(), text->characterCount() - 1);
        QCOMPARE(bar->value(), 0);
        QTRY_COMPARE(bar->maximum(),
                     qCeil(text->documentLayout()->documentSize().height()) - w->textEdit->viewport()->height());
        bar->setValue(bar->maximum());
        const QRect end = w->textEdit->cursorRect(QTextCursor(text->lastBlock()));
        QVERIFY(w->textEdit->viewport()->rect().contains(end));
        QCOMPARE(text->lastBlock().text(), QStringLiteral("末段"));
    }

    // Prepared before a session's first run: the templates are read and windows are made and kept for the documents
    // a run shows. A template whose file has changed since it was prepared is read again when a run uses it, and
    // one that is missing is reported by the run as ever.
    void preparedTemplateIsCheckedAgainAtUse()
    {
        const QString path =
            fixture::write(m_dir, QStringLiteral("prepared.dot"), QStringLiteral("p | 准备时的内容\n"));
        const QString gone = m_dir.filePath(QStringLiteral("gone.dot"));
        QVERIFY(QFile::copy(path, gone));
        WordApplication::prepare({path, gone});
        QVERIFY(QTest::qWaitFor([] { return WordApplication::isPrepared(); }, 10000));
        QList<DocumentWindow*> kept;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dw = qobject_cast<DocumentWindow*>(w); dw && !dw->isVisible())
                kept.append(dw);
        QVERIFY(kept.size() >= 2);

        fixture::write(m_dir, QStringLiteral("prepared.dot"), QStringLiteral("p | 改过的内容\np | 第二段\n"));
        QVERIFY(QFile::remove(gone));
        WordApplication word;
        word.setVisible(true);
        Document doc = word.documents().add(path);
        QCOMPARE(doc.paragraphs(), (QStringList{QStringLiteral("改过的内容"), QStringLiteral("第二段")}));
        QVERIFY(kept.contains(windowOf(doc.name())));
        try {
            word.documents().add(gone);
            QFAIL("a missing template was opened");
        } catch (const WordError& e) {
            QCOMPARE(e.number(), int(WordError::FileNotFound));
        }
    }

    // A key pressed before the layout of a long document has reached its end types at the run's insertion point; a
    // click puts the insertion point where it lands, and the program's selection follows.
    void inputBeforeTheLayoutEndsActsAtTheRightPlace()
    {
        for (const bool click : {false, true}) {
            WordApplication word;
            word.setVisible(true);
            const Document doc = fillLongDocument(word, QStringLiteral("第%1段。\r"));
            DocumentWindow* w = windowOf(doc.name());
            QVERIFY(w);
            QCoreApplication::processEvents();
            QCOMPARE(w->textEdit->document()->lastBlock().layout()->lineCount(), 0);
            const QPoint firstLine(12, 12);
            const int hit = w->textEdit->cursorForPosition(firstLine).position();
            if (click)
                QTest::mouseClick(w->textEdit->viewport(), Qt::LeftButton, {}, firstLine);
            QTest::keyClicks(w->textEdit, QStringLiteral("x"));
            const QStringList paragraphs = doc.paragraphs();
            QCOMPARE(paragraphs.last(), click ? QStringLiteral("末段") : QStringLiteral("末段x"));
            QCOMPARE(paragraphs.first(),
                     click ? QStringLiteral("第1段。").insert(hit, QLatin1Char('x')) : QStringLiteral("第1段。"));
            QCOMPARE(word.selection().start(), w->textEdit->textCursor().position());
            WordApplication::quitAll();
            QCoreApplication::processEvents();
        }
    }

    // Without a scope, the program's calls hold the window, also while events are let through between them, and
    // give it back once the program has left the document alone for a moment.
    void callsHoldTheWindowUntilTheProgramPauses()
    {
        WordApplication word;
        Document doc = word.documents().add();
        word.setVisible(true);
        DocumentWindow* w = windowOf(doc.name());
        QVERIFY(givenBack(w));
        QVERIFY(action(w, "actionSave")->isEnabled());
        for (int i = 0; i < 5; ++i) {
            word.selection().typeText(QStringLiteral("甲"));
            QCoreApplication::processEvents();
            QVERIFY(!action(w, "actionSave")->isEnabled());
            QVERIFY(!action(w, "actionClose")->isEnabled());
            QVERIFY(doc.textDocument()->documentLayout()->documentSize().isEmpty());
        }
        QVERIFY(givenBack(w));
        QVERIFY(action(w, "actionSave")->isEnabled());
        QVERIFY(action(w, "actionClose")->isEnabled());
        QCOMPARE(w->textEdit->toPlainText(), QStringLiteral("甲甲甲甲甲"));
        QCOMPARE(w->textEdit->textCursor().position(), word.selection().start());
    }

    // While the program drives the document, the user's copy, cut, paste and undo, by key or by the editor's context
    // menu, do nothing: the program's text, selection and clipboard stay as the program left them.
    void editingCommandsWaitForTheRun_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("menuEntry"); // else the keys
        for (const auto key : {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Undo})
            QTest::addRow("%s", qPrintable(QKeySequence(key).toString())) << QKeySequence(key) << QString();
        for (const char* entry : {"剪切", "复制", "粘贴"})
            QTest::newRow(entry) << QKeySequence() << QString::fromUtf8(entry);
    }

    void editingCommandsWaitForTheRun()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, menuEntry);
        WordApplication word;
        word.setVisible(true);
        const RunScope run;
        Document doc = word.documents().add();
        DocumentWindow* w = windowOf(doc.name());
        QVERIFY(w);
        Selection s = word.selection();
        s.typeText(QStringLiteral("甲乙丙丁"));
        s.homeKey(Unit::Line);
        s.moveRight(Unit::Character, 1);
        s.moveRight(Unit::Character, 1, Movement::Extend);
        s.copy(); // the program's clipboard: 乙
        s.moveRight(Unit::Character, 1);
        s.moveRight(Unit::Character, 2, Movement::Extend); // the program's selection: 丙丁
        // The run lets events through: the user has selected 甲 in the window meanwhile.
        QTextCursor c(doc.textDocument());
        c.setPosition(1, QTextCursor::KeepAnchor);
        w->textEdit->setTextCursor(c);
        QStringList enabledInMenu;
        if (!menuEntry.isEmpty()) {
            QTimer::singleShot(0, this, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                for (QAction* a : menu->actions()) {
                    if (a->isEnabled())
                        enabledInMenu.append(a->text());
                    if (a->text() == menuEntry)
                        a->trigger();
                }
                menu->close();
            });
            QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(10, 10),
                                        w->textEdit->mapToGlobal(QPoint(10, 10)));
            QApplication::sendEvent(w->textEdit, &menuEvent);
        } else {
            QTest::keySequence(w->textEdit, keys);
        }
        QCoreApplication::processEvents();
        QCOMPARE(enabledInMenu, QStringList());
        QCOMPARE(doc.paragraphs(), QStringList{QStringLiteral("甲乙丙丁")});
        QCOMPARE(Clipboard::text(), QStringLiteral("乙"));
        QCOMPARE(word.selection().text(), QStringLiteral("丙丁"));
    }

    // Enter starts a new paragraph in place of the selection, with the paragraph's formats, also in an empty
    // paragraph of a format of its own and over a selection that reaches from a table's cell beyond the table; the
    // table the selection took goes whole, and 撤消 brings it back with its merged cells.
    void enterStartsAParagraph()
    {
        const QString file = fixture::write(m_dir, QStringLiteral("enter.docx"), QStringLiteral(R"(
p | 表前
table widths=60pt,60pt,60pt
  row
    cell span=3 | 合并的一行
  row
    cell | 左
    cell span=2 rowspan=2 | 右下合并
  row
    cell | 末格的文字
end
p align=center |
p | 末段
)"));
        WordApplication word;
        word.setVisible(true);
        Document doc = word.documents().open(file);
        DocumentWindow* w = windowOf(doc.name());
        QVERIFY(givenBack(w));
        QTextDocument* text = doc.textDocument();
        const auto grid = [text] {
            QStringList out;
            for (QTextFrame* frame : text->rootFrame()->childFrames())
                if (auto* table = qobject_cast<QTextTable*>(frame))
                    for (int r = 0; r < table->rows(); ++r)
                        for (int c = 0; c < table->columns(); ++c) {
                            const QTextTableCell cell = table->cellAt(r, c);
                            out.append(QStringLiteral("%1,%2:%3,%4 %5x%6")
                                           .arg(r)
                                           .arg(c)
                                           .arg(cell.row())
                                           .arg(cell.column())
                                           .arg(cell.rowSpan())
                                           .arg(cell.columnSpan()));
                        }
            return out;
        };
        const QStringList cells = grid();
        QCOMPARE(cells.size(), 9);
        QVERIFY(cells.contains(QStringLiteral("2,2:1,1 2x2")));
        QTextTable* table = qobject_cast<QTextTable*>(text->rootFrame()->childFrames().first());
        const int inLastCell = table->cellAt(2, 0).firstPosition() + 2;
        const QTextBlock empty = text->findBlock(table->lastPosition() + 1);
        QCOMPARE(empty.text(), QString());
        QCOMPARE(empty.blockFormat().alignment(), Qt::AlignHCenter);
        const int blocks = text->blockCount();

        // From the last cell into the empty paragraph: the table goes whole, its cells whole again after 撤消.
        QTextCursor c(text);
        c.setPosition(inLastCell);
        c.setPosition(table->lastPosition() + 1, QTextCursor::KeepAnchor);
        w->textEdit->setTextCursor(c);
        QTest::keyClick(w->textEdit, Qt::Key_Return);
        QCOMPARE(grid(), QStringList());
        QCOMPARE(doc.paragraphs().first(), QStringLiteral("表前"));
        QVERIFY(text->documentLayout()->documentSize().height() > 0);
        action(w, "actionUndo")->trigger();
        QCOMPARE(grid(), cells);
        QVERIFY(text->documentLayout()->documentSize().height() > 0);

        // In the empty centred paragraph: a new centred paragraph.
        table = qobject_cast<QTextTable*>(text->rootFrame()->childFrames().first()); // made again by 撤消
        c.setPosition(table->lastPosition() + 1);
        w->textEdit->setTextCursor(c);
        QTest::keyClick(w->textEdit, Qt::Key_Return);
        QCOMPARE(text->blockCount(), blocks + 1);
        QCOMPARE(text->findBlock(w->textEdit->textCursor().position()).blockFormat().alignment(), Qt::AlignHCenter);
        QCOMPARE(grid(), cells);
        action(w, "actionUndo")->trigger();
        QCOMPARE(text->blockCount(), blocks);
    }

    // A change of the first paragraph's mark alone (an empty first paragraph made bold) is a step of its own: 撤消
    // takes it back, not the typing before it, and 恢复 makes it again.
    void firstMarkChangeIsAnUndoStep()
    {
        WordApplication word;
        word.setVisible(true);
        Document doc = word.documents().add();
        word.selection().typeText(QStringLiteral("\r第二段"));
        DocumentWindow* w = windowOf(doc.name());
        QVERIFY(givenBack(w));
        QTextDocument* text = doc.textDocument();
        const auto firstMarkBold = [text] { return text->begin().charFormat().fontWeight() >= QFont::Bold; };
        QTextCursor c(text);
        c.movePosition(QTextCursor::End);
        w->textEdit->setTextCursor(c);
        QTest::sendKeyEvent(QTest::Click, w->textEdit, Qt::Key_unknown, QStringLiteral("甲"), Qt::NoModifier);
        c.setPosition(0);
        c.setPosition(1, QTextCursor::KeepAnchor);
        w->textEdit->setTextCursor(c);
        action(w, "actionBold")->trigger();
        QVERIFY(firstMarkBold());
        action(w, "actionUndo")->trigger();
        QVERIFY(!firstMarkBold());
        QCOMPARE(doc.paragraphs(), (QStringList{QString(), QStringLiteral("第二段甲")}));
        action(w, "actionRedo")->trigger();
        QVERIFY(firstMarkBold());
        QCOMPARE(doc.paragraphs(), (QStringList{QString(), QStringLiteral("第二段甲")}));
    }

private:
    ScriptedDialogs m_dialogs;
    QTemporaryDir m_dir;
};

int main(int argc, char* argv[])
{
    // On a screen larger than the platform's 800×600: a document window opens 900×700 where its screen has room for
    // that.
    useOffscreenScreen(1280, 1024);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestDocengineWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_docengine_window.moc"
