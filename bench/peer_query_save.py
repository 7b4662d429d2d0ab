#!/usr/bin/python3
"""Peer of the query-result save: python xlsxwriter writes the same rows of the same database to .xlsx.

usage: peer_query_save.py DATABASE OUT.xlsx YEAR [REPEAT]
Reads the columns that bench_query_save saves, of the projects of YEAR in table order, through sqlite3, and
writes them as one sheet with a header row, numbers as numbers and dates as date cells. Prints the in-process
time in milliseconds of the first of REPEAT runs and the median of the others.
"""
import datetime
import sqlite3
import sys
import time

import xlsxwriter

COLUMNS = ["项目编号", "年度", "成果类别", "中文名称", "主要完成人", "主要完成单位", "推荐单位", "推荐等级",
           "基层奖励等级", "投资额1", "起始时间", "截止时间"]


def run(database, out, year):
    con = sqlite3.connect(database)
    sql = "SELECT " + ",".join('"%s"' % c for c in COLUMNS) + ' FROM "申报书" WHERE "年度" = ? ORDER BY rowid'
    rows = con.execute(sql, (year,)).fetchall()
    con.close()
    book = xlsxwriter.Workbook(out, {"constant_memory": True})
    sheet = book.add_worksheet("申报书")
    bold = book.add_format({"bold": True})
    date = book.add_format({"num_format": "yyyy-mm-dd"})
    for c, name in enumerate(COLUMNS):
        sheet.write_string(0, c, name, bold)
    for r, row in enumerate(rows, start=1):
        for c, v in enumerate(row):
            if v is None:
                continue
            if COLUMNS[c] in ("起始时间", "截止时间"):
                sheet.write_datetime(r, c, datetime.datetime.fromisoformat(v), date)
            elif isinstance(v, (int, float)):
                sheet.write_number(r, c, v)
            else:
                sheet.write_string(r, c, v)
    book.close()


def main():
    database, out, year = sys.argv[1], sys.argv[2], sys.argv[3]
    repeat = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        run(database, out, year)
        times.append((time.perf_counter() - start) * 1000.0)
    again = sorted(times[1:]) or times
    print("first_ms %.3f median_ms %.3f" % (times[0], again[len(again) // 2]))


if __name__ == "__main__":
    main()
