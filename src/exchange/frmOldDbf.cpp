/*
 * Takes projects out of a folder of old dBase tables into the system database. The folder comes
 * from the browse button or the typed box, and is kept in m_oldDbFolder, which every later path is
 * resolved against. "载入文件名" finds five table files and two memo files. "载入数据" reads the tables on
 * worker threads and fills five LegacyListModel lists, of which only the first holds the tickable,
 * sortable, renumberable projects. "导入数据" checks the ticked rows, hands a snapshot of all lists to
 * LegacyImportRun::run on m_db (opened by the constructor), and reports the projects not imported
 * and any values it could not read.
 */
#include "exchange/frmOldDbf.h"

#include "core/MyGlobal.h"
#include "core/ProjectNumberRule.h"
#include "core/SideFiles.h"
#include "db/Database.h"
#include "exchange/LegacyDbfSet.h"
#include "exchange/LegacyListModel.h"
#include "exchange/ListColumns.h"
#include "platform/dbase/HeldFile.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/WorkProgress.h"
#include "values/QuotedText.h"

#include <QApplication>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <thread>
#include <utility>
#include <vector>

namespace {

const QString Caption = QStringLiteral("导入旧的数据库数据");
const QString WarningTitle = QStringLiteral("警告");
const QString TipTitle = QStringLiteral("提示");
const QString DoneTitle = QStringLiteral("旧库转换");
// Both the character limit that CheckSelectedIdLengths applies to every ticked number and the
// field size declaredNumberSize falls back on when the database could not be opened.
const int MaxIdLength = 9;

// Index i of both tables matches Text1[i], lvw1[i], m_models[i] and LegacyDbfSet::TableNames[i];
// index 0 is the projects list.
const char* const BoxLabels[5] = {"申 报 书：", "完成人员：", "完成单位：", "投资单位：", "推荐意见："};
const char* const TabNames[5] = {"申报书", "完成人员", "完成单位", "投资单位", "推荐意见"};

// Turns a length in twips (1440 to the inch) into pixels at the widget's horizontal DPI, rounded;
// for example 1440 at 96 dpi gives 96.
int tw(const QWidget* widget, int value)
{
    return qRound(value * widget->logicalDpiX() / 1440.0);
}

// What tells whether a file changed since it was read: its path, size and time of change.
QString fileStamp(const QString& path)
{
    // A file rewritten with the same size still gets a new stamp once its change time moves, and
    // the absolute path keeps two same-sized files in different folders apart.
    const QFileInfo info(path);
    return QStringLiteral("%1|%2|%3")
        .arg(info.absoluteFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

} // namespace

// buildControls must run first, because it creates the Text1 boxes cleared below. When the
// database cannot be opened, the message is shown, m_db stays null and import is disabled, while
// loading and editing the lists still work.
frmOldDbf::frmOldDbf(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmOldDbf"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();

    for (QLineEdit* box : Text1)
        box->clear();
    SSTab1->setCurrentIndex(0);
    try {
        m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), Caption);
        cmdImport->setEnabled(false);
    }
}

frmOldDbf::~frmOldDbf() = default;

void frmOldDbf::buildControls()
{
    // At 96 dpi this gives 9975·96/1440 = 665 by 7260·96/1440 = 484 pixels.
    setFixedSize(tw(this, 9975), tw(this, 7260));

    lblTip = new QLabel(QStringLiteral("请选择旧数据库所在文件夹："), this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    txtFolder = new QLineEdit(this);
    txtFolder->setObjectName(QStringLiteral("txtFolder"));
    lblTip->setBuddy(txtFolder);
    cmdFolder = new QPushButton(QStringLiteral("浏览..."), this);
    cmdFolder->setObjectName(QStringLiteral("cmdFolder"));

    Frame1 = new QGroupBox(QStringLiteral("旧数据库文件"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setAutoFillBackground(true);
    QPalette orange = Frame1->palette();
    orange.setColor(QPalette::Window, QColor(0xFF, 0xE0, 0xC0));
    Frame1->setPalette(orange);
    auto* files = new QGridLayout(Frame1);
    // Adds a read-only box with its label to the grid: the label goes in grid column col·2 and the
    // box in col·2+1, so each logical column is a label/box pair.
    const auto fileBox = [&](const QString& label, const QString& name, int row, int col) {
        auto* box = new QLineEdit(Frame1);
        box->setObjectName(name);
        box->setReadOnly(true);
        auto* l = new QLabel(label, Frame1);
        l->setBuddy(box);
        files->addWidget(l, row, col * 2);
        files->addWidget(box, row, col * 2 + 1);
        return box;
    };
    // Rows i%3 and columns i/3: boxes 0–2 fill rows 0–2 of the left pair, boxes 3–4 rows 0–1 of
    // the right pair (i=4 gives row 1, grid columns 2 and 3), leaving right rows 2 and 3 for the
    // memo boxes.
    for (int i = 0; i < 5; ++i)
        Text1[i] = fileBox(QString::fromUtf8(BoxLabels[i]), QStringLiteral("Text1_%1").arg(i), i % 3, i / 3);
    txtMemo1 = fileBox(QStringLiteral("申报书备注文件："), QStringLiteral("txtMemo1"), 2, 1);
    txtMemo2 = fileBox(QStringLiteral("推荐意见备注文件："), QStringLiteral("txtMemo2"), 3, 1);

    cmdFile = new QPushButton(QStringLiteral("载入文件名"), this);
    cmdFile->setObjectName(QStringLiteral("cmdFile"));
    cmdLoad = new QPushButton(QStringLiteral("载入数据(&L)"), this);
    cmdLoad->setObjectName(QStringLiteral("cmdLoad"));
    cmdImport = new QPushButton(QStringLiteral("导入数据(&I)"), this);
    cmdImport->setObjectName(QStringLiteral("cmdImport"));
    cmdExit = new QPushButton(QStringLiteral("退    出(&X)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    Label1 = new QLabel(QStringLiteral("数据记录列表："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmdSelAll = new QPushButton(QStringLiteral("全选"), this);
    cmdSelAll->setObjectName(QStringLiteral("cmdSelAll"));
    cmdSelAll->setToolTip(QStringLiteral("选择全部记录"));
    cmdClearALl = new QPushButton(QStringLiteral("全清"), this);
    cmdClearALl->setObjectName(QStringLiteral("cmdClearALl"));
    cmdClearALl->setToolTip(QStringLiteral("取消所有的选择标记"));
    // With no auto-default button, Enter in the folder box presses none of these buttons.
    for (QPushButton* b : {cmdFolder, cmdFile, cmdLoad, cmdImport, cmdExit, cmdSelAll, cmdClearALl})
        b->setAutoDefault(false);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // Each tab gets a tree view owning its model. Only the first model is built with true, and
    // clicking any list reports that row's place in the status bar.
    for (int i = 0; i < 5; ++i) {
        QTreeView* list = new QTreeView;
        lvw1[i] = list;
        m_models[i] = new LegacyListModel(i == 0, list);
        list->setModel(m_models[i]);
        list->setObjectName(QStringLiteral("lvw1_%1").arg(i));
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        list->setAllColumnsShowFocus(true);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->header()->setSectionsMovable(true);
        list->header()->setSectionsClickable(true);
        list->header()->setStretchLastSection(false);
        list->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; "
                                           "border-bottom: 1px solid #d0d0d0; }"));
        SSTab1->addTab(list, QString::fromUtf8(TabNames[i]));
        connect(list, &QTreeView::clicked, this,
                [this, i](const QModelIndex& index) { lvw1_ItemClick(i, index.row()); });
    }
    // Sorting by header, number change by double click and the context menu belong to the projects
    // list alone.
    connect(lvw1[0]->header(), &QHeaderView::sectionClicked, this, &frmOldDbf::lvw1_ColumnClick);
    connect(lvw1[0], &QTreeView::doubleClicked, this, [this] { mnuModifyID_Click(); });
    lvw1[0]->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvw1[0], &QWidget::customContextMenuRequested, this, &frmOldDbf::lvw1_MouseUp);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    m_panel1 = new QLabel(StatusBar1);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    StatusBar1->addWidget(m_panel1, 1);

    mnuEdit = new QMenu(QStringLiteral("编辑"), this);
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuModifyID = mnuEdit->addAction(QStringLiteral("修改编号"));
    mnuModifyID->setObjectName(QStringLiteral("mnuModifyID"));
    mnuBar = mnuEdit->addSeparator();
    mnuBar->setObjectName(QStringLiteral("mnuBar"));
    mnuDelRecord = mnuEdit->addAction(QStringLiteral("删除记录"));
    mnuDelRecord->setObjectName(QStringLiteral("mnuDelRecord"));
    connect(mnuModifyID, &QAction::triggered, this, &frmOldDbf::mnuModifyID_Click);
    connect(mnuDelRecord, &QAction::triggered, this, &frmOldDbf::mnuDelRecord_Click);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(lblTip);
    folderRow->addWidget(txtFolder, 1);
    folderRow->addWidget(cmdFolder);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdFile, cmdLoad, cmdImport, cmdExit})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(Frame1, 1);
    middle->addLayout(buttons);

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(Label1);
    listRow->addWidget(ProgressBar1, 1);
    listRow->addStretch();
    listRow->addWidget(cmdSelAll);
    listRow->addWidget(cmdClearALl);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addLayout(middle);
    layout->addLayout(listRow);
    layout->addWidget(SSTab1, 1);
    layout->addWidget(StatusBar1);

    connect(cmdFolder, &QPushButton::clicked, this, &frmOldDbf::cmdFolder_Click);
    connect(cmdFile, &QPushButton::clicked, this, &frmOldDbf::cmdFile_Click);
    connect(cmdLoad, &QPushButton::clicked, this, &frmOldDbf::cmdLoad_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmOldDbf::cmdImport_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdSelAll, &QPushButton::clicked, this, [this] { setAllTicks(true); });
    connect(cmdClearALl, &QPushButton::clicked, this, [this] { setAllTicks(false); });
}

void frmOldDbf::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    txtFolder->setFocus();
}

// Returns the chosen folder with native separators and a trailing backslash, or an empty string on
// cancel.
QString frmOldDbf::BrowseForFolder()
{
    const QString folder = m_dialogs.folder(this, QStringLiteral("请选择旧数据库所在路径： "), m_oldDbFolder);
    return folder.isEmpty() ? QString() : MyGlobal::AddBackslash(QDir::toNativeSeparators(folder));
}

void frmOldDbf::cmdFolder_Click()
{
    // A cancelled browse also empties m_oldDbFolder and the folder box.
    m_oldDbFolder = BrowseForFolder();
    txtFolder->setText(m_oldDbFolder);
}

void frmOldDbf::cmdFile_Click()
{
    // The typed text wins over an earlier browse, so a folder edited by hand is the one searched
    // and later read.
    m_oldDbFolder = MyGlobal::AddBackslash(txtFolder->text());
    if (!QFileInfo(m_oldDbFolder).isDir()) {
        m_dialogs.critical(this, QStringLiteral("对不起,你所输入的文件夹不存在,请检查!"), QStringLiteral("选择路径"));
        return;
    }
    // A folder that cannot be read for want of a descriptor would seem to hold none of the files.
    if (!m_dialogs.roomForFiles(this, 1, QStringLiteral("选择路径")))
        return;
    // A box left empty counts as an absent file: cmdLoad skips it and counts no descriptor for it.
    for (int i = 0; i < 5; ++i)
        Text1[i]->setText(LegacyDbfSet::findFile(m_oldDbFolder, LegacyDbfSet::TableNames[i]));
    txtMemo1->setText(LegacyDbfSet::findFile(m_oldDbFolder, LegacyDbfSet::MemoNames[0]));
    txtMemo2->setText(LegacyDbfSet::findFile(m_oldDbFolder, LegacyDbfSet::MemoNames[1]));
}

void frmOldDbf::cmdLoad_Click()
{
    // Load, number change, delete and import all take m_rowsGuard, and each returns without doing
    // anything when the hold is not given.
    const QuestionGuard::Hold hold(m_rowsGuard);
    if (!hold)
        return;
    // Only the projects table is required; any of the other four may be missing.
    if (Text1[0]->text().isEmpty()) {
        m_dialogs.warn(this,
                       QStringLiteral("项目申报数据库文件不存在，系统不能继续！\r\n\r\n"
                                      "请首先选定旧数据库文件所在目录，再单击 [载入文件名] 按钮，\r\n"
                                      "然后才能执行[载入数据]功能！"),
                       WarningTitle);
        return;
    }
    // Every file is opened at once, and the memo files stay open with the lists.
    int files = 0;
    // For example, all five tables and both memo files named asks for room for seven descriptors.
    for (const QLineEdit* box : {Text1[0], Text1[1], Text1[2], Text1[3], Text1[4], txtMemo1, txtMemo2})
        files += box->text().isEmpty() ? 0 : 1;
    if (!m_dialogs.roomForFiles(this, files, Caption))
        return;
    // The files are read side by side while the window paints and the bar shows that work goes on; their lists are
    // then filled one after another, each with its messages.
    WorkProgress work(ProgressBar1);
    // Slot i is written only by the thread for table i and read only after the joins, so no
    // element is shared between threads.
    std::optional<LegacyDbfSet::Table> tables[5];
    QString errors[5];
    std::vector<std::thread> readers;
    QSemaphore finished;
    for (int i = 0; i < 5; ++i) {
        if (Text1[i]->text().isEmpty())
            continue;
        // The path is worked out here on the GUI thread, since the worker must not read the line
        // edit.
        readers.emplace_back([&tables, &errors, &finished, i, path = QDir(m_oldDbFolder).filePath(Text1[i]->text())] {
            tables[i] = LegacyDbfSet::read(path, &errors[i]);
            finished.release();
        });
    }
    // Waits in 10 ms tries for one release per reader, ticking the bar in between so the window
    // keeps painting; with three readers the wait ends only after all three have released. At
    // least one reader exists, because the projects box was checked to be non-empty.
    while (!finished.tryAcquire(int(readers.size()), 10))
        work.tick();
    // The threads have already released, but each std::thread must still be joined before it is
    // destroyed.
    for (std::thread& t : readers)
        t.join();
    // Lists are filled in tab order on the GUI thread, so their warnings appear one at a time.
    for (int i = 0; i < 5; ++i)
        if (!Text1[i]->text().isEmpty())
            LoadDbfIntoList(Text1[i]->text(), i, std::move(tables[i]), errors[i]);
}

// A failed read only warns and leaves that list as it was. An empty table warns but is still
// loaded, which replaces the list's previous rows with none.
void frmOldDbf::LoadDbfIntoList(const QString& fileName, int index, std::optional<LegacyDbfSet::Table> table,
                                const QString& error)
{
    QTreeView* list = lvw1[index];
    const QString path = QDir(m_oldDbFolder).filePath(fileName);
    if (!table) {
        m_dialogs.warn(this, QStringLiteral("读取文件 %1 出错：%2").arg(fileName, error), Caption);
        return;
    }
    if (table->rows.isEmpty())
        m_dialogs.warn(this, QStringLiteral("数据库(") + fileName + QStringLiteral(")中记录为空 !"), Caption);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const qsizetype count = table->rows.size();
    // A maximum of at least 1 keeps an empty table from giving a 0–0 range, which QProgressBar
    // draws as busy rather than full.
    ProgressBar1->setMaximum(int(std::max<qsizetype>(count, 1)));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    ProgressBar1->setValue(int(count));
    // Column 0 is a sequence column added here, so the file's first field lands in column 1, which
    // is the column the code treats as the record number everywhere else.
    QStringList headers{QStringLiteral("序号")};
    headers += table->fieldNames;
    m_models[index]->setTable(headers, std::move(table->rows), table->memos);
    // The sequence column is sized to as many 8s as the row count has digits; for example, 1234
    // rows measure "8888".
    fitColumn(list, 0, 600, QString(QString::number(count).size(), u'8'), index == 0);
    for (int k = 1; k < headers.size(); ++k)
        list->setColumnWidth(k, tw(this, 1000));
    // A reload keeps the user's chosen order, but leaves the sequence numbers as loaded.
    if (index == 0 && m_sortColumn >= 0)
        sortProjects(false);
    ProgressBar1->hide();
    QApplication::restoreOverrideCursor();

    // The import takes the contributors' values from the list while the file stays as it was read.
    if (index == LegacyLists::Contributors)
        m_contributorStamp = fileStamp(path);
}

void frmOldDbf::setAllTicks(bool tick)
{
    m_models[0]->setAllTicked(tick);
}

// Each click flips the direction, even when it lands on a different column from the last one.
void frmOldDbf::lvw1_ColumnClick(int column)
{
    if (m_models[0]->rowCount() == 0)
        return;
    m_sortDescending = !m_sortDescending;
    m_sortColumn = column;
    sortProjects(true);
}

void frmOldDbf::sortProjects(bool renumber)
{
    LegacyListModel* projects = m_models[0];
    // A remembered column past the current file's columns, after loading a narrower file, is
    // ignored.
    if (m_sortColumn >= projects->columnCount())
        return;
    projects->sortRows(m_sortColumn, m_sortDescending);
    // After a user sort, the sequence column is rewritten 1..n so it follows the new order.
    if (renumber)
        for (int i = 0; i < projects->rowCount(); ++i)
            projects->setText(i, 0, QString::number(i + 1));
}

void frmOldDbf::lvw1_ItemClick(int index, int row)
{
    // For example, clicking the first of 25 rows shows "记录： 1/ 25".
    m_panel1->setText(QStringLiteral("记录： %1/ %2").arg(row + 1).arg(m_models[index]->rowCount()));
}

void frmOldDbf::lvw1_MouseUp(const QPoint& position)
{
    if (m_models[0]->rowCount() == 0)
        return;
    mnuEdit->popup(lvw1[0]->viewport()->mapToGlobal(position));
}

// Rows are selected whole and singly, so every selected index is in the same row. The result is -1
// when nothing is selected.
int frmOldDbf::selectedProject() const
{
    const QModelIndexList selected = lvw1[0]->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// Renames the selected project's number after the input box. The new number passes only if it
// meets the field's rule and no other row already holds it.
void frmOldDbf::mnuModifyID_Click()
{
    const QuestionGuard::Hold hold(m_rowsGuard);
    if (!hold)
        return;
    LegacyListModel* projects = m_models[0];
    const int row = selectedProject();
    if (row < 0)
        return;
    const QString old = projects->text(row, 1);
    const QString answer =
        m_dialogs.input(this, QStringLiteral("请输入新的记录编号："), QStringLiteral("修改记录编号"), old)
            .value_or(QString());
    // An empty answer (cancel or a cleared box) changes nothing; it is reported only when the old
    // number was empty as well.
    if (answer.isEmpty()) {
        if (old.isEmpty())
            m_dialogs.critical(this, QStringLiteral("请注意，记录编号不能为空！"), TipTitle);
        return;
    }
    // The rule of every way of making a project: the number's characters and its size in GBK bytes.
    const std::optional<int> numberSize = declaredNumberSize(QStringLiteral("修改记录编号"));
    if (!numberSize)
        return;
    if (const QString why = ProjectNumberRule::refused(answer, *numberSize); !why.isEmpty()) {
        m_dialogs.critical(this, QStringLiteral("记录编号“%1”不能使用：%2。").arg(quotedValue(answer), why),
                           QStringLiteral("修改记录编号"));
        return;
    }
    // For example, entering a number already held by the 7th row names row 7 and leaves everything
    // unchanged.
    for (int i = 0; i < projects->rowCount(); ++i) {
        if (i != row && projects->text(i, 1) == answer) {
            m_dialogs.critical(
                this, QStringLiteral("新输入的记录编号与第  %1 条记录的编号重复，请重新输入！").arg(i + 1), TipTitle);
            return;
        }
    }
    projects->setText(row, 1, answer);
    // The rows of the other lists follow their project under its new number.
    for (int l = 1; l < 5; ++l)
        for (int i = 0; i < m_models[l]->rowCount(); ++i)
            if (m_models[l]->text(i, 1) == old)
                m_models[l]->setText(i, 1, answer);
}

void frmOldDbf::mnuDelRecord_Click()
{
    const QuestionGuard::Hold hold(m_rowsGuard);
    if (!hold)
        return;
    // Only the projects list loses the row; rows in the other lists keep their number.
    m_models[0]->dropRow(selectedProject());
}

// nullopt means a database error was shown, and the caller stops.
std::optional<int> frmOldDbf::declaredNumberSize(const QString& title)
{
    // The size of the database's field; nine bytes where the database could not be opened.
    if (!m_db)
        return MaxIdLength;
    try {
        return m_db->declaredSize(QStringLiteral("申报书"), QStringLiteral("项目编号"));
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), title);
        return std::nullopt;
    }
}

// Walks the ticked rows in list order and stops at the first refused number. It shows that row's
// tab, selects the row and scrolls to it, so the user can double click it at once.
bool frmOldDbf::CheckSelectedIdLengths()
{
    const std::optional<int> numberSize = declaredNumberSize(WarningTitle);
    if (!numberSize)
        return false;
    LegacyListModel* projects = m_models[0];
    for (int i = 0; i < projects->rowCount(); ++i) {
        if (!projects->isTicked(i))
            continue;
        const QString number = projects->text(i, 1);
        // A number of more than nine characters, or of more GBK bytes than its field holds (Chinese characters
        // in a file's wider field).
        QString why;
        // The character count is tested first, so a 10-character number gets the nine-character
        // message whatever its byte size.
        if (number.size() > MaxIdLength)
            why = QStringLiteral("申报书的记录编号长度超过 9 位字符了，鼠标双击该记录修改编号！");
        else if (const QString size = ProjectNumberRule::refusal(number, *numberSize); !size.isEmpty())
            why = QStringLiteral("记录编号“%1”不能使用：%2。鼠标双击该记录修改编号！").arg(quotedValue(number), size);
        if (!why.isEmpty()) {
            m_dialogs.warn(this, why, WarningTitle);
            SSTab1->setCurrentIndex(0);
            lvw1[0]->setCurrentIndex(projects->index(i, 0));
            lvw1[0]->scrollTo(projects->index(i, 0));
            return false;
        }
    }
    return true;
}

// The lists share their texts with the run; an edit afterwards would copy them first.
LegacyLists frmOldDbf::snapshot() const
{
    LegacyLists lists;
    for (int l = 0; l < LegacyLists::Count; ++l) {
        lists.rows[l] = m_models[l]->rows();
        lists.records[l] = m_models[l]->records();
        lists.memos[l] = m_models[l]->memos();
    }
    return lists;
}

void frmOldDbf::cmdImport_Click()
{
    // Checks run from cheapest to costliest, and every refusal comes before the unit question, so
    // nothing is asked for a run that would be turned down.
    const QuestionGuard::Hold hold(m_rowsGuard);
    if (!hold)
        return;
    if (!m_db || !CheckSelectedIdLengths())
        return;
    LegacyListModel* projects = m_models[0];
    if (projects->rowCount() == 0) {
        m_dialogs.warn(this, QStringLiteral("没有可导入的数据 ！"), WarningTitle);
        return;
    }
    // Each item keeps its row in the list and its number; the row is what the messages below show,
    // plus one.
    QList<LegacyImportRun::Item> items;
    for (int i = 0; i < projects->rowCount(); ++i) {
        if (!projects->isTicked(i))
            continue;
        // One ticked row without a number stops the whole import, not just that row.
        if (projects->text(i, 1).isEmpty()) {
            m_dialogs.critical(
                this,
                QStringLiteral("你所选中的记录中某一条记录的编号为空，请检查后再继续(鼠标双击某条记录可修改编号)！"),
                QStringLiteral("导入旧库：提示"));
            return;
        }
        items.append({i, projects->text(i, 1)});
    }
    if (items.isEmpty()) {
        m_dialogs.critical(this, QStringLiteral("您还没有选中要导入的记录, 请选中需要导入的记录!"), WarningTitle);
        return;
    }
    // A project number names the project's side files: one that cannot name a file is not taken over.
    for (const auto& item : std::as_const(items)) {
        if (const QString why = SideFiles::refusal(item.id); !why.isEmpty()) {
            m_dialogs.warn(this,
                           QStringLiteral("第 %1 条记录的编号“%2”不能使用：%3。请鼠标双击该记录修改编号！")
                               .arg(item.position + 1)
                               .arg(quotedValue(item.id), why),
                           WarningTitle);
            SSTab1->setCurrentIndex(0);
            lvw1[0]->setCurrentIndex(projects->index(item.position, 0));
            return;
        }
    }

    // The memo texts are read from their files as the projects are written: a memo file changed since the load
    // no longer holds them where they were found.
    for (const LegacyListModel* model : m_models) {
        if (const auto memos = model->memos(); memos && !memos->file->unchanged()) {
            m_dialogs.warn(this,
                           QStringLiteral("文件 %1 在载入数据之后被改动过，请重新载入数据后再导入。")
                               .arg(QFileInfo(memos->file->path()).fileName()),
                           WarningTitle);
            return;
        }
    }

    // Any answer other than Yes imports the amounts unconverted; the run still goes ahead.
    const bool convertYuan = m_dialogs.ask(this, QStringLiteral("需要将投资额的单位（元）转换为以万元为单位吗？"),
                                           QStringLiteral("旧数据库转换")) == Dialogs::Button::Yes;

    // The contributors' values are those of sbry.dbf as it is now: the list's own texts while the file is as it
    // was loaded, else the file read again. Only when their list holds rows are the projects' contributors
    // replaced at all.
    std::optional<LegacyDbfSet::Table> contributorFile;
    const LegacyListModel* people = m_models[LegacyLists::Contributors];
    // When the contributors list is empty or has no file, a null table is passed and the projects'
    // contributors are left alone.
    if (people->rowCount() > 0 && !Text1[1]->text().isEmpty()) {
        const QString path = QDir(m_oldDbFolder).filePath(Text1[1]->text());
        QString error;
        if (m_contributorStamp == fileStamp(path))
            contributorFile = LegacyDbfSet::Table{people->headers().mid(1), people->rows(), people->memos()};
        else
            contributorFile = LegacyDbfSet::read(path, &error);
        if (!contributorFile) {
            m_dialogs.critical(
                this, QStringLiteral("不能读取完成人员文件 %1：%2\r\n没有导入任何记录。").arg(Text1[1]->text(), error),
                DoneTitle);
            return;
        }
    }
    const LegacyDbfSet::Table* contributors = contributorFile ? &*contributorFile : nullptr;

    // The bar's range is every row in the projects list, not only the ticked ones.
    ProgressBar1->setMaximum(projects->rowCount());
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const LegacyLists lists = snapshot();
    LegacyImportRun::Result result;
    QString failure;
    // The bar moves by a thousandth of the list at the least: a finer step is no wider than a pixel, and the bar
    // works out its look on every value it is given.
    const int step = std::max(1, projects->rowCount() / 1000);
    int shown = 0;
    try {
        result = LegacyImportRun::run(*m_db, lists, contributors, convertYuan, items, [&](int position) {
            // With a step of 5, positions 4, 9 and 14 set the bar to 5, 10 and 15, and the
            // positions in between set nothing.
            if (position + 1 - shown >= step) {
                shown = position + 1;
                ProgressBar1->setValue(shown);
            }
        });
    } catch (const db::DbError& e) {
        failure = e.message(); // the run could not start: nothing was written
    } catch (const LegacyConversionError& e) {
        failure = e.message(); // likewise
    }
    // The bar and cursor are put back on both paths before any message box opens.
    ProgressBar1->hide();
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        m_dialogs.critical(this, QStringLiteral("不能导入：%1\r\n没有导入任何记录。").arg(failure), DoneTitle);
        return;
    }

    // The projects not imported and the unread values, however many, follow the text in a list that scrolls and
    // can be copied: every one of them is named. The run wrote the values' lines packed as it stored their
    // projects; what it freed (its rows, the threads' memory) goes back to the system before the box takes memory
    // of its own for its list.
    ListedEntries unread = std::exchange(result.unreadLines, {});
    const QString unreadHeading =
        (result.unreadNumbers
             ? QStringLiteral("以下 %1 项日期或数值未能完整读出，各行注明了存入的内容，请在项目中核对补填：")
             : QStringLiteral("以下 %1 项日期不是完整的日期，各行注明了存入的内容，请在项目中核对补填："))
            .arg(unread.size());
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    // With neither failures nor unread values a plain box is shown. With unread values only, their
    // heading joins the box text and they form the list. With both, a blank line and the heading
    // separate them from the failure lines.
    const auto show = [&](const QString& text, ListedEntries entries, Dialogs::Icon icon) {
        if (entries.isEmpty() && unread.isEmpty()) {
            m_dialogs.message(this, {text, DoneTitle, icon, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
            return;
        }
        QString heading = text;
        if (!unread.isEmpty()) {
            if (entries.isEmpty()) {
                heading += QStringLiteral("\r\n\r\n") + unreadHeading;
            } else {
                entries.append(QString());
                entries.append(unreadHeading);
            }
            entries.append(std::exchange(unread, {}));
        }
        // The box takes the only list of the lines.
        m_dialogs.listed(this, {heading, DoneTitle, icon, Dialogs::Buttons::Ok, Dialogs::Button::Ok},
                         std::move(entries));
    };
    // Even a run with no failures shows the unread values, if there are any, through the list box.
    if (result.failures.isEmpty()) {
        show(QStringLiteral("OK，数据记录转换顺利完成 ！"), {}, Dialogs::Icon::Information);
        return;
    }
    ListedEntries lines;
    for (const LegacyImportRun::Failure& failure : std::as_const(result.failures))
        lines.append(QStringLiteral("编号 %1：%2").arg(failure.id, failure.reason));
    // A run that stored nothing failed as a whole.
    show(QStringLiteral("已导入 %1 个项目；以下 %2 个项目没有导入，数据库中这些项目保持原样：")
             .arg(result.converted)
             .arg(result.failures.size()),
         std::move(lines), result.converted == 0 ? Dialogs::Icon::Critical : Dialogs::Icon::Warning);
}
