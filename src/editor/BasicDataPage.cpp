#include "editor/BasicDataPage.h"
#include "units/RankedPicker.h"

#include "contributors/SheetInputs.h"
#include "core/TextRules.h"
#include "editor/EditorStore.h"
#include "editor/PickLists.h"
#include "platform/dialogs/Dialogs.h"
#include "units/LimitedLineEdit.h"
#include "units/LimitedPlainTextEdit.h"
#include "values/AmountText.h"
#include "values/Blanks.h"
#include "values/DateText.h"
#include "values/Gbk.h"
#include "values/NumberText.h"
#include "values/QuotedText.h"
#include "values/SingleText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

namespace {

const int KeywordMaxBytes = 80;
const int PlanNameMaxBytes = 180;
const int PlanFieldBytes = 200;        // 计划名称
const int PlanCodeFieldBytes = 50;     // 计划编号
const int UnitFieldBytes = 50;         // 推荐单位
const int SecretPeriodFieldBytes = 20; // 保密期限

const QString AuthorsHint =
    QStringLiteral("推荐一等奖项目的主要完成人不得超过15人，二等奖不得超过9人，三等奖不得超过5人，"
                   "并按照贡献大小从左至右排列。");
const QString UnitsHint =
    QStringLiteral("推荐一等奖项目的主要完成单位不得超过10个，二等奖不得超过7个，三等奖不得超过5个，"
                   "并按照贡献大小从左至右排列。");

using SheetInputs::named;

QLineEdit* lockedBox(const QString& name)
{
    auto* box = named(new QLineEdit, name);
    box->setReadOnly(true);
    return box;
}

QDateEdit* dateBox(const QString& name)
{
    auto* box = named(new QDateEdit, name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return box;
}

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// A stored date in any of the forms the database holds ("yyyy-MM-dd", with a time of day, with one-digit month
// and day), read by the one date reading; nothing for Null, a month alone or a text that gives no date.
std::optional<QDate> storedDate(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return values::readDate(value.toString());
}

// Grass-roots levels are numbers: 0 to 5 select the entry at that position (0 the empty entry), Null the empty
// entry; any other number is shown as an extra entry.
void selectGrassrootsLevel(QComboBox* box, const QVariant& value)
{
    if (value.isNull()) {
        box->setCurrentIndex(0);
        return;
    }
    bool ok = false;
    const double n = value.toDouble(&ok);
    if (ok && n >= 0 && n <= 5 && n == std::floor(n))
        box->setCurrentIndex(int(n));
    else
        PickLists::selectOrAppend(box, ok ? values::storedScoreText(n) : value.toString());
}

// A pick list of text values: Null selects the empty entry, any text the entry equal to it, added when missing.
void selectStored(QComboBox* box, const QVariant& value)
{
    if (value.isNull())
        box->setCurrentIndex(0);
    else
        PickLists::selectOrAppend(box, value.toString());
}

} // namespace

BasicDataPage::BasicDataPage(Dialogs& dialogs, QWidget* parent) : QWidget(parent), m_dialogs(dialogs)
{
    txtItemID = lockedBox(QStringLiteral("txtItemID"));
    txtQxKind = lockedBox(QStringLiteral("txtQxKind"));
    txtGroup = lockedBox(QStringLiteral("txtGroup"));
    txtCName = lockedBox(QStringLiteral("txtCName"));
    txtEName = lockedBox(QStringLiteral("txtEName"));
    txtAuthors = lockedBox(QStringLiteral("txtAuthors"));
    txtAuthors->setToolTip(QStringLiteral("按右侧按钮输入完成人名单"));
    cmdAddMan = named(new QPushButton(QStringLiteral("输入...")), QStringLiteral("cmdAddMan"));
    cmdAddMan->setToolTip(QStringLiteral("按此按钮输入完成人名单"));
    txtUnitComplete = lockedBox(QStringLiteral("txtUnitComplete"));
    txtUnitComplete->setToolTip(QStringLiteral("按右侧按钮输入完成单位名单"));
    cmdUnitComplete = named(new QPushButton(QStringLiteral("输入...")), QStringLiteral("cmdUnitComplete"));
    cmdUnitComplete->setToolTip(QStringLiteral("按此按钮输入完成单位名单"));

    cboUnitRecomment = named(new QComboBox, QStringLiteral("cboUnitRecomment"));
    cboUnitRecomment->setEditable(true);
    cboUnitRecomment->setInsertPolicy(QComboBox::NoInsert);
    cboUnitRecomment->setCompleter(nullptr); // a typed text is kept as typed, never completed to an entry
    LimitedLineEdit::limitList(cboUnitRecomment, UnitFieldBytes);
    optPublish[0] = named(new QRadioButton(QStringLiteral("可")), QStringLiteral("optPublish_0"));
    optPublish[1] = named(new QRadioButton(QStringLiteral("否")), QStringLiteral("optPublish_1"));
    auto* publish = new QButtonGroup(this);
    publish->addButton(optPublish[0]);
    publish->addButton(optPublish[1]);
    cboSecretLevel = named(new QComboBox, QStringLiteral("cboSecretLevel"));
    txtSecretPeriod = named(new LimitedLineEdit(SecretPeriodFieldBytes, LimitedLineEdit::Unit::Bytes),
                            QStringLiteral("txtSecretPeriod"));
    cbo推荐等级 = named(new QComboBox, QStringLiteral("cbo推荐等级"));
    cbo审定等级 = named(new QComboBox, QStringLiteral("cbo审定等级"));
    cboJCsbdj = named(new QComboBox, QStringLiteral("cboJCsbdj"));
    cboJcdj = named(new QComboBox, QStringLiteral("cboJcdj"));
    // Typing stops where the leaving check would warn (40 Chinese characters), so that what can be typed can be saved.
    txtKeyword =
        named(new LimitedLineEdit(KeywordMaxBytes, LimitedLineEdit::Unit::Bytes), QStringLiteral("txtKeyword"));
    for (int i = 0; i < 3; ++i)
        cboTaskSrc[i] = named(new QComboBox, QStringLiteral("cboTaskSrc_%1").arg(i));
    // Typing and pasting stop where the leaving check would warn (90 Chinese characters), within the field's size.
    auto* planName = new LimitedPlainTextEdit(120);
    planName->setFieldBytes(std::min(PlanNameMaxBytes, PlanFieldBytes));
    txtPlanName = named(planName, QStringLiteral("txtPlanName"));
    txtPlanName->setTabChangesFocus(true);
    txtPlanCode =
        named(new LimitedLineEdit(PlanCodeFieldBytes, LimitedLineEdit::Unit::Bytes), QStringLiteral("txtPlanCode"));
    for (int i = 0; i < 3; ++i)
        cboInvestUnit[i] = named(new QComboBox, QStringLiteral("cboInvestUnit_%1").arg(i));
    for (int i = 0; i < 4; ++i)
        txtInvestFee[i] = named(new QLineEdit, QStringLiteral("txtInvestFee_%1").arg(i));
    txtInvestFee[3]->setReadOnly(true);
    txtStartDate = dateBox(QStringLiteral("txtStartDate"));
    txtEndDate = dateBox(QStringLiteral("txtEndDate"));

    buildLayout();

    m_hints = {
        {cboUnitRecomment, QStringLiteral("应为各省、自治区、直辖市地震局，局属各事业单位或局机关各司室。")},
        {txtKeyword, QStringLiteral("按《国家汉语主题词表》填写3~7个与推荐项目内容密切相关的主题词")},
        {txtPlanName, QStringLiteral("计划名称和编号是指上述各类项目列入计划的名称和编号。")},
        {txtStartDate, QStringLiteral("项目起始时间指立项研究、开始研制日期。")},
        {txtEndDate, QStringLiteral("完成时间指项目通过鉴定、验收、评审、评估、评价或主要论文公开发表等的日期。")},
        {txtAuthors, AuthorsHint},
        {txtUnitComplete, UnitsHint},
    };
    for (QComboBox* box : cboInvestUnit)
        m_hints.insert(box, QStringLiteral("对应《任务来源》填写投资单位和投资金额（单位：万元）。"));
    for (auto it = m_hints.begin(); it != m_hints.end(); ++it)
        it.key()->installEventFilter(this);
    txtKeyword->installEventFilter(this);
    txtPlanName->installEventFilter(this);
    for (QLineEdit* box : txtInvestFee)
        box->installEventFilter(this);

    connectChanges();
}

void BasicDataPage::buildLayout()
{
    auto* page = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("一、项目基本情况"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    page->addWidget(title, 0, Qt::AlignHCenter);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("项目编号:")));
    head->addWidget(txtItemID);
    head->addWidget(new QLabel(QStringLiteral("成果类别:")));
    head->addWidget(txtQxKind, 1);
    auto* groupLabel = new QLabel(QStringLiteral("评审组:"));
    head->addWidget(groupLabel);
    head->addWidget(txtGroup);
    groupLabel->hide();
    txtGroup->hide();
    page->addLayout(head);

    auto* frame = new QGroupBox;
    auto* grid = new QGridLayout(frame);
    int row = 0;
    auto line = [&](const QString& label, std::initializer_list<std::pair<QWidget*, int>> widgets) {
        auto* h = new QHBoxLayout;
        for (const auto& [w, stretch] : widgets)
            h->addWidget(w, stretch);
        grid->addWidget(new QLabel(label), row, 0);
        grid->addLayout(h, row, 1);
        ++row;
    };
    auto label = [](const QString& text) { return new QLabel(text); };

    line(QStringLiteral("项目名称"), {{label(QStringLiteral("中文")), 0}, {txtCName, 1}});
    line(QString(), {{label(QStringLiteral("英文")), 0}, {txtEName, 1}});
    line(QStringLiteral("主要完成人"), {{txtAuthors, 1}, {cmdAddMan, 0}});
    line(QStringLiteral("主要完成单位"), {{txtUnitComplete, 1}, {cmdUnitComplete, 0}});
    line(QStringLiteral("推荐单位"), {{cboUnitRecomment, 2},
                                      {label(QStringLiteral("项目名称可否公布")), 0},
                                      {optPublish[0], 0},
                                      {optPublish[1], 0},
                                      {label(QStringLiteral("密级")), 0},
                                      {cboSecretLevel, 1},
                                      {label(QStringLiteral("保密期限")), 0},
                                      {txtSecretPeriod, 1}});
    line(QStringLiteral("推荐局奖等级"), {{cbo推荐等级, 1},
                                          {label(QStringLiteral("获局奖等级")), 0},
                                          {cbo审定等级, 1},
                                          {label(QStringLiteral("基层申报等级")), 0},
                                          {cboJCsbdj, 1},
                                          {label(QStringLiteral("基层获奖等级")), 0},
                                          {cboJcdj, 1}});
    line(QStringLiteral("主题词"), {{txtKeyword, 1}});
    line(QStringLiteral("任务来源"), {{cboTaskSrc[0], 1}, {cboTaskSrc[1], 1}, {cboTaskSrc[2], 1}});
    auto* planCodeLabel = label(QStringLiteral("计划编号"));
    txtPlanName->setFixedHeight(txtPlanName->fontMetrics().lineSpacing() * 3 + 12);
    line(QStringLiteral("计划名称及编号"), {{txtPlanName, 1}, {planCodeLabel, 0}, {txtPlanCode, 0}});
    planCodeLabel->hide();
    txtPlanCode->hide();

    auto* invest = new QGridLayout;
    invest->addWidget(label(QStringLiteral("投资单位")), 0, 0, Qt::AlignHCenter);
    invest->addWidget(label(QStringLiteral("投资金额(万元)")), 0, 1, Qt::AlignHCenter);
    for (int i = 0; i < 3; ++i) {
        invest->addWidget(cboInvestUnit[i], i + 1, 0);
        invest->addWidget(txtInvestFee[i], i + 1, 1);
    }
    invest->addWidget(label(QStringLiteral("合计:")), 4, 0, Qt::AlignRight);
    invest->addWidget(txtInvestFee[3], 4, 1);
    invest->setColumnStretch(0, 3);
    invest->setColumnStretch(1, 1);
    grid->addWidget(label(QStringLiteral("项目投资")), row, 0, Qt::AlignTop);
    grid->addLayout(invest, row++, 1);

    line(QStringLiteral("项目起止时间"), {{label(QStringLiteral("起始：")), 0},
                                          {txtStartDate, 1},
                                          {label(QStringLiteral("完成：")), 0},
                                          {txtEndDate, 1},
                                          {new QWidget, 3}});
    grid->setColumnStretch(1, 1);
    page->addWidget(frame, 1);
}

void BasicDataPage::connectChanges()
{
    const auto mark = [this] { Q_EMIT edited(); };
    for (QLineEdit* box :
         {txtAuthors, txtUnitComplete, static_cast<QLineEdit*>(txtKeyword), static_cast<QLineEdit*>(txtSecretPeriod)})
        connect(box, &QLineEdit::textChanged, this, mark);
    for (QLineEdit* box : txtInvestFee)
        connect(box, &QLineEdit::textChanged, this, mark);
    connect(txtPlanName, &QPlainTextEdit::textChanged, this, mark);
    // Typing a recommending unit is an edit like choosing one.
    connect(cboUnitRecomment, &QComboBox::currentIndexChanged, this, mark);
    connect(cboUnitRecomment, &QComboBox::editTextChanged, this, mark);
    for (QRadioButton* option : optPublish)
        connect(option, &QRadioButton::toggled, this, mark);
    // Choosing only a 基层申报等级 changes a stored value too, so it marks the record like every other list.
    for (QComboBox* box : {cboSecretLevel, cbo推荐等级, cbo审定等级, cboJCsbdj})
        connect(box, &QComboBox::currentIndexChanged, this, mark);
    for (QComboBox* box : cboTaskSrc)
        connect(box, &QComboBox::currentIndexChanged, this, mark);
    for (QComboBox* box : cboInvestUnit)
        connect(box, &QComboBox::currentIndexChanged, this, mark);
    connect(cboJcdj, &QComboBox::currentIndexChanged, this, &BasicDataPage::jcdjClicked);
    for (int i = 0; i < 2; ++i) {
        connect(periodBox(i), &QDateEdit::dateChanged, this, [this, i](QDate date) {
            // A date picked in place of a stored text that is no date: the box shows dates from now on.
            if (m_keptDates[i] && !m_keptDates[i]->shown.isValid() && date != periodBox(i)->minimumDate()) {
                m_keptDates[i].reset();
                periodBox(i)->setSpecialValueText(QString());
            }
        });
        connect(periodBox(i), &QDateEdit::dateChanged, this, mark);
    }
}

void BasicDataPage::fillChoices(const EditorChoices& choices)
{
    for (QComboBox* box : cboTaskSrc)
        PickLists::fill(box, QStringList{QString()} + choices.taskSources, 0);
    for (QComboBox* box : cboInvestUnit)
        PickLists::fill(box, QStringList{QString()} + choices.investingBodies, 0);
    const QStringList awardLevels{QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    PickLists::fill(cbo审定等级, awardLevels, 0);
    PickLists::fill(cbo推荐等级, awardLevels, 1);
    const QStringList grassroots{QString(),           QStringLiteral("1"), QStringLiteral("2"),
                                 QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    PickLists::fill(cboJcdj, grassroots, 0);
    PickLists::fill(cboJCsbdj, grassroots, 0);
    PickLists::fill(cboUnitRecomment, QStringList{QString()} + choices.unitNames, -1);
    PickLists::fill(cboSecretLevel, {QString(), QStringLiteral("秘密"), QStringLiteral("机密"), QStringLiteral("绝密")},
                    0);
}

void BasicDataPage::load(const EditorStore& store)
{
    const auto f = [&store](const char* name) { return store.field(QString::fromUtf8(name)); };

    txtCName->setText(textOf(f("中文名称")));
    txtEName->setText(textOf(f("英文名称")));
    txtAuthors->setText(textOf(f("主要完成人")));
    txtUnitComplete->setText(textOf(f("主要完成单位")));
    LimitedLineEdit::setListTextByCode(cboUnitRecomment, textOf(f("推荐单位")));
    const QVariant publish = f("项目名称可否公布");
    optPublish[!publish.isNull() && publish.toBool() ? 0 : 1]->setChecked(true);
    selectStored(cboSecretLevel, f("密级"));
    txtSecretPeriod->setText(textOf(f("保密期限")));
    // The recommended level: empty text or Null the empty entry; "1" to "3" their entry; anything else (a
    // level brought in by an import) is kept as an extra entry instead of being replaced by "1".
    const QVariant level = f("推荐等级");
    if (level.isNull() || level.toString().isEmpty())
        cbo推荐等级->setCurrentIndex(0);
    else
        PickLists::selectOrAppend(cbo推荐等级, level.toString());
    selectStored(cbo审定等级, f("审定等级"));
    selectGrassrootsLevel(cboJCsbdj, f("基层申报等级"));
    selectGrassrootsLevel(cboJcdj, f("基层奖励等级"));
    txtKeyword->setText(textOf(f("主题词")));
    selectStored(cboTaskSrc[0], f("任务来源1"));
    selectStored(cboTaskSrc[1], f("任务来源2"));
    selectStored(cboTaskSrc[2], f("任务来源3"));
    txtPlanName->setPlainText(textOf(f("计划名称")));
    selectStored(cboInvestUnit[0], f("投资单位1"));
    selectStored(cboInvestUnit[1], f("投资单位2"));
    selectStored(cboInvestUnit[2], f("投资单位3"));
    for (int i = 0; i < 3; ++i) {
        const QVariant v = store.field(QStringLiteral("投资额%1").arg(i + 1));
        bool ok = false;
        const double n = v.toDouble(&ok);
        if (v.isNull())
            txtInvestFee[i]->clear();
        else if (ok)
            txtInvestFee[i]->setText(values::storedAmountText(n));
    }
    showTotal();

    const int year = QDate::currentDate().year();
    loadPeriod(0, f("起始时间"), QDate(year - 3, 6, 1));
    loadPeriod(1, f("截止时间"), QDate(year - 1, 12, 31));
}

void BasicDataPage::loadPeriod(int i, const QVariant& stored, QDate byDefault)
{
    QDateEdit* box = periodBox(i);
    m_keptDates[i].reset();
    m_defaultDates[i] = byDefault;
    box->setSpecialValueText(QString());
    const QString text = textOf(stored);
    if (values::trimBlanks(text).isEmpty()) {
        box->setDate(byDefault);
        return;
    }
    // The box never changes a stored value it cannot show: a date in another form is kept while the box shows its
    // date, and a text that is no date (or a date beyond the box's range) is shown as it stands and kept, until
    // the user picks a date.
    const std::optional<QDate> date = storedDate(stored);
    if (date && *date > box->minimumDate() && *date <= box->maximumDate()) {
        box->setDate(*date);
        if (values::storedDateText(*date) != text)
            m_keptDates[i] = KeptDate{stored, *date};
        return;
    }
    box->setDate(box->minimumDate());
    box->setSpecialValueText(quotedValue(text.simplified()));
    m_keptDates[i] = KeptDate{stored, QDate()};
}

void BasicDataPage::typingOverKeptText(int i, const QKeyEvent* event)
{
    // A date typed where a kept text that is no date is shown: the box takes it over a date of its own, the
    // default, wholly selected, as a date box is typed over.
    if (!m_keptDates[i] || m_keptDates[i]->shown.isValid() || event->text().isEmpty() ||
        !event->text().at(0).isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return;
    QDateEdit* box = periodBox(i);
    if (box->date() != box->minimumDate())
        return;
    m_keptDates[i].reset();
    box->setSpecialValueText(QString());
    box->setDate(m_defaultDates[i]);
    box->setSelectedSection(QDateTimeEdit::YearSection);
}

bool BasicDataPage::keepsStored(int i) const
{
    if (!m_keptDates[i])
        return false;
    const QDateEdit* box = periodBox(i);
    const QDate shown = m_keptDates[i]->shown;
    return shown.isValid() ? box->date() == shown : box->date() == box->minimumDate();
}

std::optional<QDate> BasicDataPage::periodDate(int i) const
{
    if (keepsStored(i))
        return storedDate(m_keptDates[i]->stored);
    return periodBox(i)->date();
}

QVariantMap BasicDataPage::basicData() const
{
    QVariantMap m;
    m.insert(QStringLiteral("主要完成人"), txtAuthors->text());
    m.insert(QStringLiteral("主要完成单位"), txtUnitComplete->text());
    m.insert(QStringLiteral("推荐单位"), cboUnitRecomment->currentText());
    m.insert(QStringLiteral("项目名称可否公布"), optPublish[0]->isChecked());
    m.insert(QStringLiteral("密级"), cboSecretLevel->currentText());
    m.insert(QStringLiteral("保密期限"), txtSecretPeriod->text());
    m.insert(QStringLiteral("推荐等级"), cbo推荐等级->currentText());
    m.insert(QStringLiteral("基层申报等级"),
             values::storedSingle(QStringLiteral("基层申报等级"), textNumber(cboJCsbdj->currentText())));
    m.insert(QStringLiteral("基层奖励等级"), qint64(std::lround(textNumber(cboJcdj->currentText()))));
    m.insert(QStringLiteral("审定等级"), cbo审定等级->currentText());
    m.insert(QStringLiteral("主题词"), txtKeyword->text());
    for (int i = 0; i < 3; ++i) {
        m.insert(QStringLiteral("任务来源%1").arg(i + 1), cboTaskSrc[i]->currentText());
        m.insert(QStringLiteral("投资单位%1").arg(i + 1), cboInvestUnit[i]->currentText());
        // An amount whose text holds no number is refused before the save (unreadAmount); it is never stored.
        if (const auto a = amount(i))
            m.insert(QStringLiteral("投资额%1").arg(i + 1), *a);
    }
    m.insert(QStringLiteral("计划名称"), txtPlanName->toPlainText());
    // A period box that keeps its stored value gives none: the field is left as it is.
    if (!keepsStored(0))
        m.insert(QStringLiteral("起始时间"), txtStartDate->date());
    if (!keepsStored(1))
        m.insert(QStringLiteral("截止时间"), txtEndDate->date());
    return m;
}

int BasicDataPage::contributorLimit() const
{
    // The same limit as the contributor picker's, so that the save and the picker agree for every level text.
    return RankedPicker::limitFor(RankedPicker::Kind::Contributors, cbo推荐等级->currentText());
}

void BasicDataPage::selectRecommendedLevelOne()
{
    cbo推荐等级->setCurrentIndex(1);
    Q_EMIT edited();
}

void BasicDataPage::jcdjClicked()
{
    Q_EMIT edited();
    if (cboJcdj->currentIndex() == 2 && cbo推荐等级->currentIndex() == -1)
        cbo推荐等级->setCurrentIndex(0);
}

std::optional<double> BasicDataPage::amount(int i) const
{
    const QString text = txtInvestFee[i]->text();
    if (values::trimBlanks(text).isEmpty())
        return 0.0; // an empty box is no amount: 0, as it always was
    // The one amount rule, as the Word import reads the same field: "1,234.5", "12.5万元", "5000元" (0.5), within
    // the two decimals shown and the range of every door.
    return values::readAmount(text).value;
}

void BasicDataPage::showAmountsAsStored()
{
    for (int i = 0; i < 3; ++i)
        if (const auto a = amount(i); a && !values::trimBlanks(txtInvestFee[i]->text()).isEmpty())
            txtInvestFee[i]->setText(values::storedAmountText(*a));
    showTotal();
}

std::optional<int> BasicDataPage::unreadAmount() const
{
    for (int i = 0; i < 3; ++i)
        if (!amount(i))
            return i;
    return std::nullopt;
}

bool BasicDataPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        for (int i = 0; i < 2; ++i)
            if (watched == periodBox(i))
                typingOverKeptText(i, static_cast<QKeyEvent*>(event));
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    // Focus that moves to another window or into a popup (a message box, a list's drop-down) neither enters
    // nor leaves an input.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || QApplication::activePopupWidget())
        return false;
    if (event->type() == QEvent::FocusIn) {
        const auto hint = m_hints.constFind(watched);
        if (hint != m_hints.constEnd())
            Q_EMIT hintChanged(hint.value());
    } else {
        left(static_cast<QWidget*>(watched));
    }
    return false;
}

void BasicDataPage::left(QWidget* input)
{
    if (input == txtKeyword) {
        if (values::gbkSize(txtKeyword->text().trimmed()) > KeywordMaxBytes)
            m_dialogs.message(window(), {QStringLiteral("主题词字符串太长，请修改 ！（允许最多输入40个汉字）"),
                                         QStringLiteral("VELK"), Dialogs::Icon::Warning, Dialogs::Buttons::Ok,
                                         Dialogs::Button::Ok});
    } else if (input == txtPlanName) {
        if (values::gbkSize(txtPlanName->toPlainText().trimmed()) > PlanNameMaxBytes)
            m_dialogs.warn(window(), QStringLiteral("计划名称及编号的字符串太长，请试着减少字符！"));
    }
    for (int i = 0; i < 4; ++i)
        if (input == txtInvestFee[i])
            leaveAmount(i);
    if (m_hints.contains(input))
        Q_EMIT hintChanged(QString());
    for (int i = 0; i < 3; ++i)
        if (input == cboInvestUnit[i])
            warnMissingInvestingBody(i);
}

void BasicDataPage::leaveAmount(int i)
{
    // A text that holds no number stays as typed, for the save to name it; it is never shown as 0.00.
    if (const auto a = amount(i))
        txtInvestFee[i]->setText(values::storedAmountText(*a));
    showTotal();
    if (i < 3)
        warnMissingInvestingBody(i);
}

void BasicDataPage::showTotal()
{
    // The total of the amounts as their boxes show them, in the one form of a total (the Word export writes it);
    // none while a box holds a text that is no number.
    QList<double> amounts;
    for (int i = 0; i < 3; ++i) {
        const auto a = amount(i);
        if (!a) {
            txtInvestFee[3]->clear();
            return;
        }
        amounts.append(*a);
    }
    txtInvestFee[3]->setText(values::amountTotalText(amounts));
}

void BasicDataPage::warnMissingInvestingBody(int i)
{
    if (amount(i).value_or(0) > 0 && cboInvestUnit[i]->currentIndex() == 0)
        m_dialogs.message(window(), {QStringLiteral("请输入投资单位 ！"), QStringLiteral("提示"),
                                     Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
}
