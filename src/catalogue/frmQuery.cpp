/*
 * Builds the two-tab query dialog and turns what the user enters into one condition string. The
 * constructor lays out both tabs, fills the category list from the database and the field list
 * from FieldTable, and clears MyGlobal::QueryConfirmed. "确定(&O)" picks a path by tab.
 * BuildDefaultQuery joins the ticked rows without checking them. AcceptCustomQuery takes the typed
 * expression, compiles it with QueryConditionCompiler and runs it once through
 * CatalogueStore::testCondition before it accepts. On the free tab, fieldChosen and addComparison
 * keep the operator list and the expression text in step with the chosen field's Kind.
 */
#include "catalogue/frmQuery.h"

#include "catalogue/CatalogueStore.h"
#include "catalogue/CategoryStore.h"
#include "catalogue/ExpressionButtons.h"
#include "catalogue/QueryConditionCompiler.h"
#include "catalogue/frmQXkindSel.h"
#include "core/MyGlobal.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "platform/dialogs/CommandGate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/WorkProgress.h"
#include "values/AmountText.h"
#include "values/NumberText.h"
#include "values/QuotedText.h"
#include "values/SingleText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Operator text that selects the InStr form. It is compared with currentText(), so it must match
// the item that operatorList and fieldChosen add.
const QString Contains = QStringLiteral("包含");
// Index 0 ("=") is the default operator wherever one of these lists is reset.
const QStringList Comparisons = {QStringLiteral("="), QStringLiteral(">"),  QStringLiteral(">="),
                                 QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("<>")};

// Decides how addComparison writes a value: Text as a quoted literal, Whole and Number as parsed
// numbers, Date through dateComparison. Only Text fields are offered 包含.
enum class Kind { Text, Whole, Number, Date };

// One row of the field combo: the caption shown and the column written into the condition. For
// example, 项目名称 writes 中文名称.
struct FieldEntry
{
    const char* shown;
    const char* column;
    Kind kind;
};

// The fields that the free-expression tab offers: the name shown and the column of 申报书 compared.
const FieldEntry FieldTable[] = {
    {"年度", "年度", Kind::Text},
    {"项目编号", "项目编号", Kind::Text},
    {"成果类别", "成果类别", Kind::Text},
    {"项目名称", "中文名称", Kind::Text},
    {"主要完成人", "主要完成人", Kind::Text},
    {"主要完成单位", "主要完成单位", Kind::Text},
    {"推荐单位", "推荐单位", Kind::Text},
    {"推荐等级", "推荐等级", Kind::Text},
    {"审定等级", "审定等级", Kind::Text},
    {"基层奖励等级", "基层奖励等级", Kind::Whole},
    {"主题词", "主题词", Kind::Text},
    {"密级", "密级", Kind::Text},
    {"任务来源1", "任务来源1", Kind::Text},
    {"任务来源2", "任务来源2", Kind::Text},
    {"任务来源3", "任务来源3", Kind::Text},
    {"投资单位1", "投资单位1", Kind::Text},
    {"投资单位2", "投资单位2", Kind::Text},
    {"投资单位3", "投资单位3", Kind::Text},
    {"投资额1", "投资额1", Kind::Number},
    {"投资额2", "投资额2", Kind::Number},
    {"投资额3", "投资额3", Kind::Number},
    {"起始时间", "起始时间", Kind::Date},
    {"截止时间", "截止时间", Kind::Date},
};

// Values enter the default-tab condition as text literals in the form QueryConditionCompiler
// reads, whatever characters they hold.
QString quoted(const QString& value)
{
    return QueryConditionCompiler::textLiteral(value);
}

// Returns the same pointer, so a widget is created, named and stored in one expression.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Builds the six comparisons in Comparisons order, with 包含 appended last only when asked. Index 0
// is selected.
QComboBox* operatorList(QWidget* parent, const char* name, bool withContains)
{
    auto* box = named(new QComboBox(parent), name);
    box->addItems(Comparisons);
    if (withContains)
        box->addItem(Contains);
    box->setCurrentIndex(0);
    return box;
}

} // namespace

frmQuery::frmQuery(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmQuery"));
    setWindowTitle(QStringLiteral("查询"));
    setSizeGripEnabled(true);

    SSTab1 = named(new QTabWidget(this), "SSTab1");

    // Conditions tab ---------------------------------------------------------------------------
    auto* conditionsPage = new QWidget;
    auto* frame = new QGroupBox(QStringLiteral("查询条件"), conditionsPage);
    auto* grid = new QGridLayout(frame);
    // Creates the checkbox and the operator list into the referenced members and places checkbox,
    // operator and value in columns 0, 1 and 2 of row r.
    const auto row = [&](int r, QCheckBox*& chk, const char* chkName, const QString& caption, QComboBox*& op,
                         const char* opName, bool withContains, QWidget* value) {
        chk = named(new QCheckBox(caption, frame), chkName);
        op = operatorList(frame, opName, withContains);
        grid->addWidget(chk, r, 0);
        grid->addWidget(op, r, 1);
        grid->addWidget(value, r, 2);
    };
    txtValueYear = named(new QLineEdit(frame), "txtValueYear");
    row(0, chkYear, "chkYear", QStringLiteral("申报年度"), cboRelationYear, "cboRelationYear", true, txtValueYear);

    // Holds the editable category combo and the "..." picker button side by side in the value
    // column.
    auto* kindValue = new QWidget(frame);
    cboValueKind = named(new QComboBox(kindValue), "cboValueKind");
    cboValueKind->setEditable(true);
    // Typed text is not added as an item. BuildDefaultQuery still reads it through currentText().
    cboValueKind->setInsertPolicy(QComboBox::NoInsert);
    cmdQxlb = named(new QPushButton(QStringLiteral("..."), kindValue), "cmdQxlb");
    cmdQxlb->setToolTip(QStringLiteral("查看成果类别分类信息"));
    cmdQxlb->setAutoDefault(false);
    auto* kindLayout = new QHBoxLayout(kindValue);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    kindLayout->addWidget(cboValueKind, 1);
    kindLayout->addWidget(cmdQxlb);
    row(1, chkKind, "chkKind", QStringLiteral("成果类别"), cboRelationKind, "cboRelationKind", true, kindValue);

    txtValueCname = named(new QLineEdit(frame), "txtValueCname");
    row(2, chkCname, "chkCname", QStringLiteral("项目名称(中文)"), cboRelationCname, "cboRelationCname", true,
        txtValueCname);
    txtValueEname = named(new QLineEdit(frame), "txtValueEname");
    row(3, chkEname, "chkEname", QStringLiteral("项目名称(英文)"), cboRelationEname, "cboRelationEname", true,
        txtValueEname);
    txtValueMan = named(new QLineEdit(frame), "txtValueMan");
    row(4, chkMan, "chkMan", QStringLiteral("主要完成人"), cboRelationMan, "cboRelationMan", true, txtValueMan);
    txtValueUnit = named(new QLineEdit(frame), "txtValueUnit");
    row(5, chkUnit, "chkUnit", QStringLiteral("主要完成单位"), cboRelationUnit, "cboRelationUnit", true, txtValueUnit);
    txtItemID = named(new QLineEdit(frame), "txtItemID");
    row(6, chkItemID, "chkItemID", QStringLiteral("项目编号"), cboItemID, "cboItemID", true, txtItemID);
    txtGroup = named(new QLineEdit(frame), "txtGroup");
    // This row is built without 包含 and is hidden. BuildDefaultQuery never reads it.
    row(7, chkGroup, "chkGroup", QStringLiteral("推荐单位"), cboGroup, "cboGroup", false, txtGroup);
    for (QWidget* w : std::initializer_list<QWidget*>{chkGroup, cboGroup, txtGroup})
        w->hide();
    grid->setColumnStretch(2, 1);
    // Stretching the empty ninth row keeps the eight condition rows packed at the top.
    grid->setRowStretch(8, 1);
    auto* conditionsLayout = new QVBoxLayout(conditionsPage);
    conditionsLayout->addWidget(frame);
    SSTab1->addTab(conditionsPage, QStringLiteral("默认方式查询"));

    // Free-expression tab ----------------------------------------------------------------------
    auto* freePage = new QWidget;
    cboField = named(new QComboBox(freePage), "cboField");
    cboRelation = named(new QComboBox(freePage), "cboRelation");
    txtValue = named(new QLineEdit(freePage), "txtValue");
    cmdAdd = named(new QPushButton(QStringLiteral("加入"), freePage), "cmdAdd");
    cmdAdd->setToolTip(QStringLiteral("将比较关系式加入到下表中"));
    cmdAND = named(new QPushButton(QStringLiteral("AND"), freePage), "cmdAND");
    cmdOR = named(new QPushButton(QStringLiteral("OR"), freePage), "cmdOR");
    cmdLeft = named(new QPushButton(QStringLiteral("("), freePage), "cmdLeft");
    cmdRight = named(new QPushButton(QStringLiteral(")"), freePage), "cmdRight");
    cmdErase = named(new QPushButton(QStringLiteral("清除"), freePage), "cmdErase");
    cmdErase->setToolTip(QStringLiteral("清除下面查询表达式中的值"));
    // Without auto-default these buttons would take Enter from cmdOK, the only default button.
    for (QPushButton* b : {cmdAdd, cmdAND, cmdOR, cmdLeft, cmdRight, cmdErase})
        b->setAutoDefault(false);
    txtExpress = named(new QPlainTextEdit(freePage), "txtExpress");
    txtExpress->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtExpress->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtExpress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* builder = new QGridLayout;
    builder->addWidget(new QLabel(QStringLiteral("数据表字段："), freePage), 0, 0);
    builder->addWidget(new QLabel(QStringLiteral("比较关系"), freePage), 0, 1);
    builder->addWidget(new QLabel(QStringLiteral("值"), freePage), 0, 2);
    builder->addWidget(cboField, 1, 0);
    builder->addWidget(cboRelation, 1, 1);
    builder->addWidget(txtValue, 1, 2);
    builder->addWidget(cmdAdd, 1, 3);
    builder->setColumnStretch(2, 1);
    auto* connectives = new QHBoxLayout;
    for (QPushButton* b : {cmdAND, cmdOR, cmdLeft, cmdRight, cmdErase})
        connectives->addWidget(b);
    connectives->addStretch();
    auto* freeLayout = new QVBoxLayout(freePage);
    freeLayout->addLayout(builder);
    freeLayout->addLayout(connectives);
    freeLayout->addWidget(new QLabel(QStringLiteral("查询表达式："), freePage));
    freeLayout->addWidget(txtExpress, 1);
    SSTab1->addTab(freePage, QStringLiteral("自定义方式查询"));

    cmdOK = named(new QPushButton(QStringLiteral("确定(&O)"), this), "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("取消(&C)"), this), "cmdCancel");
    cmdCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);

    // Load -------------------------------------------------------------------------------------
    MyGlobal::QueryConfirmed = false;
    try {
        db::Database db(MyGlobal::DatabasePath);
        const QStringList names = CategoryStore(db).names();
        // With no categories, one empty item keeps setCurrentIndex(0) valid, and currentText() is
        // then empty.
        cboValueKind->addItems(names.isEmpty() ? QStringList{QString()} : names);
    } catch (const db::DbError& e) {
        // A database failure is reported, and the dialog still opens with whatever the category
        // list holds.
        m_dialogs.critical(this, e.message(), windowTitle());
    }
    cboValueKind->setCurrentIndex(0);

    // Connected before the list is filled. The explicit fieldChosen(0) then fills cboRelation
    // whether or not a signal fired, and the clear() inside it keeps a repeated call from
    // duplicating items.
    connect(cboField, &QComboBox::currentIndexChanged, this, &frmQuery::fieldChosen);
    for (const FieldEntry& f : FieldTable)
        cboField->addItem(QString::fromUtf8(f.shown));
    cboField->setCurrentIndex(0);
    fieldChosen(0);
    SSTab1->setCurrentIndex(0);

    connect(cmdQxlb, &QPushButton::clicked, this, &frmQuery::chooseCategory);
    connect(cmdAdd, &QPushButton::clicked, this, &frmQuery::addComparison);
    // The connective and erase buttons edit txtExpress through ExpressionButtons rather than
    // through slots of this dialog.
    ExpressionButtons::connect(txtExpress, {cmdAND, cmdOR, cmdLeft, cmdRight, cmdErase});
    // Tab 0 is the conditions tab. Any other tab index takes the free-expression path.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (SSTab1->currentIndex() == 0)
            BuildDefaultQuery();
        else
            AcceptCustomQuery();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmQuery::BuildDefaultQuery()
{
    const QString name = cboValueKind->currentText().trimmed();
    QString failure;
    // A lookup failure is only shown as information. The query is still built, and a code of
    // unknown form goes on to the member branch below.
    const QString code = MyGlobal::GetKindCode(name, &failure);
    if (!failure.isEmpty())
        m_dialogs.inform(this, failure, QStringLiteral("查询类别编号"));

    QStringList fragments;
    // Unticked rows add nothing. 包含 fills %1 of containsForm with the quoted value; any other
    // operator gives column, operator and literal with no spaces, e.g. 中文名称= followed by the
    // literal.
    const auto comparison = [&](QCheckBox* chk, QComboBox* op, const QString& column, const QString& value,
                                const QString& containsForm) {
        if (!chk->isChecked())
            return;
        if (op->currentText() == Contains)
            fragments.append(containsForm.arg(quoted(value)));
        else
            fragments.append(column + op->currentText() + quoted(value));
    };
    comparison(chkYear, cboRelationYear, QStringLiteral("年度"), txtValueYear->text(),
               QStringLiteral("InStr(年度,%1)>0"));
    // For example, group code "20" gives left$(类别编号,1)= with "2" quoted. A member code compares
    // its name against 成果类别 with the chosen operator.
    if (chkKind->isChecked()) {
        // A group selects every project whose code begins with the group's first character, whatever the operator.
        if (code.endsWith(QLatin1Char('0')))
            fragments.append(QStringLiteral("left$(类别编号,1)=") + quoted(code.left(1)));
        else
            comparison(chkKind, cboRelationKind, QStringLiteral("成果类别"), name,
                       QStringLiteral("InStr(1,成果类别,%1)>0"));
    }
    comparison(chkCname, cboRelationCname, QStringLiteral("中文名称"), txtValueCname->text(),
               QStringLiteral("InStr(中文名称, %1)>0"));
    comparison(chkEname, cboRelationEname, QStringLiteral("英文名称"), txtValueEname->text(),
               QStringLiteral("InStr(英文名称, %1)>0"));
    comparison(chkMan, cboRelationMan, QStringLiteral("主要完成人"), txtValueMan->text(),
               QStringLiteral("InStr(主要完成人, %1)>0"));
    comparison(chkUnit, cboRelationUnit, QStringLiteral("主要完成单位"), txtValueUnit->text(),
               QStringLiteral("InStr(主要完成单位, %1)>0"));
    comparison(chkItemID, cboItemID, QStringLiteral("项目编号"), txtItemID->text(),
               QStringLiteral("InStr(项目编号, %1)>0"));

    // Two ticked rows give "A AND B". With none ticked the condition is empty and is still
    // confirmed.
    MyGlobal::QueryCondition = fragments.join(QStringLiteral(" AND "));
    MyGlobal::QueryConfirmed = true;
    accept();
}

void frmQuery::AcceptCustomQuery()
{
    QString text = txtExpress->toPlainText();
    // An empty expression is refused and the dialog stays open for more input.
    if (text.isEmpty()) {
        m_dialogs.critical(this, QStringLiteral("请将查询条件加入到‘查询表达式’列表框中！"), QStringLiteral("查询"));
        return;
    }
    // CRLF is replaced before lone LF, so each line break becomes exactly one space. addComparison
    // separates comparisons with '\n'.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Written before compiling, so a refused expression is left here while QueryConfirmed stays
    // false.
    MyGlobal::QueryCondition = text;

    // The condition is compiled and tried here, so that the catalogue receives only one that runs.
    try {
        db::Database db(MyGlobal::DatabasePath);
        QString error;
        const auto compiled = QueryConditionCompiler(db).compile(text, &error);
        // The compiler's error text is shown as it is, and the user can edit the expression and
        // retry.
        if (!compiled) {
            m_dialogs.critical(this, error, QStringLiteral("错误信息"));
            return;
        }
        // Trying a condition that no row meets reads the whole table.
        const WorkProgress work(this);
        CatalogueStore(db, MyGlobal::ProgramFolder).testCondition(*compiled);
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), QStringLiteral("错误信息"));
        return;
    }
    MyGlobal::QueryConfirmed = true;
    accept();
}

// Rebuilds the operator list for the chosen field. An index outside FieldTable, such as -1 while
// the combo is empty, gets the comparisons without 包含.
void frmQuery::fieldChosen(int index)
{
    cboRelation->clear();
    cboRelation->addItems(Comparisons);
    if (index >= 0 && index < int(std::size(FieldTable)) && FieldTable[index].kind == Kind::Text)
        cboRelation->addItem(Contains);
    cboRelation->setCurrentIndex(0);
}

void frmQuery::addComparison()
{
    const int index = cboField->currentIndex();
    // cboField's indices match FieldTable because its items are added in table order.
    if (index < 0 || index >= int(std::size(FieldTable)))
        return;
    const FieldEntry& field = FieldTable[index];
    const QString column = QString::fromUtf8(field.column);
    const QString op = cboRelation->currentText();
    const QString v = txtValue->text();

    QString comparison;
    switch (field.kind) {
    case Kind::Text:
        // 包含 gives InStr(1,column,literal)>0. Any other operator gives column, operator and
        // literal.
        comparison =
            op == Contains ? QStringLiteral("InStr(1,%1,%2)>0").arg(column, quoted(v)) : column + op + quoted(v);
        break;
    case Kind::Whole:
    case Kind::Number: {
        if (values::isAmountField(column)) {
            // An amount as every door stores it ("12.5万元", "5000元", "1,234"): the condition holds the amount in
            // 万元; a text that gives none, or one beyond the range, is refused.
            const values::AmountReading amount = values::readAmount(v);
            if (!amount.value) {
                m_dialogs.critical(this, values::amountRefusal(column, v, amount.fault), QStringLiteral("错误信息"));
                txtValue->setFocus();
                return;
            }
            // The figure written is the one converted to 万元, not the typed text. For example,
            // "5000元" is written in 万元.
            comparison = column + op + QueryConditionCompiler::numberLiteral(*amount.value);
            break;
        }
        // A value that holds no number is refused, never taken as 0.
        const auto number = values::numberInText(v);
        if (!number) {
            m_dialogs.critical(this, QStringLiteral("%1的值必须是一个数字，“%2”不是数字！").arg(column, quotedValue(v)),
                               QStringLiteral("错误信息"));
            txtValue->setFocus();
            return;
        }
        comparison = column + op + QueryConditionCompiler::numberLiteral(*number);
        break;
    }
    case Kind::Date:
        // The value is checked before dateComparison builds the comparison. A refused date leaves
        // focus on the value box for correction.
        if (!QueryConditionCompiler::readsAsDate(v)) {
            m_dialogs.critical(this, QStringLiteral("日期格式错！"), QStringLiteral("错误信息"));
            txtValue->setFocus();
            return;
        }
        comparison = QueryConditionCompiler::dateComparison(column, op, v);
        break;
    }
    // The first comparison replaces the empty text. Later ones go on new lines with no connective,
    // and AND or OR come from the connective buttons.
    if (txtExpress->toPlainText().isEmpty())
        txtExpress->setPlainText(comparison);
    else
        appendToExpression(QLatin1Char('\n') + comparison);
}

// All later appends go through ExpressionButtons, the same helper the connective buttons use.
void frmQuery::appendToExpression(const QString& text)
{
    ExpressionButtons::append(txtExpress, text);
}

// The picker runs modally through CommandGate and leaves its choice in
// MyGlobal::SelectedCategoryName. An empty name, as after 取消, leaves the category combo as it was.
void frmQuery::chooseCategory()
{
    frmQXkindSel picker(m_dialogs, this);
    CommandGate::exec(picker, this);
    if (!MyGlobal::SelectedCategoryName.isEmpty())
        cboValueKind->setCurrentText(MyGlobal::SelectedCategoryName);
}
