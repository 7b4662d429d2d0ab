// A project whose 推荐意见 holds more than a window shows (a text another program stored: 24 MB over many lines, or
// 1 MB on one line), or a text just within it on one line: opening the editor on it and looking at its tab sets the
// texts under the wait cursor with the event loop let through between its steps (a timer that fires whenever events
// are let through sees the wait cursor more than once; how long the steps take is the benchmarks' business, not a
// test's, and the longest gaps are only reported); the box shows the text's first values::LongTextChars
// characters and the loss is named; a save without an edit of that text leaves its stored whole text as it was
// (read by the sqlite3 tool), and a save after an edit stores what the box shows.
#include "EditorFixture.h"
#include "OutsideReader.h"
#include "platform/dialogs/WorkProgress.h"
#include "values/LongText.h"

#include <QElapsedTimer>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

using namespace editortest;

namespace {

// Samples the event loop's liveness while it lives: the time of each firing of a timer that fires whenever events
// are handled, and whether the wait cursor was shown then. The window is painted at every step of a run
// (WorkProgress's paint interval 0).
class GapProbe
{
public:
    GapProbe() : m_interval(WorkProgress::setPaintInterval(0))
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const QCursor* cursor = QApplication::overrideCursor();
            m_samples.append({m_clock.elapsed(), cursor && cursor->shape() == Qt::WaitCursor});
        });
        m_timer.start(0);
        QCoreApplication::processEvents();
    }
    ~GapProbe() { WorkProgress::setPaintInterval(m_interval); }
    GapProbe(const GapProbe&) = delete;
    GapProbe& operator=(const GapProbe&) = delete;

    // The gaps of more than limit milliseconds between two samples that were not both under the wait cursor.
    QStringList gapsWithoutWaitCursor(qint64 limit)
    {
        QCoreApplication::processEvents();
        QStringList gaps;
        for (qsizetype i = 1; i < m_samples.size(); ++i) {
            const Sample& a = m_samples.at(i - 1);
            const Sample& b = m_samples.at(i);
            if (b.ms - a.ms > limit && !(a.waiting && b.waiting))
                gaps << QStringLiteral("%1 ms at %2 ms (wait cursor %3/%4)")
                            .arg(b.ms - a.ms)
                            .arg(a.ms)
                            .arg(a.waiting)
                            .arg(b.waiting);
        }
        return gaps;
    }

    qsizetype samplesUnderWaitCursor() const
    {
        return std::count_if(m_samples.cbegin(), m_samples.cend(), [](const Sample& s) { return s.waiting; });
    }

private:
    struct Sample
    {
        qint64 ms;
        bool waiting;
    };
    QList<Sample> m_samples;
    QElapsedTimer m_clock;
    QTimer m_timer;
    int m_interval;
};

void save(QWidget* w)
{
    control<QToolBar>(w, QStringLiteral("Toolbar1"))->findChild<QAction*>(QStringLiteral("Save"))->trigger();
}

qint64 storedLength()
{
    return outside::value(
               MyGlobal::DatabasePath,
               QStringLiteral("SELECT length(\"推荐意见\") FROM \"申报书\" WHERE \"项目编号\" = '%1'").arg(ProjectNo))
        .toLongLong();
}

} // namespace

class TestEditorLongTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensWithoutFreezing_data();
    void opensWithoutFreezing();
};

void TestEditorLongTexts::opensWithoutFreezing_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("24 MB over many lines") << longText(24 << 20, false);
    QTest::newRow("1 MB on one line") << longText(1 << 20, true);
    QTest::newRow("just within on one line") << longText(3 * values::LongTextChars, true).left(values::LongTextChars);
}

void TestEditorLongTexts::opensWithoutFreezing()
{
    QFETCH(QString, stored);
    TestProgramFolder folder;
    insertCompleteProject({{QStringLiteral("推荐意见"), stored}});
    const bool over = stored.size() > values::LongTextChars;
    const QString shown = stored.left(values::LongTextChars);

    std::unique_ptr<frmQXTJ> w;
    {
        GapProbe probe;
        w = openEditor(folder);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* tabs = control<QTabWidget>(w.get(), QStringLiteral("SSTab1"));
        tabs->setCurrentIndex(8);
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("推荐意见"));
        QTest::qWait(50);
        const QStringList gaps = probe.gapsWithoutWaitCursor(500);
        if (!gaps.isEmpty())
            qInfo("gaps over half a second without the wait cursor: %s", qPrintable(gaps.join(QStringLiteral("; "))));
        // The texts were long enough to be set under the wait cursor, in steps that let the loop through.
        QVERIFY2(probe.samplesUnderWaitCursor() > 1, qPrintable(QString::number(probe.samplesUnderWaitCursor())));
    }
    // The box shows the text's beginning, its line breaks as the box holds them.
    QPlainTextEdit* box = text(w.get(), QStringLiteral("rtbTJComment"));
    const QString inBox = box->toPlainText();
    QVERIFY(inBox == QString(shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    const QString named = QStringLiteral("推荐意见：共 %1 个字符").arg(stored.size());
    const bool namedShown = !folder.dialogs.shown().isEmpty() && folder.dialogs.last().message.text.contains(named);
    QCOMPARE(namedShown, over);

    // Saved without an edit of the text: the stored text stays whole.
    save(w.get());
    QCOMPARE(storedLength(), qint64(stored.size()));

    // Edited and saved: the text stored is the one shown.
    box->setFocus();
    box->moveCursor(QTextCursor::Start);
    QTest::keyClicks(box, QStringLiteral("x"));
    save(w.get());
    w.reset();
    QVERIFY(
        outside::value(MyGlobal::DatabasePath,
                       QStringLiteral("SELECT \"推荐意见\" FROM \"申报书\" WHERE \"项目编号\" = '%1'").arg(ProjectNo))
            .toString() == QStringLiteral("x") + inBox);
}

QTEST_MAIN(TestEditorLongTexts)
#include "tst_editor_long_texts.moc"
