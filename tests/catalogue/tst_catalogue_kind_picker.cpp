/*
 * Checks frmQXkindSel, the picker that reads the 成果类别 table into a tree under one root and leaves
 * its choice in MyGlobal::SelectedCategoryCode and SelectedCategoryName. init refills the table
 * with rows that test the grouping and sets both shared variables to known values, so each test
 * can tell whether the picker wrote or kept them. The expected trees show that a code ending in 0
 * is a group, a group's members are the codes sharing its first digit, and groups keep their
 * inserted order while members are sorted by code. Node texts are "code.name", and cutsByPosition
 * shows the picker splits them by character position.
 */
#include "CatalogueFixture.h"

#include "catalogue/frmQXkindSel.h"

#include <QLabel>
#include <QStyle>

using namespace catalogue_test;

// The category tree picker: the tree it builds and the results it leaves in the shared variables.
class TestCatalogueKindPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void buildsTheTree();
    void imagesFollowExpandAndCollapse();
    void results_data();
    void results();
    void cutsByPosition();
    void unreadableDatabaseIsReported();

private:
    static QStringList texts(QTreeWidgetItem* parent);
    static bool sameIcon(const QIcon& a, QStyle::StandardPixmap b);

    // Rebuilt per test; init changes the 成果类别 rows inside this folder's database.
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestCatalogueKindPicker::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    // Groups out of code order, members out of order, a member without a group and a name with a full stop.
    execSql(QStringLiteral("DELETE FROM \"成果类别\""));
    execSql(QStringLiteral("INSERT INTO \"成果类别\" VALUES ('20', '应用研究类'), ('12', '基础性科学试验'), "
                           "('10', '基础研究类'), ('11', '理论.方法'), ('21', '业务技术开发'), ('40', '软科学类'), "
                           "('55', '无组的类')"));
    // Values the picker cannot produce, so a test can tell a kept value from a written one.
    MyGlobal::SelectedCategoryCode = QStringLiteral("旧");
    MyGlobal::SelectedCategoryName = QStringLiteral("旧名");
}

void TestCatalogueKindPicker::cleanup()
{
    m_folder.reset();
}

// Texts of the direct children only, in order; a leaf gives an empty list.
QStringList TestCatalogueKindPicker::texts(QTreeWidgetItem* parent)
{
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i)
        out.append(parent->child(i)->text(0));
    return out;
}

// QIcon cannot be compared directly, so both icons are rendered at 16 pixels and the images
// compared; the expected one comes from the current application style.
bool TestCatalogueKindPicker::sameIcon(const QIcon& a, QStyle::StandardPixmap b)
{
    const QIcon expected = QApplication::style()->standardIcon(b);
    return a.pixmap(16).toImage() == expected.pixmap(16).toImage();
}

void TestCatalogueKindPicker::buildsTheTree()
{
    frmQXkindSel picker(m_folder->dialogs);
    QCOMPARE(picker.windowTitle(), QStringLiteral("选择成果类别"));
    QCOMPARE(MyGlobal::SelectedCategoryName, QString()); // emptied on load
    QCOMPARE(child<QLabel>(&picker, "lblTips")->text(), QStringLiteral("提示：选择每个类别的子类"));
    auto* tree = child<QTreeWidget>(&picker, "TreeView1");
    // A single root holds every group.
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("成果类别"));
    // Groups in inserted order (20, 12... no: 20, 10, 40), not by code; 55 is left out because no
    // 50 group exists.
    QCOMPARE(texts(root), (QStringList{QStringLiteral("20.应用研究类"), QStringLiteral("10.基础研究类"),
                                       QStringLiteral("40.软科学类")}));
    QCOMPARE(texts(root->child(0)), QStringList{QStringLiteral("21.业务技术开发")});
    // 11 comes before 12 although 12 was inserted first, so members are sorted.
    QCOMPARE(texts(root->child(1)), (QStringList{QStringLiteral("11.理论.方法"), QStringLiteral("12.基础性科学试验")}));
    QCOMPARE(root->child(2)->childCount(), 0);
    QVERIFY(root->isExpanded() && root->child(0)->isExpanded() && root->child(1)->isExpanded());
    // The root and the groups start expanded yet carry the closed-folder icon, and members carry a
    // file icon; the icon changes only on a later expand or collapse.
    QVERIFY(sameIcon(root->icon(0), QStyle::SP_DirClosedIcon));
    QVERIFY(sameIcon(root->child(1)->icon(0), QStyle::SP_DirClosedIcon));
    QVERIFY(sameIcon(root->child(1)->child(0)->icon(0), QStyle::SP_FileIcon));

    // substr from position 2 takes the second character, so every two-character code ending in 0
    // goes; 11, 12, 21 and 55 stay, and with no group nothing is listed under the root.
    execSql(QStringLiteral("DELETE FROM \"成果类别\" WHERE substr(\"类别编号\", 2) = '0'"));
    frmQXkindSel noGroups(m_folder->dialogs);
    auto* onlyRoot = child<QTreeWidget>(&noGroups, "TreeView1");
    QCOMPARE(onlyRoot->topLevelItemCount(), 1);
    QCOMPARE(onlyRoot->topLevelItem(0)->childCount(), 0);
}

void TestCatalogueKindPicker::imagesFollowExpandAndCollapse()
{
    frmQXkindSel picker(m_folder->dialogs);
    QTreeWidgetItem* group = child<QTreeWidget>(&picker, "TreeView1")->topLevelItem(0)->child(1);
    // Group 10, second under the root; its icon is switched by the expand and collapse themselves.
    group->setExpanded(false);
    QVERIFY(sameIcon(group->icon(0), QStyle::SP_DirClosedIcon));
    group->setExpanded(true);
    QVERIFY(sameIcon(group->icon(0), QStyle::SP_DirOpenIcon));
}

void TestCatalogueKindPicker::results_data()
{
    // A text starting with "dbl:" also double-clicks that node.
    QTest::addColumn<QStringList>("clicks"); // node texts, "root" for the root
    QTest::addColumn<QString>("close");      // "ok", "cancel", "escape", "closebox"
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    // OK with no click keeps the earlier code, while the name is still the empty one from loading.
    QTest::newRow("ok without a click") << QStringList{} << QStringLiteral("ok") << QString() << QStringLiteral("旧");
    QTest::newRow("root") << QStringList{QStringLiteral("root")} << QStringLiteral("ok") << QString()
                          << QStringLiteral("旧");
    QTest::newRow("group") << QStringList{QStringLiteral("10.基础研究类")} << QStringLiteral("ok")
                           << QStringLiteral("基础研究类") << QStringLiteral("10");
    // Only the last click counts: 21 is replaced by 12.
    QTest::newRow("second member counts")
        << QStringList{QStringLiteral("21.业务技术开发"), QStringLiteral("12.基础性科学试验")} << QStringLiteral("ok")
        << QStringLiteral("基础性科学试验") << QStringLiteral("12");
    QTest::newRow("name with a full stop") << QStringList{QStringLiteral("11.理论.方法")} << QStringLiteral("ok")
                                           << QStringLiteral("理论.方法") << QStringLiteral("11");
    // Cancel and Escape empty the name but keep the code the click set, 21.
    QTest::newRow("cancel keeps the code") << QStringList{QStringLiteral("21.业务技术开发")} << QStringLiteral("cancel")
                                           << QString() << QStringLiteral("21");
    QTest::newRow("escape is cancel") << QStringList{QStringLiteral("21.业务技术开发")} << QStringLiteral("escape")
                                      << QString() << QStringLiteral("21");
    // The close box keeps both values, as OK does.
    QTest::newRow("close box is ok") << QStringList{QStringLiteral("21.业务技术开发")} << QStringLiteral("closebox")
                                     << QStringLiteral("业务技术开发") << QStringLiteral("21");
    QTest::newRow("double click selects") << QStringList{QStringLiteral("dbl:40.软科学类")} << QStringLiteral("ok")
                                          << QStringLiteral("软科学类") << QStringLiteral("40");
}

void TestCatalogueKindPicker::results()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, close);
    QFETCH(QString, name);
    QFETCH(QString, code);
    frmQXkindSel picker(m_folder->dialogs);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    auto* tree = child<QTreeWidget>(&picker, "TreeView1");
    for (QString text : clicks) {
        const bool dbl = text.startsWith(QLatin1String("dbl:"));
        if (dbl)
            text = text.mid(4);
        // value(0) yields null when the text is not found, which QVERIFY catches.
        QTreeWidgetItem* node = text == QLatin1String("root")
                                    ? tree->topLevelItem(0)
                                    : tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
        QVERIFY(node);
        // A double click is a click followed by a second press: it selects like a click and closes nothing.
        clickListItem(tree, node);
        if (dbl) {
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
            QVERIFY(picker.isVisible());
        }
    }
    // Any value other than the three named is taken as the close box.
    if (close == QLatin1String("ok"))
        click(&picker, "cmdOK");
    else if (close == QLatin1String("cancel"))
        click(&picker, "cmdCancel");
    else if (close == QLatin1String("escape"))
        QTest::keyClick(tree, Qt::Key_Escape);
    else
        picker.close();
    QVERIFY(!picker.isVisible());
    QCOMPARE(MyGlobal::SelectedCategoryName, name);
    QCOMPARE(MyGlobal::SelectedCategoryCode, code);
}

void TestCatalogueKindPicker::cutsByPosition()
{
    // A one-character code: the cut stays at the same positions, the full stop becomes part of the code.
    execSql(QStringLiteral("INSERT INTO \"成果类别\" VALUES ('0', '单字编号组')"));
    frmQXkindSel picker(m_folder->dialogs);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    auto* tree = child<QTreeWidget>(&picker, "TreeView1");
    const auto found = tree->findItems(QStringLiteral("0.单字编号组"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    clickListItem(tree, found.first());
    // A click alone sets both values: the code is the first two characters, "0.", and the name
    // starts at the fourth, so "0.单字编号组" gives "字编号组"; "11.理论.方法" gives 11 and 理论.方法 the same way.
    QCOMPARE(MyGlobal::SelectedCategoryName, QStringLiteral("字编号组"));
    QCOMPARE(MyGlobal::SelectedCategoryCode, QStringLiteral("0."));
}

void TestCatalogueKindPicker::unreadableDatabaseIsReported()
{
    // Points the picker at a database file that does not exist in the folder.
    MyGlobal::DatabasePath = m_folder->filePath(QStringLiteral("Data/missing.Mdb"));
    frmQXkindSel picker(m_folder->dialogs);
    // Building the picker shows exactly one message, a critical one titled with the picker's
    // caption.
    QCOMPARE(m_folder->dialogs.shown().size(), 1);
    QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("选择成果类别"));
    QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Critical);
    // The tree keeps its root, with nothing under it.
    QCOMPARE(child<QTreeWidget>(&picker, "TreeView1")->topLevelItem(0)->childCount(), 0);
}

QTEST_MAIN(TestCatalogueKindPicker)
#include "tst_catalogue_kind_picker.moc"
