/*
 * Lists the tables InitStore names, each with its row count, and empties the ticked ones after an
 * admin-lock check and a second confirmation. load() fills the list with its signals blocked,
 * itemChecked keeps cmdInit enabled only while some row is ticked, and initialise() hands the
 * ticked tables that have rows to InitStore::empty, then shows their counts as zero. The store is
 * kept in m_store and created again in initialise() if load() failed before creating it. Database
 * errors are caught here and reported through Dialogs.
 */
#include "app/frmInit.h"

#include "app/AdminLock.h"
#include "app/DialogFrame.h"
#include "app/InitStore.h"
#include "core/MyGlobal.h"
#include "core/TextRules.h"
#include "platform/dialogs/BusyPointer.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Twips.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString Caption = QStringLiteral("系统初始化");

// The column order of lvw1; each row's tick box sits in the number column.
enum Column { NumberColumn, TableColumn, CountColumn };

QFont songti(qreal points)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(points);
    return font;
}

} // namespace

frmInit::frmInit(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmInit"));
    setWindowTitle(Caption);

    auto* about = new QLabel(
        QStringLiteral("系统初始化的功能是将数据库的内容全部删除, 一般在初次安装本系统时采用这项功能."), this);
    about->setWordWrap(true);
    auto* warning = new QLabel(QStringLiteral("警告:系统初始化将会删除数据库(表)中的所有记录, 务必谨慎 !!!"), this);
    warning->setObjectName(QStringLiteral("lblWarning"));
    warning->setFont(songti(12));
    warning->setWordWrap(true);
    // Needed for the red Window colour of the palette to be painted behind the label at all.
    warning->setAutoFillBackground(true);
    QPalette palette = warning->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0x00, 0x00));
    palette.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0x00));
    warning->setPalette(palette);

    auto* listLabel = new QLabel(QStringLiteral("数据库表:"), this);
    listLabel->hide();
    lvw1 = new QTreeWidget(this);
    lvw1->setObjectName(QStringLiteral("lvw1"));
    lvw1->setRootIsDecorated(false);
    lvw1->hide();

    cmdInit = new QPushButton(QStringLiteral("初始化"), this);
    cmdInit->setObjectName(QStringLiteral("cmdInit"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdInit, cmdCancel}) {
        b->setFont(songti(20.25));
        // With neither button default nor auto-default, Enter presses nothing, so deleting always
        // takes a click.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdInit);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(warning);
    layout->addWidget(listLabel);
    layout->addWidget(lvw1);
    layout->addLayout(buttons);
    setMinimumWidth(480);
    DialogFrame::makeFixed(this);

    connect(lvw1, &QTreeWidget::itemChanged, this, &frmInit::itemChecked);
    connect(cmdInit, &QPushButton::clicked, this, &frmInit::initialise);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    load();
}

// Defined here, where InitStore is a complete type, so the unique_ptr is able to destroy it.
frmInit::~frmInit() = default;

void frmInit::load()
{
    using units::twipsX;
    lvw1->clear();
    lvw1->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("数据库(表)名称"), QStringLiteral("当前记录数")});
    lvw1->headerItem()->setTextAlignment(CountColumn, Qt::AlignRight | Qt::AlignVCenter);
    lvw1->setColumnWidth(NumberColumn, twipsX(this, 600));
    lvw1->setColumnWidth(TableColumn, twipsX(this, 3500));
    lvw1->setColumnWidth(CountColumn, twipsX(this, 1200));

    // Keeps itemChanged from reaching itemChecked for every tick set while the rows are filled.
    const QSignalBlocker blocker(lvw1);
    try {
        m_store = std::make_unique<InitStore>(MyGlobal::DatabasePath);
        int number = 0;
        for (const QString& table : InitStore::tables()) {
            auto* item = new QTreeWidgetItem(lvw1);
            item->setText(NumberColumn, QString::number(++number));
            item->setText(TableColumn, table);
            item->setTextAlignment(CountColumn, Qt::AlignRight | Qt::AlignVCenter);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(NumberColumn, Qt::Checked);
            // The count is read last: if it throws, this row stays with an empty count and the
            // remaining tables are not listed.
            item->setText(CountColumn, QString::number(m_store->count(table)));
        }
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), Caption);
    }
}

void frmInit::itemChecked(QTreeWidgetItem*, int column)
{
    // Ticking arrives as itemChanged on the number column; changes in the other columns are
    // ignored.
    if (column != NumberColumn)
        return;
    bool anyTicked = false;
    for (int i = 0; i < lvw1->topLevelItemCount(); ++i)
        anyTicked = anyTicked || lvw1->topLevelItem(i)->checkState(NumberColumn) == Qt::Checked;
    cmdInit->setEnabled(anyTicked);
}

void frmInit::initialise()
{
    // The menu item is enabled only after the password check; the window holds to the same rule on its own.
    if (!AdminLock::isUnlocked()) {
        m_dialogs.warn(this, AdminLock::LockedText);
        reject();
        return;
    }
    const auto answer = m_dialogs.ask(
        this, QStringLiteral("!!! 初始化操作将删除所有选中数据库中的所有记录 !!!\n\n请您再次确认是否真的继续 ?"),
        QStringLiteral("严重警告"), Dialogs::Buttons::YesNo, Dialogs::Button::Yes);
    if (answer != Dialogs::Button::Yes)
        return;

    QStringList tables;
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < lvw1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvw1->topLevelItem(i);
        // A ticked table whose shown count does not read as above zero is left out, so an empty
        // table is not touched.
        if (item->checkState(NumberColumn) == Qt::Checked && textNumber(item->text(CountColumn)) > 0) {
            tables.append(item->text(TableColumn));
            items.append(item);
        }
    }

    // All ticked tables go in one transaction: a failure leaves every table as it was, and is reported
    // instead of the completion message.
    try {
        // Scoped to the try block, so the busy pointer ends before either message box opens.
        const BusyPointer busy;
        if (!tables.isEmpty()) {
            if (!m_store)
                m_store = std::make_unique<InitStore>(MyGlobal::DatabasePath);
            m_store->empty(tables);
        }
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, QStringLiteral("初始化没有完成, 数据库中的记录没有被删除 !\n") + e.message(), Caption);
        return;
    }
    // Setting the counts would otherwise send itemChanged to itemChecked for each row.
    const QSignalBlocker blocker(lvw1);
    for (QTreeWidgetItem* item : items)
        item->setText(CountColumn, QStringLiteral("0"));
    m_dialogs.warn(this, QStringLiteral("祝贺你，初始化工作完成 !"), QStringLiteral("初始化"));
}

void frmInit::keyPressEvent(QKeyEvent* event)
{
    // Neither button is the window's cancel button: Esc does nothing here.
    if (event->key() == Qt::Key_Escape) {
        // Ignoring the key hands it on to the parent widget instead of letting QDialog reject the
        // window.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
