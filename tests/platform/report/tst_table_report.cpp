// The table report as PDF, read back with pdftotext: titles, headers and rows in order, the headers again on
// every page, page numbers, cells that wrap, and a file that cannot be written.

#include "platform/report/TableReport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The text of a PDF file by poppler's pdftotext, one string per page.
QStringList pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

report::TableReport sample(int rows)
{
    report::TableReport r;
    r.titleLines = {QStringLiteral("成果奖励项目汇总表"), QStringLiteral("推荐单位：某某局")};
    r.columns = {{QStringLiteral("序号"), 600, Qt::AlignHCenter},
                 {QStringLiteral("项目名称"), 5200, Qt::AlignLeft},
                 {QStringLiteral("推荐等级"), 1000, Qt::AlignHCenter}};
    for (int i = 1; i <= rows; ++i)
        r.rows.append({QString::number(i), QStringLiteral("项目名称第%1号").arg(i, 3, 10, QLatin1Char('0')),
                       QString::number(i % 3 + 1)});
    return r;
}

// The row names found on a page, in the order they appear.
QStringList namesOn(const QString& page)
{
    QStringList names;
    static const QRegularExpression name(QStringLiteral("项目名称第\\d{3}号"));
    for (auto it = name.globalMatch(page); it.hasNext();)
        names.append(it.next().captured());
    return names;
}

} // namespace

class TestTableReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void onePageHoldsTitlesHeadersRowsAndPageNumber();
    void longReportRepeatsHeadersOnEveryPage();
    void emptyReportIsOnePageOfHeaders();
    void longCellWrapsInsteadOfBeingCut();
    void unwritableTargetKeepsNothingAndSaysWhy();

private:
    QTemporaryDir m_dir;
};

void TestTableReport::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext (poppler-utils) is not installed; run scripts/deps.sh");
}

void TestTableReport::onePageHoldsTitlesHeadersRowsAndPageNumber()
{
    const QString path = m_dir.filePath(QStringLiteral("one.pdf"));
    QString error;
    QVERIFY2(report::writePdf(sample(5), path, &error), qPrintable(error));
    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), 1);
    const QString& page = pages.first();
    QVERIFY(page.contains(QStringLiteral("成果奖励项目汇总表")));
    QVERIFY(page.contains(QStringLiteral("推荐单位：某某局")));
    QVERIFY(page.contains(QRegularExpression(QStringLiteral("序号\\s+项目名称\\s+推荐等级"))));
    QCOMPARE(namesOn(page), (QStringList{QStringLiteral("项目名称第001号"), QStringLiteral("项目名称第002号"),
                                         QStringLiteral("项目名称第003号"), QStringLiteral("项目名称第004号"),
                                         QStringLiteral("项目名称第005号")}));
    QVERIFY2(page.contains(QRegularExpression(QStringLiteral("第\\s*1\\s*页\\s*共\\s*1\\s*页"))), qPrintable(page));
    // The title comes before the headers, the headers before the first row.
    QVERIFY(page.indexOf(QStringLiteral("成果奖励项目汇总表")) < page.indexOf(QStringLiteral("序号")));
    QVERIFY(page.indexOf(QStringLiteral("序号")) < page.indexOf(QStringLiteral("项目名称第001号")));
}

void TestTableReport::longReportRepeatsHeadersOnEveryPage()
{
    const QString path = m_dir.filePath(QStringLiteral("long.pdf"));
    QVERIFY(report::writePdf(sample(200), path));
    const QStringList pages = pdfPages(path);
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));

    QStringList all;
    for (int n = 0; n < pages.size(); ++n) {
        const QString& page = pages[n];
        QVERIFY2(page.contains(QRegularExpression(QStringLiteral("序号\\s+项目名称\\s+推荐等级"))),
                 qPrintable(QStringLiteral("page %1 has no headers").arg(n + 1)));
        QVERIFY(page.contains(
            QRegularExpression(QStringLiteral("第\\s*%1\\s*页\\s*共\\s*%2\\s*页").arg(n + 1).arg(pages.size()))));
        // The titles stand on the first page only.
        QCOMPARE(page.contains(QStringLiteral("成果奖励项目汇总表")), n == 0);
        const QStringList names = namesOn(page);
        QVERIFY(!names.isEmpty());
        all += names;
    }
    QCOMPARE(all.size(), 200);
    for (int i = 0; i < 200; ++i)
        QCOMPARE(all[i], QStringLiteral("项目名称第%1号").arg(i + 1, 3, 10, QLatin1Char('0')));
}

void TestTableReport::emptyReportIsOnePageOfHeaders()
{
    const QString path = m_dir.filePath(QStringLiteral("empty.pdf"));
    QVERIFY(report::writePdf(sample(0), path));
    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().contains(QStringLiteral("推荐等级")));
    QVERIFY(pages.first().contains(QRegularExpression(QStringLiteral("第\\s*1\\s*页\\s*共\\s*1\\s*页"))));
}

void TestTableReport::longCellWrapsInsteadOfBeingCut()
{
    report::TableReport r = sample(0);
    const QString longName = QStringLiteral("气象").repeated(60) + QStringLiteral("末尾");
    r.rows = {{QStringLiteral("1"), longName, QStringLiteral("1")}, {QStringLiteral("2"), QStringLiteral("短"), {}}};
    const QString path = m_dir.filePath(QStringLiteral("wrap.pdf"));
    QVERIFY(report::writePdf(r, path));
    QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), 1);
    // The whole name is on the page, over several lines, and the next row follows it.
    QString joined = pages.first();
    joined.remove(QRegularExpression(QStringLiteral("[\\s1]")));
    QVERIFY(joined.contains(longName));
    QVERIFY(joined.indexOf(QStringLiteral("末尾")) < joined.indexOf(QStringLiteral("短")));
}

void TestTableReport::unwritableTargetKeepsNothingAndSaysWhy()
{
    const QString path = m_dir.filePath(QStringLiteral("missing/folder/out.pdf"));
    QString error;
    QVERIFY(!report::writePdf(sample(3), path, &error));
    QVERIFY(!QFile::exists(path));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(TestTableReport)
#include "tst_table_report.moc"
