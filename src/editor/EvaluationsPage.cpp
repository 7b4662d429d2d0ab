/*
 * Builds the evaluations tab: a read-only date box fed by the pop-up calendar, the name, two pick
 * lists and the unit, the list lvw2 with its add and delete buttons, tips, and the review-opinion
 * box rtfPSYJ. The base page drives the list: connectList hands it the add button, addRow checks
 * and writes a new row through the store, and copyRow puts a list item's texts back into the
 * inputs. watchInputs lets the leave-check guard open the calendar when the date box is entered,
 * hide it when another input is, and measure the two texts in bytes. m_pickingDay links the
 * calendar's click handler to showCalendar, so that the focus falling back onto the date box while
 * the calendar hides does not reopen it.
 */
#include "editor/EvaluationsPage.h"

#include "core/ChildDates.h"
#include "db/Database.h"
#include "editor/PickLists.h"
#include "units/LeaveCheckGuard.h"
#include "units/LimitedLineEdit.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Byte limits of the two free texts, used both for their boxes' typing limit and for the guard's
// byte check on leaving them.
const int NameMaxBytes = 50;
const int UnitMaxBytes = 50;

} // namespace

EvaluationsPage::EvaluationsPage(QWidget* parent) : ChildListPage(ChildListStore::List::Evaluations, parent)
{
    // Read-only, so a calendar click is the only way the user sets the date.
    txtPJDate = new QLineEdit;
    txtPJDate->setObjectName(QStringLiteral("txtPJDate"));
    txtPJDate->setReadOnly(true);
    txtPJitemName = new LimitedLineEdit(NameMaxBytes, LimitedLineEdit::Unit::Bytes);
    txtPJitemName->setObjectName(QStringLiteral("txtPJitemName"));
    cboPJMode = new QComboBox;
    cboPJMode->setObjectName(QStringLiteral("cboPJMode"));
    cboPJLevel = new QComboBox;
    cboPJLevel->setObjectName(QStringLiteral("cboPJLevel"));
    txtPJUnit = new LimitedLineEdit(UnitMaxBytes, LimitedLineEdit::Unit::Bytes);
    txtPJUnit->setObjectName(QStringLiteral("txtPJUnit"));
    // A child of the page but kept out of its layout, so that showCalendar can place it over the
    // other widgets.
    MonthView2 = new QCalendarWidget(this);
    MonthView2->setObjectName(QStringLiteral("MonthView2"));
    MonthView2->setGridVisible(true);
    MonthView2->setAutoFillBackground(true);
    MonthView2->hide();
    // lvw2 and m_list are the same tree; the base page works through m_list.
    lvw2 = m_list = makeList(QStringLiteral("lvw2"),
                             {QStringLiteral("评价时间"), QStringLiteral("项目名称"), QStringLiteral("评价形式"),
                              QStringLiteral("评价水平"), QStringLiteral("评价单位")},
                             {103, 267, 96, 96, 167});
    cmdPJAdd = new QPushButton(QStringLiteral("加入"));
    cmdPJAdd->setObjectName(QStringLiteral("cmdPJAdd"));
    cmdPJDelete = m_delete = new QPushButton(QStringLiteral("删除"));
    cmdPJDelete->setObjectName(QStringLiteral("cmdPJDelete"));
    lblTipsPj[0] = new QLabel(QStringLiteral("评价形式：鉴定、验收、评审、评估、评价等；"));
    lblTipsPj[1] = new QLabel(QStringLiteral("评价水平：国际领先、国际先进、国内领先、国内先进。"));
    // Starts hidden, and nothing in this page shows it.
    lblTipsPj[2] = new QLabel(QStringLiteral("注意：项目评价情况不得超过4条记录。"));
    lblTipsPj[2]->hide();
    for (int i = 0; i < 3; ++i)
        lblTipsPj[i]->setObjectName(QStringLiteral("lblTipsPj_%1").arg(i));
    rtfPSYJ = new QPlainTextEdit;
    rtfPSYJ->setObjectName(QStringLiteral("rtfPSYJ"));

    auto* page = new QVBoxLayout(this);
    page->addWidget(sectionTitle(QStringLiteral("五、本项目评价情况")), 0, Qt::AlignHCenter);
    auto* inputs = new QGridLayout;
    const QStringList labels{QStringLiteral("评价时间"), QStringLiteral("项目名称"), QStringLiteral("评价形式"),
                             QStringLiteral("评价水平"), QStringLiteral("组织评价单位")};
    for (int i = 0; i < labels.size(); ++i)
        inputs->addWidget(new QLabel(labels.at(i)), 0, i);
    inputs->addWidget(txtPJDate, 1, 0);
    inputs->addWidget(txtPJitemName, 1, 1);
    inputs->addWidget(cboPJMode, 1, 2);
    inputs->addWidget(cboPJLevel, 1, 3);
    inputs->addWidget(txtPJUnit, 1, 4);
    inputs->setColumnStretch(1, 3);
    inputs->setColumnStretch(4, 2);
    page->addLayout(inputs);
    page->addLayout(listWithButtons(lvw2, cmdPJAdd, cmdPJDelete), 1);
    for (QLabel* tip : lblTipsPj)
        page->addWidget(tip);
    page->addWidget(new QLabel(QStringLiteral("基层单位评审意见：")));
    page->addWidget(new QLabel(QStringLiteral("（基层单位评审成果奖励时，可以在此录入评审意见）。")));
    page->addWidget(rtfPSYJ, 1);

    connectList(cmdPJAdd);
    // A clicked day is written in the short form and the calendar closes at once.
    connect(MonthView2, &QCalendarWidget::clicked, this, [this](QDate date) {
        txtPJDate->setText(shortDate(date));
        // The clicked calendar holds the focus; hiding it hands the focus on, often back to the date box, and
        // that is no new entering of the box.
        m_pickingDay = true;
        MonthView2->hide();
        m_pickingDay = false;
    });
}

QString EvaluationsPage::shortDate(const QDate& date)
{
    // No leading zeros: 5 June 2005 gives "2005-6-5".
    return date.toString(QStringLiteral("yyyy-M-d"));
}

void EvaluationsPage::fillChoices(const EditorChoices& choices)
{
    // An empty table still yields one empty entry for index 0 to select; addRow then refuses the
    // row because that pick list reads as empty.
    const auto orEmpty = [](const QStringList& entries) {
        return entries.isEmpty() ? QStringList{QString()} : entries;
    };
    PickLists::fill(cboPJMode, orEmpty(choices.evaluationForms), 0);
    PickLists::fill(cboPJLevel, orEmpty(choices.evaluationLevels), 0);
    MonthView2->hide();
}

void EvaluationsPage::watchInputs(LeaveCheckGuard& guard)
{
    // The date box has no byte check: it is read-only and holds only what the calendar wrote.
    guard.onEnter(txtPJDate, [this] { showCalendar(); });
    for (QWidget* input : {static_cast<QWidget*>(txtPJitemName), static_cast<QWidget*>(cboPJMode),
                           static_cast<QWidget*>(cboPJLevel), static_cast<QWidget*>(txtPJUnit)})
        guard.onEnter(input, [this] { MonthView2->hide(); });
    guard.watchBytes(txtPJitemName, NameMaxBytes);
    guard.watchBytes(txtPJUnit, UnitMaxBytes);
}

void EvaluationsPage::showCalendar()
{
    // Set only while the click handler hides the calendar, when the focus may return to the date
    // box.
    if (m_pickingDay)
        return;
    const QString text = txtPJDate->text();
    if (text.isEmpty()) {
        // An empty box opens the calendar three years back, on the month and day it shows.
        const QDate shown = MonthView2->selectedDate();
        const int year = QDate::currentDate().year() - 3;
        // Example: shown 29 Feb 2024 in 2025 gives 1 Feb 2022; that February has 28 days, so
        // min(29, 28) - 1 = 27 days on gives 28 Feb 2022.
        QDate back(year, shown.month(), 1);
        back = back.addDays(std::min(shown.day(), back.daysInMonth()) - 1);
        MonthView2->setSelectedDate(back);
    } else if (const auto date = readChildDate(text)) {
        MonthView2->setSelectedDate(*date);
    }
    MonthView2->resize(MonthView2->sizeHint());
    // The calendar is a child of the page, so the date box's lower-left corner is mapped into page
    // coordinates to open it right below the box.
    MonthView2->move(txtPJDate->mapTo(this, QPoint(0, txtPJDate->height())));
    MonthView2->raise();
    MonthView2->show();
}

void EvaluationsPage::addRow()
{
    const QString title = QStringLiteral("项目评价");
    // The empty and duplicate checks use the trimmed name, while the row is written with the text
    // as typed.
    const QString name = txtPJitemName->text().trimmed();
    if (name.isEmpty()) {
        dialogs().inform(window(), QStringLiteral("项目名称不能为空， 请输入项目名称！ "), title);
        return;
    }
    if (listHoldsKey(name)) {
        dialogs().critical(window(), QStringLiteral("项目名称 ") + name + QStringLiteral(" 已经存在，请重新输入！"),
                           title);
        txtPJitemName->setFocus(Qt::OtherFocusReason);
        return;
    }
    // After the trimmed check the name cannot be empty here; the date is empty until a day has
    // been picked.
    if (txtPJDate->text().isEmpty() || txtPJitemName->text().isEmpty() || cboPJMode->currentText().isEmpty() ||
        cboPJLevel->currentText().isEmpty() || txtPJUnit->text().isEmpty()) {
        dialogs().warn(window(), QStringLiteral("有输入项为空，请输入各个输入项目！"), QStringLiteral("评价情况"));
        return;
    }

    // A date text that reads as no date (only rows written elsewhere hold one) is stored as it stands.
    const auto date = readChildDate(txtPJDate->text());
    // Cells follow the list's column order: date, name, form, level, unit.
    QStringList cells{date ? writeChildDate(*date) : txtPJDate->text(), txtPJitemName->text(), cboPJMode->currentText(),
                      cboPJLevel->currentText(), txtPJUnit->text()};
    // Only the name and the unit take their cut texts; the other three cells keep theirs.
    const QStringList cut = store()->cutToFields(kind(), cells);
    cells[1] = cut.at(1);
    cells[4] = cut.at(4);
    EditorChildRow row;
    try {
        // The store returns the row as it was written, and those cells are what the list shows.
        row = store()->add(kind(), cells);
    } catch (const db::DbError& e) {
        // A failed write appends nothing and leaves the inputs as they are.
        reportFailure(e.message(), title);
        return;
    }
    appendRow(row.id, row.cells);
}

void EvaluationsPage::copyRow(const QTreeWidgetItem* item)
{
    // Item columns 1 to 5 hold the five fields in order; column 0 is not read.
    txtPJDate->setText(item->text(1));
    txtPJitemName->setText(item->text(2));
    searchSelect(cboPJMode, item->text(3));
    searchSelect(cboPJLevel, item->text(4));
    txtPJUnit->setText(item->text(5));
}
