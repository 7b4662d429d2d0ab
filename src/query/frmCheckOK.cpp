/*
 * Runs the formal review window: the user picks a year, loads that year's projects into a list,
 * and checks the chosen project's contributors, keywords or attachment text against other
 * projects. The constructor builds the controls and opens a database connection of its own with a
 * FormalReviewStore over it. If opening fails, the load button is disabled and the handlers return
 * early because m_store is null. Loading enables the three check buttons only when projects were
 * listed; each check writes its lines to the result box, and the long runs show their progress
 * through RunShown. done() releases the store before the connection it was built on.
 */
#include "query/frmCheckOK.h"

#include "core/MyGlobal.h"
#include "core/RecentYears.h"
#include "db/Database.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Twips.h"
#include "platform/dialogs/WorkProgress.h"
#include "query/FormalReviewListModel.h"
#include "query/KeywordSimilarity.h"
#include "units/LimitedLineEdit.h"
#include "values/QuotedText.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

const QString Caption = QStringLiteral("形式审查");
const QString AppTitle = QStringLiteral("VELK");
const QString AllYears = QStringLiteral("<全部>");

// The blue comes from the label's own palette, so only this label's text colour changes.
QLabel* blueLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    return label;
}

// Wrapping is off and both scroll bars always show, so long result lines scroll sideways instead
// of breaking.
QPlainTextEdit* textBox(const char* name, QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // With auto-default off, focus never makes a button the dialog's default, so Enter in a text
    // box presses no button.
    b->setAutoDefault(false);
    return b;
}

// What the window shows while a run holds it: the wait cursor, the count in the tip line and, once the number of
// steps is known, on the bar as well (until then the bar only shows that work goes on). When the run ends the tip
// line gets its text back and the bar is hidden.
class RunShown
{
public:
    // The tip text is saved before the work starts so the destructor can restore it. done is
    // clamped to total, so a count of 7 out of 5 shows a full bar rather than a value outside the
    // range.
    RunShown(QLabel* tips, QProgressBar* bar, std::function<QString(int done, int total)> text)
        : m_tips(tips), m_bar(bar), m_text(tips->text()),
          m_work(bar->window(), [tips, bar, text = std::move(text)](int done, int total) {
              tips->setText(text(done, total));
              bar->show();
              bar->setRange(0, total);
              bar->setValue(total > 0 ? std::min(done, total) : 0);
          })
    {
    }
    ~RunShown()
    {
        m_bar->hide();
        m_tips->setText(m_text);
    }
    RunShown(const RunShown&) = delete;
    RunShown& operator=(const RunShown&) = delete;

    WorkProgress& work() { return m_work; }

private:
    QLabel* m_tips;
    QProgressBar* m_bar;
    QString m_text;
    // Declared after m_text, so it is built only once the tip text has been saved.
    WorkProgress m_work;
};

} // namespace

frmCheckOK::frmCheckOK(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmCheckOK"));
    setWindowTitle(Caption);
    // The window keeps only a title and a close button, with no minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    setFont(font);
    buildControls();
    loadWindow();
    setWindowState(Qt::WindowMaximized);
}

frmCheckOK::~frmCheckOK() = default;

void frmCheckOK::buildControls()
{
    lblYear = new QLabel(QStringLiteral("年度："), this);
    lblYear->setObjectName(QStringLiteral("lblYear"));
    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    // Editable, so a year missing from the list can be typed; NoInsert keeps typed years out of
    // the list.
    cboYear->setEditable(true);
    cboYear->setInsertPolicy(QComboBox::NoInsert);
    LimitedLineEdit::limitYearList(cboYear);
    lblYear->setBuddy(cboYear);
    cmdLoad = button(QStringLiteral("载  入(&L)"), "cmdLoad", this);

    lvw = new QTreeView(this);
    lvw->setObjectName(QStringLiteral("lvw"));
    lvwRows = new FormalReviewListModel(lvw);
    lvw->setModel(lvwRows);
    lvw->setRootIsDecorated(false);
    lvw->setUniformRowHeights(true);
    lvw->setSelectionMode(QAbstractItemView::SingleSelection);
    lvw->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvw->setAllColumnsShowFocus(true);

    lblAddition = new QLabel(QStringLiteral("附件目录："), this);
    lblAddition->setObjectName(QStringLiteral("lblAddition"));
    RichTextBox2 = textBox("RichTextBox2", this);

    lblMan = blueLabel(QStringLiteral("完成人员："), "lblMan", this);
    txtMan = new QLineEdit(this);
    txtMan->setObjectName(QStringLiteral("txtMan"));
    lblUnit = blueLabel(QStringLiteral("完成单位："), "lblUnit", this);
    txtUnit = new QLineEdit(this);
    txtUnit->setObjectName(QStringLiteral("txtUnit"));
    lblKeyWord = blueLabel(QStringLiteral("主 题 词："), "lblKeyWord", this);
    txtKeyword = new QLineEdit(this);
    txtKeyword->setObjectName(QStringLiteral("txtKeyword"));

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    cmdChkMan = button(QStringLiteral("查询完成人"), "cmdChkMan", this);
    cmdChkKeyword = button(QStringLiteral("查询主题词"), "cmdChkKeyword", this);
    cmdExit = button(QStringLiteral("退 出(&X)"), "cmdExit", this);
    cmdChkContent = button(QStringLiteral("查询附件目录"), "cmdChkContent", this);
    txtAddition = new QLineEdit(this);
    txtAddition->setObjectName(QStringLiteral("txtAddition"));
    txtAddition->setToolTip(QStringLiteral("在此输入要查询的部分附件目录内容"));

    lblResult = new QLabel(QStringLiteral("查\n询\n结\n果"), this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setAlignment(Qt::AlignCenter);
    QPalette red = lblResult->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblResult->setPalette(red);
    RichTextBox1 = textBox("RichTextBox1", this);
    lblTips = new QLabel(this);
    lblTips->setObjectName(QStringLiteral("lblTips"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();

    // Year choice over the list; the attachment list to the right of the list; the project's texts under it.
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(lblYear);
    yearRow->addWidget(cboYear);
    yearRow->addWidget(cmdLoad);
    yearRow->addStretch();

    auto* texts = new QGridLayout;
    texts->addWidget(lblMan, 0, 0);
    texts->addWidget(txtMan, 0, 1);
    texts->addWidget(lblUnit, 1, 0);
    texts->addWidget(txtUnit, 1, 1);
    texts->addWidget(lblKeyWord, 2, 0);
    texts->addWidget(txtKeyword, 2, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(yearRow);
    left->addWidget(lvw, 1);
    left->addLayout(texts);
    auto* right = new QVBoxLayout;
    right->addWidget(lblAddition);
    right->addWidget(RichTextBox2, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdChkMan, cmdChkKeyword, cmdExit, cmdChkContent})
        buttons->addWidget(b);
    buttons->addWidget(txtAddition, 1);

    auto* result = new QHBoxLayout;
    result->addWidget(lblResult);
    result->addWidget(RichTextBox1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addWidget(Line1);
    layout->addLayout(buttons);
    layout->addLayout(result, 2);
    auto* foot = new QHBoxLayout;
    foot->addWidget(lblTips, 1);
    foot->addWidget(ProgressBar1, 1);
    layout->addLayout(foot);

    connect(cmdLoad, &QPushButton::clicked, this, &frmCheckOK::cmdLoad_Click);
    // Both current-row changes from the keyboard and mouse clicks refresh the texts, so clicking
    // the row that is already current still refreshes them.
    connect(lvw->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { lvw_ItemClick(current); });
    connect(lvw, &QTreeView::clicked, this, &frmCheckOK::lvw_ItemClick);
    connect(cmdChkMan, &QPushButton::clicked, this, &frmCheckOK::cmdChkMan_Click);
    connect(cmdChkKeyword, &QPushButton::clicked, this, &frmCheckOK::cmdChkKeyword_Click);
    connect(cmdChkContent, &QPushButton::clicked, this, &frmCheckOK::cmdChkContent_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void frmCheckOK::loadWindow()
{
    cboYear->addItem(AllYears);
    cboYear->addItems(recentYears(9));
    cboYear->setCurrentIndex(1);

    // The column widths are given in twips and converted for this window by units::twipsX.
    const int widths[] = {600, 600, 1200, 5000, 1200, 3000, 3000, 3000, 3000};
    for (int c = 0; c < 9; ++c)
        lvw->setColumnWidth(c, units::twipsX(this, widths[c]));

    // If opening fails, m_store stays null, and every handler tests it before any database work.
    try {
        m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
        m_store = std::make_unique<FormalReviewStore>(*m_db);
    } catch (const db::DbError& e) {
        showFailure(e.message());
        cmdLoad->setEnabled(false);
    }
    setChecksEnabled(false);
    lblTips->clear();
}

void frmCheckOK::done(int result)
{
    // The store is reset before the connection it refers to.
    m_store.reset();
    m_db.reset();
    QDialog::done(result);
}

void frmCheckOK::setChecksEnabled(bool enabled)
{
    for (QPushButton* b : {cmdChkMan, cmdChkKeyword, cmdChkContent})
        b->setEnabled(enabled);
}

void frmCheckOK::showFailure(const QString& text)
{
    m_dialogs.critical(this, text, Caption);
}

void frmCheckOK::note(const QString& text)
{
    m_dialogs.message(this, {text, AppTitle, Dialogs::Icon::None, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
}

QString frmCheckOK::chosenProjectNo() const
{
    const QModelIndex current = lvw->currentIndex();
    // Empty when no row is current.
    return current.isValid() ? lvwRows->project(current.row()).projectNo : QString();
}

void frmCheckOK::cmdLoad_Click()
{
    if (!m_store)
        return;
    const QString text = cboYear->currentText();
    // An empty year box and <全部> both mean every year; the global year is set to empty text for
    // all years.
    const bool all = text.isEmpty() || text == AllYears;
    MyGlobal::CurrentItemYear = all ? QString() : text;
    // The buttons are disabled only when nothing was listed; a successful listing enables them
    // inside FillProjectList.
    if (FillProjectList(all ? std::nullopt : std::optional<QString>(text)) == 0)
        setChecksEnabled(false);
}

int frmCheckOK::FillProjectList(const std::optional<QString>& year)
{
    // The rows gone through in the three tables, the projects put in order, then the projects listed: each step
    // with its count and total.
    using Stage = FormalReviewStore::LoadStage;
    enum class Step { Reading, Ordering, Listing } step = Step::Reading;
    // step is captured by reference, so the tip text follows whichever stage is current when a
    // count is reported.
    RunShown shown(lblTips, ProgressBar1, [&step](int done, int total) {
        switch (step) {
        case Step::Reading:
            if (total == 0) // before the tables' spans are known
                return QStringLiteral("正在载入项目……");
            return QStringLiteral("正在载入项目…… 已查看 %1 / %2 条记录").arg(done).arg(total);
        case Step::Ordering:
            return QStringLiteral("正在整理项目…… %1 / %2").arg(done).arg(total);
        case Step::Listing:
            break;
        }
        return QStringLiteral("正在列出项目…… %1 / %2").arg(done).arg(total);
    });
    WorkProgress& work = shown.work();
    // The list is cleared first, so a failed or empty load leaves it empty.
    lvwRows->setProjects({});
    if (!m_store)
        return 0;
    QList<FormalReviewStore::Project> projects;
    try {
        // Starting at -1 makes the first report set the total, even when that total is 0.
        int shownTotal = -1;
        projects = m_store->projects(year, [&](Stage stage, int done, int total) {
            const Step now = stage == Stage::Reading ? Step::Reading : Step::Ordering;
            // The total is set again only when the stage or its total changes.
            if (now != step || total != shownTotal) {
                step = now;
                shownTotal = total;
                work.setTotal(total);
            }
            work.setDone(done);
        });
    } catch (const db::DbError& e) {
        showFailure(e.message());
        return 0;
    }
    if (projects.isEmpty()) {
        m_dialogs.message(this, {QStringLiteral("现在数据库中没有满足条件的申请记录！\n\n>>> 您设置的条件：年度=") +
                                     quotedValue(cboYear->currentText()) + QStringLiteral("' <<<"),
                                 Caption, Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        return 0;
    }

    // The listing counts the projects as their missing category codes are looked up (on this connection; written
    // together afterwards, all or none), then as their notes are written.
    step = Step::Listing;
    // The lookup pass reports n out of the project count as each project is looked at; the note
    // pass then moves on by tick().
    work.setTotal(int(projects.size()));
    QList<FormalReviewStore::KindCode> codes;
    int n = 0;
    for (const auto& p : std::as_const(projects)) {
        work.setDone(n++);
        if (!p.kindCodeMissing)
            continue;
        QString failure;
        // A project missing its code gets an entry whatever the lookup returns; a failure text is
        // shown, and the loop goes on to the next project.
        codes.append({p.rowid, MyGlobal::GetKindCode(*m_db, p.kind, &failure)});
        if (!failure.isEmpty())
            m_dialogs.inform(this, failure, QStringLiteral("查询类别编号"));
    }
    try {
        // All codes are written in one call after the loop; if that fails, the failure is shown
        // and the listing still goes ahead.
        m_store->writeKindCodes(codes);
    } catch (const db::DbError& e) {
        showFailure(e.message());
    }
    for (const auto& p : std::as_const(projects)) {
        work.tick();
        // Each missing count shows its own message box, so a project with neither contributors nor
        // units gets two.
        if (p.contributorCount == 0)
            note(QStringLiteral("该项目'") + p.projectNo + QStringLiteral("'没有录入完成人信息！"));
        if (p.unitCount == 0)
            note(QStringLiteral("该项目'") + p.projectNo + QStringLiteral("'没有录入完成单位信息！"));
    }
    work.setDone(n);
    const int listed = int(projects.size());
    // projects is moved into the model here and not used afterwards, which is why listed was taken
    // from it first.
    lvwRows->setProjects(std::move(projects));
    // The set widths are a minimum: the year and the number are read whole, whatever the font.
    for (const int c : {FormalReviewListModel::ColYear, FormalReviewListModel::ColProjectNo}) {
        const int set = lvw->columnWidth(c);
        lvw->resizeColumnToContents(c);
        lvw->setColumnWidth(c, qMax(set, lvw->columnWidth(c)));
    }
    setChecksEnabled(true);
    // Making row 0 current fires currentChanged, which fills the texts for the first project.
    lvw->setCurrentIndex(lvwRows->index(0, 0));
    lvw->setFocus();
    return listed;
}

void frmCheckOK::lvw_ItemClick(const QModelIndex& index)
{
    if (!index.isValid() || !m_store)
        return;
    const FormalReviewStore::Project& p = lvwRows->project(index.row());
    txtMan->setText(p.contributors);
    txtUnit->setText(p.units);
    txtKeyword->setText(p.keywords);
    try {
        // When the store returns no list, the box keeps what it showed before.
        if (const auto list = m_store->attachmentList(p.projectNo))
            RichTextBox2->setPlainText(*list);
    } catch (const db::DbError& e) {
        showFailure(e.message());
    }
}

void frmCheckOK::cmdChkMan_Click()
{
    if (!m_store || !lvw->currentIndex().isValid())
        return;
    const QString projectNo = chosenProjectNo();
    lblTips->setText(QStringLiteral("查询结果：姓名,项目编号,工作单位,名次,中文名称,获奖等级"));
    WorkProgress work(this);
    QStringList lines;
    try {
        // A project with no contributor rows gets a message, and the result box is left as it was.
        if (!m_store->hasContributors(projectNo)) {
            note(QStringLiteral("完成人数据库中未找到相关记录！"));
            return;
        }
        lines = m_store->contributorsElsewhere(projectNo);
    } catch (const db::DbError& e) {
        showFailure(e.message());
        return;
    }
    RichTextBox1->setPlainText(lines.join(u'\n'));
}

void frmCheckOK::cmdChkKeyword_Click()
{
    if (!m_store || !lvw->currentIndex().isValid())
        return;
    const QString projectNo = chosenProjectNo();
    lblTips->setText(QStringLiteral("查询结果：项目编号,中文名称,相似度,主题词,获奖等级"));
    // The keywords come from the text box, so an edited, unsaved text is what gets compared.
    const QStringList items = KeywordSimilarity::splitKeywords(txtKeyword->text());
    if (items.isEmpty()) {
        note(QStringLiteral("该项目没有主题词！"));
        return;
    }
    // The tip line counts the projects compared; it names the result's fields again when the check ends.
    RunShown shown(lblTips, ProgressBar1, [](int done, int total) {
        return QStringLiteral("正在比较主题词…… %1 / %2 个项目").arg(done).arg(total);
    });
    FormalReviewStore::KeywordResult result;
    try {
        result = m_store->similarProjects(projectNo, items, [&shown](int done, int total) {
            // The total is taken from the first report, when done is 1, and kept for the rest of
            // the run.
            if (done == 1)
                shown.work().setTotal(total);
            shown.work().setDone(done);
        });
    } catch (const db::DbError& e) {
        showFailure(e.message());
        return;
    }
    // compared being 0 means nothing was compared at all; compared projects with none similar
    // leave an empty result text instead.
    if (result.compared == 0) {
        note(QStringLiteral("数据库中没有项目记录，请检查！"));
        RichTextBox1->clear();
        return;
    }
    QStringList lines;
    lines.reserve(result.similar.size());
    // Every line's percentage uses the same denominator, this project's keyword count, against the
    // keywords that line's project matched.
    for (const auto& c : std::as_const(result.similar))
        lines.append(c.projectNo + u',' + c.name + QStringLiteral(",  相似度：") +
                     KeywordSimilarity::percentText(c.found, int(items.size())) + QStringLiteral("%, ") + c.keywords +
                     u',' + c.award);
    RichTextBox1->setPlainText(lines.join(u'\n'));
}

void frmCheckOK::cmdChkContent_Click()
{
    // Unlike the other checks, this one needs no chosen project: only the typed text is searched
    // for in the projects' attachment lists.
    if (!m_store)
        return;
    // Trimmed, so text made only of blanks counts as empty.
    const QString text = txtAddition->text().trimmed();
    if (text.isEmpty()) {
        m_dialogs.inform(this, QStringLiteral("请在旁边的文本框中输入要查询的部分附件内容！"),
                         QStringLiteral("查询附件目录"));
        return;
    }
    lblTips->setText(QStringLiteral("查询结果：项目编号,中文名称,获奖等级"));
    // The tip line counts the projects searched; it names the result's fields again when the check ends.
    RunShown shown(lblTips, ProgressBar1, [](int done, int total) {
        return QStringLiteral("正在查找附件目录…… %1 / %2 个项目").arg(done).arg(total);
    });
    QStringList lines;
    try {
        lines = m_store->attachmentMatches(text, [&shown](int done, int total) {
            if (done == 1)
                shown.work().setTotal(total);
            shown.work().setDone(done);
        });
    } catch (const db::DbError& e) {
        showFailure(e.message());
        return;
    }
    // An empty match list empties the result box.
    RichTextBox1->setPlainText(lines.join(u'\n'));
}
