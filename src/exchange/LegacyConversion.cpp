#include "exchange/LegacyConversion.h"

#include "core/MyGlobal.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "exchange/LegacyImportStore.h"

#include <QDate>
#include <QVariantMap>
#include <cmath>

namespace {

const QString ProjectTable = QStringLiteral("申报书");
const QString ContributorTable = QStringLiteral("完成人员");
const QString UnitTable = QStringLiteral("完成单位");

// The names of the lists in messages.
const QStringList ListNames = {QStringLiteral("申报书"), QStringLiteral("完成人员"), QStringLiteral("完成单位"),
                               QStringLiteral("投资单位"), QStringLiteral("推荐意见")};

// A date of the old files for a text field: empty stays empty, a text that names no date is kept as it is.
QString textDate(const QString& text)
{
    if (text.trimmed().isEmpty())
        return text;
    return MyGlobal::FreeDate(text).value_or(text);
}

// A date of the old files for a date field: Null when empty or when the text names no date.
QVariant dateValue(const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    const auto normal = MyGlobal::FreeDate(text);
    if (!normal)
        return {};
    const QStringList parts = normal->split(QLatin1Char('-'));
    const QDate date(parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt());
    return date.isValid() ? QVariant(date) : QVariant();
}

// The text of a code-name value from its third character on ("01汉族" -> "汉族").
QString afterCode(const QString& text)
{
    return text.mid(2);
}

} // namespace

LegacyConversionError::LegacyConversionError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

LegacyConversion::LegacyConversion(db::Database& db, const LegacyLists& lists,
                                   const LegacyDbfSet::Table* contributors, bool convertYuan)
    : m_db(db), m_lists(lists), m_contributors(contributors), m_convertYuan(convertYuan),
      m_store(std::make_unique<LegacyImportStore>(db))
{
    for (int list = LegacyLists::Contributors; list < LegacyLists::Count; ++list) {
        const QList<QStringList>& rows = m_lists.rows[list];
        for (int i = 0; i < rows.size(); ++i)
            m_byNumber[list][rows[i].value(1)].append(i);
    }
}

LegacyConversion::~LegacyConversion() = default;

QString LegacyConversion::yearOfNumber(const QString& id)
{
    const qint64 n = qint64(textNumber(id.left(2)));
    return QString::number(n > 80 ? 1900 + n : 2000 + n);
}

std::pair<QString, QString> LegacyConversion::splitPeriod(const QString& period)
{
    static const QString separators = QStringLiteral("-—～一到");
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < period.size(); ++i) {
        if (separators.contains(period[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return {period, period};
    return {period.left(first), period.mid(last + 1)};
}

QString LegacyConversion::column(int list, int row, int k) const
{
    const QStringList& cells = m_lists.rows[list].at(row);
    if (k >= cells.size())
        throw LegacyConversionError(QStringLiteral("%1 文件的列数不够：缺少第 %2 列").arg(ListNames[list]).arg(k));
    return cells[k];
}

void LegacyConversion::convert(int position, const QString& id, const QString& year)
{
    db::Transaction project(m_db);
    QString names;
    if (!m_lists.rows[LegacyLists::Contributors].isEmpty())
        convertContributors(id, names);
    writeProject(position, id, year, names);
    if (!m_lists.rows[LegacyLists::Units].isEmpty())
        convertUnits(id);
    project.commit();
}

void LegacyConversion::convertContributors(const QString& id, QString& names)
{
    m_store->deleteContributors(id);
    if (!m_contributors)
        return;

    const LegacyDbfSet::Table& table = *m_contributors;
    const auto field = [&](const QVariantList& record, const char* name) -> QVariant {
        const int i = table.fieldIndex(QString::fromLatin1(name));
        return i < 0 ? QVariant() : record.value(i);
    };
    const auto text = [&](const QVariantList& record, const char* name) {
        return LegacyDbfSet::valueText(field(record, name));
    };
    const auto joined = [&](const QVariantList& record, const char* stem, int parts) {
        QString all;
        for (int p = 1; p <= parts; ++p)
            all += LegacyDbfSet::valueText(field(record, (QByteArray(stem) + QByteArray::number(p)).constData()));
        return all;
    };

    for (int i : m_byNumber[LegacyLists::Contributors].value(id)) {
        if (i >= table.records.size())
            break;
        const QVariantList& record = table.records[i];
        QVariantMap row;
        // A value that does not fit its field leaves the field unset; the contributor is still added.
        const auto set = [&](const QString& f, const QVariant& value) {
            if (value.isNull())
                return;
            const int size = m_store->declaredSize(ContributorTable, f);
            if (size > 0 && !fitsGbk(value.toString(), size))
                return;
            row.insert(f, value);
        };
        const auto setText = [&](const QString& f, const char* name, QString (*rule)(const QString&) = nullptr) {
            const QVariant v = field(record, name);
            if (!v.isNull())
                set(f, rule ? rule(LegacyDbfSet::valueText(v)) : LegacyDbfSet::valueText(v));
        };
        const auto setDate = [&](const QString& f, const QString& value) {
            if (!value.trimmed().isEmpty())
                set(f, textDate(value));
        };

        row.insert(QStringLiteral("项目编号"), id);
        setText(QStringLiteral("姓名"), "SCNAME");
        names += QLatin1Char(' ') + row.value(QStringLiteral("姓名")).toString();
        row.insert(QStringLiteral("性别"),
                   text(record, "SRXB").contains(QStringLiteral("女")) ? QStringLiteral("女") : QStringLiteral("男"));
        if (const QVariant rank = field(record, "SRMC"); !rank.isNull()) {
            const double n = std::round(textNumber(LegacyDbfSet::valueText(rank)));
            if (n >= -32768 && n <= 32767)
                row.insert(QStringLiteral("名次"), int(n));
        }
        setText(QStringLiteral("民族"), "SRMZ", afterCode);
        setText(QStringLiteral("籍贯"), "SRJG");
        setDate(QStringLiteral("出生年月"), text(record, "SRCNY"));
        setText(QStringLiteral("政治面貌"), "SRMM", afterCode);
        setText(QStringLiteral("工作单位"), "SRDW");
        setText(QStringLiteral("联系电话"), "SRDH");
        setText(QStringLiteral("住宅电话"), "SRDH");
        setText(QStringLiteral("通讯地址"), "SRDZ");
        setText(QStringLiteral("邮政编码"), "SRYM");
        setText(QStringLiteral("家庭住址"), "SRXDW");
        row.insert(QStringLiteral("电子信箱"), QString());
        setText(QStringLiteral("毕业学校"), "SRXX");
        setText(QStringLiteral("文化程度"), "SRWH", afterCode);
        setText(QStringLiteral("学位"), "SRXW", afterCode);
        setText(QStringLiteral("职务"), "SRZW", afterCode);
        setText(QStringLiteral("职称"), "SRZC", afterCode);
        setText(QStringLiteral("专业专长"), "SRYW");
        setDate(QStringLiteral("毕业时间"), text(record, "SRBSJ"));
        set(QStringLiteral("奖励荣誉"), joined(record, "SRJL", 3));
        if (const QString period = text(record, "SRSJ"); !period.trimmed().isEmpty()) {
            const auto [start, end] = splitPeriod(period);
            setDate(QStringLiteral("起始时间"), start);
            setDate(QStringLiteral("截止时间"), end);
        }
        set(QStringLiteral("主要贡献"), joined(record, "SRGX", 14));
        m_store->insertContributor(row);
    }
}

void LegacyConversion::writeProject(int position, const QString& id, const QString& year, const QString& names)
{
    const int P = LegacyLists::Projects;
    const auto c = [&](int k) { return column(P, position, k); };
    QVariantMap row;
    // Texts of the project row must fit their fields: a project is not taken over cut short.
    const auto set = [&](const QString& f, const QVariant& value) {
        if (value.typeId() == QMetaType::QString) {
            const int size = m_store->declaredSize(ProjectTable, f);
            if (size > 0 && !fitsGbk(value.toString(), size))
                throw LegacyConversionError(QStringLiteral("“%1”的内容太长（字段长 %2 字节）：%3")
                                                .arg(f)
                                                .arg(size)
                                                .arg(value.toString().left(40)));
        }
        row.insert(f, value);
    };
    const auto number = [&](const QString& f, const QString& text, bool whole) {
        bool ok = false;
        const double n = text.trimmed().toDouble(&ok);
        if (!ok || (whole && (std::round(n) < -32768 || std::round(n) > 32767)))
            throw LegacyConversionError(QStringLiteral("“%1”的值“%2”不是有效的数值").arg(f, text));
        row.insert(f, whole ? QVariant(int(std::round(n))) : QVariant(n));
    };
    const auto codeName = [&](const QString& text, bool investor) -> QVariant {
        if (text.size() <= 2)
            return {};
        const auto entry = investor ? m_store->investor(text.left(2)) : m_store->taskSource(text.left(2));
        return entry.value_or(investor ? QStringLiteral("J.其他") : QStringLiteral("M.其他"));
    };

    m_store->deleteProjectRows(id);

    set(QStringLiteral("项目编号"), id);
    set(QStringLiteral("年度"), year.trimmed());
    set(QStringLiteral("密级"), c(5));
    set(QStringLiteral("中文名称"), c(6));
    set(QStringLiteral("英文名称"), c(7));
    if (const QVariant v = codeName(c(8), false); !v.isNull())
        set(QStringLiteral("任务来源1"), v);
    if (const QVariant v = codeName(c(9), false); !v.isNull())
        set(QStringLiteral("任务来源2"), v);
    set(QStringLiteral("计划名称"), c(10) + QLatin1Char(' ') + c(11));
    set(QStringLiteral("计划编号"), c(11));
    row.insert(QStringLiteral("起始时间"), dateValue(c(13)));
    row.insert(QStringLiteral("截止时间"), dateValue(c(14)));
    set(QStringLiteral("用于生产时间"), textDate(c(15)));
    set(QStringLiteral("成果类别"), c(16));
    set(QStringLiteral("类别编号"), c(16).left(2));
    set(QStringLiteral("成果进度"), c(17));
    set(QStringLiteral("论著公布时间"), textDate(c(18)));
    row.insert(QStringLiteral("项目名称可否公布"), !c(18).isEmpty());
    set(QStringLiteral("公布方式"), c(19));
    set(QStringLiteral("鉴定单位"), c(20));
    set(QStringLiteral("鉴定时间"), textDate(c(21)));
    set(QStringLiteral("推荐单位"), c(22));
    set(QStringLiteral("推荐日期"), textDate(c(23)));
    if (!c(24).isEmpty())
        number(QStringLiteral("基层申报等级"), c(24), false);
    if (!c(25).isEmpty())
        number(QStringLiteral("基层奖励等级"), c(25), true);
    set(QStringLiteral("主题词"), c(26));
    set(QStringLiteral("项目水平"), c(27));
    set(QStringLiteral("项目简介"), c(40));
    set(QStringLiteral("立项背景"), c(41));
    set(QStringLiteral("详细内容"), c(42));
    set(QStringLiteral("综合比较"), c(43));
    set(QStringLiteral("应用效益"), c(44));
    set(QStringLiteral("评审意见"), c(45));
    set(QStringLiteral("评审时间"), textDate(c(46)));
    set(QStringLiteral("资料目录"), c(47));

    // Recommendation data: the project's first row of the 推荐意见 list.
    const QList<int> opinions = m_byNumber[LegacyLists::Opinions].value(id);
    if (!opinions.isEmpty()) {
        const int r = opinions.first();
        set(QStringLiteral("推荐等级"), column(LegacyLists::Opinions, r, 4));
        set(QStringLiteral("审定等级"), column(LegacyLists::Opinions, r, 6));
        set(QStringLiteral("推荐意见"), column(LegacyLists::Opinions, r, 12));
    } else {
        set(QStringLiteral("推荐等级"), QString());
        set(QStringLiteral("审定等级"), QString());
    }

    // The names of contributors and units, each after a blank, kept to half the field's size in characters.
    const auto half = [&](const QString& f) { return importCharLimit(m_store->declaredSize(ProjectTable, f)); };
    set(QStringLiteral("主要完成人"), names.left(half(QStringLiteral("主要完成人"))));
    QString units;
    for (int r : m_byNumber[LegacyLists::Units].value(id))
        units += QLatin1Char(' ') + column(LegacyLists::Units, r, 2);
    set(QStringLiteral("主要完成单位"), units.left(half(QStringLiteral("主要完成单位"))));

    // Investing bodies: the project's first three rows of the 投资单位 list fill the slots 1 to 3.
    const QList<int> investors = m_byNumber[LegacyLists::Investors].value(id);
    for (int slot = 0; slot < 3; ++slot) {
        const QString nameField = QStringLiteral("投资单位%1").arg(slot + 1);
        const QString amountField = QStringLiteral("投资额%1").arg(slot + 1);
        double amount = 0;
        if (slot < investors.size()) {
            const int r = investors[slot];
            if (const QVariant v = codeName(column(LegacyLists::Investors, r, 2), true); !v.isNull())
                set(nameField, v);
            amount = textNumber(column(LegacyLists::Investors, r, 3));
            if (m_convertYuan)
                amount /= 10000;
        }
        row.insert(amountField, amount);
    }

    m_store->insertProject(row);
}

void LegacyConversion::convertUnits(const QString& id)
{
    m_store->deleteUnits(id);
    const int size = m_store->declaredSize(UnitTable, QStringLiteral("完成单位"));
    int rank = 0;
    for (int r : m_byNumber[LegacyLists::Units].value(id)) {
        const QString name = column(LegacyLists::Units, r, 2);
        // A name too long for the field leaves it unset; the unit keeps its rank.
        m_store->insertUnit(id, ++rank, size > 0 && !fitsGbk(name, size) ? QString() : name);
    }
}

// ---------------------------------------------------------------------------------------------

LegacyImportRun::Result LegacyImportRun::run(db::Database& db, const LegacyLists& lists,
                                             const LegacyDbfSet::Table* contributors, bool convertYuan,
                                             const QList<Item>& items, const std::function<void(int)>& progress)
{
    // Projects per commit: large enough that the disk is not waited for per project, small enough that a crash
    // loses little.
    constexpr int Batch = 500;
    Result result;
    LegacyConversion conversion(db, lists, contributors, convertYuan);
    QList<QString> pending; // converted since the last commit
    std::optional<db::Transaction> batch;
    const auto commitBatch = [&] {
        if (!batch)
            return;
        try {
            batch->commit();
            result.converted += pending.size();
        } catch (const db::DbError& e) {
            for (const QString& id : std::as_const(pending))
                result.failures.append({id, e.message()});
        }
        batch.reset();
        pending.clear();
    };

    for (const Item& item : items) {
        if (progress)
            progress(item.position);
        try {
            if (!batch)
                batch.emplace(db);
            conversion.convert(item.position, item.id, LegacyConversion::yearOfNumber(item.id));
            pending.append(item.id);
        } catch (const LegacyConversionError& e) {
            result.failures.append({item.id, e.message()});
        } catch (const db::DbError& e) {
            result.failures.append({item.id, e.message()});
        }
        if (pending.size() >= Batch)
            commitBatch();
    }
    commitBatch();
    return result;
}
