// The blank-forms window frmPrtTable and the two blank forms the build makes from the template descriptions:
// both kinds of the main form in print preview beside the supplementary sheets, a missing form, and a blank
// form filled in by hand, which the Word import reads as it reads an exported document.

#include "ExportTestKit.h"
#include "Soffice.h"
#include "TestPart.h"

#include "db/Database.h"
#include "word_export/frmPrtTable.h"
#include "word_import/frmWordToDbs.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace docengine;

namespace {

const QString MainForm = QStringLiteral("Halvor成果奖励推荐书.doc");
const QString Supplement = QStringLiteral("Halvor成果奖励推荐书附表.doc");
const QString Caption = QStringLiteral("打印推荐书（空表）");

using exportkit::installForm;

// The lines and paragraphs of a document file, opened as a new document in an instance of its own.
struct Content
{
    QStringList lines;
    QStringList paragraphs;
};
Content contentOf(const QString& path)
{
    WordApplication word;
    Document doc = word.documents().add(path);
    Content c{doc.lines(), doc.paragraphs()};
    word.quit();
    return c;
}

QList<QPrintPreviewDialog*> previews()
{
    QList<QPrintPreviewDialog*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        found += w->findChildren<QPrintPreviewDialog*>(QStringLiteral("printPreview"));
    return found;
}

} // namespace

class TestBlankForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The forms open in document windows and the preview in a real print-preview dialog.
    void initTestCase() { WordApplication::setHeadless(false); }
    // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
    void init()
    {
        if (!runInTestPart())
            QSKIP("run by another part of this test");
    }
    void cleanup()
    {
        WordApplication::quitAll();
        QCoreApplication::processEvents();
    }

    void formsComeFromTheTemplateDescriptions();
    void opensWithTheFirstKindChosen();
    void opensBothFormsInPrintPreview_data();
    void opensBothFormsInPrintPreview();
    void eachPressStartsItsOwnInstance();
    void missingForm_data();
    void missingForm();
    void formsReadByLibreOffice_data();
    void formsReadByLibreOffice();
    void filledBlankFormImportsLikeAnExportedDocument();
};

void TestBlankForms::formsComeFromTheTemplateDescriptions()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    installForm(folder, MainForm);
    installForm(folder, Supplement);

    // The main form is the main template but for its one-line header and the empty detailed-content cell.
    const Content form = contentOf(folder.filePath(QStringLiteral("doc/") + MainForm));
    const Content dot = contentOf(folder.filePath(QStringLiteral("doc/") + exportkit::MainTemplate));
    QCOMPARE(form.lines.at(0), QStringLiteral("Ostrel"));
    QCOMPARE(form.lines.at(1), QStringLiteral("Halvor成果奖励推荐书"));
    QCOMPARE(form.lines.size(), dot.lines.size() - 1);
    QStringList expected = dot.lines.mid(2);
    const int placeholder =
        expected.indexOf(QStringLiteral("（此处为详细科学技术内容，由“详细科学技术内容”文档在转换时插入。）"));
    QVERIFY(placeholder > 0);
    expected[placeholder] = QString();
    QCOMPARE(form.lines.mid(1), expected);
    QVERIFY(!form.paragraphs.join(QString()).contains(QStringLiteral("转换时插入")));

    // The supplementary sheets: both review sheets and a certificate, each starting a page.
    const Content sheets = contentOf(folder.filePath(QStringLiteral("doc/") + Supplement));
    const Content sheet1 = contentOf(folder.filePath(QStringLiteral("doc/") + exportkit::Sheet1Template));
    const Content sheet2 = contentOf(folder.filePath(QStringLiteral("doc/") + exportkit::Sheet2Template));
    QCOMPARE(sheets.paragraphs.mid(0, sheet1.paragraphs.size()), sheet1.paragraphs);
    QCOMPARE(sheets.paragraphs.mid(sheet1.paragraphs.size(), sheet2.paragraphs.size()), sheet2.paragraphs);
    QCOMPARE(sheets.paragraphs.at(sheet1.paragraphs.size() + sheet2.paragraphs.size()), QStringLiteral("推广应用证明"));

    WordApplication word;
    Document doc = word.documents().add(folder.filePath(QStringLiteral("doc/") + Supplement));
    int pageStarts = 0;
    for (QTextBlock b = doc.textDocument()->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            ++pageStarts;
    QCOMPARE(pageStarts, 2);
}

void TestBlankForms::opensWithTheFirstKindChosen()
{
    TestProgramFolder folder;
    frmPrtTable w(folder.dialogs);
    QCOMPARE(w.windowTitle(), Caption);
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblTips1"))->text(),
             QStringLiteral("提示：两种推荐书类型的区别只是表头不同。"));
    QCOMPARE(w.findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(), QStringLiteral("选择推荐书类型"));
    auto* first = w.findChild<QRadioButton*>(QStringLiteral("OptKind_0"));
    auto* second = w.findChild<QRadioButton*>(QStringLiteral("OptKind_1"));
    QCOMPARE(first->text(), QStringLiteral("OstrelHalvor成果奖励推荐书"));
    QCOMPARE(second->text(), QStringLiteral("基层单位Halvor成果奖励推荐书（供参考）"));
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("cmdOK"))->text(), QStringLiteral("确定(&O)"));
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->text(), QStringLiteral("取消(&C)"));
    QVERIFY(first->isChecked());
    QVERIFY(!second->isChecked());
    QVERIFY(!(w.windowFlags() & Qt::WindowMinMaxButtonsHint));

    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(QApplication::focusWidget(), first);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    QVERIFY(!w.isVisible());
}

void TestBlankForms::opensBothFormsInPrintPreview_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("administration's form kept") << 0 << QStringLiteral("Ostrel");
    QTest::newRow("grass-roots form with the unit") << 1 << QStringLiteral("某某单位");
}

void TestBlankForms::opensBothFormsInPrintPreview()
{
    QFETCH(int, kind);
    QFETCH(QString, firstLine);
    TestProgramFolder folder;
    installForm(folder, MainForm);
    installForm(folder, Supplement);
    MyGlobal::UserUnitName = QStringLiteral("某某单位");
    const Content blankMain = contentOf(folder.filePath(QStringLiteral("doc/") + MainForm));
    const Content blankSheets = contentOf(folder.filePath(QStringLiteral("doc/") + Supplement));
    QVERIFY(WordApplication::instances().isEmpty());

    frmPrtTable w(folder.dialogs);
    w.show();
    QTest::mouseClick(w.findChild<QRadioButton*>(QStringLiteral("OptKind_%1").arg(kind)), Qt::LeftButton);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);

    QVERIFY(folder.dialogs.shown().isEmpty());
    QVERIFY(w.isVisible());
    const QList<WordApplication> apps = WordApplication::instances();
    QCOMPARE(apps.size(), 1);
    WordApplication word = apps.first();
    QVERIFY(word.isVisible());
    QVERIFY(word.printPreview());
    QCOMPARE(word.documents().count(), 2);

    // The supplementary sheets, unchanged, in a document of their own.
    Document sheets = word.documents().item(1);
    QCOMPARE(sheets.lines(), blankSheets.lines);
    QVERIFY(sheets.fullName().isEmpty());

    // The main form, active and new: only the text of its first line can differ, never the number of lines.
    Document main = word.activeDocument();
    QCOMPARE(main, word.documents().item(2));
    QVERIFY(main.fullName().isEmpty());
    const QStringList lines = main.lines();
    QCOMPARE(lines.size(), blankMain.lines.size());
    QCOMPARE(lines.first(), firstLine);
    QCOMPARE(lines.mid(1), blankMain.lines.mid(1));
    QCOMPARE(main.paragraphs().first(), firstLine);

    // Shown in a print preview over the main form, beside the document windows.
    const QList<QPrintPreviewDialog*> shown = previews();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first()->isVisible());
    QVERIFY(shown.first()->parentWidget()->windowTitle().contains(main.name()));
    shown.first()->close();
}

void TestBlankForms::eachPressStartsItsOwnInstance()
{
    TestProgramFolder folder;
    installForm(folder, MainForm);
    installForm(folder, Supplement);
    frmPrtTable w(folder.dialogs);
    auto* ok = w.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    const QList<WordApplication> apps = WordApplication::instances();
    QCOMPARE(apps.size(), 2);
    for (const WordApplication& a : apps)
        QCOMPARE(a.documents().count(), 2);
    for (QPrintPreviewDialog* p : previews())
        p->close();
}

void TestBlankForms::missingForm_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QStringList>("openedAndShown"); // first paragraphs of the documents left open
    QTest::newRow("supplementary sheets") << Supplement << QStringList{};
    QTest::newRow("main form") << MainForm << QStringList{QStringLiteral("Halvor成果奖励主要完成人审查表")};
}

void TestBlankForms::missingForm()
{
    QFETCH(QString, missing);
    QFETCH(QStringList, openedAndShown);
    TestProgramFolder folder;
    installForm(folder, MainForm);
    installForm(folder, Supplement);
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("doc/") + missing)));

    frmPrtTable w(folder.dialogs);
    w.show();
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);

    QCOMPARE(folder.dialogs.shown().size(), 1);
    const ScriptedDialogs::Shown& box = folder.dialogs.last();
    QCOMPARE(box.message.title, Caption);
    QCOMPARE(box.message.icon, Dialogs::Icon::Critical);
    QVERIFY2(box.message.text.contains(missing), qPrintable(box.message.text));
    QVERIFY(w.isVisible());

    // What was opened before the failure is shown, never left in an invisible instance; no preview.
    QStringList open;
    for (const WordApplication& a : WordApplication::instances()) {
        QVERIFY(a.isVisible());
        for (int i = 1; i <= a.documents().count(); ++i)
            open.append(a.documents().item(i).paragraphs().first());
    }
    QCOMPARE(open, openedAndShown);
    QVERIFY(previews().isEmpty());
}

// Each form in a row of its own: a conversion starts LibreOffice afresh, the longest step of this test.
void TestBlankForms::formsReadByLibreOffice_data()
{
    QTest::addColumn<bool>("sheets");
    QTest::newRow("main form") << false;
    QTest::newRow("sheets") << true;
}

void TestBlankForms::formsReadByLibreOffice()
{
    QFETCH(bool, sheets);
    if (soffice::path().isEmpty())
        QSKIP("LibreOffice is not installed");
    TestProgramFolder folder;
    installForm(folder, MainForm);
    installForm(folder, Supplement);
    QTemporaryDir out;
    const QString name = sheets ? Supplement : MainForm;
    // LibreOffice goes by the content; a copy named .docx keeps it from guessing the old binary format.
    const QString copy = out.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".docx"));
    QVERIFY(QFile::copy(folder.filePath(QStringLiteral("doc/") + name), copy));
    QVERIFY(soffice::convert(copy, QStringLiteral("pdf"), out.path()));
    auto pdfText = [&](const QString& base) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {out.filePath(base + QStringLiteral(".pdf")), QStringLiteral("-")});
        p.waitForFinished(60000);
        // pdftotext sets a blank between Latin and Chinese text; the comparisons leave blanks out.
        return QString::fromUtf8(p.readAllStandardOutput()).remove(QLatin1Char(' '));
    };
    if (!sheets) {
        const QString main = pdfText(QStringLiteral("Halvor成果奖励推荐书"));
        for (const char* text : {"Ostrel", "Halvor成果奖励推荐书", "一、项目基本情况", "七、主要完成人情况表",
                                 "八、主要完成单位情况表", "十一、附件"})
            QVERIFY2(main.contains(QString::fromUtf8(text)), text);
        return;
    }
    const QString sheetsText = pdfText(QStringLiteral("Halvor成果奖励推荐书附表"));
    for (const char* text :
         {"(该表适用于Ostrel机关工作人员)", "(该表适用于Ostrel基层单位司局级领导干部)", "推广应用证明"})
        QVERIFY2(sheetsText.contains(QString::fromUtf8(text)), text);
    QCOMPARE(sheetsText.count(QLatin1Char('\f')), 3); // three pages
}

namespace {

// The basic information of the project a person writes into the blank form, as the export would type it.
QVariantMap handProject()
{
    return {{QStringLiteral("成果类别"), QStringLiteral("应用研究")},
            {QStringLiteral("中文名称"), QStringLiteral("高原冻土路基稳定性监测技术研究")},
            {QStringLiteral("英文名称"), QStringLiteral("Permafrost Subgrade Stability Monitoring")},
            {QStringLiteral("主要完成人"), QStringLiteral("完成人01 完成人02")},
            {QStringLiteral("主要完成单位"), QStringLiteral("完成单位01")},
            {QStringLiteral("推荐单位"), QStringLiteral("某某铁路局")},
            {QStringLiteral("项目名称可否公布"), 1},
            {QStringLiteral("年度"), QStringLiteral("2023")}};
}

// Imports a document through the import window and returns the project's row; the project is then deleted
// again, so that the next import finds its number free.
QVariantMap importAndTakeBack(TestProgramFolder& folder, const QString& path, const QString& projectNo)
{
    {
        frmWordToDbs w(folder.dialogs);
        w.cboYear->setCurrentText(QStringLiteral("2023"));
        w.txtFile->setText(path);
        w.cmdConvert->click();
    }
    QVariantMap row;
    {
        db::Database db(MyGlobal::DatabasePath);
        db::Statement q(db, QStringLiteral("SELECT * FROM \"申报书\" WHERE \"项目编号\"=?"), {projectNo});
        if (q.next())
            for (int i = 0; i < q.columnCount(); ++i)
                row.insert(q.columnName(i), q.value(i));
    }
    execSql(QStringLiteral("DELETE FROM \"申报书\" WHERE \"项目编号\"=?"), {projectNo});
    WordApplication::quitAll();
    return row;
}

} // namespace

void TestBlankForms::filledBlankFormImportsLikeAnExportedDocument()
{
    // A person fills the grass-roots form: the unit over the header, then the basic information, moving
    // through the form as its lines and cells run; the form is saved.
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    installForm(folder, MainForm);
    MyGlobal::UserUnitName = QStringLiteral("某某单位");
    const QVariantMap project = handProject();
    auto value = [&](const char* field) { return project.value(QString::fromUtf8(field)).toString(); };
    const QString no = QStringLiteral("202311001");
    const QString filled = folder.filePath(QStringLiteral("filled.doc"));
    {
        WordApplication word;
        word.documents().add(folder.filePath(QStringLiteral("doc/") + MainForm));
        Selection s = word.selection();
        s.endKey(Unit::Line);
        s.homeKey(Unit::Line, Movement::Extend);
        s.typeText(MyGlobal::UserUnitName);
        s.homeKey(Unit::Story);
        // Down to the note above the table (the title lines are centred), to its start, into the header row.
        QCOMPARE(s.moveDown(Unit::Line, 3), 3);
        s.homeKey(Unit::Line);
        s.moveDown(Unit::Line, 1);
        s.endKey(Unit::Line);
        s.typeText(value("成果类别"));
        s.moveRight(Unit::Cell);
        s.endKey(Unit::Line);
        s.typeText(QStringLiteral("3"));
        s.moveRight(Unit::Cell);
        s.endKey(Unit::Line);
        s.typeText(no);
        s.moveRight(Unit::Cell, 3);
        s.typeText(value("中文名称"));
        s.moveRight(Unit::Cell, 2);
        s.typeText(value("英文名称"));
        s.moveRight(Unit::Cell, 2);
        s.typeText(value("主要完成人"));
        s.moveRight(Unit::Cell, 2);
        s.typeText(value("主要完成单位"));
        s.moveRight(Unit::Cell, 2);
        s.typeText(value("推荐单位"));
        s.moveRight(Unit::Cell, 2);
        s.typeText(QStringLiteral("可"));
        word.activeDocument().saveAs(filled);
        word.quit();
    }

    // What the import relies on: the title among lines 2 to 5, section 一's heading two lines above the
    // header row, each value in the cell after its label, every section heading on a line of its own.
    {
        WordApplication word;
        Document doc = word.documents().open(filled);
        const QStringList lines = doc.lines();
        QCOMPARE(lines.first(), QStringLiteral("某某单位"));
        QCOMPARE(lines.at(1), QStringLiteral("Halvor成果奖励推荐书"));
        const int heading = lines.indexOf(QStringLiteral("一、项目基本情况"));
        QCOMPARE(lines.at(heading + 2), QStringLiteral("成果类别：应用研究"));
        const QStringList paragraphs = doc.paragraphs();
        const int header = paragraphs.indexOf(QStringLiteral("成果类别：应用研究"));
        QVERIFY(header > 0);
        QCOMPARE(paragraphs.mid(header, 13),
                 (QStringList{QStringLiteral("成果类别：应用研究"), QStringLiteral("评审组：3"),
                              QStringLiteral("项目编号：") + no, QStringLiteral("项目名称"), QStringLiteral("中文"),
                              value("中文名称"), QStringLiteral("英文"), value("英文名称"),
                              QStringLiteral("主要完成人"), value("主要完成人"), QStringLiteral("主要完成单位"),
                              value("主要完成单位"), QStringLiteral("推荐单位")}));
        for (const char* h : {"二、项目简介", "三、项目详细技术内容及推荐理由", "四、本项目曾获奖励情况",
                              "五、本项目评价情况", "六、申请、获得专利情况", "七、主要完成人情况表",
                              "八、主要完成单位情况表", "九、推荐单位意见", "十、附件资料目录"})
            QVERIFY2(lines.contains(QString::fromUtf8(h)), h);
        word.quit();
    }

    // The same project exported as a grass-roots document and imported, then the filled form imported: the
    // two give the same project.
    insertProject(no, project);
    const QString exported = folder.filePath(QStringLiteral("exported.docx"));
    {
        Document doc = exportkit::exportProject(folder, no, true);
        QVERIFY(!doc.isNull());
        doc.saveAs(exported);
        WordApplication::quitAll();
    }
    execSql(QStringLiteral("DELETE FROM \"申报书\" WHERE \"项目编号\"=?"), {no});
    const QVariantMap fromExport = importAndTakeBack(folder, exported, no);
    const QVariantMap fromForm = importAndTakeBack(folder, filled, no);
    QVERIFY(!fromExport.isEmpty());
    QCOMPARE(fromForm, fromExport);
    for (auto it = project.begin(); it != project.end(); ++it)
        QCOMPARE(fromForm.value(it.key()).toString(), it.value().toString());
    QCOMPARE(MyGlobal::CurrentReviewGroup, QStringLiteral("3"));
}

QTEST_MAIN(TestBlankForms)
#include "tst_blank_forms.moc"
