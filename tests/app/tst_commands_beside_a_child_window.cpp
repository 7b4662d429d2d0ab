// One command at a time in a window that has opened another one modally (the editor from 继续 or a double click, the
// catalogue's 查询, the data query's 保存查询结果): a second command whose mnemonic's delayed click comes due while
// the child runs (a tenth of a second after its key) does nothing. One editor of a project at a time, no deletion
// under it, no window closed beneath its child; what the one editor saved is what the database holds.

#include "../editor/EditorFixture.h"
#include "ListClicks.h"
#include "OutsideReader.h"
#include "TestProgramFolder.h"
#include "UserInput.h"

#include "catalogue/frmVELK.h"
#include "core/MyGlobal.h"
#include "query/frmQueryMain.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

class TestCommandsBesideAChildWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondCommandWhileTheChildRuns_data();
    void secondCommandWhileTheChildRuns();
};

namespace {

const QString Number = editortest::ProjectNo;

template <typename T> T* child(QWidget* w, const char* name)
{
    auto* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Each modal window that opens over the window under test: counted, and after 300 ms (the second command's delayed
// click has come due by then) acted on and closed. An editor saves a change of its own: the first one to save types
// 111 into 投资额1, a second one (there must be none) 222 into 投资额2, so that a second editor's save of the values
// it loaded shows as 投资额1 lost.
class ChildWatch : public QObject
{
public:
    explicit ChildWatch(QWidget* window) : m_window(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~ChildWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    QStringList opened;      // the children's object names, in the order they opened
    bool windowGone = false; // the window under test was not visible while a child other than the editor ran
    int editorSaves = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || !dialog || dialog == m_window || !dialog->isWindow() ||
            dialog->property("watched").toBool())
            return false;
        dialog->setProperty("watched", true);
        opened.append(dialog->objectName());
        const QPointer<QDialog> shown(dialog);
        QTimer::singleShot(300, dialog, [this, shown] {
            if (shown)
                act(shown);
        });
        return false;
    }

private:
    void act(QDialog* dialog)
    {
        if (dialog->objectName() == QLatin1String("frmQXTJ")) {
            const int i = editorSaves++ == 0 ? 0 : 1;
            editortest::combo(dialog, QStringLiteral("cboInvestUnit_%1").arg(i))->setCurrentIndex(i + 1);
            QLineEdit* box = editortest::line(dialog, QStringLiteral("txtInvestFee_%1").arg(i));
            editortest::enter(box);
            box->setText(i == 0 ? QStringLiteral("111") : QStringLiteral("222"));
            editortest::leave(box);
            editortest::control<QToolBar>(dialog, QStringLiteral("Toolbar1"))
                ->findChild<QAction*>(QStringLiteral("Save"))
                ->trigger();
            dialog->close();
            if (dialog->isVisible()) // a save refused (its project gone): its question on leaving kept it open
                dialog->done(QDialog::Rejected);
            return;
        }
        if (!m_window->isVisible())
            windowGone = true;
        dialog->reject();
    }

    QPointer<QWidget> m_window;
};

// How the second command comes: its mnemonic's key, a click on 继续, a double click on the list's row.
enum class Second { Key, ClickNext, DoubleClick };

} // namespace

Q_DECLARE_METATYPE(Second)

void TestCommandsBesideAChildWindow::secondCommandWhileTheChildRuns_data()
{
    QTest::addColumn<bool>("catalogue"); // else the data query
    QTest::addColumn<Qt::Key>("firstKey");
    QTest::addColumn<Second>("second");
    QTest::addColumn<Qt::Key>("secondKey");
    QTest::addColumn<QString>("opens"); // the one window opened

    const QString editor = QStringLiteral("frmQXTJ");
    QTest::newRow("catalogue: Alt+N, then a click on 继续")
        << true << Qt::Key_N << Second::ClickNext << Qt::Key_unknown << editor;
    QTest::newRow("catalogue: Alt+N, then a double click on a row")
        << true << Qt::Key_N << Second::DoubleClick << Qt::Key_unknown << editor;
    QTest::newRow("catalogue: Alt+D, then a double click on a row")
        << true << Qt::Key_D << Second::DoubleClick << Qt::Key_unknown << editor;
    QTest::newRow("catalogue: Alt+Q, then Alt+X")
        << true << Qt::Key_Q << Second::Key << Qt::Key_X << QStringLiteral("frmQuery");
    QTest::newRow("data query: Alt+S, then Alt+X")
        << false << Qt::Key_S << Second::Key << Qt::Key_X << QStringLiteral("frmQuerySave");
    QTest::newRow("data query: Alt+X, then a double click on a result row")
        << false << Qt::Key_X << Second::DoubleClick << Qt::Key_unknown << editor;
}

// The first command's key, then within its tenth of a second the second command: the one that opens a window runs
// alone, the other one's delayed click does nothing, and the window stays open under its child and afterwards.
void TestCommandsBesideAChildWindow::secondCommandWhileTheChildRuns()
{
    QFETCH(bool, catalogue);
    QFETCH(Qt::Key, firstKey);
    QFETCH(Second, second);
    QFETCH(Qt::Key, secondKey);
    QFETCH(QString, opens);

    TestProgramFolder folder;
    editortest::insertCompleteProject({{QStringLiteral("投资额1"), 397.3}});
    if (firstKey == Qt::Key_D)
        folder.dialogs.answer(Dialogs::Button::Yes); // to the deletion's question, were it asked
    std::unique_ptr<QDialog> w;
    QAbstractItemView* list = nullptr;
    if (catalogue) {
        w = std::make_unique<frmVELK>(folder.dialogs);
        QVERIFY(showActive(w.get()));
        child<QComboBox>(w.get(), "cboYear")->setEditText(QStringLiteral("2005"));
        child<QPushButton>(w.get(), "cmdLoad")->click();
        list = child<QTreeView>(w.get(), "lvw1");
        QCOMPARE(listRowCount(list), 1);
        clickListRow(list, 0);
    } else {
        w = std::make_unique<frmQueryMain>(folder.dialogs);
        QVERIFY(showActive(w.get()));
        child<QPlainTextEdit>(w.get(), "txtExpress")->setPlainText(QStringLiteral("年度='2005'"));
        child<QPushButton>(w.get(), "cmdQuery")->click();
        list = child<QTreeWidget>(w.get(), "lvw");
        QCOMPARE(listRowCount(list), 1);
    }
    QVERIFY(QTest::qWaitForWindowActive(w.get()));

    ChildWatch watch(w.get());
    QTest::keyClick(w.get(), firstKey, Qt::AltModifier);
    switch (second) {
    case Second::Key:
        QTest::keyClick(w.get(), secondKey, Qt::AltModifier);
        break;
    case Second::ClickNext:
        QTest::mouseClick(child<QPushButton>(w.get(), "cmdNext"), Qt::LeftButton);
        break;
    case Second::DoubleClick:
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, listRowRect(list, 0).center());
        break;
    }
    QTRY_VERIFY(!watch.opened.isEmpty());
    QTRY_VERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == w.get());
    QTest::qWait(300); // whatever was under way has come
    const bool visible = w->isVisible();
    const QStringList texts = folder.dialogs.texts();

    // What the database holds once the windows have closed: the project whole, and the editor's 111 kept.
    w->close();
    w.reset();
    const QString database = MyGlobal::DatabasePath;
    const auto read = [&database](const QString& sql) { return outside::value(database, sql.arg(Number)).toString(); };
    QCOMPARE(read(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" = '%1'")), QStringLiteral("1"));
    QCOMPARE(read(QStringLiteral("SELECT count(*) FROM \"完成人员\" WHERE \"项目编号\" = '%1'")), QStringLiteral("1"));
    if (opens == QLatin1String("frmQXTJ"))
        QCOMPARE(read(QStringLiteral("SELECT \"投资额1\" FROM \"申报书\" WHERE \"项目编号\" = '%1'")).toDouble(),
                 111.0);

    QCOMPARE(watch.opened, QStringList{opens});
    QVERIFY2(!texts.join(u'|').contains(QStringLiteral("请再次确认是否删除当前记录")), qPrintable(texts.join(u'|')));
    QVERIFY(!watch.windowGone);
    QVERIFY(visible);
}

QTEST_MAIN(TestCommandsBesideAChildWindow)
#include "tst_commands_beside_a_child_window.moc"
