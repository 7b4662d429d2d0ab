#include "editor/AwardsPage.h"

#include "editor/PickLists.h"
#include "units/LimitedLineEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

AwardsPage::AwardsPage(QWidget* parent) : ChildListPage(parent)
{
    txtDateJL = new LimitedLineEdit(4, LimitedLineEdit::Unit::Characters);
    txtDateJL->setObjectName(QStringLiteral("txtDateJL"));
    txtNameItem = new QLineEdit;
    txtNameItem->setObjectName(QStringLiteral("txtNameItem"));
    cboNameJL = new QComboBox;
    cboNameJL->setObjectName(QStringLiteral("cboNameJL"));
    cboLevelJL = new QComboBox;
    cboLevelJL->setObjectName(QStringLiteral("cboLevelJL"));
    cboUnitJL = new QComboBox;
    cboUnitJL->setObjectName(QStringLiteral("cboUnitJL"));
    cboUnitJL->setEditable(true);
    cboUnitJL->setInsertPolicy(QComboBox::NoInsert);
    cboUnitJL->setCompleter(nullptr);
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
    // The year's up-down buttons UpDown1 sit beside txtDateJL, in this box.
    auto* year = new QHBoxLayout;
    year->setObjectName(QStringLiteral("yearBox"));
    year->addWidget(txtDateJL);
    inputs->addLayout(year, 1, 0);
    inputs->addWidget(txtNameItem, 1, 1);
    inputs->addWidget(cboNameJL, 1, 2);
    inputs->addWidget(cboLevelJL, 1, 3);
    inputs->addWidget(cboUnitJL, 1, 4);
    inputs->setColumnStretch(1, 3);
    inputs->setColumnStretch(2, 2);
    inputs->setColumnStretch(4, 2);
    page->addLayout(inputs);
    auto* body = new QHBoxLayout;
    body->addWidget(lvw1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    body->addLayout(buttons);
    page->addLayout(body, 1);
    page->addWidget(lblTipsJL[0]);
    page->addWidget(lblTipsJL[1]);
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
    PickLists::fill(cboUnitJL, QStringList{QString()} + choices.unitNames, 0);
}
