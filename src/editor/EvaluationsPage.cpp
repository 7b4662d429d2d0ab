#include "editor/EvaluationsPage.h"

#include "editor/PickLists.h"
#include "units/LimitedLineEdit.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

EvaluationsPage::EvaluationsPage(QWidget* parent) : ChildListPage(parent)
{
    txtPJDate = new QLineEdit;
    txtPJDate->setObjectName(QStringLiteral("txtPJDate"));
    txtPJDate->setReadOnly(true);
    txtPJitemName = new LimitedLineEdit(50, LimitedLineEdit::Unit::Characters);
    txtPJitemName->setObjectName(QStringLiteral("txtPJitemName"));
    cboPJMode = new QComboBox;
    cboPJMode->setObjectName(QStringLiteral("cboPJMode"));
    cboPJLevel = new QComboBox;
    cboPJLevel->setObjectName(QStringLiteral("cboPJLevel"));
    txtPJUnit = new QLineEdit;
    txtPJUnit->setObjectName(QStringLiteral("txtPJUnit"));
    MonthView2 = new QCalendarWidget(this);
    MonthView2->setObjectName(QStringLiteral("MonthView2"));
    MonthView2->hide();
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
    auto* body = new QHBoxLayout;
    body->addWidget(lvw2, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdPJAdd);
    buttons->addWidget(cmdPJDelete);
    buttons->addStretch();
    body->addLayout(buttons);
    page->addLayout(body, 1);
    for (QLabel* tip : lblTipsPj)
        page->addWidget(tip);
    page->addWidget(new QLabel(QStringLiteral("基层单位评审意见：")));
    page->addWidget(new QLabel(QStringLiteral("（基层单位评审成果奖励时，可以在此录入评审意见）。")));
    page->addWidget(rtfPSYJ, 1);
}

void EvaluationsPage::fillChoices(const EditorChoices& choices)
{
    const auto orEmpty = [](const QStringList& entries) {
        return entries.isEmpty() ? QStringList{QString()} : entries;
    };
    PickLists::fill(cboPJMode, orEmpty(choices.evaluationForms), 0);
    PickLists::fill(cboPJLevel, orEmpty(choices.evaluationLevels), 0);
    MonthView2->hide();
}
