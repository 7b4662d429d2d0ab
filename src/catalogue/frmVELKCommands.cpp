/*
 * Runs the catalogue's editing mode and its delete command. addProject and editProject switch the
 * window into editing through setEditing and set MyGlobal::EditMode: 1 for adding, 2 for changing.
 * editProject also keeps the row's current number in m_oldNumber. confirm checks the inputs
 * against the sizes the database declares for 申报书, writes through the store, updates the list
 * model in place and leaves editing through cancelEdit. deleteProject asks first, removes the
 * project stage by stage while the status bar names each stage, and then moves the selection to a
 * neighbouring row.
 */
#include "catalogue/frmVELK.h"

#include "catalogue/frmVELKParts.h"

#include "catalogue/InputLimits.h"
#include "catalogue/frmQXkindSel.h"
#include "core/MyGlobal.h"
#include "core/ProjectNumberRule.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "platform/dialogs/BusyPointer.h"
#include "platform/dialogs/CommandGate.h"
#include "platform/dialogs/Dialogs.h"
#include "values/Gbk.h"
#include "values/NumberText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>

// The catalogue's row commands: adding, changing (a new number renumbers the project) and deleting a project,
// each question asked under the window's guard over the rows.

using namespace CatalogueWindow;

namespace {

// Gives the status-bar text for each stage that the store reports while deleting; a stage outside
// the listed ones gives an empty text.
QString stageText(CatalogueStore::Stage stage)
{
    switch (stage) {
    case CatalogueStore::Stage::MainRow:
        return QStringLiteral("正在删除申报书中的记录......");
    case CatalogueStore::Stage::Contributors:
        return QStringLiteral("正在删除'完成人员'数据库中的记录......");
    case CatalogueStore::Stage::Units:
        return QStringLiteral("正在删除'完成单位'数据库中的记录......");
    case CatalogueStore::Stage::AwardsAndEvaluations:
        return QStringLiteral("正在删除'曾获奖励情况'数据库中的记录......");
    case CatalogueStore::Stage::Patents:
        return QStringLiteral("正在删除'申请获得专利情况'数据库中的记录......");
    case CatalogueStore::Stage::ReviewSheets:
        return QStringLiteral("正在删除'审查表'数据库中的记录......");
    case CatalogueStore::Stage::Certificates:
        return QStringLiteral("正在删除'推广应用证明'中有关的记录......");
    }
    return {};
}

// The year written for a project: the number at the start of the year box's text, in digits, at most four
// characters ("2006年" gives 2006, a text without a number gives 0).
QString yearValue(const QString& text)
{
    const double v = textNumber(text);
    QString s;
    // A value that smallWholeNumber accepts is written as a plain integer. Anything else is
    // written with 15 significant digits and loses the zero before the point, so 0.5 gives ".5"
    // and -0.5 gives "-.5".
    if (const auto whole = values::smallWholeNumber(v)) {
        s = QString::number(*whole);
    } else {
        s = QString::number(v, 'g', 15);
        if (s.startsWith(QLatin1String("0.")))
            s.remove(0, 1);
        else if (s.startsWith(QLatin1String("-0.")))
            s.remove(1, 1);
    }
    // Cuts the text to four characters, so 12345 gives "1234".
    return s.left(4);
}

// Half a declared size as the Chinese-name message writes it: 40 for 80, 40.5 for 81.
QString halfSize(int size)
{
    return size % 2 == 0 ? QString::number(size / 2) : QString::number(size / 2) + QStringLiteral(".5");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Modes, creating and changing

void frmVELK::setEditing(bool editing)
{
    // Editing and browsing exclude each other. The list commands, the list and the category box
    // are enabled only outside editing, and the inputs, OK, Cancel and the category picker only
    // inside it. Edit, Delete and Next also need at least one row.
    const bool rows = m_list->rowCount() > 0;
    for (QPushButton* b : {cmdLoad, cmdQuery, cmdAdd, cmdClose})
        b->setEnabled(!editing);
    cmdEdit->setEnabled(!editing && rows);
    cmdDelete->setEnabled(!editing && rows);
    setNextEnabled(!editing && rows);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdOK, cmdCancel, cmdSel, txtQxID, txtCname, txtEname})
        w->setEnabled(editing);
    cboKind->setEnabled(!editing);
    lvw1->setEnabled(!editing);
}

void frmVELK::addProject()
{
    // confirm reads EditMode 1 to call store().add instead of store().change. The boxes are
    // emptied so that a new project starts from blank inputs.
    MyGlobal::EditMode = 1;
    setEditing(true);
    ShowSelectedRecord(false);
    txtQxID->setFocus();
}

void frmVELK::editProject()
{
    // Does nothing on an empty list. The number is kept before editing starts because confirm
    // needs it to find the stored row and to tell a renumbering from an unchanged number.
    const int row = selectedRow();
    if (row < 0)
        return;
    MyGlobal::EditMode = 2;
    m_oldNumber = m_list->text(row, ColNumber);
    setEditing(true);
    txtQxID->setFocus();
}

void frmVELK::cancelEdit()
{
    setEditing(false);
    // Focusing the list refills the boxes from the current row and resets the title, which drops
    // anything typed. With no rows, the boxes keep their text.
    if (m_list->rowCount() > 0)
        focusList();
}

void frmVELK::confirm()
{
    // Shows the refusal and gives the focus back to the input at fault. For the number box it also
    // selects the text, so retyping replaces it. The title defaults to the saved caption.
    const auto refuse = [this](const QString& text, QWidget* input, Dialogs::Icon icon = Dialogs::Icon::Warning,
                               const QString& title = QString()) {
        m_dialogs.message(
            this, {text, title.isEmpty() ? m_savedCaption : title, icon, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        input->setFocus();
        if (input == txtQxID)
            txtQxID->selectAll();
    };

    const QString table = QStringLiteral("申报书");
    // The declared sizes are read before any check. If the database fails here, confirm ends
    // without change and the window stays in editing mode.
    int numberSize = 0, cnameSize = 0, enameSize = 0;
    try {
        db::Database& db = database();
        numberSize = db.declaredSize(table, QStringLiteral("项目编号"));
        cnameSize = db.declaredSize(table, QStringLiteral("中文名称"));
        enameSize = db.declaredSize(table, QStringLiteral("英文名称"));
    } catch (const db::DbError& e) {
        reportFailure(e.message());
        return;
    }

    const QString yearText = cboYear->currentText();
    // A project needs a definite year, so an empty year box or the all-years entry is refused.
    if (yearText.isEmpty() || yearText == AllYears)
        return refuse(QStringLiteral("请输入成果所属年度 !"), cboYear);
    const QString number = txtQxID->text().trimmed();
    if (number.isEmpty())
        return refuse(QStringLiteral("编号唯一地标识一条记录, 必须输入一个编号 !"), txtQxID);
    if (const QString why = ProjectNumberRule::refusal(number, numberSize); !why.isEmpty())
        return refuse(why + QStringLiteral("，请检查 ！"), txtQxID, Dialogs::Icon::None, QStringLiteral("VELK"));
    const QString cname = txtCname->text().trimmed();
    if (cname.isEmpty())
        return refuse(QStringLiteral("喂,您搞忘了输入成果的中文名称了吧 !"), txtCname);
    // Sizes are compared in GBK bytes, where a Chinese character takes two. With a declared size
    // of 80, 40 Chinese characters fit, which is the figure halfSize puts in the message.
    if (values::gbkSize(cname) > cnameSize)
        return refuse(QStringLiteral("项目中文名称字符太多，最多允许 %1个汉字，请检查 ！").arg(halfSize(cnameSize)),
                      txtCname);
    const QString ename = txtEname->toPlainText().trimmed();
    if (values::gbkSize(ename) > enameSize)
        return refuse(QStringLiteral("项目英文名称字符太多，最多允许输入 %1个英文字符，请检查 ！").arg(enameSize),
                      txtEname);

    CatalogueStore::Identity project;
    project.year = yearValue(yearText);
    project.number = number;
    project.category = cboKind->currentText().trimmed();
    // changedRow is -1 when adding. When changing while the box shows its extra entry, the row's
    // existing code is kept, because that name is no longer in the reference table. The test
    // m_extraKind > 0 leaves out index 0, the empty entry.
    const int changedRow = MyGlobal::EditMode == 1 ? -1 : selectedRow();
    if (changedRow >= 0 && m_extraKind > 0 && cboKind->currentIndex() == m_extraKind) {
        // The stored category, which the reference table no longer holds: its code is kept with it.
        project.categoryCode = m_list->rowAt(changedRow).categoryCode;
    } else {
        QString failure;
        project.categoryCode = MyGlobal::GetKindCode(project.category, &failure);
        // A failed code lookup is reported but does not stop the save; the code that GetKindCode
        // returned is stored as it is.
        if (!failure.isEmpty())
            m_dialogs.inform(this, failure, QStringLiteral("查询类别编号"));
    }
    MyGlobal::SelectedCategoryCode = project.categoryCode;
    // With no review group selected, group 0 is stored.
    project.reviewGroup = cboGroup->currentIndex() < 0 ? 0 : cboGroup->currentIndex();
    project.cname = cname;
    project.ename = ename;

    const QString duplicate = QStringLiteral("对不起, 编号 '%1' 的成果已经存在, 请重新输入编号 !").arg(number);
    QStringList filesLeft;
    try {
        const bool adding = MyGlobal::EditMode == 1;
        // The duplicate check runs only when the number would be new: always when adding, and when
        // changing only if the number differs from m_oldNumber. A project can therefore be saved
        // again under its own number.
        if ((adding || number != m_oldNumber) && store().exists(number))
            return refuse(duplicate, txtQxID);
        const BusyPointer busy;
        if (adding) {
            store().add(project);
            CatalogueStore::Row r;
            r.number = number;
            r.category = project.category;
            r.categoryCode = project.categoryCode;
            r.cname = cname;
            r.year = project.year;
            r.ename = ename;
            // The new row is appended to the model instead of reloading the list, and it becomes
            // the current row.
            m_list->append(r);
            setCurrentRow(m_list->rowCount() - 1);
        } else {
            // change returns the side files that it could not rename to the new number. The
            // message below tells the user that the number was changed all the same, listing those
            // files.
            filesLeft = store().change(m_oldNumber, project);
            if (const int row = selectedRow(); row >= 0) {
                // The row is copied from the model so that any field confirm does not set keeps
                // its value, and then it is replaced in place.
                CatalogueStore::Row r = m_list->rowAt(row);
                r.number = number;
                r.category = project.category;
                r.categoryCode = project.categoryCode;
                r.cname = cname;
                r.ename = ename;
                r.year = project.year;
                m_list->replace(row, r);
            }
        }
    } catch (const db::DbError& e) {
        m_dialogs.message(this,
                          {e.message(), FailureTitle, Dialogs::Icon::None, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        return;
    } catch (const SideFileError& e) {
        m_dialogs.message(this,
                          {e.message(), FailureTitle, Dialogs::Icon::None, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        return;
    }
    if (!filesLeft.isEmpty())
        m_dialogs.warn(this,
                       QStringLiteral("项目编号已改为 '%1'，但下列文件未能改用新编号的文件名（可能正被其他程序打开），"
                                      "程序下次启动时会再试：\n%2")
                           .arg(number, filesLeft.join(QLatin1Char('\n'))),
                       m_savedCaption);
    // Leaving editing refreshes the boxes from the current row, which is now the added or changed
    // project.
    cancelEdit();
}

void frmVELK::chooseCategory()
{
    {
        // The picker sits in its own scope, so it is destroyed before its result is read. It hands
        // the choice over through MyGlobal::SelectedCategoryName and SelectedCategoryCode.
        frmQXkindSel picker(m_dialogs, this);
        CommandGate::exec(picker, this);
    }
    const QString name = MyGlobal::SelectedCategoryName;
    const QString code = MyGlobal::SelectedCategoryCode;
    // A member category, or the group "40", which has no members and is chosen as a category in its own right.
    if (name.isEmpty() || (code != QLatin1String("40") && code.endsWith(QLatin1Char('0'))))
        return;
    // Example: code "30" ends in '0' and is not "40", so it was refused above, while "31" and "40"
    // reach this line. A name that the box does not list leaves the selection unchanged.
    const int index = cboKind->findText(name);
    if (index >= 0)
        cboKind->setCurrentIndex(index);
}

// ---------------------------------------------------------------------------------------------
// Deleting

void frmVELK::deleteProject()
{
    const int position = selectedRow();
    if (position < 0)
        return;
    const QString number = m_list->text(position, ColNumber);
    // No is the default button; only an explicit Yes goes on.
    const auto answer = m_dialogs.ask(
        this, QStringLiteral("当前成果记录编号: '%1'\n记录删除后,不能再恢复, 请再次确认是否删除当前记录 ?").arg(number),
        QStringLiteral("删除记录"), Dialogs::Buttons::YesNo, Dialogs::Button::No);
    if (answer != Dialogs::Button::Yes)
        return;

    CatalogueStore::Deletion result;
    try {
        // The callback repaints the status bar at once, so each stage's text is drawn before the
        // next stage's work, without waiting for the event loop.
        result = store().remove(number, [this](CatalogueStore::Stage stage) {
            StatusBar1->showMessage(stageText(stage));
            StatusBar1->repaint();
        });
    } catch (const db::DbError& e) {
        StatusBar1->clearMessage();
        m_dialogs.critical(this, QStringLiteral("删除没有完成, 该成果的记录都没有被删除 !\n") + e.message(),
                           FailureTitle);
        return;
    }

    // found is false when the store found no main row for the number; the list row is then left in
    // place.
    if (!result.found) {
        m_dialogs.warn(this, QStringLiteral("好像有点不大对劲, 怎么在申报书中没有找到该编号的记录呢 !"),
                       QStringLiteral("删除记录"));
    } else {
        if (!result.filesLeft.isEmpty())
            m_dialogs.warn(
                this,
                QStringLiteral(
                    "成果记录已经删除，但下列文件未能删除（可能正被其他程序打开），程序下次启动时会再试：\n%1")
                    .arg(result.filesLeft.join(QLatin1Char('\n'))),
                QStringLiteral("删除记录"));
        m_list->removeAt(position);
        const int count = m_list->rowCount();
        if (count > 0) {
            // Selects the row that took the deleted one's place, or the new last row. Deleting
            // index 4 of 5 rows leaves 4 rows and selects index 3; deleting index 1 selects the
            // new index 1.
            setCurrentRow(qMin(position, count - 1));
            ShowSelectedRecord(true);
            focusList();
        } else {
            cmdEdit->setEnabled(false);
            cmdDelete->setEnabled(false);
            ShowSelectedRecord(false);
        }
    }
    // An empty list shows the bare caption, since there is no "n/m" position to show.
    if (m_list->rowCount() == 0)
        setWindowTitle(m_savedCaption);
    StatusBar1->clearMessage();
}
