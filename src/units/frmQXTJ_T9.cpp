/*
 * Builds a fixed-size dialog that shows one completing unit of the current project at a time. load
 * opens the database and store, fills the list and the rank combo from the store's rows, and makes
 * a first unit current. Choosing a row or a rank, or clicking in the list, goes through
 * askSaveBeforeMoving, which offers unsaved edits for saving and keeps the current row when the
 * save fails. ShowUnitDetails fills the inputs under m_filling and records the stored values in
 * m_shown, which save compares against. Closing goes through confirmClose, and m_closing keeps
 * reject and closeEvent from asking twice.
 */
#include "units/frmQXTJ_T9.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/ScreenFit.h"
#include "platform/dialogs/Twips.h"
#include "units/CompletingUnitStore.h"
#include "units/DetailWindowParts.h"
#include "units/LeaveCheckGuard.h"
#include "units/LimitedLineEdit.h"
#include "units/ReportList.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("主要完成单位情况");
const QString NoCurrentRecord = QStringLiteral("无当前记录。");
const int UnitKindMaxBytes = 20;

// List columns.
enum { ColNo, ColId, ColName, ColRank, ColContact, ColAddress };

// The ID is read back from the text of the narrow ID column, so a row whose ID text is not a
// number gives 0.
qint64 idOf(const QTreeWidgetItem* item)
{
    return item->text(ColId).toLongLong();
}

// A box that takes no more than its field holds, in GBK bytes.
LimitedLineEdit* textBox(QWidget* parent, const char* name, int fieldBytes)
{
    auto* e = new LimitedLineEdit(fieldBytes, LimitedLineEdit::Unit::Bytes, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

// load must run after buildControls, because it fills lvw1, cboMC and cboUnitKind and calls
// makeCurrent and ShowUnitDetails on them.
frmQXTJ_T9::frmQXTJ_T9(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmQXTJ_T9"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(9.75);
    setFont(f);
    buildControls();
    load();
}

frmQXTJ_T9::~frmQXTJ_T9() = default;

void frmQXTJ_T9::buildControls()
{
    Toolbar1 = new QWidget(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    cmdOK = new QPushButton(QStringLiteral("保存(&S)"), Toolbar1);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdDelete = new QPushButton(QStringLiteral("删除(&D)"), Toolbar1);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    // Delete stays hidden, but load, RefreshListState and deleteUnit still switch whether it is
    // enabled.
    cmdDelete->setVisible(false);
    cmdDelete->setEnabled(false);
    cmdClose = new QPushButton(QStringLiteral("退出(&X)"), Toolbar1);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Without autoDefault, Enter pressed in an input of the dialog does not press Save or Exit.
    for (QPushButton* b : {cmdOK, cmdDelete, cmdClose})
        b->setAutoDefault(false);
    auto* bar = new QHBoxLayout(Toolbar1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(cmdOK);
    bar->addWidget(cmdDelete);
    bar->addStretch();
    bar->addWidget(cmdClose);

    Picture4 = new QFrame(this);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture4->setFrameShape(QFrame::Box);

    txtUnitName = new QLineEdit(Picture4);
    txtUnitName->setObjectName(QStringLiteral("txtUnitName"));
    // The unit's name is shown read-only: this window writes only the detail fields, and save
    // never reads this box.
    txtUnitName->setReadOnly(true);
    units::styleLockedName(txtUnitName);
    cboMC = new QComboBox(Picture4);
    cboMC->setObjectName(QStringLiteral("cboMC"));
    cboUnitKind = new QComboBox(Picture4);
    cboUnitKind->setObjectName(QStringLiteral("cboUnitKind"));
    cboUnitKind->setEditable(true);
    // With NoInsert, a kind the user types stays as edit text and is not added to the list's
    // entries.
    cboUnitKind->setInsertPolicy(QComboBox::NoInsert);
    // Typing stops where the leaving check would warn (the size of the kinds' list, within the field's 30 bytes).
    LimitedLineEdit::limitList(cboUnitKind, UnitKindMaxBytes);
    txtConnectMan = textBox(Picture4, "txtConnectMan", 20);
    txtPhone = textBox(Picture4, "txtPhone", 30);
    txtFax = textBox(Picture4, "txtFax", 20);
    txtEmail = textBox(Picture4, "txtEmail", 30);
    txtAddress = textBox(Picture4, "txtAddress", 50);
    txtPostCode = textBox(Picture4, "txtPostCode", 6);
    // The post code box accepts only digits when typed; its byte limit of 6 still applies.
    txtPostCode->setTypedDigitsOnly(true);
    rtbGX = new QPlainTextEdit(Picture4);
    rtbGX->setObjectName(QStringLiteral("rtbGX"));

    auto label = [this](const QString& text) { return new QLabel(text, Picture4); };
    auto* grid = new QGridLayout(Picture4);
    grid->addWidget(label(QStringLiteral("单位名称")), 0, 0);
    grid->addWidget(txtUnitName, 0, 1, 1, 3);
    auto* rankCell = new QHBoxLayout;
    rankCell->addWidget(label(QStringLiteral("第")));
    rankCell->addWidget(cboMC);
    rankCell->addWidget(label(QStringLiteral("完成单位")));
    rankCell->addStretch();
    grid->addLayout(rankCell, 1, 0, 1, 2);
    grid->addWidget(label(QStringLiteral("单位性质")), 1, 2);
    grid->addWidget(cboUnitKind, 1, 3);
    grid->addWidget(label(QStringLiteral("联系人")), 2, 0);
    grid->addWidget(txtConnectMan, 2, 1);
    grid->addWidget(label(QStringLiteral("联系电话")), 2, 2);
    grid->addWidget(txtPhone, 2, 3);
    grid->addWidget(label(QStringLiteral("传真")), 3, 0);
    grid->addWidget(txtFax, 3, 1);
    grid->addWidget(label(QStringLiteral("电子信箱")), 3, 2);
    grid->addWidget(txtEmail, 3, 3);
    grid->addWidget(label(QStringLiteral("通讯地址")), 4, 0);
    grid->addWidget(txtAddress, 4, 1);
    grid->addWidget(label(QStringLiteral("邮政编码")), 4, 2);
    grid->addWidget(txtPostCode, 4, 3);
    grid->addWidget(label(QStringLiteral("主要贡献")), 5, 0, 1, 4);
    grid->addWidget(rtbGX, 6, 0, 1, 4);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);

    lvw1 = new QTreeWidget(this);
    lvw1->setObjectName(QStringLiteral("lvw1"));
    units::setupReportList(lvw1, {{QStringLiteral("序号"), 700},
                                  {QStringLiteral("ID"), 1},
                                  {QStringLiteral("单位名称"), 4000},
                                  {QStringLiteral("名次"), 800},
                                  {QStringLiteral("联系人"), 3000},
                                  {QStringLiteral("通讯地址"), 2500}});
    // The list filter catches FocusIn (see listFocused), and the viewport filter catches mouse
    // presses before the list changes its current row.
    lvw1->installEventFilter(this);
    lvw1->viewport()->installEventFilter(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    m_statusPanel = units::addStatusPanel(StatusBar1);

    // The sheet and the list scroll between the toolbar and the status bar where the screen has less room than the
    // window's designed size.
    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(Picture4, 3);
    bodyLayout->addWidget(lvw1, 2);
    auto* root = new QVBoxLayout(this);
    root->addWidget(Toolbar1);
    root->addWidget(ScreenFit::scrolling(body), 1);
    root->addWidget(StatusBar1);
    setFixedSize(units::twipsX(this, 11910), units::twipsY(this, 8625));
    ScreenFit::fitWhenShown(this);

    // The guard checks byte lengths when the focus leaves an input, and the hint texts reach the
    // status panel through setHint.
    m_guard = new LeaveCheckGuard(m_dialogs, this);
    m_guard->watchBytes(cboUnitKind, UnitKindMaxBytes);
    const struct
    {
        LimitedLineEdit* box;
        int bytes;
        const char* hint;
    } checked[] = {
        {txtConnectMan, 20, "联系人: 可输入20个英文字符或10个汉字。"},
        {txtPhone, 30, "联系电话： 可输入30个英文（数字）字符，或15个中文字符。"},
        {txtFax, 20, "传真： 可输入20个英文（数字）字符，或10个汉字。"},
        {txtEmail, 30, "电子信箱： 可输入30个英文(数字)字符，或15个中文字符。"},
        {txtAddress, 50, "通讯地址： 可输入50个英文(数字)字符，或25个汉字。"},
    };
    for (const auto& c : checked)
        m_guard->watchBytesWithHint(c.box, c.bytes, QString::fromUtf8(c.hint),
                                    [this](const QString& h) { setHint(h); });

    // Every detail input reports edits to markChanged, which ignores the changes ShowUnitDetails
    // makes while it fills the inputs.
    for (LimitedLineEdit* box : {txtConnectMan, txtPhone, txtFax, txtEmail, txtAddress, txtPostCode})
        connect(box, &QLineEdit::textChanged, this, &frmQXTJ_T9::markChanged);
    connect(rtbGX, &QPlainTextEdit::textChanged, this, &frmQXTJ_T9::markChanged);
    // activated covers picking an entry from the list, and editTextChanged covers typing into the
    // kind's edit text.
    connect(cboUnitKind, &QComboBox::activated, this, &frmQXTJ_T9::markChanged);
    connect(cboUnitKind, &QComboBox::editTextChanged, this, &frmQXTJ_T9::markChanged);

    // The bool result of save is dropped here, because saveFailed has already shown any failure.
    connect(cmdOK, &QPushButton::clicked, this, [this] { save(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // 退出 is never held up by the check of the input it takes the focus from; it asks about unsaved edits.
    LeaveCheckGuard::setWayOut(cmdClose);
    connect(cmdDelete, &QPushButton::clicked, this, &frmQXTJ_T9::deleteUnit);
    // activated fires only on the user's choice, so the setCurrentIndex in makeCurrent does not
    // re-enter chooseRank.
    connect(cboMC, &QComboBox::activated, this, &frmQXTJ_T9::chooseRank);
    // currentItemChanged also fires when makeCurrent selects a row. chooseRow returns at once for
    // the item that is already m_current, and makeCurrent assigns it before selecting.
    connect(lvw1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { chooseRow(item); });
    connect(lvw1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { clickRow(item); });
    connect(lvw1->header(), &QHeaderView::sectionClicked, this, &frmQXTJ_T9::sortBy);
}

void frmQXTJ_T9::load()
{
    try {
        // If the database cannot be opened, m_store stays null. Every later use checks it, and
        // with no rows the window shows the empty-project warning with Save disabled.
        m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
        m_store = std::make_unique<CompletingUnitStore>(*m_db);
    } catch (const db::DbError& e) {
        m_dialogs.warn(this, e.message(), Caption);
    }

    // The empty first entry is the kind that index 0 stands for when ShowUnitDetails clears the
    // inputs.
    cboUnitKind->addItem(QString());
    if (m_store) {
        try {
            cboUnitKind->addItems(m_store->unitKinds());
        } catch (const db::DbError&) {
            // The list stays with its empty entry.
        }
    }
    cboUnitKind->setCurrentIndex(0);

    QList<CompletingUnitStore::ListRow> rows;
    if (m_store) {
        try {
            rows = m_store->rows(MyGlobal::CurrentItemId);
        } catch (const db::DbError& e) {
            m_dialogs.warn(this, e.message(), Caption);
        }
    }
    if (rows.isEmpty()) {
        cmdDelete->setEnabled(false);
        m_dialogs.warn(this, QStringLiteral("该项目还没有输入主要完成单位信息，请在《基本情况》栏目中输入！"));
        cmdOK->setEnabled(false);
    } else {
        // Rows are numbered from 1 in load order. A row with empty rank text appears in the list
        // but not in cboMC, so only the list reaches it.
        int number = 0;
        for (const auto& r : rows) {
            units::appendListRow(
                lvw1, {QString::number(++number), QString::number(r.id), r.name, r.rankText, r.contact, r.address});
            if (!r.rankText.isEmpty())
                cboMC->addItem(r.rankText, r.id);
        }
        cmdDelete->setEnabled(true);
        // The unit with the lowest rank; a project whose ranks are all Null shows its first row.
        QTreeWidgetItem* first = cboMC->count() > 0 ? rowOfId(cboMC->itemData(0).toLongLong()) : lvw1->topLevelItem(0);
        makeCurrent(first);
        ShowUnitDetails(true);
    }
    // Filling the list and the inputs does not count as an edit.
    m_dataChanged = false;
}

// Linear search by the ID text. It returns null when no top-level row has the ID.
QTreeWidgetItem* frmQXTJ_T9::rowOfId(qint64 id) const
{
    for (int i = 0; i < lvw1->topLevelItemCount(); ++i)
        if (idOf(lvw1->topLevelItem(i)) == id)
            return lvw1->topLevelItem(i);
    return nullptr;
}

// For a row without a rank, findData gives -1, which leaves the rank combo blank. A null item
// clears both the combo and m_current.
void frmQXTJ_T9::makeCurrent(QTreeWidgetItem* item)
{
    m_current = item;
    units::selectListRow(lvw1, item);
    cboMC->setCurrentIndex(item ? cboMC->findData(idOf(item)) : -1);
}

// The order is index 0 for the kind, 1 to 6 for the line edits and 7 for the contribution.
// ShowUnitDetails and save pair these positions with the stored details and with detailFields, so
// the order must match them.
QList<QWidget*> frmQXTJ_T9::detailInputs() const
{
    return {cboUnitKind, txtConnectMan, txtPhone, txtFax, txtEmail, txtAddress, txtPostCode, rtbGX};
}

QString frmQXTJ_T9::inputText(int i) const
{
    return LeaveCheckGuard::inputText(detailInputs().at(i));
}

// Text that exactly matches an entry selects that entry. Any other stored kind, one not in the
// list, is put into the edit text through setListTextByCode.
void frmQXTJ_T9::setKindText(const QString& text)
{
    const int entry = cboUnitKind->findText(text, Qt::MatchExactly);
    if (entry >= 0)
        cboUnitKind->setCurrentIndex(entry);
    else
        LimitedLineEdit::setListTextByCode(cboUnitKind, text);
}

void frmQXTJ_T9::markChanged()
{
    if (!m_filling)
        m_dataChanged = true;
}

void frmQXTJ_T9::setHint(const QString& hint)
{
    m_statusPanel->setText(hint);
}

// m_filling is set for the whole fill, so the signals it triggers do not mark the data changed.
// Both branches end with m_dataChanged false, so showing a unit again discards unsaved edits.
void frmQXTJ_T9::ShowUnitDetails(bool show)
{
    m_filling = true;
    if (show && m_current && m_store) {
        try {
            // If the store finds no such unit or the read throws, the inputs and m_shown keep
            // their previous contents.
            if (const auto unit = m_store->unit(idOf(m_current), MyGlobal::CurrentItemId)) {
                txtUnitName->setText(unit->name.toString());
                setKindText(unit->details.at(0).toString());
                // The static_cast relies on positions 1 to 6 of detailInputs being
                // LimitedLineEdits.
                for (int i = 1; i < 7; ++i)
                    static_cast<LimitedLineEdit*>(detailInputs().at(i))->setText(unit->details.at(i).toString());
                rtbGX->setPlainText(unit->details.at(7).toString());
                // The stored QVariants are kept, Nulls included, so that save can write back
                // exactly what it read for fields the user did not touch.
                m_shown = unit->details;
            }
        } catch (const db::DbError&) {
            // A unit that cannot be read leaves the inputs as they are.
        }
    } else {
        txtUnitName->clear();
        // Index 0 selects the empty kind, and setEditText also clears any typed kind that is not
        // an entry.
        cboUnitKind->setCurrentIndex(0);
        cboUnitKind->setEditText(QString());
        for (int i = 1; i < 7; ++i)
            static_cast<LimitedLineEdit*>(detailInputs().at(i))->setText(QString());
        rtbGX->clear();
        m_shown.reset();
    }
    m_filling = false;
    m_dataChanged = false;
}

void frmQXTJ_T9::RefreshListState()
{
    // Delete is enabled exactly when the list has rows, and the focus returns to the list.
    cmdDelete->setEnabled(lvw1->topLevelItemCount() > 0);
    lvw1->setFocus();
}

bool frmQXTJ_T9::saveFailed(const QString& description)
{
    m_dialogs.warn(this, description, Caption);
    return false;
}

// Each value is written either as stored or as the input's text. For example, a fax stored as Null
// shows an empty box. If the box is still empty, its text equals Null's empty string, so Null is
// written rather than an empty string.
bool frmQXTJ_T9::save()
{
    if (!m_current || !m_store)
        return saveFailed(NoCurrentRecord);
    const qint64 id = idOf(m_current);
    const QStringList& fields = CompletingUnitStore::detailFields();
    try {
        QVariantList values;
        for (int i = 0; i < fields.size(); ++i) {
            const QString text = inputText(i);
            // When m_shown is absent, because the unit could not be read, every input's text is
            // written.
            if (m_shown && text == m_shown->at(i).toString()) {
                values.append(m_shown->at(i)); // untouched: as stored, Null included
                continue;
            }
            // The kind and the contribution are written whole; the text boxes are cut to their field.
            const bool cut = i >= 1 && i <= 6;
            // fitField cuts the text to the field named by detailFields at the same position.
            values.append(cut ? m_store->fitField(fields.at(i), text) : text);
        }
        // A false result from saveDetails means no row was written for this ID and project, and it
        // is reported as no current record.
        if (!m_store->saveDetails(id, MyGlobal::CurrentItemId, values))
            return saveFailed(NoCurrentRecord);
        // The name, contact and address columns are refreshed from what was stored, so the list
        // shows the cut text. The rank column is left as it was.
        if (const auto stored = m_store->listRow(id, MyGlobal::CurrentItemId)) {
            m_current->setText(ColName, stored->name);
            m_current->setText(ColContact, stored->contact);
            m_current->setText(ColAddress, stored->address);
        }
    } catch (const db::DbError& e) {
        return saveFailed(e.message());
    }
    // Re-reading from the store makes the inputs show the cut values, and m_shown now matches the
    // new stored row.
    ShowUnitDetails(true);
    m_dataChanged = false;
    RefreshListState();
    return true;
}

// Returns true when nothing changed, or when any answer other than Yes drops the edits. After a
// Yes it returns whatever save returns.
bool frmQXTJ_T9::askSaveBeforeMoving()
{
    if (!m_dataChanged)
        return true;
    const Dialogs::Button answer =
        m_dialogs.ask(this, QStringLiteral("数据已经被改变，是否保存？"), QStringLiteral("提示保存"));
    if (answer == Dialogs::Button::Yes)
        return save();
    m_dataChanged = false; // No: the edits are dropped
    return true;
}

void frmQXTJ_T9::chooseRank(int entry)
{
    // A cleared combo (-1) or an empty list is ignored.
    if (lvw1->topLevelItemCount() == 0 || entry < 0)
        return;
    QTreeWidgetItem* item = rowOfId(cboMC->itemData(entry).toLongLong());
    if (!item)
        return;
    if (item == m_current) {
        // Picking the current unit's rank re-reads that unit from the store, which also clears
        // m_dataChanged.
        ShowUnitDetails(true); // the unit shown again as stored
        return;
    }
    if (!askSaveBeforeMoving()) {
        // The user's pick has already moved the combo, so makeCurrent puts it back on the current
        // unit's rank.
        makeCurrent(m_current); // the save failed: stay on the unit
        return;
    }
    makeCurrent(item);
    ShowUnitDetails(true);
}

void frmQXTJ_T9::chooseRow(QTreeWidgetItem* item)
{
    if (!item || item == m_current)
        return;
    // A mouse press on another row has already been asked about in eventFilter. By then
    // m_dataChanged is false, so the question is not asked a second time here.
    if (!askSaveBeforeMoving()) {
        makeCurrent(m_current);
        return;
    }
    makeCurrent(item);
    ShowUnitDetails(true);
}

void frmQXTJ_T9::clickRow(QTreeWidgetItem* item)
{
    // A click on the unit shown: a change is offered for saving, otherwise the unit is shown again as stored.
    if (!item || item != m_current)
        return;
    // After a Yes, save re-shows the unit itself. After any other answer, the unit is re-read
    // below and the edits are lost.
    if (m_dataChanged) {
        const Dialogs::Button answer =
            m_dialogs.ask(this, QStringLiteral("数据已经被改变，是否保存？"), QStringLiteral("提示保存"));
        if (answer == Dialogs::Button::Yes) {
            save();
            return;
        }
    }
    ShowUnitDetails(true);
}

void frmQXTJ_T9::listFocused()
{
    // Unsaved edits stay; they are offered for saving when the user moves on or closes.
    if (m_dataChanged)
        return;
    // With no rows this clears the inputs. Otherwise it re-reads the current unit.
    ShowUnitDetails(lvw1->topLevelItemCount() > 0);
}

void frmQXTJ_T9::sortBy(int column)
{
    // Each header click flips the order, whatever the column. m_sortOrder starts ascending, so the
    // first click sorts descending.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    lvw1->sortItems(column, m_sortOrder);
    lvw1->header()->setSortIndicator(column, m_sortOrder);
    lvw1->header()->setSortIndicatorShown(true);
    // Sorting moves the items, so the unit shown is selected again wherever it landed.
    units::selectListRow(lvw1, m_current);
}

void frmQXTJ_T9::deleteUnit()
{
    // The row deleted is the list's current item, taken before the question. The default answer is
    // No.
    QTreeWidgetItem* selected = lvw1->currentItem();
    const auto answer = m_dialogs.ask(this, QStringLiteral("删除记录,不可恢复,请再次确认是否删除当前记录 ?"),
                                      QStringLiteral("删除"), Dialogs::Buttons::YesNo, Dialogs::Button::No);
    if (answer == Dialogs::Button::Yes && selected && m_store) {
        try {
            const int position = lvw1->indexOfTopLevelItem(selected);
            // The row is taken out of the list only when the store reports that it removed the
            // record.
            if (m_store->remove(idOf(selected), MyGlobal::CurrentItemId)) {
                if (selected == m_current)
                    m_current = nullptr;
                // Deleting a QTreeWidgetItem also removes it from its tree.
                delete selected;
                const int count = lvw1->topLevelItemCount();
                if (count == 0) {
                    cmdDelete->setEnabled(false);
                } else {
                    for (int i = 0; i < count; ++i)
                        lvw1->topLevelItem(i)->setText(ColNo, QString::number(i + 1));
                    // The selection goes to the row now at the deleted position, or to the new
                    // last row. For example, deleting index 4 of 5 rows gives min(4, 3) = 3, and
                    // deleting index 1 gives the row that followed it.
                    units::selectListRow(lvw1, lvw1->topLevelItem(std::min(position, count - 1)));
                }
            }
        } catch (const db::DbError& e) {
            m_dialogs.warn(this, e.message(), Caption);
        }
    }
    lvw1->setFocus();
}

bool frmQXTJ_T9::confirmClose()
{
    if (!m_dataChanged)
        return true;
    const auto answer = m_dialogs.ask(this, QStringLiteral("记录已经被修改，是否保存修改后的结果？"),
                                      QStringLiteral("提示保存"), Dialogs::Buttons::YesNoCancel);
    // Yes closes only if the save succeeds. No closes and drops the edits. Cancel keeps the window
    // open.
    if (answer == Dialogs::Button::Yes)
        return save();
    return answer == Dialogs::Button::No;
}

void frmQXTJ_T9::reject()
{
    // m_closing is true only during the base call. When closeEvent has already confirmed and its
    // base call lands here, this keeps the question from being asked again.
    if (m_closing || confirmClose()) {
        m_closing = true;
        QDialog::reject();
        m_closing = false;
    }
}

void frmQXTJ_T9::closeEvent(QCloseEvent* event)
{
    if (!m_closing && !confirmClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    // QDialog::closeEvent calls reject when the dialog is visible, and m_closing lets that call
    // through without asking.
    QDialog::closeEvent(event);
    m_closing = false;
}

bool frmQXTJ_T9::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvw1 && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus that returns because a window was activated, such as after a message box, or
        // because a popup closed does not reload the unit. This means the answer to a question
        // does not re-read the inputs.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            listFocused();
    }
    // A click on another unit offers the unsaved edits for saving before the list moves; when the save fails the
    // click is dropped and the unit stays.
    if (watched == lvw1->viewport() && event->type() == QEvent::MouseButtonPress) {
        QTreeWidgetItem* item = lvw1->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Returning true swallows the press, so the list does not move to the clicked row.
        if (item && m_current && item != m_current && !askSaveBeforeMoving())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
