/*
 * Edits whichever ReferenceTable it is given, taking the window name, caption, table, field names
 * and message word from ReferenceTableInfo::of. load opens a Database of its own and lists the
 * rows through ReferenceTableStore, with each item holding its rowid. Add checks the input, turns
 * the code to upper case, refuses a code or name that already exists, then writes the row and
 * appends it to the list. Delete asks first and then removes the row by rowid. Rows cannot be
 * changed here, and clicking a column header sorts the list, flipping the order on each click.
 */
#include "reference/frmReferenceTable.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "platform/dialogs/Dialogs.h"
#include "units/LimitedLineEdit.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column 0 of each item carries the row's rowid under this role.
const int RowIdRole = Qt::UserRole;

QTreeWidgetItem* entryItem(const ReferenceTableStore::Entry& e)
{
    auto* item = new QTreeWidgetItem(QStringList{e.code, e.name});
    item->setData(0, RowIdRole, e.rowId);
    return item;
}

} // namespace

frmReferenceTable::frmReferenceTable(Dialogs& dialogs, ReferenceTable table, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_info(ReferenceTableInfo::of(table))
{
    buildUi();
    load();
}

frmReferenceTable::~frmReferenceTable() = default;

void frmReferenceTable::buildUi()
{
    setObjectName(m_info.windowName);
    setWindowTitle(m_info.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(9.75);
    setFont(font);

    auto* lblID = new QLabel(QStringLiteral("编号:"), this);
    // The codes hold two GBK bytes.
    txtQxID = new LimitedLineEdit(2, LimitedLineEdit::Unit::Bytes, this);
    txtQxID->setObjectName(QStringLiteral("txtQxID"));
    lblName = new QLabel(m_info.nameLabel, this);
    // The six tables' names hold 50 GBK bytes; the box takes no more, so that nothing typed is cut on saving.
    txtQxName = new LimitedLineEdit(50, LimitedLineEdit::Unit::Bytes, this);
    txtQxName->setObjectName(QStringLiteral("txtQxName"));

    lvw1 = new QTreeWidget(this);
    lvw1->setObjectName(QStringLiteral("lvw1"));
    lvw1->setRootIsDecorated(false);
    lvw1->setSelectionMode(QAbstractItemView::SingleSelection);
    lvw1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The header is made clickable so that sectionClicked reaches onColumnClick.
    lvw1->header()->setSectionsClickable(true);
    lvw1->setMinimumSize(3800 / 15 + 8, 220);
    // eventFilter uses this to refill the boxes whenever the list gets the focus.
    lvw1->installEventFilter(this);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdAdd = button("cmdAdd", QStringLiteral("添加"));
    cmdDelete = button("cmdDelete", QStringLiteral("删除"));
    cmdClose = button("cmdClose", QStringLiteral("关闭"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblID, 0, 0);
    grid->addWidget(lblName, 0, 1);
    grid->addWidget(txtQxID, 1, 0);
    grid->addWidget(txtQxName, 1, 1);
    grid->addWidget(lvw1, 2, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdClose);
    buttons->addStretch();
    // The button column spans all three grid rows, to the right of the boxes and the list.
    grid->addLayout(buttons, 0, 2, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    txtQxID->setFixedWidth(800 / 15);

    // The clicked item is ignored; showSelectedEntry reads the current item, which the click has
    // already set.
    connect(lvw1, &QTreeWidget::itemClicked, this, [this] { showSelectedEntry(); });
    connect(lvw1->header(), &QHeaderView::sectionClicked, this, &frmReferenceTable::onColumnClick);
    connect(cmdAdd, &QPushButton::clicked, this, &frmReferenceTable::onAdd);
    connect(cmdDelete, &QPushButton::clicked, this, &frmReferenceTable::onDelete);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmReferenceTable::load()
{
    lvw1->clear();
    // The second header shows the table's field name, not the label that sits over the name box.
    lvw1->setHeaderLabels({QStringLiteral("编号"), m_info.nameField});
    lvw1->setColumnWidth(0, 800 / 15);
    lvw1->setColumnWidth(1, 3000 / 15);

    QList<ReferenceTableStore::Entry> entries;
    try {
        m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
        entries = ReferenceTableStore(*m_db, m_info).list();
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), windowTitle());
        m_db.reset();
        m_closeOnShow = true;
        // cmdClose stays enabled, so the window can still be closed.
        cmdAdd->setEnabled(false);
        cmdDelete->setEnabled(false);
        return;
    }
    for (const auto& e : entries)
        lvw1->addTopLevelItem(entryItem(e));
    // This only selects the first row; the boxes are filled once the list gets the focus or a row
    // is clicked.
    if (lvw1->topLevelItemCount() > 0)
        selectItem(lvw1->topLevelItem(0));
    cmdDelete->setEnabled(lvw1->topLevelItemCount() > 0);
}

void frmReferenceTable::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_closeOnShow)
        QTimer::singleShot(0, this, &QDialog::reject); // not from inside show(): exec() would never return
}

void frmReferenceTable::keyPressEvent(QKeyEvent* event)
{
    // The window has no cancel button: Esc does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmReferenceTable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvw1 && event->type() == QEvent::FocusIn)
        showSelectedEntry();
    return QDialog::eventFilter(watched, event);
}

void frmReferenceTable::selectItem(QTreeWidgetItem* item)
{
    lvw1->setCurrentItem(item);
    if (item)
        lvw1->scrollToItem(item);
}

void frmReferenceTable::showSelectedEntry()
{
    QTreeWidgetItem* item = lvw1->currentItem();
    if (!item || lvw1->topLevelItemCount() == 0)
        return;
    // The cast makes the call reach a setText declared by LimitedLineEdit, since
    // QLineEdit::setText is not virtual; the name box is set through QLineEdit.
    static_cast<LimitedLineEdit*>(txtQxID)->setText(item->text(0));
    txtQxName->setText(item->text(1));
}

void frmReferenceTable::onAdd()
{
    if (!m_db)
        return;
    // The code is upper-cased before the check and the write, as existsCodeOrName expects. Typing
    // "ab" stores "AB".
    const QString code = txtQxID->text().toUpper();
    if (code.isEmpty()) {
        m_dialogs.warn(this, QStringLiteral("请输入%1编号 !").arg(m_info.word), QStringLiteral("提示"));
        txtQxID->setFocus();
        return;
    }
    const QString name = txtQxName->text();
    if (name.isEmpty()) {
        m_dialogs.warn(this, QStringLiteral("请输入%1名称 !").arg(m_info.word), QStringLiteral("提示"));
        txtQxName->setFocus();
        return;
    }

    try {
        ReferenceTableStore store(*m_db, m_info);
        if (store.existsCodeOrName(code, name)) {
            m_dialogs.warn(
                this,
                QStringLiteral("%1编号 '%2' 或者%1名称 '%3' 已经存在, 请重新输入 !").arg(m_info.table, code, name),
                QStringLiteral("提示"));
            txtQxID->setFocus();
            return;
        }
        // The entry comes back as stored, with its texts cut to their declared sizes, so the list
        // shows what the table holds.
        const auto entry = store.add(code, name);
        lvw1->addTopLevelItem(entryItem(entry));
        // addTopLevelItem appends, so the new item is last even after a column sort.
        selectItem(lvw1->topLevelItem(lvw1->topLevelItemCount() - 1));
        cmdDelete->setEnabled(true);
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), windowTitle());
    }
}

void frmReferenceTable::onDelete()
{
    QTreeWidgetItem* item = lvw1->currentItem();
    if (!item || !m_db)
        return;
    // No is the default button, so Enter keeps the record.
    if (m_dialogs.ask(this, QStringLiteral("真的要删除当前记录吗 ?"), QStringLiteral("删除提示"),
                      Dialogs::Buttons::YesNo, Dialogs::Button::No) != Dialogs::Button::Yes)
        return;

    // Taken before the removal, so a neighbour can be selected afterwards.
    const int position = lvw1->indexOfTopLevelItem(item);
    const QString code = item->text(0);
    try {
        // False when no row has this rowid any more; the item then stays in the list.
        if (!ReferenceTableStore(*m_db, m_info).remove(item->data(0, RowIdRole).toLongLong())) {
            m_dialogs.warn(
                this, QStringLiteral("未知错误: 在%1数据库中没有找到编号为 '%2' 的记录 !").arg(m_info.table, code));
            return;
        }
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), windowTitle());
        return;
    }

    // takeTopLevelItem only detaches the item from the list, so it must be deleted here.
    delete lvw1->takeTopLevelItem(position);
    const int count = lvw1->topLevelItemCount();
    if (count > 0) {
        // The next row moves into the freed position, or the one before it when the last row was
        // deleted.
        selectItem(lvw1->topLevelItem(qMin(position, count - 1)));
        // The focus event also refills the boxes, but focus events arrive only while the window is
        // active, hence the direct call after it.
        lvw1->setFocus();
        showSelectedEntry();
    } else {
        lvw1->setCurrentItem(nullptr);
        lvw1->clearSelection();
        cmdDelete->setEnabled(false);
    }
}

void frmReferenceTable::onColumnClick(int column)
{
    // The order flips on every click, whichever column is clicked: after an ascending sort on 编号,
    // clicking the name column sorts it descending.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    lvw1->sortItems(column, m_sortOrder);
}
