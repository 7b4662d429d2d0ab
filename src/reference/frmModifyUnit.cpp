/*
 * Edits the unit table through UnitCodeStore over a Database that the window opens for itself.
 * load fills lvw with one item per unit, each holding its rowid under RowIdRole, and every later
 * write addresses rows by that rowid. Add and Edit switch to an input state, recorded in
 * MyGlobal::EditMode as 1 or 2, where OK and Cancel are enabled and the other editing buttons are
 * not. onOK validates and writes the input, and setBrowseState then returns the window to
 * browsing. Delete asks first and then removes the row at once; if the database cannot be opened,
 * the window closes itself as soon as it is shown.
 */
#include "reference/frmModifyUnit.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "reference/UnitCodeStore.h"
#include "units/LimitedLineEdit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column 0 of each item carries the unit's rowid under this role.
const int RowIdRole = Qt::UserRole;

QTreeWidgetItem* unitItem(qint64 rowId, const QString& code, const QString& name)
{
    auto* item = new QTreeWidgetItem(QStringList{code, name});
    item->setData(0, RowIdRole, rowId);
    return item;
}

} // namespace

frmModifyUnit::frmModifyUnit(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    buildUi();
    load();
}

frmModifyUnit::~frmModifyUnit() = default;

void frmModifyUnit::buildUi()
{
    setObjectName(QStringLiteral("frmModifyUnit"));
    setWindowTitle(QStringLiteral("修订单位代码、名称"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("宋体"), 12));

    lblUnitCode = new QLabel(QStringLiteral("单位编号："), this);
    lblUnitCode->setObjectName(QStringLiteral("lblUnitCode"));
    lblUnitCode->setToolTip(QStringLiteral("单位编号为2个数字或英文字符组成"));
    // 编号 holds two GBK bytes: two letters or digits, never a Chinese character's two bytes each.
    txtUnitCode = new LimitedLineEdit(2, LimitedLineEdit::Unit::Bytes, this);
    txtUnitCode->setObjectName(QStringLiteral("txtUnitCode"));
    lblUnitName = new QLabel(QStringLiteral("单位名称："), this);
    lblUnitName->setObjectName(QStringLiteral("lblUnitName"));
    lblUnitName->setToolTip(QStringLiteral("单位名称不能长于25个汉字"));
    // 50 bytes is 25 Chinese characters at two GBK bytes each, as the name label's tooltip says.
    txtUnitName = new LimitedLineEdit(50, LimitedLineEdit::Unit::Bytes, this); // 单位代码.名称
    txtUnitName->setObjectName(QStringLiteral("txtUnitName"));

    lvw = new QTreeWidget(this);
    lvw->setObjectName(QStringLiteral("lvw"));
    lvw->setRootIsDecorated(false);
    lvw->setSelectionMode(QAbstractItemView::SingleSelection);
    lvw->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvw->setHeaderLabels({QStringLiteral("单位编号"), QStringLiteral("单位名称")});
    lvw->setColumnWidth(0, 1200 / 15);
    lvw->setColumnWidth(1, 7200 / 15);
    lvw->setMinimumSize(8400 / 15 + 8, 240);
    // eventFilter uses this to refill the boxes whenever the list gets the focus.
    lvw->installEventFilter(this);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // With autoDefault off, a focused button does not become the default, so Enter in a box
        // does not press it.
        b->setAutoDefault(false);
        return b;
    };
    cmdAdd = button("cmdAdd", QStringLiteral("增加(&A)"));
    cmdEdit = button("cmdEdit", QStringLiteral("修改(&E)"));
    cmdDelete = button("cmdDelete", QStringLiteral("删除(&D)"));
    cmdOK = button("cmdOK", QStringLiteral("确定(&O)"));
    cmdCancel = button("cmdCancel", QStringLiteral("取消(&C)"));
    cmdExit = button("cmdExit", QStringLiteral("关闭(&X)"));

    auto* top = new QHBoxLayout;
    top->addWidget(lblUnitCode);
    top->addWidget(txtUnitCode);
    top->addSpacing(12);
    top->addWidget(lblUnitName);
    top->addWidget(txtUnitName, 1);
    // Three W widths plus 12 px leave room for two characters with the frame.
    txtUnitCode->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 12);

    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdOK, cmdCancel, cmdExit})
        bottom->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lvw);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(lvw, &QTreeWidget::itemClicked, this, &frmModifyUnit::onItemClicked);
    connect(cmdAdd, &QPushButton::clicked, this, &frmModifyUnit::onAdd);
    connect(cmdEdit, &QPushButton::clicked, this, &frmModifyUnit::onEdit);
    connect(cmdDelete, &QPushButton::clicked, this, &frmModifyUnit::onDelete);
    connect(cmdOK, &QPushButton::clicked, this, &frmModifyUnit::onOK);
    connect(cmdCancel, &QPushButton::clicked, this, &frmModifyUnit::onCancel);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void frmModifyUnit::load()
{
    // Kept so that onItemClicked always appends the record position to the original caption rather
    // than to an already extended one.
    m_loadCaption = windowTitle();
    txtUnitCode->clear();
    txtUnitName->clear();

    QList<UnitCodeStore::Unit> units;
    try {
        m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
        units = UnitCodeStore(*m_db).list();
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), windowTitle());
        // Every handler that writes returns early when m_db is null.
        m_db.reset();
        m_closeOnShow = true;
        // cmdExit is left out of this loop, so the window can still be closed.
        for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdOK, cmdCancel})
            b->setEnabled(false);
        return;
    }

    // With no units, setBrowseState leaves Edit and Delete disabled, because the list is empty,
    // and enables only Add.
    if (units.isEmpty()) {
        setBrowseState();
    } else {
        for (const auto& u : units)
            lvw->addTopLevelItem(unitItem(u.rowId, u.code, u.name));
        selectItem(lvw->topLevelItem(0));
        showSelectedUnit();
        cmdAdd->setEnabled(true);
        cmdEdit->setEnabled(true);
        cmdDelete->setEnabled(true);
    }
    cmdOK->setEnabled(false);
    cmdCancel->setEnabled(false);
}

void frmModifyUnit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_closeOnShow) {
        // Closing from inside show() would leave exec() waiting on a hidden window.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    lvw->setFocus();
}

bool frmModifyUnit::eventFilter(QObject* watched, QEvent* event)
{
    // For example, after Cancel the text typed into the boxes but not saved is replaced by the
    // current unit's code and name.
    if (watched == lvw && event->type() == QEvent::FocusIn)
        showSelectedUnit();
    return QDialog::eventFilter(watched, event);
}

void frmModifyUnit::selectItem(QTreeWidgetItem* item)
{
    lvw->setCurrentItem(item);
    if (item)
        lvw->scrollToItem(item);
}

void frmModifyUnit::showSelectedUnit()
{
    QTreeWidgetItem* item = lvw->currentItem();
    if (!item)
        return;
    // The field is declared as QLineEdit and QLineEdit::setText is not virtual, so the cast is
    // what makes a setText declared by LimitedLineEdit the one called.
    static_cast<LimitedLineEdit*>(txtUnitCode)->setText(item->text(0));
    static_cast<LimitedLineEdit*>(txtUnitName)->setText(item->text(1));
}

void frmModifyUnit::onItemClicked(QTreeWidgetItem* item)
{
    if (!item)
        return;
    static_cast<LimitedLineEdit*>(txtUnitCode)->setText(item->text(0));
    static_cast<LimitedLineEdit*>(txtUnitName)->setText(item->text(1));
    // Clicking the third of ten units gives the caption plus " - [记录：3/10]"; the index is
    // zero-based, so 1 is added.
    setWindowTitle(
        m_loadCaption +
        QStringLiteral(" - [记录：%1/%2]").arg(lvw->indexOfTopLevelItem(item) + 1).arg(lvw->topLevelItemCount()));
}

void frmModifyUnit::setBrowseState()
{
    const bool any = lvw->topLevelItemCount() > 0;
    cmdEdit->setEnabled(any);
    cmdDelete->setEnabled(any);
    cmdAdd->setEnabled(true);
    cmdOK->setEnabled(false);
    cmdCancel->setEnabled(false);
    lvw->setEnabled(true);
    lvw->setFocus();
    // Getting the focus refills the boxes; do it here as well, the window may not be active.
    showSelectedUnit();
}

void frmModifyUnit::onAdd()
{
    // While adding, the list stays enabled and the boxes keep what they show; OK reads whatever
    // they hold then.
    MyGlobal::EditMode = 1;
    cmdOK->setEnabled(true);
    cmdCancel->setEnabled(true);
    cmdAdd->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
}

void frmModifyUnit::onEdit()
{
    QTreeWidgetItem* item = lvw->currentItem();
    if (!item)
        return;
    MyGlobal::EditMode = 2;
    // The list is disabled next, so this position stays valid. onOK uses it to find the item and
    // to leave it out of the duplicate check.
    m_editPosition = lvw->indexOfTopLevelItem(item);
    lvw->setEnabled(false);
    cmdOK->setEnabled(true);
    cmdCancel->setEnabled(true);
    cmdAdd->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    txtUnitCode->setFocus();
}

void frmModifyUnit::say(const QString& text, Dialogs::Icon icon)
{
    m_dialogs.message(this, {text, windowTitle(), icon, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
}

void frmModifyUnit::onOK()
{
    if (!m_db)
        return;
    const QString code = txtUnitCode->text();
    const QString name = txtUnitName->text();
    // size() counts characters, while the box limits bytes.
    if (code.size() > 2) {
        say(QStringLiteral("单位编号只能输入2个字符或数字编码！"), Dialogs::Icon::Information);
        return;
    }
    if (code.isEmpty() || name.isEmpty()) {
        say(QStringLiteral("请输入单位编号 或 单位名称 ！"), Dialogs::Icon::Information);
        txtUnitCode->setFocus();
        return;
    }

    try {
        UnitCodeStore store(*m_db);
        // Any value other than 1 is treated as changing the unit at m_editPosition.
        if (MyGlobal::EditMode == 1) {
            // This checks every row in the database with letter case ignored, so "ab" is refused
            // when "AB" is stored.
            if (store.existsCodeOrName(code, name)) {
                say(QStringLiteral("该单位编号 或 名称已经存在，请重新输入！"), Dialogs::Icon::Information);
                return;
            }
            // The new item goes to the end of the list rather than into 编号 order; the next load
            // places it in order.
            const qint64 rowId = store.add(code, name);
            auto* item = unitItem(rowId, code, name);
            lvw->addTopLevelItem(item);
            selectItem(item);
        } else {
            // topLevelItem returns null for a position outside the list. The call then ends
            // without a write, and the input state stays on.
            QTreeWidgetItem* edited = lvw->topLevelItem(m_editPosition);
            if (!edited)
                return;
            // The list mirrors the table; other units are compared exactly, so a code that differs only in
            // letter case is accepted here.
            for (int i = 0; i < lvw->topLevelItemCount(); ++i) {
                if (i == m_editPosition)
                    continue;
                const QTreeWidgetItem* other = lvw->topLevelItem(i);
                if (other->text(0) == code || other->text(1) == name) {
                    say(QStringLiteral("输入的单位编号 或 单位名称重复了，请重新输入！"), Dialogs::Icon::None);
                    return;
                }
            }
            // False when no row has this rowid any more; the list item is then left unchanged.
            if (!store.update(edited->data(0, RowIdRole).toLongLong(), code, name)) {
                say(QStringLiteral("奇怪，在数据库中没有找到该单位记录！"), Dialogs::Icon::Critical);
                return;
            }
            // The list is changed only after the database write has succeeded, so the two stay
            // alike.
            edited->setText(0, code);
            edited->setText(1, name);
            selectItem(edited);
        }
    } catch (const db::DbError& e) {
        // After an error the window stays in the input state, so the input can be corrected and OK
        // pressed again.
        say(e.message(), Dialogs::Icon::Critical);
        return;
    }
    setBrowseState();
}

void frmModifyUnit::onCancel()
{
    // Nothing is written. setBrowseState re-enables the list and refills the boxes from the
    // current item, which drops the typed text.
    setBrowseState();
}

void frmModifyUnit::onDelete()
{
    QTreeWidgetItem* item = lvw->currentItem();
    if (lvw->topLevelItemCount() == 0 || !item || !m_db) {
        setBrowseState();
        return;
    }
    const auto answer =
        m_dialogs.ask(this, QStringLiteral("确实要删除‘%1’单位信息吗？").arg(item->text(1)),
                      windowTitle() + QStringLiteral("[删除]"), Dialogs::Buttons::YesNo, Dialogs::Button::Yes);
    if (answer != Dialogs::Button::Yes)
        return;

    // Taken before the removal, so a neighbour can be selected afterwards.
    const int position = lvw->indexOfTopLevelItem(item);
    try {
        if (!UnitCodeStore(*m_db).remove(item->data(0, RowIdRole).toLongLong())) {
            say(QStringLiteral("奇怪，在数据库中没有找到该单位记录！"), Dialogs::Icon::Critical);
            return;
        }
    } catch (const db::DbError& e) {
        say(e.message(), Dialogs::Icon::Critical);
        return;
    }

    // takeTopLevelItem only detaches the item from the list, so it must be deleted here.
    delete lvw->takeTopLevelItem(position);
    const int count = lvw->topLevelItemCount();
    if (count == 0) {
        txtUnitCode->clear();
        txtUnitName->clear();
    } else {
        // The next unit moves into the freed position; when the last one was deleted, the one
        // before it is selected. Deleting position 4 of 5 leaves a count of 4, and qMin(4, 3)
        // selects position 3.
        selectItem(lvw->topLevelItem(qMin(position, count - 1)));
        showSelectedUnit();
    }
    setBrowseState();
}
