/*
 * Holds the behaviour both review-sheet tabs share: the record list of sheets for the current
 * project, the name box used to pick or type whose sheet is shown, the post, title, unit and
 * period inputs, and showing, saving and deleting through ReviewSheetStore. A subclass supplies
 * its widgets through the virtual accessors and its own fields through showSheet, showBlank,
 * startNewSheet and sheetValues. Its constructor calls connectNavigation and connectSharedInputs
 * once the widgets exist. m_sheetId and m_sheetName name the sheet on screen, m_boxName holds the
 * name the box last settled on, and m_settledRow is the list row to return to when a move is
 * refused. Each store call opens a fresh ReviewSheetStore and turns a db::DbError into a message.
 */
#include "contributors/ReviewSheetPage.h"

#include "contributors/ContributorWindowContext.h"
#include "contributors/RecordList.h"
#include "contributors/SheetInputs.h"
#include "core/MyGlobal.h"
#include "units/LimitedLineEdit.h"
#include "units/YearMonthEdit.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

ReviewSheetPage::ReviewSheetPage(ContributorWindowContext& context, ReviewSheetStore::Kind kind, QWidget* parent)
    : QWidget(parent), m_ctx(context), m_kind(kind)
{
}

void ReviewSheetPage::connectNavigation(QLineEdit* typedNameEdit)
{
    QComboBox* box = nameBox();
    if (typedNameEdit) {
        // Qt turns a typed text that equals an entry into a choice of that entry when the box is left. Typing
        // is not choosing here: the typed name only decides where the next save goes. The flag is raised by
        // a connection made before the box's own and lowered by one made after it.
        connect(typedNameEdit, &QLineEdit::editingFinished, this, [this] { m_fromTyping = true; });
        box->setLineEdit(typedNameEdit);
        connect(typedNameEdit, &QLineEdit::editingFinished, this, [this] { m_fromTyping = false; });
        box->setCompleter(nullptr);
        box->setInsertPolicy(QComboBox::NoInsert);
        connect(typedNameEdit, &QLineEdit::textEdited, this, [this](const QString& text) { m_boxName = text; });
    }
    connect(box, &QComboBox::activated, this, [this](int index) {
        if (!m_fromTyping)
            onNamePicked(index);
    });
    connect(list(), &RecordList::rowChosen, this, [this](int row) { onRowChosen(row); });
}

void ReviewSheetPage::connectSharedInputs()
{
    // Any change to a shared input, whether by the user or by code, marks the window changed;
    // showById and ShowData clear the flag again after filling the inputs.
    auto mark = [this] { m_ctx.markChanged(); };
    connect(unitBox(), &QComboBox::currentIndexChanged, this, mark);
    connect(unitBox(), &QComboBox::editTextChanged, this, mark);
    connect(postBox(), &QComboBox::currentIndexChanged, this, mark);
    connect(titleBox(), &QComboBox::currentIndexChanged, this, mark);
    for (YearMonthEdit* p : {periodStart(), periodEnd()})
        connect(p, &QDateEdit::dateChanged, this, mark);
}

void ReviewSheetPage::showTexts(const QVariantMap& sheet, const QList<SheetText>& texts)
{
    QList<LongTexts::Text> stored;
    for (const SheetText& t : texts)
        stored.append({t.box, t.field, t.label, SheetInputs::text(sheet.value(t.field))});
    // Each text goes with its box, field and label; lossText() and keepStored() later work from
    // what show() was given here.
    m_longTexts.show(m_ctx.window, stored);
}

void ReviewSheetPage::styleHeading(QLabel* title, QLabel* subtitle)
{
    QFont titleFont(QStringLiteral("SimHei"));
    titleFont.setPointSize(18);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    subtitle->setAlignment(Qt::AlignCenter);
}

void ReviewSheetPage::setListColumns(RecordList* list, const QString& unitCaption, int unitTwips)
{
    // Column 1 holds the ID as text and is 1 twip wide, so setColumns hides it, and rowOf searches
    // it. Column 2 holds the name that row changes copy into the name box.
    list->setColumns({{QStringLiteral("序号"), 600},
                      {QStringLiteral("ID"), 1},
                      {QStringLiteral("姓名"), 1200},
                      {QStringLiteral("职务"), 1200},
                      {QStringLiteral("职称"), 1200},
                      {unitCaption, unitTwips}});
}

void ReviewSheetPage::fillLists(const QStringList& posts, const QStringList& titles, const QStringList& unitNames)
{
    SheetInputs::fillPickList(postBox(), posts, false);
    SheetInputs::fillPickList(titleBox(), titles, false);
    QComboBox* unit = unitBox();
    unit->clear();
    // The first unit entry is empty, so index 0 stands for no unit.
    unit->addItem(QString(QLatin1String("")));
    unit->addItems(unitNames);
    unit->setCurrentIndex(0);
}

void ReviewSheetPage::showShared(const QVariantMap& sheet)
{
    SheetInputs::showPickValue(postBox(), sheet.value(QStringLiteral("职务")));
    SheetInputs::showPickValue(titleBox(), sheet.value(QStringLiteral("职称")));
    LimitedLineEdit::setListTextByCode(unitBox(), SheetInputs::text(sheet.value(ReviewSheetStore::unitField(m_kind))));
    const int year = QDate::currentDate().year();
    // A period that does not load from the row defaults to five years back for the start and to
    // last year for the end.
    if (!periodStart()->loadStored(sheet.value(QStringLiteral("起始时间"))))
        periodStart()->setYear(year - 5);
    if (!periodEnd()->loadStored(sheet.value(QStringLiteral("截止时间"))))
        periodEnd()->setYear(year - 1);
    itemNameBox()->setText(MyGlobal::CurrentItemName);
}

void ReviewSheetPage::blankShared(bool everything)
{
    const int year = QDate::currentDate().year();
    periodStart()->setYear(year - 5);
    periodEnd()->setYear(year - 1);
    periodStart()->forgetStored();
    periodEnd()->forgetStored();
    itemNameBox()->setText(MyGlobal::CurrentItemName);
    // ShowData passes false and keeps the unit, post and title as shown; only deleting the last
    // sheet clears them too.
    if (everything) {
        unitBox()->setEditText(QString());
        SheetInputs::clearPick(postBox());
        SheetInputs::clearPick(titleBox());
    }
}

void ReviewSheetPage::startShared()
{
    // A new sheet clears the unit text and the stored period values but keeps the shown dates,
    // post and title.
    unitBox()->setEditText(QString());
    periodStart()->forgetStored();
    periodEnd()->forgetStored();
}

void ReviewSheetPage::addSharedValues(ReviewSheetStore& store, QVariantMap& values)
{
    const QString unitField = store.unitField();
    // The unit goes into the field the store names for this kind, passed through fitField as the
    // name is.
    values.insert(unitField, store.fitField(unitField, unitBox()->currentText()));
    values.insert(QStringLiteral("职务"), SheetInputs::pickedText(postBox()));
    values.insert(QStringLiteral("职称"), SheetInputs::pickedText(titleBox()));
    values.insert(QStringLiteral("起始时间"), periodStart()->valueToStore());
    values.insert(QStringLiteral("截止时间"), periodEnd()->valueToStore());
}

QString ReviewSheetPage::nameText() const
{
    return nameBox()->currentText();
}

void ReviewSheetPage::setNames(const QStringList& names)
{
    QComboBox* box = nameBox();
    box->clear();
    box->addItems(names);
    setNameBox(QString());
}

void ReviewSheetPage::setNameBox(const QString& name)
{
    QComboBox* box = nameBox();
    if (box->isEditable()) {
        LimitedLineEdit::setListTextByCode(box, name);
    } else {
        // A pick-only box shows only its entries; a name it does not hold leaves no name chosen.
        box->setCurrentIndex(name.isEmpty() ? -1 : box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    // m_boxName follows the box after each set, so onNamePicked knows which name the pending edits
    // belong to.
    m_boxName = box->currentText();
}

int ReviewSheetPage::rowOf(qint64 id) const
{
    // The ID is matched as decimal text in the hidden column 1.
    return list()->findRow(1, QString::number(id));
}

void ReviewSheetPage::appendListRow(const ReviewSheetStore::ListRow& r)
{
    // The serial number is the row count before the append plus one, so numbering continues after
    // the rows already there.
    list()->appendRow(
        {QString::number(list()->rowCount() + 1), QString::number(r.id), r.name, r.post, r.title, r.unit});
}

void ReviewSheetPage::LoadData()
{
    list()->clear();
    try {
        ReviewSheetStore store(*m_ctx.db, m_kind);
        for (const ReviewSheetStore::ListRow& r : store.list(MyGlobal::CurrentItemId))
            appendListRow(r);
    } catch (const db::DbError& e) {
        m_ctx.dialogs.critical(m_ctx.window, e.message(),
                               m_kind == ReviewSheetStore::Kind::Organs ? QStringLiteral("LoadData2")
                                                                        : QStringLiteral("LoadData3"));
    }
    // The first row is selected and its name put in the box, but ShowData shows the sheet itself;
    // with no rows, m_settledRow becomes -1.
    if (list()->rowCount() > 0) {
        list()->selectRow(0);
        setNameBox(list()->row(0)->text(2));
    }
    m_settledRow = list()->selectedRow();
}

void ReviewSheetPage::ShowData(bool load)
{
    const int row = list()->selectedRow();
    // Anything other than loading a selected row blanks the page, forgets the sheet on screen and
    // disables deleting.
    if (load && list()->rowCount() > 0 && row >= 0) {
        showById(list()->row(row)->text(1).toLongLong());
    } else {
        blankShared(false);
        showBlank();
        m_sheetId.reset();
        m_sheetName.clear();
        m_ctx.setDeleteEnabled(false);
    }
    m_ctx.dataChanged = false;
}

void ReviewSheetPage::showById(qint64 id)
{
    std::optional<QVariantMap> sheet;
    try {
        ReviewSheetStore store(*m_ctx.db, m_kind);
        sheet = store.sheet(MyGlobal::CurrentItemId, id);
    } catch (const db::DbError& e) {
        m_ctx.dialogs.critical(m_ctx.window, e.message(), QStringLiteral("主要完成人情况表"));
        return;
    }
    if (!sheet) {
        // The row is gone: the inputs keep what they show, and there is nothing to delete.
        m_ctx.setDeleteEnabled(false);
        return;
    }
    showShared(*sheet);
    showSheet(*sheet);
    m_sheetId = id;
    m_sheetName = SheetInputs::text(sheet->value(QStringLiteral("姓名")));
    m_ctx.setDeleteEnabled(true);
    m_ctx.dataChanged = false;
    // Any text m_longTexts reports for the sheet just shown is passed on as a warning, after the
    // inputs are filled.
    if (const QString loss = m_longTexts.lossText(); !loss.isEmpty())
        m_ctx.dialogs.warn(m_ctx.window, loss, QStringLiteral("主要完成人情况表"));
}

void ReviewSheetPage::restoreSelection()
{
    // Prefers the row of the sheet on screen, which may have moved after a save, and otherwise the
    // last settled row; -1 clears the selection.
    const int row = m_sheetId ? rowOf(*m_sheetId) : -1;
    list()->selectRow(row >= 0 ? row : m_settledRow);
}

void ReviewSheetPage::onRowChosen(int row)
{
    Q_UNUSED(row);
    if (!m_ctx.hasContributors || !m_ctx.hasContributors()) {
        // Without contributors nothing can be saved; the sheet on screen stays, and so does its row.
        restoreSelection();
        return;
    }
    // When askSaveBeforeMove returns true, the edits are saved first and a failed save puts the
    // selection back; when it returns false, the move goes on and the edits are dropped.
    if (m_ctx.dataChanged && m_ctx.askSaveBeforeMove() && !SaveData(MyGlobal::EditMode)) {
        restoreSelection();
        return;
    }
    // After a save that added a sheet its new row is the selected one, and it stays on screen.
    const int chosen = list()->selectedRow();
    if (chosen < 0)
        return;
    setNameBox(list()->row(chosen)->text(2));
    ShowData(true);
    m_settledRow = list()->selectedRow();
    m_ctx.dataChanged = false;
}

void ReviewSheetPage::onNamePicked(int index)
{
    QComboBox* box = nameBox();
    const QString picked = box->itemText(index);
    const QString previous = m_boxName;
    // Edits are offered for saving only when the box had a name before the pick; with none there
    // is no name to save them under.
    if (m_ctx.dataChanged && !previous.isEmpty() && m_ctx.askSaveBeforeMove()) {
        // The edits belong to the sheet being left: they are saved under its name before the pick goes on.
        if (!saveAs(previous, MyGlobal::EditMode)) {
            setNameBox(previous);
            return;
        }
    }
    setNameBox(picked);

    std::optional<qint64> id;
    try {
        ReviewSheetStore store(*m_ctx.db, m_kind);
        // The picked text is fitted as saveAs fits names, so the lookup matches what a save would
        // store.
        id = store.idOfName(MyGlobal::CurrentItemId, store.fitField(QStringLiteral("姓名"), picked));
    } catch (const db::DbError& e) {
        m_ctx.dialogs.critical(m_ctx.window, e.message(), QStringLiteral("主要完成人情况表"));
        return;
    }
    if (!id) {
        // A new sheet for the picked name; its row is added by the next save.
        startShared();
        startNewSheet();
        m_sheetId.reset();
        m_sheetName.clear();
        m_ctx.setDeleteEnabled(false);
        return;
    }
    const int row = rowOf(*id);
    // A sheet whose row is not in the list is still shown, with the list selection left where it
    // was.
    if (row >= 0)
        list()->selectRow(row);
    showById(*id);
    m_settledRow = list()->selectedRow();
    m_ctx.dataChanged = false;
}

bool ReviewSheetPage::SaveData(qint16& mode)
{
    // Saves under the name the box shows now; onNamePicked calls saveAs directly with the name
    // from before the pick.
    return saveAs(nameText(), mode);
}

bool ReviewSheetPage::saveAs(const QString& boxName, qint16& mode)
{
    // These checks run before any value is read: first an empty name, then a period out of order.
    if (boxName.isEmpty()) {
        m_ctx.reportEmptyName();
        return false;
    }
    if (!SheetInputs::periodInOrder(periodStart(), periodEnd())) {
        m_ctx.reportPeriod();
        periodStart()->setFocus();
        return false;
    }
    try {
        ReviewSheetStore store(*m_ctx.db, m_kind);
        std::optional<QVariantMap> values = sheetValues();
        // Only the page's own refusal stops here, and the page has already told the user.
        if (!values)
            return false;
        addSharedValues(store, *values);
        const QString& project = MyGlobal::CurrentItemId;
        const QString name = store.fitField(QStringLiteral("姓名"), boxName);

        std::optional<qint64> target;
        // The target is chosen like this, for example with sheet 7 named A on screen: saving as A
        // updates 7 without asking; saving as B, whose sheet is 9, asks before overwriting 9;
        // saving as C, which has no sheet, leaves no target, so a new row is inserted.
        if (m_sheetId && name == m_sheetName) {
            target = m_sheetId;
        } else {
            target = store.idOfName(project, name);
            if (target) {
                const auto answer = m_ctx.dialogs.ask(
                    m_ctx.window, QStringLiteral("“%1”的审查表已经存在，是否用当前内容覆盖？").arg(name),
                    QStringLiteral("提示保存"), Dialogs::Buttons::YesNo, Dialogs::Button::No);
                if (answer != Dialogs::Button::Yes)
                    return false;
            }
        }
        // The sheet on screen keeps a stored text shown cut while its box is unchanged; another sheet, or one
        // added, takes the texts as shown.
        QVariantMap changed = *values;
        if (target && target == m_sheetId)
            m_longTexts.keepStored(changed);
        if (target && !store.update(project, *target, changed))
            target.reset(); // removed meanwhile: the sheet is added again
        if (target) {
            // mode tells the caller what happened: 2 after an update, 1 after an insert.
            mode = 2;
        } else {
            mode = 1;
            target = store.insert(project, MyGlobal::CurrentItemName, name, *values);
            changed = *values;
        }
        // m_longTexts is told what was written; after an insert, that is every value as shown.
        m_longTexts.saved(changed);
        // A sheet added, or another name's sheet overwritten, becomes the sheet on screen and its row the
        // selected one.
        const bool otherSheet = target != m_sheetId;
        m_sheetId = target;
        const auto stored = store.listRow(project, *target);
        // The name as the store lists it is preferred, so m_sheetName matches what the list shows.
        m_sheetName = stored ? stored->name : name;
        m_boxName = nameText();

        const int row = rowOf(*target);
        // A new sheet's row is appended and selected. An existing row gets its name, post, title
        // and unit refreshed, and is selected only when the save moved to another sheet.
        if (row < 0) {
            if (stored)
                appendListRow(*stored);
            list()->selectRow(list()->rowCount() - 1);
            m_settledRow = list()->selectedRow();
        } else {
            if (stored)
                list()->setCells(row, 2, {stored->name, stored->post, stored->title, stored->unit});
            if (otherSheet) {
                list()->selectRow(row);
                m_settledRow = row;
            }
        }
        m_ctx.setDeleteEnabled(true);
    } catch (const db::DbError& e) {
        // On a database error dataChanged stays set, so the edits are still pending.
        m_ctx.reportSaveFailure(e.message());
        return false;
    }
    m_ctx.dataChanged = false;
    return true;
}

void ReviewSheetPage::deleteSheet()
{
    if (!m_sheetId)
        return;
    const qint64 id = *m_sheetId;
    if (m_ctx.dialogs.ask(m_ctx.window, deleteQuestion(), QStringLiteral("删除"), Dialogs::Buttons::YesNo,
                          Dialogs::Button::No) != Dialogs::Button::Yes)
        return;
    // Only the sheet asked about, and only while it is the one on screen.
    if (m_sheetId != id)
        return;
    try {
        ReviewSheetStore store(*m_ctx.db, m_kind);
        // If the store removes nothing, the page is left as it was.
        if (!store.remove(MyGlobal::CurrentItemId, id))
            return;
    } catch (const db::DbError& e) {
        m_ctx.dialogs.critical(m_ctx.window, e.message(), QStringLiteral("删除"));
        return;
    }
    m_sheetId.reset();
    m_sheetName.clear();
    const int row = rowOf(id);
    // takeTopLevelItem hands the item back to the caller, so it is deleted here.
    if (row >= 0)
        delete list()->takeTopLevelItem(row);
    if (list()->rowCount() == 0) {
        setNameBox(QString());
        blankShared(true);
        showBlank();
        m_ctx.setDeleteEnabled(false);
        m_settledRow = -1;
        m_ctx.dataChanged = false;
        return;
    }
    list()->renumber();
    // The row above the deleted one is selected, so deleting the third row selects the second;
    // deleting the first row, or a sheet with no row, selects the new first row.
    list()->selectRow(row > 0 ? row - 1 : 0);
    setNameBox(list()->row(list()->selectedRow())->text(2));
    ShowData(true);
    m_settledRow = list()->selectedRow();
}
