/*
 * A dialog that lists, adds, changes and deletes the ranked rows (contributors or units) of the
 * current item, kept in the database through RankedRowStore. The constructor builds the controls
 * and then loads the rows. beginAdd or beginEdit enters editing mode; confirm checks the rank and
 * name, stores the row and leaves that mode, and cancel or Esc leaves it without storing.
 * exitPicker checks the whole list against the limit of the recommended level and hands the names
 * back through MyGlobal. m_editing and m_editItem decide which buttons work and which row a change
 * applies to, and m_sorted, m_sortColumn and m_sortOrder keep the list's order after each change.
 */
#include "units/RankedPicker.h"

#include "core/EditorLevelAccess.h"
#include "core/MyGlobal.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Twips.h"
#include "units/LeaveCheckGuard.h"
#include "units/LimitedLineEdit.h"
#include "units/RankedRowStore.h"
#include "values/Blanks.h"
#include "values/Gbk.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The texts that differ between the two configurations.
struct Texts
{
    QString caption;
    QString nameHeader;
    QString rankRange;
    QString emptyName;
    QString rankTaken;
    QString nameTaken;
    QString nameTakenOnChange;
    QString exitTitle;
    QString tooMany;
    QString rankAbove;
    QString noFirst;
    QString notConsecutive;
    QString deleteQuestion;
    QString notFound;
};

// The two tables are built once. Every kind other than Contributors gets the units texts.
const Texts& textsFor(RankedPicker::Kind kind)
{
    static const Texts contributors{
        QStringLiteral("主要完成人"),
        QStringLiteral("完成人"),
        QStringLiteral("根据推荐等级，完成人员的名次不符合规定，请重新输入 ！"),
        QStringLiteral("请输入完成人员的姓名 ！"),
        QStringLiteral("完成人员的名次重复，请重新输入 ！"),
        QStringLiteral("完成人员的姓名重复，请重新输入 ！"),
        QStringLiteral("完成人员的名称重复，请重新输入 ！"),
        QStringLiteral("完成人员"),
        QStringLiteral("完成人超过规定个数，1、2、3等奖对应的完成人个数分别为15、9、5！"),
        QStringLiteral("根据推荐等级，完成人名次最多为"),
        QStringLiteral("必须输入第一完成人，请检查修改！"),
        QStringLiteral("完成人名次必须连续，请检查修改！"),
        QStringLiteral("此功能将删除该完成人的所有信息，是否删除 ？"),
        QStringLiteral("主要完成人数据库中未找到该完成人 ！"),
    };
    static const Texts units{
        QStringLiteral("选择单位"),
        QStringLiteral("单位名称"),
        QStringLiteral("根据推荐等级，输入的完成单位名次不符合规定，请重新输入 ！"),
        QStringLiteral("请输入完成单位的名称！"),
        QStringLiteral("完成单位的名次重复，请重新输入 ！"),
        QStringLiteral("完成单位的名称重复，请重新输入 ！"),
        QStringLiteral("完成单位的名称重复，请重新输入 ！"),
        QStringLiteral("完成单位"),
        QStringLiteral("完成单位超过规定个数，1、2、3等奖对应的完成单位个数分别为10、7、5！"),
        QStringLiteral("根据推荐等级，完成单位名次最大为"),
        QStringLiteral("必须输入第一完成单位，请检查修改！"),
        QStringLiteral("完成单位名次必须连续，请检查修改！"),
        QStringLiteral("此功能将删除该单位的所有信息，是否删除 ？"),
        QStringLiteral("主要完成单位数据库中未找到该单位 ！"),
    };
    return kind == RankedPicker::Kind::Contributors ? contributors : units;
}

// The numeric value of a rank or level text as an integer; an empty text is 0.
int intValue(const QString& text)
{
    return int(textNumber(text));
}

// Each row keeps its stored ID in column 0 under this role, so rows are found again by ID rather
// than by position.
constexpr int IdRole = Qt::UserRole;

qint64 rowId(const QTreeWidgetItem* item)
{
    return item->data(0, IdRole).toLongLong();
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // A button that is not auto-default does not become the dialog's default when it takes focus,
    // so Enter in a box presses no button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

RankedPicker::RankedPicker(Kind kind, Dialogs& dialogs, EditorLevelAccess* editor, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_dialogs(dialogs), m_editor(editor)
{
    setWindowTitle(textsFor(kind).caption);
    // No close box and no minimise or maximise button: only 退出 leaves the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(9.75);
    setFont(f);
    buildControls();
    load();
}

RankedPicker::~RankedPicker() = default;

// Worked example: level 2 gives 9 for contributors and 7 for units. Any level other than 1 or 2
// gives 5.
int RankedPicker::limitFor(Kind kind, const QString& levelText)
{
    const int level = recommendedLevelOf(levelText);
    if (kind == Kind::Contributors)
        return level == 1 ? 15 : level == 2 ? 9 : 5;
    return level == 1 ? 10 : level == 2 ? 7 : 5;
}

void RankedPicker::buildControls()
{
    const bool men = m_kind == Kind::Contributors;

    lblIndex = new QLabel(QStringLiteral("名次"), this);
    lblIndex->setObjectName(QStringLiteral("lblIndex"));
    // Two typed digits at most, so a rank can be typed only up to 99.
    txtIndex = new LimitedLineEdit(2, LimitedLineEdit::Unit::Characters, this);
    txtIndex->setObjectName(QStringLiteral("txtIndex"));
    txtIndex->setTypedDigitsOnly(true);
    txtIndex->setFixedWidth(units::twipsX(this, 615));

    m_guard = new LeaveCheckGuard(m_dialogs, this);
    if (men) {
        lblMan = new QLabel(QStringLiteral("输入主要完成人"), this);
        lblMan->setObjectName(QStringLiteral("lblMan"));
        // The box takes no more than the check allows, so typed and pasted names always pass it; only a longer
        // stored name, shown by a click in the list, can fail.
        txtMan = new LimitedLineEdit(NameMaxBytes, LimitedLineEdit::Unit::Bytes, this);
        txtMan->setObjectName(QStringLiteral("txtMan"));
        m_guard->watch(txtMan, [this] { return nameTooLong(); });
    } else {
        lblUnit = new QLabel(QStringLiteral("选择（输入）主要完成单位"), this);
        lblUnit->setObjectName(QStringLiteral("lblUnit"));
        cboUnit = new QComboBox(this);
        cboUnit->setObjectName(QStringLiteral("cboUnit"));
        cboUnit->setEditable(true);
        // A typed unit name is never added to the list's items.
        cboUnit->setInsertPolicy(QComboBox::NoInsert);
        LimitedLineEdit::limitList(cboUnit, UnitMaxBytes);
    }

    lvw = new QTreeWidget(this);
    lvw->setObjectName(QStringLiteral("lvw"));
    lvw->setRootIsDecorated(false);
    lvw->setUniformRowHeights(true);
    lvw->setSelectionMode(QAbstractItemView::SingleSelection);
    lvw->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvw->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvw->setHeaderLabels({QStringLiteral("序号"), textsFor(m_kind).nameHeader});
    lvw->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    lvw->setColumnWidth(0, units::twipsX(this, 700));
    lvw->setColumnWidth(1, units::twipsX(this, men ? 2000 : 4000));
    lvw->header()->setSectionsClickable(true);
    lvw->header()->setStretchLastSection(false);
    // The viewport receives the mouse and the tree receives the keys; eventFilter watches both to
    // keep the row being changed selected.
    lvw->viewport()->installEventFilter(this);
    lvw->installEventFilter(this);

    cmdAdd = button(this, "cmdAdd", QStringLiteral("加入(&A)"));
    cmdEdit = button(this, "cmdEdit", QStringLiteral("修改(&E)"));
    cmdDelete = button(this, "cmdDelete", QStringLiteral("删除(&D)"));
    cmdOK = button(this, "cmdOK", QStringLiteral("确定"));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("取消"));
    cmdExit = button(this, "cmdExit", QStringLiteral("退出(&X)"));

    auto* inputs = new QGridLayout;
    inputs->addWidget(lblIndex, 0, 0);
    inputs->addWidget(txtIndex, 1, 0);
    inputs->addWidget(men ? static_cast<QWidget*>(lblMan) : lblUnit, 0, 1);
    inputs->addWidget(nameInput(), 1, 1);
    inputs->setColumnStretch(1, 1);

    auto* root = new QVBoxLayout(this);
    if (men) {
        const int wide = units::twipsX(this, 855);
        for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdOK, cmdCancel, cmdExit})
            b->setFixedWidth(wide);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(cmdAdd);
        buttons->addWidget(cmdEdit);
        buttons->addWidget(cmdDelete);
        buttons->addSpacing(units::twipsY(this, 240));
        buttons->addWidget(cmdOK);
        buttons->addWidget(cmdCancel);
        buttons->addSpacing(units::twipsY(this, 240));
        buttons->addWidget(cmdExit);
        buttons->addStretch();
        auto* left = new QVBoxLayout;
        left->addLayout(inputs);
        left->addWidget(lvw, 1);
        static const char* tips[3] = {"注：推荐一等奖的完成人不得超过15人；", "推荐二等奖的完成人不得超过9人；",
                                      "推荐三等奖的完成人不得超过5人。"};
        for (int i = 0; i < 3; ++i) {
            lblTips[i] = new QLabel(QString::fromUtf8(tips[i]), this);
            lblTips[i]->setObjectName(QStringLiteral("lblTips_%1").arg(i));
            left->addWidget(lblTips[i]);
        }
        auto* top = new QHBoxLayout;
        top->addLayout(left, 1);
        top->addLayout(buttons);
        root->addLayout(top);
        setFixedSize(units::twipsX(this, 4770), units::twipsY(this, 5385));
    } else {
        root->addLayout(inputs);
        root->addWidget(lvw, 1);
        auto* buttons = new QHBoxLayout;
        for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdOK, cmdCancel, cmdExit}) {
            b->setFixedWidth(units::twipsX(this, (b == cmdOK || b == cmdCancel) ? 615 : 855));
            buttons->addWidget(b);
        }
        root->addLayout(buttons);
        setFixedSize(units::twipsX(this, 5415), units::twipsY(this, 4800));
    }

    // 取消 and the list never wait for the name check: 取消 drops the name, and 确定 checks it again.
    LeaveCheckGuard::setWayOut(cmdCancel);
    LeaveCheckGuard::setWayOut(lvw);

    connect(cmdAdd, &QPushButton::clicked, this, &RankedPicker::beginAdd);
    connect(cmdEdit, &QPushButton::clicked, this, &RankedPicker::beginEdit);
    connect(cmdOK, &QPushButton::clicked, this, &RankedPicker::confirm);
    connect(cmdCancel, &QPushButton::clicked, this, &RankedPicker::cancel);
    connect(cmdDelete, &QPushButton::clicked, this, &RankedPicker::deleteRow);
    connect(cmdExit, &QPushButton::clicked, this, &RankedPicker::exitPicker);
    // A click shows the row in the input boxes; in editing mode this is what fills them for a
    // change.
    connect(lvw, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { rowClicked(item); });
    connect(lvw->header(), &QHeaderView::sectionClicked, this, &RankedPicker::headerClicked);
}

void RankedPicker::load()
{
    // Cleared first, so a failed load or a refused exit leaves no result from an earlier use.
    MyGlobal::PickerResult.clear();
    try {
        // If opening or reading fails, m_loaded stays false, and exitPicker then rejects rather
        // than report an empty list.
        m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
        m_store = std::make_unique<RankedRowStore>(
            *m_db, m_kind == Kind::Contributors ? RankedRowStore::Table::Contributors : RankedRowStore::Table::Units);
        if (cboUnit) {
            // An empty first item, so the unit list starts blank.
            cboUnit->addItem(QString());
            cboUnit->addItems(m_store->unitNames());
            cboUnit->setCurrentIndex(0);
        }
        for (const auto& row : m_store->rows(MyGlobal::CurrentItemId))
            addListRow(row.id, row.rankText, row.name);
        m_loaded = true;
    } catch (const db::DbError& e) {
        m_dialogs.message(this, {e.message(), QStringLiteral("错误提示"), Dialogs::Icon::Warning, Dialogs::Buttons::Ok,
                                 Dialogs::Button::Ok});
    }
    // This runs even after a failed load, so the buttons match the list as it is.
    setEditing(false);
    // The rank limit is taken from the level when the dialog opens; confirm checks ranks against
    // it.
    RankLimit = limitFor(m_kind, levelText());
}

QTreeWidgetItem* RankedPicker::addListRow(qint64 id, const QString& rankText, const QString& name)
{
    // Giving the tree as parent appends the item as a new top-level row.
    auto* item = new QTreeWidgetItem(lvw, {rankText, name});
    item->setData(0, IdRole, id);
    item->setTextAlignment(1, Qt::AlignCenter);
    return item;
}

QTreeWidgetItem* RankedPicker::listRow(qint64 id) const
{
    for (int i = 0; i < lvw->topLevelItemCount(); ++i)
        if (rowId(lvw->topLevelItem(i)) == id)
            return lvw->topLevelItem(i);
    return nullptr;
}

QString RankedPicker::levelText() const
{
    return m_editor ? m_editor->recommendedLevelText() : QString();
}

QWidget* RankedPicker::nameInput() const
{
    return txtMan ? static_cast<QWidget*>(txtMan) : cboUnit;
}

QString RankedPicker::nameText() const
{
    return txtMan ? txtMan->text() : cboUnit->currentText();
}

void RankedPicker::setNameText(const QString& text)
{
    if (txtMan)
        txtMan->setText(text);
    else
        LimitedLineEdit::setListTextByCode(cboUnit, text);
}

bool RankedPicker::changing() const
{
    // True only while an existing row is being changed, not while a row is being added.
    return m_editing && m_editItem;
}

void RankedPicker::setEditing(bool editing)
{
    m_editing = editing;
    // Leaving editing forgets the row being changed, so the next confirm after beginAdd stores a
    // new row.
    if (!editing)
        m_editItem = nullptr;
    const bool rows = lvw->topLevelItemCount() > 0;
    cmdAdd->setEnabled(!editing);
    // 修改 and 删除 need a row to work on.
    cmdEdit->setEnabled(!editing && rows);
    cmdDelete->setEnabled(!editing && rows);
    cmdOK->setEnabled(editing);
    cmdCancel->setEnabled(editing);
    cmdExit->setEnabled(!editing);
    txtIndex->setEnabled(editing);
    nameInput()->setEnabled(editing);
}

void RankedPicker::beginAdd()
{
    MyGlobal::EditMode = 1;
    setEditing(true);
    if (m_kind == Kind::Units)
        txtIndex->setFocus();
}

void RankedPicker::beginEdit()
{
    QTreeWidgetItem* selected = lvw->currentItem();
    // A current item can be unselected; only a selected row can be changed.
    if (!selected || !selected->isSelected())
        return;
    MyGlobal::EditMode = 2;
    setEditing(true);
    m_editItem = selected;
    if (m_kind == Kind::Units)
        txtIndex->setFocus();
}

void RankedPicker::cancel()
{
    setEditing(false);
}

void RankedPicker::refuse(const QString& text, QWidget* focus)
{
    m_dialogs.warn(this, text);
    if (focus)
        focus->setFocus();
}

void RankedPicker::confirm()
{
    const Texts& t = textsFor(m_kind);
    // For example, a rank text of "03" gives 3.
    const int rank = intValue(txtIndex->text());
    const QString name = nameText();

    // A rank outside 1 to RankLimit is refused; only for contributors does focus return to the
    // rank box.
    if (rank < 1 || rank > RankLimit)
        return refuse(t.rankRange, m_kind == Kind::Contributors ? txtIndex : nullptr);
    if (name.isEmpty())
        return refuse(t.emptyName, nameInput());
    if (txtMan) {
        if (const auto box = nameTooLong()) {
            m_dialogs.message(this, *box);
            txtMan->setFocus();
            return;
        }
    }
    // The row being changed is skipped, so it does not clash with its own rank or name.
    for (int i = 0; i < lvw->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvw->topLevelItem(i);
        if (item != m_editItem && intValue(item->text(0)) == rank)
            return refuse(t.rankTaken, txtIndex);
    }
    for (int i = 0; i < lvw->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvw->topLevelItem(i);
        if (item != m_editItem && item->text(1) == name)
            return refuse(m_editItem ? t.nameTakenOnChange : t.nameTaken, nameInput());
    }

    // The list shows the row only once it is stored.
    try {
        if (m_editItem) {
            qint64 id = rowId(m_editItem);
            // When update reports false, the row is added as a new one and the list row takes the
            // new ID.
            if (!m_store->update(id, MyGlobal::CurrentItemId, rank, name))
                id = m_store->add(MyGlobal::CurrentItemId, rank, name);
            m_editItem->setData(0, IdRole, id);
            m_editItem->setText(0, QString::number(rank));
            m_editItem->setText(1, name);
        } else {
            addListRow(m_store->add(MyGlobal::CurrentItemId, rank, name), QString::number(rank), name);
        }
    } catch (const db::DbError& e) {
        m_dialogs.message(this, {e.message(), QStringLiteral("错误提示"), Dialogs::Icon::Warning, Dialogs::Buttons::Ok,
                                 Dialogs::Button::Ok});
        return;
    }
    // The list is sorted again and editing ends only after the row is stored.
    keepSorted();
    cancel();
}

void RankedPicker::deleteRow()
{
    QTreeWidgetItem* selected = lvw->currentItem();
    if (!selected || !selected->isSelected())
        return;
    const qint64 id = rowId(selected);
    const Texts& t = textsFor(m_kind);
    const auto answer = m_dialogs.ask(this, t.deleteQuestion, QStringLiteral("提示"), Dialogs::Buttons::YesNo,
                                      Dialogs::Button::Yes, Dialogs::Icon::Warning);
    if (answer != Dialogs::Button::Yes)
        return;
    // The row asked about, found again by its ID: nothing is kept across the question.
    selected = listRow(id);
    if (!selected)
        return;
    // The position is taken before deletion so that the selection stays in place. For example,
    // deleting the last of three rows (position 2) leaves 2 rows and selects min(2, 1) = 1, the
    // new last row.
    const int position = lvw->indexOfTopLevelItem(selected);
    bool removed = false;
    try {
        removed = m_store->remove(id, MyGlobal::CurrentItemId);
    } catch (const db::DbError& e) {
        m_dialogs.message(this, {e.message(), QStringLiteral("错误提示"), Dialogs::Icon::Warning, Dialogs::Buttons::Ok,
                                 Dialogs::Button::Ok});
        cancel();
        return;
    }
    if (removed) {
        delete selected;
        const int count = lvw->topLevelItemCount();
        if (count > 0) {
            QTreeWidgetItem* next = lvw->topLevelItem(std::min(position, count - 1));
            lvw->setCurrentItem(next);
            next->setSelected(true);
            lvw->setFocus();
        }
    } else {
        m_dialogs.warn(this, t.notFound);
    }
    // Leaving editing also updates 修改 and 删除 now that the number of rows may have changed.
    cancel();
}

void RankedPicker::exitRefused(const QString& text)
{
    m_dialogs.critical(this, text, textsFor(m_kind).exitTitle);
}

void RankedPicker::exitPicker()
{
    const Texts& t = textsFor(m_kind);
    if (!m_loaded) {
        // Nothing was read: leaving must not tell the caller that the project has no rows.
        QDialog::done(QDialog::Rejected);
        return;
    }
    // For contributors the level is set to one whenever it is empty, even with no rows; for units
    // it is set only when there are rows.
    if (m_kind == Kind::Contributors && levelText().isEmpty() && m_editor)
        m_editor->selectRecommendedLevelOne();
    const int count = lvw->topLevelItemCount();
    if (count == 0) {
        QDialog::done(QDialog::Accepted);
        return;
    }
    if (m_kind == Kind::Units && levelText().isEmpty() && m_editor)
        m_editor->selectRecommendedLevelOne();

    // The limit is read again from the current level, which may differ from the one at opening.
    // PickerLimit hands it to the caller.
    const int limit = limitFor(m_kind, levelText());
    MyGlobal::PickerLimit = qint16(limit);
    if (count > limit)
        return exitRefused(t.tooMany);
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = lvw->topLevelItem(i);
        const int rank = intValue(item->text(0));
        if (rank > limit)
            return exitRefused(t.rankAbove + QLatin1Char(' ') + QString::number(limit) + QStringLiteral("，请检查！"));
        // Ranks below 10 become two digits, so the text sort of column 0 orders them by number:
        // "02" before "10".
        if (rank < 10)
            item->setText(0, QLatin1Char('0') + QString::number(rank));
    }
    // The list is sorted by rank ascending before the first-rank and gap checks, whatever the
    // user's sort was.
    m_sorted = true;
    m_sortColumn = 0;
    m_sortOrder = Qt::AscendingOrder;
    keepSorted();
    if (intValue(lvw->topLevelItem(0)->text(0)) != 1)
        return exitRefused(t.noFirst);
    // For example, ranks 01, 02, 04 fail here, since 4 - 2 = 2.
    for (int i = 1; i < count; ++i) {
        if (intValue(lvw->topLevelItem(i)->text(0)) - intValue(lvw->topLevelItem(i - 1)->text(0)) != 1)
            return exitRefused(t.notConsecutive);
    }
    QString result;
    // Every name is preceded by a space, so two names give " A B".
    for (int i = 0; i < count; ++i)
        result += QLatin1Char(' ') + lvw->topLevelItem(i)->text(1);
    MyGlobal::PickerResult = result;
    QDialog::done(QDialog::Accepted);
}

std::optional<Dialogs::Message> RankedPicker::nameTooLong() const
{
    // The name is measured after trimming its blanks, in GBK bytes.
    if (values::gbkSize(values::trimBlanks(txtMan->text())) <= NameMaxBytes)
        return std::nullopt;
    return Dialogs::Message{QStringLiteral("完成人姓名太长，请试着减少输入的字符 ！"), QStringLiteral("警告"),
                            Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok};
}

// Only 退出 leaves the dialog; Esc drops an addition or change under way, as 取消 does.
void RankedPicker::reject()
{
    // Outside editing, Esc does nothing and the dialog stays open.
    if (m_editing)
        cancel();
}

void RankedPicker::rowClicked(QTreeWidgetItem* item)
{
    if (!item)
        return;
    txtIndex->setText(item->text(0));
    setNameText(item->text(1));
}

void RankedPicker::headerClicked(int column)
{
    // Each header click flips the order, even when it moves to another column.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    m_sorted = true;
    keepSorted();
}

void RankedPicker::keepSorted()
{
    // Until a header click or an exit turns sorting on, rows stay in the order they were loaded or
    // added.
    if (!m_sorted)
        return;
    lvw->sortItems(m_sortColumn, m_sortOrder);
    lvw->header()->setSortIndicator(m_sortColumn, m_sortOrder);
    lvw->header()->setSortIndicatorShown(true);
}

bool RankedPicker::eventFilter(QObject* watched, QEvent* event)
{
    // While a change is under way the row being changed stays the selected one.
    if (changing()) {
        if (watched == lvw->viewport() &&
            (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
             event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseMove)) {
            const auto* me = static_cast<QMouseEvent*>(event);
            // A click on any other row, or on the empty area where itemAt gives null, is
            // swallowed.
            if (lvw->itemAt(me->position().toPoint()) != m_editItem)
                return true;
        } else if (watched == lvw && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Arrow and other keys could move the current row, so only Tab and Shift+Tab pass,
            // letting focus leave the list.
            if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
