// The import window: its controls, 浏览, the year box, and the side files that lie beside the document.

#include "ImportTestKit.h"
#include "values/QuotedText.h"

#include <QLabel>
#include <QProgressBar>
#include <QtTest>

using namespace docengine;

namespace {
// The project number serves both as the row inserted by minimalDocument and as the start of each
// side file's name, which the tests build as a folder, then this number, then one of the two
// suffixes below.
const QString Project = QStringLiteral("202311001");
const QString DetailSuffix = QStringLiteral("_详细科学技术内容.wrd");
const QString AttachmentSuffix = QStringLiteral("_附件内容.wrd");

// A failed open makes QVERIFY mark the test failed and return from this helper only, so the
// calling test goes on and its own checks then fail.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as an empty array, so a missing file differs from every
// expected content and fails the "PK" check.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A project with nothing but its number and name, exported and then removed, so that importing it is free.
QString minimalDocument(TestProgramFolder& folder, const QTemporaryDir& dir, bool titleOnLine6 = false)
{
    // The templates are installed before the export, because the export needs them.
    exportkit::installTemplates(folder);
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")},
                            {QStringLiteral("中文名称"), QStringLiteral("窗口测试项目")}});
    // The document goes into a doc/ folder of its own, and the side files are written beside it
    // there.
    const QString path = dir.filePath(QStringLiteral("doc/推荐书.docx"));
    QDir().mkpath(dir.filePath(QStringLiteral("doc")));
    // An empty path signals that the export failed, which is why each caller checks it with
    // QVERIFY(!path.isEmpty()).
    if (!importkit::exportToFile(folder, Project, false, path))
        return {};
    // Typing three paragraph marks at the start of the story pushes the whole text down three
    // paragraphs. The import's title check then refuses the file, as
    // noSideFilesAfterFailedTitleCheck expects.
    if (titleOnLine6) {
        WordApplication word;
        Document d = word.documents().open(path);
        word.selection().homeKey(Unit::Story);
        word.selection().typeText(QStringLiteral("\r\r\r"));
        d.saveAs(path);
        word.quit();
    }
    // Deleting the exported project lets the import insert the same number again. Clearing the
    // dialogs drops whatever the export showed, so each test sees only the import's boxes.
    execSql(QStringLiteral("DELETE FROM \"申报书\""));
    folder.dialogs.clear();
    return path;
}
} // namespace

class TestImportWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WordApplication::setHeadless(true); }
    void cleanup() { WordApplication::quitAll(); }

    void controls();
    void browse();
    void longMissingNameIsQuoted();
    void typedYearIsTakenUnchanged();
    void sideFiles_data();
    void sideFiles();
    void noSideFilesAfterFailedTitleCheck();
    void staysOpenWhileARunIsUnderWay();
    void inputLabelsStayOnOneLine();
};

void TestImportWindow::controls()
{
    TestProgramFolder folder;
    frmWordToDbs w(folder.dialogs);
    QCOMPARE(w.windowTitle(), QStringLiteral("文件转换：Word-->数据库"));
    // A label that is not found reads as "<missing>", so a lookup that fails cannot compare equal
    // to any real text.
    const auto text = [&](const char* name) {
        auto* l = w.findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<missing>");
    };
    QCOMPARE(text("lblTips"), QStringLiteral("功能：读取Word文档，提取相应数据存入数据库中。"));
    QCOMPARE(text("lblComment"), QStringLiteral("切记：转换过程中请不要按动键盘或鼠标!!!"));
    QCOMPARE(text("lblYear"), QStringLiteral("申报项目所属年度："));
    QCOMPARE(text("lblFile"), QStringLiteral("请选取Word文档文件名："));
    // These labels only have to exist; their texts are not checked.
    for (const char* name : {"lblTip2", "Label1", "Label2", "Label3"})
        QVERIFY2(text(name) != QStringLiteral("<missing>"), name);
    auto* year = w.findChild<QComboBox*>(QStringLiteral("cboYear"));
    QVERIFY(year);
    // The list holds 31 years: item 0 is the current year and item 30 is the current year minus
    // 30.
    QCOMPARE(year->count(), 31);
    QCOMPARE(year->currentText(), QString::number(QDate::currentDate().year()));
    QCOMPARE(year->itemText(30), QString::number(QDate::currentDate().year() - 30));
    QVERIFY(year->isEditable());
    QVERIFY(w.findChild<QLineEdit*>(QStringLiteral("txtFile"))->text().isEmpty());
    QVERIFY(w.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->isHidden());
    auto* convert = w.findChild<QPushButton*>(QStringLiteral("cmdConvert"));
    QCOMPARE(convert->text(), QStringLiteral("转换(&C)"));
    QVERIFY(convert->isDefault());
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("cmdBrowse"))->text(), QStringLiteral("浏览(&B)"));
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("cmdExit"))->text(), QStringLiteral("关闭(&X)"));
}

void TestImportWindow::browse()
{
    TestProgramFolder folder;
    frmWordToDbs w(folder.dialogs);
    const QString chosen = folder.filePath(QStringLiteral("推荐书.docx"));
    // Only one file answer is queued, so the second click below is the one left without a chosen
    // file.
    folder.dialogs.answerFile(chosen);
    w.cmdBrowse->click();
    const auto& shown = folder.dialogs.last();
    QCOMPARE(shown.kind, ScriptedDialogs::Kind::OpenFile);
    QCOMPARE(shown.message.title, QStringLiteral("请选择Word文档文件名："));
    // The checks use contains, so the order of the filter's entries is not fixed.
    QVERIFY(shown.filter.contains(QStringLiteral("Word文件(*.doc *.docx)")));
    QVERIFY(shown.filter.contains(QStringLiteral("所有类型(*.*)")));
    QVERIFY(shown.filter.contains(QStringLiteral("Word文件(*.doc)")));
    // The box may show the path with native separators, so it is converted before the comparison.
    QCOMPARE(QDir::fromNativeSeparators(w.txtFile->text()), chosen);
    // Cancel leaves the box as it was, without a message.
    w.cmdBrowse->click();
    QCOMPARE(QDir::fromNativeSeparators(w.txtFile->text()), chosen);
    QVERIFY(folder.dialogs.messages().isEmpty());
}

// A long typed name of a missing file is quoted by its start and its end, so that the box keeps to its screen.
void TestImportWindow::longMissingNameIsQuoted()
{
    TestProgramFolder folder;
    frmWordToDbs w(folder.dialogs);
    // With 200 repeats the name is thousands of characters long. The emoji takes two UTF-16 units,
    // so the check on the end shows that the quoted form keeps the file name whole.
    const QString typed = QStringLiteral("/没有的文件夹/").repeated(200) + QStringLiteral("推荐书😀.docx");
    w.txtFile->setText(typed);
    w.cmdConvert->click();
    QCOMPARE(folder.dialogs.texts(), QStringList{QStringLiteral("对不起，文件 '") + quotedValue(typed) +
                                                 QStringLiteral("' 未找到，不能进行转换！")});
    // The limit counts UTF-16 units, because that is what QString::size returns.
    QVERIFY(quotedValue(typed).size() < 70);
    QVERIFY(quotedValue(typed).endsWith(QStringLiteral("推荐书😀.docx")));
}

void TestImportWindow::typedYearIsTakenUnchanged()
{
    TestProgramFolder folder;
    QTemporaryDir dir;
    const QString path = minimalDocument(folder, dir);
    QVERIFY(!path.isEmpty());
    // "1970" is typed rather than picked, and both the stored 年度 and MyGlobal::CurrentItemYear
    // must hold it exactly as typed.
    importkit::runImport(folder, path, QStringLiteral("1970"));
    QCOMPARE(importkit::row(QStringLiteral("申报书"), Project).value(QStringLiteral("年度")).toString(),
             QStringLiteral("1970"));
    QCOMPARE(MyGlobal::CurrentItemYear, QStringLiteral("1970"));
}

void TestImportWindow::sideFiles_data()
{
    QTest::addColumn<bool>("detailBeside");
    QTest::addColumn<bool>("attachmentBeside");
    QTest::addColumn<bool>("attachmentInWork"); // an attachment file already in work/
    QTest::addColumn<int>("answer");            // to its overwrite question (Yes / No)
    // A None answer means no overwrite question is expected, so nothing beyond the closing Ok is
    // queued.
    QTest::newRow("both beside") << true << true << false << int(ScriptedDialogs::Button::None);
    QTest::newRow("only the attachment beside") << false << true << false << int(ScriptedDialogs::Button::None);
    QTest::newRow("attachment in work, Yes") << true << true << true << int(ScriptedDialogs::Button::Yes);
    QTest::newRow("attachment in work, No") << true << true << true << int(ScriptedDialogs::Button::No);
}

void TestImportWindow::sideFiles()
{
    QFETCH(bool, detailBeside);
    QFETCH(bool, attachmentBeside);
    QFETCH(bool, attachmentInWork);
    QFETCH(int, answer);
    TestProgramFolder folder;
    QTemporaryDir dir;
    const QString path = minimalDocument(folder, dir);
    QVERIFY(!path.isEmpty());
    // The beside path is the document's folder plus the project number, and the work path is the
    // program folder's work/ plus the same number.
    const QString beside = QFileInfo(path).absolutePath() + QLatin1Char('/') + Project;
    const QString work = folder.filePath(QStringLiteral("work/") + Project);
    if (detailBeside)
        writeFile(beside + DetailSuffix, "detail beside");
    if (attachmentBeside)
        writeFile(beside + AttachmentSuffix, "attachment beside");
    if (attachmentInWork)
        writeFile(work + AttachmentSuffix, "attachment in work");
    // The closing message comes before the overwrite question: the first text must start with 祝贺你,
    // and the question is the last box shown. That is why Ok is queued ahead of the answer.
    folder.dialogs.answer(ScriptedDialogs::Button::Ok); // the closing message
    if (answer != int(ScriptedDialogs::Button::None))
        folder.dialogs.answer(ScriptedDialogs::Button(answer));

    importkit::runImport(folder, path);

    const QStringList texts = folder.dialogs.texts();
    QVERIFY2(texts.first().startsWith(QStringLiteral("祝贺你")), qPrintable(texts.join(QLatin1Char('\n'))));
    if (detailBeside) {
        QCOMPARE(readFile(work + DetailSuffix), QByteArray("detail beside"));
    } else {
        // Taken out of the document itself.
        QVERIFY(readFile(work + DetailSuffix).startsWith("PK"));
    }
    const QString question = QStringLiteral("项目 ") + Project + QStringLiteral(" 的附件内容文件已经存在，是否覆盖?");
    QCOMPARE(texts.contains(question), attachmentInWork);
    if (attachmentInWork)
        QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("Word->数据库"));
    // The beside attachment wins unless a copy already sat in work/ and the question was answered
    // No.
    const bool replaced = !attachmentInWork || answer == int(ScriptedDialogs::Button::Yes);
    QCOMPARE(readFile(work + AttachmentSuffix),
             replaced ? QByteArray("attachment beside") : QByteArray("attachment in work"));
}

void TestImportWindow::noSideFilesAfterFailedTitleCheck()
{
    TestProgramFolder folder;
    QTemporaryDir dir;
    const QString path = minimalDocument(folder, dir, true);
    QVERIFY(!path.isEmpty());
    const QString beside = QFileInfo(path).absolutePath() + QLatin1Char('/') + Project;
    writeFile(beside + DetailSuffix, "detail beside");
    writeFile(beside + AttachmentSuffix, "attachment beside");
    importkit::runImport(folder, path);
    // The only box shown is the title check's refusal. Neither side file reaches work/, and no
    // project row is stored.
    QCOMPARE(folder.dialogs.texts(), QStringList{QStringLiteral("所选文件正确吗？请检查！")});
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("work/") + Project + DetailSuffix)));
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("work/") + Project + AttachmentSuffix)));
    QVERIFY(importkit::row(QStringLiteral("申报书"), Project).isEmpty());
}

// Esc or the close box while 转换 runs (the walk lets window messages through) must not take the window away
// under the run; once the run has ended they close it as usual.
void TestImportWindow::staysOpenWhileARunIsUnderWay()
{
    TestProgramFolder folder;
    QTemporaryDir dir;
    // This file is not a document, so the run refuses it with exactly one box. onShown presses Esc
    // and closes the window while that box is up, which is during the run.
    const QString path = dir.filePath(QStringLiteral("不是文档.docx"));
    writeFile(path, "no document");
    frmWordToDbs w(folder.dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    int boxes = 0;
    folder.dialogs.onShown = [&](const ScriptedDialogs::Shown&) {
        ++boxes;
        QTest::keyClick(&w, Qt::Key_Escape);
        w.close();
    };
    w.txtFile->setText(path);
    w.cmdConvert->click();
    // Cleared so that later boxes no longer send Esc or close the window.
    folder.dialogs.onShown = nullptr;
    QCOMPARE(boxes, 1); // the run's refusal of the file
    // The window must still be shown, and 转换 must be enabled again once the run has ended.
    QVERIFY(w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(w.cmdConvert->isEnabled());

    // With no run under way, Esc closes the window as usual.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

void TestImportWindow::inputLabelsStayOnOneLine()
{
    TestProgramFolder folder;
    frmWordToDbs w(folder.dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (QLabel* label : {w.lblYear, w.lblFile}) {
        // A height under two font lines means the text has not wrapped, and a width at least the
        // text's advance means it has not been cut.
        QVERIFY2(label->height() < 2 * label->fontMetrics().height(), qPrintable(label->text()));
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), qPrintable(label->text()));
    }
}

QTEST_MAIN(TestImportWindow)
#include "tst_word_import_window.moc"
