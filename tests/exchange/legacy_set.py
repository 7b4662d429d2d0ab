#!/usr/bin/python3
# Writes a set of old dBASE files (the five tables, memo files beside sb and tjxm) with python3-dbf, an
# independent writer, for the legacy import tests and benchmark.
#
#   legacy_set.py tables <file.json>
#       {"folder": ..., "tables": [{"table": "sb", "file": "SB.DBF", "records": [{"SBH": "981234", ...}, ...]}]}
#       Each record names its fields; absent fields are blank. Date fields take "YYYY-MM-DD". A table may give
#       "types": {"SRMC": "C(12)"}, fields of its layout written with another type.
#   legacy_set.py bench <folder> <projects> <contributors> [<named>]
#       A large set: every project with its memo texts, units, investors and opinion; the contributors spread
#       over the projects. Each project has one value the closing list names (a start month without its day), or
#       three with <named> 3 (its end month too, sb.dbf's JZSJ then a text field, and a recommendation date that
#       is no date).
import datetime
import json
import os
import sys

import dbf

FILLER = lambda first, last: ['F%02d C(10)' % i for i in range(first, last + 1)]

LAYOUTS = {
    'sb': ['SBH C(12)'] + FILLER(2, 4) + [
        'MJ C(10)', 'XMMC C(100)', 'YWMC C(120)', 'RWLY1 C(40)', 'RWLY2 C(40)', 'JHMC C(60)', 'JHBH C(30)',
        'F12 C(10)', 'QSSJ C(20)', 'JZSJ D', 'SCSJ C(20)', 'CGLB C(50)', 'CGJD C(20)', 'LZSJ C(20)',
        'GBFS C(20)', 'JDDW C(60)', 'JDSJ C(20)', 'TJDW C(50)', 'TJRQ C(20)', 'JCSBDJ C(8)', 'JCJLDJ N(3,0)',
        'ZTC C(60)', 'XMSP C(20)'] + FILLER(28, 39) + [
        'XMJJ M', 'LXBJ M', 'XXNR M', 'ZHBJ M', 'YYXY M', 'PSYJ M', 'PSSJ C(20)', 'ZLML M'],
    'sbry': ['SBH C(12)', 'SCNAME C(24)', 'SRXB C(6)', 'SRMC N(3,0)', 'SRMZ C(12)', 'SRJG C(20)', 'SRCNY C(20)',
             'SRMM C(14)', 'SRDW C(50)', 'SRDH C(20)', 'SRDZ C(50)', 'SRYM C(6)', 'SRXDW C(50)', 'SRXX C(30)',
             'SRWH C(12)', 'SRXW C(12)', 'SRZW C(20)', 'SRZC C(20)', 'SRYW C(20)', 'SRBSJ D', 'SRJL1 C(40)',
             'SRJL2 C(40)', 'SRJL3 C(40)', 'SRSJ C(30)'] + ['SRGX%d C(40)' % i for i in range(1, 15)],
    'sbwdw': ['SBH C(12)', 'DWMC C(80)'],
    'sbtdw': ['SBH C(12)', 'TZDW C(40)', 'TZE C(16)'],
    'tjxm': ['SBH C(12)', 'F02 C(10)', 'F03 C(10)', 'TJDJ C(2)', 'F05 C(10)', 'SDDJ C(2)'] + FILLER(7, 11) + ['TJYJ M'],
}


def value(kind, v):
    if v is None:
        return None
    if kind == 'D':
        return datetime.date.fromisoformat(v)
    return v


def write(folder, layout, file_name, records, types=None):
    path = os.path.join(folder, file_name)
    fields = [f if f.split()[0] not in (types or {}) else '%s %s' % (f.split()[0], types[f.split()[0]])
              for f in LAYOUTS[layout]]
    table = dbf.Table(path, '; '.join(fields), dbf_type='db3', codepage='cp936')
    table.open(dbf.READ_WRITE)
    names = [field.split()[0] for field in fields]
    kinds = [field.split()[1][0] for field in fields]
    for record in records:
        if isinstance(record, dict):
            table.append(tuple(value(k, record.get(n)) for n, k in zip(names, kinds)))
        else:
            table.append(tuple(value(k, v) for v, k in zip(record, kinds)))
    table.close()


def tables(path):
    with open(path, encoding='utf-8') as f:
        described = json.load(f)
    for t in described['tables']:
        write(described['folder'], t['table'], t['file'], t['records'], t.get('types'))


def bench(folder, projects, contributors, named=1):
    memo = '这是一段旧系统的长文本，用来占据备注文件中的空间。' * 8
    sb, sbwdw, sbtdw, tjxm, sbry = [], [], [], [], []
    ids = ['98%07d' % i for i in range(projects)]
    for i, sbh in enumerate(ids):
        r = {'SBH': sbh, 'MJ': '秘密', 'XMMC': '项目名称%d' % i, 'YWMC': 'Project %d' % i, 'RWLY1': '01国家计划',
             'RWLY2': '99未知来源', 'JHMC': '计划', 'JHBH': 'J%d' % i, 'QSSJ': '1996年3月', 'JZSJ': '1998-12-31',
             'SCSJ': '1998.6', 'CGLB': '11农业', 'CGJD': '完成', 'LZSJ': '1998年1月', 'GBFS': '期刊',
             'JDDW': '鉴定单位', 'JDSJ': '1998-10', 'TJDW': '推荐单位', 'TJRQ': '1999年1月5日', 'JCSBDJ': '2',
             'JCJLDJ': 1, 'ZTC': '主题;词', 'XMSP': '国内领先', 'PSSJ': '1999.3', 'ZLML': memo}
        for k in ('XMJJ', 'LXBJ', 'XXNR', 'ZHBJ', 'YYXY', 'PSYJ'):
            r[k] = memo
        if named == 3:
            r['JZSJ'] = '1998年12月'
            r['TJRQ'] = '一九九九年春'
        sb.append(r)
        sbwdw.append([sbh, '完成单位甲%d' % i])
        if i % 2 == 0:
            sbwdw.append([sbh, '完成单位乙%d' % i])
        sbtdw.append([sbh, '01投资方', '25000'])
        tjxm.append([sbh, None, None, '1', None, '2', None, None, None, None, None, memo])
    for j in range(contributors):
        sbh = ids[j * projects // contributors]
        sbry.append({'SBH': sbh, 'SCNAME': '姓名%d' % j, 'SRXB': '2女', 'SRMC': j % 9 + 1, 'SRMZ': '01汉族',
                     'SRJG': '北京', 'SRCNY': '1960年5月', 'SRMM': '01中共党员', 'SRDW': '工作单位',
                     'SRDH': '010-1234567', 'SRWH': '01大学', 'SRXW': '02硕士', 'SRZW': '01处长',
                     'SRZC': '02高级工程师', 'SRBSJ': '1982-07-01', 'SRJL1': '奖励', 'SRSJ': '1990.1—1995.12',
                     'SRGX1': '主要贡献第一段', 'SRGX2': '第二段'})
    write(folder, 'sb', 'sb.dbf', sb, {'JZSJ': 'C(20)'} if named == 3 else None)
    write(folder, 'sbry', 'sbry.dbf', sbry)
    write(folder, 'sbwdw', 'sbwdw.dbf', sbwdw)
    write(folder, 'sbtdw', 'sbtdw.dbf', sbtdw)
    write(folder, 'tjxm', 'tjxm.dbf', tjxm)


if __name__ == '__main__':
    if sys.argv[1] == 'tables':
        tables(sys.argv[2])
    else:
        bench(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]) if len(sys.argv) > 5 else 1)
