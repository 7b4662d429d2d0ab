// The project's side files: the attachment file of the editor's cmdOther and the detailed-content file of
// cmdWord1 in the detailed-content window. Each is created once, opened the second time, left open in the
// document engine for the user; failures and the missing template are reported. The files are read back with
// the engine and, independently, as the OOXML package they are (and with LibreOffice Writer where installed).

#include "EditorFixture.h"
#include "Soffice.h"
#include "TestPart.h"

#include "editor/frmQXTJ_T3.h"
#include "platform/docengine/WordApplication.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QXmlStreamReader>
#include <zip.h>

using namespace editortest;
using namespace docengine;

namespace {

const QString WordNeeded = QStringLiteral(". 需要Word支持，请检查是否已安装！");

QString attachmentPath(const TestProgramFolder& folder)
{
    return folder.filePath(QStringLiteral("work/") + ProjectNo + QStringLiteral("_附件内容.wrd"));
}

QString detailPath(const TestProgramFolder& folder)
{
    return folder.filePath(QStringLiteral("work/") + ProjectNo + QStringLiteral("_详细科学技术内容.wrd"));
}

QString templatePath(const TestProgramFolder& folder)
{
    return folder.filePath(QStringLiteral("doc/详细科学技术内容.dot"));
}

// A template of five paragraphs, made with the engine.
void makeTemplate(const QString& path)
{
    WordApplication word;
    Document doc = word.documents().add();
    // The "\r" in the typed text separates paragraphs, so the template has five: the heading and 一
    // to 四, which detailContentFromTemplateThenOpened expects back unchanged from both the engine
    // and the package.
    word.selection().typeText(QStringLiteral("详细科学技术内容（总体思路、技术方案、实施效果）\r一\r二\r三\r四"));
    doc.saveAs(path);
    word.quit();
}

// Writes a document of one paragraph with the engine (an existing side file).
void makeDocument(const QString& path, const QString& text)
{
    WordApplication word;
    Document doc = word.documents().add();
    word.selection().typeText(text);
    doc.saveAs(path);
    word.quit();
}

// The visible applications the commands left open for the user.
QList<WordApplication> visibleApplications()
{
    // The tests compare this count with 1 to show that a command left exactly one application open
    // for the user, and with 0 to show that it gave up without showing one.
    QList<WordApplication> shown;
    for (const WordApplication& app : WordApplication::instances())
        if (app.isVisible())
            shown.append(app);
    return shown;
}

// The paragraphs of an OOXML package's main part, read without the engine.
QStringList packageParagraphs(const QString& path)
{
    int error = 0;
    // When the path is not a zip archive, a one-element marker list is returned, so a QCOMPARE
    // against the expected paragraphs fails with a readable value rather than an empty list; a
    // package without word/document.xml gives an empty list.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {QStringLiteral("<not a zip archive>")};
    QByteArray xml;
    if (zip_file_t* part = zip_fopen(archive, "word/document.xml", 0)) {
        char buffer[4096];
        zip_int64_t n;
        // Reads in 4096-byte chunks until zip_fread returns 0 at the end or a negative value on
        // error; after an error, whatever was read so far is parsed.
        while ((n = zip_fread(part, buffer, sizeof buffer)) > 0)
            xml.append(buffer, n);
        zip_fclose(part);
    }
    zip_close(archive);
    QStringList paragraphs;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // QXmlStreamReader::name() is the local name, so w:p and w:t match whatever their prefix;
        // readElementText consumes the whole t element, and text before the first p is dropped. An
        // empty <w:p/> yields "", which is where the attachment's trailing empty paragraph comes
        // from.
        if (reader.isStartElement() && reader.name() == QLatin1String("p"))
            paragraphs.append(QString());
        else if (reader.isStartElement() && reader.name() == QLatin1String("t") && !paragraphs.isEmpty())
            paragraphs.last() += reader.readElementText();
    }
    return paragraphs;
}

QPushButton* button(QWidget* w, const QString& name)
{
    return control<QPushButton>(w, name);
}

// Records whether a window is blocked by a modal window.
class BlockSpy : public QObject
{
public:
    // Starts false and follows the latest WindowBlocked or WindowUnblocked event, so it tells the
    // state at the moment it is read, not whether the window was ever blocked.
    bool blocked = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowBlocked)
            blocked = true;
        else if (event->type() == QEvent::WindowUnblocked)
            blocked = false;
        // The base eventFilter returns false, so the spy only watches and every event still
        // reaches the watched window.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestSideFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void attachmentCreatedOnceThenOpened();
    void newAttachmentWindowNamesItsFile();
    void detailContentFromTemplateThenOpened();
    void detailContentWithoutTemplate();
    void detailContentFileWithoutTemplate();
    void failuresAreReported_data();
    void failuresAreReported();
    void foldersMatchedWithoutCase();
    void documentWindowsStayUsable();
    void filesOpenInWriter_data();
    void filesOpenInWriter();
};

void TestSideFiles::initTestCase()
{
    // Every test runs with the engine headless; newAttachmentWindowNamesItsFile switches it off
    // briefly and restores it itself.
    WordApplication::setHeadless(true);
}

// A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
void TestSideFiles::init()
{
    if (!runInTestPart())
        QSKIP("run by another part of this test");
}

void TestSideFiles::cleanup()
{
    // Lifts the creation block left by the "engine" rows of failuresAreReported and quits every
    // instance, so each test starts with no WordApplication::instances();
    // detailContentWithoutTemplate counts them and expects zero.
    WordApplication::setCreationBlocked(false);
    WordApplication::quitAll();
}

void TestSideFiles::attachmentCreatedOnceThenOpened()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openEditor(folder);
    QPushButton* cmdOther = button(w.get(), QStringLiteral("cmdOther"));
    QVERIFY(cmdOther->isEnabled());
    QCOMPARE(cmdOther->toolTip(), QStringLiteral("在Word模式下编辑附件内容"));

    cmdOther->click();
    // An empty list means the first click showed no message box at all.
    QCOMPARE(folder.dialogs.texts(), QStringList());
    const QString path = attachmentPath(folder);
    QVERIFY(QFile::exists(path));
    QList<WordApplication> shown = visibleApplications();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().documents().count(), 1);
    QCOMPARE(QFileInfo(shown.first().activeDocument().fullName()), QFileInfo(path));
    // isSaved shows that the created file was written and opened with no pending edits in the
    // document window.
    QVERIFY(shown.first().activeDocument().isSaved());
    QCOMPARE(shown.first().activeDocument().paragraphs(), (QStringList{"在此输入附件内容", ""}));
    QCOMPARE(packageParagraphs(path), (QStringList{"在此输入附件内容", ""}));
    // Opening a side file must not mark the editor's own data as changed.
    QVERIFY(!w->dataChanged());

    // The second click opens the file as the user left it.
    WordApplication::quitAll();
    makeDocument(path, QStringLiteral("附件一：鉴定证书"));
    cmdOther->click();
    QCOMPARE(folder.dialogs.texts(), QStringList());
    shown = visibleApplications();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().activeDocument().paragraphs(), QStringList{"附件一：鉴定证书"});
    QCOMPARE(packageParagraphs(path), QStringList{"附件一：鉴定证书"});
    // One file in work: the second click reused the existing file instead of creating another
    // beside it.
    QCOMPARE(QDir(folder.filePath(QStringLiteral("work"))).entryList(QDir::Files).size(), 1);
}

void TestSideFiles::newAttachmentWindowNamesItsFile()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openEditor(folder);
    // Without headless the document window is a real top-level widget whose title can be read.
    // Headless is restored before the QCOMPARE, because a failing QCOMPARE returns at once and
    // would leave it off for later tests.
    WordApplication::setHeadless(false);
    button(w.get(), QStringLiteral("cmdOther"))->click();
    QStringList titles;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle().endsWith(QStringLiteral(" - 文字处理")))
            titles << top->windowTitle();
    WordApplication::quitAll();
    WordApplication::setHeadless(true);
    // windowTitle() keeps the "[*]" placeholder literally, so the expected title is the bare file
    // name, the placeholder and the fixed suffix.
    QCOMPARE(titles, QStringList{QFileInfo(attachmentPath(folder)).fileName() + QStringLiteral("[*] - 文字处理")});
}

void TestSideFiles::detailContentFromTemplateThenOpened()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    makeTemplate(templatePath(folder));
    // CurrentItemId names the inserted project before the window is constructed, as in every test
    // here; isLoaded is checked before any click.
    MyGlobal::CurrentItemId = ProjectNo;
    frmQXTJ_T3 window(folder.dialogs);
    QVERIFY(window.isLoaded());
    QPushButton* cmdWord1 = button(&window, QStringLiteral("cmdWord1"));
    QCOMPARE(cmdWord1->text(), QStringLiteral("数据录入..."));
    QCOMPARE(cmdWord1->toolTip(), QStringLiteral("在Word模式下编辑‘详细科学技术内容’"));

    cmdWord1->click();
    QCOMPARE(folder.dialogs.texts(), QStringList());
    const QString path = detailPath(folder);
    QVERIFY(QFile::exists(path));
    QList<WordApplication> shown = visibleApplications();
    QCOMPARE(shown.size(), 1);
    Document doc = shown.first().activeDocument();
    QCOMPARE(QFileInfo(doc.fullName()), QFileInfo(path));
    const QStringList content{"详细科学技术内容（总体思路、技术方案、实施效果）", "一", "二", "三", "四"};
    QCOMPARE(doc.paragraphs(), content);
    QCOMPARE(packageParagraphs(path), content);
    // The cursor stands two lines down, at the start of the third line.
    QVERIFY(shown.first().selection().isCollapsed());
    QCOMPARE(doc.textDocument()->findBlock(shown.first().selection().start()).text(), QStringLiteral("二"));
    QCOMPARE(doc.textDocument()->findBlock(shown.first().selection().start()).position(),
             shown.first().selection().start());
    QVERIFY(!window.dataChanged());

    // The second click opens the file, not the template.
    WordApplication::quitAll();
    // The opened file has three lines, so the cursor check below shows that the two-lines-down
    // placement also applies to an existing file, not only to a copy of the template.
    makeDocument(path, QStringLiteral("第一行\r第二行\r第三行"));
    cmdWord1->click();
    QCOMPARE(folder.dialogs.texts(), QStringList());
    shown = visibleApplications();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().activeDocument().paragraphs(), (QStringList{"第一行", "第二行", "第三行"}));
    QCOMPARE(shown.first().selection().start(),
             shown.first().activeDocument().textDocument()->findBlockByNumber(2).position());
}

void TestSideFiles::detailContentWithoutTemplate()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    MyGlobal::CurrentItemId = ProjectNo;
    frmQXTJ_T3 window(folder.dialogs);
    button(&window, QStringLiteral("cmdWord1"))->click();

    // The message names the template path in native separators, e.g. with backslashes on Windows.
    QCOMPARE(folder.dialogs.texts(),
             QStringList{QStringLiteral("对不起，模板文件 '") + QDir::toNativeSeparators(templatePath(folder)) +
                         QStringLiteral("' 未找到，不能进行编辑！")});
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("提示"));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    QCOMPARE(folder.dialogs.last().message.buttons, Dialogs::Buttons::Ok);
    // Neither the detail file nor anything else may be created in work when the template is
    // missing.
    QVERIFY(!QFile::exists(detailPath(folder)));
    QVERIFY(QDir(folder.filePath(QStringLiteral("work"))).isEmpty());
    // The application was let go without being shown.
    QCOMPARE(visibleApplications().size(), 0);
    // Zero instances, not just zero visible ones: the engine started for the attempt was
    // discarded, not merely left hidden.
    QCOMPARE(WordApplication::instances().size(), 0);
}

void TestSideFiles::detailContentFileWithoutTemplate()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    // The detail file already exists and there is no template: the file opens without the template
    // message, so the template is only needed when the file must be created.
    makeDocument(detailPath(folder), QStringLiteral("已有内容"));
    MyGlobal::CurrentItemId = ProjectNo;
    frmQXTJ_T3 window(folder.dialogs);
    button(&window, QStringLiteral("cmdWord1"))->click();
    QCOMPARE(folder.dialogs.texts(), QStringList());
    QCOMPARE(visibleApplications().size(), 1);
    QCOMPARE(visibleApplications().first().activeDocument().paragraphs(), QStringList{"已有内容"});
}

void TestSideFiles::failuresAreReported_data()
{
    // detail chooses cmdWord1 of the detailed-content window or cmdOther of the editor; failure
    // chooses how opening is made to fail; title is the box title expected for that command.
    QTest::addColumn<bool>("detail");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("title");
    QTest::newRow("attachment, no engine") << false << "engine"
                                           << "附件内容...";
    QTest::newRow("attachment, no work folder") << false << "folder"
                                                << "附件内容...";
    QTest::newRow("attachment, unreadable file") << false << "file"
                                                 << "附件内容...";
    QTest::newRow("detail, no engine") << true << "engine"
                                       << "录入详细技术内容";
    QTest::newRow("detail, no work folder") << true << "folder"
                                            << "录入详细技术内容";
    QTest::newRow("detail, unreadable file") << true << "file"
                                             << "录入详细技术内容";
}

void TestSideFiles::failuresAreReported()
{
    QFETCH(bool, detail);
    QFETCH(QString, failure);
    TestProgramFolder folder;
    insertProject(ProjectNo);
    makeTemplate(templatePath(folder));
    const QString path = detail ? detailPath(folder) : attachmentPath(folder);
    QByteArray oldFormat;
    if (failure == QLatin1String("engine")) {
        WordApplication::setCreationBlocked(true);
    } else if (failure == QLatin1String("folder")) {
        // rmdir only removes an empty directory, so this also verifies that work held nothing.
        QVERIFY(QDir(folder.path()).rmdir(QStringLiteral("work")));
    } else {
        // A document of the old binary format (its signature) is refused, and never overwritten.
        oldFormat = QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0');
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(oldFormat);
    }
    MyGlobal::CurrentItemId = ProjectNo;
    frmQXTJ_T3 window(folder.dialogs);
    // Both windows are built in every row, so the rows differ only in the button that is clicked.
    auto w = openEditor(folder);
    button(detail ? static_cast<QWidget*>(&window) : w.get(),
           detail ? QStringLiteral("cmdWord1") : QStringLiteral("cmdOther"))
        ->click();

    // Exactly one box, whose text must be longer than WordNeeded and end with it: a reason of its
    // own followed by the fixed sentence.
    QCOMPARE(folder.dialogs.shown().size(), 1);
    const Dialogs::Message& box = folder.dialogs.last().message;
    QVERIFY2(box.text.endsWith(WordNeeded) && box.text.size() > WordNeeded.size(), qPrintable(box.text));
    QTEST(box.title, "title");
    QCOMPARE(box.icon, Dialogs::Icon::Critical);
    if (failure == QLatin1String("file")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), oldFormat);
    } else {
        // In the engine and folder rows, the failed attempt must not leave a file behind.
        QVERIFY(!QFile::exists(path));
    }
}

void TestSideFiles::foldersMatchedWithoutCase()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    // The folders take another case and the template gets an upper-case extension; both commands
    // must still find them, write their two files into WORK, and not create a new lower-case work
    // folder.
    QVERIFY(QDir(folder.path()).rename(QStringLiteral("work"), QStringLiteral("WORK")));
    QVERIFY(QDir(folder.path()).rename(QStringLiteral("doc"), QStringLiteral("Doc")));
    makeTemplate(folder.filePath(QStringLiteral("Doc/详细科学技术内容.DOT")));
    auto w = openEditor(folder);
    button(w.get(), QStringLiteral("cmdOther"))->click();
    MyGlobal::CurrentItemId = ProjectNo;
    frmQXTJ_T3 window(folder.dialogs);
    button(&window, QStringLiteral("cmdWord1"))->click();
    QCOMPARE(folder.dialogs.texts(), QStringList());
    QCOMPARE(QDir(folder.filePath(QStringLiteral("WORK"))).entryList(QDir::Files).size(), 2);
    QVERIFY(!QDir(folder.filePath(QStringLiteral("work"))).exists());
}

// The document windows are top-level windows of their own. The editor and the detailed-content window are
// modal to their own windows only, so such a window shown while either is open takes input.
void TestSideFiles::documentWindowsStayUsable()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    QWidget opener; // the window that opens the editor (the catalogue)
    opener.show();
    MyGlobal::CurrentItemId = ProjectNo;
    MyGlobal::CurrentItemName = ProjectName;
    frmQXTJ editor(folder.dialogs, &opener);
    BlockSpy openerSpy;
    opener.installEventFilter(&openerSpy);

    // Each flag starts at the value that fails its assertion, so if a timer callback never runs,
    // the test fails instead of passing silently.
    bool documentBlockedByEditor = true;
    bool documentBlockedByDetail = true;
    bool openerBlocked = false;
    bool detailShown = false;
    // This callback runs the detailed-content window modally over the parent it is given;
    // detailShown proves that the cmdDetail click reached it and that the window was on screen.
    editor.setDetailContent([&](QWidget* parent) {
        frmQXTJ_T3 detail(folder.dialogs, parent);
        // A zero-time single shot queued before exec fires once exec's event loop runs, so the
        // checks happen while the window is open and modal; close then ends exec.
        QTimer::singleShot(0, &detail, [&] {
            detailShown = detail.isVisible();
            QWidget document;
            BlockSpy spy;
            document.installEventFilter(&spy);
            document.show();
            // processEvents delivers any WindowBlocked event to the spy before its flag is read.
            QCoreApplication::processEvents();
            documentBlockedByDetail = spy.blocked;
            detail.close();
        });
        detail.exec();
    });
    // The same pattern one level up: while the editor is modal, a document window is checked, then
    // the cmdDetail click runs the nested detail loop to completion before the editor is closed.
    QTimer::singleShot(0, &editor, [&] {
        QWidget document;
        BlockSpy spy;
        document.installEventFilter(&spy);
        document.show();
        QCoreApplication::processEvents();
        documentBlockedByEditor = spy.blocked;
        // Read while the editor is still open, which is when its modality must block the opener.
        openerBlocked = openerSpy.blocked;
        button(&editor, QStringLiteral("cmdDetail"))->click();
        editor.close();
    });
    editor.exec();
    // The window beneath the editor stays blocked; the document windows do not.
    QVERIFY(openerBlocked);
    QVERIFY(!documentBlockedByEditor);
    QVERIFY(detailShown);
    QVERIFY(!documentBlockedByDetail);
}

// Each file in a row of its own: a conversion starts Writer afresh, the longest step of this test.
void TestSideFiles::filesOpenInWriter_data()
{
    QTest::addColumn<bool>("detail");
    QTest::newRow("attachment") << false;
    QTest::newRow("detailed content") << true;
}

void TestSideFiles::filesOpenInWriter()
{
    QFETCH(bool, detail);
    if (soffice::path().isEmpty())
        QSKIP("LibreOffice Writer is not installed");
    TestProgramFolder folder;
    insertProject(ProjectNo);
    makeTemplate(templatePath(folder));
    auto w = openEditor(folder);
    button(w.get(), QStringLiteral("cmdOther"))->click();
    MyGlobal::CurrentItemId = ProjectNo;
    frmQXTJ_T3 window(folder.dialogs);
    button(&window, QStringLiteral("cmdWord1"))->click();
    QCOMPARE(folder.dialogs.texts(), QStringList());

    QTemporaryDir out;
    const QString path = detail ? detailPath(folder) : attachmentPath(folder);
    const QString expected = detail ? QStringLiteral("详细科学技术内容（总体思路、技术方案、实施效果）")
                                    : QStringLiteral("在此输入附件内容");
    // Writer detects the format by content; a copy under .docx takes the guesswork out of the test.
    const QString copy = out.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".docx"));
    QVERIFY(QFile::copy(path, copy));
    // The text output is named after the copy's base name with .txt and is written into the same
    // temporary folder.
    QVERIFY(soffice::convert(copy, QStringLiteral("txt:Text"), out.path()));
    QFile text(out.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".txt")));
    QVERIFY2(text.open(QIODevice::ReadOnly), qPrintable(text.fileName()));
    // contains rather than equality: only the first paragraph's text is required to survive the
    // conversion, whatever Writer adds around it.
    QVERIFY(QString::fromUtf8(text.readAll()).contains(expected));
}

QTEST_MAIN(TestSideFiles)
#include "tst_side_files.moc"
