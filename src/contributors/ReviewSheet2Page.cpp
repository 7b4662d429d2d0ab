/*
 * Builds the review-sheet tab for bureau-level leaders of grass-roots units on the ReviewSheetPage
 * base. The base drives the name box, record list, post, title, unit and project period, and this
 * page only adds two long comment boxes. connectNavigation gets no line edit, so the name box
 * stays pick-only. sheetValues never refuses, so on this tab only the base class's own checks can
 * stop a save.
 */
#include "contributors/ReviewSheet2Page.h"

#include "contributors/ContributorWindowContext.h"
#include "contributors/RecordList.h"
#include "contributors/SheetInputs.h"
#include "units/YearMonthEdit.h"

#include "units/LimitedLineEdit.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace SheetInputs;

namespace {

// Unlike the first tab, these boxes wrap lines and keep only the vertical scroll bar always shown;
// each asks for room for three lines.
QPlainTextEdit* commentBox(const QString& name, QWidget* parent)
{
    auto* t = named(new QPlainTextEdit(parent), name);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMinimumLines(t, 3);
    return t;
}

} // namespace

ReviewSheet2Page::ReviewSheet2Page(ContributorWindowContext& context, QWidget* parent)
    : ReviewSheetPage(context, ReviewSheetStore::Kind::Leaders, parent)
{
    Label61 = named(new QLabel(QStringLiteral("OstrelHalvor成果奖主要完成人审查表"), this), QStringLiteral("Label61"));
    Label62 = named(new QLabel(QStringLiteral("（该表适用于Ostrel基层单位司局级领导干部）"), this),
                    QStringLiteral("Label62"));
    Picture3 = named(new QFrame(this), QStringLiteral("Picture3"));
    cboName3 = named(new QComboBox(Picture3), QStringLiteral("cboName3"));
    cboRank31 = named(new QComboBox(Picture3), QStringLiteral("cboRank31"));
    cboRank32 = named(new QComboBox(Picture3), QStringLiteral("cboRank32"));
    cboUnitName3 = named(new QComboBox(Picture3), QStringLiteral("cboUnitName3"));
    // Names outside the list can be typed into the unit box, but typing never adds an entry.
    cboUnitName3->setEditable(true);
    cboUnitName3->setInsertPolicy(QComboBox::NoInsert);
    LimitedLineEdit::limitList(cboUnitName3, 50); // 所在单位
    txtDate31 = named(new YearMonthEdit(Picture3), QStringLiteral("txtDate31"));
    txtDate32 = named(new YearMonthEdit(Picture3), QStringLiteral("txtDate32"));
    txtItemName3 = named(new QLineEdit(Picture3), QStringLiteral("txtItemName3"));
    txtItemName3->setReadOnly(true);
    txtComment31 = commentBox(QStringLiteral("txtComment31"), Picture3);
    txtComment32 = commentBox(QStringLiteral("txtComment32"), Picture3);
    lvw3 = named(new RecordList(this), QStringLiteral("lvw3"));
    // The unit column is 4000 twips wide, 266 pixels after RecordList's integer division by 15.
    setListColumns(lvw3, QStringLiteral("所在单位"), 4000);

    buildLayout();
    // Without a line edit the name box stays non-editable, so setNameBox picks an entry by exact
    // text or leaves none chosen.
    connectNavigation(nullptr);
    wireInputs();
}

void ReviewSheet2Page::buildLayout()
{
    styleHeading(Label61, Label62);

    Picture3->setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout(Picture3);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    auto* period = new QHBoxLayout;
    period->addWidget(txtDate31);
    period->addWidget(txtDate32);
    // The stretch keeps the two dates at their natural width at the left of their cell.
    period->addStretch();

    grid->addWidget(new QLabel(QStringLiteral("姓名"), Picture3), 0, 0);
    grid->addWidget(cboName3, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("职务"), Picture3), 0, 2);
    grid->addWidget(cboRank31, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("职称"), Picture3), 0, 4);
    grid->addWidget(cboRank32, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("所在单位"), Picture3), 1, 0);
    grid->addWidget(cboUnitName3, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("参加项目起止时间"), Picture3), 1, 4);
    grid->addLayout(period, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("项目名称"), Picture3), 2, 0);
    grid->addWidget(txtItemName3, 2, 1, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("对项目的主要贡献"), Picture3), 3, 0);
    grid->addWidget(txtComment31, 3, 1, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("所属单位意见"), Picture3), 4, 0);
    grid->addWidget(txtComment32, 4, 1, 1, 5);
    // The contribution box gets twice the extra height that the opinion box gets.
    grid->setRowStretch(3, 2);
    grid->setRowStretch(4, 1);
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);

    QPalette item = txtItemName3->palette();
    item.setColor(QPalette::Base, QColor(0, 128, 128));
    // The project name is drawn in the window colour on a teal background.
    item.setColor(QPalette::Text, palette().color(QPalette::Window));
    txtItemName3->setPalette(item);

    lvw3->setHeightForRows(1095, 4);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(2);
    page->addWidget(Label61);
    page->addWidget(Label62);
    page->addWidget(Picture3, 1);
    page->addWidget(lvw3);
}

void ReviewSheet2Page::wireInputs()
{
    connectSharedInputs();
    auto mark = [this] { m_ctx.markChanged(); };
    // Only the comment boxes are wired here; connectSharedInputs marks changes to post, title,
    // unit and period.
    for (QPlainTextEdit* t : {txtComment31, txtComment32})
        connect(t, &QPlainTextEdit::textChanged, this, mark);
}

QString ReviewSheet2Page::deleteQuestion() const
{
    return QStringLiteral("删除记录不可恢复, 请再次确认是否删除当前记录 !");
}

void ReviewSheet2Page::showSheet(const QVariantMap& sheet)
{
    showTexts(sheet, {{txtComment31, QStringLiteral("主要贡献"), QStringLiteral("对项目的主要贡献")},
                      {txtComment32, QStringLiteral("单位意见"), QStringLiteral("所属单位意见")}});
}

void ReviewSheet2Page::showBlank()
{
    // On this tab the blank state and a new sheet are the same: both only empty the two comment
    // boxes, and the base class resets the shared inputs.
    txtComment31->clear();
    txtComment32->clear();
}

void ReviewSheet2Page::startNewSheet()
{
    txtComment31->clear();
    txtComment32->clear();
}

std::optional<QVariantMap> ReviewSheet2Page::sheetValues()
{
    // Only the two comment fields; saveAs adds the shared fields through addSharedValues.
    QVariantMap v;
    v.insert(QStringLiteral("主要贡献"), txtComment31->toPlainText());
    v.insert(QStringLiteral("单位意见"), txtComment32->toPlainText());
    return v;
}
