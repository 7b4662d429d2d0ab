/*
 * Gathers what the readers take from a Word document into one project row and a list of child
 * rows, then writes them in a single database transaction at commit. Texts go through setText and
 * setOwnText: a value too long for its declared column is refused by throwing, and a stored value
 * is then accounted for. Accounting finds each line of the value inside a recent read range
 * (m_reads) and marks those characters in per-paragraph bit arrays laid over the document's
 * paragraph places. Each reading step runs inside step, which turns most errors into a counted,
 * shown failure but abandons the whole import when the application, the object or the document is
 * gone. commit refuses to write after any abandon or failure, or without a usable project number;
 * LoopGuard ends reader loops whose selection stops moving or that go round too often.
 */
#include "word_import/ImportContext.h"

#include "core/FieldFit.h"
#include "core/MyGlobal.h"
#include "core/ProjectNumberRule.h"
#include "core/SideFileJournal.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "platform/dialogs/Dialogs.h"
#include "values/Blanks.h"
#include "values/DateText.h"
#include "values/Gbk.h"
#include "values/LongText.h"
#include "values/NumberText.h"
#include "values/QuotedText.h"
#include "word_import/BlockTexts.h"
#include "word_import/ReadingRules.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>

using docengine::Clipboard;
using docengine::Movement;
using docengine::Unit;
using docengine::WordError;

namespace {
// The parent table: commit writes its row first, and the project number's declared size is looked
// up in it.
const QString ProjectTable = QStringLiteral("申报书");
// RowWriter never binds a row's own entry for this column: every insert puts the context's project
// number here, as the first column.
const QString NumberField = QStringLiteral("项目编号");
// An automation object that is no longer valid: the document's application went away under the reader.
constexpr int ObjectGone = 3420;
} // namespace

// --- ImportRow -----------------------------------------------------------------------------------------------

void ImportRow::set(const QString& field, const QVariant& value)
{
    // A field set again keeps its first place and takes the newest value. A new field goes at the
    // end, so a row's fields stay in the order they were first set, and RowWriter can reuse a
    // statement for rows built the same way.
    for (auto& f : m_fields)
        if (f.first == field) {
            f.second = value;
            return;
        }
    m_fields.append({field, value});
}

// A CRLF is added only when both sides are non-empty. Appending "b" to "a" gives "a\r\nb",
// appending "" keeps "a", and appending "b" to an empty or unset field gives "b".
void ImportRow::append(const QString& field, const QString& text)
{
    const QString before = this->text(field);
    if (before.isEmpty() || text.isEmpty())
        set(field, before.isEmpty() ? text : before);
    else
        set(field, before + QStringLiteral("\r\n") + text);
}

bool ImportRow::has(const QString& field) const
{
    for (const auto& f : m_fields)
        if (f.first == field)
            return true;
    return false;
}

// An unset field gives an invalid QVariant, which differs from a field set to an empty text.
QVariant ImportRow::value(const QString& field) const
{
    for (const auto& f : m_fields)
        if (f.first == field)
            return f.second;
    return {};
}

// --- ImportContext ------------------------------------------------------------------------------------------

ImportContext::ImportContext(docengine::WordApplication& word, db::Database& db, Dialogs& dialogs, QWidget* parent)
    : m_word(word), m_db(db), m_dialogs(dialogs), m_parent(parent), m_projectRow(ProjectTable)
{
}

// The number is also put in the program-wide MyGlobal::CurrentItemId; commit binds m_projectNo to
// every row it writes.
void ImportContext::setProjectNo(const QString& number)
{
    m_projectNo = number;
    MyGlobal::CurrentItemId = number;
}

QString ImportContext::numberRefusal(const QString& number)
{
    return ProjectNumberRule::characterRefusal(number);
}

// A non-empty result is the reason the number cannot be used. commit treats a DbError thrown on
// the way here as a refusal too.
QString ImportContext::numberRefused(const QString& number)
{
    return ProjectNumberRule::refused(number, declaredSize(ProjectTable, NumberField));
}

void ImportContext::addChildRow(const ImportRow& row)
{
    m_childRows.append(row);
}

// Drops the rows of this table gathered so far and records the table. commit then deletes the
// project's stored rows of that table before it inserts the child rows added afterwards.
void ImportContext::replaceProjectRows(const QString& table)
{
    m_replaced.insert(table);
    m_childRows.removeIf([&](const ImportRow& r) { return r.table() == table; });
}

QList<ImportRow> ImportContext::childRows(const QString& table) const
{
    QList<ImportRow> rows;
    for (const auto& r : m_childRows)
        if (r.table() == table)
            rows.append(r);
    return rows;
}

// account's result is not checked: a value that no recent read contains is still stored.
void ImportContext::setText(ImportRow& row, const QString& field, const QString& value, const QString& where)
{
    setOwnText(row, field, value, where);
    account(value);
}

// Refuses by throwing DbError(SQLITE_TOOBIG) rather than cutting the value, so step reports it and
// commit will then refuse. A declared size above zero is counted in GBK bytes. A size of zero or
// less is only checked against the program's long-text limit.
void ImportContext::setOwnText(ImportRow& row, const QString& field, const QString& value, const QString& where)
{
    const int size = declaredSize(row.table(), field);
    if (size > 0 && !values::fitsGbk(value, size)) {
        const QString name = where.isEmpty() ? QStringLiteral("%1的“%2”").arg(row.table(), field) : where;
        // Whole characters, counted and shown: a character outside the BMP is one, never half of a pair.
        const QList<uint> characters = value.toUcs4();
        // The message quotes at most the first 20 characters followed by "…". A 25-character value
        // shows 20 of them, while the count in the message stays 25.
        const QString shown =
            characters.size() > 20
                ? QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), 20) + QStringLiteral("…")
                : value;
        throw db::DbError(SQLITE_TOOBIG,
                          QStringLiteral("%1“%2”有%3个字，超出了该栏的长度（%4个字节，一个汉字占两个字节），"
                                         "请在文档中改短后再转换。\n")
                                  .arg(name, shown)
                                  .arg(characters.size())
                                  .arg(size) +
                              fieldTooSmallText() + QStringLiteral(" [%1.%2]").arg(row.table(), field));
    }
    // A memo's text beyond what the program keeps and shows is refused the same way.
    if (size <= 0 && values::isOverLong(value)) {
        const QString name = where.isEmpty() ? QStringLiteral("%1的“%2”").arg(row.table(), field) : where;
        throw db::DbError(SQLITE_TOOBIG, QStringLiteral("%1有%2个字，超出了本程序保存的长度（%3个字），"
                                                        "请在文档中改短后再转换。 [%4.%5]")
                                             .arg(name)
                                             .arg(value.size())
                                             .arg(values::LongTextChars)
                                             .arg(row.table(), field));
    }
    row.set(field, value);
}

// --- Reading operations ---------------------------------------------------------------------------------------

QString ImportContext::trimBlanks(const QString& text)
{
    return ReadingRules::trimBlanks(text);
}

// Strips any run of trailing CR and LF, so "abc\r\n\r" becomes "abc"; line breaks inside the text
// stay.
QString ImportContext::dropParagraphMark(const QString& text)
{
    QString t = text;
    while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')))
        t.chop(1);
    return t;
}

// The copied range is recorded in m_reads so that account can later find the stored text inside
// it. A collapsed selection records nothing and leaves the clipboard alone.
QString ImportContext::copyRaw()
{
    docengine::Selection s = selection();
    if (s.isCollapsed())
        return {}; // nothing selected: an empty value, never the text of an earlier copy
    s.copy();
    m_reads.append({s.start(), s.end()});
    return Clipboard::text();
}

QString ImportContext::copyTrim()
{
    return trimBlanks(copyRaw());
}

// Reads the selection's text directly, without the clipboard, and still records its range for
// account.
QString ImportContext::selectionText()
{
    recordRead();
    return trimBlanks(selection().text());
}

QString ImportContext::selectionRaw()
{
    recordRead();
    return selection().text();
}

// Moves to the start of the current line and extends to its end, leaving the whole line selected
// for the copy in lineText.
void ImportContext::selectLine()
{
    auto s = selection();
    s.homeKey(Unit::Line);
    s.endKey(Unit::Line, Movement::Extend);
}

QString ImportContext::lineText()
{
    selectLine();
    return copyTrim();
}

QString ImportContext::ReadLineText()
{
    selection().moveDown(Unit::Line, 1);
    return lineText();
}

QString ImportContext::lineRead()
{
    selection().endKey(Unit::Line, Movement::Extend);
    return copyTrim();
}

// The extended selection ends with the paragraph mark. The copy is trimmed, its trailing CR and LF
// are dropped, and it is trimmed again, so blanks standing before the mark go too.
QString ImportContext::paragraphRead()
{
    selection().moveDown(Unit::Paragraph, 1, Movement::Extend);
    return trimBlanks(dropParagraphMark(copyTrim()));
}

QString ImportContext::cellRead(int cells)
{
    selection().moveRight(Unit::Cell, cells);
    return paragraphRead();
}

// Reads the selected cell without the clipboard and with the empty paragraphs around its text
// removed; the range is recorded for account.
QString ImportContext::cellText(int cells)
{
    auto s = selection();
    s.moveRight(Unit::Cell, cells);
    m_reads.append({s.start(), s.end()});
    return trimBlanks(BlockTexts::trimEmptyParagraphs(BlockTexts::storedCellText(s.text())));
}

// Unlike cellText, the cell's whole range is marked as read at once, instead of being recorded for
// account to match line by line.
QString ImportContext::wholeCell()
{
    auto s = selection();
    s.moveRight(Unit::Cell, 1);
    const QString text =
        withNotes(BlockTexts::trimEmptyParagraphs(BlockTexts::storedCellText(s.text())), s.start(), s.end());
    markSelection();
    return text;
}

// The pointer to the last table's map spares the outer lookup while one table is asked about
// repeatedly. The database is asked only once for each table and field.
int ImportContext::declaredSize(const QString& table, const QString& field)
{
    // The readers ask again and again, mostly of one table in a row: its sizes are kept at hand.
    if (!m_tableSizes || table != m_sizesTable) {
        m_sizesTable = table;
        m_tableSizes = &m_sizes[table];
    }
    if (const auto found = m_tableSizes->constFind(field); found != m_tableSizes->constEnd())
        return *found;
    const int size = m_db.declaredSize(table, field);
    m_tableSizes->insert(field, size);
    return size;
}

QString ImportContext::importDate(const QString& text)
{
    // A 自 or 从 before the date says that it starts something; the cell marks a copied cell brings along are no part
    // of it. A month alone is its first day: the date cells of the form are filled in by month.
    const QString t = QString(text).remove(QChar(7));
    // An empty result means no whole date could be read; readDate tells a year alone apart from
    // other texts.
    if (const auto date = values::readFreeDate(t).wholeDate(values::MonthOnly::FirstDay))
        return values::storedDateText(*date);
    return {};
}

// Accepts exactly four digits, as values::digitOf reads them, after the cell marks, a leading 自 or
// 从 and a trailing 年 are taken off and trimmed away. "自 1998年" gives "1998", while "98年", "1998.7"
// and "0000" give an empty text.
QString ImportContext::importYear(const QString& text)
{
    QString t = values::trimBlanks(QString(text).remove(QChar(7)));
    if (t.startsWith(QChar(u'自')) || t.startsWith(QChar(u'从')))
        t = values::trimBlanks(QStringView(t).mid(1));
    if (t.endsWith(QChar(u'年')))
        t = values::trimBlanks(QStringView(t).chopped(1));
    if (t.size() != 4)
        return {};
    int year = 0;
    for (const QChar c : t) {
        const int digit = values::digitOf(c);
        if (digit < 0)
            return {};
        year = year * 10 + digit;
    }
    // The padding keeps a leading zero: "0998" is read as 998 and written back as "0998".
    return year == 0 ? QString() : QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

// Every outcome is accounted for. An unreadable text is noted, either as a year alone or as no
// date, and returned empty. A date followed by a time of day, such as "2001-03-05 14:30", returns
// the date and notes the time. Anything else, a blank text included, is consumed.
QString ImportContext::readDate(const QString& text, const QString& where)
{
    const QString date = importDate(text);
    if (date.isEmpty() && !trimBlanks(text).isEmpty()) {
        if (!importYear(text).isEmpty())
            note(QStringLiteral("%1“%2”只有年份，不是日期，未存入").arg(where, trimBlanks(text)), text);
        else
            note(QStringLiteral("%1“%2”不是日期，未存入").arg(where, trimBlanks(text)), text);
    } else if (values::readFreeDate(QString(text).remove(QChar(7))).time != QTime(0, 0)) {
        // The date cells hold days: a time of day written after the date is not stored, and said so.
        note(QStringLiteral("%1“%2”中的时刻未存入，只存入了日期%3").arg(where, trimBlanks(text), date), text);
    } else {
        consumed(text);
    }
    return date;
}

void ImportContext::notePeriodLeftover(const values::Period& period, const QString& text, const QString& where)
{
    if (!period.leftover.isEmpty())
        note(QStringLiteral("%1“%2”中的“%3”不是日期，未存入").arg(where, trimBlanks(text), period.leftover), text);
}

// A year alone is kept as written and consumed without a note, so "1998年" gives "1998". Only then
// is a whole date tried.
QString ImportContext::readDateText(const QString& text, const QString& where)
{
    if (const QString year = importYear(text); !year.isEmpty()) {
        consumed(text);
        return year;
    }
    return readDate(text, where);
}

// --- Failure rule ---------------------------------------------------------------------------------------------

QString ImportContext::failureTitle() const
{
    // While m_page is zero, the title names the conversion as a whole; after that it carries the
    // page number.
    if (m_page == 0)
        return QStringLiteral("文件转换：Word-->数据库");
    return QStringLiteral("Word—>数据库：Page") + QString::number(m_page);
}

// Returns true only when body finishes. ImportAbandoned passes through untouched, so an abandon
// reaches the outermost reader. WordError::NotAvailable is dropped silently. A gone application,
// an invalid object (ObjectGone) or a closed document is reported, becomes the abandon reason and
// is rethrown as ImportAbandoned. Any other error is reported, and reading goes on with the next
// step.
bool ImportContext::step(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const ImportAbandoned&) {
        throw;
    } catch (const WordError& e) {
        if (e.number() == WordError::NotAvailable)
            return false;
        if (e.number() == WordError::Gone || e.number() == ObjectGone || e.number() == WordError::DocumentClosed) {
            report(e);
            abandon(e.description());
            throw ImportAbandoned();
        }
        report(e);
    } catch (const std::exception& e) {
        report(e);
    }
    return false;
}

// NotAvailable returns before reportText, so it is neither counted nor shown.
void ImportContext::report(const std::exception& e)
{
    QString description;
    if (const auto* w = dynamic_cast<const WordError*>(&e)) {
        if (w->number() == WordError::NotAvailable)
            return;
        description = w->description();
    } else if (const auto* d = dynamic_cast<const db::DbError*>(&e)) {
        description = d->message();
    } else {
        description = QString::fromUtf8(e.what());
    }
    reportText(description);
}

// Each report counts as a failure, so any single one makes commit refuse; it is also shown at once
// in a critical dialog.
void ImportContext::reportText(const QString& description)
{
    ++m_failures;
    m_failureTexts.append(description);
    m_dialogs.critical(m_parent, description, failureTitle());
}

// Warns at most once per page. Unlike reportCut, it is not counted as a failure, so what was read
// can still be committed.
void ImportContext::reportBound(const QString& what)
{
    if (m_boundReported.contains(m_page))
        return;
    m_boundReported.insert(m_page);
    m_dialogs.warn(m_parent, QStringLiteral("“%1”没有读到应有的结束处，已停止读取该部分；已读出的内容保留。").arg(what),
                   failureTitle());
}

void ImportContext::reportCut(const QString& what)
{
    if (m_cutReported.contains(m_page))
        return;
    m_cutReported.insert(m_page);
    reportText(QStringLiteral("“%1”没有能读到它的结束处，文档没有读完。").arg(what));
}

// The length of the document's text plus 16, read once and kept. LoopGuard uses it as the highest
// round count once a loop passes QuickRounds.
int ImportContext::documentBound()
{
    // The document's text, not its text document: handing that out would end the engine's read-only caches.
    if (m_documentBound == 0)
        m_documentBound = int(m_word.activeDocument().text().size()) + 16;
    return m_documentBound;
}

// The raw text a note names is also accounted for, so it counts as read.
void ImportContext::note(const QString& what, const QString& raw)
{
    m_notes.append(listedLine(what)); // one line each, whatever line breaks a quoted value holds
    consumed(raw);
}

void ImportContext::remark(const QString& what)
{
    m_remarks.append(what);
}

void ImportContext::consumed(const QString& raw)
{
    account(raw);
}

// --- What the readers read, by place ----------------------------------------------------------------------

void ImportContext::recordRead()
{
    const auto s = selection();
    m_reads.append({s.start(), s.end()});
}

// Loaded once, on first use. m_marks gets one bit array per paragraph, each left empty until a
// character in that paragraph is marked.
const QList<docengine::ParagraphPlace>& ImportContext::places()
{
    if (!m_placesLoaded) {
        m_placesLoaded = true;
        m_places = m_word.activeDocument().paragraphPlaces();
        m_marks.resize(m_places.size());
    }
    return m_places;
}

// The bit array takes its paragraph's text length on first use, and the range is clipped at the
// paragraph's end. From 5 with length 10 in an 8-character paragraph marks characters 5 to 7.
void ImportContext::markChars(int i, int from, int length)
{
    QBitArray& bits = m_marks[i];
    if (bits.isEmpty())
        bits.resize(int(m_places[i].text.size()));
    bits.fill(true, from, qMin(from + length, int(bits.size())));
}

namespace {
// Where line stands in a paragraph's text from from on, the pictures and drawings (U+FFFC) among its characters
// passed over, as no text read from the document holds them: its index, and in *span the length it covers; -1 when
// it is not there.
qsizetype findLine(const QString& text, const QString& line, qsizetype from, qsizetype* span)
{
    if (!text.contains(QChar::ObjectReplacementCharacter)) {
        *span = line.size();
        return text.indexOf(line, from);
    }
    QString visible;
    QList<qsizetype> at;
    for (qsizetype i = from; i < text.size(); ++i)
        if (text.at(i) != QChar::ObjectReplacementCharacter) {
            visible += text.at(i);
            at.append(i);
        }
    const qsizetype k = line.isEmpty() ? -1 : visible.indexOf(line);
    if (k < 0)
        return -1;
    *span = at[k + line.size() - 1] - at[k] + 1;
    return at[k];
}

// The paragraph that holds position (the last that starts at or before it).
int paragraphAt(const QList<docengine::ParagraphPlace>& places, int position)
{
    // upper_bound finds the first paragraph that starts after position, and the one before it
    // holds position. With starts 0, 10 and 25, position 10 or 12 gives 1. A position before every
    // start gives 0.
    const auto it = std::upper_bound(places.begin(), places.end(), position,
                                     [](int p, const docengine::ParagraphPlace& place) { return p < place.start; });
    return it == places.begin() ? 0 : int(it - places.begin()) - 1;
}
} // namespace

// Covers the paragraphs from the one holding start through the last that starts at or before end,
// each clipped to its own text. A range ending at 30 over a paragraph that starts at 25 marks its
// characters from 0 to 5.
void ImportContext::markRange(int start, int end)
{
    const auto& all = places();
    for (int i = paragraphAt(all, start); i < all.size() && all[i].start <= end; ++i) {
        const int from = qMax(0, start - all[i].start);
        const int to = qMin(int(all[i].text.size()), end - all[i].start);
        if (to > from)
            markChars(i, from, to - from);
    }
}

void ImportContext::markSelection()
{
    const auto s = selection();
    markRange(s.start(), s.end());
}

// Returns true when the text is blank, or when every non-blank trimmed line is found, in order,
// within one recorded read; only then are the characters marked. Reads are tried from the newest
// back through the last 48. When m_confined is set, only the read at that index is tried, and none
// when that index is past the last read.
bool ImportContext::account(const QString& text)
{
    if (ReadingRules::squeezed(text).isEmpty())
        return true;
    static const QRegularExpression lineEnds(QStringLiteral("\\r\\n|[\\r\\n\\v\\x{2028}\\x{2029}]"));
    QStringList lines = text.split(lineEnds);
    for (QString& line : lines)
        line = trimBlanks(line);
    lines.removeIf([](const QString& l) { return ReadingRules::squeezed(l).isEmpty(); });
    const auto& all = places();
    constexpr int ReadsLookedAt = 48;
    struct Found
    {
        int paragraph, from, length;
    };
    QList<Found> found;
    const qsizetype last = m_confined >= 0 ? qMin<qsizetype>(m_confined, m_reads.size() - 1) : m_reads.size() - 1;
    const qsizetype first = m_confined >= 0 ? m_confined : m_reads.size() - ReadsLookedAt;
    for (qsizetype r = last; r >= 0 && r >= first; --r) {
        const Read& read = m_reads[r];
        found.clear();
        int i = paragraphAt(all, read.start);
        // all.value keeps an empty paragraph list from being indexed out of range.
        int from = qMax(0, read.start - all.value(i).start);
        bool allFound = true;
        for (const QString& line : lines) {
            bool got = false;
            // Each search starts just after the previous line's match, in the same paragraph or a
            // later one. A match counts only if it ends no later than the read's end.
            for (; i < all.size() && all[i].start <= read.end; ++i, from = 0) {
                qsizetype span = 0;
                const qsizetype at = findLine(all[i].text, line, from, &span);
                if (at >= 0 && all[i].start + at + span <= read.end) {
                    found.append({i, int(at), int(span)});
                    from = int(at + span);
                    got = true;
                    break;
                }
            }
            if (!got) {
                allFound = false;
                break;
            }
        }
        if (allFound) {
            for (const Found& f : found)
                markChars(f.paragraph, f.from, f.length);
            return true;
        }
    }
    return false;
}

// Only the first reason is kept; later abandons do not overwrite it.
void ImportContext::abandon(const QString& why)
{
    if (!m_abandoned)
        m_abandonReason = why;
    m_abandoned = true;
}

void ImportContext::pumpEvents()
{
    QCoreApplication::processEvents();
}

// --- Commit ---------------------------------------------------------------------------------------------------

namespace {

// Writes the pending rows. Rows of one table mostly carry the same fields in the same order: a row like the one
// before re-runs its statement, and each statement is prepared once for the connection.
class RowWriter
{
public:
    RowWriter(db::Database& db, const QString& projectNo) : m_db(db), m_projectNo(projectNo) {}

    // The statement is reused only when the table and its field names, in order, equal the
    // previous insert's. Otherwise the SQL is built with the number column first, and the
    // statement is taken from the database's statement cache.
    void insert(const QString& table, const QList<QPair<QString, QVariant>>& fields)
    {
        QStringList names;
        names.reserve(fields.size());
        for (const auto& f : fields)
            if (f.first != NumberField)
                names.append(f.first);
        if (m_statement && table == m_table && names == m_names) {
            // Rewinding resets the reused statement, so it can be bound and run again.
            m_statement->rewind();
        } else {
            QString quoted = db::quoteName(NumberField);
            QString marks = QStringLiteral("?");
            for (const QString& name : names) {
                quoted += QLatin1Char(',') + db::quoteName(name);
                marks += QStringLiteral(",?");
            }
            m_statement = &m_db.cached(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(db::quoteName(table), quoted, marks));
            m_table = table;
            m_names = names;
        }
        m_statement->bind(1, m_projectNo);
        int position = 2;
        for (const auto& f : fields)
            if (f.first != NumberField)
                m_statement->bind(position++, f.second);
        m_statement->exec();
    }

private:
    db::Database& m_db;
    const QString m_projectNo;
    db::Statement* m_statement = nullptr;
    QString m_table;
    QStringList m_names;
};

} // namespace

// Checks run in this order: abandon, failures, a missing number, a refused number, then, inside
// the transaction, an existing project row. why receives the reason only when it is given.
bool ImportContext::commit(QString* why)
{
    const auto refuse = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (m_abandoned)
        return refuse(m_abandonReason);
    if (m_failures > 0)
        return refuse(QStringLiteral("读取文档时出现了 %1 处错误。").arg(m_failures));
    if (m_projectNo.isEmpty())
        return refuse(QStringLiteral("文档中没有读到项目编号（未找到“一、项目基本情况”）。"));
    QString r;
    try {
        r = numberRefused(m_projectNo);
    } catch (const db::DbError& e) {
        return refuse(e.message());
    }
    if (!r.isEmpty())
        return refuse(QStringLiteral("项目编号“%1”不能使用：%2。").arg(quotedValue(m_projectNo), r));
    try {
        db::Transaction t(m_db);
        if (m_db.exists(QStringLiteral("SELECT 1 FROM \"申报书\" WHERE \"项目编号\" = ?"), {m_projectNo}))
            return refuse(QStringLiteral("项目编号为‘%1’的记录已经存在。").arg(m_projectNo));
        RowWriter rows(m_db, m_projectNo);
        rows.insert(ProjectTable, m_projectRow.fields());
        // The deletions come before the child inserts, so the rows just read are not deleted with
        // the old ones.
        for (const QString& table : m_replaced)
            MyGlobal::DeleteAllRecords(m_db, table, QStringLiteral("\"项目编号\" = ?"), {m_projectNo});
        for (const auto& row : m_childRows)
            rows.insert(row.table(), row.fields());
        // A journal entry is recorded only when a staged flag is set, and it is written through
        // the same database inside the transaction.
        if ((stagedMoved | stagedAsked) != 0)
            journalEntry =
                SideFileJournal::recordImport(m_db, MyGlobal::ProgramFolder, m_projectNo, stagedMoved, stagedAsked);
        SideFileJournal::faultPoint("rows changed");
        t.commit();
    } catch (const db::DbError& e) {
        // On any database error the entry is cleared, so no entry from the failed write is kept.
        journalEntry = 0;
        return refuse(e.message());
    }
    SideFileJournal::faultPoint("committed");
    return true;
}

// --- LoopGuard ------------------------------------------------------------------------------------------------

bool LoopGuard::next()
{
    const auto s = m_ctx.selection();
    const int start = s.start(), end = s.end();
    // From the second round on, a selection that has not moved since the last round ends the loop,
    // and this is reported as a bound.
    const bool still = m_rounds > 0 && start == m_lastStart && end == m_lastEnd;
    m_lastStart = start;
    m_lastEnd = end;
    if (still) {
        m_ctx.reportBound(m_what);
        return false;
    }
    // The document's bound is asked for only by a loop that has gone round more often than a form's section
    // ever needs: it reads the document's whole text.
    ++m_rounds;
    // Without a cap, rounds up to QuickRounds pass without reading the document; after that the
    // limit is documentBound(). Past the limit, AtCap::Stop gives a bound warning. Any other
    // setting reports a cut, which counts as a failure.
    const int bound = m_cap > 0 ? m_cap : m_rounds <= QuickRounds ? QuickRounds : m_ctx.documentBound();
    if (m_rounds > bound) {
        if (m_atCap == AtCap::Stop)
            m_ctx.reportBound(m_what);
        else
            m_ctx.reportCut(m_what);
        return false;
    }
    return true;
}
