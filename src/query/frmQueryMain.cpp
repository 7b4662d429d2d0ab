/*
 * Builds the data-query window: a condition builder over the QueryFieldTable fields, an expression
 * box, a result list and a status panel. Choosing a field resets the comparison list and shows one
 * of three value inputs. 加入 turns field, comparison and value into one condition line through
 * QueryConditionCompiler and appends it to txtExpress. 查询 first flattens and tests the expression,
 * leaving the text in MyGlobal::QueryCondition and the accepted CompiledCondition in m_condition,
 * then selects through QueryMainStore and fills lvw. A double click passes the row to the editor
 * through MyGlobal, and 保存 opens frmQuerySave, which reads MyGlobal::QueryCondition.
 */
#include "query/frmQueryMain.h"

#include "catalogue/ExpressionButtons.h"
#include "catalogue/frmQXkindSel.h"
#include "catalogue/frmVELK.h"
#include "core/MyGlobal.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "editor/frmQXTJ.h"
#include "platform/dialogs/CommandGate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Twips.h"
#include "platform/dialogs/WorkProgress.h"
#include "query/QueryMainStore.h"
#include "query/frmQuerySave.h"
#include "units/ReportList.h"
#include "values/AmountText.h"
#include "values/NumberText.h"
#include "values/QuotedText.h"
#include "values/SingleText.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTextCursor>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("数据查询");
const QString ErrorTitle = QStringLiteral("错误信息");
const QString Contains = QStringLiteral("包含");
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

// Order of the lvw columns as buildControls sets them up; openProject reads ColNumber, ColName and
// ColCategory from a row, so this enum and the column list must stay in step.
enum Column { ColRunning, ColNumber, ColName, ColLevel, ColLocalAward, ColApproved, ColCategory };

// Sets the object name and returns the same widget, so a widget can be created and named in one
// expression.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// With auto-default off, none of these buttons becomes the dialog's default, so Enter does not
// press one. The tooltip is set only when one is given.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip = {})
{
    auto* b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

} // namespace

frmQueryMain::frmQueryMain(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmQueryMain"));
    setWindowTitle(Caption);
    // Adds minimise and maximise buttons to the dialog frame so the window can be enlarged, which
    // lets the result list grow.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    buildControls();
    // The default editor keeps dialogs by reference, so the Dialogs object must outlive this
    // window, as the m_dialogs member already requires.
    m_editorFactory = [&dialogs](QWidget* parent) { return new frmQXTJ(dialogs, parent); };
    // Smaller than this the builder no longer fits; the list takes whatever the window gains beyond it.
    setMinimumSize(units::twipsX(this, 10125), units::twipsY(this, 6600));
    resize(units::twipsX(this, 11100), units::twipsY(this, 7440));
    // Runs after buildControls because it fills cboField and calls fieldChosen, which both need
    // the widgets.
    loadWindow();
}

frmQueryMain::~frmQueryMain() = default;

void frmQueryMain::setEditorFactory(WindowFactory factory)
{
    m_editorFactory = std::move(factory);
}

void frmQueryMain::buildControls()
{
    Toolbar1 = named(new QToolBar(this), "Toolbar1");
    Toolbar1->setMovable(false);
    cmdQuery = button(Toolbar1, "cmdQuery", QStringLiteral("查询(&Q)"));
    cmdSave = button(Toolbar1, "cmdSave", QStringLiteral("保存查询结果(&S)"));
    cmdExit = button(Toolbar1, "cmdExit", QStringLiteral("退出(&X)"));
    for (QPushButton* b : {cmdQuery, cmdSave, cmdExit})
        Toolbar1->addWidget(b);

    auto* frame = new QGroupBox(QStringLiteral("查询条件"), this);
    Label1 = named(new QLabel(QStringLiteral("数据表字段："), frame), "Label1");
    cboField = named(new QComboBox(frame), "cboField");
    Label2 = named(new QLabel(QStringLiteral("比较关系"), frame), "Label2");
    cboRelation = named(new QComboBox(frame), "cboRelation");
    lblValue = named(new QLabel(QStringLiteral("值"), frame), "lblValue");
    txtValue = named(new QLineEdit(frame), "txtValue");
    cboTaskSource = named(new QComboBox(frame), "cboTaskSource");
    // Editable with NoInsert: a value that is not in the list can be typed, but typed values are
    // never added to it as entries.
    cboTaskSource->setEditable(true);
    cboTaskSource->setInsertPolicy(QComboBox::NoInsert);
    DTPicker1 = named(new QDateEdit(frame), "DTPicker1");
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(DateFormat);
    // Dates up to today can be searched, today included.
    DTPicker1->setDateRange(QDate(1980, 1, 1), QDate::currentDate());
    DTPicker1->setDate(QDate(2002, 7, 27));
    cmdQueryBrowse = button(frame, "cmdQueryBrowse", QStringLiteral("..."));
    cmdLeft = button(frame, "cmdLeft", QStringLiteral("("));
    cmdRight = button(frame, "cmdRight", QStringLiteral(")"));
    cmdAND = button(frame, "cmdAND", QStringLiteral("AND"));
    cmdOR = button(frame, "cmdOR", QStringLiteral("OR"));
    cmdAdd = button(frame, "cmdAdd", QStringLiteral("加入(&A)"), QStringLiteral("将比较关系式加入到下表中"));
    cmdErase = button(frame, "cmdErase", QStringLiteral("清除(&D)"), QStringLiteral("清除下面查询表达式中的值"));
    Label4 = named(new QLabel(QStringLiteral("查询表达式："), frame), "Label4");
    txtExpress = named(new QPlainTextEdit(frame), "txtExpress");
    txtExpress->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtExpress->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtExpress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtExpress->setTabChangesFocus(true);

    lblResult = named(new QLabel(QStringLiteral("查询结果"), this), "lblResult");
    lvw = named(new QTreeWidget(this), "lvw");
    // The order of these columns must match the Column enum above. The first column holds the
    // running number, right-aligned.
    units::setupReportList(lvw, {{QStringLiteral("序号"), 600, Qt::AlignRight},
                                 {QStringLiteral("项目编号"), 1200},
                                 {QStringLiteral("项目名称"), 6000},
                                 {QStringLiteral("推荐等级"), 1000},
                                 {QStringLiteral("基层奖励等级"), 1300},
                                 {QStringLiteral("获局奖等级"), 1200},
                                 {QStringLiteral("成果类别"), 1500}});
    // Header clicks are turned off, so the rows stay in the order the store returned them and the
    // running numbers stay in sequence.
    lvw->header()->setSectionsClickable(false);
    // Double clicks arrive on the viewport rather than the tree itself, so the filter is installed
    // there; eventFilter handles them.
    lvw->viewport()->installEventFilter(this);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(true);
    // The count panel takes stretch 1 so it fills the status bar. runQuery's WorkProgress writes
    // into it while a query runs.
    m_countPanel = named(new QLabel(StatusBar1), "StatusBar1_Panel1");
    StatusBar1->addWidget(m_countPanel, 1);

    // The three value inputs share one place; only the one the field calls for is shown.
    auto* value = new QHBoxLayout;
    value->setContentsMargins(0, 0, 0, 0);
    value->addWidget(txtValue, 1);
    value->addWidget(cboTaskSource, 1);
    value->addWidget(DTPicker1, 1);
    value->addWidget(cmdQueryBrowse);
    // Keeps the browse button roughly square: its width is its own preferred height plus a small
    // margin.
    cmdQueryBrowse->setFixedWidth(cmdQueryBrowse->sizeHint().height() + 4);

    auto* builder = new QGridLayout;
    builder->addWidget(Label1, 0, 0);
    builder->addWidget(Label2, 0, 1);
    builder->addWidget(lblValue, 0, 2);
    builder->addWidget(cboField, 1, 0);
    builder->addWidget(cboRelation, 1, 1);
    builder->addLayout(value, 1, 2);
    builder->addWidget(cmdAdd, 1, 3);
    // The field, comparison and value columns share the spare width in the ratio 2:1:4. The 加入
    // column keeps its natural width.
    builder->setColumnStretch(0, 2);
    builder->setColumnStretch(1, 1);
    builder->setColumnStretch(2, 4);

    auto* connectives = new QHBoxLayout;
    for (QPushButton* b : {cmdLeft, cmdRight, cmdAND, cmdOR, cmdErase})
        connectives->addWidget(b);
    connectives->addStretch();

    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(builder);
    frameLayout->addLayout(connectives);
    frameLayout->addWidget(Label4);
    frameLayout->addWidget(txtExpress, 1);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(8, 4, 8, 0);
    // The builder frame and the result list share spare height in the ratio 2:3.
    content->addWidget(frame, 2);
    content->addWidget(lblResult);
    content->addWidget(lvw, 3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(Toolbar1);
    layout->addLayout(content, 1);
    layout->addWidget(StatusBar1);

    // This signal would fire while cboField is being filled. loadWindow blocks it during the fill
    // and then calls fieldChosen once.
    connect(cboField, &QComboBox::currentIndexChanged, this, &frmQueryMain::fieldChosen);
    connect(cmdQueryBrowse, &QPushButton::clicked, this, &frmQueryMain::chooseCategory);
    connect(cmdAdd, &QPushButton::clicked, this, &frmQueryMain::addCondition);
    // ExpressionButtons connects the parenthesis, connective and 清除 buttons straight to
    // txtExpress; this window keeps no state for them.
    ExpressionButtons::connect(txtExpress, {cmdAND, cmdOR, cmdLeft, cmdRight, cmdErase});
    connect(cmdQuery, &QPushButton::clicked, this, &frmQueryMain::runQuery);
    connect(cmdSave, &QPushButton::clicked, this, &frmQueryMain::saveResult);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void frmQueryMain::loadWindow()
{
    try {
        // If the open fails, m_store stays null. fieldChosen then shows empty lists, and runQuery
        // tries to open the store again.
        m_store = std::make_unique<QueryMainStore>(MyGlobal::DatabasePath);
    } catch (const db::DbError& e) {
        // The builder still works; 查询 reports the database again.
        m_dialogs.critical(this, e.message(), ErrorTitle);
    }
    // The expert-review fields (from 评审组 on) are offered only beside the catalogue's review-score button.
    const int offered = frmVELK::reviewScoreButtonShown() ? QueryFieldTable::Count : QueryFieldTable::BasicCount;
    {
        // The blocker keeps each addItem from calling fieldChosen; fieldChosen(0) runs once below,
        // after all fields are in.
        const QSignalBlocker block(cboField);
        for (int i = 0; i < offered; ++i)
            cboField->addItem(QueryFieldTable::entries().at(i).shownName);
    }
    cboField->setCurrentIndex(0);
    fieldChosen(0);
    txtExpress->clear();
    // Nothing can be saved until a query has listed rows; runQuery turns 保存 on.
    cmdSave->setEnabled(false);
}

// Maps the combo index straight onto QueryFieldTable entries. This works because loadWindow added
// the first entries in table order. Returns null when nothing is chosen (index -1).
const QueryField* frmQueryMain::chosenField() const
{
    const int index = cboField->currentIndex();
    if (index < 0 || index >= QueryFieldTable::entries().size())
        return nullptr;
    return &QueryFieldTable::entries().at(index);
}

// ---------------------------------------------------------------------------------------------
// The expression builder

void frmQueryMain::fieldChosen(int index)
{
    Q_UNUSED(index);
    const QueryField* field = chosenField();
    if (!field)
        return;
    const QString name = field->shownName;

    txtValue->clear();
    // Every field gets the same six comparisons. Text fields also get 包含, which addCondition turns
    // into an InStr test.
    cboRelation->clear();
    cboRelation->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<"),
                           QStringLiteral("<="), QStringLiteral("<>")});
    if (field->type == QueryField::Type::Text)
        cboRelation->addItem(Contains);
    cboRelation->setCurrentIndex(0);
    // A shown name that mentions 投资额 labels the value in 万元, the unit that amount conditions hold.
    lblValue->setText(name.contains(QStringLiteral("投资额")) ? QStringLiteral("值（万元）") : QStringLiteral("值"));

    // The value input by the shown name; the first rule that fits applies.
    const auto storeList = [this](QStringList (QueryMainStore::*read)()) {
        QStringList entries;
        if (m_store) {
            try {
                entries = ((*m_store).*read)();
            } catch (const db::DbError& e) {
                m_dialogs.critical(this, e.message(), ErrorTitle);
            }
        }
        fillList(entries, -1);
    };
    // The order of these rules matters. 成果类别 is matched whole and first, so it gets the text box
    // with the browse button. 投资单位 is tested before the general 单位 rule, so investing units get
    // their own list.
    if (name.trimmed() == QStringLiteral("成果类别")) {
        showValueInput(ValueInput::Text, true);
    } else if (name.contains(QStringLiteral("任务来源"))) {
        storeList(&QueryMainStore::taskSources);
    } else if (name.contains(QStringLiteral("时间"))) {
        showValueInput(ValueInput::Date);
    } else if (name.contains(QStringLiteral("投资单位"))) {
        storeList(&QueryMainStore::investingUnits);
    } else if (name.contains(QStringLiteral("单位"))) {
        storeList(&QueryMainStore::unitNames);
    } else if (name == QStringLiteral("年度")) {
        // Gives the current year and the nine before it, newest first: for year Y the list runs
        // from Y down to Y-9, and Y is chosen.
        QStringList years;
        const int year = QDate::currentDate().year();
        for (int y = year; y > year - 10; --y)
            years.append(QString::number(y));
        fillList(years, 0);
    } else if (name == QStringLiteral("推荐等级") || name == QStringLiteral("审定等级")) {
        fillList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 0);
    } else if (name == QStringLiteral("基层奖励等级")) {
        fillList({QStringLiteral("1"), QStringLiteral("2")}, 0);
    } else if (name == QStringLiteral("密级")) {
        fillList({QStringLiteral("秘密"), QStringLiteral("机密"), QStringLiteral("绝密")}, 0);
    } else if (name.contains(QStringLiteral("审等级"))) {
        // The first entry is empty and is the one chosen, so a condition on an empty grade can be
        // built.
        fillList({QString(), QStringLiteral("一等"), QStringLiteral("二等"), QStringLiteral("三等"),
                  QStringLiteral("不授奖"), QStringLiteral("缓评")},
                 0);
    } else {
        showValueInput(ValueInput::Text);
    }
}

// Exactly one of the three value widgets is visible, and m_input records which, so addCondition
// reads the one the user sees. The browse button stays visible but is enabled only when asked for,
// which fieldChosen does for 成果类别.
void frmQueryMain::showValueInput(ValueInput input, bool categoryBrowse)
{
    m_input = input;
    txtValue->setVisible(input == ValueInput::Text);
    cboTaskSource->setVisible(input == ValueInput::List);
    DTPicker1->setVisible(input == ValueInput::Date);
    cmdQueryBrowse->setEnabled(categoryBrowse);
}

// Shows the list input with these entries; chosen -1 leaves it empty. A value not in the list may be typed.
void frmQueryMain::fillList(const QStringList& entries, int chosen)
{
    showValueInput(ValueInput::List);
    cboTaskSource->clear();
    cboTaskSource->addItems(entries);
    cboTaskSource->setCurrentIndex(chosen);
    // The edit text is emptied as well, so the value box starts blank rather than showing an
    // earlier value.
    if (chosen < 0)
        cboTaskSource->setEditText(QString());
}

// Acts only while 成果类别 is chosen. The picker reports through MyGlobal::SelectedCategoryName and
// SelectedCategoryCode. An empty name counts as no choice and keeps the earlier pick. Name and
// code are stored together so addCondition can tell whether the text box still shows the picked
// category.
void frmQueryMain::chooseCategory()
{
    const QueryField* field = chosenField();
    if (!field || field->shownName.trimmed() != QStringLiteral("成果类别"))
        return;
    frmQXkindSel picker(m_dialogs, this);
    CommandGate::exec(picker, this);
    if (MyGlobal::SelectedCategoryName.isEmpty())
        return;
    m_pickedCategory = MyGlobal::SelectedCategoryName;
    m_pickedCategoryCode = MyGlobal::SelectedCategoryCode;
    txtValue->setText(MyGlobal::SelectedCategoryName);
}

void frmQueryMain::addCondition()
{
    const QueryField* field = chosenField();
    if (!field)
        return;
    const QString op = cboRelation->currentText();

    QString line;
    if (m_input == ValueInput::Date) {
        // The date is parsed from the shown text with the display format. A text that does not
        // parse is reported, and focus returns to the picker.
        const QDate date = QDate::fromString(DTPicker1->text(), DTPicker1->displayFormat());
        if (!date.isValid()) {
            m_dialogs.critical(this, QStringLiteral("日期格式错！"), ErrorTitle);
            DTPicker1->setFocus();
            return;
        }
        // The date reaches the compiler as yyyy-MM-dd, the same format the picker displays.
        line = QueryConditionCompiler::dateComparison(field->field, op, date.toString(DateFormat));
    } else {
        // The amount, number and text cases all read the input that is visible: the list's current
        // text, or else the text box.
        const QString v = m_input == ValueInput::List ? cboTaskSource->currentText() : txtValue->text();
        if (values::isAmountField(field->field)) {
            // An amount as every door stores it ("12.5万元", "5000元", "1,234"): the condition holds the amount in
            // 万元; a text that gives none, or one beyond the range, is refused.
            const values::AmountReading amount = values::readAmount(v);
            if (!amount.value) {
                m_dialogs.critical(this, values::amountRefusal(field->shownName.trimmed(), v, amount.fault),
                                   ErrorTitle);
                txtValue->setFocus();
                return;
            }
            // For example, 5000元 is read as 0.5 万元. The line is then the stored field name, the
            // comparison and 0.5 as numberLiteral writes it.
            line = field->field + op + QueryConditionCompiler::numberLiteral(*amount.value);
        } else if (field->isNumber()) {
            // A value that holds no number is refused, never taken as 0.
            const auto number = values::numberInText(v);
            if (!number) {
                m_dialogs.critical(this,
                                   QStringLiteral("%1的值必须是一个数字，“%2”不是数字！")
                                       .arg(field->shownName.trimmed(), quotedValue(v)),
                                   ErrorTitle);
                txtValue->setFocus();
                return;
            }
            // The line is the stored field name, the comparison and the number found in the text,
            // written with numberLiteral.
            line = field->field + op + QueryConditionCompiler::numberLiteral(*number);
        } else if (field->shownName.trimmed() == QStringLiteral("成果类别") &&
                   m_pickedCategoryCode.endsWith(QLatin1Char('0')) && v.trimmed() == m_pickedCategory.trimmed()) {
            // A group picked in the category tree stands for all its members, whatever the comparison.
            line = QStringLiteral("left$(类别编号,1)=") +
                   QueryConditionCompiler::textLiteral(m_pickedCategoryCode.left(1));
        } else if (op == Contains) {
            // 包含 becomes an InStr test starting at position 1. It holds when the quoted value
            // occurs anywhere in the field.
            line = QStringLiteral("InStr(1,%1,%2)>0").arg(field->field, QueryConditionCompiler::textLiteral(v));
        } else {
            // Any other text comparison is the field, the comparison and the value as textLiteral
            // quotes it.
            line = field->field + op + QueryConditionCompiler::textLiteral(v);
        }
    }
    // The first line replaces the empty text. Later lines start on a new line with no connective
    // added, so joining them with AND, OR or parentheses is left to the user.
    if (txtExpress->toPlainText().isEmpty())
        txtExpress->setPlainText(line);
    else
        appendToExpression(QLatin1Char('\n') + line);
}

void frmQueryMain::appendToExpression(const QString& text)
{
    ExpressionButtons::append(txtExpress, text);
}

// ---------------------------------------------------------------------------------------------
// The query

void frmQueryMain::ValidateQueryExpression()
{
    QString text = txtExpress->toPlainText();
    // Every line break becomes one space. CRLF is replaced first so that one break gives one
    // space, not two, and the builder's lines read as a single expression.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // QueryCondition is set and QueryConfirmed is cleared before any test. An empty or refused
    // expression therefore still leaves its text there, and never an earlier confirmation.
    MyGlobal::QueryCondition = text;
    MyGlobal::QueryConfirmed = false;
    // runQuery dereferences m_condition only after QueryConfirmed is true, which happens only when
    // the test below has filled it.
    m_condition.reset();
    if (text.trimmed().isEmpty())
        return;

    QString error;
    // The test opens the database by path on its own, so it works even when m_store could not be
    // opened. On failure it fills error and returns nothing.
    m_condition = QueryMainStore::test(MyGlobal::DatabasePath, text, &error);
    if (!m_condition) {
        m_dialogs.critical(this, error, ErrorTitle);
        return;
    }
    MyGlobal::QueryConfirmed = true;
}

void frmQueryMain::runQuery()
{
    {
        // The test runs the condition once, which can take as long as the query itself.
        WorkProgress work(this);
        ValidateQueryExpression();
    }
    // An empty expression clears the list and asks for one. A refused expression was already
    // reported by the test, so the function just returns and the earlier results stay listed.
    if (MyGlobal::QueryCondition.trimmed().isEmpty()) {
        lvw->clear();
        m_dialogs.message(this, {QStringLiteral("请输入查询条件！"), QStringLiteral("操作提示"), Dialogs::Icon::Warning,
                                 Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        return;
    }
    if (!MyGlobal::QueryConfirmed)
        return;

    // The status panel counts the projects found, then the rows listed.
    WorkProgress work(m_countPanel, [](int done, int total) {
        return total == 0 ? QStringLiteral("正在查询…… 已找到 %1 条记录").arg(done)
                          : QStringLiteral("正在列出查询结果…… %1 / %2").arg(done).arg(total);
    });
    lvw->clear();
    QList<QueryMainStore::Row> rows;
    try {
        // A store that failed to open in loadWindow is tried again here. A throw while opening or
        // selecting disables 保存, clears the panel and is reported.
        if (!m_store)
            m_store = std::make_unique<QueryMainStore>(MyGlobal::DatabasePath);
        rows = m_store->select(*m_condition, [&work](int found) { work.setDone(found); });
    } catch (const db::DbError& e) {
        cmdSave->setEnabled(false);
        m_countPanel->clear();
        m_dialogs.critical(this, e.message(), ErrorTitle);
        return;
    }
    if (rows.isEmpty()) {
        m_countPanel->clear();
        m_dialogs.inform(this, QStringLiteral("抱歉，未找到满足查询条件的记录，请重新设置查询条件！"),
                         QStringLiteral("查询结果"));
        cmdSave->setEnabled(false);
        return;
    }
    work.setTotal(int(rows.size()));
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    // The items are built first and added to lvw in one call. setDone gets the count made before
    // each row, so the panel shows progress through the total.
    for (const QueryMainStore::Row& r : rows) {
        work.setDone(int(items.size()));
        // The running number is the 1-based position: the first row gets 1 and the tenth gets 10.
        items.append(units::makeListRow(
            lvw, {QString::number(items.size() + 1), r.number, r.name, r.level, r.localAward, r.approved, r.category}));
    }
    lvw->addTopLevelItems(items);
    units::selectListRow(lvw, lvw->topLevelItem(0));
    cmdSave->setEnabled(true);
    // The panel ends with the number of rows found, which replaces the progress text.
    m_countPanel->setText(QStringLiteral("满足条件的记录共有： %1").arg(rows.size()));
}

bool frmQueryMain::eventFilter(QObject* watched, QEvent* event)
{
    // Every double click on the viewport is consumed, even on an empty list. When no row is
    // current, the first row is opened.
    if (watched == lvw->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // Any double click on a filled list opens the project of the current row.
        if (lvw->topLevelItemCount() > 0)
            openProject(lvw->currentItem() ? lvw->currentItem() : lvw->topLevelItem(0));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmQueryMain::openProject(QTreeWidgetItem* row)
{
    if (!row || !m_editorFactory)
        return;
    // The row's number, name and category go into MyGlobal before the editor is made. The columns
    // are read through the Column enum.
    MyGlobal::CurrentItemId = row->text(ColNumber);
    MyGlobal::CurrentItemName = row->text(ColName);
    MyGlobal::CurrentCategory = row->text(ColCategory);
    // The window owns the editor: the unique_ptr deletes it when exec returns. A factory that
    // returns null opens nothing.
    std::unique_ptr<QDialog> editor(m_editorFactory(this));
    if (editor)
        CommandGate::exec(*editor, this);
}

void frmQueryMain::saveResult()
{
    // frmQuerySave reads the condition from MyGlobal::QueryCondition, the text the last 查询 left
    // there.
    frmQuerySave save(m_dialogs, this);
    CommandGate::exec(save, this);
}
