#include "catalogue/QueryConditionCompiler.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "db/ValueFunctions.h"
#include "values/AmountText.h"
#include "values/Blanks.h"
#include "values/DateText.h"
#include "values/NumberText.h"
#include "values/QuotedText.h"
#include "values/SingleText.h"

#include <QRegularExpression>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Deeper nesting than any condition a person writes; it keeps the recursive parser's stack bounded.
constexpr int MaxDepth = 64;

// SQLite's limit on a LIKE or GLOB pattern, in bytes of UTF-8 (its default, which this program does not change):
// a longer one fails only when the statement runs, with the engine's English text.
constexpr int SqliteMaxLikePattern = 50000;

// ---------------------------------------------------------------------------------------------
// Tokens

enum class Tok { End, Ident, Text, Number, Date, LParen, RParen, Comma, Dot, Op, Minus, Plus };

struct Token
{
    Tok kind = Tok::End;
    QString text; // identifier, operator, literal body (quotes removed, doubled quotes undone)
    bool bracketed = false;
    qsizetype pos = 0; // where it starts in the condition
};

struct CompileError
{
    QString message;
};

[[noreturn]] void refuse(const QString& message)
{
    throw CompileError{message};
}

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString excerpt(const QString& text, qsizetype pos)
{
    QString s = text.mid(pos, 12).simplified();
    return s.isEmpty() ? QStringLiteral("结尾") : QStringLiteral("“%1”").arg(s);
}

QList<Token> tokenize(const QString& s)
{
    QList<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (values::isBlank(c)) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (c == QLatin1Char(';'))
            refuse(QStringLiteral("查询条件只能是一个条件表达式，不能含有分号（第二条语句）。"));
        if ((c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) ||
            (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')))
            refuse(QStringLiteral("查询条件中不能含有注释。"));
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Text literal; the enclosing quote is written twice inside it.
            QString v;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n)
                    refuse(QStringLiteral("查询条件中的文本缺少结束的引号：%1").arg(excerpt(s, i)));
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        v.append(c);
                        j += 2;
                        continue;
                    }
                    break;
                }
                v.append(s.at(j++));
            }
            t.kind = Tok::Text;
            t.text = v;
            i = j + 1;
        } else if (c == QLatin1Char('#')) {
            const qsizetype end = s.indexOf(QLatin1Char('#'), i + 1);
            if (end < 0)
                refuse(QStringLiteral("查询条件中的日期缺少结束的 # 号：%1").arg(excerpt(s, i)));
            t.kind = Tok::Date;
            t.text = s.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = s.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                refuse(QStringLiteral("查询条件中的名称缺少结束的方括号：%1").arg(excerpt(s, i)));
            t.kind = Tok::Ident;
            t.text = s.mid(i + 1, end - i - 1);
            t.bracketed = true;
            i = end + 1;
        } else if (isAsciiDigit(c) || (c == QLatin1Char('.') && i + 1 < n && isAsciiDigit(s.at(i + 1)))) {
            qsizetype j = i;
            while (j < n && isAsciiDigit(s.at(j)))
                ++j;
            if (j < n && s.at(j) == QLatin1Char('.')) {
                ++j;
                while (j < n && isAsciiDigit(s.at(j)))
                    ++j;
            }
            if (j < n && (s.at(j) == QLatin1Char('e') || s.at(j) == QLatin1Char('E'))) {
                qsizetype k = j + 1;
                if (k < n && (s.at(k) == QLatin1Char('+') || s.at(k) == QLatin1Char('-')))
                    ++k;
                if (k < n && isAsciiDigit(s.at(k))) {
                    while (k < n && isAsciiDigit(s.at(k)))
                        ++k;
                    j = k;
                }
            }
            if (j < n && isIdentPart(s.at(j)))
                refuse(QStringLiteral("查询条件中的数字无效：%1").arg(excerpt(s, i)));
            t.kind = Tok::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (isIdentStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isIdentPart(s.at(j)))
                ++j;
            if (j < n && s.at(j) == QLatin1Char('$')) // Left$: the string form of a function
                ++j;
            t.kind = Tok::Ident;
            t.text = s.mid(i, j - i);
            i = j;
            if (t.text.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0)
                refuse(QStringLiteral("查询条件中不能含有子查询（SELECT）。"));
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')) {
            t.kind = Tok::Op;
            QString op(c);
            if (i + 1 < n) {
                const QChar d = s.at(i + 1);
                if ((c == QLatin1Char('<') && (d == QLatin1Char('>') || d == QLatin1Char('='))) ||
                    (c == QLatin1Char('>') && d == QLatin1Char('=')))
                    op.append(d);
            }
            t.text = op;
            i += op.size();
        } else if (c == QLatin1Char('(')) {
            t.kind = Tok::LParen;
            ++i;
        } else if (c == QLatin1Char(')')) {
            t.kind = Tok::RParen;
            ++i;
        } else if (c == QLatin1Char(',')) {
            t.kind = Tok::Comma;
            ++i;
        } else if (c == QLatin1Char('.')) {
            t.kind = Tok::Dot;
            ++i;
        } else if (c == QLatin1Char('-')) {
            t.kind = Tok::Minus;
            ++i;
        } else if (c == QLatin1Char('+')) {
            t.kind = Tok::Plus;
            ++i;
        } else {
            // The whole character is named, both halves of a surrogate pair (an emoji, a rare character).
            const bool pair = c.isHighSurrogate() && i + 1 < n && s.at(i + 1).isLowSurrogate();
            refuse(QStringLiteral("查询条件中有不能识别的字符“%1”。").arg(s.mid(i, pair ? 2 : 1)));
        }
        out.append(t);
    }
    Token end;
    end.pos = n;
    out.append(end);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Syntax tree

struct Node
{
    enum Kind { Or, And, Not, Compare, Like, IsNull, In, Between, Field, Literal, Call, Group } kind;
    QString text;          // operator, canonical field name or function name ("instr", "left", ...)
    QVariant value;        // literal value
    bool negated = false;  // NOT LIKE, IS NOT NULL, NOT IN, NOT BETWEEN
    bool isDate = false;   // a date field, a date literal or a function whose value is a date
    bool isNumber = false; // a number literal, a number field or a function whose value is a number
    bool isText = false;   // a text literal, a text field or a function whose value is a text
    std::vector<std::unique_ptr<Node>> kids;

    explicit Node(Kind k) : kind(k) {}
};
using NodePtr = std::unique_ptr<Node>;

NodePtr makeNode(Node::Kind kind, NodePtr a = nullptr, NodePtr b = nullptr)
{
    auto node = std::make_unique<Node>(kind);
    if (a)
        node->kids.push_back(std::move(a));
    if (b)
        node->kids.push_back(std::move(b));
    return node;
}

NodePtr cloneNode(const Node& n)
{
    auto copy = std::make_unique<Node>(n.kind);
    copy->text = n.text;
    copy->value = n.value;
    copy->negated = n.negated;
    copy->isDate = n.isDate;
    copy->isNumber = n.isNumber;
    copy->isText = n.isText;
    for (const auto& kid : n.kids)
        copy->kids.push_back(cloneNode(*kid));
    return copy;
}

bool isKeyword(const Token& t, const char* word)
{
    return t.kind == Tok::Ident && !t.bracketed && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The functions a condition may call, as the users' condition language has them.
struct Function
{
    const char* name;
    int minArgs;
    int maxArgs;
    bool stringForm; // also written with a trailing $ (Left$), the form that returns a string
    enum Value { Text, Number, Date, Truth } value;
};
constexpr Function Functions[] = {
    {"InStr", 2, 3, false, Function::Number},   {"Left", 2, 2, true, Function::Text},
    {"Right", 2, 2, true, Function::Text},      {"Mid", 2, 3, true, Function::Text},
    {"Len", 1, 1, false, Function::Number},     {"Trim", 1, 1, true, Function::Text},
    {"LTrim", 1, 1, true, Function::Text},      {"RTrim", 1, 1, true, Function::Text},
    {"LCase", 1, 1, true, Function::Text},      {"UCase", 1, 1, true, Function::Text},
    {"Abs", 1, 1, false, Function::Number},     {"Int", 1, 1, false, Function::Number},
    {"Fix", 1, 1, false, Function::Number},     {"Sgn", 1, 1, false, Function::Number},
    {"Year", 1, 1, false, Function::Number},    {"Month", 1, 1, false, Function::Number},
    {"Day", 1, 1, false, Function::Number},     {"Weekday", 1, 1, false, Function::Number},
    {"DateValue", 1, 1, false, Function::Date}, {"Date", 0, 0, false, Function::Date},
    {"Now", 0, 0, false, Function::Date},       {"IsNull", 1, 1, false, Function::Truth},
};

const Function* findFunction(const QString& written)
{
    const bool dollar = written.endsWith(QLatin1Char('$'));
    const QString name = dollar ? written.chopped(1) : written;
    for (const Function& f : Functions)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return dollar && !f.stringForm ? nullptr : &f;
    return nullptr;
}

QString functionNames()
{
    QStringList names;
    for (const Function& f : Functions)
        names.append(QLatin1String(f.name));
    return names.join(QStringLiteral("、"));
}

// A whole-number literal, or nothing.
std::optional<qint64> wholeLiteral(const Node& n)
{
    if (n.kind != Node::Literal || n.value.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return n.value.toLongLong();
}

// The value of a date written in a condition, quoted beside a date or between #…#, as it is bound: the moment the
// program's one date reading gives (values::readMoment: a day is its midnight, a time of day after it is that
// moment), or one of the forms only the condition language writes ("5/3/2001", "2001-5-3 9:5"), in the one text
// of a moment (values::storedMomentText), so that it compares with a stored date read the same way; nothing when
// the text is no date.
std::optional<QString> dateLiteralValue(const QString& text)
{
    if (const auto moment = values::readMoment(text))
        return values::storedMomentText(*moment);
    if (const auto date = QueryConditionCompiler::parseDate(text))
        return values::storedMomentText({date->date(), date->time()});
    return std::nullopt;
}

bool isTextLiteral(const Node& n)
{
    return n.kind == Node::Literal && n.value.typeId() == QMetaType::QString && !n.isDate;
}

// What a comparison (=, In, Between) compares, as the users' language has it. Beside a date, a quoted text that is a
// date is that date ('2022-01-01' as #2022-01-01#). Beside a number, a quoted text is the number its trimmed text
// holds, and Null (equal to nothing) when it holds none; a text field or a text function there is read the same
// way when the statement runs (see comparesNumbers). SQLite compares a number with a text as two texts only for
// a text column, and for a function's value never finds them equal.
//
// Beside an amount field (投资额1..3) a quoted text is an amount as a person writes it and as every door stores it
// (values::readAmount, in 万元: '12.5万元', '5000元', '1,234'); a text that gives no amount, or one beyond the range,
// refuses the condition by name instead of finding nothing.
void settleOperands(Node& comparison)
{
    bool anyDate = false, anyNumber = false;
    const Node* amountField = nullptr;
    for (const auto& kid : comparison.kids) {
        anyDate = anyDate || kid->isDate;
        anyNumber = anyNumber || kid->isNumber;
        if (kid->kind == Node::Field && values::isAmountField(kid->text))
            amountField = kid.get();
    }
    for (auto& kid : comparison.kids) {
        if (!isTextLiteral(*kid))
            continue;
        if (amountField) {
            const QString text = kid->value.toString();
            const values::AmountReading amount = values::readAmount(text);
            if (!amount.value)
                refuse(values::amountRefusal(amountField->text, text, amount.fault));
            kid->value = *amount.value;
            kid->isNumber = true;
            kid->isText = false;
        } else if (anyDate) {
            if (const auto date = dateLiteralValue(kid->value.toString())) {
                kid->value = *date;
                kid->isDate = true;
                kid->isText = false;
            }
        } else if (anyNumber) {
            QVariant number;
            if (const auto d = values::numberInText(kid->value.toString())) {
                const auto whole = values::smallWholeNumber(*d);
                number = whole ? QVariant(*whole) : QVariant(*d);
            }
            kid->value = number;
            kid->isNumber = true;
            kid->isText = false;
        }
    }
}

// Whether an In list sets a text (a text field or function) against both numbers and quoted texts: 主题词 In (12,
// '12abc'). Each value is then compared as it would be on its own (inAsEqualities), so that the list finds what
// the equalities joined by Or find; a list of one kind is compared in one reading.
bool mixesNumbersAndTexts(const Node& in)
{
    bool anyNumber = false, anyText = false;
    for (size_t i = 1; i < in.kids.size(); ++i) {
        anyNumber = anyNumber || in.kids[i]->isNumber;
        anyText = anyText || isTextLiteral(*in.kids[i]);
    }
    return in.kids[0]->isText && anyNumber && anyText;
}

// x In (a, b, ...) as (x = a Or x = b Or ...), and x Not In (...) as Not (...): the same test, each value settled
// against x on its own.
NodePtr inAsEqualities(NodePtr in)
{
    auto chain = makeNode(Node::Or);
    for (size_t i = 1; i < in->kids.size(); ++i) {
        NodePtr equal = makeNode(Node::Compare, cloneNode(*in->kids[0]), std::move(in->kids[i]));
        equal->text = QStringLiteral("=");
        settleOperands(*equal);
        chain->kids.push_back(std::move(equal));
    }
    return in->negated ? makeNode(Node::Not, std::move(chain)) : std::move(chain);
}

class Parser
{
public:
    Parser(const QString& source, const QList<Token>& tokens, const QList<QueryConditionCompiler::Field>& fields)
        : m_source(source), m_tokens(tokens), m_fields(fields)
    {
    }

    NodePtr parseCondition()
    {
        NodePtr n = parseOr();
        if (peek().kind != Tok::End)
            syntaxError(peek());
        return n;
    }

private:
    const Token& peek(int ahead = 0) const { return m_tokens.at(qMin(m_pos + ahead, m_tokens.size() - 1)); }
    const Token& take() { return m_tokens.at(m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos); }

    [[noreturn]] void syntaxError(const Token& t) const
    {
        if (t.kind == Tok::End)
            refuse(QStringLiteral("查询条件不完整：在结尾处缺少内容。"));
        refuse(QStringLiteral("查询条件有语法错误：在%1附近。").arg(excerpt(m_source, t.pos)));
    }

    void expect(Tok kind)
    {
        if (peek().kind != kind)
            syntaxError(peek());
        take();
    }

    // The refusal names what nests: brackets (a function's own among them) or a run of Not.
    enum class Nesting { Brackets, Not };
    struct DepthGuard
    {
        DepthGuard(int& d, Nesting what) : depth(d)
        {
            if (++depth <= MaxDepth)
                return;
            if (what == Nesting::Not)
                refuse(QStringLiteral("查询条件中连用的 Not 太多，请减少。"));
            refuse(QStringLiteral("查询条件的括号嵌套太深。"));
        }
        ~DepthGuard() { --depth; }
        int& depth;
    };

    // A chain of ORs (ANDs) is one node with a kid per term, however long the chain: the tree stays as flat
    // as the text, and so does the SQL made from it.
    NodePtr parseOr()
    {
        DepthGuard guard(m_depth, Nesting::Brackets);
        NodePtr first = parseAnd();
        if (!isKeyword(peek(), "OR"))
            return first;
        NodePtr chain = makeNode(Node::Or, std::move(first));
        while (isKeyword(peek(), "OR")) {
            take();
            chain->kids.push_back(parseAnd());
        }
        return chain;
    }

    NodePtr parseAnd()
    {
        NodePtr first = parseNot();
        if (!isKeyword(peek(), "AND"))
            return first;
        NodePtr chain = makeNode(Node::And, std::move(first));
        while (isKeyword(peek(), "AND")) {
            take();
            chain->kids.push_back(parseNot());
        }
        return chain;
    }

    NodePtr parseNot()
    {
        if (isKeyword(peek(), "NOT")) {
            DepthGuard guard(m_depth, Nesting::Not);
            take();
            return makeNode(Node::Not, parseNot());
        }
        return parseComparison();
    }

    NodePtr parseComparison()
    {
        NodePtr left = parseOperand();
        const Token& t = peek();
        if (t.kind == Tok::Op) {
            const QString op = take().text;
            NodePtr node = makeNode(Node::Compare, std::move(left), parseOperand());
            node->text = op;
            settleOperands(*node);
            return node;
        }
        const bool negated = isKeyword(t, "NOT");
        const Token& word = negated ? peek(1) : t;
        if (isKeyword(word, "IN")) {
            take();
            if (negated)
                take();
            expect(Tok::LParen);
            NodePtr node = makeNode(Node::In, std::move(left));
            node->negated = negated;
            for (;;) {
                node->kids.push_back(parseOperand());
                if (peek().kind != Tok::Comma)
                    break;
                take();
            }
            expect(Tok::RParen);
            if (mixesNumbersAndTexts(*node))
                return inAsEqualities(std::move(node));
            settleOperands(*node);
            return node;
        }
        if (isKeyword(word, "BETWEEN")) {
            take();
            if (negated)
                take();
            NodePtr node = makeNode(Node::Between, std::move(left), parseOperand());
            node->negated = negated;
            if (!isKeyword(peek(), "AND"))
                refuse(QStringLiteral("Between 的两个界限之间必须用 And 连接：在%1附近。")
                           .arg(excerpt(m_source, peek().pos)));
            take();
            node->kids.push_back(parseOperand());
            settleOperands(*node);
            return node;
        }
        if (isKeyword(t, "LIKE") || (isKeyword(t, "NOT") && isKeyword(peek(1), "LIKE"))) {
            const bool negated = isKeyword(t, "NOT");
            take();
            if (negated)
                take();
            const Token& pattern = peek();
            if (pattern.kind != Tok::Text)
                refuse(QStringLiteral("Like 后面必须是用引号括起来的匹配模式。"));
            take();
            NodePtr node = makeNode(Node::Like, std::move(left));
            node->negated = negated;
            const QString glob = likeToGlob(pattern.text);
            if (glob.toUtf8().size() > SqliteMaxLikePattern)
                refuse(QStringLiteral("Like 的匹配模式太长：数据库最多接受 %1 个字节的模式（一个汉字占 3 个字节，"
                                      "# 占 5 个字节），请缩短。")
                           .arg(SqliteMaxLikePattern));
            node->value = glob;
            return node;
        }
        if (isKeyword(t, "IS")) {
            take();
            NodePtr node = makeNode(Node::IsNull, std::move(left));
            if (isKeyword(peek(), "NOT")) {
                take();
                node->negated = true;
            }
            if (!isKeyword(peek(), "NULL"))
                syntaxError(peek());
            take();
            return node;
        }
        return left;
    }

    NodePtr parseOperand()
    {
        const Token& t = peek();
        switch (t.kind) {
        case Tok::LParen: {
            take();
            NodePtr inner = parseOr();
            expect(Tok::RParen);
            NodePtr group = makeNode(Node::Group, std::move(inner));
            group->isDate = group->kids[0]->isDate;
            group->isNumber = group->kids[0]->isNumber;
            group->isText = group->kids[0]->isText;
            return group;
        }
        case Tok::Text: {
            auto node = makeNode(Node::Literal);
            node->value = take().text;
            node->isText = true;
            return node;
        }
        case Tok::Number:
            return numberNode(take().text, false);
        case Tok::Minus:
        case Tok::Plus: {
            const bool negative = take().kind == Tok::Minus;
            if (peek().kind != Tok::Number)
                syntaxError(peek());
            return numberNode(take().text, negative);
        }
        case Tok::Date: {
            const Token& d = take();
            const auto date = dateLiteralValue(d.text);
            if (!date)
                refuse(QStringLiteral("查询条件中的日期 #%1# 无效。").arg(quotedValue(d.text)));
            auto node = makeNode(Node::Literal);
            node->value = *date;
            node->isDate = true;
            return node;
        }
        case Tok::Ident:
            return identifier();
        default:
            syntaxError(t);
        }
    }

    NodePtr numberNode(const QString& text, bool negative)
    {
        auto node = makeNode(Node::Literal);
        bool ok = false;
        const qint64 whole = text.toLongLong(&ok);
        if (ok) {
            node->value = negative ? -whole : whole;
        } else {
            const double d = text.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                refuse(QStringLiteral("查询条件中的数字 %1 无效。").arg(quotedValue(text)));
            node->value = negative ? -d : d;
        }
        node->isNumber = true;
        return node;
    }

    NodePtr identifier()
    {
        const Token& t = take();
        if (!t.bracketed) {
            if (isKeyword(t, "TRUE") || isKeyword(t, "FALSE")) {
                auto node = makeNode(Node::Literal);
                node->value = qint64(isKeyword(t, "TRUE") ? 1 : 0);
                node->isNumber = true;
                return node;
            }
            if (isKeyword(t, "NULL"))
                return makeNode(Node::Literal);
            for (const char* word : {"AND", "OR", "NOT", "LIKE", "IS", "IN", "BETWEEN"})
                if (isKeyword(t, word))
                    syntaxError(t);
            if (peek().kind == Tok::LParen)
                return call(t);
        }
        if (peek().kind == Tok::Dot) {
            // A qualified name: only the project table itself.
            if (t.text != db::Schema::ProjectTable)
                refuse(QStringLiteral("查询条件只能使用申报书的字段，不能引用数据表“%1”。").arg(quotedValue(t.text)));
            take();
            if (peek().kind != Tok::Ident)
                syntaxError(peek());
            return field(take());
        }
        return field(t);
    }

    NodePtr field(const Token& t)
    {
        for (const auto& f : m_fields) {
            if (f.name.compare(t.text, Qt::CaseInsensitive) == 0) {
                auto node = makeNode(Node::Field);
                node->text = f.name;
                node->isDate = f.kind == QueryConditionCompiler::FieldKind::Date;
                node->isNumber = f.kind == QueryConditionCompiler::FieldKind::Number;
                node->isText = f.kind == QueryConditionCompiler::FieldKind::Text;
                return node;
            }
        }
        refuse(QStringLiteral("查询条件中的“%1”不是申报书的字段。").arg(quotedValue(t.text)));
    }

    NodePtr call(const Token& name)
    {
        const Function* f = findFunction(name.text);
        if (!f)
            refuse(QStringLiteral("查询条件中不能使用函数“%1”。可以使用的函数有：%2。")
                       .arg(quotedValue(name.text), functionNames()));

        DepthGuard guard(m_depth, Nesting::Brackets);
        expect(Tok::LParen);
        auto node = makeNode(Node::Call);
        node->text = QString::fromLatin1(f->name).toLower();
        if (peek().kind != Tok::RParen) {
            node->kids.push_back(parseOr());
            while (peek().kind == Tok::Comma) {
                take();
                node->kids.push_back(parseOr());
            }
        }
        expect(Tok::RParen);

        const int args = int(node->kids.size());
        if (args < f->minArgs || args > f->maxArgs)
            refuse(QStringLiteral("函数“%1”的参数个数不对。").arg(name.text));
        const QString& fn = node->text;
        if (fn == QLatin1String("instr") && args == 3) {
            const auto start = wholeLiteral(*node->kids.front());
            if (!start || *start < 1)
                refuse(QStringLiteral("InStr 的起始位置必须是一个正整数。"));
        }
        if (fn == QLatin1String("mid")) {
            const Node& start = *node->kids[1];
            if (start.kind == Node::Literal && wholeLiteral(start).value_or(0) < 1)
                refuse(QStringLiteral("Mid 的起始位置必须是一个正整数。"));
        }
        if (fn == QLatin1String("left") || fn == QLatin1String("right") || (fn == QLatin1String("mid") && args == 3)) {
            const Node& length = *node->kids.back();
            if (length.kind == Node::Literal && (!wholeLiteral(length) || *wholeLiteral(length) < 0))
                refuse(QStringLiteral("函数“%1”的长度必须是一个不小于 0 的整数。").arg(name.text));
        }

        // A quoted date given to a date function is that date, as it is beside a date: DateValue('2022-1-1 9:05')
        // is DateValue(#2022-1-1 9:05#).
        if (fn == QLatin1String("year") || fn == QLatin1String("month") || fn == QLatin1String("day") ||
            fn == QLatin1String("weekday") || fn == QLatin1String("datevalue")) {
            Node& argument = *node->kids.front();
            if (isTextLiteral(argument)) {
                if (const auto date = dateLiteralValue(argument.value.toString())) {
                    argument.value = *date;
                    argument.isDate = true;
                    argument.isText = false;
                }
            }
        }

        // Today and now are the moments the condition is compiled, bound like a #date# written there.
        if (fn == QLatin1String("date") || fn == QLatin1String("now")) {
            auto literal = makeNode(Node::Literal);
            const QDateTime now = QDateTime::currentDateTime();
            const QTime time = now.time();
            literal->value =
                fn == QLatin1String("date")
                    ? values::storedDateText(now.date())
                    : values::storedMomentText({now.date(), QTime(time.hour(), time.minute(), time.second())});
            literal->isDate = true;
            return literal;
        }
        node->isDate = f->value == Function::Date;
        node->isNumber = f->value == Function::Number;
        node->isText = f->value == Function::Text;
        return node;
    }

    // Jet wildcards to a GLOB pattern: * and ? stay, # is one digit, [list] and [!list] are character classes.
    QString likeToGlob(const QString& p) const
    {
        QString out;
        for (qsizetype i = 0; i < p.size(); ++i) {
            const QChar c = p.at(i);
            if (c == QLatin1Char('#')) {
                out += QStringLiteral("[0-9]");
            } else if (c == QLatin1Char('[')) {
                const qsizetype close = p.indexOf(QLatin1Char(']'), i + 1);
                if (close < 0)
                    refuse(QStringLiteral("Like 的匹配模式“%1”无效：缺少“]”。").arg(quotedValue(p)));
                QString set = p.mid(i + 1, close - i - 1);
                if (set.startsWith(QLatin1Char('!')))
                    set[0] = QLatin1Char('^');
                if (set.isEmpty() || set == QLatin1String("^"))
                    refuse(QStringLiteral("Like 的匹配模式“%1”无效：方括号中没有字符。").arg(quotedValue(p)));
                out += QLatin1Char('[') + set + QLatin1Char(']');
                i = close;
            } else {
                out += c;
            }
        }
        return out;
    }

    const QString& m_source;
    const QList<Token>& m_tokens;
    const QList<QueryConditionCompiler::Field>& m_fields;
    int m_pos = 0;
    int m_depth = 0;
};

// ---------------------------------------------------------------------------------------------
// SQL

// SQLite's own limits on a statement (its defaults, which this program does not change): how deep an
// expression tree may be, and how many "?" one statement may have. A chain of n ORs is n levels deep there.
constexpr int SqliteMaxExprDepth = 1000;
constexpr int SqliteMaxVariables = 32766;
// SQLite's parser keeps a stack of 100 entries; an expression nested in about 95 pairs of parentheses fills it.
constexpr int SqliteMaxParentheses = 90;

// The deepest nesting of parentheses in the SQL made here (values are all bound, names come from the table:
// no parenthesis stands inside a quoted text).
int parenthesesDepth(const QString& sql)
{
    int depth = 0, deepest = 0;
    for (const QChar c : sql) {
        if (c == QLatin1Char('('))
            deepest = qMax(deepest, ++depth);
        else if (c == QLatin1Char(')'))
            --depth;
    }
    return deepest;
}

// The field that a comparison "field = literal" (or "literal = field") tests, when it is one that can join
// others on the same field in an IN list; null otherwise.
const Node* equalityField(const Node& n, const Node** literal)
{
    if (n.kind != Node::Compare || n.text != QLatin1String("="))
        return nullptr;
    const Node* l = n.kids[0].get();
    const Node* r = n.kids[1].get();
    if (l->kind == Node::Literal)
        std::swap(l, r);
    if (l->kind != Node::Field || r->kind != Node::Literal || (l->isDate && r->isDate) || (l->isText && r->isNumber))
        return nullptr;
    *literal = r;
    return l;
}

// Where the run of equalities on one field that starts at the OR's kid i ends (i + 1 when kid i starts none);
// such a run becomes one IN list. field is the run's field, null when kid i is no such equality.
size_t equalityRunEnd(const Node& n, size_t i, const Node** field)
{
    const Node* literal = nullptr;
    *field = equalityField(*n.kids[i], &literal);
    size_t j = i + 1;
    while (*field && j < n.kids.size()) {
        const Node* next = equalityField(*n.kids[j], &literal);
        if (!next || next->text != (*field)->text)
            break;
        ++j;
    }
    return j;
}

// Dates are stored as text, nearly all in the one stored form "yyyy-MM-dd"; older ones in any other form the
// program's one date reading reads ("2001-5-3", "2001/5/3", "2022年1月1日", a time of day after the date). Every
// date comparison and date function reads a stored value through db::DateFunction, which gives the moment in its
// one text ("yyyy-MM-dd", with " HH:mm:ss" for a time of day), or Null for a text that is no date; moments in that
// text compare as their texts, and the day, month and year stand at fixed places in it.

// How much deeper than its argument SQLite's parser finds the date reading with what a date function puts around it
// (Weekday: a sum, a cast, strftime and the reading), and a value named once in a subquery.
constexpr int DateTextDepth = 4;
constexpr int NamedValueDepth = 4;
constexpr int NumberOfTextDepth = 1;

// A date comparison reads both sides as dates; a date literal and DateValue are in the moment's text already.
bool inDateForm(const Node& n)
{
    return (n.kind == Node::Literal && n.isDate) || (n.kind == Node::Call && n.text == QLatin1String("datevalue"));
}

bool allDates(const Node& n)
{
    for (const auto& kid : n.kids)
        if (!kid->isDate)
            return false;
    return true;
}

// Whether a comparison (=, In, Between) sets a number against a text field or a text function: those are then
// read as the number their trimmed text holds (the text literals were made numbers when it was parsed).
bool comparesNumbers(const Node& n)
{
    bool anyNumber = false, anyText = false;
    for (const auto& kid : n.kids) {
        anyNumber = anyNumber || kid->isNumber;
        anyText = anyText || kid->isText;
    }
    return anyNumber && anyText && !allDates(n);
}

// How a comparison reads its sides: as they stand, as dates (their day numbers), or as numbers.
enum class Reading { AsIs, Dates, Numbers };

Reading readingOf(const Node& n)
{
    if (allDates(n))
        return Reading::Dates;
    return comparesNumbers(n) ? Reading::Numbers : Reading::AsIs;
}

// The depth that SQLite's parser gives the expression made from n.
int sqliteDepth(const Node& n)
{
    int deepest = 0;
    int terms = int(n.kids.size());
    if (n.kind == Node::Or) {
        // Runs of equalities on one field become one IN list: one term of depth 2.
        terms = 0;
        for (size_t i = 0; i < n.kids.size();) {
            const Node* field = nullptr;
            const size_t j = equalityRunEnd(n, i, &field);
            if (j - i > 1) {
                deepest = qMax(deepest, 2);
            } else {
                deepest = qMax(deepest, sqliteDepth(*n.kids[i]));
            }
            ++terms;
            i = j;
        }
    } else {
        for (const auto& kid : n.kids)
            deepest = qMax(deepest, sqliteDepth(*kid));
    }
    if (n.kind == Node::Or || n.kind == Node::And)
        return deepest + terms - 1;
    int extra = 0;
    if (n.kind == Node::Compare || n.kind == Node::In || n.kind == Node::Between) {
        const Reading reading = readingOf(n);
        if (reading == Reading::Dates)
            extra = DateTextDepth;
        else if (reading == Reading::Numbers)
            extra = NumberOfTextDepth;
    } else if (n.kind == Node::Call) {
        static const QStringList dated = {QStringLiteral("year"), QStringLiteral("month"), QStringLiteral("day"),
                                          QStringLiteral("weekday"), QStringLiteral("datevalue")};
        static const QStringList named = {QStringLiteral("int"), QStringLiteral("right")};
        if (dated.contains(n.text))
            extra = DateTextDepth;
        else if (named.contains(n.text))
            extra = NamedValueDepth;
    }
    return deepest + 1 + extra;
}

void emit(const Node& n, QString& sql, QVariantList& params);

void emitDateText(const Node& n, QString& sql, QVariantList& params)
{
    if (inDateForm(n)) {
        emit(n, sql, params);
        return;
    }
    sql += QLatin1String(db::DateFunction) + QLatin1Char('(');
    emit(n, sql, params);
    sql += QLatin1Char(')');
}

// The number that a text value holds, by the program's one rule (db::NumberFunction: blanks of any kind around it,
// digits of any width, an optional exponent); Null for a text that holds no number (empty, letters, "1.2.3").
void emitNumberOfText(const Node& n, QString& sql, QVariantList& params)
{
    sql += QLatin1String(db::NumberFunction) + QLatin1Char('(');
    emit(n, sql, params);
    sql += QLatin1Char(')');
}

// A side of a comparison read as the comparison reads it.
void emitSide(const Node& n, Reading reading, QString& sql, QVariantList& params)
{
    if (reading == Reading::Dates) {
        emitDateText(n, sql, params);
    } else if (reading == Reading::Numbers && n.isText) {
        emitNumberOfText(n, sql, params);
    } else {
        emit(n, sql, params);
    }
}

// A call of one of the users' functions, in its SQLite form with the same meaning.
void emitCall(const Node& n, QString& sql, QVariantList& params)
{
    const QString& fn = n.text;
    const auto& kids = n.kids;
    const auto simple = [&](const char* sqlName) {
        sql += QLatin1String(sqlName) + QLatin1Char('(');
        emit(*kids[0], sql, params);
        sql += QLatin1Char(')');
    };
    // The position of a part in the date text; Null for Null or no valid date.
    const auto datePart = [&](int from, int length) {
        sql += QLatin1String("CAST(substr(");
        emitDateText(*kids[0], sql, params);
        sql += QStringLiteral(", %1, %2) AS INTEGER)").arg(from).arg(length);
    };

    if (fn == QLatin1String("left")) {
        sql += QLatin1String("substr(");
        emit(*kids[0], sql, params);
        sql += QLatin1String(", 1, ");
        emit(*kids[1], sql, params);
        sql += QLatin1Char(')');
    } else if (fn == QLatin1String("right")) {
        // The last n characters, the whole text when it is shorter; n is named once.
        sql += QLatin1String("(SELECT substr(");
        emit(*kids[0], sql, params);
        sql += QLatin1String(", -\"_n\", \"_n\") FROM (SELECT max(");
        emit(*kids[1], sql, params);
        sql += QLatin1String(", 0) AS \"_n\"))");
    } else if (fn == QLatin1String("mid")) {
        // Positions count from 1; a start computed below 1 gives Null (the users' language refuses it).
        sql += QLatin1String("substr(");
        emit(*kids[0], sql, params);
        sql += QLatin1String(", nullif(max(");
        emit(*kids[1], sql, params);
        sql += QLatin1String(", 0), 0)");
        if (kids.size() == 3) {
            sql += QLatin1String(", max(");
            emit(*kids[2], sql, params);
            sql += QLatin1String(", 0)");
        }
        sql += QLatin1Char(')');
    } else if (fn == QLatin1String("len")) {
        simple("length");
    } else if (fn == QLatin1String("trim") || fn == QLatin1String("ltrim") || fn == QLatin1String("rtrim")) {
        simple(fn == QLatin1String("trim") ? "trim" : fn == QLatin1String("ltrim") ? "ltrim" : "rtrim");
    } else if (fn == QLatin1String("lcase")) {
        simple("lower");
    } else if (fn == QLatin1String("ucase")) {
        simple("upper");
    } else if (fn == QLatin1String("abs")) {
        simple("abs");
    } else if (fn == QLatin1String("sgn")) {
        simple("sign");
    } else if (fn == QLatin1String("fix")) {
        // Toward zero.
        sql += QLatin1String("CAST(CAST(");
        emit(*kids[0], sql, params);
        sql += QLatin1String(" AS NUMERIC) AS INTEGER)");
    } else if (fn == QLatin1String("int")) {
        // The greatest whole number not above the value: one less than the truncation for a negative fraction.
        sql += QLatin1String("(SELECT CAST(\"_x\" AS INTEGER) - (\"_x\" < CAST(\"_x\" AS INTEGER)) FROM (SELECT CAST(");
        emit(*kids[0], sql, params);
        sql += QLatin1String(" AS NUMERIC) AS \"_x\"))");
    } else if (fn == QLatin1String("year")) {
        datePart(1, 4);
    } else if (fn == QLatin1String("month")) {
        datePart(6, 2);
    } else if (fn == QLatin1String("day")) {
        datePart(9, 2);
    } else if (fn == QLatin1String("weekday")) {
        // Sunday is 1.
        sql += QLatin1String("(CAST(strftime(char(37, 119), ");
        emitDateText(*kids[0], sql, params);
        sql += QLatin1String(") AS INTEGER) + 1)");
    } else if (fn == QLatin1String("datevalue")) {
        sql += QLatin1String("substr(");
        emitDateText(*kids[0], sql, params);
        sql += QLatin1String(", 1, 10)");
    } else if (fn == QLatin1String("isnull")) {
        sql += QLatin1Char('(');
        emit(*kids[0], sql, params);
        sql += QLatin1String(" IS NULL)");
    } else if (kids.size() == 2 || kids[0]->value.toLongLong() == 1) {
        const Node& text = *kids[kids.size() - 2];
        const Node& part = *kids[kids.size() - 1];
        sql += QLatin1String("instr(upper(");
        emit(text, sql, params);
        sql += QLatin1String("), upper(");
        emit(part, sql, params);
        sql += QLatin1String("))");
    } else {
        // InStr(start, text, part): the position within the whole text, 0 when not found from start on.
        // The text appears once in the SQL, so that nested calls do not double it at every level.
        const qint64 start = kids[0]->value.toLongLong();
        sql += QLatin1String("coalesce(nullif(instr(upper(substr(");
        emit(*kids[1], sql, params);
        sql += QLatin1String(", ?)), upper(");
        params.append(start);
        emit(*kids[2], sql, params);
        sql += QLatin1String(")), 0) + ?, 0)");
        params.append(start - 1);
    }
}

void emit(const Node& n, QString& sql, QVariantList& params)
{
    switch (n.kind) {
    case Node::Or:
        sql += QLatin1Char('(');
        for (size_t i = 0; i < n.kids.size();) {
            if (i > 0)
                sql += QLatin1String(" OR ");
            // field = a OR field = b OR ... : field IN (a, b, ...), the same test in one term.
            const Node* field = nullptr;
            const size_t j = equalityRunEnd(n, i, &field);
            if (j - i < 2) {
                emit(*n.kids[i], sql, params);
                ++i;
                continue;
            }
            sql += QLatin1Char('(') + db::quoteName(field->text) + QLatin1String(" COLLATE NOCASE IN (");
            for (size_t k = i; k < j; ++k) {
                const Node* literal = nullptr;
                equalityField(*n.kids[k], &literal);
                sql += k == i ? QLatin1String("?") : QLatin1String(", ?");
                params.append(literal->value);
            }
            sql += QLatin1String("))");
            i = j;
        }
        sql += QLatin1Char(')');
        break;
    case Node::And:
        sql += QLatin1Char('(');
        for (size_t i = 0; i < n.kids.size(); ++i) {
            if (i > 0)
                sql += QLatin1String(" AND ");
            emit(*n.kids[i], sql, params);
        }
        sql += QLatin1Char(')');
        break;
    case Node::Not:
        sql += QLatin1String("(NOT ");
        emit(*n.kids[0], sql, params);
        sql += QLatin1Char(')');
        break;
    case Node::Compare: {
        const Node& l = *n.kids[0];
        const Node& r = *n.kids[1];
        // A date against a date: compare the moments, whatever form the stored text has.
        const Reading reading = readingOf(n);
        sql += QLatin1Char('(');
        emitSide(l, reading, sql, params);
        sql += QLatin1Char(' ') + n.text + QLatin1Char(' ');
        emitSide(r, reading, sql, params);
        if (reading == Reading::AsIs)
            sql += QLatin1String(" COLLATE NOCASE");
        sql += QLatin1Char(')');
        break;
    }
    case Node::Like:
        sql += n.negated ? QLatin1String("(NOT (upper(") : QLatin1String("(upper(");
        emit(*n.kids[0], sql, params);
        sql += QLatin1String(") GLOB upper(?))");
        params.append(n.value);
        if (n.negated)
            sql += QLatin1Char(')');
        break;
    case Node::In: {
        const Reading reading = readingOf(n);
        sql += QLatin1Char('(');
        emitSide(*n.kids[0], reading, sql, params);
        sql += QLatin1String(reading == Reading::AsIs ? " COLLATE NOCASE" : "") +
               QLatin1String(n.negated ? " NOT IN (" : " IN (");
        for (size_t i = 1; i < n.kids.size(); ++i) {
            if (i > 1)
                sql += QLatin1String(", ");
            emitSide(*n.kids[i], reading, sql, params);
        }
        sql += QLatin1String("))");
        break;
    }
    case Node::Between: {
        const Reading reading = readingOf(n);
        sql += QLatin1Char('(');
        emitSide(*n.kids[0], reading, sql, params);
        sql += QLatin1String(reading == Reading::AsIs ? " COLLATE NOCASE" : "") +
               QLatin1String(n.negated ? " NOT BETWEEN " : " BETWEEN ");
        emitSide(*n.kids[1], reading, sql, params);
        sql += QLatin1String(" AND ");
        emitSide(*n.kids[2], reading, sql, params);
        sql += QLatin1Char(')');
        break;
    }
    case Node::IsNull:
        sql += QLatin1Char('(');
        emit(*n.kids[0], sql, params);
        sql += n.negated ? QLatin1String(" IS NOT NULL)") : QLatin1String(" IS NULL)");
        break;
    case Node::Field:
        sql += db::quoteName(n.text);
        break;
    case Node::Literal:
        sql += QLatin1Char('?');
        params.append(n.value);
        break;
    case Node::Group: {
        // Every kind but a field, a literal and a call brings its own parentheses: a second pair would only
        // use up the nesting that SQLite's parser allows.
        const Node::Kind inner = n.kids[0]->kind;
        const bool bare = inner == Node::Field || inner == Node::Literal || inner == Node::Call;
        if (bare)
            sql += QLatin1Char('(');
        emit(*n.kids[0], sql, params);
        if (bare)
            sql += QLatin1Char(')');
        break;
    }
    case Node::Call:
        emitCall(n, sql, params);
        break;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------

QueryConditionCompiler::QueryConditionCompiler(db::Database& db) : m_db(&db)
{
    const QString table = db::Schema::ProjectTable;
    db::Statement q(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (q.next()) {
        const QString type = q.text(1).toUpper();
        FieldKind kind = FieldKind::Text;
        if (type.startsWith(QLatin1String("DATE")))
            kind = FieldKind::Date;
        else if (!type.startsWith(QLatin1String("TEXT")) && !type.contains(QLatin1String("CHAR")) &&
                 type != QLatin1String("LONGTEXT"))
            kind = FieldKind::Number;
        m_fields.append({q.text(0), kind});
    }
}

QueryConditionCompiler::QueryConditionCompiler(QList<Field> fields) : m_fields(std::move(fields)) {}

std::optional<CompiledCondition> QueryConditionCompiler::compile(const QString& condition, QString* error) const
{
    try {
        const QList<Token> tokens = tokenize(condition);
        CompiledCondition out;
        if (tokens.size() == 1)
            return out; // nothing but blanks: no condition
        Parser parser(condition, tokens, m_fields);
        const NodePtr root = parser.parseCondition();
        if (sqliteDepth(*root) > SqliteMaxExprDepth - 8)
            refuse(QStringLiteral("查询条件太长：数据库的一个表达式最多嵌套 %1 层，这个条件超过了这个限制。"
                                  "请减少用 AND 或 OR 连接的比较（同一字段的多个“=”用 OR 连接不受此限）。")
                       .arg(SqliteMaxExprDepth));
        QString sql;
        emit(*root, sql, out.params);
        if (parenthesesDepth(sql) > SqliteMaxParentheses)
            refuse(QStringLiteral("查询条件的括号嵌套太深：数据库最多允许约 %1 层括号（函数的括号也计算在内）。")
                       .arg(SqliteMaxParentheses));
        if (out.params.size() > SqliteMaxVariables - 16)
            refuse(QStringLiteral("查询条件太长：数据库的一条语句最多带 %1 个值，这个条件超过了这个限制。")
                       .arg(SqliteMaxVariables));
        out.sql = sql;
        if (m_db) {
            // The parser's stack is used up by nesting sooner than the count of parentheses shows where functions
            // and their subqueries nest; only preparing the statement tells for sure.
            try {
                db::Statement probe(*m_db, QStringLiteral("SELECT 1 FROM ") + db::quoteName(db::Schema::ProjectTable) +
                                               whereClause(out));
            } catch (const db::DbError&) {
                // The engine's own text is English and names its parser, not the condition.
                refuse(QStringLiteral("查询条件的函数或括号嵌套太深，数据库不能处理，请减少嵌套。"));
            }
        }
        return out;
    } catch (const CompileError& e) {
        if (error)
            *error = e.message;
        return std::nullopt;
    }
}

QString QueryConditionCompiler::whereClause(const CompiledCondition& condition, const QStringList& moreTerms)
{
    QStringList terms;
    if (!condition.isEmpty())
        terms.append(QLatin1Char('(') + condition.sql + QLatin1Char(')'));
    for (const QString& t : moreTerms)
        terms.append(QLatin1Char('(') + t + QLatin1Char(')'));
    return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QLatin1String(" AND "));
}

QString QueryConditionCompiler::textLiteral(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

QString QueryConditionCompiler::numberLiteral(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (const auto whole = values::smallWholeNumber(value))
        return QString::number(*whole);
    QString s = QString::number(value, 'g', 15);
    if (s.contains(QLatin1Char('e'))) {
        // Plain decimal form, never an exponent: the condition is read back by this compiler and by people.
        s = QString::number(value, 'f', 15);
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
    }
    return s;
}

bool QueryConditionCompiler::readsAsDate(const QString& text)
{
    return dateLiteralValue(text).has_value();
}

QString QueryConditionCompiler::dateComparison(const QString& field, const QString& op, const QString& date)
{
    // Every written time of day holds a colon between its hour and its minute.
    const bool moment = date.contains(QLatin1Char(':')) || date.contains(QChar(u'：'));
    const QString literal = QLatin1Char('#') + date + QLatin1Char('#');
    if (moment)
        return field + op + literal;
    return QStringLiteral("DateValue(%1)").arg(field) + op + literal;
}

std::optional<QDateTime> QueryConditionCompiler::parseDate(const QString& text, bool* hasTime)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(?:(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})|(\\d{1,2})/(\\d{1,2})/(\\d{4}))"
                       "(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int y, mo, d;
    if (!m.captured(1).isEmpty()) {
        y = m.captured(1).toInt();
        mo = m.captured(3).toInt();
        d = m.captured(4).toInt();
    } else {
        mo = m.captured(5).toInt();
        d = m.captured(6).toInt();
        y = m.captured(7).toInt();
    }
    const QDate date(y, mo, d);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    const bool timed = !m.captured(8).isEmpty();
    if (timed) {
        time =
            QTime(m.captured(8).toInt(), m.captured(9).toInt(), m.captured(10).isEmpty() ? 0 : m.captured(10).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    if (hasTime)
        *hasTime = timed;
    return QDateTime(date, time);
}
