/*
 * Runs the export window: the constructor opens a database connection on MyGlobal::DatabasePath,
 * 载入 lists a year's projects from OutportStore::projects as unticked rows, and 确定 hands the ticked
 * project numbers to OutportStore::writeExchangeFile and then, if the checkbox is ticked, to
 * OutportStore::copySideFiles. The handlers share m_db, the remembered sort of the list and the
 * folder last chosen in the save dialog. If the connection cannot be opened, m_db stays empty, 载入
 * and 确定 are disabled, and both handlers return at once. The checks before writing set
 * MyGlobal::CurrentItemId to the project they are looking at.
 */
#include "exchange/frmOutport.h"

#include "core/MyGlobal.h"
#include "core/ProgramFolder.h"
#include "core/RecentYears.h"
#include "core/SideFiles.h"
#include "db/Database.h"
#include "db/DatabaseFile.h"
#include "exchange/ExchangeFile.h"
#include "exchange/ListColumns.h"
#include "exchange/OutportStore.h"
#include "platform/dialogs/BusyPointer.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Twips.h"
#include "platform/dialogs/WorkProgress.h"
#include "platform/files/AtomicFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("数据导出");
const QString AllYears = QStringLiteral("(全部)");
const QString SaveFilter = QStringLiteral("Access 数据库（*.Mdb) (*.mdb *.MDB *.Mdb)");

} // namespace

frmOutport::frmOutport(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmOutport"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont songti(QStringLiteral("宋体"));
    songti.setPointSizeF(10.5);
    setFont(songti);
    buildControls();

    cboYear->addItem(AllYears);
    cboYear->addItems(recentYears(30));
    // Index 0 is the (全部) entry, so the window opens on the first entry that recentYears added
    // after it.
    cboYear->setCurrentIndex(1);
    ProgressBar1->setVisible(false);
    try {
        // A DbError here leaves m_db empty; that is the state the !m_db tests in cmdLoad_Click and
        // cmdOK_Click look for.
        m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), Caption);
        for (QPushButton* b : {cmdLoad, cmdOK})
            b->setEnabled(false);
    }
}

frmOutport::~frmOutport() = default;

void frmOutport::buildControls()
{
    const QStringList tips{
        QStringLiteral(
            "    数据导出是将你录入的优秀成果奖励项目数据记录保存到另外一个给定的文件中，以便上报或作为数据备份。"),
        QStringLiteral(
            "    请先选择导出数据的年度参数，然后“载入”数据。只有下面的数据列表中前面打勾的数据记录才会被导出。"),
        QStringLiteral("提示：上报材料中必须将每个项目的详细科学技术内容和附件内容文档同时拷贝上报。")};
    for (int i = 0; i < 3; ++i) {
        lblTips[i] = new QLabel(tips[i], this);
        lblTips[i]->setObjectName(QStringLiteral("lblTips_%1").arg(i));
        lblTips[i]->setWordWrap(true);
    }
    lblTips[2]->setStyleSheet(QStringLiteral("color: #800000;"));

    Label4 = new QLabel(QStringLiteral("年度："), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    cboYear->setEditable(false);
    Label4->setBuddy(cboYear);

    cmdLoad = new QPushButton(QStringLiteral("载入(&L)"), this);
    cmdLoad->setObjectName(QStringLiteral("cmdLoad"));
    cmdSelAll = new QPushButton(QStringLiteral("全选(&A)"), this);
    cmdSelAll->setObjectName(QStringLiteral("cmdSelAll"));
    cmdUnSelAll = new QPushButton(QStringLiteral("全清(&U)"), this);
    cmdUnSelAll->setObjectName(QStringLiteral("cmdUnSelAll"));

    lvw = new QTreeWidget(this);
    lvw->setObjectName(QStringLiteral("lvw"));
    lvw->setRootIsDecorated(false);
    lvw->setUniformRowHeights(true);
    lvw->setSelectionMode(QAbstractItemView::SingleSelection);
    lvw->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvw->setHeaderLabels({QStringLiteral("项目编号"), QStringLiteral("项目名称")});
    fitColumn(lvw, 0, 1300, QStringLiteral("888888888"), true);
    lvw->setColumnWidth(1, units::twipsX(this, 6980));
    lvw->header()->setSectionsClickable(true);
    lvw->setMinimumSize(units::twipsX(this, 9500), units::twipsY(this, 3000));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);

    Label2 = new QLabel(QStringLiteral("导出文件名（按右侧“浏览...”按钮输入文件名）："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtFileName = new QLineEdit(this);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    txtFileName->setReadOnly(true);
    txtFileName->setToolTip(QStringLiteral("请通过“浏览...按钮输入文件名”"));
    // Lets eventFilter see double clicks on the read-only file name field, which only
    // cmdBrowse_Click fills.
    txtFileName->installEventFilter(this);
    cmdBrowse = new QPushButton(QStringLiteral("浏览..."), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));

    lChkSaveMode = new QCheckBox(QStringLiteral("备份详细科学技术内容和附件内容文档，形成相应的wrd后缀文件。"), this);
    lChkSaveMode->setObjectName(QStringLiteral("lChkSaveMode"));
    lChkSaveMode->setStyleSheet(QStringLiteral("color: red;"));
    lChkSaveMode->setChecked(true);

    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // With auto-default off, a button does not become the default button when it takes focus, so
    // Enter does not press 载入 or 确定 by accident.
    for (QPushButton* b : {cmdLoad, cmdSelAll, cmdUnSelAll, cmdBrowse, cmdOK, cmdCancel})
        b->setAutoDefault(false);

    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(Label4);
    yearRow->addWidget(cboYear);
    yearRow->addStretch();
    yearRow->addWidget(cmdLoad);
    yearRow->addWidget(cmdSelAll);
    yearRow->addWidget(cmdUnSelAll);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFileName, 1);
    fileRow->addWidget(cmdBrowse);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTips[0]);
    layout->addWidget(lblTips[1]);
    layout->addLayout(yearRow);
    layout->addWidget(lvw);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Label2);
    layout->addLayout(fileRow);
    layout->addWidget(lChkSaveMode);
    layout->addWidget(lblTips[2]);
    layout->addLayout(buttons);
    // The window takes the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdLoad, &QPushButton::clicked, this, &frmOutport::cmdLoad_Click);
    connect(cmdSelAll, &QPushButton::clicked, this, [this] { setAllTicks(true); });
    connect(cmdUnSelAll, &QPushButton::clicked, this, [this] { setAllTicks(false); });
    connect(lvw->header(), &QHeaderView::sectionClicked, this, &frmOutport::lvw_ColumnClick);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmOutport::cmdBrowse_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmOutport::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmOutport::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the file name shows a hint instead; returning true consumes the event, so
    // the field never sees it.
    if (watched == txtFileName && event->type() == QEvent::MouseButtonDblClick) {
        m_dialogs.inform(this, QStringLiteral("提示：请通过旁边的“浏览...”命令按钮输入文件名称！"),
                         QStringLiteral("导出文件名"));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmOutport::cmdLoad_Click()
{
    if (!m_db)
        return;
    // The (全部) entry passes an empty year; any other entry passes its text.
    const QString year = cboYear->currentIndex() == 0 ? QString() : cboYear->currentText();
    WorkProgress work(ProgressBar1);
    QList<OutportStore::ListRow> rows;
    try {
        rows = OutportStore::projects(*m_db, year);
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), QStringLiteral("提示"));
        return;
    }
    // The old list is cleared only after rows have come back, so a failed or empty query leaves it
    // as it was.
    if (rows.isEmpty()) {
        m_dialogs.critical(this, QStringLiteral("数据库中记录为空！"), QStringLiteral("提示"));
        return;
    }
    lvw->clear();
    work.setTotal(int(rows.size()));
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const auto& r : rows) {
        // The progress count is the number of rows built so far, so it reads 0 while the first row
        // is being made.
        work.setDone(int(items.size()));
        auto* item = new QTreeWidgetItem({r.projectNo, r.name});
        // Every row starts unticked, so nothing is exported until the user ticks rows or presses
        // 全选.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        items.append(item);
    }
    lvw->addTopLevelItems(items);
    // Reapplies the last header sort, column 0 ascending until the user clicks a header, so the
    // order stays the same across reloads.
    lvw->sortItems(m_sortColumn, m_sortOrder);
    // Safe to index row 0 here because an empty result returned earlier.
    lvw->setCurrentItem(lvw->topLevelItem(0));
}

void frmOutport::setAllTicks(bool ticked)
{
    for (int i = 0; i < lvw->topLevelItemCount(); ++i)
        lvw->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void frmOutport::lvw_ColumnClick(int column)
{
    // Each click gives the order opposite to the one shown just before, whichever column that was.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    lvw->sortItems(m_sortColumn, m_sortOrder);
}

void frmOutport::cmdBrowse_Click()
{
    // Not the data folder: the exchange file has no place beside the database, whose own files a dialog shown
    // there would list. The folder of the last file chosen here, otherwise the program folder.
    const QString start = m_exportFolder.isEmpty() ? MyGlobal::ProgramFolder : m_exportFolder;
    QString name = m_dialogs.saveFile(this, QStringLiteral("导出文件名"), start, SaveFilter);
    if (name.isEmpty())
        return;
    // A name with no suffix gets one, e.g. "report" becomes "report.mdb"; "report.v1" is kept as
    // typed.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".mdb");
    txtFileName->setText(QDir::toNativeSeparators(name));
    // Remembered with a trailing '/', so the next browse starts in this folder.
    m_exportFolder = QFileInfo(name).absolutePath() + QLatin1Char('/');
}

// Collects the column-0 numbers of the ticked rows, in the order the list currently shows them.
QStringList frmOutport::tickedNumbers() const
{
    QStringList numbers;
    for (int i = 0; i < lvw->topLevelItemCount(); ++i)
        if (lvw->topLevelItem(i)->checkState(0) == Qt::Checked)
            numbers.append(lvw->topLevelItem(i)->text(0));
    return numbers;
}

// Walks the numbers in order and stops at the first one that SideFiles::refusal turns down or
// whose detail or attachment document is not an existing file. It shows the reason and returns
// false. An empty list returns true.
bool frmOutport::sideFilesPresent(const QStringList& numbers)
{
    for (const QString& no : numbers) {
        // Left set to the number being checked, also when the walk stops early.
        MyGlobal::CurrentItemId = no;
        const QString refused = SideFiles::refusal(no);
        if (!refused.isEmpty()) {
            m_dialogs.inform(this, QStringLiteral("项目编号'%1'不能用作文档的文件名：%2。").arg(no, refused), Caption);
            return false;
        }
        const auto detail = SideFiles::path(MyGlobal::ProgramFolder, no, SideFiles::Kind::DetailContent);
        if (!QFileInfo(*detail).isFile()) {
            m_dialogs.inform(this,
                             QStringLiteral("未发现 '项目：") + no +
                                 QStringLiteral("' 的详细科学技术内容文档，请检查是否填写了这部分内容！"),
                             Caption);
            return false;
        }
        const auto attachment = SideFiles::path(MyGlobal::ProgramFolder, no, SideFiles::Kind::Attachment);
        if (!QFileInfo(*attachment).isFile()) {
            m_dialogs.inform(this,
                             QStringLiteral("未发现 '项目：") + no +
                                 QStringLiteral("' 的附件内容文档，请检查是否填写了这部分内容！"),
                             Caption);
            return false;
        }
    }
    return true;
}

void frmOutport::cmdOK_Click()
{
    if (!m_db)
        return;
    const QStringList numbers = tickedNumbers();
    if (numbers.isEmpty()) {
        m_dialogs.message(this, {QStringLiteral("请选择需要导出的数据记录，在记录前面打勾！"), QStringLiteral("提示"),
                                 Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        return;
    }
    QString fileName = txtFileName->text();
    if (fileName.isEmpty()) {
        m_dialogs.message(this, {QStringLiteral("请输入导出数据文件名 ！"), QStringLiteral("提示"),
                                 Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        return;
    }
    // A name with no dot gets ".MDB", e.g. "out" becomes "out.MDB".
    if (!fileName.contains(QLatin1Char('.')))
        fileName += QStringLiteral(".MDB");
    fileName = QDir::fromNativeSeparators(fileName);
    // Relative names are taken from the data folder, as the working folder of the run.
    fileName = QDir(ProgramFolder::dataFolder(MyGlobal::ProgramFolder)).absoluteFilePath(fileName);

    // Compared after the name is made absolute, so a relative spelling of the database's own path
    // is caught as well.
    if (db::isDatabaseFile(fileName, MyGlobal::DatabasePath)) {
        m_dialogs.critical(this, QStringLiteral("导出数据文件名与系统数据库文件名重复了，请重新命名！"),
                           QStringLiteral("不能覆盖系统数据库文件"));
        return;
    }
    // Nor may the exchange file replace one of the side files it is to carry (only possible in the work folder).
    const bool inWorkFolder =
        files::sameFile(QFileInfo(fileName).absolutePath(), ProgramFolder::workFolder(MyGlobal::ProgramFolder));
    for (const QString& no : inWorkFolder ? numbers : QStringList()) {
        for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment}) {
            const auto side = SideFiles::path(MyGlobal::ProgramFolder, no, kind);
            // Each path is tested before it is used; a number without a side path of this kind is
            // passed over.
            if (side && files::sameFile(fileName, *side)) {
                m_dialogs.critical(this, QStringLiteral("导出数据文件名与项目的wrd文档重复了，请重新命名！"), Caption);
                return;
            }
        }
    }
    // Side files are checked before anything is written, so a missing document stops the export
    // with no file touched.
    const bool withSideFiles = lChkSaveMode->isChecked();
    if (withSideFiles && !sideFilesPresent(numbers))
        return;

    {
        // The busy pointer and the progress bar last only to the end of this block, so both are
        // gone before the success message.
        BusyPointer busy;
        ProgressBar1->setVisible(true);
        ProgressBar1->setRange(0, 9);
        ProgressBar1->setValue(0);
        const auto failure = OutportStore::writeExchangeFile(*m_db, fileName, numbers,
                                                             [this](int done) { ProgressBar1->setValue(done); });
        // The failure names a table or not; a named table becomes the message caption, otherwise a
        // generic caption is used.
        if (failure) {
            ProgressBar1->setVisible(false);
            // Nothing of the run is left behind: the exchange file is as it was before.
            m_dialogs.critical(this, failure->message,
                               failure->table.isEmpty() ? QStringLiteral("数据导出错误提示") : failure->table);
            return;
        }
        // Copying runs only when the checkbox is ticked. On a copy failure copySideFiles has
        // already shown the error, so this returns without another message, and the exchange file
        // written above stays as written.
        const bool copied = !withSideFiles || copySideFiles(numbers, QFileInfo(fileName).absolutePath());
        ProgressBar1->setVisible(false);
        if (!copied)
            return;
    }
    m_dialogs.message(this, {QStringLiteral("一切顺利，数据导出成功 ！"), Caption, Dialogs::Icon::Warning,
                             Dialogs::Buttons::Ok, Dialogs::Button::Ok});
}

// Sets the progress range to the count of numbers and lets OutportStore::copySideFiles report each
// number's position. The callback also sets MyGlobal::CurrentItemId to the number being copied. A
// failure string is shown and turned into false.
bool frmOutport::copySideFiles(const QStringList& numbers, const QString& folder)
{
    ProgressBar1->setRange(0, int(numbers.size()));
    const auto failure = OutportStore::copySideFiles(numbers, folder, [this](int position, const QString& no) {
        ProgressBar1->setValue(position);
        MyGlobal::CurrentItemId = no;
    });
    if (failure) {
        m_dialogs.critical(this, *failure, QStringLiteral("数据导出错误提示"));
        return false;
    }
    return true;
}
