/*
 * Builds and runs the review-sheet tab for staff of the organs. The ReviewSheetPage base handles
 * the name box, the record list, post, title, unit and the project period, and this page adds the
 * entry date, the typed leaving date, the category box and three long comment boxes. The leaving
 * date is kept in two forms: m_leavingStored holds the value read from the row, and m_leavingTyped
 * records whether the user has typed in the box since. leavingDate() chooses between the two when
 * a save collects values. A leaving date that is not a year and month is refused when the focus
 * leaves the box, through a LeaveCheckGuard, and again by sheetValues(), which then stops the
 * save.
 */
#include "contributors/ReviewSheet1Page.h"

#include "contributors/ContributorWindowContext.h"
#include "contributors/RecordList.h"
#include "contributors/SheetInputs.h"
#include "core/ChildDates.h"
#include "core/MyGlobal.h"
#include "units/LeaveCheckGuard.h"
#include "units/LimitedLineEdit.h"
#include "units/YearMonthEdit.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace SheetInputs;

namespace {

// Comment boxes on this tab never wrap, always show both scroll bars and ask for room for at least
// three lines.
QPlainTextEdit* commentBox(const QString& name, QWidget* parent)
{
    auto* t = named(new QPlainTextEdit(parent), name);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    setMinimumLines(t, 3);
    return t;
}

// Shown both when the focus leaves a wrong leaving date and when a save finds one.
const QString kLeavingDateMessage = QStringLiteral("对不起，您输入的日期格式(YYYY-MM)不正确，请重新输入！");

} // namespace

ReviewSheet1Page::ReviewSheet1Page(ContributorWindowContext& context, QWidget* parent)
    : ReviewSheetPage(context, ReviewSheetStore::Kind::Organs, parent)
{
    Label72 = named(new QLabel(QStringLiteral("OstrelHalvor成果奖主要完成人审查表"), this), QStringLiteral("Label72"));
    Label73 = named(new QLabel(QStringLiteral("（该表适用于Ostrel机关工作人员）"), this), QStringLiteral("Label73"));
    Picture2 = named(new QFrame(this), QStringLiteral("Picture2"));
    cboName2 = named(new QComboBox(Picture2), QStringLiteral("cboName2"));
    cboRank21 = named(new QComboBox(Picture2), QStringLiteral("cboRank21"));
    cboRank22 = named(new QComboBox(Picture2), QStringLiteral("cboRank22"));
    txtDate23 = named(new YearMonthEdit(Picture2), QStringLiteral("txtDate23"));
    // The leaving date is a plain LimitedLineEdit rather than a YearMonthEdit, so it can be empty
    // and can hold text that is not yet a date; that text is checked on leaving and on save.
    txtDate24 =
        named(new LimitedLineEdit(10, LimitedLineEdit::Unit::Characters, Picture2), QStringLiteral("txtDate24"));
    cboDepart = named(new QComboBox(Picture2), QStringLiteral("cboDepart"));
    // Names outside the list can be typed into the unit box, but typing never adds an entry.
    cboDepart->setEditable(true);
    cboDepart->setInsertPolicy(QComboBox::NoInsert);
    LimitedLineEdit::limitList(cboDepart, 50); // 所属司室
    txtQxKind = named(new QLineEdit(Picture2), QStringLiteral("txtQxKind"));
    txtQxKind->setReadOnly(true);
    txtDate21 = named(new YearMonthEdit(Picture2), QStringLiteral("txtDate21"));
    txtDate22 = named(new YearMonthEdit(Picture2), QStringLiteral("txtDate22"));
    txtItemName2 = named(new QLineEdit(Picture2), QStringLiteral("txtItemName2"));
    txtItemName2->setReadOnly(true);
    txtComment21 = commentBox(QStringLiteral("txtComment21"), Picture2);
    txtComment22 = commentBox(QStringLiteral("txtComment22"), Picture2);
    txtComment23 = commentBox(QStringLiteral("txtComment23"), Picture2);
    lvw2 = named(new RecordList(this), QStringLiteral("lvw2"));
    setListColumns(lvw2, QStringLiteral("所属司室"), 3000);
    Label57 = named(new QLabel(QStringLiteral("注:"), this), QStringLiteral("Label57"));
    Label58 = named(
        new QLabel(QStringLiteral("1.司级以下机关工作人员审查表由所属司室签署意见并加盖公章（无需主管局长签署意见）；"),
                   this),
        QStringLiteral("Label58"));
    Label59 =
        named(new QLabel(QStringLiteral("2.司级领导由所属司室签署意见并加盖公章后，再由主管局长签署意见；"), this),
              QStringLiteral("Label59"));
    Label60 = named(new QLabel(QStringLiteral("3.司级以上领导由主管局长签署意见；"), this), QStringLiteral("Label60"));
    Label4 = named(new QLabel(QStringLiteral("4.原在局机关工作的人员，由现所在单位填写意见，主管领导签字盖章。"), this),
                   QStringLiteral("Label4"));

    // connectNavigation and wireInputs reach the widgets through nameBox(), list() and the other
    // accessors, so every widget must exist before these calls.
    buildLayout();
    // The name box gets its own line edit, so a name can be typed as well as picked; the base
    // class decides how typing and picking differ.
    connectNavigation(new LimitedLineEdit(20, LimitedLineEdit::Unit::Bytes, cboName2)); // 姓名
    wireInputs();
}

void ReviewSheet1Page::buildLayout()
{
    styleHeading(Label72, Label73);

    Picture2->setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout(Picture2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    auto* entry = new QHBoxLayout;
    entry->addWidget(txtDate23);
    entry->addWidget(txtDate24);
    auto* period = new QHBoxLayout;
    period->addWidget(txtDate21);
    period->addWidget(txtDate22);

    grid->addWidget(new QLabel(QStringLiteral("姓名"), Picture2), 0, 0);
    grid->addWidget(cboName2, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("职务"), Picture2), 0, 2);
    grid->addWidget(cboRank21, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("职称"), Picture2), 0, 4);
    grid->addWidget(cboRank22, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("进入、离开局机关时间:"), Picture2), 0, 6);
    grid->addLayout(entry, 0, 7);
    grid->addWidget(new QLabel(QStringLiteral("所属司室或单位"), Picture2), 1, 0);
    grid->addWidget(cboDepart, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("成果类别："), Picture2), 1, 4);
    grid->addWidget(txtQxKind, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("参加项目起止时间:"), Picture2), 1, 6);
    grid->addLayout(period, 1, 7);
    grid->addWidget(new QLabel(QStringLiteral("项目名称"), Picture2), 2, 0);
    grid->addWidget(txtItemName2, 2, 1, 1, 7);
    grid->addWidget(new QLabel(QStringLiteral("对项目的主要贡献："), Picture2), 3, 0);
    grid->addWidget(txtComment21, 3, 1, 1, 7);
    grid->addWidget(new QLabel(QStringLiteral("所属司室或单位意见"), Picture2), 4, 0);
    grid->addWidget(txtComment22, 4, 1, 1, 7);
    grid->addWidget(new QLabel(QStringLiteral("主管局长意见"), Picture2), 5, 0);
    grid->addWidget(txtComment23, 5, 1, 1, 7);
    // The three comment rows share the extra height and the input columns share the extra width,
    // so the labels keep their natural size.
    for (int r : {3, 4, 5})
        grid->setRowStretch(r, 1);
    for (int c : {1, 3, 5, 7})
        grid->setColumnStretch(c, 1);

    QPalette kind = txtQxKind->palette();
    // The locked category box takes the window colour as its background.
    kind.setColor(QPalette::Base, palette().color(QPalette::Window));
    txtQxKind->setPalette(kind);
    QPalette item = txtItemName2->palette();
    item.setColor(QPalette::Base, QColor(0, 128, 128));
    item.setColor(QPalette::Text, Qt::white);
    txtItemName2->setPalette(item);

    // At least 1095 twips high, or taller when the header and four rows need more.
    lvw2->setHeightForRows(1095, 4);
    auto* notes = new QGridLayout;
    notes->addWidget(Label57, 0, 0, Qt::AlignTop);
    notes->addWidget(Label58, 0, 1);
    notes->addWidget(Label59, 1, 1);
    notes->addWidget(Label60, 2, 1);
    notes->addWidget(Label4, 3, 1);
    notes->setColumnStretch(1, 1);
    notes->setVerticalSpacing(0);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(2);
    page->addWidget(Label72);
    page->addWidget(Label73);
    page->addWidget(Picture2, 1);
    page->addWidget(lvw2);
    page->addLayout(notes);
}

void ReviewSheet1Page::wireInputs()
{
    connectSharedInputs();
    auto mark = [this] { m_ctx.markChanged(); };
    connect(txtDate23, &QDateEdit::dateChanged, this, mark);
    connect(txtDate24, &QLineEdit::textChanged, this, mark);
    // textEdited comes only from the user, so text set by showSheet or showBlank does not count as
    // typed; textChanged still marks the sheet changed in both cases.
    connect(txtDate24, &QLineEdit::textEdited, this, [this] { m_leavingTyped = true; });
    for (QPlainTextEdit* t : {txtComment21, txtComment22, txtComment23})
        connect(t, &QPlainTextEdit::textChanged, this, mark);

    auto* guard = new LeaveCheckGuard(m_ctx.dialogs, m_ctx.window ? m_ctx.window : this);
    // The check and the follow-up share this flag, so the follow-up selects the text only after a
    // refusal.
    auto refused = std::make_shared<bool>(false);
    guard->watch(
        txtDate24,
        [this, refused]() -> std::optional<Dialogs::Message> {
            // An empty box is accepted; any other text must read as a year and month.
            const QString text = txtDate24->text();
            *refused = !text.isEmpty() && !typedYearMonth(text);
            if (!*refused)
                return std::nullopt;
            const QString title = m_ctx.currentTabCaption ? m_ctx.currentTabCaption() : QString();
            return Dialogs::Message{kLeavingDateMessage, title, Dialogs::Icon::Warning, Dialogs::Buttons::Ok,
                                    Dialogs::Button::Ok};
        },
        [this, refused] {
            // The box has given the focus back; the text is selected once the focus change has settled.
            if (*refused)
                QTimer::singleShot(0, txtDate24, [this] { txtDate24->selectAll(); });
        });
}

void ReviewSheet1Page::showCategory(const QString& category)
{
    txtQxKind->setText(category);
}

QString ReviewSheet1Page::deleteQuestion() const
{
    return QStringLiteral("删除记录不可恢复, 请再次确认是否删除当前记录？");
}

void ReviewSheet1Page::showSheet(const QVariantMap& sheet)
{
    // An entry date that does not load from the row shows the year five years before the current
    // one.
    if (!txtDate23->loadStored(sheet.value(QStringLiteral("进入时间1"))))
        txtDate23->setYear(QDate::currentDate().year() - 5);
    const QVariant leaving = sheet.value(QStringLiteral("进入时间2"));
    // A stored leaving date that does not read as a year and month shows as an empty box, yet
    // m_leavingStored keeps the raw value, so an untouched box saves it back as it was.
    const auto leavingDate = typedYearMonth(text(leaving));
    txtDate24->setText(leavingDate ? leavingDate->toString(QStringLiteral("yyyy-MM")) : QString());
    m_leavingStored = leaving;
    m_leavingTyped = false;
    // The category comes from the global current project, not from the row.
    txtQxKind->setText(MyGlobal::CurrentCategory);
    showTexts(sheet, {{txtComment21, QStringLiteral("主要贡献"), QStringLiteral("对项目的主要贡献")},
                      {txtComment22, QStringLiteral("司室意见"), QStringLiteral("所属司室或单位意见")},
                      {txtComment23, QStringLiteral("局长意见"), QStringLiteral("主管局长意见")}});
}

void ReviewSheet1Page::showBlank()
{
    // The stored entry and leaving values are dropped, so a later save takes the dates from the
    // boxes.
    txtDate23->setYear(QDate::currentDate().year() - 5);
    txtDate23->forgetStored();
    txtDate24->setText(QString());
    m_leavingStored.reset();
    for (QPlainTextEdit* t : {txtComment21, txtComment22, txtComment23})
        t->clear();
}

// Unlike showBlank, the dates keep what they show; only the stored values behind them are dropped,
// and the category stays as it is.
void ReviewSheet1Page::startNewSheet()
{
    for (QPlainTextEdit* t : {txtComment21, txtComment22, txtComment23})
        t->clear();
    txtDate23->forgetStored();
    m_leavingStored.reset();
}

std::optional<QVariant> ReviewSheet1Page::leavingDate() const
{
    // An untouched box gives back the stored value unchanged, even one the box could not show.
    if (m_leavingStored && !m_leavingTyped)
        return *m_leavingStored;
    const QString typed = txtDate24->text();
    // An empty box saves as an empty string, not as a null value.
    if (typed.isEmpty())
        return QVariant(QString(QLatin1String("")));
    if (const auto d = typedYearMonth(typed))
        return QVariant(writeChildDate(*d));
    // Text that is no year and month gives nothing, and sheetValues turns that into a refused
    // save.
    return std::nullopt;
}

void ReviewSheet1Page::refuseLeavingDate()
{
    // The message takes the current tab's caption as its title when the context supplies one.
    const QString title = m_ctx.currentTabCaption ? m_ctx.currentTabCaption() : QString();
    m_ctx.dialogs.message(
        m_ctx.window, {kLeavingDateMessage, title, Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
    // Focus and selection go back to the box so the user can retype at once.
    txtDate24->setFocus();
    txtDate24->selectAll();
}

// When the leaving date is refused, the user is told and nothing is returned, so saveAs writes
// nothing. Otherwise the map holds this tab's own fields, and saveAs adds the shared ones.
std::optional<QVariantMap> ReviewSheet1Page::sheetValues()
{
    const std::optional<QVariant> leaving = leavingDate();
    if (!leaving) {
        refuseLeavingDate();
        return std::nullopt;
    }
    QVariantMap v;
    v.insert(QStringLiteral("进入时间1"), txtDate23->valueToStore());
    v.insert(QStringLiteral("进入时间2"), *leaving);
    v.insert(QStringLiteral("成果类别"), txtQxKind->text());
    v.insert(QStringLiteral("主要贡献"), txtComment21->toPlainText());
    v.insert(QStringLiteral("司室意见"), txtComment22->toPlainText());
    v.insert(QStringLiteral("局长意见"), txtComment23->toPlainText());
    return v;
}
