// The contributor and unit lines: the pickers' results taken over and written at once, the level list that
// the pickers reach through the editor, names that do not fit their field, and the windows opened over the
// editor. Stand-in pickers play the picker's part through PickerResult; the real pickers are driven once.

#include "EditorFixture.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace editortest;

namespace {

// A stand-in picker that leaves the given result, optionally after selecting level "1" as the pickers do.
frmQXTJ::PickerOpener standIn(const QString& result, int* shown = nullptr, QString* levelSeen = nullptr)
{
    return [=](EditorLevelAccess* editor, QWidget*) {
        if (shown)
            ++*shown;
        if (levelSeen)
            *levelSeen = editor->recommendedLevelText();
        MyGlobal::PickerResult = QString();
        if (editor->recommendedLevelText().isEmpty())
            editor->selectRecommendedLevelOne();
        MyGlobal::PickerResult = result;
        return true;
    };
}

QPushButton* button(QWidget* w, const char* name)
{
    return control<QPushButton>(w, QString::fromLatin1(name));
}

} // namespace

class TestEditorPickers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resultWrittenAtOnce_data();
    void resultWrittenAtOnce();
    void emptyResult();
    void unchangedResult();
    void levelSelectedByPicker();
    void resultTooLongForItsField_data();
    void resultTooLongForItsField();
    void pickerNotShown();
    void windowsOpenedOverTheEditor();
    void certificateEditorByDefault();
    void detailContentHidesTheEditor();
    void realContributorPicker();
};

void TestEditorPickers::resultWrittenAtOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("result");
    QTest::newRow("contributors") << "cmdAddMan"
                                  << "txtAuthors"
                                  << "主要完成人"
                                  << " 张三 李四";
    QTest::newRow("units") << "cmdUnitComplete"
                           << "txtUnitComplete"
                           << "主要完成单位"
                           << " 甲单位 乙单位 丙单位";
}

void TestEditorPickers::resultWrittenAtOnce()
{
    QFETCH(QString, button);
    QFETCH(QString, line);
    QFETCH(QString, field);
    QFETCH(QString, result);
    TestProgramFolder folder;
    insertCompleteProject();
    auto w = openEditor(folder);
    int shown = 0;
    if (button == QLatin1String("cmdAddMan"))
        w->setContributorPicker(standIn(result, &shown));
    else
        w->setUnitPicker(standIn(result, &shown));
    // A pending edit of another field is not written by the picker's line.
    combo(w.get(), "cboSecretLevel")->setCurrentIndex(1);

    control<QPushButton>(w.get(), button)->click();
    QCOMPARE(shown, 1);
    QCOMPARE(editortest::line(w.get(), line)->text(), result.trimmed());
    QCOMPARE(stored(field).toString(), result.trimmed());
    QCOMPARE(stored(QStringLiteral("密级")).toString(), QString());
    QVERIFY(w->dataChanged());
}

void TestEditorPickers::emptyResult()
{
    TestProgramFolder folder;
    insertCompleteProject();
    auto w = openEditor(folder);
    w->setContributorPicker(standIn(QString()));
    button(w.get(), "cmdAddMan")->click();
    QCOMPARE(line(w.get(), "txtAuthors")->text(), QString());
    QCOMPARE(stored(QStringLiteral("主要完成人")), QVariant(QString()));
    QVERIFY(w->dataChanged());

    // The save then refuses.
    w->findChild<QAction*>("Save")->trigger();
    QCOMPARE(folder.dialogs.texts(), QStringList{QStringLiteral("主要完成人还未输入 !")});
}

void TestEditorPickers::unchangedResult()
{
    TestProgramFolder folder;
    insertCompleteProject({{QStringLiteral("主要完成人"), QStringLiteral("张三 李四")}});
    auto w = openEditor(folder);
    w->setContributorPicker(standIn(QStringLiteral(" 张三 李四")));
    button(w.get(), "cmdAddMan")->click();
    QCOMPARE(line(w.get(), "txtAuthors")->text(), QStringLiteral("张三 李四"));
    QCOMPARE(stored(QStringLiteral("主要完成人")).toString(), QStringLiteral("张三 李四"));
    QVERIFY(!w->dataChanged());
}

void TestEditorPickers::levelSelectedByPicker()
{
    TestProgramFolder folder;
    insertCompleteProject({{QStringLiteral("推荐等级"), QString()}});
    auto w = openEditor(folder);
    QComboBox* level = combo(w.get(), "cbo推荐等级");
    QCOMPARE(w->recommendedLevelText(), QString());
    QString seen = QStringLiteral("not read");
    // An unchanged result: only the level list marks the record.
    w->setUnitPicker(standIn(QStringLiteral(" 中国地震局地球物理研究所"), nullptr, &seen));
    button(w.get(), "cmdUnitComplete")->click();
    QCOMPARE(seen, QString());
    QCOMPARE(level->currentText(), QStringLiteral("1"));
    QCOMPARE(w->recommendedLevelText(), QStringLiteral("1"));
    QVERIFY(w->dataChanged());
    // The level is stored by the next save only.
    QCOMPARE(stored(QStringLiteral("推荐等级")).toString(), QString());
}

void TestEditorPickers::resultTooLongForItsField_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("names");
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<QString>("size");
    // 15 names of 5 characters: 15 * 10 bytes + 14 blanks = 164 bytes against 150.
    QTest::newRow("contributors") << "cmdAddMan"
                                  << "主要完成人" << 15 << 5 << "150";
    // 10 names of 10 characters: 209 bytes against 200.
    QTest::newRow("units") << "cmdUnitComplete"
                           << "主要完成单位" << 10 << 10 << "200";
}

void TestEditorPickers::resultTooLongForItsField()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(int, names);
    QFETCH(int, nameLength);
    QFETCH(QString, size);
    TestProgramFolder folder;
    insertCompleteProject();
    const QVariantMap before = storedRow();
    auto w = openEditor(folder);
    QString result;
    for (int i = 0; i < names; ++i)
        result += QLatin1Char(' ') + QString(nameLength, QChar(0x540D + i));
    if (button == QLatin1String("cmdAddMan"))
        w->setContributorPicker(standIn(result));
    else
        w->setUnitPicker(standIn(result));
    const QString shownBefore =
        line(w.get(), button == QLatin1String("cmdAddMan") ? "txtAuthors" : "txtUnitComplete")->text();

    control<QPushButton>(w.get(), button)->click();
    QCOMPARE(folder.dialogs.messages().size(), 1);
    const QString text = folder.dialogs.last().message.text;
    QVERIFY2(text.contains(field) && text.contains(size), qPrintable(text));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Warning);
    // Nothing is cut inside a name: the line and the field keep the names they had.
    QCOMPARE(line(w.get(), button == QLatin1String("cmdAddMan") ? "txtAuthors" : "txtUnitComplete")->text(),
             shownBefore);
    QCOMPARE(storedRow(), before);
}

void TestEditorPickers::pickerNotShown()
{
    TestProgramFolder folder;
    insertCompleteProject();
    auto w = openEditor(folder);
    MyGlobal::PickerResult = QString();
    w->setContributorPicker([](EditorLevelAccess*, QWidget*) { return false; });
    button(w.get(), "cmdAddMan")->click();
    QCOMPARE(line(w.get(), "txtAuthors")->text(), QStringLiteral("完成人1"));
    QCOMPARE(stored(QStringLiteral("主要完成人")).toString(), QStringLiteral("完成人1"));
    QVERIFY(!w->dataChanged());
}

void TestEditorPickers::windowsOpenedOverTheEditor()
{
    TestProgramFolder folder;
    insertProject(ProjectNo); // no contributor or unit rows: the windows open all the same
    auto w = openEditor(folder);
    QStringList opened;
    w->setContributorDetails([&](QWidget* parent) {
        QCOMPARE(parent, w.get());
        opened.append(QStringLiteral("T8"));
    });
    w->setUnitDetails([&](QWidget*) { opened.append(QStringLiteral("T9")); });
    w->setCertificateEditor([&](QWidget*) { opened.append(QStringLiteral("T11")); });
    QVERIFY(w->mnuHelpHelp->isEnabled());
    w->setHelpViewer([&](QWidget*) { opened.append(QStringLiteral("help")); });
    QVERIFY(button(w.get(), "cmdTJ_8")->isEnabled());
    button(w.get(), "cmdTJ_8")->click();
    button(w.get(), "cmdTJ_9")->click();
    w->OpenCertificateEditor();
    w->mnuHelpHelp->trigger();
    QCOMPARE(opened, (QStringList{"T8", "T9", "T11", "help"}));
    QVERIFY(!w->dataChanged());

    // A window that is not plugged in leaves its button disabled.
    w->setUnitDetails({});
    QVERIFY(!button(w.get(), "cmdTJ_9")->isEnabled());
    w->setContributorPicker({});
    QVERIFY(!button(w.get(), "cmdAddMan")->isEnabled());
}

void TestEditorPickers::certificateEditorByDefault()
{
    TestProgramFolder folder;
    insertProject(ProjectNo);
    auto w = openEditor(folder);
    QString opened;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    w->OpenCertificateEditor();
    QCOMPARE(opened, QStringLiteral("frmQXTJ_T11"));
}

void TestEditorPickers::detailContentHidesTheEditor()
{
    TestProgramFolder folder;
    insertCompleteProject();
    auto w = openEditor(folder);
    bool hiddenWhileOpen = false;
    w->setDetailContent([&](QWidget*) { hiddenWhileOpen = !w->isVisible(); });
    bool visibleAfter = false;
    // While the editor runs modally: open the detailed content, then check that the editor is shown again and
    // still running, and close it.
    QTimer::singleShot(0, w.get(), [&] {
        button(w.get(), "cmdDetail")->click();
        QTimer::singleShot(0, w.get(), [&] {
            visibleAfter = w->isVisible();
            w->close();
        });
    });
    QCOMPARE(w->exec(), int(QDialog::Rejected));
    QVERIFY(hiddenWhileOpen);
    QVERIFY(visibleAfter);
}

void TestEditorPickers::realContributorPicker()
{
    TestProgramFolder folder;
    insertCompleteProject({{QStringLiteral("推荐等级"), QString()}});
    auto w = openEditor(folder);
    w->show();
    QVERIFY(button(w.get(), "cmdAddMan")->isEnabled());
    bool exitFound = false;
    // The picker lists the one contributor of the fixture; leaving it through 退出 hands the name back.
    auto* poll = new QTimer(w.get());
    int tries = 0;
    connect(poll, &QTimer::timeout, w.get(), [&] {
        QWidget* picker = QApplication::activeModalWidget();
        if (!picker || picker == w.get()) {
            if (++tries > 200)
                poll->stop();
            return;
        }
        poll->stop();
        auto* exit = picker->findChild<QPushButton*>(QStringLiteral("cmdExit"));
        exitFound = exit != nullptr;
        if (exit)
            exit->click();
        else
            picker->close();
    });
    poll->start(10);
    button(w.get(), "cmdAddMan")->click();
    QVERIFY(exitFound);
    QCOMPARE(MyGlobal::PickerResult, QStringLiteral(" 完成人1"));
    QCOMPARE(line(w.get(), "txtAuthors")->text(), QStringLiteral("完成人1"));
    // The picker chose level "1" through the editor.
    QCOMPARE(combo(w.get(), "cbo推荐等级")->currentText(), QStringLiteral("1"));
    QVERIFY(w->dataChanged());
}

QTEST_MAIN(TestEditorPickers)
#include "tst_editor_pickers.moc"
