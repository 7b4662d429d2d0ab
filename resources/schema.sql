-- Schema of a fresh database file: the project table 申报书 with its eight child
-- tables, and the reference and auxiliary tables.
-- Declared types carry the field's kind and, for text, its size as a byte budget
-- (GBK: an ASCII character one byte, a Chinese character two); the program reads
-- the size back at run time for every length check and cut-to-size.
-- Keys are kept unique by the windows that write, so there are no unique indexes.

-- Project table -------------------------------------------------------------

CREATE TABLE "申报书" (
    "项目编号"         TEXT(9),
    "年度"             TEXT(10),
    "成果类别"         TEXT(50),
    "类别编号"         TEXT(2),
    "评审组"           SMALLINT,
    "中文名称"         TEXT(200),
    "英文名称"         TEXT(255),
    "主要完成人"       TEXT(150),
    "主要完成单位"     TEXT(200),
    "推荐单位"         TEXT(50),
    "项目名称可否公布" BOOLEAN,
    "密级"             TEXT(10),
    "保密期限"         TEXT(20),
    "推荐等级"         TEXT(2),
    "审定等级"         TEXT(2),
    "基层申报等级"     FLOAT,
    "基层奖励等级"     SMALLINT,
    "主题词"           TEXT(100),
    "任务来源1"        TEXT(50),
    "任务来源2"        TEXT(50),
    "任务来源3"        TEXT(50),
    "计划名称"         TEXT(200),
    "计划编号"         TEXT(50),
    "投资单位1"        TEXT(50),
    "投资单位2"        TEXT(50),
    "投资单位3"        TEXT(50),
    "投资额1"          FLOAT,
    "投资额2"          FLOAT,
    "投资额3"          FLOAT,
    "起始时间"         DATETIME,
    "截止时间"         DATETIME,
    "项目简介"         LONGTEXT,
    "立项背景"         LONGTEXT,
    "详细内容"         LONGTEXT,
    "发现发明"         LONGTEXT,
    "保密要点"         LONGTEXT,
    "综合比较"         LONGTEXT,
    "应用效益"         LONGTEXT,
    "推荐意见"         LONGTEXT,
    "资料目录"         LONGTEXT,
    -- 评审意见 must stay before 专家评审意见: the exchange import fills a field
    -- from the first source field whose name contains it.
    "评审意见"         LONGTEXT,
    "用于生产时间"     TEXT(20),
    "成果进度"         TEXT(50),
    "论著公布时间"     TEXT(20),
    "公布方式"         TEXT(50),
    "鉴定单位"         TEXT(100),
    "鉴定时间"         TEXT(20),
    "推荐日期"         TEXT(20),
    "项目水平"         TEXT(50),
    "评审时间"         TEXT(20),
    "专家评审意见"     LONGTEXT,
    "主审1"            TEXT(20),
    "主审等级1"        TEXT(20),
    "主审评分1"        FLOAT,
    "主审2"            TEXT(20),
    "主审等级2"        TEXT(20),
    "主审评分2"        FLOAT,
    "主审3"            TEXT(20),
    "主审等级3"        TEXT(20),
    "主审评分3"        FLOAT,
    -- 副审 before 副审等级 and 副审评分, for the same reason as 评审意见.
    "副审"             TEXT(20),
    "副审等级"         TEXT(20),
    "副审评分"         FLOAT
);
CREATE INDEX "申报书_年度" ON "申报书" ("年度");
-- The catalogue lists a year by its trimmed 年度: that test finds its rows through this index only.
CREATE INDEX "申报书_去空格年度" ON "申报书" (trim("年度"));
CREATE INDEX "申报书_项目编号" ON "申报书" ("项目编号");

-- Child tables of 申报书 -----------------------------------------------------

CREATE TABLE "完成人员" (
    "ID"               INTEGER PRIMARY KEY AUTOINCREMENT,
    "项目编号"         TEXT(9),
    "名次"             SMALLINT,
    "姓名"             TEXT(20),
    "性别"             TEXT(4),
    "民族"             TEXT(50),
    "籍贯"             TEXT(20),
    "出生年月"         TEXT(20),
    "政治面貌"         TEXT(50),
    "工作单位"         TEXT(50),
    "联系电话"         TEXT(20),
    "通讯地址"         TEXT(50),
    "邮政编码"         TEXT(6),
    "家庭住址"         TEXT(50),
    "住宅电话"         TEXT(20),
    "电子信箱"         TEXT(50),
    "毕业学校"         TEXT(30),
    "文化程度"         TEXT(20),
    "学位"             TEXT(20),
    "职务"             TEXT(50),
    "职称"             TEXT(50),
    "专业专长"         TEXT(20),
    "毕业时间"         TEXT(10),
    "奖励荣誉"         TEXT(255),
    "起始时间"         TEXT(20),
    "截止时间"         TEXT(20),
    "主要贡献"         LONGTEXT
);
CREATE INDEX "完成人员_项目编号" ON "完成人员" ("项目编号");
-- The formal review looks contributors up by name across all projects.
CREATE INDEX "完成人员_姓名" ON "完成人员" ("姓名");

CREATE TABLE "完成单位" (
    "ID"               INTEGER PRIMARY KEY AUTOINCREMENT,
    "项目编号"         TEXT(9),
    "名次"             SMALLINT,
    "完成单位"         TEXT(50),
    "单位性质"         TEXT(30),
    "联系人"           TEXT(20),
    "联系电话"         TEXT(30),
    "传真"             TEXT(20),
    "电子信箱"         TEXT(30),
    "通讯地址"         TEXT(50),
    "邮政编码"         TEXT(6),
    "主要贡献"         LONGTEXT
);
CREATE INDEX "完成单位_项目编号" ON "完成单位" ("项目编号");

CREATE TABLE "曾获奖励情况" (
    "ID"               INTEGER PRIMARY KEY AUTOINCREMENT,
    "项目编号"         TEXT(9),
    "获奖时间"         TEXT(10),
    "获奖项目名称"     TEXT(200),
    "奖励名称"         TEXT(50),
    "奖励等级"         TEXT(2),
    "授奖部门"         TEXT(50)
);
CREATE INDEX "曾获奖励情况_项目编号" ON "曾获奖励情况" ("项目编号");

CREATE TABLE "项目评价情况" (
    "ID"               INTEGER PRIMARY KEY AUTOINCREMENT,
    "项目编号"         TEXT(9),
    "评价时间"         TEXT(20),
    "项目名称"         TEXT(50),
    "评价形式"         TEXT(20),
    "评价水平"         TEXT(20),
    "组织评价单位"     TEXT(50)
);
CREATE INDEX "项目评价情况_项目编号" ON "项目评价情况" ("项目编号");

CREATE TABLE "申请获得专利情况" (
    "ID"               INTEGER PRIMARY KEY AUTOINCREMENT,
    "项目编号"         TEXT(9),
    "国别"             TEXT(20),
    "申请号"           TEXT(20),
    "专利号"           TEXT(20),
    "项目名称"         TEXT(50)
);
CREATE INDEX "申请获得专利情况_项目编号" ON "申请获得专利情况" ("项目编号");

CREATE TABLE "审查表1" (
    "ID"               INTEGER PRIMARY KEY AUTOINCREMENT,
    "项目编号"         TEXT(9),
    "项目名称"         TEXT(200),
    "成果类别"         TEXT(50),
    "姓名"             TEXT(20),
    "所属司室"         TEXT(50),
    "职务"             TEXT(50),
    "职称"             TEXT(50),
    "进入时间1"        TEXT(20),
    "进入时间2"        TEXT(20),
    "起始时间"         TEXT(20),
    "截止时间"         TEXT(20),
    "主要贡献"         LONGTEXT,
    "司室意见"         LONGTEXT,
    "局长意见"         LONGTEXT
);
CREATE INDEX "审查表1_项目编号" ON "审查表1" ("项目编号");

CREATE TABLE "审查表2" (
    "ID"               INTEGER PRIMARY KEY AUTOINCREMENT,
    "项目编号"         TEXT(9),
    "项目名称"         TEXT(200),
    "姓名"             TEXT(20),
    "所在单位"         TEXT(50),
    "职务"             TEXT(50),
    "职称"             TEXT(50),
    "起始时间"         TEXT(20),
    "截止时间"         TEXT(20),
    "主要贡献"         LONGTEXT,
    "单位意见"         LONGTEXT
);
CREATE INDEX "审查表2_项目编号" ON "审查表2" ("项目编号");

CREATE TABLE "推广应用证明" (
    "ID"               INTEGER PRIMARY KEY AUTOINCREMENT,
    "项目编号"         TEXT(9),
    "项目名称"         TEXT(200),
    "推广单位"         TEXT(50),
    "通讯地址"         TEXT(50),
    "起始时间"         TEXT(20),
    "截止时间"         TEXT(20),
    "年度"             TEXT(10),
    "新增利税"         TEXT(20),
    "新增产值"         TEXT(20),
    "增收节支总额"     TEXT(20),
    "推广应用情况"     LONGTEXT
);
CREATE INDEX "推广应用证明_项目编号" ON "推广应用证明" ("项目编号");

-- Reference tables -----------------------------------------------------------
-- A code whose last character is "0" is a category group; its members share
-- the first character of the code.

CREATE TABLE "成果类别" (
    "类别编号"         TEXT(2),
    "成果类别"         TEXT(50)
);

CREATE TABLE "任务来源" (
    "编号"             TEXT(2),
    "任务来源"         TEXT(50),
    "原编号"           TEXT(2)
);

CREATE TABLE "投资单位" (
    "编号"             TEXT(2),
    "投资单位"         TEXT(50),
    "原编号"           TEXT(2)
);

CREATE TABLE "单位代码" (
    "编号"             TEXT(2),
    "名称"             TEXT(50)
);

CREATE TABLE "单位性质" (
    "代码"             TEXT(2),
    "单位性质"         TEXT(20)
);

CREATE TABLE "评价形式" (
    "评价形式"         TEXT(20)
);

CREATE TABLE "评价水平" (
    "评价水平"         TEXT(20)
);

CREATE TABLE "曾获奖励名称" (
    "编号"             TEXT(2),
    "奖励名称"         TEXT(50)
);

CREATE TABLE "职称" (
    "编号"             TEXT(2),
    "职称"             TEXT(50)
);

CREATE TABLE "职务" (
    "编号"             TEXT(2),
    "职务"             TEXT(50)
);

CREATE TABLE "民族" (
    "编号"             TEXT(2),
    "民族"             TEXT(50)
);

CREATE TABLE "政治面貌" (
    "编号"             TEXT(2),
    "政治面貌"         TEXT(50)
);

CREATE TABLE "文化程度" (
    "编号"             TEXT(2),
    "文化程度"         TEXT(20)
);

CREATE TABLE "学位" (
    "学位"             TEXT(20)
);

-- Auxiliary tables -----------------------------------------------------------

CREATE TABLE "评委库" (
    "姓名"             TEXT(20),
    "出生年月"         TEXT(20),
    "单位"             TEXT(50),
    "职称"             TEXT(50),
    "职务"             TEXT(50)
);

CREATE TABLE "填报说明" (
    "编号"             TEXT(10),
    "目录"             TEXT(100),
    "说明"             LONGTEXT
);

-- Holds a salted PBKDF2 hash in its text encoding, hence the size.
CREATE TABLE "口令表" (
    "口令"             TEXT(200)
);

-- Scratch rows of the printed summary report.
CREATE TABLE "项目汇总表" (
    "序号"             INT,
    "项目名称"         TEXT(200),
    "推荐等级"         TEXT(2),
    "成果类别"         TEXT(50),
    "推荐单位"         TEXT(50),
    "年度"             TEXT(10)
);

-- Side-file renamings and deletions of renumbered and deleted projects, written in the same transaction as
-- the rows and carried out after the commit; what a crash leaves here is finished at the next start.
CREATE TABLE "附属文件待办" (
    "序号"             INTEGER PRIMARY KEY AUTOINCREMENT,
    "操作"             TEXT(10),
    "原编号"           TEXT(20),
    "新编号"           TEXT(20),
    "原有文件"         INT
);
