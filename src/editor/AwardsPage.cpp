/*
 * Builds the awards tab: an input row of year box with up and down buttons, project name, award
 * name, level and granting unit above the list lvw1 with its add and delete buttons. ChildListPage
 * reaches the same list and delete button as m_list and m_delete. addRow checks the inputs, has
 * the store add the row and then appends it; copyRow puts a list row back into the inputs. The
 * year is kept between FirstYear and the current year by boundYear and stepYear, and eventFilter
 * decides which keys reach it.
 */
#include "editor/AwardsPage.h"

#include "core/TextRules.h"
#include "db/Database.h"
#include "editor/PickLists.h"
#include "editor/UpDownButtons.h"
#include "units/LeaveCheckGuard.h"
#include "units/LimitedLineEdit.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

namespace {

const QString ListTitle = QStringLiteral("曾获奖励情况");
const int NameFieldBytes = 200; // 获奖项目名称
const int UnitFieldBytes = 50;  // 授奖部门

int currentYear()
{
    // Read on each call, so the year's upper bound follows the clock at the moment of use.
    return QDate::currentDate().year();
}

// The year a box holds: the whole number with which its text begins, by the values library's reading (digits of
// either width: an input method's "２００６" is 2006), 0 when there is none.
int yearIn(const QString& text)
{
    const double value = textNumber(text);
    // Clamping before the conversion keeps int() from overflowing on a huge number. 10000 lies
    // above any current year and -1 below FirstYear, so boundYear resets both, and a fraction is
    // cut off: 2006.7 gives 2006.
    return value > 9999 ? 10000 : value < 0 ? -1 : int(value);
}

} // namespace

AwardsPage::AwardsPage(QWidget* parent) : ChildListPage(ChildListStore::List::Awards, parent)
{
    // Four characters, the width of a year; the event filter installed below decides which keys
    // reach it.
    txtDateJL = new LimitedLineEdit(4, LimitedLineEdit::Unit::Characters);
    txtDateJL->setObjectName(QStringLiteral("txtDateJL"));
    txtDateJL->installEventFilter(this);
    UpDown1 = new UpDownButtons;
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    txtNameItem = new LimitedLineEdit(NameFieldBytes, LimitedLineEdit::Unit::Bytes);
    txtNameItem->setObjectName(QStringLiteral("txtNameItem"));
    cboNameJL = new QComboBox;
    cboNameJL->setObjectName(QStringLiteral("cboNameJL"));
    cboLevelJL = new QComboBox;
    cboLevelJL->setObjectName(QStringLiteral("cboLevelJL"));
    cboUnitJL = new QComboBox;
    cboUnitJL->setObjectName(QStringLiteral("cboUnitJL"));
    cboUnitJL->setEditable(true);
    // Editable for a unit not in the list, but NoInsert keeps typed text out of the choices and no
    // completer is offered; limitList caps what is typed at UnitFieldBytes.
    cboUnitJL->setInsertPolicy(QComboBox::NoInsert);
    cboUnitJL->setCompleter(nullptr);
    LimitedLineEdit::limitList(cboUnitJL, UnitFieldBytes);
    lvw1 = m_list = makeList(QStringLiteral("lvw1"),
                             {QStringLiteral("获奖时间"), QStringLiteral("获奖项目名称"), QStringLiteral("奖励级别"),
                              QStringLiteral("奖励等级"), QStringLiteral("授奖部门")},
                             {96, 280, 167, 67, 240});
    cmdAdd = new QPushButton(QStringLiteral("加入"));
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDelete = m_delete = new QPushButton(QStringLiteral("删除"));
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    lblTipsJL[0] =
        new QLabel(QStringLiteral("注：1、应填写获得国家、省、自治区、直辖市政府和国务院有关部门或经科技部批准的"
                                  "社会力量设立的科技奖励情况以及基层奖励的获奖情况。"));
    lblTipsJL[0]->setWordWrap(true);
    lblTipsJL[1] = new QLabel(QStringLiteral("2、最多不超过4条记录。"));
    lblTipsJL[1]->hide();
    for (int i = 0; i < 2; ++i)
        lblTipsJL[i]->setObjectName(QStringLiteral("lblTipsJL_%1").arg(i));

    auto* page = new QVBoxLayout(this);
    page->addWidget(sectionTitle(QStringLiteral("四、本项目曾获奖励情况")), 0, Qt::AlignHCenter);
    auto* inputs = new QGridLayout;
    const QStringList labels{QStringLiteral("获奖时间"), QStringLiteral("获奖项目名称"), QStringLiteral("奖励级别"),
                             QStringLiteral("奖励等级"), QStringLiteral("授奖部门")};
    for (int i = 0; i < labels.size(); ++i)
        inputs->addWidget(new QLabel(labels.at(i)), 0, i);
    auto* year = new QHBoxLayout;
    year->setSpacing(0);
    year->addWidget(txtDateJL);
    year->addWidget(UpDown1);
    inputs->addLayout(year, 1, 0);
    inputs->addWidget(txtNameItem, 1, 1);
    inputs->addWidget(cboNameJL, 1, 2);
    inputs->addWidget(cboLevelJL, 1, 3);
    inputs->addWidget(cboUnitJL, 1, 4);
    inputs->setColumnStretch(1, 3);
    inputs->setColumnStretch(2, 2);
    inputs->setColumnStretch(4, 2);
    page->addLayout(inputs);
    page->addLayout(listWithButtons(lvw1, cmdAdd, cmdDelete), 1);
    page->addWidget(lblTipsJL[0]);
    page->addWidget(lblTipsJL[1]);

    connectList(cmdAdd);
    connect(UpDown1, &UpDownButtons::upClicked, this, [this] { stepYear(+1); });
    connect(UpDown1, &UpDownButtons::downClicked, this, [this] { stepYear(-1); });
}

void AwardsPage::fillChoices(const EditorChoices& choices)
{
    QStringList names = choices.awardNames;
    if (names.isEmpty())
        names = {QStringLiteral("自然科学奖"), QStringLiteral("技术发明奖"), QStringLiteral("科技进步奖"),
                 QStringLiteral("基层奖"), QStringLiteral("其他")};
    PickLists::fill(cboNameJL, names, 0);
    PickLists::fill(cboLevelJL, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
                    0);
    // The unit list begins with an empty entry, selected by index 0, so no unit is chosen until
    // the user picks or types one, and addRow refuses an empty unit.
    PickLists::fill(cboUnitJL, QStringList{QString()} + choices.unitNames, 0);
}

void AwardsPage::watchInputs(LeaveCheckGuard& guard)
{
    // Entering the box first corrects its year, so a value left out of bounds is reset before the
    // user edits it.
    guard.onEnter(txtDateJL, [this] {
        boundYear();
        Q_EMIT hintChanged(QStringLiteral("获奖时间输入年，如1990、2002..."));
    });
    // Leaving corrects the year again; returning no message never holds the focus in the box, and
    // the hint is cleared.
    guard.watch(
        txtDateJL,
        [this]() -> std::optional<Dialogs::Message> {
            boundYear();
            return std::nullopt;
        },
        [this] { Q_EMIT hintChanged(QString()); });
}

bool AwardsPage::eventFilter(QObject* watched, QEvent* event)
{
    // The year box takes the digits and Backspace; every other character and every Ctrl or Alt combination
    // (pasting included) is discarded. Keys that type nothing (arrows, Delete, Home, Tab, Escape) pass.
    if (watched == txtDateJL && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return key->key() != Qt::Key_Control && key->key() != Qt::Key_Alt && key->key() != Qt::Key_Meta;
        const QString text = key->text();
        // Only ASCII digits pass here; a full-width digit arriving as a key press is discarded
        // like any other character.
        if (text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))
            return false;
        if (text.isEmpty() || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab ||
            key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return false;
        return true;
    }
    return ChildListPage::eventFilter(watched, event);
}

void AwardsPage::boundYear()
{
    const int year = yearIn(txtDateJL->text());
    if (year > currentYear() || year < FirstYear)
        txtDateJL->setText(QStringLiteral(" %1").arg(FirstYear));
    else if (txtDateJL->text().trimmed() != QString::number(year))
        txtDateJL->setText(QString::number(year)); // a year an input method typed in full-width digits, "２００６"
}

void AwardsPage::stepYear(int step)
{
    const int year = yearIn(txtDateJL->text());
    // Up stops at the current year and Down at 1980; neither direction has the other bound.
    const int next = step > 0 ? std::min(year + 1, currentYear()) : std::max(year - 1, FirstYear);
    txtDateJL->setText(QString::number(next));
}

void AwardsPage::addRow()
{
    // The name is trimmed before the empty and duplicate tests, so a name of blanks only is
    // refused as empty.
    const QString name = txtNameItem->text().trimmed();
    if (name.isEmpty()) {
        dialogs().inform(window(), QStringLiteral("请输入获奖项目名称！"), ListTitle);
        return;
    }
    if (listHoldsKey(name)) {
        dialogs().inform(window(), QStringLiteral("获奖项目名称 ") + name + QStringLiteral(" 已经存在，请检查！"),
                         ListTitle);
        return;
    }
    // The name is already known to be non-empty; this test catches an empty year box or the empty
    // first entry of the unit list.
    if (txtNameItem->text().isEmpty() || cboUnitJL->currentText().isEmpty() || txtDateJL->text().isEmpty()) {
        dialogs().warn(window(), QStringLiteral("'获奖时间' 或 '获奖项目名称' 或 '授奖部门' 未输入，请检查 ！"),
                       QStringLiteral("获奖情况"));
        return;
    }

    const QStringList shown{txtDateJL->text(), txtNameItem->text(), cboNameJL->currentText(), cboLevelJL->currentText(),
                            cboUnitJL->currentText()};
    // cells goes to the store with the year trimmed, while shown keeps the texts as they stand for
    // the list row.
    QStringList cells = shown;
    cells[0] = cells.at(0).trimmed();
    // The award's texts are never cut: one that does not fit its field is refused whole.
    if (const auto over = store()->overflow(kind(), cells)) {
        // The message gives the byte limit and half of it as Chinese characters: a field of 200
        // bytes is reported as 200 bytes and 100 characters.
        dialogs().warn(
            window(),
            QStringLiteral("“%1”的内容太长：最多允许 %2 个字节（%3 个汉字），现有 %4 个字节，未能加入，请修改！")
                .arg(over->field)
                .arg(over->size)
                .arg(over->size / 2)
                .arg(over->bytes),
            ListTitle);
        // The inputs stand in the order of ChildListStore::fields(kind()), so the overlong field's
        // index there picks the box to focus.
        QWidget* const inputs[] = {txtDateJL, txtNameItem, cboNameJL, cboLevelJL, cboUnitJL};
        inputs[ChildListStore::fields(kind()).indexOf(over->field)]->setFocus(Qt::OtherFocusReason);
        return;
    }
    EditorChildRow row;
    // A failed add is reported and leaves the list unchanged; a row is appended only with the id
    // the store gave it.
    try {
        row = store()->add(kind(), cells);
    } catch (const db::DbError& e) {
        reportFailure(e.message(), ListTitle);
        return;
    }
    appendRow(row.id, shown);
}

void AwardsPage::copyRow(const QTreeWidgetItem* item)
{
    // Columns 1 to 5 of the row feed the five inputs in their order; column 0 is not read here.
    txtDateJL->setText(item->text(1));
    static_cast<LimitedLineEdit*>(txtNameItem)->setText(item->text(2));
    searchSelect(cboNameJL, item->text(3));
    searchSelect(cboLevelJL, item->text(4));
    LimitedLineEdit::setListTextByCode(cboUnitJL, item->text(5));
}
