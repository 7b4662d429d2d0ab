#pragma once

#include <QString>
#include <functional>
#include <optional>

// The texts that the block readers of the Word import (contributor and unit blocks, the opinion and material
// list, the application certificate, the review sheets) cut out of what they read from the document. Pure
// text rules, kept apart from the moves so that each can be checked on its own.
namespace BlockTexts {

// ReadingRules::trimBlanks: the blanks at both ends removed; tabs, line breaks and ideographic spaces stay.
QString trimBlanks(const QString& text);

// The rank of a contributor block from its rank cell ("第1 完成人", "第 10 完成人", "第一完成人"): the whole number, in
// digits of any width or a Chinese numeral, that the text strictly between the first "第" and the first "完" is
// ("第1、2完成人" and "第一、二完成人" give none); 0 when no number stands there. Throws
// std::runtime_error when the first "完" stands before the first "第" (no text between them).
int contributorRank(const QString& text);

// The rank of a unit block from its rank cell: the number read between the first "第" and the first "完" (from
// the start of the text when there is no "第"); when the first "完" stands before the first "第", or there is no
// "完", the number read from the one character after "第" ("第3" gives 3, "第12" gives 1). Throws
// std::runtime_error when the text holds neither "第" nor "完".
int unitRank(const QString& text);

// Whether a rank cell holds something beside the form's words (第, 完成人, 完成单位) and blanks: a cell that gives
// rank 0 and holds something was typed in but cannot be read.
bool typedRank(const QString& text);

// What a rank cell holds beside the rank that was read from it: the text without blanks, less the first "第" with
// the number after it (or the number at its start when there is no "第") and the first formWord ("完成人",
// "完成单位"). "第2完成人（项目联系人）" gives "（项目联系人）", "第 1 完成人" the empty text.
QString beyondRank(const QString& text, const QString& formWord);

// The post code taken from the end of an address of more than six characters: six digits (of any width) after a
// blank or after 邮编/邮政编码, or any digits after two blanks (the export's join). Never the digits after 电话, 手机
// or 传真, nor the end of a longer number: an address without a post code gives none.
std::optional<QString> postCodeOf(const QString& address);

// An address cell: the address and its post code. The export writes the two into one cell joined by two blanks;
// a line of the cell that ends in a post code as postCodeOf() reads one, or that holds six digits alone (after
// 邮编 or not), gives them back apart, wherever the line stands in the cell (the last such line); the address keeps
// its other lines and the rest of that line. A cell without a post code is the address whole.
struct Address
{
    QString address;
    std::optional<QString> postCode;
};
Address splitAddress(const QString& cell);

// A form label as a cell holds it: every blank and cell mark removed (ReadingRules::squeezed), and a colon
// at its end ("主\r要\r贡\r献" is "主要贡献").
QString labelText(const QString& cell);

// Two values typed into one cell (the duty cell "职务  职称"): split at the first blank, "," or "、"; both parts
// with blanks removed at both ends, and a dash that stands beside a blank separator ("讲师 - 高级工程师") with it.
// Without a separator the whole text is the first part and there is no second.
struct Split
{
    QString first;
    std::optional<QString> second;
};
Split splitDuty(const QString& text);

// The text after the first occurrence of marker (the whole text when it is absent), and the text before it.
QString after(const QString& text, const QString& marker);
QString before(const QString& text, const QString& marker);

// The text before the first paragraph or line that begins with marker (after blanks): the
// form's closing line ("应用单位（公章）", "主管领导签字：…"), never a sentence that mentions it. The whole text
// when no line begins with it.
QString beforeLine(const QString& text, const QString& marker);

// Line ends (CR, LF), blanks and cell marks removed at both ends (a tab or an ideographic space, indenting the
// first line, stays): a value that the template puts on lines of its
// own below a label keeps no empty lines around it. A text of blanks alone is the empty text.
QString trimLines(const QString& text);

// Paragraphs of a text (joined by CR LF) that are empty or hold only blanks, removed at both ends: the empty lines
// that a form leaves to type on, and the empty paragraphs at the end of a cell, are layout, not text. The
// paragraphs between keep their own text, blanks included.
QString trimEmptyParagraphs(const QString& text);

// A text section gathered line by line: the lines of one paragraph joined as they stand (a line that ends at a
// soft wrap keeps its blank, a wrap adds no character), the paragraphs joined by CR LF, the form in which the
// program stores texts of several paragraphs.
class GatheredText
{
public:
    // endsParagraph: a paragraph mark, a line break or the end of a cell follows the line.
    void addLine(const QString& line, bool endsParagraph);
    // Nothing but empty lines gathered so far.
    bool isEmpty() const;
    // The text without the empty paragraphs at both ends (trimEmptyParagraphs).
    QString text() const;

private:
    QString m_text;
};

// A section's text without its first paragraph when that paragraph is the section's own title, alone or behind
// its number ("4.保密要点", "3．发现、发明及创新点"): a person's text that merely holds the title's words stays.
QString withoutTitleParagraph(const QString& text, const QString& title);

// A cell's text as the selection gives it (paragraph marks "\r", line breaks "\v", the end-of-cell mark "\r\a")
// in the form the program stores multi-line texts: lines joined by CR LF, no cell mark. A table inside the cell
// gives a line for each of its cells that holds text, none for an empty cell or a row's end.
QString storedCellText(const QString& selectionText);

// The contribution of a review sheet of the first kind from the contribution cell's block: the text between the
// label "对项目的主要贡献：" with the line end after it and the line that begins with "本人签字：" (to the block's end
// when the signature line is missing). Empty text when the label is missing or nothing stands between them.
QString sheet1Contribution(const QString& block);

} // namespace BlockTexts
