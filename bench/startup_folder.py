#!/usr/bin/python3
"""startup_folder.py PROGRAM_FOLDER DEST PROJECTS

Copies a laid-out program folder (build/program) to DEST and stores PROJECTS projects of the year 2026 in its
database: numbered out of order, with categories taken from the database's own 成果类别 table, names that recur
in part, two or three contributors each, and the fields the catalogue lists filled. The database is left in one
file (its log checkpointed), as a program that has closed leaves it."""
import os
import shutil
import sqlite3
import sys

PROJECT_FIELDS = ("项目编号", "年度", "成果类别", "类别编号", "中文名称", "英文名称", "主要完成人", "推荐等级",
                  "基层申报等级", "投资额1", "起始时间")
SUBJECTS = ("天气预报", "气候监测", "雷达组网", "卫星资料", "数值模式", "人工影响天气", "农业气象", "城市防灾")
PEOPLE = ("赵一", "钱二", "孙三", "李四", "周五", "吴六", "郑七", "王八")


def project(i, count, categories):
    number = (i * 7919) % count  # 7919 is prime: a scattered order of the numbers 0 .. count - 1
    code, category = categories[i % len(categories)]
    subject = SUBJECTS[i % len(SUBJECTS)]
    people = " ".join(PEOPLE[(i + k) % len(PEOPLE)] for k in range(2 + i % 2))
    return (str(202600000 + number), "2026", category, code, "%s研究第%d号" % (subject, number),
            "Project %d" % number, people, str(1 + i % 3), float(i % 5), float(i % 40),
            "20%02d-%02d-15" % (10 + i % 10, 1 + i % 12))


def main():
    source, dest, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    shutil.rmtree(dest, ignore_errors=True)
    shutil.copytree(source, dest, symlinks=True)
    db = sqlite3.connect(os.path.join(dest, "Data", "dbMORB.Mdb"))
    categories = db.execute('SELECT "类别编号", "成果类别" FROM "成果类别" '
                            'WHERE substr("类别编号", 2) <> \'0\' OR "类别编号" = \'40\' '
                            'ORDER BY "类别编号"').fetchall()
    if not categories:
        sys.exit("%s: the database has no categories" % source)
    columns = ",".join('"%s"' % f for f in PROJECT_FIELDS)
    marks = ",".join("?" * len(PROJECT_FIELDS))
    with db:
        db.executemany('INSERT INTO "申报书" (%s) VALUES (%s)' % (columns, marks),
                       (project(i, count, categories) for i in range(count)))
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()


if __name__ == "__main__":
    main()
