// The table report as PDF, read back with pdftotext: titles, headers and rows in order, the headers again on
// every page, page numbers, cells that wrap, and a file that cannot be written.

#include "platform/report/PdfTextLayer.h"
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
    void textLayerHoldsIdeographsNotRadicals();
    void radicalsInTheTextLayerAreRenamed();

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

// Chinese fonts draw 目 and the Kangxi radical ⽬ with one glyph; the text layer names what was painted, so the
// saved file can be searched and copied.
void TestTableReport::textLayerHoldsIdeographsNotRadicals()
{
    report::TableReport r;
    r.titleLines = {QStringLiteral("OstrelHalvor成果奖励项目汇总表"),
                    QStringLiteral("推荐单位：省气象局        年度：2026")};
    r.columns = {{QStringLiteral("序号"), 800, Qt::AlignHCenter},
                 {QStringLiteral("项目名称"), 5200, Qt::AlignLeft},
                 {QStringLiteral("推荐等级"), 1000, Qt::AlignHCenter},
                 {QStringLiteral("成果类别"), 2000, Qt::AlignLeft}};
    // Names holding the characters whose radicals share their glyphs (目 自 用 页 among them), and a run of
    // neighbouring radicals' ideographs (一 丨 丶 丿 乙 亅) that could form a sequential range in the map.
    const QStringList names{QStringLiteral("自动气象站观测资料质量控制系统"), QStringLiteral("用户服务网页与手机应用"),
                            QStringLiteral("一丨丶丿乙亅二人儿入八冂目自用页"),
                            QStringLiteral("风云卫星火山灰监测与大气成分反演"),
                            QStringLiteral("长江流域面雨量预报方法研究")};
    for (int i = 0; i < names.size(); ++i)
        r.rows.append(
            {QString::number(10000 + i), names[i], QString::number(i % 3 + 1), QStringLiteral("业务技术开发")});
    const QString path = m_dir.filePath(QStringLiteral("search.pdf"));
    QVERIFY(report::writePdf(r, path));

    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    // The file's cross references still point at its objects: poppler would complain of a repaired file.
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (QChar c : text)
        QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF,
                 qPrintable(QStringLiteral("radical U+%1 in\n%2").arg(c.unicode(), 4, 16).arg(text)));
    QStringList wanted;
    for (const QString& line : std::as_const(r.titleLines))
        wanted += line.split(u' ', Qt::SkipEmptyParts);
    for (const report::Column& c : r.columns)
        wanted.append(c.title);
    for (const QString& name : names)
        wanted.append(name);
    wanted.append(QStringLiteral("页"));
    for (const QString& w : std::as_const(wanted))
        QVERIFY2(text.contains(w), qPrintable(w + QStringLiteral(" not in\n") + text));
}

// A face that shares glyphs between radicals and ideographs makes Qt name them by the radical; here the file is
// made so by hand (same-length replacements) and renamed back, sequential ranges included.
void TestTableReport::radicalsInTheTextLayerAreRenamed()
{
    report::TableReport r;
    r.titleLines = {QStringLiteral("汇总表")};
    r.columns = {{QStringLiteral("序号"), 800, Qt::AlignHCenter}, {QStringLiteral("项目名称"), 5200, Qt::AlignLeft}};
    // Twelve neighbouring code points drawn first in a row: the writer maps them with one sequential range.
    const QString run = QStringLiteral("一丁丂七丄丅丆万丈三上下");
    r.rows = {{QStringLiteral("1"), run}, {QStringLiteral("2"), QStringLiteral("目自用页")}};
    QByteArray pdf = report::toPdf(r);
    QVERIFY(!pdf.isEmpty());
    const QList<std::pair<QByteArray, QByteArray>> faults{
        {"<4E00>", "<2F00>"}, {"<76EE>", "<2F6C>"}, {"<81EA>", "<2F83>"}, {"<7528>", "<2F64>"}, {"<9875>", "<2EDA>"}};
    for (const auto& [ideograph, radical] : faults) {
        QVERIFY2(pdf.contains(ideograph), ideograph.constData());
        pdf.replace(ideograph, radical);
    }
    const auto textOf = [this](const QByteArray& bytes, QString* errors) {
        const QString path = m_dir.filePath(QStringLiteral("renamed.pdf"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        f.close();
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
        p.waitForFinished(60000);
        *errors = QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    QString errors;
    QVERIFY(textOf(pdf, &errors).contains(QString(QChar(0x2F6C))));

    QHash<char16_t, char16_t> names{{0x2F6C, 0x76EE}, {0x2F83, 0x81EA}, {0x2F64, 0x7528}, {0x2EDA, 0x9875}};
    for (char16_t k = 0; k < 12; ++k)
        names.insert(char16_t(0x2F00 + k), char16_t(0x4E00 + k));
    const QString text = textOf(report::withNamedRadicals(pdf, names), &errors);
    QCOMPARE(errors, QString()); // poppler finds every object where the cross references say
    QVERIFY2(text.contains(run), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("目自用页")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("汇总表")), qPrintable(text));
    // Nothing to rename: the same bytes.
    QCOMPARE(report::withNamedRadicals(pdf, {{0x2F99, 0x8C9D}}), pdf);
}

QTEST_MAIN(TestTableReport)
#include "tst_table_report.moc"
