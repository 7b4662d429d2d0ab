/*
 * Drives the help window through two things: its font preference file under config and its list of
 * filling notes from the database. Each font test makes a fresh program folder, writes, damages or
 * blocks myfont.fnt, and opens the window through Viewer. It then closes the window and reads the
 * file back. The text box takes its font from the file, or its own font when the file is absent or
 * carries another signature. Closing writes the current font back and keeps any bytes after the
 * record. Dialogs are scripted through the folder's dialogs object, whose shown() tells whether
 * any message came up.
 */
#include "ListClicks.h"
#include "TestProgramFolder.h"

#include "core/MyGlobal.h"
#include "reference/frmHelp.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A record laid out by hand: 宋体, 12 points, bold on, the other flags off.
QByteArray songti12Bold()
{
    // Flags follow at offsets 32, 34, 36 and 38 for underline, bold, italic and strikethrough;
    // only the bold pair is ffff here.
    return QByteArray::fromHex("56454c4b464f4e54"
                               "cbcecce5"
                               "20202020202020202020202020202020"
                               "00004041"
                               "0000"
                               "ffff"
                               "0000"
                               "0000");
}

// The record of the text box's own font: 楷体_GB2312, 14.25 points, regular.
QByteArray kaiti1425()
{
    // Expected on disk whenever the window started from its own font, as firstUseWritesOwnFont and
    // otherSignatureIgnoredAndReplaced check.
    return QByteArray::fromHex("56454c4b464f4e54"
                               "bfaccce55f474232333132"
                               "202020202020202020"
                               "00006441"
                               "0000"
                               "0000"
                               "0000"
                               "0000");
}

QString fontFile()
{
    // Built from MyGlobal::ProgramFolder on each call, so it follows whichever program folder is
    // current at that moment.
    return MyGlobal::ProgramFolder + QStringLiteral("/config/myfont.fnt");
}

QByteArray readFontFile()
{
    QFile f(fontFile());
    // Empty when the file is missing or unreadable, so a missing file compares unequal to any
    // record.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFontFile(const QByteArray& bytes)
{
    QFile f(fontFile());
    // A failing QVERIFY returns only from this helper; the test continues with the failure
    // recorded.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

struct Viewer
{
    // Shows the window and waits for exposure before finding children by object name; a failing
    // QVERIFY returns from the constructor early, leaving the remaining pointers null.
    explicit Viewer(Dialogs& dialogs) : w(dialogs)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        cmdOpen = w.findChild<QPushButton*>(QStringLiteral("cmdOpen"));
        lvw1 = w.findChild<QTreeWidget*>(QStringLiteral("lvw1"));
        rtb = w.findChild<QTextEdit*>(QStringLiteral("rtb"));
        mnuFile = w.findChild<QMenu*>(QStringLiteral("mnuFile"));
        mnuFileFont = w.findChild<QAction*>(QStringLiteral("mnuFileFont"));
        QVERIFY(cmdOpen && lvw1 && rtb && mnuFile && mnuFileFont);
    }
    void click(int row) const { clickListRow(lvw1, row); }

    // The pointers below point into this window and are valid only while it lives.
    frmHelp w;
    QPushButton* cmdOpen = nullptr;
    QTreeWidget* lvw1 = nullptr;
    QTextEdit* rtb = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuFileFont = nullptr;
};

} // namespace

class TestHelpViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstUseWritesOwnFont();
    void handMadeFileRoundTrip();
    void longerFileKeepsItsTail();
    void otherSignatureIgnoredAndReplaced();
    void fontDialogChoiceRemembered();
    void cancelledFontDialogChangesNothing();
    void noConfigFolderWritesNothing();
    void unwritableFontFileIsReported();
    void openListsAndClickShowsText();
};

void TestHelpViewer::firstUseWritesOwnFont()
{
    TestProgramFolder folder;
    QVERIFY(!QFile::exists(fontFile()));
    {
        Viewer v(folder.dialogs);
        QCOMPARE(v.rtb->font().family(), QStringLiteral("楷体_GB2312"));
        QCOMPARE(v.rtb->font().pointSizeF(), 14.25);
        QVERIFY(!v.rtb->font().bold());
        // Closing is what writes the font file, so it happens inside the block, before the file is
        // read.
        v.w.close();
    }
    QCOMPARE(readFontFile().toHex(), kaiti1425().toHex());
    // Creating the file for the first time shows no message.
    QVERIFY(folder.dialogs.shown().isEmpty());
}

void TestHelpViewer::handMadeFileRoundTrip()
{
    TestProgramFolder folder;
    writeFontFile(songti12Bold());
    {
        Viewer v(folder.dialogs);
        const QFont f = v.rtb->font();
        QCOMPARE(f.family(), QStringLiteral("宋体"));
        QCOMPARE(f.pointSizeF(), 12.0);
        QVERIFY(f.bold());
        QVERIFY(!f.italic());
        QVERIFY(!f.underline());
        QVERIFY(!f.strikeOut());
        v.w.close();
    }
    QCOMPARE(readFontFile().toHex(), songti12Bold().toHex());
}

void TestHelpViewer::longerFileKeepsItsTail()
{
    TestProgramFolder folder;
    QByteArray bytes = songti12Bold();
    // Offsets 32 and 33 hold the underline flag.
    bytes[32] = char(0xff); // underline on as well
    bytes[33] = char(0xff);
    // Bytes after the 40-byte record must survive the write made on close.
    writeFontFile(bytes + "rest of the file");
    {
        Viewer v(folder.dialogs);
        QVERIFY(v.rtb->font().underline());
        QFont f = v.rtb->font();
        f.setItalic(true);
        v.rtb->setFont(f);
        v.w.close();
    }
    QByteArray expected = bytes;
    // Offsets 36 and 37 hold the italic flag turned on through setFont; every other byte, tail
    // included, stays as written.
    expected[36] = char(0xff);
    expected[37] = char(0xff);
    QCOMPARE(readFontFile().toHex(), (expected + "rest of the file").toHex());
}

void TestHelpViewer::otherSignatureIgnoredAndReplaced()
{
    TestProgramFolder folder;
    QByteArray bytes = songti12Bold();
    // Offset 7 is the last signature byte, so the file is foreign: the window uses its own font,
    // and closing overwrites the file with its own record.
    bytes[7] = 'X';
    writeFontFile(bytes);
    {
        Viewer v(folder.dialogs);
        QCOMPARE(v.rtb->font().family(), QStringLiteral("楷体_GB2312"));
        v.w.close();
    }
    QCOMPARE(readFontFile().toHex(), kaiti1425().toHex());
}

void TestHelpViewer::fontDialogChoiceRemembered()
{
    TestProgramFolder folder;
    {
        Viewer v(folder.dialogs);
        // The pop-up menu comes up over the text.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(10, 10),
                                    v.rtb->viewport()->mapToGlobal(QPoint(10, 10)));
        // A mouse context-menu event on the text's viewport brings up mnuFile; QTRY_VERIFY waits
        // in case the menu appears after the event returns.
        QCoreApplication::sendEvent(v.rtb->viewport(), &menuEvent);
        QTRY_VERIFY(v.mnuFile->isVisible());
        v.mnuFile->hide();

        QFont chosen(QStringLiteral("宋体"));
        chosen.setPointSizeF(12);
        chosen.setBold(true);
        // The scripted dialogs hand back this font from the next font dialog, as if the user had
        // picked it.
        folder.dialogs.answerFont(chosen);
        v.mnuFileFont->trigger();
        QCOMPARE(folder.dialogs.last().kind, ScriptedDialogs::Kind::Font);
        QCOMPARE(v.rtb->font().family(), QStringLiteral("宋体"));
        QCOMPARE(v.rtb->font().pointSizeF(), 12.0);
        QVERIFY(v.rtb->font().bold());
        v.w.close();
    }
    // The chosen font encodes to the same bytes as songti12Bold.
    QCOMPARE(readFontFile().toHex(), songti12Bold().toHex());

    // A second window must read back the file written when the first one closed.
    Viewer again(folder.dialogs);
    QCOMPARE(again.rtb->font().family(), QStringLiteral("宋体"));
    QCOMPARE(again.rtb->font().pointSizeF(), 12.0);
    QVERIFY(again.rtb->font().bold());
}

void TestHelpViewer::cancelledFontDialogChangesNothing()
{
    TestProgramFolder folder;
    writeFontFile(songti12Bold());
    {
        Viewer v(folder.dialogs);
        // std::nullopt answers the font dialog as cancelled.
        folder.dialogs.answerFont(std::nullopt);
        v.mnuFileFont->trigger();
        QCOMPARE(v.rtb->font().family(), QStringLiteral("宋体"));
        v.w.close();
    }
    // The file still holds the record written before the window opened.
    QCOMPARE(readFontFile().toHex(), songti12Bold().toHex());
}

void TestHelpViewer::noConfigFolderWritesNothing()
{
    TestProgramFolder folder;
    QVERIFY(QDir(folder.filePath(QStringLiteral("config"))).removeRecursively());
    {
        Viewer v(folder.dialogs);
        v.w.close();
    }
    // Without config, closing writes no file and shows no message.
    QVERIFY(!QFile::exists(fontFile()));
    QVERIFY(folder.dialogs.shown().isEmpty());
}

void TestHelpViewer::unwritableFontFileIsReported()
{
    // A folder stands where the font file should be: closing says so, naming the file, and leaves it alone.
    TestProgramFolder folder;
    // mkpath turns myfont.fnt into a folder with a child, so it cannot be written as a file.
    QVERIFY(QDir().mkpath(fontFile() + QStringLiteral("/inside")));
    {
        Viewer v(folder.dialogs);
        v.w.close();
    }
    QCOMPARE(folder.dialogs.shown().size(), 1);
    const auto box = folder.dialogs.last().message;
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(fontFile())), qPrintable(box.text));
    QCOMPARE(box.title, QStringLiteral("帮助"));
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    // The blocking folder and its child are left in place.
    QVERIFY(QFileInfo(fontFile() + QStringLiteral("/inside")).isDir());
}

void TestHelpViewer::openListsAndClickShowsText()
{
    TestProgramFolder folder;
    // Three notes, the second with NULL in both its heading and its text.
    execSql(QStringLiteral("DELETE FROM \"填报说明\""));
    execSql(
        QStringLiteral("INSERT INTO \"填报说明\" (\"编号\", \"目录\", \"说明\") VALUES ('01', '项目名称', '简明准确'), "
                       "('02', NULL, NULL), ('03', '附件', '附件说明')"));
    Viewer v(folder.dialogs);
    QCOMPARE(v.lvw1->topLevelItemCount(), 0);
    // cmdOpen is the default button.
    QVERIFY(v.cmdOpen->isDefault());
    QTest::mouseClick(v.cmdOpen, Qt::LeftButton);
    // Two clicks leave six rows, with 01 again at row 3, so each open appends the notes rather
    // than refilling the list.
    QTest::mouseClick(v.cmdOpen, Qt::LeftButton);
    QCOMPARE(v.lvw1->topLevelItemCount(), 6);
    QCOMPARE(v.lvw1->topLevelItem(3)->text(0), QStringLiteral("01"));
    // Row 1 is note 02, whose NULL heading shows as an empty string.
    QCOMPARE(v.lvw1->topLevelItem(1)->text(1), QString());

    // Rows 0 to 2 are the first batch, in table order.
    v.click(2);
    QCOMPARE(v.rtb->toPlainText(), QStringLiteral("附件说明"));
    v.click(1);
    QCOMPARE(v.rtb->toPlainText(), QString());
    v.click(0);
    QCOMPARE(v.rtb->toPlainText(), QStringLiteral("简明准确"));

    // An entry removed from the table leaves the text as it was.
    execSql(QStringLiteral("DELETE FROM \"填报说明\" WHERE \"编号\" = '03'"));
    // The window keeps the text of row 0, clicked last.
    v.click(2);
    QCOMPARE(v.rtb->toPlainText(), QStringLiteral("简明准确"));
    // Neither the missing row nor anything else brought up a message.
    QVERIFY(folder.dialogs.shown().isEmpty());
}

QTEST_MAIN(TestHelpViewer)
#include "tst_help_viewer.moc"
