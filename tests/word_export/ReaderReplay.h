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
        for (int i = 0; i < 20; ++i) { // each value is its cell's first paragraph
            s.moveRight(Unit::Cell, 2);
            values.append(clean(paragraphRead()));
        }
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
        for (int i = 0; i < 5; ++i) {
            s.moveRight(Unit::Cell, 2);
            values.append(clean(paragraphRead()));
        }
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
        // Two lines on, but never onto the heading of section 十.
        for (int i = 0; i < 2 && s.moveDown(Unit::Line, 1) == 1; ++i) {
            if (selectionLine().contains(QStringLiteral("附件资料目录"))) {
                s.moveUp(Unit::Line, 1);
                break;
            }
        }
        return text;
    }

    // Section 十: the list lines from two lines below the heading to "十一、附件".
    QString materialList()
    {
        s.moveDown(Unit::Line, 2);
        QString text, line;
        bool stopped = false;
        for (int guard = 0; guard < 200 && !stopped; ++guard) {
            line = selectionLine();
            stopped = line.contains(QStringLiteral("十一、附件")) ||
                      line.contains(QStringLiteral("主要完成单位情况表")) ||
                      line.contains(QStringLiteral("主要完成人情况表"));
            if (stopped)
                break;
            text += line;
            if (s.moveDown(Unit::Line, 1) == 0)
                break; // the end of the document ends the list
        }
        if (stopped)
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

    // The whole reading of a review sheet of the first kind from its subtitle: the cells, then the labels cell by
    // cell. The contribution is the label cell's own block; each opinion is the block one screen down from the
    // line below its label, after which the selection goes back to that line's start. Values by field name.
    QMap<QString, QString> sheet1()
    {
        QMap<QString, QString> v;
        const auto cell = [&](int n) {
            s.moveRight(Unit::Cell, n);
            return clean(paragraphRead());
        };
        s.moveDown(Unit::Line, 1);
        s.moveRight(Unit::Character, 1);
        for (const char* f : {"姓名", "职务", "职称", "所属司室", "进入离开", "项目名称"})
            v[QString::fromUtf8(f)] = cell(QString::fromUtf8(f) == QStringLiteral("姓名") ? 1 : 2);
        for (int guard = 0; guard < 40; ++guard) {
            QString t = cell(1);
            if (t.contains(QStringLiteral("参加项目起止时间"))) {
                t = cell(1);
                v[QStringLiteral("起止时间")] = t;
            } else if (t.contains(QStringLiteral("对项目的主要贡献："))) {
                v[QStringLiteral("主要贡献")] = t;
            } else if (t.contains(QStringLiteral("所属司室意见：")) || t.contains(QStringLiteral("主管局长意见："))) {
                const bool last = t.contains(QStringLiteral("主管局长意见："));
                s.homeKey(Unit::Line);
                s.moveDown(Unit::Line, 1);
                t = screenBlock();
                v[last ? QStringLiteral("局长意见") : QStringLiteral("司室意见")] = t;
                if (last)
                    break;
                continue; // the value cut from the block ends before the signature, above the note
            }
            if (t.contains(QStringLiteral("司级以下机关工作人员审查表由所属司室签署意见并加盖公章")))
                break;
        }
        return v;
    }

    // The same for a sheet of the second kind: the cells with the period before the project name, then the lines
    // to the unit's opinion, each block taken from the end of its label's line.
    QMap<QString, QString> sheet2()
    {
        QMap<QString, QString> v;
        const auto cell = [&](int n) {
            s.moveRight(Unit::Cell, n);
            return clean(paragraphRead());
        };
        s.moveDown(Unit::Line, 1);
        s.moveRight(Unit::Character, 1);
        for (const char* f : {"姓名", "职务", "职称", "所在单位"})
            v[QString::fromUtf8(f)] = cell(QString::fromUtf8(f) == QStringLiteral("姓名") ? 1 : 2);
        const QString label = cell(1);
        v[QStringLiteral("起止时间")] = label.contains(QStringLiteral("至")) ? label : cell(1);
        v[QStringLiteral("项目名称")] = cell(label.contains(QStringLiteral("至")) ? 3 : 2);
        for (int guard = 0; guard < 60 && s.moveDown(Unit::Line, 1) == 1; ++guard) {
            s.homeKey(Unit::Line);
            const QString t = lineRead();
            const bool opinion = t.contains(QStringLiteral("所属单位意见："));
            if (t.contains(QStringLiteral("对项目的主要贡献：")) || opinion) {
                s.endKey(Unit::Line);
                v[opinion ? QStringLiteral("单位意见") : QStringLiteral("主要贡献")] = screenBlock();
                if (opinion)
                    break;
            }
            if (t.contains(QStringLiteral("主管领导签字")))
                break;
        }
        return v;
    }

    // One screen down from the insertion point, extended and copied; the selection then back at the start of the
    // line it started on.
    QString screenBlock()
    {
        s.moveDown(Unit::Screen, 1, Movement::Extend);
        const QString block = copyTrim();
        s.homeKey(Unit::Line);
        return block;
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
