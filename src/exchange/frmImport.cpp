/*
 * Drives the import window. The user picks an exchange file, loads its projects into an
 * ImportListModel shown by a table view, may renumber a row, ticks rows and hands them with the
 * file to ExchangeImportRun. Loading and importing both reopen the file through openChosenFile,
 * which refuses the system database, a refused format and a mismatched structure, so the import
 * checks the file again. Browsing clears the list and disables import, and only a load that yields
 * at least one row enables it. When the constructor fails to open the connection, loading is
 * disabled.
 */
#include "exchange/frmImport.h"

#include "core/MyGlobal.h"
#include "core/ProgramFolder.h"
#include "core/ProjectNumberRule.h"
#include "db/Database.h"
#include "db/DatabaseFile.h"
#include "exchange/ExchangeFile.h"
#include "exchange/ExchangeImportRun.h"
#include "exchange/ImportListModel.h"
#include "exchange/ImportStore.h"
#include "exchange/ListColumns.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Twips.h"
#include "platform/dialogs/WorkProgress.h"
#include "values/QuotedText.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString Caption = QStringLiteral("数据导入");
const QString ErrorTitle = QStringLiteral("错误信息");

const QString OpenFilter = QStringLiteral("Access 数据库(*.MDB) (*.mdb *.MDB *.Mdb)");

} // namespace

frmImport::frmImport(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The font is set before buildControls, so the children inherit it and fitColumn and
    // listLikeReport measure with it.
    QFont songti(QStringLiteral("宋体"));
    songti.setPointSizeF(10.5);
    setFont(songti);
    buildControls();
    // The bar stays hidden; WorkProgress is handed the bar during a load.
    ProgressBar1->setVisible(false);
    cmdImport->setEnabled(false);
    try {
        m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), Caption);
        // Without a connection nothing can be checked or imported, so loading is turned off.
        cmdLoad->setEnabled(false);
    }
}

frmImport::~frmImport() = default;

void frmImport::buildControls()
{
    // Every label wraps its text, so the long hints fit the window's fixed width.
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        return l;
    };
    // Buttons are not auto-default, so Enter presses none of them.
    auto button = [this](const char* name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        return b;
    };
    Label1 = label("Label1", QStringLiteral("数据导入：将以前导出的数据加入到当前成果奖励数据库中。"));
    Label3 =
        label("Label3", QStringLiteral("如果需要导入的数据记录没有输入项目编号，请先补录上项目编号，再进行导入工作。"));
    Label4 = label("Label4", QStringLiteral("要修改记录的项目编号，请选中该条记录，然后双击鼠标左键。"));
    Label2 = label("Label2", QStringLiteral("输入数据库名（按右侧“浏览...”按钮选取）："));
    txtFileName = new QLineEdit(this);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    // Read-only: only cmdBrowse_Click puts a name here.
    txtFileName->setReadOnly(true);
    txtFileName->setToolTip(QStringLiteral("请按右侧的“浏览...”命令按钮选取文件名"));
    cmdBrowse = button("cmdBrowse", QStringLiteral("浏览..."), QStringLiteral("选择要导入的数据库文件名"));
    cmdLoad = button("cmdLoad", QStringLiteral("载入(&L)"), QStringLiteral("将数据记录显示在左边的列表框中"));
    cmdImport =
        button("cmdImport", QStringLiteral("导入(&I)"), QStringLiteral("把列表框中选中的数据记录存入当前系统数据库中"));
    cmdSelAll = button("cmdSelAll", QStringLiteral("全选(&A)"), QStringLiteral("选取列表框中所有记录"));
    cmdUnSel = button("cmdUnSel", QStringLiteral("全请(&U)"), QStringLiteral("反向选取所有记录"));
    cmdClose = button("cmdClose", QStringLiteral("关闭(&X)"), QString());

    // A table view rather than a tree: it keeps nothing of its own per row beyond the height, so that a list of
    // tens of thousands of projects costs the window little.
    lvw = new QTableView(this);
    lvw->setObjectName(QStringLiteral("lvw"));
    // The model is parented to the view and goes with it.
    m_list = new ImportListModel(lvw);
    lvw->setModel(m_list);
    // Rows take the height of a ticked row, since every row carries a tick box.
    listLikeReport(lvw, true);
    lvw->setSelectionMode(QAbstractItemView::SingleSelection);
    lvw->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 0 gets at least 1300 twips and room for a ticked nine-digit number and its caption.
    fitColumn(lvw, 0, 1300, QStringLiteral("888888888"), true);
    lvw->setColumnWidth(1, units::twipsX(this, 7500));
    lvw->setMinimumSize(units::twipsX(this, 8400), units::twipsY(this, 3600));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ChkAddition = new QCheckBox(QStringLiteral("同时复制详细科学技术内容和附件内容wrd文档。"), this);
    ChkAddition->setObjectName(QStringLiteral("ChkAddition"));
    ChkAddition->setStyleSheet(QStringLiteral("color: red;"));
    ChkAddition->setChecked(true);
    lblTipAdd =
        label("lblTipAdd", QStringLiteral("提示：请将详细科学技术内容和附件内容wrd文档与数据库文件放在同一目录下!!!"));
    lblTipAdd->setStyleSheet(QStringLiteral("color: #800000;"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFileName, 1);
    fileRow->addWidget(cmdBrowse);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {cmdLoad, cmdImport, cmdSelAll, cmdUnSel})
        side->addWidget(b);
    side->addStretch();
    side->addWidget(cmdClose);
    auto* middle = new QHBoxLayout;
    middle->addWidget(lvw, 1);
    middle->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label3);
    layout->addWidget(Label4);
    layout->addWidget(Label2);
    layout->addLayout(fileRow);
    layout->addLayout(middle);
    layout->addWidget(ProgressBar1);
    layout->addWidget(ChkAddition);
    layout->addWidget(lblTipAdd);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdBrowse, &QPushButton::clicked, this, &frmImport::cmdBrowse_Click);
    connect(cmdLoad, &QPushButton::clicked, this, &frmImport::cmdLoad_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmImport::cmdImport_Click);
    connect(cmdSelAll, &QPushButton::clicked, this, [this] { setAllTicks(true); });
    connect(cmdUnSel, &QPushButton::clicked, this, [this] { setAllTicks(false); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // The lambda drops the clicked index; lvw_DblClick works from the current index.
    connect(lvw, &QTableView::doubleClicked, this, [this] { lvw_DblClick(); });
}

void frmImport::cmdBrowse_Click()
{
    const QString name = m_dialogs.openFile(this, QStringLiteral("选择要导入的数据库文件"),
                                            ProgramFolder::dataFolder(MyGlobal::ProgramFolder), OpenFilter);
    if (name.isEmpty())
        return;
    txtFileName->setText(QDir::toNativeSeparators(name));
    // A new file invalidates the loaded rows, so the list empties and import waits for the next
    // load.
    m_list->clear();
    cmdImport->setEnabled(false);
}

void frmImport::setAllTicks(bool ticked)
{
    m_list->setAllTicked(ticked);
}

bool frmImport::isSystemDatabase(const QString& path) const
{
    return db::isDatabaseFile(path, MyGlobal::DatabasePath);
}

// openChosenFile returns null after it has shown its own message; failureTitle is used only for a
// database error.
std::unique_ptr<db::Database> frmImport::openChosenFile(const QString& failureTitle)
{
    const QString shown = txtFileName->text();
    if (shown.isEmpty()) {
        m_dialogs.critical(this, QStringLiteral("请先输入数据文件名！"), ErrorTitle);
        return nullptr;
    }
    const QString path = QDir::fromNativeSeparators(shown);
    // The system database is refused before anything opens it.
    if (isSystemDatabase(path)) {
        m_dialogs.critical(this, shown + QStringLiteral(" 是系统数据库文件，不能选择系统当前数据库文件 ！"), Caption);
        return nullptr;
    }
    const QString refused = ExchangeFile::formatRefusal(path);
    if (!refused.isEmpty()) {
        m_dialogs.critical(this, refused, ErrorTitle);
        return nullptr;
    }
    std::unique_ptr<db::Database> file;
    try {
        file = ExchangeFile::openForReading(path);
        // Each case of the structure check returns, so the code after the switch is reached only
        // through the catch.
        switch (ImportStore::checkStructure(*m_db, *file)) {
        case ImportStore::Structure::Fits:
            return file;
        case ImportStore::Structure::NoProjectTable:
            m_dialogs.critical(this,
                               QStringLiteral("对不起，所选择的数据库文件中未包含数据表：申报书，请检查文件是否正确！"),
                               ErrorTitle);
            return nullptr;
        case ImportStore::Structure::Mismatch:
            m_dialogs.critical(
                this, QStringLiteral("所选数据表的表结构与当前数据库的表结构不匹配，请检查文件是否正确！"), ErrorTitle);
            return nullptr;
        }
    } catch (const db::DbError& e) {
        m_dialogs.message(this, {QString::number(e.code()) + QStringLiteral("：") + e.message(), failureTitle,
                                 Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
    }
    return nullptr;
}

void frmImport::cmdLoad_Click()
{
    cmdImport->setEnabled(false);
    if (!m_db) {
        m_list->clear();
        return;
    }
    // Opening checks the whole file's structure; the bar then counts the file's projects as they are read.
    WorkProgress work(ProgressBar1);
    // The list is cleared first, so a refused or failing file leaves it empty.
    m_list->clear();
    auto file = openChosenFile(QStringLiteral("导入->载入"));
    if (!file)
        return;
    try {
        const int count = ImportStore::fileProjectCount(*file);
        work.setTotal(count);
        ImportStore::FileProjects projects(*file);
        int read = 0;
        // load keeps asking for rows until the callback returns false. With three projects the bar
        // is set to 0, 1 and 2 as they arrive.
        m_list->load([&](ImportStore::ListRow& row) {
            if (!projects.next(row))
                return false;
            work.setDone(read++);
            return true;
        });
        // A file with no projects leaves import disabled.
        if (m_list->rowCount() == 0) {
            m_dialogs.critical(this, QStringLiteral("所选数据表中记录为空 ！"), ErrorTitle);
            return;
        }
        cmdImport->setEnabled(true);
        // For 12 rows the title reads "数据导入 - 记录数： 12".
        setWindowTitle(Caption + QStringLiteral(" - 记录数：") + QLatin1Char(' ') +
                       QString::number(m_list->rowCount()));
    } catch (const db::DbError& e) {
        m_dialogs.message(this,
                          {QString::number(e.code()) + QStringLiteral("：") + e.message(), QStringLiteral("导入->载入"),
                           Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
    }
}

void frmImport::lvw_DblClick()
{
    // Without a current row (-1) or without a connection, a double click does nothing.
    const int row = lvw->currentIndex().isValid() ? lvw->currentIndex().row() : -1;
    if (row < 0 || !m_db)
        return;
    const QString shown = m_list->number(row);
    const auto answer =
        m_dialogs.input(this, QStringLiteral("输入或修改记录编号："), QStringLiteral("修改编号"), shown);
    // A cancelled dialog, an empty answer or the unchanged number leaves the row as it is.
    if (!answer || answer->isEmpty() || *answer == shown)
        return;
    const QString number = *answer;
    // The rule of every way of making a project: the number's characters and its size in GBK bytes.
    QString refused;
    try {
        // The limit is the declared size of 项目编号 in the system database's 申报书.
        refused = ProjectNumberRule::refused(number,
                                             m_db->declaredSize(QStringLiteral("申报书"), QStringLiteral("项目编号")));
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), QStringLiteral("修改编号"));
        return;
    }
    if (!refused.isEmpty()) {
        m_dialogs.critical(this, QStringLiteral("项目编号“%1”不能使用：%2。").arg(quotedValue(number), refused),
                           QStringLiteral("修改编号"));
        return;
    }
    // A new number must be new: in the database and among the other rows. Going back to the file's own number
    // is always allowed; the run then asks before it overwrites.
    bool taken = false;
    if (number != m_list->fileNumber(row)) {
        // A match among the list's rows already counts as taken; the database is asked only when
        // no row matched, because || stops at the first true value.
        taken = m_list->rowWithNumber(number, row) >= 0;
        try {
            taken = taken || ImportStore::projectExists(*m_db, number);
        } catch (const db::DbError& e) {
            m_dialogs.critical(this, e.message(), QStringLiteral("修改编号"));
            return;
        }
    }
    if (taken) {
        m_dialogs.critical(this, QStringLiteral("项目编号“%1”已经存在，请输入另一个编号！").arg(quotedValue(number)),
                           QStringLiteral("修改编号"));
        return;
    }
    // Only the list changes here; nothing is written until the import runs.
    m_list->setNumber(row, number);
}

void frmImport::cmdImport_Click()
{
    // The bar is reset even when there is no connection to import into.
    ProgressBar1->setValue(0);
    if (!m_db)
        return;
    // The file is opened and checked again, so an import never relies on the checks made at load
    // time.
    auto file = openChosenFile(ErrorTitle);
    if (!file)
        return;
    ExchangeImportRun run(*m_db, m_dialogs, this);
    run.progressBar = ProgressBar1;
    const ExchangeImportRun::Result result =
        run.run(*file, QDir::fromNativeSeparators(txtFileName->text()), *m_list, ChkAddition->isChecked());
    // A run that did not go ahead reports nothing here.
    if (result.ran)
        m_dialogs.inform(this, result.text, Caption, result.icon);
}
