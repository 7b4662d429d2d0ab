// The long texts of the contributor window (主要贡献 of a contributor, the review sheets' contributions and
// opinions) as the editor's: a stored text longer than the program keeps (values::LongTextChars characters, which
// only another program stores) is shown by its beginning with its loss named when its record is shown; a save
// without an edit of that text leaves its stored whole text as it was, and a save after an edit stores what the box
// shows (both read by the sqlite3 tool). A text just within is shown whole, named nowhere and saved as shown. Either
// is set under the wait cursor, with the window painted between the steps.
#include "ContributorsTestKit.h"
#include "OutsideReader.h"
#include "platform/dialogs/WorkProgress.h"
#include "values/LongText.h"

#include <QTimer>

using namespace contributorstest;

namespace {

// A text of length characters over lines of 200 ended by CR LF, as the program stores them.
QString storedText(qsizetype length)
{
    QString line = QStringLiteral("完成人对项目的主要贡献abc，").repeated(15).left(198) + QStringLiteral("\r\n");
    QString text;
    while (text.size() < length)
        text += line;
    return text.left(length);
}

QString storedValue(const QString& table, qint64 id, const QString& field)
{
    return outside::value(MyGlobal::DatabasePath,
                          QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"ID\" = %3").arg(field, table).arg(id))
        .toString();
}

} // namespace

class TestContributorsLongTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownCutAndKeptWhole_data();
    void shownCutAndKeptWhole();
};

void TestContributorsLongTexts::shownCutAndKeptWhole_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label"); // how the window names the text
    QTest::addColumn<qsizetype>("length");
    const qsizetype over = 3 * values::LongTextChars + 7;
    QTest::newRow("主要贡献 of a contributor") << 0 << "完成人员"
                                               << "主要贡献"
                                               << "rtbGX1"
                                               << "主要贡献" << over;
    QTest::newRow("主要贡献 of a contributor, just within") << 0 << "完成人员"
                                                            << "主要贡献"
                                                            << "rtbGX1"
                                                            << "主要贡献" << values::LongTextChars;
    QTest::newRow("审查表1 主要贡献") << 1 << "审查表1"
                                      << "主要贡献"
                                      << "txtComment21"
                                      << "对项目的主要贡献" << over;
    QTest::newRow("审查表1 司室意见") << 1 << "审查表1"
                                      << "司室意见"
                                      << "txtComment22"
                                      << "所属司室或单位意见" << over;
    QTest::newRow("审查表1 局长意见") << 1 << "审查表1"
                                      << "局长意见"
                                      << "txtComment23"
                                      << "主管局长意见" << over;
    QTest::newRow("审查表2 主要贡献") << 2 << "审查表2"
                                      << "主要贡献"
                                      << "txtComment31"
                                      << "对项目的主要贡献" << over;
    QTest::newRow("审查表2 单位意见") << 2 << "审查表2"
                                      << "单位意见"
                                      << "txtComment32"
                                      << "所属单位意见" << over;
    QTest::newRow("审查表2 单位意见, just within") << 2 << "审查表2"
                                                   << "单位意见"
                                                   << "txtComment32"
                                                   << "所属单位意见" << values::LongTextChars;
}

void TestContributorsLongTexts::shownCutAndKeptWhole()
{
    QFETCH(int, tab);
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, box);
    QFETCH(QString, label);
    QFETCH(qsizetype, length);
    WindowFixture f;
    openProject();
    const QString stored = storedText(length);
    const bool over = stored.size() > values::LongTextChars;
    const QVariantMap text{{field, stored}};
    const qint64 contributor = addContributor(1, QStringLiteral("张三"), tab == 0 ? text : QVariantMap());
    const qint64 id = tab == 0 ? contributor : addSheet(table, QStringLiteral("张三"), text);

    // A timer that fires whenever events are let through: the text is set under the wait cursor, the window painted
    // between its steps (at every step: a paint interval of 0).
    const int interval = WorkProgress::setPaintInterval(0);
    int underWaitCursor = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&underWaitCursor] {
        const QCursor* cursor = QApplication::overrideCursor();
        underWaitCursor += cursor && cursor->shape() == Qt::WaitCursor;
    });
    probe.start(0);
    f.open();
    probe.stop();
    WorkProgress::setPaintInterval(interval);
    QVERIFY2(underWaitCursor > 0, qPrintable(QString::number(underWaitCursor)));
    const QString named = QStringLiteral("%1：共 %2 个字符").arg(label).arg(stored.size());
    const QStringList boxes = f.folder.dialogs.texts();
    QCOMPARE(boxes.filter(named).size(), over ? 1 : 0);
    QCOMPARE(boxes.filter(QStringLiteral("只显示了开头")).size(), over ? 1 : 0);
    f.c<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(tab);
    auto* edit = f.c<QPlainTextEdit>(box);
    const QString inBox = edit->toPlainText();
    QVERIFY(inBox == values::longTextKept(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // Saved without an edit of the text: a text shown cut stays whole as stored; one shown whole is saved as the box
    // holds it, its line ends as the box keeps them.
    f.save();
    QVERIFY(storedValue(table, id, field) == (over ? stored : inBox));

    // Edited and saved: the text stored is the one shown.
    edit->setFocus();
    edit->moveCursor(QTextCursor::Start);
    QTest::keyClicks(edit, QStringLiteral("x"));
    f.save();
    f.window.reset();
    QVERIFY(storedValue(table, id, field) == QStringLiteral("x") + inBox);
}

QTEST_MAIN(TestContributorsLongTexts)
#include "tst_contributors_long_texts.moc"
