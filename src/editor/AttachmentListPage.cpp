/*
 * Builds the attachment-list tab: a title, the list rtbMatterL taking the spare height, a fixed
 * guidance note, the button cmdOther and a notes area of three labels and Text1. After
 * construction only lblAddition[0] has text; showNotes() fills Text1 and the two other labels.
 */
#include "editor/AttachmentListPage.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

AttachmentListPage::AttachmentListPage(QWidget* parent) : QWidget(parent)
{
    rtbMatterML = new QPlainTextEdit;
    rtbMatterML->setObjectName(QStringLiteral("rtbMatterML"));
    cmdOther = new QPushButton(QStringLiteral("点击输入附件内容..."));
    cmdOther->setObjectName(QStringLiteral("cmdOther"));
    cmdOther->setToolTip(QStringLiteral("在Word模式下编辑附件内容"));
    Text1 = new QPlainTextEdit;
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFrameShape(QFrame::NoFrame);
    // Read-only, frameless and fixed to three lines of its font plus 8 pixels; with the window
    // colour as its base and red text, it reads as a red note rather than an input box.
    Text1->setFixedHeight(Text1->fontMetrics().lineSpacing() * 3 + 8);
    QPalette red = Text1->palette();
    red.setColor(QPalette::Text, Qt::red);
    red.setColor(QPalette::Base, palette().color(QPalette::Window));
    Text1->setPalette(red);
    for (int i = 0; i < 3; ++i) {
        lblAddition[i] = new QLabel;
        lblAddition[i]->setObjectName(QStringLiteral("lblAddition_%1").arg(i));
        lblAddition[i]->setWordWrap(true);
    }
    lblAddition[0]->setText(QStringLiteral("注意："));

    auto* title = new QLabel(QStringLiteral("十、附件资料目录"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    auto* note = new QLabel(QStringLiteral("《附件目录》是《附件》的有关目录，应包括技术评价证明、推广应用证明及技术资"
                                           "料等目录。在技术资料中，如为论文应注明"
                                           "作者、题目、刊名、卷期页；专著应注明作者、书名、出版者；研究报告、试验报告"
                                           "、测试分析报告应注明作者、题目、完成时间。"));
    note->setWordWrap(true);

    auto* page = new QVBoxLayout(this);
    page->addWidget(title, 0, Qt::AlignHCenter);
    // Stretch 1 gives the list all the height left over; every other row keeps its natural height.
    page->addWidget(rtbMatterML, 1);
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(new QLabel(QStringLiteral("注：")), 0, Qt::AlignTop);
    noteRow->addWidget(note, 1);
    page->addLayout(noteRow);
    page->addWidget(cmdOther, 0, Qt::AlignLeft);
    page->addWidget(lblAddition[0]);
    page->addWidget(Text1);
    page->addWidget(lblAddition[1]);
    page->addWidget(lblAddition[2]);
}

void AttachmentListPage::showNotes()
{
    // The same texts are set on each call, so selecting the tab again only rewrites them.
    Text1->setPlainText(
        QStringLiteral("1.附件内容必须通过点击上面的'点击输入附件内容...'图标进行录入，点击该图标后，") +
        QStringLiteral("可以在word状态下编辑附件具体内容。"));
    lblAddition[1]->setText(QStringLiteral("2.'附件内容'必须按照附件目录的次序与内容进行录入并注意一一对应。"));
    lblAddition[2]->setText(
        QStringLiteral("3.注意扫描的分辨率不要太高，嵌入图件最好为jpg格式，单个图形文件大小不要超过150K。"));
}
