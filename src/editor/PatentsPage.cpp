#include "editor/PatentsPage.h"

#include "units/LimitedLineEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

PatentsPage::PatentsPage(QWidget* parent) : ChildListPage(parent)
{
    const auto box = [](const QString& name, int maxChars) {
        auto* edit = new LimitedLineEdit(maxChars, LimitedLineEdit::Unit::Characters);
        edit->setObjectName(name);
        return edit;
    };
    txtState = box(QStringLiteral("txtState"), 20);
    txtAppID = box(QStringLiteral("txtAppID"), 20);
    txtZLID = box(QStringLiteral("txtZLID"), 20);
    txtZLName = box(QStringLiteral("txtZLName"), 50);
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
    lblTipsZL[1]->hide();
    for (int i = 0; i < 2; ++i)
        lblTipsZL[i]->setObjectName(QStringLiteral("lblTipsZL_%1").arg(i));

    auto* page = new QVBoxLayout(this);
    page->addWidget(sectionTitle(QStringLiteral("六、申请、获得专利情况")), 0, Qt::AlignHCenter);
    auto* inputs = new QGridLayout;
    const QStringList labels{QStringLiteral("国别"), QStringLiteral("申请号"), QStringLiteral("专利号"),
                             QStringLiteral("项目名称")};
    LimitedLineEdit* const edits[] = {txtState, txtAppID, txtZLID, txtZLName};
    for (int i = 0; i < labels.size(); ++i) {
        inputs->addWidget(new QLabel(labels.at(i)), 0, i);
        inputs->addWidget(edits[i], 1, i);
    }
    inputs->setColumnStretch(3, 3);
    page->addLayout(inputs);
    auto* body = new QHBoxLayout;
    body->addWidget(lvw3, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdZLAdd);
    buttons->addWidget(cmdZLDelete);
    buttons->addStretch();
    body->addLayout(buttons);
    page->addLayout(body, 1);
    page->addWidget(lblTipsZL[0]);
    page->addWidget(lblTipsZL[1]);
}
