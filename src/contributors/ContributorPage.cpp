/*
 * Builds and runs one page of contributor details: a sheet of inputs for one contributor, a rank
 * chooser (cboMC) and a list of the current project's contributors. setContributors fills the
 * chooser, m_ids and the context's names in the same order, and LoadData1 fills the list; one
 * index addresses all four, and m_shown holds the index of the record the sheet shows, or -1. A
 * move by the list (lvw1_ItemClick, ShowData1, selectRank) or by the chooser (cboMC_Click) reads
 * the record through lookUp, offers to save unsaved changes with SaveData1, then fills the sheet
 * with SetValue. A failure puts the chooser and the list back on m_shown.
 */
#include "contributors/ContributorPage.h"

#include "contributors/ContributorWindowContext.h"
#include "contributors/RecordList.h"
#include "contributors/SheetInputs.h"
#include "core/MyGlobal.h"
#include "core/TextRules.h"
#include "units/LeaveCheckGuard.h"
#include "units/LimitedLineEdit.h"
#include "units/LimitedPlainTextEdit.h"
#include "units/YearMonthEdit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace SheetInputs;

namespace {

// A box that takes no more than its field holds, in GBK bytes.
LimitedLineEdit* lineEdit(const QString& name, int fieldBytes, QWidget* parent)
{
    return named(new LimitedLineEdit(fieldBytes, LimitedLineEdit::Unit::Bytes, parent), name);
}

// A box of a number of characters of any kind, fewer than its field holds in bytes.
LimitedLineEdit* charBox(const QString& name, int maxChars, QWidget* parent)
{
    return named(new LimitedLineEdit(maxChars, LimitedLineEdit::Unit::Characters, parent), name);
}

QComboBox* pickList(const QString& name, QWidget* parent)
{
    // The user can only choose an entry, not type one.
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(false);
    return box;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

ContributorPage::ContributorPage(ContributorWindowContext& context, QWidget* parent) : QWidget(parent), m_ctx(context)
{
    cboMC = pickList(QStringLiteral("cboMC"), this);
    txtName1 = named(new QLineEdit(this), QStringLiteral("txtName1"));
    txtName1->setReadOnly(true);
    optSex[0] = named(new QRadioButton(QStringLiteral("男"), this), QStringLiteral("optSex_0"));
    optSex[1] = named(new QRadioButton(QStringLiteral("女"), this), QStringLiteral("optSex_1"));
    auto* sexGroup = new QButtonGroup(this);
    sexGroup->addButton(optSex[0], 0);
    sexGroup->addButton(optSex[1], 1);
    // Male is checked at first. SaveData1 writes the buttons' choice only after the user has
    // clicked one of them.
    optSex[0]->setChecked(true);
    cboNation = pickList(QStringLiteral("cboNation"), this);
    txtJG = charBox(QStringLiteral("txtJG"), 8, this);
    txtJG->setToolTip(QStringLiteral("籍贯"));
    txtBirthday = named(new YearMonthEdit(this), QStringLiteral("txtBirthday"));
    cboMember = pickList(QStringLiteral("cboMember"), this);
    cboUnit = named(new QComboBox(this), QStringLiteral("cboUnit"));
    cboUnit->setEditable(true);
    cboUnit->setInsertPolicy(QComboBox::NoInsert);
    // NoInsert keeps typed unit names out of the box's list; the text itself is limited through
    // limitList.
    LimitedLineEdit::limitList(cboUnit, 50); // 工作单位
    txtPhone1 = lineEdit(QStringLiteral("txtPhone1"), 20, this);
    txtAddress1 = lineEdit(QStringLiteral("txtAddress1"), 50, this);
    txtPostCode = lineEdit(QStringLiteral("txtPostCode"), 6, this);
    txtPostCode->setTypedDigitsOnly(true);
    txtAddress2 = lineEdit(QStringLiteral("txtAddress2"), 50, this);
    txtPhone2 = lineEdit(QStringLiteral("txtPhone2"), 20, this);
    txtEmail = lineEdit(QStringLiteral("txtEmail"), 50, this);
    txtSpecial = lineEdit(QStringLiteral("txtSpecial"), 20, this);
    txtSchool = lineEdit(QStringLiteral("txtSchool"), 30, this);
    cboDegree11 = pickList(QStringLiteral("cboDegree11"), this);
    cboDegree12 = pickList(QStringLiteral("cboDegree12"), this);
    cboRank11 = pickList(QStringLiteral("cboRank11"), this);
    cboRank12 = pickList(QStringLiteral("cboRank12"), this);
    txtGraduateDate = charBox(QStringLiteral("txtGraduateDate"), 4, this);
    txtGraduateDate->setTypedDigitsOnly(true);
    txtJL = named(new LimitedPlainTextEdit(120, this), QStringLiteral("txtJL"));
    txtJL->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtJL->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtDate11 = named(new YearMonthEdit(this), QStringLiteral("txtDate11"));
    txtDate12 = named(new YearMonthEdit(this), QStringLiteral("txtDate12"));
    rtbGX1 = named(new QPlainTextEdit(this), QStringLiteral("rtbGX1"));
    lvw1 = named(new RecordList(this), QStringLiteral("lvw1"));
    // These are the cells that LoadData1 writes per row. SaveData1 rewrites them from column 2,
    // 姓名, onward.
    lvw1->setColumns({{QStringLiteral("序号"), 600},
                      {QStringLiteral("ID"), 1},
                      {QStringLiteral("姓名"), 1200},
                      {QStringLiteral("性别"), 600, Qt::AlignHCenter},
                      {QStringLiteral("名次"), 600, Qt::AlignHCenter},
                      {QStringLiteral("学位"), 1000},
                      {QStringLiteral("工作单位"), 3000},
                      {QStringLiteral("家庭住址"), 3000}});

    buildLayout();
    wireInputs();
}

void ContributorPage::buildLayout()
{
    auto* sheet = new QFrame(this);
    sheet->setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout(sheet);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);

    auto* rank = new QHBoxLayout;
    rank->addWidget(new QLabel(QStringLiteral("第"), sheet));
    rank->addWidget(cboMC, 1);
    rank->addWidget(new QLabel(QStringLiteral("完成人"), sheet));
    auto* sex = new QHBoxLayout;
    sex->addWidget(optSex[0]);
    sex->addWidget(optSex[1]);
    sex->addStretch();
    auto* graduate = new QHBoxLayout;
    graduate->addWidget(txtGraduateDate, 1);
    graduate->addWidget(new QLabel(QStringLiteral("(年)"), sheet));
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("从"), sheet));
    period->addWidget(txtDate11);
    period->addWidget(new QLabel(QStringLiteral("(年月)"), sheet));
    period->addWidget(new QLabel(QStringLiteral("至"), sheet));
    period->addWidget(txtDate12);
    period->addWidget(new QLabel(QStringLiteral("(年月)"), sheet));
    period->addStretch();

    // Each sheet row pairs right-aligned captions with inputs across eight grid columns. The odd
    // columns hold the inputs and share the spare width.
    int r = 0;
    grid->addLayout(rank, r, 0, 1, 2);
    grid->addWidget(caption(QStringLiteral("姓名"), sheet), r, 2);
    grid->addWidget(txtName1, r, 3);
    grid->addWidget(caption(QStringLiteral("性别"), sheet), r, 4);
    grid->addLayout(sex, r, 5);
    grid->addWidget(caption(QStringLiteral("民族"), sheet), r, 6);
    grid->addWidget(cboNation, r, 7);
    ++r;
    grid->addWidget(caption(QStringLiteral("出生地"), sheet), r, 0);
    grid->addWidget(txtJG, r, 1);
    grid->addWidget(caption(QStringLiteral("出生日期"), sheet), r, 2);
    grid->addWidget(txtBirthday, r, 3);
    grid->addWidget(caption(QStringLiteral("党派"), sheet), r, 4);
    grid->addWidget(cboMember, r, 5, 1, 3);
    ++r;
    grid->addWidget(caption(QStringLiteral("工作单位"), sheet), r, 0);
    grid->addWidget(cboUnit, r, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("联系电话"), sheet), r, 4);
    grid->addWidget(txtPhone1, r, 5, 1, 3);
    ++r;
    grid->addWidget(caption(QStringLiteral("通讯地址"), sheet), r, 0);
    grid->addWidget(txtAddress1, r, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("邮政编码"), sheet), r, 4);
    grid->addWidget(txtPostCode, r, 5, 1, 3);
    ++r;
    grid->addWidget(caption(QStringLiteral("家庭住址"), sheet), r, 0);
    grid->addWidget(txtAddress2, r, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("住宅电话"), sheet), r, 4);
    grid->addWidget(txtPhone2, r, 5, 1, 3);
    ++r;
    grid->addWidget(caption(QStringLiteral("电子信箱"), sheet), r, 0);
    grid->addWidget(txtEmail, r, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("专业专长"), sheet), r, 4);
    grid->addWidget(txtSpecial, r, 5, 1, 3);
    ++r;
    grid->addWidget(caption(QStringLiteral("毕业学校"), sheet), r, 0);
    grid->addWidget(txtSchool, r, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("文化程度"), sheet), r, 4);
    grid->addWidget(cboDegree11, r, 5);
    grid->addWidget(caption(QStringLiteral("学位"), sheet), r, 6);
    grid->addWidget(cboDegree12, r, 7);
    ++r;
    grid->addWidget(caption(QStringLiteral("职务"), sheet), r, 0);
    grid->addWidget(cboRank11, r, 1);
    grid->addWidget(caption(QStringLiteral("职称"), sheet), r, 2);
    grid->addWidget(cboRank12, r, 3);
    grid->addWidget(caption(QStringLiteral("毕业时间"), sheet), r, 4);
    grid->addLayout(graduate, r, 5, 1, 3);
    ++r;
    grid->addWidget(new QLabel(QStringLiteral("曾获奖励及荣誉称号情况："), sheet), r, 0, 1, 2);
    grid->addWidget(txtJL, r, 2, 1, 6);
    txtJL->setFixedHeight(px(600));
    ++r;
    grid->addWidget(new QLabel(QStringLiteral("参加本项目的起止时间："), sheet), r, 0, 1, 2);
    grid->addLayout(period, r, 2, 1, 6);
    ++r;
    auto* contribution = new QLabel(QStringLiteral("主\n要\n贡\n献"), sheet);
    contribution->setAlignment(Qt::AlignCenter);
    grid->addWidget(contribution, r, 0);
    grid->addWidget(rtbGX1, r, 1, 1, 7);
    // Only the contribution row stretches vertically, so any spare height goes to rtbGX1.
    grid->setRowStretch(r, 1);
    for (int c : {1, 3, 5, 7})
        grid->setColumnStretch(c, 1);

    lvw1->setHeightForRows(1815, 4);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->addWidget(sheet, 1);
    page->addWidget(lvw1);
}

void ContributorPage::wireInputs()
{
    // Every input marks the context changed, whether the change comes from the user or from
    // SetValue filling the sheet. That is why the loaders reset m_ctx.dataChanged after filling
    // it.
    auto mark = [this] { m_ctx.markChanged(); };
    for (QComboBox* box : {cboNation, cboMember, cboDegree11, cboDegree12, cboRank11, cboRank12, cboUnit})
        connect(box, &QComboBox::currentIndexChanged, this, mark);
    connect(cboUnit, &QComboBox::editTextChanged, this, mark);
    // toggled fires on any change of check, including setChecked from code. clicked fires only on
    // a user click, and only a click sets m_sexTouched.
    for (QRadioButton* o : optSex) {
        connect(o, &QRadioButton::toggled, this, mark);
        connect(o, &QRadioButton::clicked, this, [this] {
            m_sexTouched = true;
            m_ctx.markChanged();
        });
    }
    // The casts give the initializer list one element type for boxes of different classes.
    for (QLineEdit* e :
         {static_cast<QLineEdit*>(txtJG), static_cast<QLineEdit*>(txtPhone1), static_cast<QLineEdit*>(txtAddress1),
          static_cast<QLineEdit*>(txtPostCode), static_cast<QLineEdit*>(txtAddress2),
          static_cast<QLineEdit*>(txtPhone2), static_cast<QLineEdit*>(txtEmail), static_cast<QLineEdit*>(txtSchool),
          static_cast<QLineEdit*>(txtSpecial), static_cast<QLineEdit*>(txtGraduateDate)})
        connect(e, &QLineEdit::textChanged, this, mark);
    for (QPlainTextEdit* t : {txtJL, rtbGX1})
        connect(t, &QPlainTextEdit::textChanged, this, mark);
    for (YearMonthEdit* p : {txtBirthday, txtDate11, txtDate12})
        connect(p, &QDateEdit::dateChanged, this, mark);

    // activated fires only on a user choice. When the code makes the choice, selectRank calls
    // cboMC_Click itself.
    connect(cboMC, &QComboBox::activated, this, [this] { cboMC_Click(); });
    connect(lvw1, &RecordList::rowChosen, this, [this](int row) { lvw1_ItemClick(row); });

    // Checks on leaving an input: byte lengths, and the graduation year.
    m_guard = new LeaveCheckGuard(m_ctx.dialogs, m_ctx.window ? m_ctx.window : this);
    // Messages from the guard are parented to the context's window when it has one, and to this
    // page otherwise.
    m_guard->watchBytes(cboUnit, 50);
    m_guard->watchBytes(txtAddress1, 50);
    m_guard->watchBytes(txtAddress2, 50);
    m_guard->watchBytes(txtEmail, 50);
    m_guard->watchBytes(txtSchool, 30);
    m_guard->watchBytes(txtJG, 20);
    m_guard->watchBytes(txtPhone1, 20);
    m_guard->watchBytes(txtPhone2, 20);
    m_guard->watchBytes(txtSpecial, 20);
    // refused is shared by the check and the after-message callback, so the callback selects the
    // text only after this check has refused it.
    auto refused = std::make_shared<bool>(false);
    m_guard->watch(
        txtGraduateDate,
        [this, refused]() -> std::optional<Dialogs::Message> {
            *refused = false;
            const QString text = txtGraduateDate->text();
            if (text.isEmpty())
                return std::nullopt;
            const double year = textNumber(text);
            // An empty box passes. Otherwise the leading number must lie between 1931 and the year
            // before the current one: with current year Y, 1931 to Y-1 are accepted and Y itself
            // is refused.
            const int lastYear = QDate::currentDate().year() - 1;
            if (year >= 1931 && year <= lastYear)
                return std::nullopt;
            *refused = true;
            return Dialogs::Message{QStringLiteral("毕业时间输入的好像不正确（1931- %1），请检查！").arg(lastYear),
                                    QStringLiteral("警告"), Dialogs::Icon::Warning, Dialogs::Buttons::Ok,
                                    Dialogs::Button::Ok};
        },
        [this, refused] {
            // The box has given the focus back; the text is selected once the focus change has settled.
            if (*refused)
                QTimer::singleShot(0, txtGraduateDate, [this] { txtGraduateDate->selectAll(); });
        });
}

void ContributorPage::fillLists(ContributorStore& store, const QStringList& unitNames)
{
    fillPickList(cboNation, store.referenceValues(QStringLiteral("民族")), false);
    fillPickList(cboRank12, store.referenceValues(QStringLiteral("职称")), false);
    fillPickList(cboRank11, store.referenceValues(QStringLiteral("职务")), false);
    fillPickList(cboMember, store.referenceValues(QStringLiteral("政治面貌")), false);
    fillPickList(cboDegree11, store.referenceValues(QStringLiteral("文化程度")), false);
    fillPickList(cboDegree12, store.referenceValues(QStringLiteral("学位")), true);
    cboUnit->clear();
    // The unit box starts with an empty entry, selected, ahead of the unit names, and it stays
    // editable for names it does not list.
    cboUnit->addItem(QString(QLatin1String("")));
    cboUnit->addItems(unitNames);
    cboUnit->setCurrentIndex(0);
}

void ContributorPage::setContributors(const QList<ContributorStore::ListRow>& rows)
{
    // The chooser, m_ids and m_ctx.manNames are rebuilt together, so one index addresses the same
    // contributor in all three.
    cboMC->clear();
    m_ids.clear();
    m_ctx.manNames.clear();
    for (const ContributorStore::ListRow& r : rows) {
        cboMC->addItem(text(r.rank));
        m_ids.append(r.id);
        m_ctx.manNames.append(r.name);
    }
    // With no rows, the chooser has no selection and the name box gets an empty text, since
    // value(0) of an empty list is empty.
    cboMC->setCurrentIndex(rows.isEmpty() ? -1 : 0);
    txtName1->setText(m_ctx.manNames.value(0));
}

void ContributorPage::LoadData1(const QList<ContributorStore::ListRow>& rows)
{
    lvw1->clear();
    // Row numbers count from 1; the record id goes in the second cell.
    for (int i = 0; i < rows.size(); ++i) {
        const ContributorStore::ListRow& r = rows.at(i);
        lvw1->appendRow({QString::number(i + 1), QString::number(r.id), r.name, r.sex, text(r.rank), r.degree, r.unit,
                         r.homeAddress});
    }
    if (lvw1->rowCount() > 0)
        lvw1->selectRow(0);
}

bool ContributorPage::hasContributors() const
{
    return lvw1->rowCount() > 0;
}

QString ContributorPage::nameText() const
{
    return txtName1->text();
}

std::optional<QVariantMap> ContributorPage::lookUp(int row)
{
    // Returns nothing for an index outside m_ids or when there is no database. Otherwise it
    // returns the store's row for the current project and this contributor; a database error
    // reaches the caller.
    if (row < 0 || row >= m_ids.size() || !m_ctx.db)
        return std::nullopt;
    ContributorStore store(*m_ctx.db);
    return store.row(MyGlobal::CurrentItemId, m_ids.at(row));
}

void ContributorPage::ShowData1(bool load, int row)
{
    // Without load, or on an empty list, the sheet is cleared and m_shown becomes -1.
    if (!load || lvw1->rowCount() == 0) {
        clearSheet();
        return;
    }
    std::optional<QVariantMap> found;
    try {
        found = lookUp(row);
    } catch (const db::DbError& e) {
        m_ctx.dialogs.critical(m_ctx.window, e.message(), QStringLiteral("主要完成人情况表"));
        stayOnShown();
        return;
    }
    // A record that is not found disables delete, puts the chooser and the list back on the shown
    // contributor and counts the sheet as unchanged.
    if (!found) {
        m_ctx.setDeleteEnabled(false);
        stayOnShown();
        m_ctx.dataChanged = false;
        return;
    }
    // The list row is already the chosen one, so the rank chooser shows it without asking.
    selectRank(row);
    m_ctx.setDeleteEnabled(true);
    m_ctx.dataChanged = false;
}

void ContributorPage::selectRank(int row)
{
    cboMC->setCurrentIndex(row);
    cboMC_Click(); // a choice made by code runs the same handling as the user's, also for the same entry
}

void ContributorPage::stayOnShown()
{
    // Puts the chooser and the list back on the contributor the sheet shows. When m_shown is -1,
    // the chooser loses its selection and the list is left as it is.
    cboMC->setCurrentIndex(m_shown);
    if (m_shown >= 0)
        lvw1->selectRow(m_shown);
}

void ContributorPage::cboMC_Click()
{
    if (lvw1->rowCount() == 0)
        return;
    const int target = cboMC->currentIndex();
    if (target < 0)
        return;
    std::optional<QVariantMap> found;
    try {
        found = lookUp(target);
    } catch (const db::DbError& e) {
        m_ctx.dialogs.critical(m_ctx.window, e.message(), QStringLiteral("主要完成人情况表"));
        stayOnShown();
        return;
    }
    if (!found) {
        // The sheet keeps the contributor on screen, and so do the chooser and the list.
        m_ctx.dialogs.critical(m_ctx.window, QStringLiteral("Something wrong !"), QStringLiteral("Error in 完成人员"));
        stayOnShown();
        return;
    }
    // The save question comes only when the list is not already on the target. Coming from
    // lvw1_ItemClick, the list is already there, so the question is not asked twice. If
    // askSaveBeforeMove returns false, the move goes on without saving; a failed save stays put.
    if (lvw1->selectedRow() != target && m_ctx.dataChanged && m_ctx.askSaveBeforeMove() && !SaveData1()) {
        stayOnShown();
        return;
    }
    SetValue(*found);
    m_shown = target;
    lvw1->selectRow(target);
    // Filling the sheet fired the inputs' change signals, so the flag is reset only after
    // SetValue.
    m_ctx.dataChanged = false;
    if (const QString loss = m_longTexts.lossText(); !loss.isEmpty())
        m_ctx.dialogs.warn(m_ctx.window, loss, QStringLiteral("主要完成人情况表"));
}

void ContributorPage::lvw1_ItemClick(int row)
{
    if (lvw1->rowCount() == 0)
        return;
    // Saving is offered before the move. If the save fails, the selection goes back to m_shown and
    // the new row is not loaded.
    if (m_ctx.dataChanged && m_ctx.askSaveBeforeMove() && !SaveData1()) {
        stayOnShown();
        return;
    }
    ShowData1(true, row);
}

void ContributorPage::SetValue(const QVariantMap& row)
{
    // A stored value containing 女 checks female; anything else, empty included, checks male. The
    // stored value is kept so that saving without a click writes it back unchanged, even a value
    // other than 男 or 女.
    const QVariant sex = row.value(QStringLiteral("性别"));
    (text(sex).contains(QStringLiteral("女")) ? optSex[1] : optSex[0])->setChecked(true);
    m_storedSex = sex;
    m_sexTouched = false;
    // The name is taken from m_ctx.manNames at the chooser's index, so cboMC must already point at
    // this record, as selectRank ensures.
    txtName1->setText(m_ctx.manNames.value(cboMC->currentIndex()));
    showPickValue(cboNation, row.value(QStringLiteral("民族")), true);
    txtJG->setText(text(row.value(QStringLiteral("籍贯"))));
    // When loadStored fails, the birth date shows the year 30 years before the current one.
    if (!txtBirthday->loadStored(row.value(QStringLiteral("出生年月"))))
        txtBirthday->setYear(QDate::currentDate().year() - 30);
    showPickValue(cboMember, row.value(QStringLiteral("政治面貌")), true);
    LimitedLineEdit::setListTextByCode(cboUnit, text(row.value(QStringLiteral("工作单位"))));
    txtPhone1->setText(text(row.value(QStringLiteral("联系电话"))));
    txtAddress1->setText(text(row.value(QStringLiteral("通讯地址"))));
    txtPostCode->setText(text(row.value(QStringLiteral("邮政编码"))));
    txtAddress2->setText(text(row.value(QStringLiteral("家庭住址"))));
    txtPhone2->setText(text(row.value(QStringLiteral("住宅电话"))));
    txtEmail->setText(text(row.value(QStringLiteral("电子信箱"))));
    txtSchool->setText(text(row.value(QStringLiteral("毕业学校"))));
    txtGraduateDate->setText(text(row.value(QStringLiteral("毕业时间"))));
    showPickValue(cboDegree11, row.value(QStringLiteral("文化程度")), true);
    showPickValue(cboDegree12, row.value(QStringLiteral("学位")), true);
    showPickValue(cboRank11, row.value(QStringLiteral("职务")), true);
    showPickValue(cboRank12, row.value(QStringLiteral("职称")), true);
    txtSpecial->setText(text(row.value(QStringLiteral("专业专长"))));
    txtJL->setPlainText(text(row.value(QStringLiteral("奖励荣誉"))));
    for (auto [picker, field] :
         {std::pair{txtDate11, QStringLiteral("起始时间")}, std::pair{txtDate12, QStringLiteral("截止时间")}}) {
        // When loadStored fails for either end of the period, that picker shows today's date.
        if (!picker->loadStored(row.value(field)))
            picker->setFullDate(QDate::currentDate());
    }
    const QString contribution = QStringLiteral("主要贡献");
    m_longTexts.show(m_ctx.window, {{rtbGX1, contribution, contribution, text(row.value(contribution))}});
}

void ContributorPage::clearSheet()
{
    for (LimitedLineEdit* e : {txtJG, txtPhone1, txtAddress1, txtPostCode, txtAddress2, txtPhone2, txtEmail, txtSchool,
                               txtSpecial, txtGraduateDate})
        e->setText(QString());
    txtName1->clear();
    txtJL->setPlainText(QString());
    rtbGX1->clear();
    optSex[0]->setChecked(true);
    // Defaults count back from the current year: birth 30 years back, participation from 3 years
    // back to last year; the pickers then forget any stored value.
    const int year = QDate::currentDate().year();
    txtBirthday->setYear(year - 30);
    txtDate11->setYear(year - 3);
    txtDate12->setYear(year - 1);
    for (YearMonthEdit* p : {txtBirthday, txtDate11, txtDate12})
        p->forgetStored();
    // With m_shown at -1, SaveData1 refuses to save until a record is shown again.
    m_shown = -1;
}

bool ContributorPage::SaveData1()
{
    // The participation period is checked first; if it is out of order, nothing is written and the
    // focus goes to the start date.
    if (!periodInOrder(txtDate11, txtDate12)) {
        m_ctx.reportPeriod();
        txtDate11->setFocus();
        return false;
    }
    if (m_shown < 0 || !m_ctx.db) {
        m_ctx.dialogs.message(m_ctx.window, {QStringLiteral("Something Error ！"), QStringLiteral("VELK"),
                                             Dialogs::Icon::None, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        return false;
    }
    try {
        ContributorStore store(*m_ctx.db);
        // cut fits a value to its field through the store. The postcode, graduation year,
        // contribution and pick-list texts are written without it.
        auto cut = [&store](const QString& field, const QString& value) { return store.fitField(field, value); };
        QVariantMap v;
        // Without a click on the buttons, m_storedSex is written back exactly as it was loaded.
        v.insert(QStringLiteral("性别"),
                 m_sexTouched ? QVariant(optSex[0]->isChecked() ? QStringLiteral("男") : QStringLiteral("女"))
                              : m_storedSex);
        v.insert(QStringLiteral("民族"), cut(QStringLiteral("民族"), pickedText(cboNation)));
        v.insert(QStringLiteral("籍贯"), cut(QStringLiteral("籍贯"), txtJG->text()));
        v.insert(QStringLiteral("出生年月"), txtBirthday->valueToStore());
        v.insert(QStringLiteral("政治面貌"), pickedText(cboMember).trimmed());
        v.insert(QStringLiteral("工作单位"), cut(QStringLiteral("工作单位"), cboUnit->currentText()));
        v.insert(QStringLiteral("联系电话"), cut(QStringLiteral("联系电话"), txtPhone1->text()));
        v.insert(QStringLiteral("通讯地址"), cut(QStringLiteral("通讯地址"), txtAddress1->text()));
        v.insert(QStringLiteral("邮政编码"), txtPostCode->text());
        v.insert(QStringLiteral("家庭住址"), cut(QStringLiteral("家庭住址"), txtAddress2->text()));
        v.insert(QStringLiteral("住宅电话"), cut(QStringLiteral("住宅电话"), txtPhone2->text()));
        v.insert(QStringLiteral("电子信箱"), cut(QStringLiteral("电子信箱"), txtEmail->text()));
        v.insert(QStringLiteral("毕业学校"), cut(QStringLiteral("毕业学校"), txtSchool->text()));
        v.insert(QStringLiteral("文化程度"), pickedText(cboDegree11));
        v.insert(QStringLiteral("学位"), pickedText(cboDegree12));
        v.insert(QStringLiteral("职务"), pickedText(cboRank11));
        v.insert(QStringLiteral("职称"), pickedText(cboRank12));
        v.insert(QStringLiteral("专业专长"), cut(QStringLiteral("专业专长"), txtSpecial->text()));
        v.insert(QStringLiteral("毕业时间"), txtGraduateDate->text().trimmed());
        v.insert(QStringLiteral("奖励荣誉"), cut(QStringLiteral("奖励荣誉"), txtJL->toPlainText()));
        v.insert(QStringLiteral("起始时间"), txtDate11->valueToStore());
        v.insert(QStringLiteral("截止时间"), txtDate12->valueToStore());
        v.insert(QStringLiteral("主要贡献"), rtbGX1->toPlainText());

        m_longTexts.keepStored(v);

        // m_shown indexes m_ids, which gives the contributor's id.
        const qint64 id = m_ids.at(m_shown);
        if (!store.saveDetails(MyGlobal::CurrentItemId, id, v)) {
            m_ctx.dialogs.message(m_ctx.window, {QStringLiteral("Something Error ！"), QStringLiteral("VELK"),
                                                 Dialogs::Icon::None, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
            return false;
        }
        m_longTexts.saved(v);
        // The list row is read again after saving and its cells from column 2 on are replaced, so
        // the list shows the stored values, including any that cut shortened.
        if (const auto r = store.listRow(MyGlobal::CurrentItemId, id))
            lvw1->setCells(m_shown, 2, {r->name, r->sex, text(r->rank), r->degree, r->unit, r->homeAddress});
    } catch (const db::DbError& e) {
        // A failed save returns false and leaves dataChanged set, so the user is asked again on
        // the next move.
        m_ctx.reportSaveFailure(e.message());
        return false;
    }
    m_ctx.dataChanged = false;
    return true;
}
