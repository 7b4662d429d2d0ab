/*
 * Builds the contributor window: a strip with save, delete and exit buttons above three tabs (the
 * contributor page and two review-sheet pages), all sharing one ContributorWindowContext. The
 * constructor opens the database and fills every page through load. After that, the buttons act on
 * whichever tab is current. m_ctx.dataChanged is the shared mark of unsaved edits: a successful
 * save and every tab switch clear it, and a switch or close made while it is set asks whether to
 * save first. m_activeTab keeps the tab those edits belong to, because by the time currentChanged
 * runs, the current index has already moved.
 */
#include "contributors/frmQXTJ_T8.h"

#include "contributors/ContributorPage.h"
#include "contributors/ContributorStore.h"
#include "contributors/ReviewSheet1Page.h"
#include "contributors/ReviewSheet2Page.h"
#include "contributors/SheetInputs.h"
#include "core/MyGlobal.h"
#include "platform/dialogs/ScreenFit.h"
#include "units/LeaveCheckGuard.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using SheetInputs::px;

namespace {

const QString kCaption = QStringLiteral("主要完成人情况表");

// Neither default nor auto-default, so pressing Enter in an input does not press a button.
QPushButton* toolButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setDefault(false);
    QFont f(QStringLiteral("SimSun"));
    f.setPointSizeF(10.5);
    b->setFont(f);
    b->setFixedSize(px(1200), px(450));
    return b;
}

} // namespace

frmQXTJ_T8::frmQXTJ_T8(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_ctx(dialogs)
{
    setObjectName(QStringLiteral("frmQXTJ_T8"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Set before the pages are built, since each page receives this context.
    m_ctx.window = this;

    m_toolStrip = new QWidget(this);
    cmdOK = toolButton(QStringLiteral("保存(&S)"), QStringLiteral("cmdOK"), m_toolStrip);
    cmdDelete = toolButton(QStringLiteral("删除(&D)"), QStringLiteral("cmdDelete"), m_toolStrip);
    cmdClose = toolButton(QStringLiteral("退出(&X)"), QStringLiteral("cmdClose"), m_toolStrip);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    m_ctx.cmdDelete = cmdDelete;
    // These lambdas read their members only when called, and both members are assigned just below.
    m_ctx.hasContributors = [this] { return m_contributors->hasContributors(); };
    m_ctx.currentTabCaption = [this] { return SSTab1->tabText(SSTab1->currentIndex()); };
    m_contributors = new ContributorPage(m_ctx, SSTab1);
    m_sheet1 = new ReviewSheet1Page(m_ctx, SSTab1);
    m_sheet2 = new ReviewSheet2Page(m_ctx, SSTab1);
    SSTab1->addTab(ScreenFit::scrolling(m_contributors), QStringLiteral("主要完成人情况表"));
    SSTab1->addTab(ScreenFit::scrolling(m_sheet1), QStringLiteral("审查表(适用于局机关工作人员)"));
    SSTab1->addTab(ScreenFit::scrolling(m_sheet2), QStringLiteral("审查表(适用于基层厅局领导干部)"));

    buildLayout();
    connect(cmdOK, &QPushButton::clicked, this, &frmQXTJ_T8::save);
    connect(cmdDelete, &QPushButton::clicked, this, &frmQXTJ_T8::remove);
    connect(cmdClose, &QPushButton::clicked, this, &frmQXTJ_T8::reject);
    // 退出 is never held up by the check of the input it takes the focus from; it asks about unsaved edits.
    LeaveCheckGuard::setWayOut(cmdClose);
    // Connected after the tabs are added, so adding the first tab does not run tabChanged.
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmQXTJ_T8::tabChanged);

    load();
}

frmQXTJ_T8::~frmQXTJ_T8() = default;

void frmQXTJ_T8::buildLayout()
{
    m_toolStrip->setFixedHeight(px(615));
    cmdOK->move(px(60), px(80));
    cmdDelete->move(px(60) + cmdOK->width() + px(60), px(80));
    // Placed against the designed width; resizeEvent moves it again once the real width is known.
    cmdClose->move(px(11880) - cmdClose->width() - px(50), px(80));

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolStrip);
    layout->addWidget(SSTab1, 1);
    // The designed size, grown to what the largest page needs in the fonts in use, within the screen's room (the
    // pages scroll where the screen is smaller).
    setFixedSize(px(11880), px(8295));
    ScreenFit::fitWhenShown(this);
}

void frmQXTJ_T8::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The window is at least 12000 twips wide, as far as its screen has room; 退出 keeps 50 twips from its right
    // edge.
    const int least = std::min(px(12000), ScreenFit::room(this).width());
    if (width() < least)
        setFixedSize(least, height());
    // Runs on every resize, keeping 退出 50 twips from the right edge.
    cmdClose->move(width() - cmdClose->width() - px(50), cmdClose->y());
}

void frmQXTJ_T8::load()
{
    // Tab 0 is shown first and has no delete; showButtonsFor brings the button back on the sheet
    // tabs.
    cmdDelete->hide();
    try {
        m_ctx.db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
        InitLists();
        m_sheet1->LoadData();
        m_sheet1->ShowData(true);
        m_sheet2->LoadData();
        m_sheet2->ShowData(true);
    } catch (const db::DbError& e) {
        m_ctx.dialogs.critical(this, e.message(), kCaption);
        cmdOK->setEnabled(false);
    }
    // Filling the pages can mark the window changed, but loading is not an edit.
    m_ctx.dataChanged = false;
}

void frmQXTJ_T8::InitLists()
{
    ContributorStore store(*m_ctx.db);
    const QStringList units = store.unitNames();
    const QStringList posts = store.referenceValues(QStringLiteral("职务"));
    const QStringList titles = store.referenceValues(QStringLiteral("职称"));
    // The lists are filled before any record is shown, so that shown values find their entries.
    m_contributors->fillLists(store, units);
    m_sheet1->fillLists(posts, titles, units);
    m_sheet2->fillLists(posts, titles, units);

    const QList<ContributorStore::ListRow> rows = store.list(MyGlobal::CurrentItemId);
    m_contributors->setContributors(rows);
    m_sheet1->setNames(m_ctx.manNames);
    m_sheet2->setNames(m_ctx.manNames);
    // With no contributors the warning is shown and saving is disabled, but the pages are still
    // filled.
    if (rows.isEmpty()) {
        m_ctx.dialogs.message(this, {QStringLiteral("还没有该项目的主要完成人员信息，请先在主表(《基本情况》栏目中)中"
                                                    "输入主要完成人名次及姓名 ！"),
                                     QStringLiteral("提示"), Dialogs::Icon::Warning, Dialogs::Buttons::Ok,
                                     Dialogs::Button::Ok});
        cmdOK->setEnabled(false);
    }
    m_contributors->LoadData1(rows);
    m_contributors->ShowData1(true, 0);
}

QString frmQXTJ_T8::nameOfTab(int tab) const
{
    // Any index other than 0 or 1 is taken as the second sheet.
    switch (tab) {
    case 0:
        return m_contributors->nameText();
    case 1:
        return m_sheet1->nameText();
    default:
        return m_sheet2->nameText();
    }
}

bool frmQXTJ_T8::SaveTab(int tab)
{
    // The database is null when it could not be opened; nothing is saved then.
    if (!m_ctx.db)
        return false;
    bool saved = false;
    switch (tab) {
    case 0:
        saved = m_contributors->SaveData1();
        break;
    case 1:
        // MyGlobal::EditMode receives 1 when a row was added and 2 when one was changed.
        saved = m_sheet1->SaveData(MyGlobal::EditMode);
        break;
    default:
        saved = m_sheet2->SaveData(MyGlobal::EditMode);
        break;
    }
    if (saved)
        m_ctx.dataChanged = false;
    return saved;
}

void frmQXTJ_T8::save()
{
    const int tab = SSTab1->currentIndex();
    // With an empty name the refusal is reported and nothing is written.
    if (nameOfTab(tab).isEmpty()) {
        m_ctx.reportEmptyName();
        return;
    }
    try {
        // A refused save has reported itself and leaves dataChanged set, so the result is not
        // needed here.
        SaveTab(tab);
    } catch (const std::exception& e) {
        m_ctx.dialogs.critical(this, QString::fromLocal8Bit(e.what()), kCaption + QStringLiteral("[保存]"));
    }
}

void frmQXTJ_T8::remove()
{
    // Tab 0 has no delete; its button is hidden there.
    if (SSTab1->currentIndex() == 1)
        m_sheet1->deleteSheet();
    else if (SSTab1->currentIndex() == 2)
        m_sheet2->deleteSheet();
}

void frmQXTJ_T8::tabChanged(int index)
{
    // setCurrentIndex below emits currentChanged again; this flag stops that nested call.
    if (m_revertingTab)
        return;
    const int left = m_activeTab;
    // Asks only when there are unsaved edits and the left tab's name is not empty; answering No
    // moves on without saving.
    if (m_ctx.dataChanged && !nameOfTab(left).isEmpty() &&
        m_ctx.dialogs.ask(this, QStringLiteral("记录已被改变，是否保存？"), QStringLiteral("保存改变")) ==
            Dialogs::Button::Yes &&
        !SaveTab(left)) {
        // The refused or failed save has been reported; the tab left stays the active one.
        m_revertingTab = true;
        SSTab1->setCurrentIndex(left);
        m_revertingTab = false;
        return;
    }
    // Updated only when the switch stands, so after a reverted switch the edits still belong to
    // the old tab.
    m_activeTab = index;
    showButtonsFor(index);
    // Edits left unsaved on the tab left stay visible there, no longer marked as changed.
    m_ctx.dataChanged = false;
}

void frmQXTJ_T8::showButtonsFor(int tab)
{
    cmdDelete->setVisible(tab != 0);
    if (tab == 1) {
        m_sheet1->showCategory(MyGlobal::CurrentCategory);
        // Delete is enabled only while a stored sheet is on screen.
        cmdDelete->setEnabled(m_sheet1->canDelete());
    } else if (tab == 2) {
        cmdDelete->setEnabled(m_sheet2->canDelete());
    }
}

bool frmQXTJ_T8::queryClose()
{
    // Without contributors there is nothing to save, so closing does not ask.
    if (m_contributors->hasContributors() && m_ctx.dataChanged) {
        const auto answer = m_ctx.dialogs.ask(this, QStringLiteral("数据已经被改变，是否保存？"),
                                              QStringLiteral("提示保存"), Dialogs::Buttons::YesNoCancel);
        if (answer == Dialogs::Button::Cancel)
            return false;
        if (answer == Dialogs::Button::Yes) {
            try {
                // A refused or failed save keeps the window open.
                if (!SaveTab(m_activeTab))
                    return false;
            } catch (const std::exception& e) {
                m_ctx.dialogs.critical(this, QString::fromLocal8Bit(e.what()), kCaption + QStringLiteral("[保存]"));
                return false;
            }
        }
    }
    // The database is released only when the close goes ahead.
    m_ctx.db.reset();
    return true;
}

void frmQXTJ_T8::reject()
{
    if (!queryClose())
        return;
    QDialog::reject();
}
