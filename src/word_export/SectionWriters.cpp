#include "word_export/SectionWriters.h"

#include "app/shared/MyGlobal.h"
#include "app/shared/SideFiles.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/docengine/WordApplication.h"
#include "word_export/ExportStore.h"
#include "word_export/ValueForms.h"

#include <QCoreApplication>
#include <QFileInfo>

using docengine::Movement;
using docengine::Selection;
using docengine::Unit;
using docengine::WordApplication;

namespace {

// A side file is present when the file system reports a file at exactly its path.
std::optional<QString> presentSideFile(const QString& programFolder, const QString& projectNo, SideFiles::Kind kind)
{
    const auto path = SideFiles::path(programFolder, projectNo, kind);
    if (!path || !QFileInfo(*path).isFile())
        return std::nullopt;
    return path;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Section 一

void SectionWriters::Page1(WordApplication& objWord)
{
    // Every operation and every value stands alone: a move or a read that fails is skipped and the next step
    // runs; a value that cannot be formed is typed as the empty text, never as a value of an earlier step.
    const auto step = [&](const std::function<void(Selection)>& op) {
        try {
            op(objWord.selection());
        } catch (const std::exception&) {
        }
    };
    const auto valueOf = [](const std::function<QString()>& read) -> QString {
        try {
            return read();
        } catch (const std::exception&) {
            return {};
        }
    };
    const ExportRecord& row = m_ctx.exportRow;
    const auto field = [&](const QString& name) { return valueOf([&] { return row.text(name); }); };
    const auto type = [&](const QString& value) { step([&](Selection s) { s.typeText(value); }); };
    const auto cells = [&](int count) { step([&](Selection s) { s.moveRight(Unit::Cell, count); }); };
    const auto lineEnd = [&] { step([&](Selection s) { s.endKey(Unit::Line); }); };
    const auto down = [&](int count) { step([&](Selection s) { s.moveDown(Unit::Line, count); }); };

    bool grassroots = false;
    try {
        grassroots = m_ctx.grassroots && m_ctx.grassroots();
    } catch (const std::exception&) {
    }
    if (grassroots) {
        // The unit's name over the text of the first line; the emptied paragraph stays below it.
        step([](Selection s) { s.homeKey(Unit::Line); });
        step([](Selection s) { s.endKey(Unit::Line, Movement::Extend); });
        step([](Selection s) { s.typeBackspace(); });
        step([](Selection s) { s.typeParagraph(); });
        step([](Selection s) { s.moveUp(Unit::Line, 1); });
        type(MyGlobal::UserUnitName);
    }

    // To the header row of the table, behind the five characters of "成果类别：".
    step([](Selection s) { s.homeKey(Unit::Line); });
    down(4);
    step([](Selection s) { s.homeKey(Unit::Line); });
    down(1);
    step([](Selection s) { s.moveRight(Unit::Character, 5); });

    type(field(QStringLiteral("成果类别")));
    cells(1);
    lineEnd();
    type(QString()); // 评审组 is not written: the cell keeps its label
    cells(1);
    lineEnd();
    type(field(QStringLiteral("项目编号")));
    down(1);
    type(field(QStringLiteral("中文名称")));
    down(1);
    type(field(QStringLiteral("英文名称")));
    down(1);
    type(field(QStringLiteral("主要完成人")));
    down(1);
    type(field(QStringLiteral("主要完成单位")));
    cells(2);
    type(field(QStringLiteral("推荐单位")));
    cells(2);
    type(valueOf([&] {
        return row.value(QStringLiteral("项目名称可否公布")).toBool() ? QStringLiteral("可") : QStringLiteral("否");
    }));
    down(1);
    type(valueOf(
        [&] { return row.text(QStringLiteral("密级")) + QLatin1Char(' ') + row.text(QStringLiteral("保密期限")); }));
    cells(2);
    type(field(QStringLiteral("推荐等级")));
    cells(2);
    type(field(QStringLiteral("审定等级")));
    cells(2);
    type(valueOf([&] {
        const QString level = row.text(QStringLiteral("基层奖励等级"));
        return ValueForms::leadingNumber(level) > 0 ? level : QString();
    }));
    down(1);
    type(field(QStringLiteral("主题词")));
    down(1);
    type(valueOf([&] {
        return ValueForms::taskSources(row.text(QStringLiteral("任务来源1")), row.text(QStringLiteral("任务来源2")),
                                       row.text(QStringLiteral("任务来源3")));
    }));
    down(1);
    type(valueOf(
        [&] { return ValueForms::plan(row.text(QStringLiteral("计划名称")), row.text(QStringLiteral("计划编号"))); }));

    // The investment block: three rows of unit and amount, then the total below the third amount.
    float total = 0;
    for (int i = 1; i <= 3; ++i) {
        cells(i == 1 ? 5 : 2);
        type(valueOf([&] {
            const QString unit = row.text(QStringLiteral("投资单位%1").arg(i));
            return unit.isEmpty() ? QStringLiteral(" ") : unit;
        }));
        const QString amount =
            valueOf([&] { return ValueForms::amountText(row.value(QStringLiteral("投资额%1").arg(i))); });
        total += float(ValueForms::leadingNumber(amount));
        cells(1);
        type(ValueForms::amountCell(amount));
    }
    down(1);
    type(ValueForms::totalCell(total));

    cells(2);
    lineEnd();
    type(valueOf([&] { return ValueForms::compactMonth(row.text(QStringLiteral("起始时间"))); }));
    cells(1);
    lineEnd();
    type(valueOf([&] { return ValueForms::compactMonth(row.text(QStringLiteral("截止时间"))); }));
}

// ---------------------------------------------------------------------------------------------------------------
// Text sections and side files

void SectionWriters::typeField(WordApplication& word, int lines, bool toLineEnd, const QString& field)
{
    Selection s = word.selection();
    s.moveDown(Unit::Line, lines);
    if (toLineEnd)
        s.endKey(Unit::Line);
    s.typeText(m_ctx.exportRow.text(field));
}

void SectionWriters::Page2(WordApplication& objWord)
{
    typeField(objWord, 7, false, QStringLiteral("项目简介"));
}

void SectionWriters::Page3(WordApplication& objWord)
{
    typeField(objWord, 8, false, QStringLiteral("立项背景"));
}

void SectionWriters::Page4(WordApplication& objWord)
{
    MyGlobal::CurrentItemId = m_ctx.projectNo;
    const auto file = presentSideFile(m_ctx.programFolder, m_ctx.projectNo, SideFiles::Kind::DetailContent);
    Selection s = objWord.selection();
    s.moveDown(Unit::Line, 6);
    if (file) {
        // The detailed-content file takes the place of the placeholder table under the selection.
        s.tables(1).select();
        s.tables(1).remove();
        s.insertFile(*file);
    } else {
        s.typeText(QString());
    }
}

void SectionWriters::Page5(WordApplication& objWord)
{
    typeField(objWord, 4, false, QStringLiteral("发现发明"));
    typeField(objWord, 4, true, QStringLiteral("保密要点"));
}

void SectionWriters::Page6(WordApplication& objWord)
{
    typeField(objWord, 5, true, QStringLiteral("综合比较"));
}

void SectionWriters::Page7(WordApplication& objWord)
{
    typeField(objWord, 7, true, QStringLiteral("应用效益"));
}

void SectionWriters::Page12(WordApplication& objWord)
{
    typeField(objWord, 3, false, QStringLiteral("推荐意见"));
}

void SectionWriters::Page9(WordApplication& objWord)
{
    typeField(objWord, 7, true, QStringLiteral("资料目录"));
}

void SectionWriters::Page13(WordApplication& objWord)
{
    MyGlobal::CurrentItemId = m_ctx.projectNo;
    const auto file = presentSideFile(m_ctx.programFolder, m_ctx.projectNo, SideFiles::Kind::Attachment);
    if (!file)
        return; // nothing is appended, not even a page break
    Selection s = objWord.selection();
    s.endKey(Unit::Story);
    s.insertBreak(docengine::BreakType::Page);
    s.insertFile(*file);
}

// ---------------------------------------------------------------------------------------------------------------
// Sections 四 to 六

void SectionWriters::findHeading(WordApplication& word, const QString& text, bool pumpEvents)
{
    // The line under the selection is not examined; the first line below it that contains the text is the
    // heading. The search ends at the end of the document, where a move down no longer moves; it then puts the
    // selection back on the line where it began, so that the writers after it still find their places.
    Selection s = word.selection();
    int searched = 0;
    for (;;) {
        if (pumpEvents)
            QCoreApplication::processEvents();
        if (s.moveDown(Unit::Line, 1) == 0) {
            s.moveUp(Unit::Line, searched);
            s.homeKey(Unit::Line);
            throw SectionNotFound(text);
        }
        ++searched;
        s.homeKey(Unit::Line);
        s.endKey(Unit::Line, Movement::Extend);
        if (s.text().contains(text))
            return;
    }
}

void SectionWriters::writeListTable(WordApplication& word, const QList<ExportRecord>& rows, const QStringList& columns,
                                    const QString& dateColumn)
{
    constexpr int DataRows = 4;
    const int n = std::min<int>(DataRows, rows.size());
    Selection s = word.selection();
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < columns.size(); ++c) {
            QString value = rows[i].text(columns[c]);
            if (columns[c] == dateColumn)
                value = ValueForms::dottedMonth(value);
            if (c > 0)
                s.moveRight(Unit::Cell, 1);
            s.typeText(value);
        }
        if (i + 1 < DataRows)
            s.moveRight(Unit::Cell, 1);
    }
    if (n < DataRows)
        s.moveDown(Unit::Line, DataRows - n);
}

void SectionWriters::Page8(WordApplication& objWord, const QString& cID)
{
    try {
        db::Database& db = *m_ctx.db;
        Selection s = objWord.selection();

        const QList<ExportRecord> awards = ExportStore::awards(db, cID);
        findHeading(objWord, QStringLiteral("曾获奖励情况"), true);
        s.moveDown(Unit::Line, 1);
        s.homeKey(Unit::Line);
        s.moveDown(Unit::Line, 2);
        writeListTable(objWord, awards,
                       {QStringLiteral("获奖时间"), QStringLiteral("获奖项目名称"), QStringLiteral("奖励名称"),
                        QStringLiteral("奖励等级"), QStringLiteral("授奖部门")},
                       QStringLiteral("获奖时间"));

        findHeading(objWord, QStringLiteral("项目评价情况"), true);
        s.moveDown(Unit::Line, 1);
        s.homeKey(Unit::Line);
        s.moveDown(Unit::Line, 2);
        const QList<ExportRecord> evaluations = ExportStore::evaluations(db, cID);
        writeListTable(objWord, evaluations,
                       {QStringLiteral("评价时间"), QStringLiteral("项目名称"), QStringLiteral("评价形式"),
                        QStringLiteral("评价水平"), QStringLiteral("组织评价单位")},
                       QStringLiteral("评价时间"));

        findHeading(objWord, QStringLiteral("申请、获得专利情况"), true);
        s.moveDown(Unit::Line, 1);
        s.homeKey(Unit::Line);
        const QList<ExportRecord> patents = ExportStore::patents(db, cID);
        s.moveDown(Unit::Line, 2);
        writeListTable(
            objWord, patents,
            {QStringLiteral("国别"), QStringLiteral("申请号"), QStringLiteral("专利号"), QStringLiteral("项目名称")},
            QString());
    } catch (const std::exception& e) {
        m_ctx.dialogs->critical(m_ctx.parent, describeFailure(e).description, QStringLiteral("数据转换错误在第8页 ！"));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Sections 七 and 八

QStringList SectionWriters::contributorValues(const ExportRecord& row)
{
    const auto t = [&](const char* field) { return row.text(QString::fromUtf8(field)); };
    return {
        t("姓名"),
        t("性别"),
        t("民族"),
        t("籍贯"),
        ValueForms::dottedMonth(t("出生年月")),
        t("政治面貌"),
        t("工作单位"),
        t("联系电话"),
        ValueForms::pair(t("通讯地址"), t("邮政编码")),
        t("家庭住址"),
        t("住宅电话"),
        t("电子信箱"),
        t("毕业学校"),
        t("文化程度"),
        t("学位"),
        ValueForms::pair(t("职务"), t("职称")),
        t("专业专长"),
        ValueForms::dottedMonth(t("毕业时间")),
        t("奖励荣誉"),
        ValueForms::contributorPeriod(t("起始时间"), t("截止时间")),
        t("主要贡献"),
    };
}

void SectionWriters::Page10(WordApplication& objWord)
{
    const QList<ExportRecord> rows = ExportStore::contributors(*m_ctx.db, m_ctx.projectNo);
    try {
        findHeading(objWord, QStringLiteral("主要完成人情况表"), false);
    } catch (const SectionNotFound& e) {
        // Reported once; the run goes on with the review sheets and the later sections.
        m_ctx.dialogs->critical(m_ctx.parent, runFailureText(describeFailure(e)), QStringLiteral("文件转换"));
        return;
    }
    Selection s = objWord.selection();
    s.homeKey(Unit::Line);
    if (rows.isEmpty()) {
        // The blank block stays; the selection goes to the line where the review sheets are pasted.
        s.moveDown(Unit::Line, 2);
        s.endKey(Unit::Line);
        s.moveDown(Unit::Line, 1);
        s.moveDown(Unit::Line, 21);
        return;
    }
    // The blank block (heading line included) stays on the clipboard until the last copy is pasted.
    for (int i = 0; i < 15; ++i)
        s.moveDown(Unit::Line, 1, Movement::Extend);
    s.copy();
    s.moveUp(Unit::Line, 1);
    s.homeKey(Unit::Line);
    FillContributorBlock(objWord, rows.first());
    for (int i = 1; i < rows.size(); ++i) {
        s.homeKey(Unit::Line);
        s.paste();
        s.moveUp(Unit::Line, 18);
        FillContributorBlock(objWord, rows[i]);
    }
}

void SectionWriters::FillContributorBlock(WordApplication& objWord, const ExportRecord& row)
{
    Selection s = objWord.selection();
    s.moveDown(Unit::Line, 1);
    s.endKey(Unit::Line);
    s.moveDown(Unit::Line, 1);
    s.moveRight(Unit::Character, 2);
    s.typeText(row.text(QStringLiteral("名次")));
    for (const QString& value : contributorValues(row)) {
        s.moveRight(Unit::Cell, 2);
        s.typeText(value);
    }
    s.moveDown(Unit::Line, 6);
}

void SectionWriters::Page11(WordApplication& objWord)
{
    const QList<ExportRecord> rows = ExportStore::units(*m_ctx.db, m_ctx.projectNo);
    Selection s = objWord.selection();
    if (rows.isEmpty()) {
        s.moveDown(Unit::Line, 1);
        s.endKey(Unit::Line);
        s.moveDown(Unit::Line, 1);
        s.moveDown(Unit::Line, 16);
        return;
    }
    s.homeKey(Unit::Line);
    for (int i = 0; i < 10; ++i)
        s.moveDown(Unit::Line, 1, Movement::Extend);
    s.copy();
    s.moveUp(Unit::Line, 1);
    s.homeKey(Unit::Line);
    s.moveDown(Unit::Line, 1);
    FillUnitBlock(objWord, rows.first());
    for (int i = 1; i < rows.size(); ++i) {
        s.homeKey(Unit::Line);
        s.paste();
        s.moveUp(Unit::Line, 13);
        FillUnitBlock(objWord, rows[i]);
    }
}

void SectionWriters::FillUnitBlock(WordApplication& objWord, const ExportRecord& row)
{
    try {
        Selection s = objWord.selection();
        s.moveDown(Unit::Line, 1);
        s.endKey(Unit::Line);
        s.moveDown(Unit::Line, 1);
        s.moveRight(Unit::Cell, 1);
        s.typeText(row.text(QStringLiteral("完成单位")));
        s.moveRight(Unit::Cell, 1);
        s.homeKey(Unit::Line);
        s.moveRight(Unit::Character, 1);
        s.typeText(row.text(QStringLiteral("名次")));
        struct Cell
        {
            QString value;
            bool smallFont;
        };
        const QList<Cell> cells{
            {row.text(QStringLiteral("单位性质")), false},
            {row.text(QStringLiteral("联系人")), false},
            {row.text(QStringLiteral("联系电话")), true},
            {row.text(QStringLiteral("传真")), false},
            {row.text(QStringLiteral("电子信箱")), true},
            {ValueForms::pair(row.text(QStringLiteral("通讯地址")), row.text(QStringLiteral("邮政编码"))), false},
            {row.text(QStringLiteral("主要贡献")), true},
        };
        for (const Cell& cell : cells) {
            s.moveRight(Unit::Cell, 2);
            if (cell.smallFont)
                s.font().setSize(10.5);
            s.typeText(cell.value);
        }
        s.moveDown(Unit::Line, 1);
    } catch (const std::exception& e) {
        // The rest of this block stays blank; Page11 goes on with the next unit from where the selection stands.
        m_ctx.dialogs->message(m_ctx.parent, {describeFailure(e).description, QStringLiteral("VELK"),
                                              Dialogs::Icon::None, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Review sheets and the application certificate

void SectionWriters::reportingStep(const QString& title, const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        m_ctx.dialogs->critical(m_ctx.parent, describeFailure(e).description, title);
    }
}

void SectionWriters::FillReviewSheet1(WordApplication& objWord, const ExportRecord& row)
{
    const QString title = QStringLiteral("完成人审查表1");
    const auto op = [&](const std::function<void(Selection)>& f) {
        reportingStep(title, [&] { f(objWord.selection()); });
    };
    const auto cells = [&](int n) { op([n](Selection s) { s.moveRight(Unit::Cell, n); }); };
    const auto chars = [&](int n) { op([n](Selection s) { s.moveRight(Unit::Character, n); }); };
    const auto lines = [&](int n) { op([n](Selection s) { s.moveDown(Unit::Line, n); }); };
    // Each value is read as a step of its own; when the reading fails the cell receives the empty text.
    const auto type = [&](const std::function<QString()>& read) {
        QString value;
        reportingStep(title, [&] { value = read(); });
        op([&](Selection s) { s.typeText(value); });
    };
    const auto plain = [&](const char* field) { return [&row, field] { return row.text(QString::fromUtf8(field)); }; };
    const auto month = [&](const char* field) {
        return [&row, field] { return ValueForms::dottedMonth(row.text(QString::fromUtf8(field))); };
    };

    lines(3);
    cells(1);
    type(plain("姓名"));
    cells(2);
    type(plain("职务"));
    cells(2);
    type(plain("职称"));
    cells(2);
    type(plain("所属司室"));
    cells(1);
    op([](Selection s) { s.endKey(Unit::Line); });
    chars(1);
    type(month("进入时间1"));
    chars(1);
    type(month("进入时间2"));
    cells(2);
    type(plain("项目名称"));
    cells(1);
    chars(2);
    type(month("起始时间"));
    chars(1);
    type(month("截止时间"));
    cells(2);
    type([this] { return m_ctx.exportCategory; });
    lines(2);
    type([&row] {
        const QString contribution = row.text(QStringLiteral("主要贡献"));
        return contribution == QStringLiteral("本人签字：") ? QString() : contribution;
    });
    lines(5);
    type(plain("司室意见"));
    lines(5);
    type(plain("局长意见"));
}

void SectionWriters::FillReviewSheet2(WordApplication& objWord, const ExportRecord& row)
{
    const QString title = QStringLiteral("完成人审查表2");
    const auto op = [&](const std::function<void(Selection)>& f) {
        reportingStep(title, [&] { f(objWord.selection()); });
    };
    const auto cells = [&](int n) { op([n](Selection s) { s.moveRight(Unit::Cell, n); }); };
    const auto chars = [&](int n) { op([n](Selection s) { s.moveRight(Unit::Character, n); }); };
    const auto lines = [&](int n) { op([n](Selection s) { s.moveDown(Unit::Line, n); }); };
    const auto type = [&](const std::function<QString()>& read) {
        QString value;
        reportingStep(title, [&] { value = read(); });
        op([&](Selection s) { s.typeText(value); });
    };
    const auto plain = [&](const char* field) { return [&row, field] { return row.text(QString::fromUtf8(field)); }; };
    const auto month = [&](const char* field) {
        return [&row, field] { return ValueForms::compactMonth(row.text(QString::fromUtf8(field))); };
    };

    lines(3);
    cells(1);
    type(plain("姓名"));
    cells(2);
    type(plain("职务"));
    cells(2);
    type(plain("职称"));
    cells(2);
    type(plain("所在单位"));
    cells(1);
    chars(2);
    type(month("起始时间"));
    chars(1);
    type(month("截止时间"));
    cells(2);
    type(plain("项目名称"));
    lines(3);
    type(plain("主要贡献"));
    lines(5);
    type(plain("单位意见"));
}

void SectionWriters::FillAppCertificate(WordApplication& objWord)
{
    const QString title = QStringLiteral("Error");
    const ExportRecord& row = m_ctx.exportRow;
    const auto op = [&](const std::function<void(Selection)>& f) {
        reportingStep(title, [&] { f(objWord.selection()); });
    };
    const auto lines = [&](int n) { op([n](Selection s) { s.moveDown(Unit::Line, n); }); };
    const auto type = [&](const std::function<QString()>& read) {
        QString value;
        reportingStep(title, [&] { value = read(); });
        op([&](Selection s) { s.typeText(value); });
    };
    const auto plain = [&](const char* field) { return [&row, field] { return row.text(QString::fromUtf8(field)); }; };

    lines(2);
    op([](Selection s) { s.moveRight(Unit::Cell, 1); });
    type(plain("项目名称"));
    lines(1);
    type(plain("推广单位"));
    lines(1);
    type(plain("通讯地址"));
    lines(1);
    type([&row] {
        return ValueForms::certificatePeriod(row.text(QStringLiteral("起始时间")),
                                             row.text(QStringLiteral("截止时间")));
    });
    lines(2);
    type(plain("年度"));
    lines(1);
    type(plain("新增产值"));
    lines(1);
    type(plain("新增利税"));
    lines(1);
    type(plain("增收节支总额"));
    lines(3);
    type(plain("推广应用情况"));
}
