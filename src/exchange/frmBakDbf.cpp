/*
 * Builds and runs the table backup window. The constructor lays out the controls, opens a
 * connection and lists each table with its row count. Ticking any table enables OK, and the browse
 * button remembers the name it returned. OK checks the name and the kind and resolves a relative
 * name against the data folder. It then refuses a target that is the system database and passes
 * the ticked tables to BackupStore under a progress display. Finally it reports any truncated
 * items and date losses.
 */
#include "exchange/frmBakDbf.h"

#include "core/MyGlobal.h"
#include "core/ProgramFolder.h"
#include "db/Database.h"
#include "db/DatabaseFile.h"
#include "exchange/BackupStore.h"
#include "platform/dbase/DbfWriter.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Twips.h"
#include "platform/dialogs/WorkProgress.h"
#include "platform/files/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("数据备份");
const QString ErrorTitle = QStringLiteral("错误");
// The save dialog's entries, in the order of the kinds; the entry of the chosen kind is offered first.
const QStringList Filters{QStringLiteral("dBase 文件(*.dbf) (*.dbf *.DBF)"),
                          QStringLiteral("Excel 文件(*.xlsx) (*.xlsx *.XLSX)"),
                          QStringLiteral("Microsoft Jet 数据库(*.mdb) (*.mdb *.MDB *.Mdb)")};

} // namespace

// cmdOk starts disabled until a table is ticked. When the connection fails, m_db stays null, the
// list stays empty and cmdOk_Click does nothing.
frmBakDbf::frmBakDbf(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmBakDbf"));
    setWindowTitle(Caption);
    // Title and close hints alone, under CustomizeWindowHint, leave the window without minimize or
    // maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();
    cmdOk->setEnabled(false);
    try {
        m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
        FillTableList();
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), ErrorTitle);
    }
    // dBase is the kind first selected; kind() also falls back to it when no option is checked.
    OptMode[0]->setChecked(true);
}

frmBakDbf::~frmBakDbf() = default;

void frmBakDbf::buildControls()
{
    Label1 = new QLabel(QStringLiteral("数据表："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lvw = new QTreeWidget(this);
    lvw->setObjectName(QStringLiteral("lvw"));
    lvw->setRootIsDecorated(false);
    lvw->setUniformRowHeights(true);
    lvw->setSelectionMode(QAbstractItemView::SingleSelection);
    lvw->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvw->setHeaderLabels({QStringLiteral("数据表名称"), QStringLiteral("数据表记录数")});
    // Centers the count column's caption to match the counts, which FillTableList centers.
    lvw->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    lvw->setColumnWidth(0, units::twipsX(this, 2500));
    lvw->setColumnWidth(1, units::twipsX(this, 1500));
    lvw->setMinimumSize(units::twipsX(this, 4300), units::twipsY(this, 2600));

    Frame1 = new QGroupBox(QStringLiteral("备份数据类型"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* kinds = new QVBoxLayout(Frame1);
    const QStringList captions{QStringLiteral("dBase"), QStringLiteral("Excel"),
                               QStringLiteral("Microsoft Jet 数据库")};
    // The option's index is the kind used by kind(), Filters and cmdOk_Click: 0 dBase, 1 Excel, 2
    // Jet database.
    for (int i = 0; i < 3; ++i) {
        OptMode[i] = new QRadioButton(captions[i], Frame1);
        OptMode[i]->setObjectName(QStringLiteral("OptMode_%1").arg(i));
        kinds->addWidget(OptMode[i]);
    }
    kinds->addStretch();

    Label2 = new QLabel(QStringLiteral("文件名："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtFileName = new QLineEdit(this);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    Label2->setBuddy(txtFileName);
    cmdFileName = new QPushButton(QStringLiteral("..."), this);
    cmdFileName->setObjectName(QStringLiteral("cmdFileName"));
    cmdFileName->setToolTip(QStringLiteral("浏览"));
    cmdOk = new QPushButton(QStringLiteral("确定"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // No button is auto-default, so none becomes a default that Enter would press.
    for (QPushButton* b : {cmdFileName, cmdOk, cmdCancel})
        b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(Label1);
    listColumn->addWidget(lvw);
    top->addLayout(listColumn, 1);
    top->addWidget(Frame1);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(Label2);
    fileRow->addWidget(txtFileName, 1);
    fileRow->addWidget(cmdFileName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(fileRow);
    layout->addLayout(buttons);
    // The window takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // itemChanged fires for every change of an item, including its tick and the fill in
    // FillTableList, so OK's state is recomputed on each of these.
    connect(lvw, &QTreeWidget::itemChanged, this, &frmBakDbf::lvw_ItemCheck);
    connect(cmdFileName, &QPushButton::clicked, this, &frmBakDbf::cmdFileName_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmBakDbf::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmBakDbf::FillTableList()
{
    // The busy pointer stays up for the whole loop and goes when it leaves scope.
    const BusyPointer busy; // every table's rows are counted
    for (const auto& t : BackupStore::tables(*m_db)) {
        auto* item = new QTreeWidgetItem(lvw, {t.name, QString::number(t.records)});
        // The checkable flag together with an explicit unchecked state makes the tick box show
        // from the start.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setTextAlignment(1, Qt::AlignCenter);
    }
}

QStringList frmBakDbf::tickedTables() const
{
    QStringList names;
    for (int i = 0; i < lvw->topLevelItemCount(); ++i)
        if (lvw->topLevelItem(i)->checkState(0) == Qt::Checked)
            names.append(lvw->topLevelItem(i)->text(0));
    return names;
}

void frmBakDbf::lvw_ItemCheck()
{
    // OK is enabled exactly while at least one table is ticked.
    cmdOk->setEnabled(!tickedTables().isEmpty());
}

int frmBakDbf::kind() const
{
    for (int i = 0; i < 3; ++i)
        if (OptMode[i]->isChecked())
            return i;
    return 0;
}

void frmBakDbf::cmdFileName_Click()
{
    const int k = kind();
    QString start = ProgramFolder::dataFolder(MyGlobal::ProgramFolder);
    if (!m_dialogName.isEmpty()) {
        // The extension is stripped only when the last dot comes after the last slash.
        // "/data/bak.dbf" starts the dialog at "/data/bak", while "/data/a.b/bak" is kept whole.
        const int dot = m_dialogName.lastIndexOf(QLatin1Char('.'));
        start = dot > m_dialogName.lastIndexOf(QLatin1Char('/')) ? m_dialogName.left(dot) : m_dialogName;
    }
    QStringList filters = Filters;
    // The chosen kind's entry is moved to the front. For k = 2 the order becomes Jet, dBase,
    // Excel.
    filters.move(k, 0);
    const QString name =
        m_dialogs.saveFile(this, QStringLiteral("备份文件名"), start, filters.join(QStringLiteral(";;")));
    if (name.isEmpty())
        return;
    m_dialogName = name;
    // m_dialogName keeps the dialog's form of the name, while the field shows native separators.
    txtFileName->setText(QDir::toNativeSeparators(name));
}

void frmBakDbf::cmdOk_Click()
{
    if (!m_db)
        return;
    if (txtFileName->text().isEmpty()) {
        m_dialogs.critical(this, QStringLiteral("请输入备份文件名 ！"), ErrorTitle);
        return;
    }
    const int k = kind();
    const QStringList tables = tickedTables();
    // A dBase file holds a single table, so more than one ticked table is refused before anything
    // is written.
    if (k == 0 && tables.size() > 1) {
        m_dialogs.critical(this, QStringLiteral("将选定的表备份为dBASE文件时，只能选择一个表!"),
                           QStringLiteral("操作提示"));
        return;
    }
    // A relative name lies in the data folder, the working folder of the program.
    const QString path = QDir(ProgramFolder::dataFolder(MyGlobal::ProgramFolder))
                             .absoluteFilePath(QDir::fromNativeSeparators(txtFileName->text()));
    QStringList targets{path};
    if (k == 0)
        targets.append(dbase::DbfWriter::memoPathFor(path));
    for (const QString& target : targets) {
        if (db::isDatabaseFile(target, MyGlobal::DatabasePath)) {
            m_dialogs.critical(this, QStringLiteral("备份文件名与系统数据库文件名重复了，请重新命名！"), ErrorTitle);
            return;
        }
    }
    BackupStore::Outcome outcome;
    {
        // WorkProgress lives only through the backup, so it has ended before any message box
        // opens.
        const WorkProgress work(this);
        if (k == 0)
            outcome = BackupStore::toDbase(*m_db, tables.first(), path);
        else if (k == 1)
            outcome = BackupStore::toWorkbook(*m_db, tables, path);
        else
            outcome = BackupStore::toDatabase(*m_db, tables, path);
    }
    if (outcome.failure) {
        m_dialogs.critical(this, *outcome.failure, ErrorTitle);
        return;
    }
    QString done = QStringLiteral("数据表备份完成 ！");
    // A positive count of shortened items adds a line to the report.
    if (outcome.truncated > 0)
        done += QStringLiteral("\n\n有 %1 个数据项的内容超过了备份文件允许的长度，已被截短。").arg(outcome.truncated);
    if (!outcome.dateLosses.isEmpty())
        done += QStringLiteral("\n\n") + outcome.dateLosses;
    // Any truncation or date loss turns the closing message into a warning.
    const bool lost = outcome.truncated > 0 || !outcome.dateLosses.isEmpty();
    m_dialogs.inform(this, done, Caption, lost ? Dialogs::Icon::Warning : Dialogs::Icon::Information);
}
