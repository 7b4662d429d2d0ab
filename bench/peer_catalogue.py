#!/usr/bin/python3
"""peer_catalogue.py DATABASE [REPEAT]

The catalogue's first listing done with nothing but Python's sqlite3: the listing's columns of the year 2026,
sorted by 中文名称, every row fetched. The first query runs on a fresh connection, as the catalogue's first
listing of a session does; REPEAT queries (default 1) run on that connection.
Prints "inproc_ms FIRST MEDIAN rows=N", the times in milliseconds, the first including the connection's opening."""
import sqlite3
import statistics
import sys
import time

LISTING = ('SELECT rowid, "项目编号", "成果类别", "中文名称", "推荐等级", "审定等级", "基层申报等级", '
           '"基层奖励等级", "年度", "英文名称", "类别编号" FROM "申报书" '
           'WHERE trim("年度") = ? ORDER BY "中文名称"')


def main():
    path = sys.argv[1]
    repeat = max(1, int(sys.argv[2])) if len(sys.argv) > 2 else 1
    times = []
    start = time.perf_counter()
    connection = sqlite3.connect(path)
    rows = []
    for _ in range(repeat):
        rows = connection.execute(LISTING, ("2026",)).fetchall()
        now = time.perf_counter()
        times.append((now - start) * 1000)
        start = now
    connection.close()
    print("inproc_ms %.2f %.2f rows=%d" % (times[0], statistics.median(times), len(rows)))


if __name__ == "__main__":
    main()
