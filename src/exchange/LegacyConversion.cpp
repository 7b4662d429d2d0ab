#include "exchange/LegacyConversion.h"

#include "core/MyGlobal.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "db/GroupedCommit.h"
#include "exchange/LegacyImportStore.h"
#include "values/AmountText.h"
#include "values/Blanks.h"
#include "values/DateText.h"
#include "values/Gbk.h"
#include "values/LongText.h"
#include "values/NumberText.h"
#include "values/PeriodText.h"
#include "values/QuotedText.h"
#include "values/SingleText.h"

#include <QDate>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const QString UnitTable = QStringLiteral("完成单位");
// How the unread dates name the project's own fields, and a contributor's period (起始时间 and 截止时间).
const QString ProjectWho = QStringLiteral("项目");
const QString Period = QStringLiteral("起止时间");

// The names of the lists in messages.
const QStringList ListNames = {QStringLiteral("申报书"), QStringLiteral("完成人员"), QStringLiteral("完成单位"),
                               QStringLiteral("投资单位"), QStringLiteral("推荐意见")};

// How a value of the old files becomes a field value.
enum class Rule {
    Text,      // as it stands
    AfterCode, // from the third character on ("01汉族" -> "汉族")
    TextDate,  // a date for a text field (textDate)
    DateValue, // a date for a date field (dateValue)
    Number,    // a number; not set when empty
    Whole,     // a whole number of 16 bits; not set when empty
};

// The columns of sb.dbf that go into a 申报书 field as they are or by a date or number rule. The others are
// composed in writeProject().
struct ColumnRule
{
    int column;
    const char* field;
    Rule rule;
};
const ColumnRule ProjectColumns[] = {
    {5, "密级", Rule::Text},
    {6, "中文名称", Rule::Text},
    {7, "英文名称", Rule::Text},
    {11, "计划编号", Rule::Text},
    {13, "起始时间", Rule::DateValue},
    {14, "截止时间", Rule::DateValue},
    {15, "用于生产时间", Rule::TextDate},
    {16, "成果类别", Rule::Text},
    {17, "成果进度", Rule::Text},
    {18, "论著公布时间", Rule::TextDate},
    {19, "公布方式", Rule::Text},
    {20, "鉴定单位", Rule::Text},
    {21, "鉴定时间", Rule::TextDate},
    {22, "推荐单位", Rule::Text},
    {23, "推荐日期", Rule::TextDate},
    {24, "基层申报等级", Rule::Number},
    {25, "基层奖励等级", Rule::Whole},
    {26, "主题词", Rule::Text},
    {27, "项目水平", Rule::Text},
    {40, "项目简介", Rule::Text},
    {41, "立项背景", Rule::Text},
    {42, "详细内容", Rule::Text},
    {43, "综合比较", Rule::Text},
    {44, "应用效益", Rule::Text},
    {45, "评审意见", Rule::Text},
    {46, "评审时间", Rule::TextDate},
    {47, "资料目录", Rule::Text},
};

// The 申报书 fields that writeProject() composes, in the order of ProjectField.
enum ProjectField {
    PNumber,
    PYear,
    PTask1,
    PTask2,
    PPlanName,
    PKindCode,
    PPublishable,
    PLevel,
    PApprovedLevel,
    POpinion,
    PPeople,
    PUnits,
    PInvestor1,
    PInvestor2,
    PInvestor3,
    PAmount1,
    PAmount2,
    PAmount3,
    PFieldCount
};
const char* const ProjectFieldNames[PFieldCount] = {
    "项目编号",         "年度",      "任务来源1", "任务来源2", "计划名称",   "类别编号",
    "项目名称可否公布", "推荐等级",  "审定等级",  "推荐意见",  "主要完成人", "主要完成单位",
    "投资单位1",        "投资单位2", "投资单位3", "投资额1",   "投资额2",    "投资额3"};

// The columns of sbry.dbf that go into one 完成人员 field each.
struct NamedRule
{
    const char* column;
    const char* field;
    Rule rule;
};
const NamedRule ContributorColumns[] = {
    {"SRMZ", "民族", Rule::AfterCode},     {"SRJG", "籍贯", Rule::Text},          {"SRCNY", "出生年月", Rule::TextDate},
    {"SRMM", "政治面貌", Rule::AfterCode}, {"SRDW", "工作单位", Rule::Text},      {"SRDH", "联系电话", Rule::Text},
    {"SRDH", "住宅电话", Rule::Text},      {"SRDZ", "通讯地址", Rule::Text},      {"SRYM", "邮政编码", Rule::Text},
    {"SRXDW", "家庭住址", Rule::Text},     {"SRXX", "毕业学校", Rule::Text},      {"SRWH", "文化程度", Rule::AfterCode},
    {"SRXW", "学位", Rule::AfterCode},     {"SRZW", "职务", Rule::AfterCode},     {"SRZC", "职称", Rule::AfterCode},
    {"SRYW", "专业专长", Rule::Text},      {"SRBSJ", "毕业时间", Rule::TextDate},
};

// The 完成人员 fields composed in convertContributors(), in the order of ContributorField.
enum ContributorField { CNumber, CName, CSex, CRank, CMail, CAwards, CStart, CEnd, CContribution, CFieldCount };
const char* const ContributorFieldNames[CFieldCount] = {"项目编号", "姓名",     "性别",     "名次",    "电子信箱",
                                                        "奖励荣誉", "起始时间", "截止时间", "主要贡献"};

// The dates of one run read once per distinct text: the same birth dates, periods and appraisal dates come back
// thousands of times in a large set.
class DateReader
{
public:
    values::FreeDate operator()(const QString& text)
    {
        auto it = m_read.constFind(text);
        if (it == m_read.cend())
            it = m_read.insert(text, values::readFreeDate(text));
        return *it;
    }

private:
    QHash<QString, values::FreeDate> m_read;
};

// A date of the old files for a text field: empty stays empty; a whole date is stored in the program's one form
// (yyyy-MM-dd) and a month alone as a month (yyyy-MM), which every reader of these fields takes: no day is made
// up. A text that names no date is kept as it is and *read turns false.
QString textDate(DateReader& dates, const QString& text, bool* read = nullptr)
{
    if (read)
        *read = true;
    if (values::trimBlanks(text).isEmpty())
        return text;
    const auto stored = dates(text).storedText();
    if (read)
        *read = stored.has_value();
    return stored.value_or(text);
}

// A date of the old files for a date field: Null when empty or when the text names no date. A date field holds a
// day, so for a month alone the month's first day is stored (then *dayAdded turns true), and the closing message
// names the text and the date stored for it.
QVariant dateValue(DateReader& dates, const QString& text, bool* dayAdded = nullptr)
{
    if (dayAdded)
        *dayAdded = false;
    if (values::trimBlanks(text).isEmpty())
        return {};
    const auto date = dates(text).wholeDate(values::MonthOnly::FirstDay, dayAdded);
    return date ? QVariant(*date) : QVariant();
}

// The value of a text by a rule; Null for the date rules when the text gives nothing to store.
QVariant byRule(DateReader& dates, const QString& text, Rule rule)
{
    switch (rule) {
    case Rule::Text:
        return text;
    case Rule::AfterCode:
        return text.mid(2);
    case Rule::TextDate:
        return text.trimmed().isEmpty() ? QVariant() : QVariant(textDate(dates, text));
    case Rule::DateValue:
        return dateValue(dates, text);
    case Rule::Number:
    case Rule::Whole:
        break;
    }
    return text;
}

// Every text of a project's rows in the encoding the database takes, made where the rows are composed, into one
// buffer that the rows own: the thread that writes then only binds them, and allocates nothing for them.
void toUtf8(LegacyConversion::Rows& rows)
{
    QList<QVariantList*> lists{&rows.project, &rows.units};
    for (QVariantList& row : rows.contributors)
        lists.append(&row);
    qsizetype room = 0;
    for (const QVariantList* list : std::as_const(lists))
        for (const QVariant& value : *list)
            if (value.typeId() == QMetaType::QString)
                room += static_cast<const QString*>(value.constData())->size() * 3 + 1;
    rows.utf8 = QByteArray(room, Qt::Uninitialized);
    char* at = rows.utf8.data();
    for (QVariantList* list : std::as_const(lists)) {
        for (QVariant& value : *list) {
            if (value.typeId() != QMetaType::QString)
                continue;
            const db::Utf8Text text = db::Utf8Text::encode(*static_cast<const QString*>(value.constData()), at);
            at += text.size;
            value = QVariant::fromValue(text);
        }
    }
}

} // namespace

LegacyConversionError::LegacyConversionError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {

// A memo's text beyond what the program keeps (values::LongTextChars characters) refuses its project, as a text too
// long for its field does: a project is not taken over cut short. who, when given, names the row's contributor.
void refuseOverLongMemo(const QString& field, const QString& text, const QString& who = {})
{
    if (!values::isOverLong(text))
        return;
    throw LegacyConversionError((who.isEmpty() ? QString() : who + QStringLiteral("的")) +
                                QStringLiteral("“%1”的内容太长（%2 个字符，最多 %3 个字符）：%4")
                                    .arg(field)
                                    .arg(text.size())
                                    .arg(values::LongTextChars)
                                    .arg(quotedValue(text)));
}

} // namespace

// Field positions are resolved here once, so that the walk over thousands of projects looks nothing up by name.
struct LegacyConversion::Plan
{
    struct Column
    {
        int source; // column of the list, or of sbry.dbf (-1 when the file lacks it)
        int field;  // position in the row's shape
        Rule rule;
        QString name; // the field, for messages
    };
    QList<Column> project;
    int projectField[PFieldCount];
    QList<Column> contributor;
    int contributorField[CFieldCount];
    int sbryName = -1;
    int sbrySex = -1;
    int sbryRank = -1;
    int sbryPeriod = -1;
    QList<int> sbryAwards;                       // SRJL1..3
    QList<int> sbryContribution;                 // SRGX1..14
    DateReader dates[LegacyConversion::Workers]; // each worker's own
};

LegacyConversion::LegacyConversion(db::Database& db, const LegacyLists& lists, const LegacyDbfSet::Table* contributors,
                                   bool convertYuan)
    : m_db(db), m_lists(lists), m_contributors(contributors), m_convertYuan(convertYuan),
      m_store(std::make_unique<LegacyImportStore>(db)), m_plan(std::make_unique<Plan>())
{
    // The four indexes are built side by side.
    const auto index = [this](int list) {
        const LegacyDbfSet::Rows& rows = m_lists.rows[list];
        ByNumber& byNumber = m_byNumber[list];
        byNumber.rows = &rows;
        byNumber.order.resize(size_t(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            byNumber.order[size_t(i)] = i;
            const QStringView number = rows.cell(i, 1);
            if (number.contains(QLatin1Char('?')) || number.contains(QChar(0xFFFD)))
                byNumber.owned.insert(i, LegacyDbfSet::listText(number.toString()));
        }
        std::sort(byNumber.order.begin(), byNumber.order.end(), [&byNumber](int a, int b) {
            const int c = byNumber.number(a).compare(byNumber.number(b));
            return c < 0 || (c == 0 && a < b);
        });
    };
    std::vector<std::thread> helpers;
    for (int list = LegacyLists::Contributors + 1; list < LegacyLists::Count; ++list)
        helpers.emplace_back(index, list);
    index(LegacyLists::Contributors);
    for (std::thread& t : helpers)
        t.join();

    m_unitSize = m_store->declaredSize(UnitTable, QStringLiteral("完成单位"));
    const LegacyImportStore::Shape& project = m_store->projectShape();
    for (const ColumnRule& c : ProjectColumns) {
        const QString name = QString::fromUtf8(c.field);
        m_plan->project.append({c.column, project.at(name), c.rule, name});
    }
    for (int f = 0; f < PFieldCount; ++f)
        m_plan->projectField[f] = project.at(QString::fromUtf8(ProjectFieldNames[f]));

    const LegacyImportStore::Shape& person = m_store->contributorShape();
    for (int f = 0; f < CFieldCount; ++f)
        m_plan->contributorField[f] = person.at(QString::fromUtf8(ContributorFieldNames[f]));
    if (m_contributors) {
        // A file without a column that is read is not the old program's contributor file: its records would
        // replace the projects' contributors with blank ones.
        const auto column = [&](const QString& name) {
            const int field = m_contributors->fieldIndex(name);
            if (field < 0)
                throw LegacyConversionError(QStringLiteral("完成人员文件中没有字段“%1”").arg(name));
            return field + 1;
        };
        m_plan->sbryName = column(QStringLiteral("SCNAME"));
        m_plan->sbrySex = column(QStringLiteral("SRXB"));
        m_plan->sbryRank = column(QStringLiteral("SRMC"));
        for (const NamedRule& c : ContributorColumns) {
            const QString name = QString::fromUtf8(c.field);
            m_plan->contributor.append({column(QString::fromLatin1(c.column)), person.at(name), c.rule, name});
        }
        m_plan->sbryPeriod = column(QStringLiteral("SRSJ"));
        for (int p = 1; p <= 3; ++p)
            m_plan->sbryAwards.append(column(QStringLiteral("SRJL%1").arg(p)));
        for (int p = 1; p <= 14; ++p)
            m_plan->sbryContribution.append(column(QStringLiteral("SRGX%1").arg(p)));
    }
}

LegacyConversion::~LegacyConversion() = default;

QStringView LegacyConversion::ByNumber::number(int row) const
{
    if (!owned.isEmpty())
        if (const auto it = owned.constFind(row); it != owned.cend())
            return *it;
    return rows->cell(row, 1);
}

QList<int> LegacyConversion::ByNumber::value(const QString& id) const
{
    QList<int> found;
    auto it = std::lower_bound(order.begin(), order.end(), QStringView(id),
                               [this](int row, QStringView number) { return this->number(row) < number; });
    for (; it != order.end() && number(*it) == id; ++it)
        found.append(*it);
    return found;
}

QString LegacyConversion::yearOfNumber(const QString& id)
{
    const qint64 n = qint64(textNumber(id.left(2)));
    return QString::number(n > 80 ? 1900 + n : 2000 + n);
}

QString LegacyConversion::column(int list, int row, int k) const
{
    const LegacyDbfSet::Rows& rows = m_lists.rows[list];
    if (k >= rows.columns())
        throw LegacyConversionError(QStringLiteral("%1 文件的列数不够：缺少第 %2 列").arg(ListNames[list]).arg(k));
    if (const auto& memos = m_lists.memos[list]; memos && memos->holds(k)) {
        QString text;
        QString error;
        if (!memos->text(m_lists.records[list].at(row), k, &text, &error))
            throw LegacyConversionError(error);
        return LegacyDbfSet::listText(text);
    }
    return LegacyDbfSet::listText(rows.cell(row, k).toString());
}

void LegacyConversion::convert(int position, const QString& id, const QString& year)
{
    write(id, compose(position, id, year));
}

LegacyConversion::Rows LegacyConversion::compose(int position, const QString& id, const QString& year, int worker)
{
    Q_ASSERT(worker >= 0 && worker < Workers);
    Rows rows;
    QString names;
    QList<LegacyUnreadDate> contributorDates;
    rows.replaceContributors = !m_lists.rows[LegacyLists::Contributors].isEmpty();
    if (rows.replaceContributors)
        composeContributors(worker, id, names, rows.contributors, contributorDates);
    rows.project = composeProject(worker, position, id, year, names, rows.unreadDates);
    rows.unreadDates += contributorDates;
    rows.replaceUnits = !m_lists.rows[LegacyLists::Units].isEmpty();
    if (rows.replaceUnits)
        rows.units = composeUnits(id);
    toUtf8(rows);
    return rows;
}

void LegacyConversion::write(const QString& id, const Rows& rows)
{
    db::Transaction project(m_db);
    writeInto(id, rows);
    project.commit();
}

void LegacyConversion::writeInto(const QString& id, const Rows& rows)
{
    if (rows.replaceContributors) {
        m_store->deleteContributors(id);
        for (const QVariantList& row : rows.contributors)
            m_store->insertContributor(row);
    }
    m_store->deleteProjectRows(id);
    m_store->insertProject(id, rows.project);
    if (rows.replaceUnits) {
        m_store->deleteUnits(id);
        for (int rank = 0; rank < rows.units.size(); ++rank)
            m_store->insertUnit(id, rank + 1, rows.units[rank]);
    }
}

void LegacyConversion::composeContributors(int worker, const QString& id, QString& names, QList<QVariantList>& rows,
                                           QList<LegacyUnreadDate>& unread)
{
    if (!m_contributors)
        return;

    Plan& plan = *m_plan;
    DateReader& dates = plan.dates[worker];
    const LegacyImportStore::Shape& shape = m_store->contributorShape();
    const LegacyDbfSet::Table& table = *m_contributors;
    for (int i : m_byNumber[LegacyLists::Contributors].value(id)) {
        if (i >= table.rows.size())
            break;
        // The file's values as valueText gives them; an empty text is no value. Row i is record i.
        const auto text = [&](int column) -> QString {
            if (column < 0)
                return {};
            if (table.memos && table.memos->holds(column)) {
                QString memo;
                QString error;
                if (!table.memos->text(i, column, &memo, &error))
                    throw LegacyConversionError(error);
                return memo;
            }
            return table.rows.cell(i, column).toString();
        };
        const auto joined = [&](const QList<int>& columns) {
            QString all;
            for (int c : columns)
                all += text(c);
            return all;
        };

        QVariantList row = shape.emptyRow();
        const int* f = plan.contributorField;
        QString who;
        const auto contributor = [&] {
            if (who.isEmpty()) {
                const int rank = row[f[CRank]].isNull() ? 0 : row[f[CRank]].toInt();
                who = (rank > 0 ? QStringLiteral("第%1完成人").arg(rank) : QStringLiteral("完成人")) +
                      row[f[CName]].toString();
            }
            return who;
        };
        // A value that does not fit its field leaves the field unset; the contributor is still added. A memo's
        // text beyond what the program keeps refuses the project, as the project's own texts do.
        const auto set = [&](int at, const QVariant& value) {
            if (value.isNull())
                return;
            if (shape.sizes[at] > 0 && !values::fitsGbk(value.toString(), shape.sizes[at]))
                return;
            if (shape.sizes[at] <= 0 && value.typeId() == QMetaType::QString && values::isOverLong(value.toString()))
                refuseOverLongMemo(shape.fields[at], value.toString(), contributor());
            row[at] = value;
        };
        // A date text that gives no date is kept where it fits, and named in the run's result. The two halves of
        // a period without a separator are the same text, named once.
        const auto setDate = [&](int at, const QString& value, const QString& field) {
            if (value.trimmed().isEmpty())
                return;
            bool read = true;
            set(at, textDate(dates, value, &read));
            if (read)
                return;
            LegacyUnreadDate date{contributor(), field, values::trimBlanks(value), !row[at].isNull()};
            if (unread.isEmpty() || unread.constLast() != date)
                unread.append(std::move(date));
        };

        set(f[CNumber], id);
        if (const QString name = text(plan.sbryName); !name.isEmpty())
            set(f[CName], name);
        names += QLatin1Char(' ') + row[f[CName]].toString();
        set(f[CSex], text(plan.sbrySex).contains(QStringLiteral("女")) ? QStringLiteral("女") : QStringLiteral("男"));
        // The rank by the one number rule; a text that holds no whole number of 16 bits leaves it empty, named
        // by what it holds: no number, a fraction (never rounded) or a number out of range.
        if (const QString rank = values::trimBlanks(text(plan.sbryRank)); !rank.isEmpty()) {
            const values::WholeReading n = values::wholeNumberInText(rank, SmallestWhole, LargestWhole);
            if (n.value)
                set(f[CRank], int(*n.value));
            else
                unread.append({QStringLiteral("完成人") + row[f[CName]].toString(),
                               QStringLiteral("名次"),
                               rank,
                               false,
                               {},
                               true,
                               n.fault});
        }
        for (const Plan::Column& c : plan.contributor) {
            const QString v = text(c.source);
            if (v.isEmpty())
                continue;
            if (c.rule == Rule::TextDate)
                setDate(c.field, v, c.name);
            else
                set(c.field, byRule(dates, v, c.rule));
        }
        set(f[CMail], QString(QLatin1String("")));
        set(f[CAwards], joined(plan.sbryAwards));
        if (const QString period = text(plan.sbryPeriod); !period.trimmed().isEmpty()) {
            // The one period rule. A period that gives no date on either side, or one date without a separator,
            // is kept whole in both fields as the file holds it (named once, as it is not read).
            const values::Period read = values::readPeriod(period);
            const auto isDate = [](const QString& side) {
                return values::readFreeDate(side).kind != values::FreeDate::None;
            };
            const bool dated = isDate(read.start) || isDate(read.end.value_or(QString()));
            const QString start = dated ? read.start : period;
            const QString end = dated ? read.end.value_or(read.start) : period;
            setDate(f[CStart], start, Period);
            setDate(f[CEnd], end, Period);
            if (dated && !read.leftover.isEmpty())
                unread.append({.who = contributor(),
                               .field = Period,
                               .text = values::trimBlanks(period),
                               .leftover = read.leftover});
        }
        set(f[CContribution], joined(plan.sbryContribution));
        rows.append(std::move(row));
    }
}

QVariantList LegacyConversion::composeProject(int worker, int position, const QString& id, const QString& year,
                                              const QString& names, QList<LegacyUnreadDate>& unread)
{
    Plan& plan = *m_plan;
    DateReader& dates = plan.dates[worker];
    const int* f = plan.projectField;
    const LegacyImportStore::Shape& shape = m_store->projectShape();
    // The record's memo texts are read together when the first of them is wanted; should that fail, each is
    // read on its own, which names the fault.
    const auto& memos = m_lists.memos[LegacyLists::Projects];
    std::optional<QStringList> memoTexts;
    const auto c = [&](int k) {
        if (memos && memos->holds(k) && k < m_lists.rows[LegacyLists::Projects].columns()) {
            if (!memoTexts) {
                memoTexts.emplace();
                if (!memos->texts(m_lists.records[LegacyLists::Projects].at(position), &*memoTexts))
                    memoTexts->clear();
            }
            if (!memoTexts->isEmpty())
                return LegacyDbfSet::listText(memoTexts->at(memos->columns.indexOf(k)));
        }
        return column(LegacyLists::Projects, position, k);
    };
    QVariantList row = shape.emptyRow();
    // Texts of the project row must fit their fields: a project is not taken over cut short.
    const auto set = [&](int at, const QVariant& value) {
        if (value.typeId() == QMetaType::QString) {
            const int size = shape.sizes[at];
            if (size > 0 && !values::fitsGbk(value.toString(), size))
                throw LegacyConversionError(QStringLiteral("“%1”的内容太长（字段长 %2 字节）：%3")
                                                .arg(shape.fields[at])
                                                .arg(size)
                                                .arg(quotedValue(value.toString())));
            if (size <= 0)
                refuseOverLongMemo(shape.fields[at], value.toString());
        }
        row[at] = value;
    };
    const auto codeName = [&](const QString& text, bool investor) -> QVariant {
        if (text.size() <= 2)
            return {};
        const auto entry = investor ? m_store->investor(text.left(2)) : m_store->taskSource(text.left(2));
        return entry.value_or(investor ? QStringLiteral("J.其他") : QStringLiteral("M.其他"));
    };

    set(f[PNumber], id);
    set(f[PYear], year.trimmed());
    for (const Plan::Column& col : plan.project) {
        const QString text = c(col.source);
        if (col.rule == Rule::Number || col.rule == Rule::Whole) {
            // Read by the one number rule; a text that holds no number (or none the field holds) leaves the field
            // empty and is named, as a date is.
            const QString trimmed = values::trimBlanks(text);
            if (trimmed.isEmpty())
                continue;
            if (col.rule == Rule::Whole) {
                const values::WholeReading n = values::wholeNumberInText(trimmed, SmallestWhole, LargestWhole);
                if (n.value)
                    set(col.field, int(*n.value));
                else
                    unread.append({ProjectWho, col.name, trimmed, false, {}, true, n.fault});
                continue;
            }
            const auto n = values::numberInText(trimmed);
            if (!n) {
                unread.append({ProjectWho, col.name, trimmed, false, {}, true});
                continue;
            }
            set(col.field, *n);
        } else if (col.rule == Rule::TextDate) {
            bool read = true;
            set(col.field, textDate(dates, text, &read)); // an empty date stays an empty text
            if (!read)
                unread.append({ProjectWho, col.name, values::trimBlanks(text), true});
        } else {
            bool dayAdded = false;
            const QVariant value =
                col.rule == Rule::DateValue ? dateValue(dates, text, &dayAdded) : byRule(dates, text, col.rule);
            set(col.field, value);
            if (col.rule == Rule::DateValue && value.isNull() && !values::trimBlanks(text).isEmpty())
                unread.append({ProjectWho, col.name, values::trimBlanks(text), false});
            else if (dayAdded)
                unread.append({ProjectWho, col.name, values::trimBlanks(text), true, value.toDate()});
        }
    }
    if (const QVariant v = codeName(c(8), false); !v.isNull())
        set(f[PTask1], v);
    if (const QVariant v = codeName(c(9), false); !v.isNull())
        set(f[PTask2], v);
    set(f[PPlanName], c(10) + QLatin1Char(' ') + c(11));
    set(f[PKindCode], c(16).left(2));
    set(f[PPublishable], !c(18).isEmpty());

    // Recommendation data: the project's first row of the 推荐意见 list.
    const QList<int> opinions = m_byNumber[LegacyLists::Opinions].value(id);
    if (!opinions.isEmpty()) {
        const int r = opinions.first();
        set(f[PLevel], column(LegacyLists::Opinions, r, 4));
        set(f[PApprovedLevel], column(LegacyLists::Opinions, r, 6));
        set(f[POpinion], column(LegacyLists::Opinions, r, 12));
    } else {
        set(f[PLevel], QString(QLatin1String("")));
        set(f[PApprovedLevel], QString(QLatin1String("")));
    }

    // The names of contributors and units, each after a blank, kept to half the field's size in characters.
    const auto half = [&](int at) { return importCharLimit(shape.sizes[at]); };
    set(f[PPeople], names.left(half(f[PPeople])));
    QString units;
    for (int r : m_byNumber[LegacyLists::Units].value(id))
        units += QLatin1Char(' ') + column(LegacyLists::Units, r, 2);
    set(f[PUnits], units.left(half(f[PUnits])));

    // Investing bodies: the project's first three rows of the 投资单位 list fill the slots 1 to 3.
    const QList<int> investors = m_byNumber[LegacyLists::Investors].value(id);
    for (int slot = 0; slot < 3; ++slot) {
        double amount = 0;
        if (slot < investors.size()) {
            const int r = investors[slot];
            if (const QVariant v = codeName(column(LegacyLists::Investors, r, 2), true); !v.isNull())
                set(f[PInvestor1 + slot], v);
            // The amount by the one amount rule, its unit word read ("250000元", "25万元"), a bare number in 元 as
            // the old files hold it; in 万元 when the user asked for the conversion, else in 元; within the two
            // decimals the editor shows, so that a query for the amount shown finds it. An empty text is 0; one
            // that holds no number, or one beyond the range of every door, leaves the amount empty and is named;
            // so is one that the two decimals change ("123元" is 0.01 in 万元), stored rounded.
            const QString text = values::trimBlanks(column(LegacyLists::Investors, r, 3));
            if (!text.isEmpty()) {
                const values::AmountUnit unit =
                    m_convertYuan ? values::AmountUnit::TenThousandYuan : values::AmountUnit::Yuan;
                const values::AmountReading n = values::readAmount(text, unit, values::AmountUnit::Yuan);
                const QString field = shape.fields[f[PAmount1 + slot]];
                if (!n.value) {
                    LegacyUnreadDate entry{ProjectWho, field, text, false, {}, true};
                    if (n.fault == values::AmountFault::OutOfRange)
                        entry.amountNote = values::amountRangeClause(unit) + QStringLiteral("，未存入");
                    unread.append(entry);
                    continue;
                }
                if (n.rounded) {
                    LegacyUnreadDate entry{ProjectWho, field, text, true, {}, true};
                    entry.amountNote = values::amountRoundedNote(text, *n.value, unit);
                    unread.append(entry);
                }
                amount = *n.value;
            }
        }
        set(f[PAmount1 + slot], amount);
    }

    return row;
}

QVariantList LegacyConversion::composeUnits(const QString& id) const
{
    QVariantList names;
    for (int r : m_byNumber[LegacyLists::Units].value(id)) {
        const QString name = column(LegacyLists::Units, r, 2);
        // A name too long for the field leaves it unset; the unit keeps its rank.
        names.append(m_unitSize > 0 && !values::fitsGbk(name, m_unitSize) ? QVariant() : QVariant(name));
    }
    return names;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Why a number field's text was not stored, as the closing message says it.
QString numberFault(values::WholeFault fault)
{
    switch (fault) {
    case values::WholeFault::Fraction:
        return QStringLiteral("不是整数");
    case values::WholeFault::OutOfRange:
        return QStringLiteral("超出可存的范围（%1～%2）")
            .arg(LegacyConversion::SmallestWhole)
            .arg(LegacyConversion::LargestWhole);
    case values::WholeFault::None:
    case values::WholeFault::NoNumber:
        break;
    }
    return QStringLiteral("不是数值");
}

// A value of project id not read whole, as the closing message's list names it.
QString unreadLine(const QString& id, const LegacyUnreadDate& date)
{
    const QString text = quotedValue(date.text.simplified());
    if (!date.amountNote.isEmpty()) {
        // A rounding names its own text; a text beyond the range is quoted before the clause.
        return date.kept
                   ? QStringLiteral("编号 %1：%2的“%3”%4").arg(id, date.who, date.field, date.amountNote)
                   : QStringLiteral("编号 %1：%2的“%3”“%4”%5").arg(id, date.who, date.field, text, date.amountNote);
    }
    if (date.number)
        return QStringLiteral("编号 %1：%2的“%3”“%4”%5，未存入")
            .arg(id, date.who, date.field, text, numberFault(date.numberFault));
    if (!date.leftover.isEmpty())
        return QStringLiteral("编号 %1：%2的“%3”“%4”中的“%5”不是日期，未存入")
            .arg(id, date.who, date.field, text, quotedValue(date.leftover));
    if (date.firstDay.isValid())
        return QStringLiteral("编号 %1：%2的“%3”“%4”只有年月，存为 %5")
            .arg(id, date.who, date.field, text, values::storedDateText(date.firstDay));
    return QStringLiteral("编号 %1：%2的“%3”“%4”不是日期，%5")
        .arg(id, date.who, date.field, text, date.kept ? QStringLiteral("按原文存入") : QStringLiteral("未存入"));
}

} // namespace

LegacyImportRun::Result LegacyImportRun::run(db::Database& db, const LegacyLists& lists,
                                             const LegacyDbfSet::Table* contributors, bool convertYuan,
                                             const QList<Item>& items, const std::function<void(int)>& progress)
{
    // Projects are committed together for up to a second: the disk is not waited for once per project, and a
    // crash loses at most that second's projects.
    constexpr int BatchMs = 1000;
    // How many projects the composers may run ahead of the writer.
    constexpr qsizetype Ahead = 64;
    Result result;
    // A second's batch of projects with their memo texts is tens of megabytes: with the usual page cache of 2 MB
    // the engine writes pages out in the middle of the batch and again at its commit (8 MB measured no slower
    // than 64 MB, at an eighth of the memory). And after a failed write, each project's savepoint keeps the pages
    // it changes in a journal of its own, a temporary file unless told otherwise. For the run's time only, the cache is
    // larger and those journals stay in memory. Each commit is safe in the write-ahead log; copying the log into the
    // database file, which the engine would do after a large commit before returning, is left to a thread of its own
    // once the run is over. None of the three touches what is committed.
    const qint64 usualCache = db.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
    const qint64 usualTemp = db.scalar(QStringLiteral("PRAGMA temp_store")).toLongLong();
    const qint64 usualCheckpoint = db.scalar(QStringLiteral("PRAGMA wal_autocheckpoint")).toLongLong();
    db.executeScript(QStringLiteral("PRAGMA cache_size=-8192; PRAGMA temp_store=MEMORY; PRAGMA wal_autocheckpoint=0"));
    const auto usualAgain = qScopeGuard([&] {
        try {
            db.executeScript(QStringLiteral("PRAGMA cache_size=%1; PRAGMA temp_store=%2; PRAGMA wal_autocheckpoint=%3")
                                 .arg(usualCache)
                                 .arg(usualTemp)
                                 .arg(usualCheckpoint));
        } catch (const db::DbError&) {
            // Only the cache, the temporary journals and the checkpoints: the data is not concerned.
        }
        db.checkpointInBackground();
    });
    LegacyConversion conversion(db, lists, contributors, convertYuan);

    // The rows of the next projects are composed on threads of their own while this one writes the last: composing
    // reads only the lists, writing only touches the database. Composing a project (reading its memo texts,
    // decoding and encoding them) takes about as long as writing it, so two threads compose, taking the projects
    // in turn.
    constexpr int Composers = LegacyConversion::Workers;
    static_assert(Ahead % Composers == 0, "a slot's projects are all one composer's");
    struct Composed
    {
        qsizetype item = -1; // the project composed into the slot; -1 while it is being composed
        std::optional<LegacyConversion::Rows> rows;
        QString failure;
    };
    // A ring of Ahead slots: slot i % Ahead holds project i from its composing until the writer is done with it.
    // A slot's projects all fall to one composer, which empties the slot before it fills it again, so that the
    // rows are freed by the thread that made them (freeing across threads costs the allocator dearly).
    std::vector<Composed> ring(static_cast<size_t>(Ahead));
    std::mutex lock;
    std::condition_variable changed;
    qsizetype writtenCount = 0;
    int sleepingComposers = 0;
    bool stop = false;
    const auto compose = [&](int worker) {
        for (qsizetype i = worker; i < items.size(); i += Composers) {
            {
                // Ahead of the writer by a full ring, a composer sleeps until the writer has taken half of it: it
                // is woken a few times per ring, not once per project.
                std::unique_lock<std::mutex> waiting(lock);
                if (i - writtenCount >= Ahead) {
                    ++sleepingComposers;
                    changed.wait(waiting, [&] { return stop || i - writtenCount <= Ahead / 2; });
                    --sleepingComposers;
                }
                if (stop)
                    return;
            }
            // The writer is done with the slot's last project (i - Ahead) and does not look at it before its item
            // says i: the slot is this thread's alone now.
            Composed& c = ring[size_t(i % Ahead)];
            c.rows.reset();
            c.failure.clear();
            const Item& item = items[i];
            try {
                c.rows = conversion.compose(item.position, item.id, LegacyConversion::yearOfNumber(item.id), worker);
            } catch (const LegacyConversionError& e) {
                c.failure = e.message();
            } catch (const db::DbError& e) {
                c.failure = e.message();
            }
            bool writerWaits = false;
            {
                const std::lock_guard<std::mutex> done(lock);
                c.item = i;
                writerWaits = writtenCount == i; // it waits for no other project
            }
            if (writerWaits)
                changed.notify_all();
        }
    };
    std::vector<std::thread> composers;
    for (int worker = 0; worker < Composers; ++worker)
        composers.emplace_back(compose, worker);
    // However the writing ends, the composers are stopped and waited for before the lists go away.
    bool joined = false;
    const auto stopComposer = [&] {
        if (joined)
            return;
        {
            const std::lock_guard<std::mutex> stopping(lock);
            stop = true;
        }
        changed.notify_all();
        for (std::thread& t : composers)
            t.join();
        joined = true;
    };
    const auto joinComposer = qScopeGuard(stopComposer);

    QList<QString> pending; // converted since the last commit
    // Their values not read whole, as the closing message names them: the lines are made as each project is
    // written, and the values go with the project's rows.
    ListedEntries pendingLines;
    bool pendingNumbers = false;
    const auto written = [&](const QString& id, const LegacyConversion::Rows& rows) {
        pending.append(id);
        for (const LegacyUnreadDate& date : rows.unreadDates) {
            pendingLines.append(unreadLine(id, date));
            pendingNumbers = pendingNumbers || date.number || !date.amountNote.isEmpty();
        }
    };
    db::GroupedCommit group(db, BatchMs);
    qsizetype groupStart = 0; // the first item after the last commit
    qsizetype failuresAtGroupStart = 0;
    const auto commitBatch = [&](qsizetype next) {
        try {
            group.commit();
            result.converted += pending.size();
            result.unreadLines.append(std::move(pendingLines));
            result.unreadNumbers = result.unreadNumbers || pendingNumbers;
        } catch (const db::DbError& e) {
            for (const QString& id : std::as_const(pending))
                result.failures.append({id, e.message()});
        }
        pending.clear();
        pendingLines = {};
        pendingNumbers = false;
        groupStart = next;
        failuresAtGroupStart = result.failures.size();
    };

    // The projects are written straight into the group's transaction. Should a write fail, the group is rolled
    // back whole, and its projects and all after it are then written each inside a savepoint of its own,
    // composed on this thread, so that only the project that fails is left out.
    qsizetype i = 0;
    for (; i < items.size(); ++i) {
        const Item& item = items[i];
        {
            std::unique_lock<std::mutex> waiting(lock);
            changed.wait(waiting, [&] { return ring[size_t(i % Ahead)].item == i; });
        }
        const Composed& c = ring[size_t(i % Ahead)];
        if (progress)
            progress(item.position);
        bool failed = false;
        if (!c.rows) {
            result.failures.append({item.id, c.failure});
        } else {
            try {
                group.open();
                conversion.writeInto(item.id, *c.rows);
                written(item.id, *c.rows);
            } catch (const db::DbError&) {
                failed = true;
            }
        }
        if (failed)
            break;
        bool composerWaits = false;
        {
            const std::lock_guard<std::mutex> done(lock);
            ++writtenCount; // the slot goes back to its composer
            // A sleeping composer waits for half a ring at the least: woken at every quarter, it finds its
            // condition met within a quarter of a ring of it.
            composerWaits = sleepingComposers > 0 && writtenCount % (Ahead / 4) == 0;
        }
        if (composerWaits)
            changed.notify_all();
        if (group.due())
            commitBatch(i + 1);
    }
    if (i < items.size()) {
        const qsizetype shown = i; // the progress already shown
        stopComposer();
        // Back to the start of the group: nothing of it is written, none of its failures counted.
        const auto dropGroup = [&] {
            try {
                group.rollback();
            } catch (const db::DbError&) {
                // The connection failed: the projects below fail one by one with its reason.
            }
            pending.clear();
            pendingLines = {};
            pendingNumbers = false;
            result.failures.resize(failuresAtGroupStart);
        };
        dropGroup();
        // The projects whose failure ended the group's transaction with it (the engine may end it on a full disk):
        // the projects of the group written before such a one went with it, and the group is written again from
        // its start without it, one project fewer each time.
        QHash<qsizetype, QString> endedTheGroup;
        for (i = groupStart; i < items.size(); ++i) {
            const Item& item = items[i];
            if (progress && i > shown)
                progress(item.position);
            if (const auto ended = endedTheGroup.constFind(i); ended != endedTheGroup.cend()) {
                result.failures.append({item.id, *ended});
                continue;
            }
            try {
                LegacyConversion::Rows rows =
                    conversion.compose(item.position, item.id, LegacyConversion::yearOfNumber(item.id));
                group.open();
                conversion.write(item.id, rows);
                written(item.id, rows);
            } catch (const LegacyConversionError& e) {
                result.failures.append({item.id, e.message()});
            } catch (const db::DbError& e) {
                if (db.transactionLost()) {
                    endedTheGroup.insert(i, e.message());
                    dropGroup();
                    i = groupStart - 1;
                    continue;
                }
                result.failures.append({item.id, e.message()});
            }
            if (group.due())
                commitBatch(i + 1);
        }
    }
    commitBatch(items.size());
    return result;
}
