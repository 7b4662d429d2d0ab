// The detailed technical content window frmQXTJ_T3: loading the six texts, the byte warnings of the save, the
// two close paths with their questions, a failed save, and how it shares the project's row with the editor.

#include "EditorFixture.h"

#include "editor/frmQXTJ_T3.h"

#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

using namespace editortest;

namespace {

// Kept in tab order: box i of the window holds column Fields[i], which is how thresholds finds the
// stored value of the box it filled.
const QStringList Fields{"立项背景", "详细内容", "发现发明", "保密要点", "综合比较", "应用效益"};

QString chinese(int count)
{
    return QString(count, QChar(0x6C34)); // 水, two bytes each
}

QPlainTextEdit* box(QWidget* w, int index)
{
    return text(w, QStringLiteral("rtbContent_%1").arg(index));
}

// The current project is set before construction because the window has already read its row by
// the time isLoaded is asked. A window whose project is missing is never shown, so the test can
// exec it directly.
std::unique_ptr<frmQXTJ_T3> openDetail(TestProgramFolder& folder, const QString& projectNo = ProjectNo)
{
    MyGlobal::CurrentItemId = projectNo;
    auto w = std::make_unique<frmQXTJ_T3>(folder.dialogs);
    if (w->isLoaded())
        w->show();
    return w;
}

// The 退出 button path, as distinct from w->close(), which takes the window's close box path with
// its own question title.
void clickClose(QWidget* w)
{
    control<QPushButton>(w, QStringLiteral("cmdClose"))->click();
}

} // namespace

class TestDetailContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loading();
    void loadingNullsAndMissingProject();
    void thresholds_data();
    void thresholds();
    void saveWritesItsSixFieldsOnly();
    void closing_data();
    void closing();
    void failedSaveKeepsTheWindowOpen_data();
    void failedSaveKeepsTheWindowOpen();
    void openedFromTheEditor();
};

void TestDetailContent::loading()
{
    TestProgramFolder folder;
    QVariantMap fields;
    for (int i = 0; i < Fields.size(); ++i)
        fields.insert(Fields.at(i), QStringLiteral("文本%1").arg(i));
    insertProject(ProjectNo, fields);
    auto w = openDetail(folder);
    QVERIFY(w->isLoaded());

    QCOMPARE(w->windowTitle(), ProjectNo + QStringLiteral(",项目详细技术内容及推荐理由"));
    QCOMPARE(statusText(w.get()), QStringLiteral("项目编号：") + ProjectNo);
    // The window offers neither minimize nor maximize.
    QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(control<QPushButton>(w.get(), QStringLiteral("cmdSave"))->text(), QStringLiteral("保存(&S)"));
    QCOMPARE(control<QPushButton>(w.get(), QStringLiteral("cmdClose"))->text(), QStringLiteral("退出(&X)"));
    auto* tabs = control<QTabWidget>(w.get(), QStringLiteral("SSTab2"));
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions.append(tabs->tabText(i));
    QCOMPARE(captions, (QStringList{"立项背景", "详细科学技术内容", "发现、发明及创新点", "保密要点", "国内外综合比较",
                                    "推广应用及效益"}));
    QCOMPARE(tabs->currentIndex(), 0);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(box(w.get(), i)->toPlainText(), QStringLiteral("文本%1").arg(i));

    // The tab of the Word-held content shows its tips and the button instead of a text box.
    tabs->setCurrentIndex(1);
    QVERIFY(!box(w.get(), 1)->isVisible());
    QVERIFY(control<QPushButton>(w.get(), QStringLiteral("cmdWord1"))->isVisible());
    QVERIFY(text(w.get(), QStringLiteral("txtTip321"))
                ->toPlainText()
                .startsWith(QStringLiteral(" 1、《详细科学技术内容》")));
    QVERIFY(
        text(w.get(), QStringLiteral("txtTip323"))->toPlainText().endsWith(QStringLiteral("单个图片大小不超过140K。")));
    QCOMPARE(control<QLabel>(w.get(), QStringLiteral("lblTip322"))->text(), QStringLiteral("提示："));
    QCOMPARE(control<QLabel>(w.get(), QStringLiteral("lblTip324"))->text(), QStringLiteral("1.纸型：A4"));
    // The tips stand in one column centred on the tab.
    auto* tip = text(w.get(), QStringLiteral("txtTip321"));
    // left is the tip's offset inside the tab page and right the width left over on its other
    // side. Within two pixels of each other, they show the column is centred.
    const int left = tip->mapTo(tabs->currentWidget(), QPoint()).x();
    const int right = tabs->currentWidget()->width() - left - tip->width();
    QVERIFY2(qAbs(left - right) <= 2, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
    // Every other tip starts at the same x as txtTip321, so they form one column.
    for (const char* name : {"txtTip322", "txtTip323", "lblTip322", "lblTip323", "lblTip326"})
        QCOMPARE(w->findChild<QWidget*>(QString::fromLatin1(name))->mapTo(tabs->currentWidget(), QPoint()).x(), left);

    // Loading alone does not count as a change, which is why the close below asks no question.
    QVERIFY(!w->dataChanged());
    w->close();
    QVERIFY(!w->isVisible());
    QVERIFY(folder.dialogs.shown().isEmpty());
}

void TestDetailContent::loadingNullsAndMissingProject()
{
    TestProgramFolder folder;
    // With no fields given, the six columns are Null; each box must then show an empty text.
    insertProject(ProjectNo);
    {
        auto w = openDetail(folder);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(box(w.get(), i)->toPlainText(), QString());
        QVERIFY(!w->dataChanged());
        clickClose(w.get());
        QVERIFY(!w->isVisible());
        QVERIFY(folder.dialogs.shown().isEmpty());
    }
    // No row has number 999. The window is not loaded, its exec gives Rejected at once, and the
    // not-found message is the only dialog.
    auto missing = openDetail(folder, QStringLiteral("999"));
    QVERIFY(!missing->isLoaded());
    QCOMPARE(missing->exec(), int(QDialog::Rejected));
    QCOMPARE(folder.dialogs.texts(), QStringList{"没有找到编号 '999' 的记录 !"});
}

void TestDetailContent::thresholds_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("warning");
    const QString discovery = QStringLiteral("“发现、发明及创新点”中输入的内容太多，请减少输入的字符 ！");
    const QString secrecy = QStringLiteral("“保密要点”中输入的内容太多，请减少输入的字符 ！");
    const QString comparison = QStringLiteral("“综合比较”中输入的内容太多，请减少输入的字符 ！");
    const QString benefit = QStringLiteral("“经济效益情况”中输入的内容太多，请减少输入的字符 ！");
    // At two bytes a character, 500 characters are exactly 1000 bytes and pass; one more ASCII
    // byte tips it over.
    QTest::newRow("发现发明 1000 bytes") << 2 << chinese(500) << "";
    QTest::newRow("发现发明 1001 bytes") << 2 << chinese(500) + "x" << discovery;
    // The blanks around the text push its raw length past 1000 bytes, yet no warning comes, so the
    // limit applies to the trimmed text. The stored value is still untrimmed.
    QTest::newRow("发现发明 1000 bytes within blanks") << 2 << "  " + chinese(500) + "\n "
                                                       << "";
    // This limit counts characters rather than bytes: 150 pass, 151 warn.
    QTest::newRow("保密要点 120 characters") << 3 << chinese(120) << "";
    QTest::newRow("保密要点 150 characters") << 3 << chinese(150) << "";
    QTest::newRow("保密要点 151 characters") << 3 << chinese(151) << secrecy;
    QTest::newRow("综合比较 1200 bytes") << 4 << chinese(600) << "";
    // 1201 one-byte characters exceed the 1200-byte limit.
    QTest::newRow("综合比较 1201 bytes") << 4 << QString(1201, QLatin1Char('a')) << comparison;
    QTest::newRow("应用效益 1300 bytes") << 5 << chinese(650) << "";
    // 651 characters are 1302 bytes, over the 1300 allowed; 650 make exactly 1300.
    QTest::newRow("应用效益 1302 bytes") << 5 << chinese(651) << benefit;
    QTest::newRow("立项背景 has no limit") << 0 << chinese(3000) << "";
}

void TestDetailContent::thresholds()
{
    QFETCH(int, index);
    QFETCH(QString, value);
    QFETCH(QString, warning);
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openDetail(folder);
    box(w.get(), index)->setPlainText(value);
    // Setting text programmatically still marks the window changed, so the save below has
    // something to write.
    QVERIFY(w->dataChanged());
    control<QPushButton>(w.get(), QStringLiteral("cmdSave"))->click();

    // A warning does not stop the save: either way the value is stored and the window stays open.
    if (warning.isEmpty()) {
        QCOMPARE(folder.dialogs.texts(), QStringList());
    } else {
        QCOMPARE(folder.dialogs.texts(), QStringList{warning});
        QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("警告"));
        QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Warning);
    }
    // Saved whole, untrimmed, and the window stays open.
    QCOMPARE(stored(Fields.at(index)).toString(), value);
    QVERIFY(!w->dataChanged());
    QVERIFY(w->isVisible());
}

void TestDetailContent::saveWritesItsSixFieldsOnly()
{
    TestProgramFolder folder;
    // 项目简介 belongs to the editor, not this window; it must come through the save untouched.
    insertCompleteProject({{QStringLiteral("立项背景"), QStringLiteral("背景")},
                           {QStringLiteral("详细内容"), QStringLiteral("第一段\r\n第二段")},
                           {QStringLiteral("项目简介"), QStringLiteral("简介")}});
    const QVariantMap before = storedRow();
    auto w = openDetail(folder);
    // Each text is one unit over its limit: 1002, 1202 and 1302 bytes against 1000, 1200 and 1300,
    // and 151 characters against 150.
    box(w.get(), 2)->setPlainText(chinese(501));
    box(w.get(), 3)->setPlainText(chinese(151));
    box(w.get(), 4)->setPlainText(chinese(601));
    box(w.get(), 5)->setPlainText(chinese(651));
    control<QPushButton>(w.get(), QStringLiteral("cmdSave"))->click();
    // Several warnings, in the order of the tabs; the save goes on.
    QCOMPARE(folder.dialogs.shown().size(), 4);
    QVERIFY(folder.dialogs.texts().at(0).contains(QStringLiteral("发现、发明")));
    QVERIFY(folder.dialogs.texts().at(3).contains(QStringLiteral("经济效益")));

    QVariantMap after = storedRow();
    QCOMPARE(after.value(QStringLiteral("发现发明")).toString(), chinese(501));
    QCOMPARE(after.value(QStringLiteral("应用效益")).toString(), chinese(651));
    QCOMPARE(after.value(QStringLiteral("立项背景")).toString(), QStringLiteral("背景"));
    // The unseen 详细内容 is written back unchanged, line ends included; every other column is untouched.
    QCOMPARE(after.value(QStringLiteral("详细内容")).toString(), QStringLiteral("第一段\r\n第二段"));
    // The four changed columns are dropped from both snapshots. Whatever remains, including 立项背景,
    // 详细内容 and 项目简介, must match the row as it was before the save.
    for (const char* f : {"发现发明", "保密要点", "综合比较", "应用效益"})
        after.remove(QString::fromUtf8(f));
    QVariantMap expected = before;
    for (const char* f : {"发现发明", "保密要点", "综合比较", "应用效益"})
        expected.remove(QString::fromUtf8(f));
    QCOMPARE(after, expected);
}

void TestDetailContent::closing_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    // Yes saves and closes, No closes without saving, and Cancel keeps the window open with
    // nothing saved. The same holds for both close paths.
    QTest::newRow("退出, Yes") << true << int(Dialogs::Button::Yes) << true << true;
    QTest::newRow("退出, No") << true << int(Dialogs::Button::No) << true << false;
    QTest::newRow("退出, Cancel") << true << int(Dialogs::Button::Cancel) << false << false;
    QTest::newRow("close box, Yes") << false << int(Dialogs::Button::Yes) << true << true;
    QTest::newRow("close box, No") << false << int(Dialogs::Button::No) << true << false;
    QTest::newRow("close box, Cancel") << false << int(Dialogs::Button::Cancel) << false << false;
}

void TestDetailContent::closing()
{
    QFETCH(bool, byButton);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    TestProgramFolder folder;
    insertProject(ProjectNo, {{QStringLiteral("保密要点"), QStringLiteral("旧")}});
    auto w = openDetail(folder);
    box(w.get(), 3)->setPlainText(QStringLiteral("新"));
    folder.dialogs.answer(Dialogs::Button(answer));
    if (byButton)
        clickClose(w.get());
    else
        w->close();

    QCOMPARE(folder.dialogs.texts(), QStringList{"文档已经被改变，是否保存改变后的结果？"});
    const Dialogs::Message& question = folder.dialogs.last().message;
    // The two paths ask the same question under different titles.
    QCOMPARE(question.title, byButton ? QStringLiteral("提示") : QStringLiteral("提示保存"));
    QCOMPARE(question.icon, Dialogs::Icon::Question);
    QCOMPARE(question.buttons, Dialogs::Buttons::YesNoCancel);
    QCOMPARE(w->isVisible(), !closes);
    QCOMPARE(stored(QStringLiteral("保密要点")).toString(), saved ? QStringLiteral("新") : QStringLiteral("旧"));
    // Cancel leaves the typed text in its box.
    if (!closes)
        QCOMPARE(box(w.get(), 3)->toPlainText(), QStringLiteral("新"));
}

void TestDetailContent::failedSaveKeepsTheWindowOpen_data()
{
    QTest::addColumn<int>("path"); // 0: 保存, 1: 退出 answered Yes, 2: close box answered Yes
    QTest::newRow("保存") << 0;
    QTest::newRow("退出") << 1;
    QTest::newRow("close box") << 2;
}

void TestDetailContent::failedSaveKeepsTheWindowOpen()
{
    QFETCH(int, path);
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openDetail(folder);
    box(w.get(), 0)->setPlainText(QStringLiteral("背景"));
    // The row is gone behind the window's back: the update finds nothing to write.
    execSql(QStringLiteral("DELETE FROM \"申报书\""));
    folder.dialogs.answer(Dialogs::Button::Yes);
    if (path == 0)
        control<QPushButton>(w.get(), QStringLiteral("cmdSave"))->click();
    else if (path == 1)
        clickClose(w.get());
    else
        w->close();

    const QStringList texts = folder.dialogs.texts();
    // 保存 shows only the not-found message. The close paths first ask the save question, answered
    // Yes, then show it.
    QVERIFY2(texts.size() == (path == 0 ? 1 : 2), qPrintable(texts.join('\n')));
    QCOMPARE(texts.last(), QStringLiteral("没有找到编号 '%1' 的记录 !").arg(ProjectNo));
    // The failure message carries the window's own title.
    QCOMPARE(folder.dialogs.last().message.title, w->windowTitle());
    QVERIFY(w->isVisible());
    QVERIFY(w->dataChanged());
    QCOMPARE(box(w.get(), 0)->toPlainText(), QStringLiteral("背景"));

    // Once the problem is gone, No closes without a further question.
    folder.dialogs.clear();
    folder.dialogs.answer(Dialogs::Button::No);
    clickClose(w.get());
    QCOMPARE(folder.dialogs.shown().size(), 1);
    QVERIFY(!w->isVisible());
}

// cmdDetail hides the editor and shows this window; what it saves is kept by a later save of the editor, and
// the editor's own unsaved inputs are untouched.
void TestDetailContent::openedFromTheEditor()
{
    TestProgramFolder folder;
    insertCompleteProject({{QStringLiteral("应用效益"), QStringLiteral("旧效益")}});
    auto editor = openEditor(folder);
    QPushButton* cmdDetail = control<QPushButton>(editor.get(), QStringLiteral("cmdDetail"));
    QVERIFY(cmdDetail->isEnabled());
    QCOMPARE(cmdDetail->text(), QStringLiteral("按此按钮进行编辑..."));
    text(editor.get(), QStringLiteral("rtbBrief"))->setPlainText(QStringLiteral("未保存的简介"));
    QVERIFY(editor->dataChanged());

    bool seen = false;
    bool editorHidden = false;
    // The click enters the detail window's exec() and returns only once that window is closed.
    // Only then does editor->close() run and ask the editor's own question.
    QTimer::singleShot(0, editor.get(), [&] {
        cmdDetail->click();
        editor->close();
    });
    // Runs inside the detailed-content window's exec().
    QTimer::singleShot(50, editor.get(), [&] {
        // If no detail window is modal by then, seen stays false and the checks below fail.
        auto* detail = qobject_cast<frmQXTJ_T3*>(QApplication::activeModalWidget());
        if (!detail)
            return;
        seen = detail->isVisible();
        editorHidden = !editor->isVisible();
        box(detail, 5)->setPlainText(QStringLiteral("新效益"));
        control<QPushButton>(detail, QStringLiteral("cmdSave"))->click();
        clickClose(detail);
    });
    // The editor's closing question is answered Yes: its save keeps what the window saved.
    folder.dialogs.answer(Dialogs::Button::Yes);
    // The editor's exec() runs the event loop that fires both timers. It returns when the editor's
    // close, answered Yes, ends it.
    editor->exec();
    QVERIFY(seen);
    QVERIFY(editorHidden);
    QCOMPARE(stored(QStringLiteral("应用效益")).toString(), QStringLiteral("新效益"));
    // The editor's Yes saves its own unsaved 项目简介 without overwriting the 应用效益 the detail window
    // wrote.
    QCOMPARE(stored(QStringLiteral("项目简介")).toString(), QStringLiteral("未保存的简介"));
}

// A full QApplication is needed here, since the tests show widgets and run modal windows.
QTEST_MAIN(TestDetailContent)
#include "tst_detail_content.moc"
