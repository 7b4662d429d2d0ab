// The query-result save window: its field lists, the checks before saving, the files it writes (read back by
// python3-openpyxl and python3-dbfread, the text formats byte for byte), the preview, and that no name and no
// condition can reach the database file.
#include "FeedbackProbe.h"
#include "Python.h"
#include "StoredDateForms.h"
#include "TestProgramFolder.h"

#include "core/LeftTemporaries.h"
#include "core/MyGlobal.h"
#include "db/Database.h"
#include "platform/files/AtomicFile.h"
#include "query/QueryFieldTable.h"
#include "query/frmQuerySave.h"
#include "values/Gbk.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Finds a child control by object name and type. When it is missing, qFatal ends the whole run
// with the name rather than leaving a null pointer for a later line.
template <typename T> T* child(QObject* parent, const QString& name)
{
    T* c = parent->findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

// QAbstractButton::click emits clicked at once, so the window's handler has finished before the
// test's next line runs.
void click(QObject* window, const char* name)
{
    child<QAbstractButton>(window, QString::fromLatin1(name))->click();
}

QStringList texts(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// Moves the named fields into List2 in this order, as a user does: select on the left, then ">".
void choose(frmQuerySave& w, const QStringList& shownNames)
{
    // choose: the ">" button moves List1's current item, so each name is made current before
    // cmdAdd is clicked.
    auto* list1 = child<QListWidget>(&w, QStringLiteral("List1"));
    for (const QString& name : shownNames) {
        const QList<QListWidgetItem*> found = list1->findItems(name, Qt::MatchExactly);
        // A failing QVERIFY2 returns only from this helper. The calling test goes on, and its
        // later checks fail too.
        QVERIFY2(found.size() == 1, qPrintable(name));
        list1->setCurrentItem(found.first());
        click(&w, "cmdAdd");
    }
}

void setFormat(frmQuerySave& w, int mode)
{
    // The radio buttons are named OptMode_0 to OptMode_3. As the extension rows show: 0 is Excel,
    // 1 dBASE, 2 CSV and 3 SDF.
    child<QRadioButton>(&w, QStringLiteral("OptMode_%1").arg(mode))->click();
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives empty bytes instead of an error, so the comparison that
    // follows fails on content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray hashOf(const QString& path)
{
    // The SHA-256 of the whole file, taken before and after a save, shows the database file is
    // unchanged byte for byte.
    return QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256);
}

// Receives the file URLs that the window hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // The slot is registered by its name "open" through QDesktopServices::setUrlHandler. file URLs
    // then land in urls instead of starting a program.
    void open(const QUrl& url) { urls.append(url); }
};

// For each worksheet the script prints its title and, for every cell, the list [data type, value,
// is_date, column letter]. Datetimes are printed as ISO text. The tests index cells by these
// positions: [0] type, [1] value, [2] is date, [3] letter.
const QString kReadXlsx = QStringLiteral(R"(
import sys, json, datetime, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets
out = []
for s in ws:
    rows = []
    for row in s.iter_rows():
        rows.append([[c.data_type, c.value.isoformat() if isinstance(c.value, datetime.datetime) else c.value,
                      c.is_date, c.column_letter] for c in row])
    out.append({'name': s.title, 'rows': rows})
print(json.dumps(out, ensure_ascii=False))
)");

} // namespace

class TestQuerySaveWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // init runs before every test function and cleanup after it, so each test gets a fresh
        // program folder and database.
        m_folder = std::make_unique<TestProgramFolder>();
        // There are two projects of 2005 and one of 2004. The 2004 name 不该出现 must never reach an
        // output. 主要完成人 holds a leading blank, a comma and double quotes, which drive the quoting
        // rows.
        insertProject(QStringLiteral("200510101"), {{QStringLiteral("年度"), QStringLiteral("2005")},
                                                    {QStringLiteral("中文名称"), QStringLiteral("大气环流研究")},
                                                    {QStringLiteral("主要完成人"), QStringLiteral(" 张三, \"李四\"")},
                                                    {QStringLiteral("投资额1"), 12.3},
                                                    {QStringLiteral("基层奖励等级"), 2},
                                                    {QStringLiteral("起始时间"), QStringLiteral("2001-05-03")}});
        insertProject(QStringLiteral("200410103"), {{QStringLiteral("年度"), QStringLiteral("2004")},
                                                    {QStringLiteral("中文名称"), QStringLiteral("不该出现")}});
        insertProject(QStringLiteral("200510102"), {{QStringLiteral("年度"), QStringLiteral("2005")},
                                                    {QStringLiteral("投资额1"), 0.5},
                                                    {QStringLiteral("基层奖励等级"), -1}});
        // The condition picks the two 2005 projects. Every output lists 200510101 before
        // 200510102.
        MyGlobal::QueryCondition = QStringLiteral("年度='2005'");
    }
    void cleanup()
    {
        m_folder.reset();
        // The global state is reset after the folder goes, so a condition changed by one test
        // cannot leak into the next.
        MyGlobal::reset();
    }

    void loads()
    {
        frmQuerySave w(m_folder->dialogs);
        QCOMPARE(w.windowTitle(), QStringLiteral("保存查询结果"));
        auto* list1 = child<QListWidget>(&w, QStringLiteral("List1"));
        // All 36 QueryFieldTable entries start in List1 in table order, with the first one
        // selected.
        QCOMPARE(list1->count(), 36);
        QCOMPARE(list1->item(3)->text(), QStringLiteral("项目名称"));
        QCOMPARE(list1->item(35)->text(), QStringLiteral("副审评分"));
        QCOMPARE(list1->currentRow(), 0);
        QCOMPARE(child<QListWidget>(&w, QStringLiteral("List2"))->count(), 0);
        QVERIFY(child<QAbstractButton>(&w, QStringLiteral("cmdAdd"))->isEnabled());
        QVERIFY(child<QAbstractButton>(&w, QStringLiteral("cmdAddAll"))->isEnabled());
        QVERIFY(!child<QAbstractButton>(&w, QStringLiteral("cmdDel"))->isEnabled());
        QVERIFY(!child<QAbstractButton>(&w, QStringLiteral("cmdDelAll"))->isEnabled());
        QVERIFY(child<QRadioButton>(&w, QStringLiteral("OptMode_0"))->isChecked());
        // The proposed name has no extension and lies in the work folder of the program folder.
        QCOMPARE(child<QLineEdit>(&w, QStringLiteral("txtFilename"))->text(),
                 QDir(m_folder->path()).filePath(QStringLiteral("work/Untility")));
    }

    void movingFields()
    {
        frmQuerySave w(m_folder->dialogs);
        auto* list1 = child<QListWidget>(&w, QStringLiteral("List1"));
        auto* list2 = child<QListWidget>(&w, QStringLiteral("List2"));
        list1->setCurrentRow(35);
        // Row 35 is the last row. After it moves out, the new last row, 34, is current.
        click(&w, "cmdAdd"); // the last one: the new last one is selected
        QCOMPARE(list1->currentRow(), 34);
        list1->setCurrentRow(3);
        // Moving out a middle row selects the row that slid into its place. That row is 主要完成人,
        // which followed 项目名称.
        click(&w, "cmdAdd"); // the entry now at the removed one's place is selected
        QCOMPARE(list1->currentItem()->text(), QStringLiteral("主要完成人"));
        QCOMPARE(texts(list2), (QStringList{QStringLiteral("副审评分"), QStringLiteral("项目名称")}));
        // A moved field is appended to List2 and becomes its current row.
        QCOMPARE(list2->currentRow(), 1);
        QVERIFY(child<QAbstractButton>(&w, QStringLiteral("cmdDel"))->isEnabled());

        list2->setCurrentRow(0);
        click(&w, "cmdDel"); // back to the end of the left list
        // A field taken back from List2 goes to the end of List1, not to its place in the table,
        // and is selected there.
        QCOMPARE(list1->item(list1->count() - 1)->text(), QStringLiteral("副审评分"));
        QCOMPARE(list1->currentRow(), list1->count() - 1);

        // ">>" appends List1 after what List2 already holds. 项目名称, still in List2, therefore stays
        // first.
        click(&w, "cmdAddAll");
        QCOMPARE(list1->count(), 0);
        QCOMPARE(list2->count(), 36);
        QCOMPARE(list2->item(0)->text(), QStringLiteral("项目名称"));
        QCOMPARE(list2->currentRow(), 0);
        QVERIFY(!child<QAbstractButton>(&w, QStringLiteral("cmdAdd"))->isEnabled());
        QVERIFY(!child<QAbstractButton>(&w, QStringLiteral("cmdAddAll"))->isEnabled());

        // "<<" appends the fields in List2's order. 项目名称 now leads List1, and the last row, 35, is
        // current.
        click(&w, "cmdDelAll");
        QCOMPARE(list1->count(), 36);
        QCOMPARE(list1->item(0)->text(), QStringLiteral("项目名称"));
        QCOMPARE(list1->currentRow(), 35);
        QVERIFY(!child<QAbstractButton>(&w, QStringLiteral("cmdDel"))->isEnabled());
        QVERIFY(!child<QAbstractButton>(&w, QStringLiteral("cmdDelAll"))->isEnabled());

        // Moving the last field out of List1 one by one disables ">" and ">>".
        for (int i = 0; i < 36; ++i)
            click(&w, "cmdAdd");
        // Each ">" removes the current item, which is the last row after "<<", and the new last
        // row becomes current. So 36 clicks empty List1.
        QCOMPARE(list1->count(), 0);
        QVERIFY(!child<QAbstractButton>(&w, QStringLiteral("cmdAdd"))->isEnabled());
        QVERIFY(!child<QAbstractButton>(&w, QStringLiteral("cmdAddAll"))->isEnabled());
    }

    void checksBeforeSaving()
    {
        frmQuerySave w(m_folder->dialogs);
        // The file name is checked before the fields. Neither failed check writes a file.
        child<QLineEdit>(&w, QStringLiteral("txtFilename"))->clear();
        click(&w, "cmdOK");
        QCOMPARE(m_folder->dialogs.last().message.text, QStringLiteral("请输入保存文件名！"));
        QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("提示"));
        QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Critical);
        child<QLineEdit>(&w, QStringLiteral("txtFilename"))->setText(m_folder->filePath(QStringLiteral("work/a.txt")));
        click(&w, "cmdOK");
        QCOMPARE(m_folder->dialogs.last().message.text, QStringLiteral("请选择要保存的字段名！"));
        QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("work/a.txt"))));
        // The preview with nothing chosen does nothing.
        const int shown = int(m_folder->dialogs.shown().size());
        // The box count before and after shows the preview with no field chosen shows nothing.
        click(&w, "cmdExcel");
        QCOMPARE(int(m_folder->dialogs.shown().size()), shown);
    }

    void extensionRule_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // Without an extension the format's own is added: .xlsx, .dbf, or .txt for both CSV and
        // SDF. A full stop in a folder name does not count as an extension. An extension the user
        // typed is kept even when it is not the format's own.
        QTest::newRow("excel") << 0 << "work/r"
                               << "work/r.xlsx";
        QTest::newRow("dbase") << 1 << "work/r"
                               << "work/r.dbf";
        QTest::newRow("csv") << 2 << "work/r"
                             << "work/r.txt";
        QTest::newRow("sdf") << 3 << "work/r"
                             << "work/r.txt";
        QTest::newRow("folder with a full stop") << 3 << "work/v1.0/r"
                                                 << "work/v1.0/r";
        QTest::newRow("own extension") << 2 << "work/r.csv"
                                       << "work/r.csv";
    }
    void extensionRule()
    {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        // The folder whose name holds a full stop must exist before the save writes into it.
        QDir(m_folder->path()).mkpath(QStringLiteral("work/v1.0"));
        frmQuerySave w(m_folder->dialogs);
        choose(w, {QStringLiteral("项目编号")});
        setFormat(w, mode);
        child<QLineEdit>(&w, QStringLiteral("txtFilename"))->setText(m_folder->filePath(typed));
        click(&w, "cmdOK");
        QCOMPARE(m_folder->dialogs.last().message.text, QStringLiteral("OK,查询结果数据保存完成 ！"));
        QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("保存查询结果"));
        QVERIFY(QFileInfo(m_folder->filePath(written)).isFile());
    }

    // A name typed without a folder lands in the work folder, where the proposed name points, and never in
    // whatever folder the program happened to be started from.
    void bareNameGoesToTheWorkFolder()
    {
        QTemporaryDir startedIn;
        const QString before = QDir::currentPath();
        // The process starts in an empty temporary folder, so a file written relative to the
        // current directory would show up there.
        QVERIFY(QDir::setCurrent(startedIn.path()));
        frmQuerySave w(m_folder->dialogs);
        choose(w, {QStringLiteral("项目编号")});
        setFormat(w, 2);
        child<QLineEdit>(&w, QStringLiteral("txtFilename"))->setText(QStringLiteral("结果"));
        click(&w, "cmdOK");
        // The old current directory is restored before any check. A failed check then cannot leave
        // the process in a folder that QTemporaryDir removes.
        QDir::setCurrent(before);
        QCOMPARE(m_folder->dialogs.last().message.text, QStringLiteral("OK,查询结果数据保存完成 ！"));
        QVERIFY(QFileInfo(m_folder->filePath(QStringLiteral("work/结果.txt"))).isFile());
        QVERIFY(QDir(startedIn.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    }

    void textFormats_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("expected");
        const QStringList numberAndName{QStringLiteral("项目编号"), QStringLiteral("项目名称")};
        // CSV writes text bare and SDF puts it in quotes. In both, the second project's missing
        // name becomes an empty field after the comma.
        QTest::newRow("csv number and name")
            << 2 << numberAndName << QStringLiteral("200510101,大气环流研究\r\n200510102,\r\n");
        QTest::newRow("sdf number and name")
            << 3 << numberAndName << QStringLiteral("\"200510101\",\"大气环流研究\"\r\n\"200510102\",\r\n");
        const QStringList mixed{QStringLiteral("项目编号"), QStringLiteral("投资额1"), QStringLiteral("起始时间"),
                                QStringLiteral("基层奖励等级")};
        // Numbers are not quoted. Each number stands between a leading and a trailing blank, and a
        // minus takes the place of the leading blank (" 2 " and "-1 "). 投资额1 has two decimals and
        // no zero before the point (" .50 "). Dates are written as y/m/d without leading zeros,
        // and a missing date is an empty field.
        QTest::newRow("sdf quotes text and dates, not numbers")
            << 3 << mixed << QStringLiteral("\"200510101\", 12.30 ,\"2001/5/3\", 2 \r\n\"200510102\", .50 ,,-1 \r\n");
        QTest::newRow("csv numbers") << 2 << mixed
                                     << QStringLiteral("200510101, 12.30 ,2001/5/3, 2 \r\n200510102, .50 ,,-1 \r\n");
        // A value holding a comma or quotes is enclosed in quotes, and its own quotes are doubled,
        // in both formats. The second project's empty value gives an empty line.
        QTest::newRow("csv quotes a comma and quotes")
            << 2 << QStringList{QStringLiteral("主要完成人")} << QStringLiteral("\" 张三, \"\"李四\"\"\"\r\n\r\n");
        QTest::newRow("sdf doubles quotes")
            << 3 << QStringList{QStringLiteral("主要完成人")} << QStringLiteral("\" 张三, \"\"李四\"\"\"\r\n\r\n");
    }
    void textFormats()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, fields);
        QFETCH(QString, expected);
        frmQuerySave w(m_folder->dialogs);
        choose(w, fields);
        setFormat(w, mode);
        const QString path = m_folder->filePath(QStringLiteral("work/out.txt"));
        child<QLineEdit>(&w, QStringLiteral("txtFilename"))->setText(path);
        click(&w, "cmdOK");
        QCOMPARE(m_folder->dialogs.last().message.text, QStringLiteral("OK,查询结果数据保存完成 ！"));
        const QByteArray bytes = fileBytes(path);
        // The file bytes are compared with the GBK encoding of expected, and then decoded back, so
        // both an encoding difference and a text difference show up.
        QCOMPARE(bytes, values::toGbk(expected)); // GBK, no header line, CR LF
        QCOMPARE(values::fromGbk(bytes), expected);
    }

    // The wait cursor and a status text in the tips line while the rows are read and written; the tips come back.
    void savingShowsTheWait()
    {
        frmQuerySave w(m_folder->dialogs);
        w.show();
        choose(w, {QStringLiteral("项目编号")});
        setFormat(w, 2);
        child<QLineEdit>(&w, QStringLiteral("txtFilename"))->setText(m_folder->filePath(QStringLiteral("work/o.txt")));
        auto* tips = child<QLabel>(&w, QStringLiteral("lvlTips"));
        const QString before = tips->text();
        int written = 0;
        {
            // The probe samples the tips label while the save runs. Its scope closes before the
            // file is read back.
            FeedbackProbe probe([tips] { return tips->text(); });
            click(&w, "cmdOK");
            QVERIFY(probe.alwaysWaiting());
            // The wait text first, then the count of the rows written, one by one up to the last.
            const QStringList shown = probe.shownTexts();
            QVERIFY(shown.size() >= 2);
            QCOMPARE(shown.first(), QStringLiteral("正在读取并写入查询结果，请稍候……"));
            for (int i = 1; i < shown.size(); ++i)
                QCOMPARE(shown[i], QStringLiteral("正在读取并写入查询结果，已写入 %1 条记录……").arg(i));
            // Every text after the first is one progress step, so their count is the number of
            // rows written. It must equal the number of CR LF line ends in the file.
            written = shown.size() - 1;
        }
        QCOMPARE(written, int(fileBytes(m_folder->filePath(QStringLiteral("work/o.txt"))).count("\r\n")));
        QCOMPARE(m_folder->dialogs.last().message.text, QStringLiteral("OK,查询结果数据保存完成 ！"));
        // After the save the tips text is back to what it was, and no override cursor remains.
        QCOMPARE(tips->text(), before);
        QVERIFY(!QApplication::overrideCursor());
    }

    void textWithNoRowWritesNothing()
    {
        // No project has 年度 1990. A text save with no row is reported as an error, and no file is
        // created.
        MyGlobal::QueryCondition = QStringLiteral("年度='1990'");
        frmQuerySave w(m_folder->dialogs);
        choose(w, {QStringLiteral("项目编号")});
        setFormat(w, 2);
        const QString path = m_folder->filePath(QStringLiteral("work/none.txt"));
        child<QLineEdit>(&w, QStringLiteral("txtFilename"))->setText(path);
        click(&w, "cmdOK");
        QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("错误 - 保存查询结果"));
        QVERIFY(!QFile::exists(path));
    }

    void excelReadsBackInOpenpyxl()
    {
        frmQuerySave w(m_folder->dialogs);
        choose(w, {QStringLiteral("项目编号"), QStringLiteral("项目名称"), QStringLiteral("投资额1"),
                   QStringLiteral("起始时间"), QStringLiteral("基层奖励等级")});
        const QString path = m_folder->filePath(QStringLiteral("work/结果.xlsx"));
        child<QLineEdit>(&w, QStringLiteral("txtFilename"))->setText(path);
        // Both rounds must report success, and the file read afterwards is the second one.
        for (int round = 0; round < 2; ++round) { // saving twice in a row replaces the first file
            click(&w, "cmdOK");
            QCOMPARE(m_folder->dialogs.last().message.text, QStringLiteral("OK,查询结果数据保存完成 ！"));
        }
        QByteArray err;
        const QJsonArray sheets = python::json(kReadXlsx, {path}, &err).array();
        QVERIFY2(sheets.size() == 1, err.constData());
        QCOMPARE(sheets[0][QStringLiteral("name")].toString(), QStringLiteral("申报书"));
        const QJsonArray rows = sheets[0][QStringLiteral("rows")].toArray();
        // One header row plus the two projects of the condition.
        QCOMPARE(rows.size(), 3);
        QStringList header;
        for (const QJsonValue c : rows[0].toArray())
            header.append(c[1].toString());
        // The header shows column names, so the shown name 项目名称 appears as 中文名称.
        QCOMPARE(header, (QStringList{QStringLiteral("项目编号"), QStringLiteral("中文名称"), QStringLiteral("投资额1"),
                                      QStringLiteral("起始时间"), QStringLiteral("基层奖励等级")}));
        const QJsonArray first = rows[1].toArray();
        QCOMPARE(first[0][1].toString(), QStringLiteral("200510101"));
        QCOMPARE(first[1][1].toString(), QStringLiteral("大气环流研究"));
        // 投资额1 arrives as a numeric cell ("n"). 起始时间 is a date cell at midnight of its day.
        QCOMPARE(first[2][0].toString(), QStringLiteral("n"));
        QCOMPARE(first[2][1].toDouble(), 12.3);
        QVERIFY(first[3][2].toBool());
        QCOMPARE(first[3][1].toString(), QStringLiteral("2001-05-03T00:00:00"));
        QCOMPARE(first[4][1].toInt(), 2);
        const QJsonArray second = rows[2].toArray();
        QCOMPARE(second[0][1].toString(), QStringLiteral("200510102"));
        // The second project's missing name is an empty cell (null), not an empty text.
        QVERIFY(second[1][1].isNull());
        QCOMPARE(second[2][1].toDouble(), 0.5);
    }

    void dbaseReadsBackInDbfread()
    {
        frmQuerySave w(m_folder->dialogs);
        choose(w, {QStringLiteral("项目编号"), QStringLiteral("项目名称"), QStringLiteral("基层奖励等级"),
                   QStringLiteral("投资额1"), QStringLiteral("起始时间")});
        setFormat(w, 1);
        const QString path = m_folder->filePath(QStringLiteral("work/result"));
        child<QLineEdit>(&w, QStringLiteral("txtFilename"))->setText(path);
        click(&w, "cmdOK");
        QCOMPARE(m_folder->dialogs.last().message.text, QStringLiteral("OK,查询结果数据保存完成 ！"));
        const QString script = QStringLiteral(R"(
import sys, json
from dbfread import DBF
t = DBF(sys.argv[1], encoding='gbk')
print(json.dumps({'fields': [f.name for f in t.fields],
                  'rows': [[v.isoformat() if hasattr(v, 'isoformat') else v for v in r.values()] for r in t]},
                 ensure_ascii=False))
)");
        QByteArray err;
        // The typed name "work/result" had no extension, so the file was written as result.dbf.
        const QJsonObject doc = python::json(script, {path + QStringLiteral(".dbf")}, &err).object();
        QVERIFY2(!doc.isEmpty(), err.constData());
        // dBASE field names hold at most 10 bytes. 基层奖励等级 is 12 bytes in GBK, at two bytes per
        // character, so it is cut to 基层奖励等.
        QCOMPARE(doc[QStringLiteral("fields")].toArray().toVariantList(),
                 (QVariantList{QStringLiteral("项目编号"), QStringLiteral("中文名称"), QStringLiteral("基层奖励等"),
                               QStringLiteral("投资额1"), QStringLiteral("起始时间")}));
        const QJsonArray rows = doc[QStringLiteral("rows")].toArray();
        QCOMPARE(rows.size(), 2); // exactly the projects of the condition
        QCOMPARE(rows[0][0].toString(), QStringLiteral("200510101"));
        QCOMPARE(rows[0][1].toString(), QStringLiteral("大气环流研究"));
        QCOMPARE(rows[0][2].toInt(), 2);
        QCOMPARE(rows[0][3].toDouble(), 12.3);
        QCOMPARE(rows[0][4].toString(), QStringLiteral("2001-05-03"));
        QCOMPARE(rows[1][0].toString(), QStringLiteral("200510102"));
        QVERIFY(rows[1][1].toString().isEmpty()); // dbfread reads a blank text field as empty text
        QCOMPARE(rows[1][2].toInt(), -1);
    }

    // Moments as every file writes them: the text formats to the fraction of a second; the workbook a date cell
    // where its dates hold the moment, else the stored text as it stands (before 1900); the dBASE date field the
    // day, the time it cannot hold named.
    void momentsInEveryFormat()
    {
        // The five stored forms are: a fraction of a second, a time before 1900, year 1 with a
        // time, whole seconds, and a bare date before 1900.
        const QStringList stored{QStringLiteral("2001-05-03 10:30:00.250"), QStringLiteral("1899-12-31 10:30"),
                                 QStringLiteral("0001-01-01 10:30"), QStringLiteral("2001-05-03 10:30:15"),
                                 QStringLiteral("1850-06-01")};
        for (int i = 0; i < stored.size(); ++i)
            insertProject(QStringLiteral("20059000%1").arg(i + 1),
                          {{QStringLiteral("年度"), QStringLiteral("2005")}, {QStringLiteral("起始时间"), stored[i]}});
        // The number prefix 20059 selects only these five projects. The init projects begin with
        // 20051 and 20041.
        MyGlobal::QueryCondition = QStringLiteral("Left(项目编号,5)='20059'");
        frmQuerySave w(m_folder->dialogs);
        choose(w, {QStringLiteral("项目编号"), QStringLiteral("起始时间")});
        const auto save = [&](int mode, const QString& name) {
            setFormat(w, mode);
            const QString path = m_folder->filePath(QStringLiteral("work/") + name);
            child<QLineEdit>(&w, QStringLiteral("txtFilename"))->setText(path);
            click(&w, "cmdOK");
            return path;
        };

        const QString csv = save(2, QStringLiteral("moments.csv"));
        QCOMPARE(
            values::fromGbk(fileBytes(csv)),
            QStringLiteral("200590001,2001/5/3 10:30:00.250\r\n200590002,1899/12/31 10:30:00\r\n"
                           "200590003,0001/1/1 10:30:00\r\n200590004,2001/5/3 10:30:15\r\n200590005,1850/6/1\r\n"));
        const QString sdf = save(3, QStringLiteral("moments.sdf"));
        QCOMPARE(values::fromGbk(fileBytes(sdf)),
                 QStringLiteral("\"200590001\",\"2001/5/3 10:30:00.250\"\r\n\"200590002\",\"1899/12/31 10:30:00\"\r\n"
                                "\"200590003\",\"0001/1/1 10:30:00\"\r\n\"200590004\",\"2001/5/3 10:30:15\"\r\n"
                                "\"200590005\",\"1850/6/1\"\r\n"));

        const QString xlsx = save(0, QStringLiteral("moments.xlsx"));
        QCOMPARE(m_folder->dialogs.last().message.text, QStringLiteral("OK,查询结果数据保存完成 ！"));
        QByteArray err;
        const QJsonArray sheets = python::json(kReadXlsx, {xlsx}, &err).array();
        QVERIFY2(sheets.size() == 1, err.constData());
        const QJsonArray rows = sheets[0][QStringLiteral("rows")].toArray();
        // One header row plus the five projects.
        QCOMPARE(rows.size(), 6);
        const auto cell = [&](int row) { return rows[row].toArray()[1].toArray(); };
        // A date cell with its fraction of a second, as openpyxl reads it back (to the microsecond).
        QVERIFY(cell(1)[2].toBool());
        const QString fraction = cell(1)[1].toString();
        QCOMPARE(fraction.left(19), QStringLiteral("2001-05-03T10:30:00"));
        // The text after the seconds, such as ".25" or ".250000", gets a leading "0" and is
        // compared with 0.25 to within a millisecond.
        QVERIFY2(qAbs((QStringLiteral("0") + fraction.mid(19)).toDouble() - 0.25) < 0.001, qPrintable(fraction));
        // Before 1900 no date cell holds the moment: the stored text, as it stands.
        for (const auto& [row, text] :
             {std::pair{2, QStringLiteral("1899-12-31 10:30")}, std::pair{3, QStringLiteral("0001-01-01 10:30")},
              std::pair{5, QStringLiteral("1850-06-01")}}) {
            // "s" marks a string cell. The value is the stored text unchanged, not a date rebuilt
            // from it.
            QCOMPARE(cell(row)[0].toString(), QStringLiteral("s"));
            QCOMPARE(cell(row)[1].toString(), text);
        }
        QVERIFY(cell(4)[2].toBool());
        QCOMPARE(cell(4)[1].toString(), QStringLiteral("2001-05-03T10:30:15"));

        const QString dbf = save(1, QStringLiteral("moments.dbf"));
        const QJsonObject read = python::json(stored_date_forms::dbfreadScript(),
                                              {dbf, QStringLiteral("项目编号"), QStringLiteral("起始时间")}, &err)
                                     .object();
        QVERIFY2(!read.isEmpty(), err.constData());
        QCOMPARE(read.value(QStringLiteral("200590001")).toString(), QStringLiteral("2001-05-03"));
        QCOMPARE(read.value(QStringLiteral("200590002")).toString(), QStringLiteral("1899-12-31"));
        QCOMPARE(read.value(QStringLiteral("200590005")).toString(), QStringLiteral("1850-06-01"));
        const QString message = m_folder->dialogs.last().message.text;
        // Four of the five stored values carry a time of day; all but 1850-06-01 do. The message
        // gives the count and lists the values as stored.
        QVERIFY2(message.contains(QStringLiteral("有4个日期带有时刻")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("2001-05-03 10:30:00.250")), qPrintable(message));
    }

    // A date stored in any form the program reads arrives in the dBASE date field as its day; a time of day, which
    // the field cannot hold, and a text that is no date are named in the closing message.
    void dbaseDatesInEveryReadForm()
    {
        using namespace stored_date_forms;
        // One project per stored form, numbered by numberOf, so each read value can be looked up
        // by its project number.
        for (int i = 0; i < forms().size(); ++i)
            insertProject(numberOf(i), {{QStringLiteral("年度"), QStringLiteral("2005")},
                                        {QStringLiteral("起始时间"), forms()[i].stored}});
        frmQuerySave w(m_folder->dialogs);
        choose(w, {QStringLiteral("项目编号"), QStringLiteral("起始时间")});
        setFormat(w, 1);
        const QString path = m_folder->filePath(QStringLiteral("work/dates.dbf"));
        child<QLineEdit>(&w, QStringLiteral("txtFilename"))->setText(path);
        click(&w, "cmdOK");
        QByteArray err;
        const QJsonObject read =
            python::json(dbfreadScript(), {path, QStringLiteral("项目编号"), QStringLiteral("起始时间")}, &err)
                .object();
        QVERIFY2(!read.isEmpty(), err.constData());
        // Every form whose date did not arrive as its day.
        QStringList wrong;
        for (int i = 0; i < forms().size(); ++i) {
            const QJsonValue day = read.value(numberOf(i));
            // A form with no expected day must arrive as null. Any other form must arrive as
            // exactly its day in ISO form.
            if (forms()[i].day.isEmpty() ? !day.isNull() : day.toString() != forms()[i].day)
                wrong.append(forms()[i].stored + QStringLiteral(" → ") + day.toString());
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(" | "))));
        const QString message = m_folder->dialogs.last().message.text;
        QVERIFY2(message.startsWith(QStringLiteral("OK,查询结果数据保存完成 ！")), qPrintable(message));
        // The counts in the message must match those the form list gives for values that are not
        // dates and for values with a time of day.
        QVERIFY2(message.contains(QStringLiteral("有%1个日期字段的值不是日期，在文件中为空：").arg(notDates())),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("“abc”")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("有%1个日期带有时刻").arg(timesOfDay())), qPrintable(message));
    }

    // Rows go to the file as they are read, in pieces formed one after the other in the same memory: a result
    // of many pieces arrives whole, in order, each row once, with the dBASE header counting every record and
    // nothing after the records but the end mark.
    void manyRowsArriveWhole_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("dBASE") << 1;
        QTest::newRow("CSV") << 2;
    }
    void manyRowsArriveWhole()
    {
        QFETCH(int, mode);
        // Together with the two 2005 projects of init, the result holds count + 2 rows.
        const int count = 3000;
        {
            db::Database db(MyGlobal::DatabasePath);
            // All inserts run in one transaction, committed before the window opens and reads the
            // table.
            db::Transaction t(db);
            db::Statement q(db, QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"年度\", \"中文名称\") "
                                               "VALUES (?, '2005', ?)"));
            for (int i = 0; i < count; ++i) {
                q.reset();
                // Numbers are "3" followed by eight zero-padded digits, so 0 gives 300000000. Long
                // names make each record wide enough that the file spans several pieces.
                q.bindAll(
                    {QStringLiteral("3%1").arg(i, 8, 10, QLatin1Char('0')),
                     QStringLiteral("第%1号：区域气候变化与大气环流的长期观测研究及其在业务预报中的应用").arg(i)});
                q.exec();
            }
            t.commit();
        }
        frmQuerySave w(m_folder->dialogs);
        choose(w, {QStringLiteral("项目编号"), QStringLiteral("项目名称")});
        setFormat(w, mode);
        const QString path =
            m_folder->filePath(mode == 1 ? QStringLiteral("work/many.dbf") : QStringLiteral("work/many.txt"));
        child<QLineEdit>(&w, QStringLiteral("txtFilename"))->setText(path);
        click(&w, "cmdOK");
        QCOMPARE(m_folder->dialogs.last().message.text, QStringLiteral("OK,查询结果数据保存完成 ！"));
        QStringList numbers;
        if (mode == 1) {
            QByteArray err;
            const QJsonArray rows =
                python::json(QStringLiteral("import sys, json\nfrom dbfread import DBF\n"
                                            "print(json.dumps([list(r.values()) for r in DBF(sys.argv[1], "
                                            "encoding='gbk')], ensure_ascii=False))\n"),
                             {path}, &err)
                    .array();
            QVERIFY2(!rows.isEmpty(), err.constData());
            for (const QJsonValue r : rows)
                numbers.append(r[0].toString());
            QCOMPARE(rows.last()[1].toString(),
                     QStringLiteral("第2999号：区域气候变化与大气环流的长期观测研究及其在业务预报中的应用"));
            const QByteArray bytes = fileBytes(path);
            QVERIFY(bytes.size() > 12);
            // Reads size bytes starting at offset at as an unsigned little-endian integer.
            const auto number = [&bytes](int at, int size) {
                qint64 n = 0;
                for (int i = size - 1; i >= 0; --i)
                    n = n * 256 + quint8(bytes[at + i]);
                return n;
            };
            // The dBASE header holds the record count in bytes 4–7, the header length in bytes 8–9
            // and the record length in bytes 10–11.
            const qint64 records = number(4, 4);
            QCOMPARE(records, qint64(count + 2));
            // More than 512 KB of records means the file took at least three pieces, so at least
            // one later piece reused the memory.
            QVERIFY2(records * number(10, 2) > 2 * 256 * 1024, "the records fill three pieces of 256 KB");
            // The file size is the header, plus every record, plus one byte for the 0x1A end mark.
            // Any stray bytes between the records would break this sum.
            QCOMPARE(qint64(bytes.size()), number(8, 2) + records * number(10, 2) + 1);
            QCOMPARE(bytes.back(), '\x1a');
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // SkipEmptyParts drops the empty part after the final CR LF.
            const QStringList lines = values::fromGbk(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            for (const QString& line : lines)
                numbers.append(line.section(QLatin1Char(','), 0, 0));
            QCOMPARE(lines.last().section(QLatin1Char(','), 1),
                     QStringLiteral("第2999号：区域气候变化与大气环流的长期观测研究及其在业务预报中的应用"));
        }
        QCOMPARE(numbers.size(), count + 2);
        // The two init projects come first, and the 3000 inserted rows follow them, each once and
        // in number order.
        QCOMPARE(numbers.at(2), QStringLiteral("300000000"));
        QCOMPARE(numbers.last(), QStringLiteral("300002999"));
        for (int i = 0; i < count; ++i)
            QCOMPARE(numbers.at(2 + i), QStringLiteral("3%1").arg(i, 8, 10, QLatin1Char('0')));
    }

    // A value the dBASE table cannot hold, after many rows already went to the file: the save fails with the
    // reason and the file that stood there is left as it was.
    void failureAfterManyRowsKeepsTheOldFile()
    {
        {
            db::Database db(MyGlobal::DatabasePath);
            db::Transaction t(db);
            db::Statement q(db, QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"年度\", \"投资额1\") "
                                               "VALUES (?, '2005', ?)"));
            for (int i = 0; i < 20000; ++i) {
                q.reset();
                // Only the last of 20000 rows holds 1e18, too wide for the 投资额1 field. The failure
                // therefore comes after many rows are already in the file.
                q.bindAll({QStringLiteral("3%1").arg(i, 8, 10, QLatin1Char('0')), i == 19999 ? 1e18 : double(i)});
                q.exec();
            }
            t.commit();
        }
        const QString path = m_folder->filePath(QStringLiteral("work/old.dbf"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // A file already stands at the target. A failed save must leave its bytes as they were.
        old.write("the file that stood here");
        old.close();
        frmQuerySave w(m_folder->dialogs);
        choose(w, {QStringLiteral("项目编号"), QStringLiteral("投资额1")});
        setFormat(w, 1);
        child<QLineEdit>(&w, QStringLiteral("txtFilename"))->setText(path);
        click(&w, "cmdOK");
        QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("错误 - 保存查询结果"));
        QVERIFY2(m_folder->dialogs.last().message.text.contains(QStringLiteral("超出了字段“投资额1”的宽度")),
                 qPrintable(m_folder->dialogs.last().message.text));
        // The project that holds the value is named.
        QVERIFY2(m_folder->dialogs.last().message.text.startsWith(QStringLiteral("项目“300019999”：")),
                 qPrintable(m_folder->dialogs.last().message.text));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the file that stood here"));
        // Only the old file remains in work: the failed save left no temporary beside it.
        QCOMPARE(QDir(m_folder->filePath(QStringLiteral("work"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("old.dbf")});
    }

    void neverWritesOverTheDatabase_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        // Four ways to reach the database file: the same path, a path through "..", a link to the
        // file, and a path through a linked folder.
        QTest::newRow("same path, excel") << 0 << "Data/dbMORB.Mdb";
        QTest::newRow("through ..") << 2 << "work/../Data/./dbMORB.Mdb";
        QTest::newRow("through a link") << 1 << "work/link.dbf";
        QTest::newRow("through a linked folder") << 3 << "linked/dbMORB.Mdb";
    }
    void neverWritesOverTheDatabase()
    {
        QFETCH(int, mode);
        QFETCH(QString, name);
        // The links are made anew for each row, since every row starts in a fresh program folder.
        QVERIFY(QFile::link(m_folder->databasePath(), m_folder->filePath(QStringLiteral("work/link.dbf"))));
        QVERIFY(QFile::link(m_folder->filePath(QStringLiteral("Data")), m_folder->filePath(QStringLiteral("linked"))));
        const QByteArray before = hashOf(m_folder->databasePath());
        frmQuerySave w(m_folder->dialogs);
        choose(w, {QStringLiteral("项目编号")});
        setFormat(w, mode);
        child<QLineEdit>(&w, QStringLiteral("txtFilename"))->setText(m_folder->filePath(name));
        click(&w, "cmdOK");
        QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("错误 - 保存查询结果"));
        QVERIFY(m_folder->dialogs.last().message.text.contains(QStringLiteral("系统数据库")));
        QCOMPARE(hashOf(m_folder->databasePath()), before);
        // The link itself must still be a link, not replaced by a written file.
        QVERIFY(QFileInfo(m_folder->filePath(QStringLiteral("work/link.dbf"))).isSymLink());
    }

    void conditionsCannotWrite_data()
    {
        QTest::addColumn<QString>("condition");
        // Each row must be refused: an empty condition, a second statement, a subquery, another
        // table, a comment, and an unclosed quote.
        QTest::newRow("empty") << QString();
        QTest::newRow("second statement") << QStringLiteral("年度='2005'; DELETE FROM 申报书");
        QTest::newRow("subquery") << QStringLiteral("项目编号 IN (SELECT 项目编号 FROM 完成人员)");
        QTest::newRow("another table") << QStringLiteral("完成人员.姓名='张三'");
        QTest::newRow("comment") << QStringLiteral("年度='2005' -- x");
        QTest::newRow("broken quote") << QStringLiteral("年度='2005");
    }
    void conditionsCannotWrite()
    {
        QFETCH(QString, condition);
        MyGlobal::QueryCondition = condition;
        const QByteArray before = hashOf(m_folder->databasePath());
        frmQuerySave w(m_folder->dialogs);
        choose(w, {QStringLiteral("项目编号")});
        setFormat(w, 2);
        const QString path = m_folder->filePath(QStringLiteral("work/c.txt"));
        child<QLineEdit>(&w, QStringLiteral("txtFilename"))->setText(path);
        click(&w, "cmdOK");
        QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("错误 - 保存查询结果"));
        QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Critical);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(hashOf(m_folder->databasePath()), before);
        // The table still holds the three init projects, so nothing in the condition deleted a
        // row.
        QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\"")).toInt(), 3);
    }

    void readOnlyConnectionRefusesWrites()
    {
        // A read-only connection can count rows but cannot run a DELETE. A script that tries to
        // clear query_only before its DELETE is refused as well.
        db::Database ro(m_folder->databasePath(), db::Database::Access::ReadOnly);
        QCOMPARE(ro.scalar(QStringLiteral("SELECT count(*) FROM \"申报书\"")).toInt(), 3);
        QVERIFY_THROWS_EXCEPTION(db::DbError, ro.execute(QStringLiteral("DELETE FROM \"申报书\"")));
        QVERIFY_THROWS_EXCEPTION(db::DbError, ro.executeScript(QStringLiteral("PRAGMA query_only = 0; "
                                                                              "DELETE FROM \"申报书\"")));
        QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\"")).toInt(), 3);
    }

    void fileDialogSetsTheName()
    {
        frmQuerySave w(m_folder->dialogs);
        setFormat(w, 1);
        // The scripted dialogs return this path to the next save-file dialog.
        m_folder->dialogs.answerFile(m_folder->filePath(QStringLiteral("work/picked.dbf")));
        click(&w, "cmdFileName");
        QCOMPARE(m_folder->dialogs.last().kind, ScriptedDialogs::Kind::SaveFile);
        // With dBASE chosen, the dialog's filter offers *.dbf.
        QVERIFY(m_folder->dialogs.last().filter.contains(QStringLiteral("*.dbf")));
        QCOMPARE(child<QLineEdit>(&w, QStringLiteral("txtFilename"))->text(),
                 QDir::toNativeSeparators(m_folder->filePath(QStringLiteral("work/picked.dbf"))));
        // Cancelled: the name stays and nothing is shown.
        const int shown = int(m_folder->dialogs.shown().size());
        click(&w, "cmdFileName");
        // The only new entry is the file dialog itself, with no message box after it.
        QCOMPARE(int(m_folder->dialogs.shown().size()), shown + 1);
        QCOMPARE(child<QLineEdit>(&w, QStringLiteral("txtFilename"))->text(),
                 QDir::toNativeSeparators(m_folder->filePath(QStringLiteral("work/picked.dbf"))));
    }

    void previewOpensAWorkbookWithTheShownNames()
    {
        UrlCatcher catcher;
        // file URLs go to catcher only while the preview runs. The handler is removed right after
        // the click.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        frmQuerySave w(m_folder->dialogs);
        click(&w, "cmdAddAll");
        const int shown = int(m_folder->dialogs.shown().size());
        click(&w, "cmdExcel");
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(int(m_folder->dialogs.shown().size()), shown); // no box
        QCOMPARE(catcher.urls.size(), 1);
        const QString path = catcher.urls.first().toLocalFile();
        QVERIFY(path.endsWith(QStringLiteral(".xlsx")));
        QByteArray err;
        const QJsonArray sheets = python::json(kReadXlsx, {path}, &err).array();
        // The preview workbook is removed before any check, so a failure does not leave it behind.
        QFile::remove(path);
        QVERIFY2(sheets.size() == 1, err.constData());
        const QJsonArray rows = sheets[0][QStringLiteral("rows")].toArray();
        QCOMPARE(rows.size(), 3);
        const QJsonArray header = rows[0].toArray();
        // 36 columns run from A to Z (26) and then from AA to AJ (10).
        QCOMPARE(header.size(), 36); // columns A to Z, then AA to AJ
        QCOMPARE(header[3][1].toString(), QStringLiteral("项目名称"));
        QCOMPARE(header[25][3].toString(), QStringLiteral("Z"));
        QCOMPARE(header[35][3].toString(), QStringLiteral("AJ"));
        QCOMPARE(rows[1][3][1].toString(), QStringLiteral("大气环流研究"));
    }

    void previewWithoutAHandlerSaysSo()
    {
        // The offscreen platform has no program for .xlsx files.
        frmQuerySave w(m_folder->dialogs);
        choose(w, {QStringLiteral("项目编号")});
        click(&w, "cmdExcel");
        QCOMPARE(m_folder->dialogs.last().message.title, QStringLiteral("VELK"));
        QCOMPARE(m_folder->dialogs.last().message.icon, Dialogs::Icon::Critical);
        const QString text = m_folder->dialogs.last().message.text;
        QVERIFY(text.contains(QStringLiteral(".xlsx")));
        // The message ends with the workbook's path after its last line break, and that file is
        // removed.
        const qsizetype at = text.lastIndexOf(QStringLiteral("\n"));
        QFile::remove(QDir::fromNativeSeparators(text.mid(at + 1)));
    }

private:
    std::unique_ptr<TestProgramFolder> m_folder;

    // A save killed before its file is renamed into place: the temporary it wrote beside the target goes at the
    // next start (which removes what the record names), and the user's files there stay.
    void killedSaveLeavesNothing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("file");
        QTest::newRow("Excel") << 0 << "saved.xlsx";
        QTest::newRow("dBASE") << 1 << "saved.dbf";
        QTest::newRow("CSV") << 2 << "saved.txt";
    }
    // The process forks. The child's call hook kills it at the rename onto the target, after the
    // temporary is written, and the parent sees it end by SIGKILL.
    void killedSaveLeavesNothing()
    {
        QFETCH(int, mode);
        QFETCH(QString, file);
        QTemporaryDir target;
        const QString path = target.filePath(file);
        QFile mine(target.filePath(QStringLiteral("mine.txt")));
        QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
        mine.close();
        const pid_t pid = ::fork();
        if (pid == 0) {
            files::setCallHook([&](const char* call, const QString& at) {
                if (std::string_view(call) == "rename" && at == path)
                    ::kill(::getpid(), SIGKILL);
            });
            frmQuerySave w(m_folder->dialogs);
            choose(w, {QStringLiteral("项目编号"), QStringLiteral("项目名称")});
            setFormat(w, mode);
            child<QLineEdit>(&w, QStringLiteral("txtFilename"))->setText(path);
            click(&w, "cmdOK");
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // The folder holds two files: mine.txt and the temporary the killed save left.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // the temporary beside mine
        // removeLeft is run on the program folder and must remove every file it records. The
        // temporary in the target folder is one of them, and mine.txt is left with its bytes.
        QVERIFY(LeftTemporaries::removeLeft(m_folder->path()).notRemoved.isEmpty());
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("mine.txt")});
        QCOMPARE(fileBytes(target.filePath(QStringLiteral("mine.txt"))), QByteArray("mine"));
    }
};

QTEST_MAIN(TestQuerySaveWindow)
#include "tst_query_save_window.moc"
