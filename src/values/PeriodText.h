#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The one reading of a period typed into one text, a start and an end ("2001.03 至 2004.12"), for every door that
// takes one: the Word import's period cells and the legacy import's contributor periods.
namespace values {

// A period as written: its start and, when the text holds a separator, its end, each with blanks removed at both
// ends, and what the text holds beyond its two dates.
//
// The separator is the first "至" or "到", else a dash as a person or a word processor's automatic formatting writes
// it (-, –, —, ——, −, ~, ～, 〜, －; a run of them is one), or "一" typed for a dash between two dates ("1990年3月一
// 1992年4月"); where the dates hold hyphens themselves ("2018-01-2020-06"), the dash that stands apart (blanks
// around it, or another kind) or else the one between two dates. The dashes beside "至" and "到" belong to neither
// part. An open end is kept as the words that say so ("至今"). Without a separator (one date written with hyphens,
// "2018-01", included) the whole text is the start and there is no end; a side left empty ("2018.01-") is the empty
// text.
//
// A side that holds a date and more ("2020.06（在岗）", "任职2018.01") is its date; the rest is the leftover, which
// no field holds and the door names ("（在岗）"; the rests of both sides joined by a blank). A side that holds no
// date is kept whole as it is written, and leaves no leftover: the door stores or names it as it does any text that
// is no date.
struct Period
{
    QString start;
    std::optional<QString> end;
    QString leftover;
};
Period readPeriod(QStringView text);

} // namespace values
