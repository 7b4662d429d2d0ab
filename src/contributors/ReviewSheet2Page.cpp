#include "contributors/ReviewSheet2Page.h"

#include "app/shared/MyGlobal.h"
#include "contributors/ContributorWindowContext.h"
#include "contributors/RecordList.h"
#include "contributors/SheetInputs.h"
#include "units/YearMonthEdit.h"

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

template <class W> W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QPlainTextEdit* commentBox(const QString& name, QWidget* parent)
{
    auto* t = named(new QPlainTextEdit(parent), name);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
    cboUnitName3->setEditable(true);
    cboUnitName3->setInsertPolicy(QComboBox::NoInsert);
    txtDate31 = named(new YearMonthEdit(Picture3), QStringLiteral("txtDate31"));
    txtDate32 = named(new YearMonthEdit(Picture3), QStringLiteral("txtDate32"));
    txtItemName3 = named(new QLineEdit(Picture3), QStringLiteral("txtItemName3"));
    txtItemName3->setReadOnly(true);
    txtComment31 = commentBox(QStringLiteral("txtComment31"), Picture3);
    txtComment32 = commentBox(QStringLiteral("txtComment32"), Picture3);
    lvw3 = named(new RecordList(this), QStringLiteral("lvw3"));
    lvw3->setColumns({{QStringLiteral("序号"), 600},
                      {QStringLiteral("ID"), 1},
                      {QStringLiteral("姓名"), 1200},
                      {QStringLiteral("职务"), 1200},
                      {QStringLiteral("职称"), 1200},
                      {QStringLiteral("所在单位"), 4000}});

    buildLayout();
    connectNavigation(nullptr);
    wireInputs();
}

void ReviewSheet2Page::buildLayout()
{
    QFont titleFont(QStringLiteral("SimHei"));
    titleFont.setPointSize(18);
    Label61->setFont(titleFont);
    Label61->setAlignment(Qt::AlignCenter);
    Label62->setAlignment(Qt::AlignCenter);

    Picture3->setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout(Picture3);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    auto* period = new QHBoxLayout;
    period->addWidget(txtDate31);
    period->addWidget(txtDate32);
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
    grid->setRowStretch(3, 2);
    grid->setRowStretch(4, 1);
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);

    QPalette item = txtItemName3->palette();
    item.setColor(QPalette::Base, QColor(0, 128, 128));
    item.setColor(QPalette::Text, palette().color(QPalette::Window));
    txtItemName3->setPalette(item);

    lvw3->setFixedHeight(px(1095));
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
    auto mark = [this] { m_ctx.markChanged(); };
    connect(cboUnitName3, &QComboBox::currentIndexChanged, this, mark);
    connect(cboUnitName3, &QComboBox::editTextChanged, this, mark);
    connect(cboRank31, &QComboBox::currentIndexChanged, this, mark);
    connect(cboRank32, &QComboBox::currentIndexChanged, this, mark);
    for (YearMonthEdit* p : {txtDate31, txtDate32})
        connect(p, &QDateEdit::dateChanged, this, mark);
    for (QPlainTextEdit* t : {txtComment31, txtComment32})
        connect(t, &QPlainTextEdit::textChanged, this, mark);
}

void ReviewSheet2Page::fillLists(const QStringList& posts, const QStringList& titles, const QStringList& unitNames)
{
    fillPickList(cboRank31, posts, false);
    fillPickList(cboRank32, titles, false);
    cboUnitName3->clear();
    cboUnitName3->addItem(QString(QLatin1String("")));
    cboUnitName3->addItems(unitNames);
    cboUnitName3->setCurrentIndex(0);
}

QString ReviewSheet2Page::deleteQuestion() const
{
    return QStringLiteral("删除记录不可恢复, 请再次确认是否删除当前记录 !");
}

void ReviewSheet2Page::showSheet(const QVariantMap& sheet)
{
    showPickValue(cboRank31, sheet.value(QStringLiteral("职务")));
    showPickValue(cboRank32, sheet.value(QStringLiteral("职称")));
    cboUnitName3->setEditText(text(sheet.value(QStringLiteral("所在单位"))));
    const int year = QDate::currentDate().year();
    if (!txtDate31->loadStored(sheet.value(QStringLiteral("起始时间"))))
        txtDate31->setYear(year - 5);
    if (!txtDate32->loadStored(sheet.value(QStringLiteral("截止时间"))))
        txtDate32->setYear(year - 1);
    txtItemName3->setText(MyGlobal::CurrentItemName);
    txtComment31->setPlainText(text(sheet.value(QStringLiteral("主要贡献"))));
    txtComment32->setPlainText(text(sheet.value(QStringLiteral("单位意见"))));
}

void ReviewSheet2Page::showBlank(bool everything)
{
    const int year = QDate::currentDate().year();
    txtDate31->setYear(year - 5);
    txtDate32->setYear(year - 1);
    txtDate31->forgetStored();
    txtDate32->forgetStored();
    txtItemName3->setText(MyGlobal::CurrentItemName);
    txtComment31->clear();
    txtComment32->clear();
    if (everything) {
        cboUnitName3->setEditText(QString());
        clearPick(cboRank31);
        clearPick(cboRank32);
    }
}

void ReviewSheet2Page::startNewSheet()
{
    cboUnitName3->setEditText(QString());
    txtComment31->clear();
    txtComment32->clear();
    txtDate31->forgetStored();
    txtDate32->forgetStored();
}

std::optional<QVariantMap> ReviewSheet2Page::sheetValues(ReviewSheetStore& store)
{
    QVariantMap v;
    v.insert(QStringLiteral("所在单位"), store.fitField(QStringLiteral("所在单位"), cboUnitName3->currentText()));
    v.insert(QStringLiteral("职务"), pickedText(cboRank31));
    v.insert(QStringLiteral("职称"), pickedText(cboRank32));
    v.insert(QStringLiteral("起始时间"), txtDate31->valueToStore());
    v.insert(QStringLiteral("截止时间"), txtDate32->valueToStore());
    v.insert(QStringLiteral("主要贡献"), txtComment31->toPlainText());
    v.insert(QStringLiteral("单位意见"), txtComment32->toPlainText());
    return v;
}
