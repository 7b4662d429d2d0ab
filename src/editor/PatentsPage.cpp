/*
 * Builds the patents tab: four boxes for country, application number, patent number and name, the
 * list lvw3 with its add and delete buttons, and two tips. Each box limits typing in characters up
 * to its field's byte size. The leave-check guard measures three boxes in bytes when they are
 * left, while the patent number is measured at every change by checkPatentNumber. addRow needs a
 * non-empty application number not yet in the list and all four texts, writes the texts cut to
 * their fields through the store, and appends the texts as typed to the list.
 */
#include "editor/PatentsPage.h"

#include "db/Database.h"
#include "units/LeaveCheckGuard.h"
#include "units/LimitedLineEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Field sizes in bytes, one for each of the four boxes.
const int StateMaxBytes = 20;
const int ApplicationMaxBytes = 20;
const int PatentMaxBytes = 20;
const int NameMaxBytes = 50;

} // namespace

PatentsPage::PatentsPage(QWidget* parent) : ChildListPage(ChildListStore::List::Patents, parent)
{
    // Each box takes as many characters as its field's size and no more than the field holds in GBK bytes.
    const auto box = [](const QString& name, int fieldBytes) {
        auto* edit = new LimitedLineEdit(fieldBytes, LimitedLineEdit::Unit::Characters);
        edit->setFieldBytes(fieldBytes);
        edit->setObjectName(name);
        return edit;
    };
    txtState = box(QStringLiteral("txtState"), StateMaxBytes);
    txtAppID = box(QStringLiteral("txtAppID"), ApplicationMaxBytes);
    txtZLID = box(QStringLiteral("txtZLID"), PatentMaxBytes);
    txtZLName = box(QStringLiteral("txtZLName"), NameMaxBytes);
    lvw3 = m_list = makeList(
        QStringLiteral("lvw3"),
        {QStringLiteral("国别"), QStringLiteral("申请号"), QStringLiteral("专利号"), QStringLiteral("项目名称")},
        {96, 107, 120, 320});
    cmdZLAdd = new QPushButton(QStringLiteral("加入"));
    cmdZLAdd->setObjectName(QStringLiteral("cmdZLAdd"));
    cmdZLDelete = m_delete = new QPushButton(QStringLiteral("删除"));
    cmdZLDelete->setObjectName(QStringLiteral("cmdZLDelete"));
    lblTipsZL[0] = new QLabel(QStringLiteral("注：1、应包括推荐项目中所含的全部专利申请情况及已获得的国内外专利。"));
    lblTipsZL[1] = new QLabel(QStringLiteral("2、不得超过4条记录。"));
    // Starts hidden, and nothing in this page shows it.
    lblTipsZL[1]->hide();
    for (int i = 0; i < 2; ++i)
        lblTipsZL[i]->setObjectName(QStringLiteral("lblTipsZL_%1").arg(i));

    auto* page = new QVBoxLayout(this);
    page->addWidget(sectionTitle(QStringLiteral("六、申请、获得专利情况")), 0, Qt::AlignHCenter);
    auto* inputs = new QGridLayout;
    const QStringList labels{QStringLiteral("国别"), QStringLiteral("申请号"), QStringLiteral("专利号"),
                             QStringLiteral("项目名称")};
    // Same order as the labels, so label and box share a grid column.
    LimitedLineEdit* const edits[] = {txtState, txtAppID, txtZLID, txtZLName};
    for (int i = 0; i < labels.size(); ++i) {
        inputs->addWidget(new QLabel(labels.at(i)), 0, i);
        inputs->addWidget(edits[i], 1, i);
    }
    inputs->setColumnStretch(3, 3);
    page->addLayout(inputs);
    page->addLayout(listWithButtons(lvw3, cmdZLAdd, cmdZLDelete), 1);
    page->addWidget(lblTipsZL[0]);
    page->addWidget(lblTipsZL[1]);

    connectList(cmdZLAdd);
    // The patent number is left out of watchInputs: this connection measures it at every change
    // instead.
    connect(txtZLID, &QLineEdit::textChanged, this, &PatentsPage::checkPatentNumber);
}

void PatentsPage::watchInputs(LeaveCheckGuard& guard)
{
    guard.watchBytes(txtState, StateMaxBytes);
    guard.watchBytes(txtAppID, ApplicationMaxBytes);
    guard.watchBytes(txtZLName, NameMaxBytes);
}

// The patent number is measured at every change of its text, so each further keystroke over the limit warns
// again.
void PatentsPage::checkPatentNumber()
{
    // A page that is not bound yet has no store, and its text changes then raise no message.
    if (!store())
        return;
    // tooLong yields a message only when the text is over the limit, say 21 bytes against 20.
    if (const auto box = LeaveCheckGuard::tooLong(txtZLID->text(), PatentMaxBytes)) {
        dialogs().message(window(), *box);
        txtZLID->setFocus(Qt::OtherFocusReason);
    }
}

// The only thing this tab does for an empty list is disable cmdZLDelete.
void PatentsPage::deleteOnEmptyList()
{
    cmdZLDelete->setEnabled(false);
}

void PatentsPage::addRow()
{
    // The application number is the list's key, compared after trimming.
    const QString key = txtAppID->text().trimmed();
    if (key.isEmpty()) {
        dialogs().inform(window(),
                         QStringLiteral("专利申请号 ") + key + QStringLiteral(" 不能为空，请输入专利申请号！"),
                         QStringLiteral("获得专利"));
        return;
    }
    if (listHoldsKey(key)) {
        dialogs().critical(window(), QStringLiteral("专利申请号 ") + key + QStringLiteral(" 已经存在，请检查！"),
                           QStringLiteral("获得专利"));
        txtAppID->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QStringList shown{txtState->text(), txtAppID->text(), txtZLID->text(), txtZLName->text()};
    // An empty box text equals QString(), so any empty box is caught here.
    if (shown.contains(QString())) {
        dialogs().warn(window(), QStringLiteral("有输入项为空，请输入各个输入项目！"), QStringLiteral("获得专利情况"));
        return;
    }

    EditorChildRow row;
    try {
        // The cut texts are written, but the list receives the texts as typed, so a long entry
        // shows more than its stored value.
        row = store()->add(kind(), store()->cutToFields(kind(), shown));
    } catch (const db::DbError& e) {
        reportFailure(e.message(), QStringLiteral("获得专利"));
        return;
    }
    appendRow(row.id, shown);
}

void PatentsPage::copyRow(const QTreeWidgetItem* item)
{
    txtState->setText(item->text(1));
    txtAppID->setText(item->text(2));
    txtZLID->setText(item->text(3));
    txtZLName->setText(item->text(4));
}
