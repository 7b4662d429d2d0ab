#pragma once

// Shared set-up of the Word-export tests: the templates built from their descriptions into a test program
// folder, a full fixture project, and reading back what a run left in the document window.

#include "TestProgramFolder.h"

#include "core/MyGlobal.h"
#include "platform/docengine/DocumentScript.h"
#include "platform/docengine/DocxWriter.h"
#include "platform/docengine/WordApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

namespace exportkit {

inline const QString MainTemplate = QStringLiteral("Halvor成果奖励推荐书.dot");
inline const QString Sheet1Template = QStringLiteral("完成人审查表1.dot");
inline const QString Sheet2Template = QStringLiteral("完成人审查表2.dot");

inline QString templateSource(const QString& name)
{
    return QStringLiteral(VELK_SOURCE_DIR "/resources/templates/") + name + QStringLiteral(".txt");
}

// Builds a document file from a document description.
inline void buildFromScript(const QString& scriptText, const QString& target)
{
    const docengine::ScriptResult r = docengine::parseDocumentScript(scriptText);
    docengine::writeDocx(r.tree, r.page, target);
}

inline void buildFromScriptFile(const QString& scriptPath, const QString& target)
{
    QFile f(scriptPath);
    if (!f.open(QIODevice::ReadOnly))
        QTest::qFail(qPrintable(QStringLiteral("cannot read ") + scriptPath), __FILE__, __LINE__);
    buildFromScript(QString::fromUtf8(f.readAll()), target);
}

// The three templates of the export in the folder's doc/.
inline void installTemplates(const TestProgramFolder& folder,
                             const QStringList& names = {MainTemplate, Sheet1Template, Sheet2Template})
{
    for (const QString& name : names)
        buildFromScriptFile(templateSource(name), folder.filePath(QStringLiteral("doc/") + name));
}

// A blank form (the main form or its supplementary sheets) built into the folder's doc/ as the build makes it:
// from its description, the descriptions it includes read beside it.
inline void installForm(const TestProgramFolder& folder, const QString& name)
{
    const QString source = templateSource(name);
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly))
        QTest::qFail(qPrintable(QStringLiteral("cannot read ") + source), __FILE__, __LINE__);
    const docengine::ScriptResult r =
        docengine::parseDocumentScript(QString::fromUtf8(f.readAll()), QFileInfo(source).absolutePath());
    docengine::writeDocx(r.tree, r.page, folder.filePath(QStringLiteral("doc/") + name));
}

// A certificate page laid out for the certificate filler and the certificate reader (no template file of the
// program holds one), built into the folder's doc/; returns its path. The heading is left-aligned: the filler
// moves down from the start of the page and must land in the first label cell.
inline QString installCertificateSheet(const TestProgramFolder& folder)
{
    const QString path = folder.filePath(QStringLiteral("doc/certificate.doc"));
    buildFromScript(QStringLiteral(R"(default font=宋体 size=10.5
p size=16 bold | 推广应用证明
p | （由应用单位填写）
table widths=4cm,12cm
  row
    cell | 项目名称
    cell |
  row
    cell | 推广单位
    cell |
  row
    cell | 通讯地址
    cell |
  row
    cell | 推广应用起止时间
    cell |
  row
    cell span=2 | 新增经济效益（万元）
  row
    cell | 年度
    cell |
  row
    cell | 新增产值
    cell |
  row
    cell | 新增利税
    cell |
  row
    cell | 增收节支总额
    cell |
  row
    cell span=2 | \n\n
end
)"),
                    path);
    return path;
}

} // namespace exportkit

namespace exportkit {

// Inserts one row into a table of the folder's database.
using ::insertRow;

inline QVariant null()
{
    return QVariant();
}

// The 申报书 fields of the full fixture project.
inline QVariantMap fullProjectFields()
{
    return {
        {QStringLiteral("年度"), QStringLiteral("2023")},
        {QStringLiteral("成果类别"), QStringLiteral("应用研究")},
        {QStringLiteral("类别编号"), QStringLiteral("11")},
        {QStringLiteral("评审组"), 3},
        {QStringLiteral("中文名称"), QStringLiteral("高原冻土路基稳定性监测技术研究")},
        {QStringLiteral("英文名称"), QStringLiteral("Permafrost Subgrade Stability Monitoring")},
        {QStringLiteral("主要完成人"), QStringLiteral("完成人01 完成人02 完成人03")},
        {QStringLiteral("主要完成单位"), QStringLiteral("完成单位01 完成单位02")},
        {QStringLiteral("推荐单位"), QStringLiteral("某某铁路局")},
        {QStringLiteral("项目名称可否公布"), 1},
        {QStringLiteral("密级"), QStringLiteral("秘密")},
        {QStringLiteral("保密期限"), QStringLiteral("五年")},
        {QStringLiteral("推荐等级"), QStringLiteral("1")},
        {QStringLiteral("审定等级"), QStringLiteral("2")},
        {QStringLiteral("基层奖励等级"), 2},
        {QStringLiteral("主题词"), QStringLiteral("冻土 路基 监测")},
        {QStringLiteral("任务来源1"), QStringLiteral("A.国家计划")},
        {QStringLiteral("任务来源2"), null()},
        {QStringLiteral("任务来源3"), QStringLiteral("C.部门计划")},
        {QStringLiteral("计划名称"), QStringLiteral("某某科技计划")},
        {QStringLiteral("计划编号"), QStringLiteral("N2020-01")},
        {QStringLiteral("投资单位1"), QStringLiteral("A.国家投资")},
        {QStringLiteral("投资额1"), 10.0},
        {QStringLiteral("投资单位2"), null()},
        {QStringLiteral("投资额2"), null()},
        {QStringLiteral("投资单位3"), QStringLiteral("C.自筹")},
        {QStringLiteral("投资额3"), 2.5},
        {QStringLiteral("起始时间"), QStringLiteral("2004-03-15")},
        {QStringLiteral("截止时间"), QStringLiteral("2006-12-01")},
        {QStringLiteral("项目简介"),
         QStringLiteral("简介第一段，说明项目所属领域。\r\n简介第二段，说明主要内容与特点。")},
        {QStringLiteral("立项背景"), QStringLiteral("背景第一段。\r\n背景第二段，说明存在的问题。")},
        {QStringLiteral("发现发明"), QStringLiteral("创新点一：监测方法。\r\n创新点二：预警模型。")},
        {QStringLiteral("保密要点"), QStringLiteral("监测算法的参数。")},
        {QStringLiteral("综合比较"), QStringLiteral("与国外同类技术相比，精度更高。\r\n成本更低。")},
        {QStringLiteral("应用效益"), QStringLiteral("已在三条线路推广应用。\r\n节约维修费用。")},
        {QStringLiteral("推荐意见"), QStringLiteral("同意推荐。\r\n建议授予一等奖。")},
        {QStringLiteral("资料目录"), QStringLiteral("1.鉴定证书；2.应用证明。")},
    };
}

inline QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The contributor of rank n; rank 15 has every field but its rank Null, unless every field is asked for.
inline QVariantMap contributorFields(const QString& projectNo, int n, bool everyField = false)
{
    QVariantMap m{{QStringLiteral("项目编号"), projectNo}, {QStringLiteral("名次"), n}};
    if (n == 15 && !everyField)
        return m;
    const QString k = two(n);
    m.insert(QVariantMap{
        {QStringLiteral("姓名"), QStringLiteral("完成人") + k},
        {QStringLiteral("性别"), n % 2 ? QStringLiteral("男") : QStringLiteral("女")},
        {QStringLiteral("民族"), QStringLiteral("汉族")},
        {QStringLiteral("籍贯"), QStringLiteral("籍贯") + k},
        {QStringLiteral("出生年月"), QStringLiteral("65-%1-01").arg(two(n % 12 + 1))},
        {QStringLiteral("政治面貌"), QStringLiteral("中共党员")},
        {QStringLiteral("工作单位"), QStringLiteral("某某研究院") + k},
        {QStringLiteral("联系电话"), QStringLiteral("010-600000") + k},
        {QStringLiteral("通讯地址"), QStringLiteral("北京市海淀区") + k + QStringLiteral("号")},
        {QStringLiteral("邮政编码"), QStringLiteral("1000") + k},
        {QStringLiteral("家庭住址"), QStringLiteral("北京市朝阳区") + k + QStringLiteral("号")},
        {QStringLiteral("住宅电话"), QStringLiteral("010-500000") + k},
        {QStringLiteral("电子信箱"), QStringLiteral("p") + k + QStringLiteral("@example.cn")},
        {QStringLiteral("毕业学校"), QStringLiteral("某某大学") + k},
        {QStringLiteral("文化程度"), QStringLiteral("研究生")},
        {QStringLiteral("学位"), QStringLiteral("博士")},
        {QStringLiteral("职务"), QStringLiteral("所长") + k},
        {QStringLiteral("职称"), n == 3 ? null() : QVariant(QStringLiteral("研究员"))},
        {QStringLiteral("专业专长"), QStringLiteral("冻土工程")},
        {QStringLiteral("毕业时间"), n % 2 ? QStringLiteral("1985") : QStringLiteral("1985-07-01")},
        {QStringLiteral("奖励荣誉"), QStringLiteral("省部级奖励") + k},
        {QStringLiteral("起始时间"), QStringLiteral("01-03-01")},
        {QStringLiteral("截止时间"), QStringLiteral("04-12-01")},
        {QStringLiteral("主要贡献"), QStringLiteral("完成人%1负责总体方案。\r\n并完成现场试验。").arg(k)},
    });
    return m;
}

inline QVariantMap unitFields(const QString& projectNo, int n)
{
    const QString k = two(n);
    return {
        {QStringLiteral("项目编号"), projectNo},
        {QStringLiteral("名次"), n},
        {QStringLiteral("完成单位"), QStringLiteral("完成单位") + k},
        {QStringLiteral("单位性质"), QStringLiteral("1.科研院所")},
        {QStringLiteral("联系人"), QStringLiteral("联系人") + k},
        {QStringLiteral("联系电话"), QStringLiteral("010-700000") + k},
        {QStringLiteral("传真"), QStringLiteral("010-800000") + k},
        {QStringLiteral("电子信箱"), QStringLiteral("u") + k + QStringLiteral("@example.cn")},
        {QStringLiteral("通讯地址"), QStringLiteral("北京市西城区") + k + QStringLiteral("号")},
        {QStringLiteral("邮政编码"), QStringLiteral("1000") + k},
        {QStringLiteral("主要贡献"), QStringLiteral("单位%1承担试验。\r\n提供场地。").arg(k)},
    };
}

// The award of row i (from 1): the first's time in the two-digit year form of older files, the second without its
// award's name.
inline QVariantMap awardFields(const QString& projectNo, int i)
{
    return {{QStringLiteral("项目编号"), projectNo},
            {QStringLiteral("获奖时间"), i == 1 ? QStringLiteral("03-05-12") : QStringLiteral("200%1").arg(i)},
            {QStringLiteral("获奖项目名称"), QStringLiteral("获奖项目%1").arg(i)},
            {QStringLiteral("奖励名称"), i == 2 ? null() : QVariant(QStringLiteral("科技进步奖"))},
            {QStringLiteral("奖励等级"), QString::number(i)},
            {QStringLiteral("授奖部门"), QStringLiteral("授奖部门%1").arg(i)}};
}

// The evaluation of row i (from 1).
inline QVariantMap evaluationFields(const QString& projectNo, int i)
{
    return {{QStringLiteral("项目编号"), projectNo},
            {QStringLiteral("评价时间"), QStringLiteral("200%1-05-01").arg(i)},
            {QStringLiteral("项目名称"), QStringLiteral("评价项目%1").arg(i)},
            {QStringLiteral("评价形式"), QStringLiteral("鉴定")},
            {QStringLiteral("评价水平"), QStringLiteral("国际先进")},
            {QStringLiteral("组织评价单位"), QStringLiteral("评价单位%1").arg(i)}};
}

// The patent of row i (from 1).
inline QVariantMap patentFields(const QString& projectNo, int i)
{
    return {{QStringLiteral("项目编号"), projectNo},
            {QStringLiteral("国别"), QStringLiteral("中国")},
            {QStringLiteral("申请号"), QStringLiteral("20041000%1").arg(i)},
            {QStringLiteral("专利号"), QStringLiteral("ZL20041000%1").arg(i)},
            {QStringLiteral("项目名称"), QStringLiteral("专利项目%1").arg(i)}};
}

// The first review sheet of row i (from 1): its dates in the two-digit year form of older files, a 成果类别 other
// than the project's (the sheet carries the project's).
inline QVariantMap reviewSheet1Fields(const QString& projectNo, int i)
{
    return {{QStringLiteral("项目编号"), projectNo},
            {QStringLiteral("姓名"), QStringLiteral("审查甲%1").arg(i)},
            {QStringLiteral("职务"), QStringLiteral("处长")},
            {QStringLiteral("职称"), QStringLiteral("高级工程师")},
            {QStringLiteral("所属司室"), QStringLiteral("科技司")},
            {QStringLiteral("进入时间1"), QStringLiteral("95-07-01")},
            {QStringLiteral("进入时间2"), QStringLiteral("2003-06-01")},
            {QStringLiteral("项目名称"), QStringLiteral("审查项目甲%1").arg(i)},
            {QStringLiteral("成果类别"), QStringLiteral("另一类别")},
            {QStringLiteral("起始时间"), QStringLiteral("01-03-01")},
            {QStringLiteral("截止时间"), QStringLiteral("04-12-01")},
            {QStringLiteral("主要贡献"), QStringLiteral("甲%1负责试验。").arg(i)},
            {QStringLiteral("司室意见"), QStringLiteral("同意%1。").arg(i)},
            {QStringLiteral("局长意见"), QStringLiteral("同意推荐%1。").arg(i)}};
}

// The second review sheet of row i (from 1): its dates in the two-digit year form of older files.
inline QVariantMap reviewSheet2Fields(const QString& projectNo, int i)
{
    return {{QStringLiteral("项目编号"), projectNo},
            {QStringLiteral("姓名"), QStringLiteral("审查乙%1").arg(i)},
            {QStringLiteral("职务"), QStringLiteral("局长")},
            {QStringLiteral("职称"), QStringLiteral("教授级高工")},
            {QStringLiteral("所在单位"), QStringLiteral("某某局%1").arg(i)},
            {QStringLiteral("起始时间"), QStringLiteral("01-03-01")},
            {QStringLiteral("截止时间"), QStringLiteral("04-12-01")},
            {QStringLiteral("项目名称"), QStringLiteral("审查项目乙%1").arg(i)},
            {QStringLiteral("主要贡献"), QStringLiteral("本人签字：")},
            {QStringLiteral("单位意见"), QStringLiteral("单位同意%1。").arg(i)}};
}

// The full fixture project: 15 contributors and 10 units (inserted out of rank order), 4 awards, 4 evaluations,
// 4 patents, two review sheets of each kind.
inline void insertFullProject(const QString& projectNo)
{
    insertProject(projectNo, fullProjectFields());
    for (int n : {2, 1, 3, 5, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
        insertRow(QStringLiteral("完成人员"), contributorFields(projectNo, n));
    for (int n : {3, 1, 2, 4, 5, 6, 7, 8, 9, 10})
        insertRow(QStringLiteral("完成单位"), unitFields(projectNo, n));
    for (int i = 1; i <= 4; ++i) {
        insertRow(QStringLiteral("曾获奖励情况"), awardFields(projectNo, i));
        insertRow(QStringLiteral("项目评价情况"), evaluationFields(projectNo, i));
        insertRow(QStringLiteral("申请获得专利情况"), patentFields(projectNo, i));
    }
    for (int i = 1; i <= 2; ++i) {
        insertRow(QStringLiteral("审查表1"), reviewSheet1Fields(projectNo, i));
        insertRow(QStringLiteral("审查表2"), reviewSheet2Fields(projectNo, i));
    }
}

// The detailed-content file as the editor makes it: one table whose first line is the subsection title.
inline const char* DetailFileScript = R"(default font=宋体 size=10.5
table widths=16cm
  row
    cell | 2．详细科学技术内容（总体思路、技术方案、实施效果）
  row
    cell | 总体思路：以监测为基础。
      p | 技术方案：布设传感器网络。
      p | 实施效果：预警准确。
end
)";

inline const char* AttachmentFileScript = R"(default font=宋体 size=10.5
p | 附件一：鉴定证书
p | 附件二：应用证明
)";

// Writes the two side files of a project into the folder's work/.
inline void writeSideFiles(const TestProgramFolder& folder, const QString& projectNo, bool detail = true,
                           bool attachment = true)
{
    if (detail)
        buildFromScript(QString::fromUtf8(DetailFileScript),
                        folder.filePath(QStringLiteral("work/") + projectNo + QStringLiteral("_详细科学技术内容.wrd")));
    if (attachment)
        buildFromScript(QString::fromUtf8(AttachmentFileScript),
                        folder.filePath(QStringLiteral("work/") + projectNo + QStringLiteral("_附件内容.wrd")));
}

// The document that the last run left open for the user (the active document of the last instance).
inline docengine::Document lastRunDocument()
{
    const QList<docengine::WordApplication> apps = docengine::WordApplication::instances();
    for (int i = apps.size() - 1; i >= 0; --i)
        if (apps[i].isRunning() && apps[i].documents().count() > 0)
            return apps[i].activeDocument();
    return {};
}

} // namespace exportkit

#include "word_export/frmConvert.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTreeWidget>

namespace exportkit {

// Runs 转换 in a fresh export window for the project numbered projectNo of the year 2023, in the given kind
// ("基层奖" when grassroots), and returns the document the run left open.
inline docengine::Document exportProject(TestProgramFolder& folder, const QString& projectNo, bool grassroots = true)
{
    frmConvert w(folder.dialogs);
    w.cboYear->setCurrentText(QStringLiteral("2023"));
    w.OptKind[grassroots ? 1 : 0]->setChecked(true);
    w.cmdLoad->click();
    for (int i = 0; i < w.lvw->topLevelItemCount(); ++i)
        if (w.lvw->topLevelItem(i)->text(1) == projectNo)
            w.lvw->setCurrentItem(w.lvw->topLevelItem(i));
    w.cmdConvert->click();
    return lastRunDocument();
}

// A new document in a headless application, from a template file or a description.
inline docengine::Document openTemplate(docengine::WordApplication& word, const QString& path)
{
    return word.documents().add(path);
}

// The index (0-based) of the first line equal to text at or after from, or -1.
inline int lineIndex(const QStringList& lines, const QString& text, int from = 0)
{
    for (int i = from; i < lines.size(); ++i)
        if (lines[i] == text)
            return i;
    return -1;
}

} // namespace exportkit
