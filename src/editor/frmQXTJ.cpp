/*
 * Builds the ten-tab project editor, loads one project's row through an EditorStore while it is
 * constructed, and saves it from the toolbar, Ctrl+S or the closing question. Construction runs
 * buildWindow, then installs the openers, each of which enables its button, then openProject; exec
 * refuses to show a window whose project did not open. Edits on the basic page and the four long
 * texts set m_dataChanged. save validates, writes the row and the four texts in one call, and
 * clears the flag only when that write did not throw. reject relies on m_saveSucceeded, which save
 * clears on every refusal, to decide whether to close. The two pickers write their result to the
 * store at once, as a single field.
 */
#include "editor/frmQXTJ.h"

#include "contributors/frmQXTJ_T8.h"
#include "core/MyGlobal.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "editor/AttachmentListPage.h"
#include "editor/AwardsPage.h"
#include "editor/BasicDataPage.h"
#include "editor/EditorStore.h"
#include "editor/EvaluationsPage.h"
#include "editor/ListsAndSideFiles.h"
#include "editor/PatentsPage.h"
#include "platform/dialogs/BusyPointer.h"
#include "platform/dialogs/CommandGate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/ScreenFit.h"
#include "platform/dialogs/Twips.h"
#include "reference/frmHelp.h"
#include "units/LongTexts.h"
#include "units/frmManChoice.h"
#include "units/frmQXTJ_T11.h"
#include "units/frmQXTJ_T9.h"
#include "units/frmUnitChoice.h"
#include "values/AmountText.h"
#include "values/Gbk.h"
#include "values/QuotedText.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Tab indices in the order buildWindow adds the pages: the basic page is added first and the
// attachment list tenth.
enum Tab { BasicTab = 0, AttachmentListTab = 9 };

// Byte limit for the brief as counted by values::gbkSize. save only warns after writing when it is
// exceeded; it never refuses because of it.
const int BriefMaxBytes = 1800;

// A Null value reads as an empty string, so a Null field and an empty one load alike.
QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// True when two of the three texts are equal and not empty.
bool repeated(QComboBox* const boxes[3])
{
    const QString t[3] = {boxes[0]->currentText(), boxes[1]->currentText(), boxes[2]->currentText()};
    // Every match needs one non-empty side. Example: A, "", A gives true through t[2] == t[0]; "",
    // "", "" gives false; A, B, C gives false.
    return (!t[2].isEmpty() && t[2] == t[0]) || (!t[1].isEmpty() && t[1] == t[2]) || (!t[0].isEmpty() && t[0] == t[1]);
}

} // namespace

frmQXTJ::frmQXTJ(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmQXTJ"));
    // buildWindow must run before the setters below, because each setter enables a button that
    // buildWindow creates. It must also run before openProject, which fills the pages. The lambdas
    // capture dialogs by reference, so that object has to outlive this editor.
    buildWindow();

    // The pickers accept when they were left through their exit, with their result in PickerResult; they
    // reject when they could not read the project's rows.
    setContributorPicker([&dialogs](EditorLevelAccess* editor, QWidget* parent) {
        frmManChoice picker(dialogs, editor, parent);
        return CommandGate::exec(picker, parent) == QDialog::Accepted;
    });
    setUnitPicker([&dialogs](EditorLevelAccess* editor, QWidget* parent) {
        frmUnitChoice picker(dialogs, editor, parent);
        return CommandGate::exec(picker, parent) == QDialog::Accepted;
    });
    setContributorDetails([&dialogs](QWidget* parent) {
        frmQXTJ_T8 details(dialogs, parent);
        CommandGate::exec(details, parent);
    });
    setUnitDetails([&dialogs](QWidget* parent) {
        frmQXTJ_T9 details(dialogs, parent);
        CommandGate::exec(details, parent);
    });
    // No command runs OpenCertificateEditor; the opener is there for it all the same.
    setCertificateEditor([&dialogs](QWidget* parent) {
        frmQXTJ_T11 certificates(dialogs, parent);
        CommandGate::exec(certificates, parent);
    });
    setHelpViewer([&dialogs](QWidget* parent) {
        frmHelp help(dialogs, parent);
        CommandGate::exec(help, parent);
    });

    // When openProject fails, m_loaded stays false and exec returns Rejected without showing
    // anything. connectListsAndSideFiles runs in either case.
    m_loaded = openProject();
    connectListsAndSideFiles(*this, dialogs);
}

// Defined here rather than in the header so that the unique_ptr deletes EditorStore where it is a
// complete type; the header only forward-declares it.
frmQXTJ::~frmQXTJ() = default;

void frmQXTJ::buildWindow()
{
    // The layout is fixed at its designed size where the screen has room for it; on a smaller screen the window
    // takes the room there is and its pages scroll.
    setFixedSize(units::twipsX(this, 15240), units::twipsY(this, 11010));
    ScreenFit::fitWhenShown(this);
    // Removes the title bar's question-mark button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* menuBar = new QMenuBar(this);
    mnuFile = menuBar->addMenu(QStringLiteral("文件(&F)"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileSave = mnuFile->addAction(QStringLiteral("保存"));
    mnuFileSave->setObjectName(QStringLiteral("mnuFileSave"));
    mnuFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFile->addSeparator();
    mnuFileExit = mnuFile->addAction(QStringLiteral("关闭"));
    mnuFileExit->setObjectName(QStringLiteral("mnuFileExit"));
    mnuHelp = menuBar->addMenu(QStringLiteral("帮助(&H)"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpHelp = mnuHelp->addAction(QStringLiteral("帮助"));
    mnuHelpHelp->setObjectName(QStringLiteral("mnuHelpHelp"));
    // Help stays disabled until setHelpViewer installs a non-empty opener.
    mnuHelpHelp->setEnabled(false);
    // Both menus stay hidden; Ctrl+S still saves, through the action added to the window itself.
    mnuFile->menuAction()->setVisible(false);
    mnuHelp->menuAction()->setVisible(false);
    menuBar->hide();
    addAction(mnuFileSave);
    connect(mnuFileSave, &QAction::triggered, this, &frmQXTJ::save);
    connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuHelpHelp, &QAction::triggered, this, [this] { openOver(m_helpViewer); });

    Toolbar1 = new QToolBar;
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    // The toolbar buttons carry only icons and tooltips. Their object names, Save and Exit, are
    // the keys Toolbar1_ButtonClick dispatches on, so renaming them silently disconnects the
    // buttons.
    QAction* saveButton = Toolbar1->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QString());
    saveButton->setObjectName(QStringLiteral("Save"));
    saveButton->setToolTip(QStringLiteral("保存"));
    Toolbar1->addSeparator();
    QAction* exitButton = Toolbar1->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString());
    exitButton->setObjectName(QStringLiteral("Exit"));
    exitButton->setToolTip(QStringLiteral("关闭窗口"));
    // actionTriggered passes the pressed action, and its object name selects the command.
    connect(Toolbar1, &QToolBar::actionTriggered, this,
            [this](QAction* button) { Toolbar1_ButtonClick(button->objectName()); });

    m_basic = new BasicDataPage(m_dialogs);
    rtbBrief = new QPlainTextEdit;
    rtbBrief->setObjectName(QStringLiteral("rtbBrief"));
    cmdDetail = new QPushButton(QStringLiteral("按此按钮进行编辑..."));
    cmdDetail->setObjectName(QStringLiteral("cmdDetail"));
    m_awards = new AwardsPage;
    m_evaluations = new EvaluationsPage;
    m_patents = new PatentsPage;
    cmdTJ_8 = new QPushButton(QStringLiteral("按此按钮进行编辑..."));
    cmdTJ_8->setObjectName(QStringLiteral("cmdTJ_8"));
    cmdTJ_9 = new QPushButton(QStringLiteral("按此按钮录入 <主要完成单位>..."));
    cmdTJ_9->setObjectName(QStringLiteral("cmdTJ_9"));
    rtbTJComment = new QPlainTextEdit;
    rtbTJComment->setObjectName(QStringLiteral("rtbTJComment"));
    m_attachments = new AttachmentListPage;

    SSTab1 = new QTabWidget;
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The order of addTab calls fixes the indices used by the Tab enum; AttachmentListTab must
    // stay 9 for as long as the attachment page is the tenth one added.
    SSTab1->addTab(ScreenFit::scrolling(m_basic), QStringLiteral("基本情况"));
    SSTab1->addTab(
        ScreenFit::scrolling(buildTextPage(
            QStringLiteral("二、项目简介"),
            QStringLiteral("（项目所属领域、主要内容、特点及应用推广情况等。不超过800个汉字）"), rtbBrief, QString())),
        QStringLiteral("项目简介"));
    SSTab1->addTab(ScreenFit::scrolling(buildButtonPage(cmdDetail)), QStringLiteral("详细内容"));
    SSTab1->addTab(ScreenFit::scrolling(m_awards), QStringLiteral("获奖情况"));
    SSTab1->addTab(ScreenFit::scrolling(m_evaluations), QStringLiteral("项目评价"));
    SSTab1->addTab(ScreenFit::scrolling(m_patents), QStringLiteral("获得专利"));
    SSTab1->addTab(ScreenFit::scrolling(buildButtonPage(cmdTJ_8)), QStringLiteral("主要完成人"));
    SSTab1->addTab(ScreenFit::scrolling(buildButtonPage(cmdTJ_9)), QStringLiteral("完成单位"));
    SSTab1->addTab(ScreenFit::scrolling(buildTextPage(
                       QStringLiteral("九、推荐单位意见"), QString(), rtbTJComment,
                       QStringLiteral("《推荐单位意见》由推荐单位填写，包括成果的主要内容，项目的创造性特点，水平和"
                                      "应用情况，并参照各类成果的获奖条件写明推荐理由和等级。推荐单位应对单位、人员排"
                                      "序和前述所填内容的真实性负责，并加盖单位公章。"))),
                   QStringLiteral("推荐意见"));
    SSTab1->addTab(ScreenFit::scrolling(m_attachments), QStringLiteral("附件目录"));
    // Every switch onto the attachment tab asks that page to show its notes again, not only the
    // first switch.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == AttachmentListTab)
            m_attachments->showNotes();
    });

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    m_statusPanel = new QLabel;
    m_statusPanel->setObjectName(QStringLiteral("StatusBar1_Panel1"));
    // Stretch factor 1 lets the single label take the whole width of the status bar.
    StatusBar1->addWidget(m_statusPanel, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Toolbar1);
    layout->addWidget(SSTab1, 1);
    layout->addWidget(StatusBar1);

    // Enter in an input must not press a button of the window.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    // Basic-page edits mark the record changed, and its hints go straight to the status panel.
    connect(m_basic, &BasicDataPage::edited, this, &frmQXTJ::markChanged);
    connect(m_basic, &BasicDataPage::hintChanged, m_statusPanel, &QLabel::setText);
    // These four texts are the ones save writes besides basicData. A text box added to the save
    // must also be connected here, or closing will not ask about its changes.
    for (QPlainTextEdit* text : {rtbBrief, m_evaluations->rtfPSYJ, rtbTJComment, m_attachments->rtbMatterML})
        connect(text, &QPlainTextEdit::textChanged, this, &frmQXTJ::markChanged);

    // The picker's result fills the line and is written at once to the named field; see
    // takePickerResult.
    connect(m_basic->cmdAddMan, &QPushButton::clicked, this,
            [this] { takePickerResult(m_contributorPicker, m_basic->txtAuthors, QStringLiteral("主要完成人")); });
    connect(m_basic->cmdUnitComplete, &QPushButton::clicked, this,
            [this] { takePickerResult(m_unitPicker, m_basic->txtUnitComplete, QStringLiteral("主要完成单位")); });
    connect(cmdTJ_8, &QPushButton::clicked, this, [this] { openOver(m_contributorDetails); });
    connect(cmdTJ_9, &QPushButton::clicked, this, [this] { openOver(m_unitDetails); });
    connect(cmdDetail, &QPushButton::clicked, this, &frmQXTJ::openDetailContent);
    connect(m_attachments->cmdOther, &QPushButton::clicked, this, [this] { openOver(m_attachmentFile); });
    // All six command buttons start disabled. A setter enables its own button only when it is
    // given a non-empty opener.
    for (QWidget* button : {static_cast<QWidget*>(m_basic->cmdAddMan), static_cast<QWidget*>(m_basic->cmdUnitComplete),
                            static_cast<QWidget*>(cmdTJ_8), static_cast<QWidget*>(cmdTJ_9),
                            static_cast<QWidget*>(cmdDetail), static_cast<QWidget*>(m_attachments->cmdOther)})
        button->setEnabled(false);
}

// The heading is bold at 1.3 times the default point size, for example 9 pt becoming 11.7 pt. The
// hint is added only when non-empty, the text box takes the spare height, and a non-empty note
// wraps beside a fixed prefix label.
QWidget* frmQXTJ::buildTextPage(const QString& title, const QString& hint, QPlainTextEdit* text, const QString& note)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* heading = new QLabel(title);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    heading->setFont(f);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    if (!hint.isEmpty())
        layout->addWidget(new QLabel(hint), 0, Qt::AlignHCenter);
    layout->addWidget(text, 1);
    if (!note.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("注：")), 0, Qt::AlignTop);
        auto* label = new QLabel(note);
        label->setWordWrap(true);
        row->addWidget(label, 1);
        layout->addLayout(row);
    }
    return page;
}

// The stretches above and below centre the button vertically on the page.
QWidget* frmQXTJ::buildButtonPage(QPushButton* button)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    button->setMinimumSize(360, 120);
    layout->addStretch();
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

int frmQXTJ::exec()
{
    // A failed load already showed its reason during construction, so nothing more is said here.
    if (!m_loaded)
        return QDialog::Rejected;
    return QDialog::exec();
}

// ---------------------------------------------------------------------------------------------------------
// Opening and loading

bool frmQXTJ::openProject()
{
    // The project id and name are read from MyGlobal, so they must be set before the editor is
    // constructed.
    const QString id = MyGlobal::CurrentItemId;
    const QString caption = QStringLiteral("成果推荐书 - [编号名称: ") + id + QStringLiteral("，") +
                            MyGlobal::CurrentItemName + QStringLiteral("]");
    setWindowTitle(caption);
    m_statusPanel->setText(QStringLiteral("项目编号: ") + id + QStringLiteral("，项目名称:") +
                           MyGlobal::CurrentItemName);

    try {
        // The store opens its own connection. A DbError from opening, reading the row or reading
        // the choices reaches the catch below, which drops the store and shows the message.
        m_store = std::make_unique<EditorStore>(MyGlobal::DatabasePath);
        // A stored text may run to many megabytes: its reading is waited for under the wait cursor.
        const bool found = [&] {
            BusyPointer busy;
            return m_store->openProject(id);
        }();
        if (!found) {
            m_dialogs.message(this, {QStringLiteral("没有找到编号 '") + id + QStringLiteral("' 的记录 !"), caption,
                                     Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
            // With the store dropped, save and takePickerResult do nothing later, because both
            // return on a null store.
            m_store.reset();
            return false;
        }
        // The category and year of this row are published to MyGlobal here. The category is also
        // shown on the basic page below.
        MyGlobal::CurrentCategory = textOf(m_store->field(QStringLiteral("成果类别")));
        MyGlobal::CurrentItemYear = textOf(m_store->field(QStringLiteral("年度")));
        const EditorChoices choices = m_store->readChoices();
        m_basic->fillChoices(choices);
        m_evaluations->fillChoices(choices);
        m_awards->fillChoices(choices);
    } catch (const db::DbError& e) {
        m_dialogs.message(this,
                          {e.message(), caption, Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        m_store.reset();
        return false;
    }
    // Loading always ends on the basic tab, whatever tab was current before.
    SSTab1->setCurrentIndex(BasicTab);
    m_basic->txtQxKind->setText(MyGlobal::CurrentCategory);
    m_basic->txtGroup->setText(MyGlobal::CurrentReviewGroup);
    m_basic->txtItemID->setText(id);
    LoadRecord();
    // Filling the text boxes fires textChanged and so markChanged. Clearing the flag here makes
    // the freshly loaded record count as unchanged.
    m_dataChanged = false;
    // lossText is non-empty when some of the texts were shown cut. The warning comes after the
    // record is on screen.
    if (const QString loss = m_longTexts.lossText(); !loss.isEmpty())
        m_dialogs.warn(this, loss, caption);
    return true;
}

void frmQXTJ::LoadRecord()
{
    m_basic->load(*m_store);
    // Builds one LongTexts entry from the box, the field name, a display label, and the stored
    // value with Null read as empty.
    const auto text = [this](QPlainTextEdit* box, const char16_t* field, const char16_t* label) {
        const QString name = QString::fromUtf16(field);
        return LongTexts::Text{box, name, QString::fromUtf16(label), textOf(m_store->field(name))};
    };
    const LongTexts::Text brief = text(rtbBrief, u"项目简介", u"项目简介");
    const LongTexts::Text review = text(m_evaluations->rtfPSYJ, u"评审意见", u"基层单位评审意见");
    const LongTexts::Text materials = text(m_attachments->rtbMatterML, u"资料目录", u"附件目录");
    const LongTexts::Text comment = text(rtbTJComment, u"推荐意见", u"推荐意见");
    // The four texts are shown together after the lists (nothing tells the order apart): one wait for them all.
    // A child table that cannot be read leaves its list empty; loading goes on.
    try {
        // Each child list is read in its own try, so one unreadable table does not keep the others
        // or the texts from loading.
        m_awards->load(m_store->awards());
    } catch (const db::DbError&) {
    }
    try {
        m_evaluations->load(m_store->evaluations());
    } catch (const db::DbError&) {
    }
    try {
        m_patents->load(m_store->patents());
    } catch (const db::DbError&) {
    }
    // The boxes receive their texts only here, after all three lists.
    m_longTexts.show(this, {brief, review, materials, comment});
}

// ---------------------------------------------------------------------------------------------------------
// Level list offered to the pickers

QString frmQXTJ::recommendedLevelText() const
{
    // The combo's current text, as seen by the pickers through EditorLevelAccess.
    return m_basic->cbo推荐等级->currentText();
}

void frmQXTJ::selectRecommendedLevelOne()
{
    m_basic->selectRecommendedLevelOne();
}

// ---------------------------------------------------------------------------------------------------------
// Saving and closing

void frmQXTJ::focusBasic(QWidget* input)
{
    // Switching to the basic tab first puts the input on screen, so the focus lands where the user
    // can see it.
    SSTab1->setCurrentIndex(BasicTab);
    input->setFocus(Qt::OtherFocusReason);
}

void frmQXTJ::showError(const QString& description)
{
    m_dialogs.message(this,
                      {description, windowTitle(), Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
}

bool frmQXTJ::ValidateBasicInfo()
{
    // The text is trimmed, so an entry made only of spaces counts as missing.
    if (m_basic->txtAuthors->text().trimmed().isEmpty()) {
        m_dialogs.warn(this, QStringLiteral("主要完成人还未输入 !"));
        focusBasic(m_basic->txtAuthors);
        return false;
    }
    if (m_basic->txtUnitComplete->text().trimmed().isEmpty()) {
        m_dialogs.warn(this, QStringLiteral("主要完成单位还没有输入 !"));
        focusBasic(m_basic->txtUnitComplete);
        return false;
    }
    // Index 0 counts as no level chosen.
    if (m_basic->cbo推荐等级->currentIndex() == 0) {
        m_dialogs.inform(this, QStringLiteral("请输入推荐局奖等级！"), QStringLiteral("基本情况"));
        focusBasic(m_basic->cbo推荐等级);
        return false;
    }
    // The count comes from the store rather than from the text in txtAuthors. This refusal moves
    // no focus.
    if (m_store->contributorCount() > m_basic->contributorLimit()) {
        m_dialogs.inform(this, QStringLiteral("请注意：你输入的完成人数目超过了推荐等级要求的人数，请修改！"),
                         QStringLiteral("基本情况"));
        return false;
    }
    return true;
}

// Each refusal sets m_saveSucceeded to false and returns before anything is written. reject reads
// that flag, because save returns nothing.
void frmQXTJ::save()
{
    // A null store means the project never opened, so there is nothing to write.
    if (!m_store)
        return;
    try {
        if (!ValidateBasicInfo()) {
            m_saveSucceeded = false;
            return;
        }
        // Neither the three task-source boxes nor the three investment-unit boxes may repeat a
        // non-empty entry.
        if (repeated(m_basic->cboTaskSrc)) {
            m_dialogs.critical(this, QStringLiteral("对不起，任务来源输入重复，请检查！"), QStringLiteral("任务来源"));
            m_saveSucceeded = false;
            return;
        }
        if (repeated(m_basic->cboInvestUnit)) {
            m_dialogs.critical(this, QStringLiteral("对不起，投资单位输入重复，请检查！"), QStringLiteral("投资单位"));
            m_saveSucceeded = false;
            return;
        }
        // A kept stored text that is no date is set against no date.
        const std::optional<QDate> start = m_basic->periodDate(0);
        const std::optional<QDate> end = m_basic->periodDate(1);
        if (start && end && *end < *start) {
            m_dialogs.critical(this, QStringLiteral("截止日期 或者 起始日期输入不正确，请检查！"),
                               QStringLiteral("日期输入"));
            focusBasic(m_basic->txtEndDate);
            m_basic->txtEndDate->selectAll();
            m_saveSucceeded = false;
            return;
        }

        // An amount is read as the condition builders read the field: a text that gives no amount (no number, or
        // one beyond the range) is named and nothing is saved, the stored amount stays.
        if (const auto box = m_basic->unreadAmount()) {
            QLineEdit* fee = m_basic->txtInvestFee[*box];
            m_dialogs.critical(this,
                               values::amountRefusal(QStringLiteral("投资额%1").arg(*box + 1), fee->text(),
                                                     values::readAmount(fee->text()).fault),
                               QStringLiteral("投资额"));
            focusBasic(fee);
            fee->selectAll();
            m_saveSucceeded = false;
            return;
        }

        m_basic->showAmountsAsStored();
        // basicData gives the basic page's fields. The four long texts are added under the same
        // field names LoadRecord reads them from.
        QVariantMap values = m_basic->basicData();
        values.insert(QStringLiteral("项目简介"), rtbBrief->toPlainText());
        values.insert(QStringLiteral("资料目录"), m_attachments->rtbMatterML->toPlainText());
        values.insert(QStringLiteral("推荐意见"), rtbTJComment->toPlainText());
        values.insert(QStringLiteral("评审意见"), m_evaluations->rtfPSYJ->toPlainText());
        // keepStored sees the map before it is written. saved is called only after the write
        // returned, so a throw from save skips it.
        m_longTexts.keepStored(values);
        m_store->save(values);
        m_longTexts.saved(values);
    } catch (const db::DbError& e) {
        // Nothing was written: the changes stay on screen and marked.
        showError(e.message());
        m_saveSucceeded = false;
        return;
    }
    // Cleared only after a write that did not throw.
    m_dataChanged = false;

    // The brief is measured after the write, so an over-long brief is saved anyway and only warned
    // about. In GBK a Chinese character takes 2 bytes: 901 characters make 1802 bytes and draw the
    // warning, while 900 make exactly 1800 and do not.
    if (values::gbkSize(rtbBrief->toPlainText()) > BriefMaxBytes)
        m_dialogs.warn(this, QStringLiteral("项目简介内容太多，超过800个汉字，请试着减少输入的字符！"));
}

void frmQXTJ::reject()
{
    // Cancel keeps the window open, No closes without saving, and Yes closes only if the save did
    // not refuse.
    if (m_dataChanged) {
        const Dialogs::Button answer =
            m_dialogs.message(this, {QStringLiteral("记录已经被改变，是否保存？"), QStringLiteral("提示保存"),
                                     Dialogs::Icon::Warning, Dialogs::Buttons::YesNoCancel, Dialogs::Button::None});
        if (answer == Dialogs::Button::Cancel)
            return;
        if (answer == Dialogs::Button::Yes) {
            // Only save's failure paths write the flag. Resetting it first keeps a false left by
            // an earlier attempt from blocking this close.
            m_saveSucceeded = true;
            save();
            if (!m_saveSucceeded)
                return;
        }
    }
    QDialog::reject();
}

void frmQXTJ::Toolbar1_ButtonClick(const QString& key)
{
    // The keys are the object names given to the toolbar actions in buildWindow; any other key
    // does nothing.
    if (key == QLatin1String("Save"))
        save();
    else if (key == QLatin1String("Exit"))
        close();
}

// ---------------------------------------------------------------------------------------------------------
// Pickers and the windows opened over the editor

void frmQXTJ::setContributorPicker(PickerOpener open)
{
    m_contributorPicker = std::move(open);
    // The enabled state follows whether the opener is set, so passing an empty function disables
    // the button again.
    m_basic->cmdAddMan->setEnabled(bool(m_contributorPicker));
}

void frmQXTJ::setUnitPicker(PickerOpener open)
{
    m_unitPicker = std::move(open);
    m_basic->cmdUnitComplete->setEnabled(bool(m_unitPicker));
}

void frmQXTJ::setContributorDetails(WindowOpener open)
{
    m_contributorDetails = std::move(open);
    cmdTJ_8->setEnabled(bool(m_contributorDetails));
}

void frmQXTJ::setUnitDetails(WindowOpener open)
{
    m_unitDetails = std::move(open);
    cmdTJ_9->setEnabled(bool(m_unitDetails));
}

void frmQXTJ::setDetailContent(WindowOpener open)
{
    m_detailContent = std::move(open);
    cmdDetail->setEnabled(bool(m_detailContent));
}

void frmQXTJ::setAttachmentFile(WindowOpener open)
{
    m_attachmentFile = std::move(open);
    m_attachments->cmdOther->setEnabled(bool(m_attachmentFile));
}

void frmQXTJ::setHelpViewer(WindowOpener open)
{
    m_helpViewer = std::move(open);
    mnuHelpHelp->setEnabled(bool(m_helpViewer));
}

void frmQXTJ::setCertificateEditor(WindowOpener open)
{
    // No button belongs to this opener, so nothing is enabled here.
    m_certificateEditor = std::move(open);
}

void frmQXTJ::OpenCertificateEditor()
{
    openOver(m_certificateEditor);
}

void frmQXTJ::openOver(const WindowOpener& open)
{
    // An empty opener makes the command do nothing.
    if (open)
        open(this);
}

void frmQXTJ::openDetailContent()
{
    if (!m_detailContent)
        return;
    // QDialog::setVisible(false) would end the editor's own exec(); the widget is hidden and shown again
    // without leaving it, and stays modal.
    const bool wasVisible = isVisible();
    QWidget::setVisible(false);
    // The opener runs its own modal loop. The editor is shown again only if it was visible before,
    // for example not when this runs before exec.
    m_detailContent(this);
    if (wasVisible)
        QWidget::setVisible(true);
}

void frmQXTJ::takePickerResult(const PickerOpener& open, QLineEdit* line, const QString& field)
{
    // A null store means the project is not open, and the picker is not shown at all.
    if (!open || !m_store)
        return;
    // The editor is passed twice: once as the EditorLevelAccess the picker reads the level
    // through, and once as its parent.
    if (!open(this, this))
        return;
    const QString result = MyGlobal::PickerResult;
    // An unchanged result leaves the line alone and writes nothing.
    if (line->text() == result)
        return;
    const QString names = result.trimmed();
    // The names are never cut: a list that does not fit its field is refused as a whole.
    const int size = m_store->declaredSize(field);
    const int bytes = values::gbkSize(names);
    // A declared size of 0 or less skips the check. Example: with size 100, names of 51 Chinese
    // characters make 102 bytes and are refused, and the line keeps its old text.
    if (size > 0 && bytes > size) {
        m_dialogs.warn(this, QStringLiteral("%1名单共 %2 个字节，超过了《%1》最多可存的 %3 个字节，未能写入。"
                                            "请减少名单中的个数或缩短名称！")
                                 .arg(field)
                                 .arg(bytes)
                                 .arg(size));
        return;
    }
    // The line is set before the write. This single field is written at once, apart from the main
    // save, and a DbError is only shown.
    line->setText(names);
    try {
        m_store->save({{field, names}});
    } catch (const db::DbError& e) {
        showError(e.message());
    }
}
