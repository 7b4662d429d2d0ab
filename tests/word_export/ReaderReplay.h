#pragma once

// Replays the moves of the Word import's readers on a document made by the export, so that the geometry tests
// can assert where each reader lands and what it reads. Only the moves and the reading are replayed; nothing
// is stored. The counts are those the import reads with; where the layout cannot meet one of them, the
// replay takes a parameter and the test states the deviation.

#include "platform/docengine/WordApplication.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace replay {

using docengine::Clipboard;
using docengine::Movement;
using docengine::Selection;
using docengine::Unit;
using docengine::WordError;

// Blanks removed at both ends; tabs and line breaks stay, as the import's trimming does.
inline QString trimBlanks(const QString& text)
{
    qsizetype a = 0, b = text.size();
    while (a < b && text.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && text.at(b - 1) == QLatin1Char(' '))
        --b;
    return text.mid(a, b - a);
}

// For comparing values: the paragraph mark a paragraph read brings along removed as well.
inline QString clean(const QString& text)
{
    QString t = text;
    while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')))
        t.chop(1);
    return trimBlanks(t);
}

class Reader
{
public:
    explicit Reader(Selection s) : s(std::move(s)) {}

    // Copy and trim: empty text when nothing is selected (the import's error 4605).
    QString copyTrim()
    {
        try {
            s.copy();
        } catch (const WordError& e) {
            if (e.number() == WordError::NotAvailable)
                return {};
            throw;
        }
        return trimBlanks(Clipboard::text());
    }
    QString lineRead()
    {
        s.endKey(Unit::Line, Movement::Extend);
        return copyTrim();
    }
    QString cellRead(int cells = 1)
    {
        s.moveRight(Unit::Cell, cells);
        return lineRead();
    }
    QString paragraphRead()
    {
        s.moveDown(Unit::Paragraph, 1, Movement::Extend);
        return copyTrim();
    }
    // The walk's line step: the next line, selected, copied and trimmed, with one tab dropped at each end.
    QString walkLine()
    {
        s.moveDown(Unit::Line, 1);
        s.homeKey(Unit::Line);
        QString t = lineRead();
        if (t.startsWith(QLatin1Char('\t')))
            t = trimBlanks(t.mid(1));
        if (t.endsWith(QLatin1Char('\t')))
            t = trimBlanks(t.chopped(1));
        return t;
    }
    // The selection's own text of the current line (the text readers of sections 二, 三, 九 and 十).
    QString selectionLine()
    {
        s.homeKey(Unit::Line);
        s.endKey(Unit::Line, Movement::Extend);
        return trimBlanks(s.text());
    }

    // Section 一: the header (three cells), the names by position, the labelled cells, the investment block
    // and the period. Returns the values by field name.
    QMap<QString, QString> basicInfo()
    {
        QMap<QString, QString> v;
        s.moveDown(Unit::Line, 1);
        s.homeKey(Unit::Line);
        s.moveDown(Unit::Line, 1);
        const QString header = lineRead();
        v[QStringLiteral("成果类别")] = afterColon(header);
        v[QStringLiteral("评审组")] = afterColon(cellRead());
        v[QStringLiteral("项目编号")] = afterColon(cellRead());
        s.moveRight(Unit::Cell, 3);
        v[QStringLiteral("中文名称")] = lineRead();
        s.moveDown(Unit::Line, 1);
        s.homeKey(Unit::Line); // the line move keeps the Chinese name's horizontal place
        v[QStringLiteral("英文名称")] = clean(paragraphRead());
        const QStringList byParagraph{QStringLiteral("主要完成人"), QStringLiteral("主要完成单位"),
                                      QStringLiteral("推荐单位")};
        const QStringList byLine{QStringLiteral("项目名称可否公布"), QStringLiteral("密级及保密期限"),
                                 QStringLiteral("推荐等级"),         QStringLiteral("审定等级"),
                                 QStringLiteral("基层获奖等级"),     QStringLiteral("主题词")};
        for (int guard = 0; guard < 60; ++guard) {
            const QString label = cellRead();
            if (label == QStringLiteral("项目投资"))
                break;
            if (byParagraph.contains(label)) {
                s.moveRight(Unit::Cell, 1);
                v[label] = clean(paragraphRead());
            } else if (byLine.contains(label)) {
                v[label] = cellRead();
            } else if (label == QStringLiteral("任务来源")) {
                s.moveRight(Unit::Cell, 1);
                v[label] = clean(paragraphRead());
                s.moveRight(Unit::Cell, 2);
                v[QStringLiteral("计划名称")] = clean(paragraphRead());
            }
        }
        s.moveRight(Unit::Cell, 1);
        s.moveDown(Unit::Line, 1);
        v[QStringLiteral("投资单位1")] = lineRead();
        v[QStringLiteral("投资额1")] = cellRead();
        s.moveDown(Unit::Line, 1);
        v[QStringLiteral("投资额2")] = lineRead();
        s.moveLeft(Unit::Cell, 1);
        v[QStringLiteral("投资单位2")] = lineRead();
        s.moveDown(Unit::Line, 1);
        v[QStringLiteral("投资单位3")] = lineRead();
        v[QStringLiteral("投资额3")] = cellRead();
        for (int guard = 0; guard < 10; ++guard)
            if (cellRead().contains(QStringLiteral("项目起止时间")))
                break;
        v[QStringLiteral("起始时间")] = afterColon(cellRead());
        v[QStringLiteral("截止时间")] = afterColon(cellRead());
        return v;
    }

    // Sections 四 to 六: the rows of a list table (finalMove 5 for awards and patents, 6 for evaluations).
    QList<QStringList> listTable(int columns, int finalMove)
    {
        QList<QStringList> rows;
        s.moveDown(Unit::Line, 1);
        s.homeKey(Unit::Line);
        s.moveDown(Unit::Line, 2);
        int i = 1;
        for (; i <= 4; ++i) {
            const QString first = lineRead();
            if (first.isEmpty())
                break;
            QStringList row{first};
            for (int c = 2; c <= columns; ++c) {
                s.moveRight(Unit::Cell, 1);
                row.append(copyTrim());
            }
            rows.append(row);
            if (i < 4)
                s.moveRight(Unit::Cell, 1);
        }
        s.moveDown(Unit::Line, finalMove - i);
        s.homeKey(Unit::Line);
        return rows;
    }

    // Section 七: one contributor block (rank and the 20 values read by their first line, then the
    // contribution as the cell's text), ending four lines below the contribution.
    QStringList contributor()
    {
        s.moveDown(Unit::Line, 1);
        s.endKey(Unit::Line);
        s.moveRight(Unit::Character, 1);
        QString rank = lineRead();
        for (int guard = 0;
             guard < 20 && !(rank.contains(QStringLiteral("第")) && rank.contains(QStringLiteral("完成人"))); ++guard) {
            s.moveLeft(Unit::Cell, 1);
            rank = copyTrim();
        }
        QStringList values{rank};
        for (int i = 0; i < 20; ++i)
            values.append(cellRead(2));
        s.moveRight(Unit::Cell, 2);
        values.append(s.text());
        s.moveDown(Unit::Line, 4);
        return values;
    }

    // Section 八: one unit block (name, rank, kind, four contact cells, address, contribution), ending
    // tailLines lines below the contribution.
    QStringList unit(int tailLines)
    {
        s.moveDown(Unit::Line, 1);
        s.endKey(Unit::Line);
        s.moveRight(Unit::Character, 1);
        s.moveRight(Unit::Cell, 1);
        QStringList values{copyTrim()};
        s.moveRight(Unit::Cell, 1);
        values.append(copyTrim());
        for (int i = 0; i < 5; ++i)
            values.append(cellRead(2));
        s.moveRight(Unit::Cell, 2);
        s.homeKey(Unit::Line);
        values.append(clean(paragraphRead()));
        s.moveRight(Unit::Cell, 2);
        values.append(copyTrim());
        s.moveDown(Unit::Line, tailLines);
        return values;
    }

    // Section 九: the opinion lines from two lines below the heading to the seal line.
    QString opinion()
    {
        s.moveDown(Unit::Line, 1);
        s.homeKey(Unit::Line);
        QString text, line;
        for (int guard = 0; guard < 200; ++guard) {
            s.moveDown(Unit::Line, 1);
            line = selectionLine();
            if (line.size() >= 50) {
                text = line;
                break;
            }
            if (line.contains(QStringLiteral("不超过600个汉字")) || line.contains(QStringLiteral("推荐单位公章")) ||
                line.contains(QStringLiteral("附件资料目录")))
                break;
            text += line;
        }
        if (line.contains(QStringLiteral("附件资料目录")))
            s.moveUp(Unit::Line, 1);
        s.endKey(Unit::Line);
        s.moveDown(Unit::Line, 2);
        return text;
    }

    // Section 十: the list lines from two lines below the heading to "十一、附件".
    QString materialList()
    {
        s.moveDown(Unit::Line, 2);
        QString text, line;
        for (int guard = 0; guard < 200; ++guard) {
            line = selectionLine();
            if (line.contains(QStringLiteral("十一、附件")) || line.contains(QStringLiteral("主要完成单位情况表")) ||
                line.contains(QStringLiteral("主要完成人情况表")))
                break;
            text += line;
            s.moveDown(Unit::Line, 1);
        }
        s.moveUp(Unit::Line, 1);
        s.endKey(Unit::Line);
        return text;
    }

    // The first cells of a review sheet, as both sheet readers reach them from the subtitle: name, duty,
    // title, unit and the following date pair, then the project name.
    QStringList sheetCells(bool sheet1)
    {
        const auto cell = [&](int n) {
            s.moveRight(Unit::Cell, n);
            return clean(paragraphRead());
        };
        s.moveDown(Unit::Line, 1);
        s.moveRight(Unit::Character, 1);
        QStringList v{cell(1), cell(2), cell(2), cell(2)};
        if (sheet1) {
            v.append(cell(2)); // entry and leave
            v.append(cell(2)); // project name
            v.append(cell(1)); // label of the period
            v.append(cell(1)); // period
        } else {
            v.append(cell(1)); // label of the period
            v.append(cell(1)); // period
            v.append(cell(2)); // project name
        }
        return v;
    }

    // The certificate cells as the certificate reader reaches them from the heading "推广应用证明".
    QStringList certificate()
    {
        s.moveDown(Unit::Line, 1);
        s.homeKey(Unit::Line);
        s.moveDown(Unit::Line, 1);
        QStringList v;
        for (int n : {1, 2, 2, 2, 3, 2, 2, 2, 1}) {
            s.moveRight(Unit::Cell, n);
            v.append(clean(paragraphRead()));
        }
        return v;
    }

    Selection s;

private:
    static QString afterColon(const QString& text)
    {
        const int ascii = text.indexOf(QLatin1Char(':')) + 1;
        const int wide = text.indexOf(QStringLiteral("：")) + 1;
        return trimBlanks(text.mid(ascii + wide));
    }
};

} // namespace replay
