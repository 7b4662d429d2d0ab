/*
 * A dialog that lists, adds, edits and deletes the register's experts through ExpertStore, on a
 * database connection that it opens for itself in load(). The list items carry each expert's row
 * id, so edits and deletions address the row by that id and not by the name shown. onAdd and
 * onEdit set MyGlobal::EditMode, and onSave reads it to choose between inserting and updating, so
 * one of them must run before a save. A failed load leaves m_db empty, disables adding, and closes
 * the dialog as soon as it is shown. Clicking a column header sorts the items and then rewrites
 * the running numbers.
 */
#include "catalogue/ExpertRegisterWindow.h"

#include "catalogue/ExpertStore.h"
#include "core/MyGlobal.h"
#include "db/Database.h"
#include "units/LimitedLineEdit.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each item keeps its database row id under this role in column 0, so saving and deleting do not
// depend on the name text, which sorting and editing can change.
const int RowIdRole = Qt::UserRole;
// Follows the header labels set in load(); Number is the running 序号, which renumber() rewrites
// after each sort.
enum Column { Number, Name, Birthday, Unit, Title, Post };

// An editable list whose text takes no more than its field holds (fieldBytes GBK bytes).
QComboBox* editableCombo(QWidget* parent, const char* name, int fieldBytes)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    // With NoInsert, a typed text never becomes a new entry in the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr); // a typed text is kept as typed, never completed to a longer entry
    LimitedLineEdit::limitList(c, fieldBytes);
    return c;
}

// Index 0 is always a blank entry, and onAdd selects it to clear the box; clearing the edit text
// as well leaves the field empty even after an earlier typed text.
void fillCombo(QComboBox* combo, const QStringList& names)
{
    combo->clear();
    combo->addItem(QString());
    combo->addItems(names);
    combo->setCurrentIndex(0);
    combo->setEditText(QString());
}

// number is the running 序号 shown in the first column; the row id is stored with the item but is
// never shown.
QTreeWidgetItem* expertItem(int number, const ExpertStore::Expert& e)
{
    auto* item = new QTreeWidgetItem(QStringList{QString::number(number), e.name, e.birthday, e.unit, e.title, e.post});
    item->setData(0, RowIdRole, e.rowId);
    return item;
}

} // namespace

// buildUi must run first, because load() fills the widgets and list that it creates.
frmSpecialist::frmSpecialist(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    buildUi();
    load();
}

frmSpecialist::~frmSpecialist() = default;

void frmSpecialist::buildUi()
{
    setObjectName(QStringLiteral("frmSpecialist"));
    setWindowTitle(QStringLiteral("专家信息"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Without auto-default, pressing Enter in a field does not trigger one of these buttons.
        b->setAutoDefault(false);
        return b;
    };
    cmdAdd = button("cmdAdd", QStringLiteral("添加(&A)"));
    cmdEdit = button("cmdEdit", QStringLiteral("修改(&E)"));
    cmdDelete = button("cmdDelete", QStringLiteral("删除(&D)"));
    cmdSave = button("cmdSave", QStringLiteral("保存(&S)"));
    cmdCancel = button("cmdCancel", QStringLiteral("取消(&C)"));
    cmdExit = button("cmdExit", QStringLiteral("关闭(&X)"));

    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(10);
    txtBirthday = new LimitedLineEdit(20, LimitedLineEdit::Unit::Bytes, this); // 出生年月
    txtBirthday->setObjectName(QStringLiteral("txtBirthday"));
    cboUnit = editableCombo(this, "cboUnit", 50);   // 单位
    cboRank1 = editableCombo(this, "cboRank1", 50); // 职称
    cboRank2 = editableCombo(this, "cboRank2", 50); // 职务

    lvw1 = new QTreeWidget(this);
    lvw1->setObjectName(QStringLiteral("lvw1"));
    lvw1->setRootIsDecorated(false);
    lvw1->setSelectionMode(QAbstractItemView::SingleSelection);
    lvw1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvw1->header()->setSectionsClickable(true);
    // The filter lets a focus-in on the list show the selected expert again (see eventFilter).
    lvw1->installEventFilter(this);

    auto* strip = new QHBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdSave, cmdCancel, cmdExit})
        strip->addWidget(b);
    strip->addStretch();

    auto* inputs = new QGridLayout;
    inputs->addWidget(new QLabel(QStringLiteral("姓名:"), this), 0, 0);
    inputs->addWidget(txtName, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("出生年月:"), this), 0, 2);
    inputs->addWidget(txtBirthday, 0, 3);
    inputs->addWidget(new QLabel(QStringLiteral("单位:"), this), 1, 0);
    inputs->addWidget(cboUnit, 1, 1, 1, 3);
    inputs->addWidget(new QLabel(QStringLiteral("职称:"), this), 2, 0);
    inputs->addWidget(cboRank1, 2, 1);
    inputs->addWidget(new QLabel(QStringLiteral("职务:"), this), 2, 2);
    inputs->addWidget(cboRank2, 2, 3);
    inputs->setColumnStretch(1, 1);
    inputs->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addLayout(inputs);
    layout->addWidget(new QLabel(QStringLiteral("评审专家列表:"), this));
    layout->addWidget(lvw1, 1);

    // The window never gets smaller than its design size; the list takes what it gains.
    setMinimumSize(7515 / 15, 5490 / 15);
    // The design size divided by 15 gives 501 by 366 pixels.
    resize(7515 / 15, 5490 / 15);

    connect(lvw1, &QTreeWidget::itemClicked, this, [this] { ShowSelectedExpert(); });
    connect(lvw1->header(), &QHeaderView::sectionClicked, this, &frmSpecialist::onColumnClick);
    connect(cmdAdd, &QPushButton::clicked, this, &frmSpecialist::onAdd);
    connect(cmdEdit, &QPushButton::clicked, this, &frmSpecialist::onEdit);
    connect(cmdDelete, &QPushButton::clicked, this, &frmSpecialist::onDelete);
    connect(cmdSave, &QPushButton::clicked, this, &frmSpecialist::onSave);
    // Cancel only resets the buttons and re-enables the list; the fields keep what was typed until
    // an expert is shown again.
    connect(cmdCancel, &QPushButton::clicked, this, &frmSpecialist::setBrowseState);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSpecialist::load()
{
    m_baseCaption = QStringLiteral("专家信息");
    lvw1->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("出生年月"),
                           QStringLiteral("单位"), QStringLiteral("职称"), QStringLiteral("职务")});
    // The design widths are divided by 15 as well; for example, the first column gets 600 / 15 =
    // 40 pixels.
    const int widths[] = {600, 800, 1000, 2500, 1100, 1100};
    for (int i = 0; i < 6; ++i)
        lvw1->setColumnWidth(i, widths[i] / 15);

    // Edit and Delete stay disabled unless at least one expert is listed after loading.
    cmdSave->setEnabled(false);
    cmdCancel->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    try {
        // If the connection or any read fails, the dialog ends without a connection;
        // setBrowseState then keeps Add disabled because m_db is null.
        m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
        ExpertStore store(*m_db);
        fillCombo(cboUnit, store.unitNames());
        fillCombo(cboRank1, store.titleNames());
        fillCombo(cboRank2, store.postNames());
        const auto experts = store.experts();
        // Running numbers start at 1 and follow the order in which the store returns the experts.
        int number = 0;
        for (const auto& e : experts)
            lvw1->addTopLevelItem(expertItem(++number, e));
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), windowTitle());
        m_db.reset();
        // The dialog is still being constructed at this point, so closing is left to showEvent.
        m_closeOnShow = true;
        cmdAdd->setEnabled(false);
        return;
    }
    if (lvw1->topLevelItemCount() > 0) {
        selectItem(lvw1->topLevelItem(0));
        cmdEdit->setEnabled(true);
        cmdDelete->setEnabled(true);
    }
    // With an empty list, this call leaves the fields and the caption as they are.
    ShowSelectedExpert();
}

void frmSpecialist::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_closeOnShow)
        QTimer::singleShot(0, this, &QDialog::reject); // not from inside show(): exec() would never return
}

bool frmSpecialist::eventFilter(QObject* watched, QEvent* event)
{
    // Focus returning to the list, for example after Cancel, puts the selected expert's values
    // back into the fields.
    if (watched == lvw1 && event->type() == QEvent::FocusIn)
        ShowSelectedExpert();
    return QDialog::eventFilter(watched, event);
}

void frmSpecialist::selectItem(QTreeWidgetItem* item)
{
    lvw1->setCurrentItem(item);
    if (item)
        lvw1->scrollToItem(item);
}

void frmSpecialist::ShowSelectedExpert()
{
    QTreeWidgetItem* item = lvw1->currentItem();
    if (lvw1->topLevelItemCount() == 0 || !item)
        return;
    txtName->setText(item->text(Name));
    // txtBirthday is created as a LimitedLineEdit in buildUi, so the cast reaches that class's own
    // setText.
    static_cast<LimitedLineEdit*>(txtBirthday)->setText(item->text(Birthday));
    LimitedLineEdit::setListTextByCode(cboUnit, item->text(Unit));
    LimitedLineEdit::setListTextByCode(cboRank1, item->text(Title));
    LimitedLineEdit::setListTextByCode(cboRank2, item->text(Post));
    // For example, the third of ten items gives the caption "专家信息 - 3/10".
    setWindowTitle(m_baseCaption +
                   QStringLiteral(" - %1/%2").arg(lvw1->indexOfTopLevelItem(item) + 1).arg(lvw1->topLevelItemCount()));
}

void frmSpecialist::setBrowseState()
{
    const bool any = lvw1->topLevelItemCount() > 0;
    // Adding needs the connection; editing and deleting need at least one item.
    cmdAdd->setEnabled(m_db != nullptr);
    cmdEdit->setEnabled(any);
    cmdDelete->setEnabled(any);
    cmdSave->setEnabled(false);
    cmdCancel->setEnabled(false);
    // Re-enables the list, which onEdit disabled.
    lvw1->setEnabled(true);
}

void frmSpecialist::setEditingButtons()
{
    cmdAdd->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    cmdSave->setEnabled(true);
    cmdCancel->setEnabled(true);
}

void frmSpecialist::onAdd()
{
    // Mode 1 tells onSave to insert; the fields are cleared to their blank entries.
    MyGlobal::EditMode = 1;
    setEditingButtons();
    txtName->clear();
    txtBirthday->clear();
    cboUnit->setCurrentIndex(0);
    cboUnit->setEditText(QString());
    cboRank1->setCurrentIndex(0);
    cboRank1->setEditText(QString());
    cboRank2->setCurrentIndex(0);
    cboRank2->setEditText(QString());
    txtName->setFocus();
}

void frmSpecialist::onEdit()
{
    QTreeWidgetItem* item = lvw1->currentItem();
    if (!item)
        return;
    // Mode 2 tells onSave to update. The list is disabled so the current item, whose row id and
    // name are kept here, cannot change before the save writes back into it.
    MyGlobal::EditMode = 2;
    setEditingButtons();
    lvw1->setEnabled(false);
    m_storedName = item->text(Name);
    m_editRowId = item->data(0, RowIdRole).toLongLong();
    txtName->setFocus();
}

void frmSpecialist::warnAboutName(const QString& text, const QString& title, bool selectAll)
{
    m_dialogs.warn(this, text, title);
    txtName->setFocus();
    if (selectAll)
        txtName->selectAll();
}

void frmSpecialist::onSave()
{
    // After a failed load there is no connection, and saving does nothing.
    if (!m_db)
        return;
    ExpertStore::Expert e;
    e.name = txtName->text();
    e.birthday = txtBirthday->text();
    e.unit = cboUnit->currentText();
    e.title = cboRank1->currentText();
    e.post = cboRank2->currentText();
    // An empty name is refused before any database access, and editing stays open.
    if (e.name.isEmpty()) {
        warnAboutName(QStringLiteral("请输入专家姓名 !"), QStringLiteral("警告"), false);
        return;
    }

    try {
        ExpertStore store(*m_db);
        if (MyGlobal::EditMode == 1) {
            if (store.nameExists(e.name)) {
                warnAboutName(QStringLiteral("对不起, 专家 '%1' 的信息已经存在, 请重新输入 !").arg(e.name),
                              QStringLiteral("警告"), false);
                return;
            }
            // The new item is appended at the end with the next running number, whatever the
            // list's current sort order is.
            e.rowId = store.add(e);
            lvw1->addTopLevelItem(expertItem(lvw1->topLevelItemCount() + 1, e));
            selectItem(lvw1->topLevelItem(lvw1->topLevelItemCount() - 1));
        } else {
            // A name that differs only in letter case finds the expert itself and is refused, as the
            // register keeps names unique regardless of case.
            if (e.name != m_storedName && store.nameExists(e.name)) {
                warnAboutName(QStringLiteral("对不起, 专家 '%1' 的信息已经存在 !").arg(e.name), QStringLiteral("警告"),
                              true);
                return;
            }
            // The update targets the row id taken in onEdit; false means no row had that id, and
            // the item is left unchanged.
            e.rowId = m_editRowId;
            if (!store.update(e)) {
                m_dialogs.warn(this, QStringLiteral("未找到专家 '%1' 的记录, 修改任务失败 !").arg(m_storedName),
                               QStringLiteral("提示"));
            } else if (QTreeWidgetItem* item = lvw1->currentItem()) {
                // The list shows the values as typed; the unit as stored shows from the next opening on.
                item->setText(Name, e.name);
                item->setText(Birthday, e.birthday);
                item->setText(Unit, e.unit);
                item->setText(Title, e.title);
                item->setText(Post, e.post);
            }
        }
    } catch (const db::DbError& error) {
        m_dialogs.critical(this, error.message(), windowTitle());
        return;
    }
    // Browse state returns only after a successful save, or a failed update; after a warning or a
    // database error the editing buttons stay, so the user can correct the input.
    setBrowseState();
}

void frmSpecialist::onDelete()
{
    QTreeWidgetItem* item = lvw1->currentItem();
    if (!item || !m_db)
        return;
    // The expert of the selected item is deleted and named, whatever the name box holds.
    const QString name = item->text(Name);
    if (m_dialogs.ask(this, QStringLiteral("请确认是否真的要删除专家 '%1' 的信息吗 ?").arg(name),
                      QStringLiteral("删除记录"), Dialogs::Buttons::YesNo, Dialogs::Button::No) != Dialogs::Button::Yes)
        return;

    // The position is taken before removal so that a neighbour can be selected: deleting index 4
    // of five items leaves four, and index min(4, 3) = 3 is selected.
    const int position = lvw1->indexOfTopLevelItem(item);
    try {
        // A false result leaves the list as it was and shows no message.
        if (!ExpertStore(*m_db).remove(item->data(0, RowIdRole).toLongLong()))
            return;
    } catch (const db::DbError& error) {
        m_dialogs.critical(this, error.message(), windowTitle());
        return;
    }
    delete lvw1->takeTopLevelItem(position);
    const int count = lvw1->topLevelItemCount();
    cmdEdit->setEnabled(count > 0);
    cmdDelete->setEnabled(count > 0);
    if (count > 0) {
        selectItem(lvw1->topLevelItem(qMin(position, count - 1)));
        lvw1->setFocus();
        ShowSelectedExpert();
    }
}

void frmSpecialist::onColumnClick(int column)
{
    // One order is shared by all columns and flips on every click, so clicking a new column sorts
    // in the opposite direction from the last sort.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // The items are sorted by their column text, the running-number column included.
    lvw1->sortItems(column, m_sortOrder);
    renumber();
}

void frmSpecialist::renumber()
{
    // After sorting, each item's 序号 becomes its new position counted from 1.
    for (int i = 0; i < lvw1->topLevelItemCount(); ++i)
        lvw1->topLevelItem(i)->setText(Number, QString::number(i + 1));
}
