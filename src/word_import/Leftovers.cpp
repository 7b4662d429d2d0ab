#include "word_import/Leftovers.h"

#include "values/QuotedText.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>

namespace Leftovers {

namespace {

// The form's own texts (the blank form, its supplementary sheets and the review sheets), one paragraph each,
// without blanks.
const char16_t* const FormTexts[] = {
    u"Ostrel",
    u"Halvor成果奖励推荐书",
    u"（以下各栏按填写说明如实填写）",
    u"成果类别：",
    u"评审组：",
    u"项目编号：",
    u"成果类别",
    u"评审组",
    u"项目编号",
    u"项目名称",
    u"主要完成人",
    u"主要完成单位",
    u"推荐单位",
    u"项目名称可否公布",
    u"密级及保密期限",
    u"推荐等级",
    u"申报等级",
    u"审定等级",
    u"基层获奖等级",
    u"主题词",
    u"任务来源",
    u"计划名称",
    u"项目投资",
    u"投资单位",
    u"投资额（万元）",
    u"合计",
    u"项目起止时间",
    u"起始：",
    u"截止：",
    u"（项目所属领域、主要内容、特点及应用推广情况等）",
    u"（不超过600个汉字）",
    u"（以下各项按顺序填写，字数不超过各项规定。）",
    u"立项背景（相关领域状况及其存在问题）",
    u"（不超过400个汉字）",
    u"（不超过100个汉字）",
    u"（见下表）",
    u"详细科学技术内容（总体思路、技术方案、实施效果）",
    u"（此处为详细科学技术内容，由“详细科学技术内容”文档在转换时插入。）",
    u"发现、发明及创新点",
    u"保密要点",
    u"与当前国内外同类研究、同类技术的综合比较",
    u"推广应用及社会效益或经济效益情况",
    u"（限填四项）",
    u"获奖时间",
    u"获奖项目名称",
    u"奖励名称",
    u"奖励等级",
    u"授奖部门",
    u"评价时间",
    u"评价形式",
    u"评价水平",
    u"组织评价单位",
    u"国别",
    u"申请号",
    u"专利号",
    u"（按排名每人填写一张）",
    u"第完成人",
    u"姓名",
    u"性别",
    u"民族",
    u"籍贯",
    u"出生年月",
    u"政治面貌",
    u"工作单位",
    u"联系电话",
    u"通讯地址",
    u"家庭住址",
    u"住宅电话",
    u"电子信箱",
    u"毕业学校",
    u"文化程度",
    u"学位",
    u"职务、职称",
    u"专业专长",
    u"毕业时间",
    u"奖励荣誉",
    u"起止时间",
    u"主要贡献",
    u"本人签字：",
    u"（每个单位填写一张）",
    u"单位名称",
    u"第完成单位",
    u"单位性质",
    u"联系人",
    u"传真",
    u"邮政编码",
    u"（推荐单位公章）",
    u"推荐单位公章",
    u"年月日",
    u"（列出随推荐书报送的附件资料）",
    u"十一、附件",
    u"推广应用证明",
    u"（由应用单位填写）",
    u"推广单位",
    u"推广应用起止时间",
    u"新增经济效益（万元）",
    u"年度",
    u"新增产值",
    u"新增利税",
    u"增收节支总额",
    u"推广应用情况：",
    u"应用单位（公章）",
    u"Halvor成果奖励主要完成人审查表",
    u"基本情况",
    u"职务",
    u"职称",
    u"所属司室",
    u"进入、离开局机关时间",
    u"参加项目起止时间",
    u"对项目的主要贡献：",
    u"所属司室意见：",
    u"主管领导签字：",
    u"（公章）",
    u"主管局长意见：",
    u"签字：",
    u"所在单位",
    u"所在单位意见：",
    u"所属单位意见：",
    u"注：1．司级以下机关工作人员审查表由所属司室签署意见并加盖公章；",
    u"2．司级干部审查表由主管局长签署意见；",
    u"3．对项目的主要贡献由本人填写并签字。",
    u"注：1．本表由所在单位填写意见并加盖公章；",
    u"2．对项目的主要贡献由本人填写并签字；",
    u"3．参加项目起止时间按年月填写；",
    u"4．本表一式两份。",
};

// The form's texts that a person could as well type as a value (a digit, a word, a character): the form's own only
// where the template lays them out, right after the form text named beside them (the previous one; for the label
// written down its cell a character a line, the one before or after it).
struct Placed
{
    const char16_t* text;
    const char16_t* after;  // the form text met last before it, or nullptr
    const char16_t* before; // the form text that follows it, or nullptr
};
const Placed PlacedTexts[] = {
    {u"中文", u"项目名称", nullptr},
    {u"英文", u"中文", nullptr},
    {u"1", u"投资额（万元）", nullptr},
    {u"2", u"1", nullptr},
    {u"3", u"2", nullptr},
    {u"至", u"进入、离开局机关时间", nullptr},
    {u"至", u"参加项目起止时间", nullptr},
    {u"主", nullptr, u"要"},
    {u"要", u"主", nullptr},
    {u"贡", u"要", nullptr},
    {u"献", u"贡", nullptr},
};

// A text is one of the form's placed texts where it stands: after the form text last met, or before the text of
// the next paragraph.
bool isPlacedText(const QString& text, const QString& lastForm, const std::function<QString()>& next)
{
    return std::any_of(std::begin(PlacedTexts), std::end(PlacedTexts), [&](const Placed& p) {
        return text == QStringView(p.text) &&
               ((p.after && lastForm == QStringView(p.after)) || (p.before && next() == QStringView(p.before)));
    });
}

const QString Separator = QStringLiteral("\x1f");

struct Form
{
    QSet<QString> whole;   // every form text
    qsizetype longest = 0; // the length of the longest
};

const Form& form()
{
    static const Form f = [] {
        Form made;
        for (const char16_t* t : FormTexts) {
            const QString text = ReadingRules::squeezed(QStringView(t));
            made.whole.insert(text);
            made.longest = std::max(made.longest, text.size());
        }
        return made;
    }();
    return f;
}

// The form's numbering in front of a title or a list line: "3．", "4.", "十一、".
QString withoutNumbering(const QString& text)
{
    static const QRegularExpression numbering(QStringLiteral("^[0-9一二三四五六七八九十]+[、．.]"));
    const auto m = numbering.match(text);
    return m.hasMatch() ? text.mid(m.capturedLength()) : text;
}

bool isFormText(const QString& squeezedText, const QString& line, const QString& lastForm,
                const std::function<QString()>& next)
{
    const Form& f = form();
    // The form's date line is one of its texts as it stands blank ("年 月 日"); a date typed into it is the person's.
    return f.whole.contains(squeezedText) || f.whole.contains(withoutNumbering(squeezedText)) ||
           isPlacedText(squeezedText, lastForm, next) || isWalkHeading(line);
}

// The form texts a text is made of, side by side and nothing else, in their order; none when it holds anything
// else.
QStringList formTextsOf(const QString& text)
{
    const Form& f = form();
    // from[i]: where the form text that ends at i begins, -1 when no cover of the text up to i is known.
    QList<qsizetype> from(text.size() + 1, -1);
    from[0] = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (from[i] < 0)
            continue;
        for (qsizetype n = 1; n <= f.longest && i + n <= text.size(); ++n)
            if (from[i + n] < 0 && f.whole.contains(text.mid(i, n)))
                from[i + n] = i;
    }
    QStringList texts;
    if (text.isEmpty() || from[text.size()] < 0)
        return texts;
    for (qsizetype end = text.size(); end > 0; end = from[end])
        texts.prepend(text.mid(from[end], end - from[end]));
    return texts;
}

// A picture or drawing in a paragraph's text: no text a person typed, named by objectsNamed() instead.
bool isObject(QChar c)
{
    return c == QChar::ObjectReplacementCharacter;
}

// A paragraph's character that is no text: a blank, or a picture or drawing.
bool isNoText(const QString& paragraph, qsizetype c)
{
    return isObject(paragraph.at(c)) || ReadingRules::squeezed(QStringView(paragraph).mid(c, 1)).isEmpty();
}

// A paragraph's text without its blanks, its pictures and drawings.
QString visibleText(const QString& paragraph)
{
    QString text = ReadingRules::squeezed(paragraph);
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

// Every character of the paragraph but its blanks marked read: a value a reader stored whole.
bool wholeMarked(const QString& paragraph, const QBitArray& marked)
{
    if (marked.count(true) == 0)
        return false; // most of the form's own paragraphs: nothing read in them
    bool any = false;
    for (qsizetype c = 0; c < paragraph.size(); ++c) {
        if (isNoText(paragraph, c))
            continue;
        if (c >= marked.size() || !marked.testBit(int(c)))
            return false;
        any = true;
    }
    return any;
}

// The pictures, charts and shapes of the places of the form, counted in the order the places come: the database
// holds none of them, so each place's are named once, whoever read the text around them.
class ObjectCounts
{
public:
    void add(const QString& place, const QList<docengine::PlacedObject>& objects)
    {
        if (objects.isEmpty())
            return;
        auto it = std::find_if(m_places.begin(), m_places.end(), [&](const Place& p) { return p.name == place; });
        if (it == m_places.end())
            it = m_places.insert(m_places.end(), Place{place, {}});
        for (const docengine::PlacedObject& o : objects)
            ++it->counts[o.kind];
    }

    QStringList entries() const
    {
        QStringList out;
        for (const Place& p : m_places) {
            QStringList counted;
            if (p.counts[docengine::PlacedObject::Picture] > 0)
                counted.append(QStringLiteral("%1幅图片").arg(p.counts[docengine::PlacedObject::Picture]));
            if (p.counts[docengine::PlacedObject::Chart] > 0)
                counted.append(QStringLiteral("%1个图表").arg(p.counts[docengine::PlacedObject::Chart]));
            if (p.counts[docengine::PlacedObject::Shape] > 0)
                counted.append(QStringLiteral("%1个图形").arg(p.counts[docengine::PlacedObject::Shape]));
            out.append(QStringLiteral("%1中的%2未能导入").arg(p.name, counted.join(QStringLiteral("、"))));
        }
        return out;
    }

private:
    struct Place
    {
        QString name;
        int counts[3];
    };
    QList<Place> m_places;
};

} // namespace

QStringList named(const QList<docengine::ParagraphPlace>& paragraphs, const QList<QBitArray>& marks,
                  const QList<int>& partStarts)
{
    static const QString Title = QStringLiteral("Halvor成果奖励推荐书");
    static const QString Attachment = QStringLiteral("十一、附件");
    static const QString SheetTitle = QStringLiteral("Halvor成果奖励主要完成人审查表");
    static const QString DetailTable = QStringLiteral("详细科学技术内容（总体思路、技术方案、实施效果）");
    const bool titled = std::any_of(paragraphs.begin(), paragraphs.end(),
                                    [](const docengine::ParagraphPlace& p) { return visibleText(p.text) == Title; });
    // The sections a document holds several of (a contributor's, a unit's, a review sheet): their pictures are named
    // by their place among them.
    QHash<QString, int> headings;
    for (const docengine::ParagraphPlace& p : paragraphs)
        if (isWalkHeading(p.text))
            ++headings[visibleText(p.text)];
    QHash<QString, int> headingsMet;
    // The paragraphs where a reader found a part of the form that follows the attachment (a certificate with its
    // table).
    QSet<qsizetype> partParagraphs;
    for (const int position : partStarts) {
        const auto it = std::upper_bound(paragraphs.begin(), paragraphs.end(), position,
                                         [](int p, const docengine::ParagraphPlace& place) { return p < place.start; });
        if (it != paragraphs.begin())
            partParagraphs.insert(it - paragraphs.begin() - 1);
    }
    // The text of the next paragraph that holds any.
    const auto nextText = [&](qsizetype i) {
        for (++i; i < paragraphs.size(); ++i)
            if (QString t = visibleText(paragraphs[i].text); !t.isEmpty())
                return t;
        return QString();
    };
    bool inForm = !titled;
    bool inAttachment = false;
    QString heading;  // the section
    QString label;    // the form's text last met in it
    QString lastForm; // the form's text last met, as it stands
    QString field;    // the label last met in the section, for the pictures: none for the form's hints in brackets
    ObjectCounts objects;
    // The pictures of a paragraph, named with its section and label. Those of the detailed-content table go with
    // the side file made of it.
    const auto countObjects = [&](qsizetype i) {
        if (paragraphs[i].objects.isEmpty() || field == DetailTable)
            return;
        QString place = heading.isEmpty() ? QStringLiteral("文档") : withoutNumbering(heading);
        if (headings.value(heading) > 1)
            place += QStringLiteral("（第%1个）").arg(headingsMet.value(heading));
        if (!field.isEmpty())
            place += QStringLiteral("“%1”一栏").arg(field);
        objects.add(place, paragraphs[i].objects);
    };
    QStringList entries;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const QString& paragraph = paragraphs[i].text;
        const QString text = visibleText(paragraph);
        if (text.isEmpty()) {
            if (inForm && !inAttachment)
                countObjects(i);
            continue;
        }
        if (!inForm) {
            inForm = text == Title;
            continue;
        }
        if (inAttachment) {
            // The attachment runs to the supplementary sheets: a review sheet, or a certificate whose table a
            // reader found; a line that merely looks like their titles is the attachment's own.
            const bool sheet = text == SheetTitle || (isWalkHeading(paragraph) && text.startsWith(QChar(u'(')));
            if (!sheet && !partParagraphs.contains(i))
                continue;
            inAttachment = false;
        }
        // The label written down its cell a character a line is a unit block's; those characters typed anywhere
        // else are a person's.
        const bool strayLabelCharacter = text.size() == 1 && QStringLiteral("主要贡献").contains(text) &&
                                         heading != QStringLiteral("八、主要完成单位情况表");
        if (!strayLabelCharacter && isFormText(text, paragraph, lastForm, [&] { return nextText(i); })) {
            // A value a reader stored whole is no neighbour that places the form's texts after it ("英文" typed as
            // the Chinese name, a "2" typed below an investor), whatever its characters.
            label = withoutNumbering(text);
            if (!wholeMarked(paragraph, marks.value(i)))
                lastForm = label;
            if (label.endsWith(QChar(u'：')))
                label.chop(1);
            if (label.size() == 1 && QStringLiteral("主要贡献").contains(label))
                label = QStringLiteral("主要贡献"); // the label written down its cell a character a line
            if (isWalkHeading(paragraph)) {
                heading = text;
                label.clear();
                field.clear();
                ++headingsMet[heading];
            } else if (!label.startsWith(QChar(u'（')) && !label.startsWith(QLatin1Char('('))) {
                field = label;
            }
            inAttachment = text == Attachment || withoutNumbering(text) == QStringLiteral("附件");
            if (!inAttachment)
                countObjects(i);
            continue;
        }
        countObjects(i);
        // The paragraph without its blanks, what the readers marked as separators.
        const QBitArray& marked = marks.value(i);
        QString rest = text;
        for (qsizetype c = 0, k = 0; c < paragraph.size(); ++c) {
            if (isNoText(paragraph, c))
                continue;
            if (c < marked.size() && marked.testBit(int(c)))
                rest[k] = Separator.front();
            ++k;
        }
        // Every run left between the marked pieces must be the form's own: one form text, or several side by side
        // (labels whose values were left empty). A run that holds anything else is named whole.
        QString own = label; // the label this paragraph holds itself, the first from its start
        bool ownFound = false;
        QStringList left;
        for (const QString& run : rest.split(Separator, Qt::SkipEmptyParts)) {
            const QStringList texts = formTextsOf(run);
            if (texts.isEmpty()) {
                left.append(run);
            } else if (!ownFound) {
                own = texts.front();
                ownFound = true;
            }
        }
        if (left.isEmpty())
            continue;
        if (own.endsWith(QChar(u'：')))
            own.chop(1);
        const QString place = own.isEmpty() ? heading : heading + QStringLiteral("“%1”一栏之后").arg(own);
        const bool whole = left.size() == 1 && left.front() == text;
        entries.append(QStringLiteral("%1：%2").arg(
            place.isEmpty() ? QStringLiteral("文档") : place,
            quotedValue((whole ? QString(paragraph).remove(QChar::ObjectReplacementCharacter)
                               : left.join(QStringLiteral(" … ")))
                            .simplified())));
    }
    return entries + objects.entries();
}

} // namespace Leftovers
