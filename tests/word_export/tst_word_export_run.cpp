#include "ExportTestKit.h"

#include "word_export/frmConvert.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

using namespace docengine;

class TestExportRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WordApplication::setHeadless(true); }
    void cleanup() { WordApplication::quitAll(); }
    void fullProject();
};

void TestExportRun::fullProject()
{
    TestProgramFolder folder;
    exportkit::installTemplates(folder);
    exportkit::insertFullProject(QStringLiteral("202311001"));
    exportkit::writeSideFiles(folder, QStringLiteral("202311001"));
    MyGlobal::UserUnitName = QStringLiteral("某某单位");

    frmConvert w(folder.dialogs);
    w.cboYear->setCurrentText(QStringLiteral("2023"));
    w.cmdLoad->click();
    QVERIFY(w.cmdConvert->isEnabled());
    w.cmdConvert->click();
    for (const auto& s : folder.dialogs.shown())
        qDebug() << s.message.title << s.message.text;
    Document doc = exportkit::lastRunDocument();
    QVERIFY(!doc.isNull());
    const QStringList lines = doc.lines();
    for (int i = 0; i < lines.size(); ++i)
        qDebug().noquote() << i + 1 << lines[i];
}

QTEST_MAIN(TestExportRun)
#include "tst_word_export_run.moc"
