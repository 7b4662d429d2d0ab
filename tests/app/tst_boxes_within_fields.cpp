// Every box of the windows that store what is typed takes no more than its field holds: 300 Chinese characters
// pasted into every input a user can type into (found by walking the window, not named here), then each way out
// that keeps the edits; another program then finds no text field holding more GBK bytes than its declared size.
#include "ListClicks.h"
#include "OutsideReader.h"
#include "TestPart.h"
#include "TestProgramFolder.h"
#include "UserInput.h"
#include "catalogue/ExpertRegisterWindow.h"
#include "catalogue/frmPScore.h"
#include "catalogue/frmVELK.h"
#include "contributors/frmQXTJ_T8.h"
#include "core/EditorLevelAccess.h"
#include "core/MyGlobal.h"
#include "editor/frmQXTJ.h"
#include "reference/frmModifyUnit.h"
#include "reference/frmReferenceTable.h"
#include "units/frmManChoice.h"
#include "units/frmQXTJ_T11.h"
#include "units/frmQXTJ_T9.h"
#include "units/frmUnitChoice.h"
#include "values/Gbk.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>
#include <memory>

using Button = Dialogs::Button;

namespace {

const QString Project = QStringLiteral("200510101");

// 300 Chinese characters, 600 GBK bytes: more than any text field holds.
QString pasted()
{
    const QString piece = QStringLiteral("地震监测预报新方法研究");
    QString text;
    while (text.size() < 300)
        text += piece;
    return text.left(300);
}

bool isPasted(const QString& text)
{
    return !text.isEmpty() && pasted().startsWith(text.left(4));
}

// The inputs under root that a user can type or paste into: line edits that are not read-only (those inside a date
// box or a list are the box's own), editable lists, and multi-line boxes that are not read-only.
QList<QWidget*> typingInputs(QWidget* root)
{
    QList<QWidget*> inputs;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isEnabled())
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e->isReadOnly() || qobject_cast<QAbstractSpinBox*>(e->parentWidget()) ||
                qobject_cast<QComboBox*>(e->parentWidget()))
                continue;
            inputs << e;
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->isEditable() && c->lineEdit() && !c->lineEdit()->isReadOnly())
                inputs << c;
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            if (!p->isReadOnly())
                inputs << p;
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            if (!t->isReadOnly())
                inputs << t;
        }
    }
    return inputs;
}

// Pastes text over the whole content of an input, as Ctrl+V with everything selected does.
void pasteOver(QWidget* input, const QString& text)
{
    QApplication::clipboard()->setText(text);
    if (auto* c = qobject_cast<QComboBox*>(input))
        input = c->lineEdit();
    if (auto* e = qobject_cast<QLineEdit*>(input)) {
        e->selectAll();
        e->paste();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(input)) {
        p->selectAll();
        p->paste();
    } else if (auto* t = qobject_cast<QTextEdit*>(input)) {
        t->selectAll();
        t->paste();
    }
}

int pasteIntoAll(QWidget* root)
{
    const QList<QWidget*> inputs = typingInputs(root);
    for (QWidget* input : inputs)
        pasteOver(input, pasted());
    return int(inputs.size());
}

struct Overflow
{
    QStringList found;    // "table.field: bytes > size"
    int pastedValues = 0; // stored values that begin as the pasted text
};

// Every text field with a declared size in every table, read by the sqlite3 tool.
Overflow readFromOutside()
{
    Overflow result;
    const QString db = MyGlobal::DatabasePath;
    const QJsonArray columns =
        outside::rows(db, QStringLiteral("SELECT m.name AS t, p.name AS c, p.type AS ty FROM sqlite_master m, "
                                         "pragma_table_info(m.name) p WHERE m.type = 'table' AND m.name NOT LIKE "
                                         "'sqlite_%' ORDER BY m.name, p.cid"));
    if (columns.isEmpty())
        result.found << QStringLiteral("the schema could not be read");
    QMap<QString, QList<QPair<QString, int>>> sized;
    static const QRegularExpression text(QStringLiteral("^TEXT\\((\\d+)\\)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QJsonValue& v : columns) {
        const QJsonObject o = v.toObject();
        const auto m = text.match(o.value(QStringLiteral("ty")).toString());
        if (m.hasMatch())
            sized[o.value(QStringLiteral("t")).toString()].append(
                {o.value(QStringLiteral("c")).toString(), m.captured(1).toInt()});
    }
    for (auto it = sized.cbegin(); it != sized.cend(); ++it) {
        QStringList names;
        for (const auto& c : it.value())
            names << QLatin1Char('"') + c.first + QLatin1Char('"');
        const QJsonArray rows =
            outside::rows(db, QStringLiteral("SELECT %1 FROM \"%2\"").arg(names.join(QLatin1Char(',')), it.key()));
        for (const QJsonValue& row : rows) {
            const QJsonObject o = row.toObject();
            for (const auto& c : it.value()) {
                const QJsonValue value = o.value(c.first);
                if (!value.isString())
                    continue;
                const int bytes = values::gbkSize(value.toString());
                if (bytes > c.second)
                    result.found << QStringLiteral("%1.%2: %3 > %4").arg(it.key(), c.first).arg(bytes).arg(c.second);
                if (isPasted(value.toString()))
                    ++result.pastedValues;
            }
        }
    }
    return result;
}

// The editor's recommended level as the pickers see it.
class LevelStandIn : public EditorLevelAccess
{
public:
    QString recommendedLevelText() const override { return QStringLiteral("1"); }
    void selectRecommendedLevelOne() override {}
};

// A project with two contributors, two completing units, two review sheets of each kind and two certificates.
void insertProjectWithRows()
{
    MyGlobal::CurrentItemId = Project;
    MyGlobal::CurrentItemName = QStringLiteral("地震监测新方法");
    MyGlobal::CurrentCategory = QStringLiteral("技术开发类");
    MyGlobal::CurrentReviewGroup = QStringLiteral("2");
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2005")},
                            {QStringLiteral("成果类别"), QStringLiteral("地震监测预报")},
                            {QStringLiteral("中文名称"), MyGlobal::CurrentItemName},
                            {QStringLiteral("主要完成人"), QStringLiteral("张三 李四")},
                            {QStringLiteral("主要完成单位"), QStringLiteral("甲单位 乙单位")},
                            {QStringLiteral("推荐等级"), QStringLiteral("1")},
                            {QStringLiteral("起始时间"), QStringLiteral("2002-03-01")},
                            {QStringLiteral("截止时间"), QStringLiteral("2004-12-31")}});
    const QStringList men{QStringLiteral("张三"), QStringLiteral("李四")};
    const QStringList units{QStringLiteral("甲单位"), QStringLiteral("乙单位")};
    for (int i = 0; i < 2; ++i) {
        const QVariantMap key{{QStringLiteral("项目编号"), Project}};
        QVariantMap man = key;
        man.insert(QStringLiteral("名次"), i + 1);
        man.insert(QStringLiteral("姓名"), men.at(i));
        insertRow(QStringLiteral("完成人员"), man);
        QVariantMap unit = key;
        unit.insert(QStringLiteral("名次"), i + 1);
        unit.insert(QStringLiteral("完成单位"), units.at(i));
        insertRow(QStringLiteral("完成单位"), unit);
        for (const QString& table : {QStringLiteral("审查表1"), QStringLiteral("审查表2")}) {
            QVariantMap sheet = key;
            sheet.insert(QStringLiteral("姓名"), men.at(i));
            insertRow(table, sheet);
        }
        QVariantMap certificate = key;
        certificate.insert(QStringLiteral("推广单位"), units.at(i));
        insertRow(QStringLiteral("推广应用证明"), certificate);
    }
}

void clickButton(QWidget* window, const char* name)
{
    auto* b = window->findChild<QPushButton*>(QString::fromLatin1(name));
    if (!b)
        qFatal("no button %s", name);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class TestBoxesWithinFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void everyBoxAfterEveryWayOut_data();
    void everyBoxAfterEveryWayOut();

private:
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestBoxesWithinFields::init()
{
    // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
    if (!runInTestPart())
        QSKIP("run by another part of this test");
    m_folder = std::make_unique<TestProgramFolder>();
    MyGlobal::MsgInputTooLong = MyGlobal::InputTooLongText;
    insertProjectWithRows();
}

void TestBoxesWithinFields::cleanup()
{
    m_folder.reset();
}

// What a row does: opens its window, pastes into every input of the part that the way out keeps and leaves by that
// way; returns the number of inputs pasted into. The window is closed (or gone) afterwards.
using Scenario = std::function<int(ScriptedDialogs&)>;
Q_DECLARE_METATYPE(Scenario)

namespace {

// The contributor window on a tab: pastes into that tab's page.
Scenario contributorTab(int tab, const QString& way)
{
    return [tab, way](ScriptedDialogs& dialogs) {
        auto w = std::make_unique<frmQXTJ_T8>(dialogs);
        showActive(w.get());
        auto* tabs = w->findChild<QTabWidget*>();
        tabs->setCurrentIndex(tab);
        const int n = pasteIntoAll(tabs->widget(tab));
        // The entry date of the first review sheet must be a date for the sheet to be saved.
        if (auto* entered = tabs->widget(tab)->findChild<QLineEdit*>(QStringLiteral("txtDate24"))) {
            entered->setFocus();
            entered->selectAll();
            QTest::keyClick(entered, Qt::Key_Delete);
            typeText(entered, QStringLiteral("2001-05"));
        }
        const char* lists[] = {"lvw1", "lvw2", "lvw3"};
        if (way == QLatin1String("save")) {
            clickButton(w.get(), "cmdOK");
        } else if (way == QLatin1String("next")) {
            dialogs.answer(Button::Yes);
            clickListRow(w->findChild<QTreeWidget*>(QString::fromLatin1(lists[tab])), 1);
        }
        dialogs.answer(Button::Yes);
        w->close();
        return n;
    };
}

Scenario unitDetails(const QString& way)
{
    return [way](ScriptedDialogs& dialogs) {
        auto w = std::make_unique<frmQXTJ_T9>(dialogs);
        showActive(w.get());
        const int n = pasteIntoAll(w.get());
        if (way == QLatin1String("save")) {
            clickButton(w.get(), "cmdOK");
        } else if (way == QLatin1String("next")) {
            dialogs.answer(Button::Yes);
            clickListRow(w->findChild<QTreeWidget*>(QStringLiteral("lvw1")), 1);
        }
        dialogs.answer(Button::Yes);
        w->close();
        return n;
    };
}

Scenario certificates(const QString& way)
{
    return [way](ScriptedDialogs& dialogs) {
        auto w = std::make_unique<frmQXTJ_T11>(dialogs);
        showActive(w.get());
        clickButton(w.get(), way == QLatin1String("change") ? "cmdEdit" : "cmdAdd");
        const int n = pasteIntoAll(w.get());
        clickButton(w.get(), "cmdOK");
        w->close();
        return n;
    };
}

Scenario picker(bool units, const QString& way)
{
    return [units, way](ScriptedDialogs& dialogs) {
        LevelStandIn level;
        std::unique_ptr<RankedPicker> w;
        if (units)
            w = std::make_unique<frmUnitChoice>(dialogs, &level);
        else
            w = std::make_unique<frmManChoice>(dialogs, &level);
        showActive(w.get());
        if (way == QLatin1String("change")) {
            clickListRow(w->findChild<QTreeWidget*>(QStringLiteral("lvw")), 1);
            clickButton(w.get(), "cmdEdit");
        } else {
            clickButton(w.get(), "cmdAdd");
        }
        const int n = pasteIntoAll(w.get());
        // The rank box takes digits only; the rank is typed again, so that the row is kept.
        auto* index = w->findChild<QLineEdit*>(QStringLiteral("txtIndex"));
        index->setFocus();
        index->selectAll();
        QTest::keyClick(index, Qt::Key_Delete);
        typeText(index, way == QLatin1String("add") ? QStringLiteral("3") : QStringLiteral("2"));
        clickButton(w.get(), "cmdOK");
        clickButton(w.get(), "cmdExit");
        return n;
    };
}

Scenario editor(const QString& way)
{
    return [way](ScriptedDialogs& dialogs) {
        auto w = std::make_unique<frmQXTJ>(dialogs);
        showActive(w.get());
        const int n = pasteIntoAll(w.get());
        if (way == QLatin1String("save")) {
            auto* bar = w->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
            bar->findChild<QAction*>(QStringLiteral("Save"))->trigger();
        }
        dialogs.answer(Button::Yes);
        w->close();
        return n;
    };
}

// Types a code into a code box that kept nothing of the paste (it takes two letters or digits); a box that kept some
// of it is left as it is, and its text is stored.
void typeCode(QWidget* window, const char* name, const QString& code)
{
    auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(name));
    if (!box->text().isEmpty())
        return;
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    typeText(box, code);
}

// The catalogue: 新增 with everything pasted, the number typed (it takes digits only), 确定.
Scenario catalogueAdd()
{
    return [](ScriptedDialogs& dialogs) {
        frmVELK w(dialogs);
        showActive(&w);
        auto* year = w.findChild<QComboBox*>(QStringLiteral("cboYear"));
        year->setEditText(QStringLiteral("2005"));
        clickButton(&w, "cmdLoad");
        clickButton(&w, "cmdAdd");
        const int n = pasteIntoAll(&w);
        typeCode(&w, "txtQxID", QStringLiteral("200510199"));
        clickButton(&w, "cmdOK");
        return n;
    };
}

Scenario reviewScores()
{
    return [](ScriptedDialogs& dialogs) {
        frmPScore w(dialogs);
        showActive(&w);
        const int n = pasteIntoAll(&w);
        clickButton(&w, "cmdSave");
        return n;
    };
}

Scenario experts()
{
    return [](ScriptedDialogs& dialogs) {
        frmSpecialist w(dialogs);
        showActive(&w);
        clickButton(&w, "cmdAdd");
        const int n = pasteIntoAll(&w);
        clickButton(&w, "cmdSave");
        return n;
    };
}

Scenario unitCodes()
{
    return [](ScriptedDialogs& dialogs) {
        frmModifyUnit w(dialogs);
        showActive(&w);
        clickButton(&w, "cmdAdd");
        const int n = pasteIntoAll(&w);
        typeCode(&w, "txtUnitCode", QStringLiteral("77"));
        clickButton(&w, "cmdOK");
        return n;
    };
}

Scenario referenceTable(ReferenceTable table)
{
    return [table](ScriptedDialogs& dialogs) {
        frmReferenceTable w(dialogs, table);
        showActive(&w);
        const int n = pasteIntoAll(&w);
        typeCode(&w, "txtQxID", QStringLiteral("77"));
        clickButton(&w, "cmdAdd");
        return n;
    };
}

} // namespace

void TestBoxesWithinFields::everyBoxAfterEveryWayOut_data()
{
    QTest::addColumn<Scenario>("scenario");

    const QStringList tabs{QStringLiteral("主要完成人"), QStringLiteral("审查表1"), QStringLiteral("审查表2")};
    for (int tab = 0; tab < 3; ++tab) {
        QTest::addRow("%s, 保存", qPrintable(tabs.at(tab))) << contributorTab(tab, QStringLiteral("save"));
        QTest::addRow("%s, next record, 是", qPrintable(tabs.at(tab))) << contributorTab(tab, QStringLiteral("next"));
        QTest::addRow("%s, 关闭, 是", qPrintable(tabs.at(tab))) << contributorTab(tab, QStringLiteral("close"));
    }
    QTest::newRow("完成单位, 保存") << unitDetails(QStringLiteral("save"));
    QTest::newRow("完成单位, next unit, 是") << unitDetails(QStringLiteral("next"));
    QTest::newRow("完成单位, 关闭, 是") << unitDetails(QStringLiteral("close"));
    QTest::newRow("选择单位, 修改, 确定, 退出") << picker(true, QStringLiteral("change"));
    QTest::newRow("选择单位, 加入, 确定, 退出") << picker(true, QStringLiteral("add"));
    QTest::newRow("选择完成人, 修改, 确定, 退出") << picker(false, QStringLiteral("change"));
    QTest::newRow("选择完成人, 加入, 确定, 退出") << picker(false, QStringLiteral("add"));
    QTest::newRow("推广应用证明, 修改, 确定") << certificates(QStringLiteral("change"));
    QTest::newRow("推广应用证明, 添加, 确定") << certificates(QStringLiteral("add"));
    QTest::newRow("editor, 保存") << editor(QStringLiteral("save"));
    QTest::newRow("editor, 关闭, 是") << editor(QStringLiteral("close"));
    QTest::newRow("评审情况, 保存") << reviewScores();
    QTest::newRow("catalogue, 新增, 确定") << catalogueAdd();
    QTest::newRow("专家信息, 添加, 保存") << experts();
    QTest::newRow("单位代码, 添加, 确定") << unitCodes();
    const struct
    {
        const char* name;
        ReferenceTable table;
    } tables[] = {{"任务来源", ReferenceTable::TaskSrc}, {"政治面貌", ReferenceTable::ManParty},
                  {"成果类别", ReferenceTable::QxKind},  {"职务", ReferenceTable::ManRank},
                  {"职称", ReferenceTable::ManTitle},    {"民族", ReferenceTable::ManNation}};
    for (const auto& t : tables)
        QTest::addRow("%s, 添加", t.name) << referenceTable(t.table);
}

void TestBoxesWithinFields::everyBoxAfterEveryWayOut()
{
    QFETCH(Scenario, scenario);
    QVERIFY(readFromOutside().found.isEmpty());
    const int inputs = scenario(m_folder->dialogs);
    QVERIFY(inputs > 0);
    const Overflow after = readFromOutside();
    QVERIFY2(after.found.isEmpty(), qPrintable(after.found.join(QLatin1String("; "))));
    // The way out kept the pasted texts, and nothing was refused or reported as too long on the way.
    QVERIFY2(after.pastedValues > 0, "nothing pasted was stored");
    for (const QString& text : m_folder->dialogs.texts())
        QVERIFY2(!text.contains(QStringLiteral("太长")) && !text.contains(QStringLiteral("字段太小")),
                 qPrintable(text));
}

QTEST_MAIN(TestBoxesWithinFields)
#include "tst_boxes_within_fields.moc"
