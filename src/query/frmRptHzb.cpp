/*
 * Builds the summary-report dialog, loads the projects recommended for the chosen year and the
 * user's unit into the list and into the scratch table through SummaryTableStore, and prints from
 * that table in a print preview that can also save a PDF. The connection m_db and the store built
 * on it are opened at construction; every handler returns early when m_store is null, so a failed
 * open leaves a window that does nothing. Print is enabled only after a load in which listing and
 * writing both succeeded. unload empties the scratch table and drops the store before the
 * database: from done() it shows failures, and from the destructor it stays silent.
 */
#include "query/frmRptHzb.h"

#include "core/MyGlobal.h"
#include "core/RecentYears.h"
#include "db/Database.h"
#include "db/DatabaseFile.h"
#include "platform/dialogs/CommandGate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Twips.h"
#include "platform/dialogs/WorkProgress.h"
#include "platform/files/AtomicFile.h"
#include "platform/report/ReportPreview.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

namespace {

const QString Caption = QStringLiteral("OstrelHalvor成果奖励项目汇总表");
// Caption of every failure message raised while reading rows for printing or while saving the PDF.
const QString PrintFailure = QStringLiteral("打印时错误");

// The list's columns and the printed table's: header, width in twips, alignment. 序号 holds five digits on one line
// (a report of 10,000 projects and more).
struct ColumnSpec
{
    const char16_t* title;
    int width;
    Qt::Alignment alignment;
};
// Widths are in twips: the list converts them with units::twipsX, and the printed table receives
// them unconverted; together they are 900+5200+1000+2000 = 9100 twips, inside the list's 9400-twip
// minimum width.
const ColumnSpec Columns[] = {{u"序号", 900, Qt::AlignHCenter},
                              {u"项目名称", 5200, Qt::AlignLeft},
                              {u"推荐等级", 1000, Qt::AlignHCenter},
                              {u"成果类别", 2000, Qt::AlignLeft}};

} // namespace

// buildControls must run first, because loadWindow fills cboYear, lvw and txtUnit and may disable
// cmdLoad.
frmRptHzb::frmRptHzb(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmRptHzb"));
    setWindowTitle(Caption);
    // With CustomizeWindowHint, only the title bar and the close button are shown: there is no
    // minimise, maximise or help button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();
    loadWindow();
}

frmRptHzb::~frmRptHzb()
{
    // Does not show failures, since no message box should open while the window is being
    // destroyed; after done() has already run, m_store is null and this returns at once.
    unload(false);
}

void frmRptHzb::buildControls()
{
    Label1 = new QLabel(QStringLiteral("年度"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    cboYear->setEditable(false);
    Label1->setBuddy(cboYear);
    Label2 = new QLabel(QStringLiteral("推荐单位："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtUnit = new QLineEdit(this);
    txtUnit->setObjectName(QStringLiteral("txtUnit"));
    txtUnit->setReadOnly(true);
    // The read-only unit field takes the button colour as its background, so it looks locked.
    QPalette locked = txtUnit->palette();
    locked.setColor(QPalette::Base, locked.color(QPalette::Button));
    txtUnit->setPalette(locked);

    cmdLoad = new QPushButton(QStringLiteral("载入(&L)"), this);
    cmdLoad->setObjectName(QStringLiteral("cmdLoad"));
    // Enter triggers Load; the other buttons have autoDefault off, so focusing them does not take
    // Enter away from Load.
    cmdLoad->setDefault(true);
    cmdPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setAutoDefault(false);
    cmdExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);

    lvw = new QTreeWidget(this);
    lvw->setObjectName(QStringLiteral("lvw"));
    lvw->setRootIsDecorated(false);
    lvw->setUniformRowHeights(true);
    lvw->setSelectionMode(QAbstractItemView::SingleSelection);
    lvw->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvw->setAllColumnsShowFocus(true);

    auto* inputs = new QHBoxLayout;
    inputs->addWidget(Label1);
    inputs->addWidget(cboYear);
    inputs->addSpacing(units::twipsX(this, 300));
    inputs->addWidget(Label2);
    inputs->addWidget(txtUnit, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdLoad);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addWidget(lvw, 1);
    layout->addLayout(buttons);
    // The list's minimum size sets the dialog's size, and SetFixedSize then keeps the dialog at
    // its layout's size hint so it cannot be resized.
    lvw->setMinimumSize(units::twipsX(this, 9400), units::twipsY(this, 4500));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdLoad, &QPushButton::clicked, this, &frmRptHzb::cmdLoad_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmRptHzb::cmdPrint_Click);
    // Exit goes through reject() and therefore done(), so the scratch table is emptied and any
    // failure to empty it is shown.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void frmRptHzb::loadWindow()
{
    try {
        // If either construction throws, m_store stays null, Load is disabled, and every handler's
        // m_store check turns the window inert.
        m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
        m_store = std::make_unique<SummaryTableStore>(*m_db);
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), Caption);
        cmdLoad->setEnabled(false);
    }

    QStringList headers;
    for (const ColumnSpec& c : Columns)
        headers.append(QString::fromUtf16(c.title));
    lvw->setHeaderLabels(headers);
    for (int i = 0; i < 4; ++i)
        lvw->setColumnWidth(i, units::twipsX(this, Columns[i].width));
    // Only the 推荐等级 header is centred here; its cells are centred as they are created in
    // cmdLoad_Click.
    lvw->headerItem()->setTextAlignment(2, Qt::AlignHCenter);

    // The first entry that recentYears(30) returns is preselected.
    cboYear->addItems(recentYears(30));
    cboYear->setCurrentIndex(0);
    // Print stays off until a load succeeds, because it prints whatever 项目汇总表 holds.
    cmdPrint->setEnabled(false);
    // The unit always comes from MyGlobal::UserUnitName; the field is read-only, so each load is
    // for the user's own unit.
    txtUnit->setText(MyGlobal::UserUnitName);
}

// Each path that ends the dialog (Exit, Esc, the close button through reject, or accept) passes
// here, so the scratch table is emptied while failures can still be shown.
void frmRptHzb::done(int result)
{
    unload(true);
    QDialog::done(result);
}

void frmRptHzb::unload(bool showFailures)
{
    // Resetting m_store below makes a second call (the destructor after done) a no-op.
    if (!m_store)
        return;
    try {
        // Emptying 项目汇总表 keeps its rows limited to the lifetime of the window; even when this
        // fails, the store and the connection are still released.
        m_store->empty();
    } catch (const db::DbError& e) {
        if (showFailures)
            m_dialogs.critical(this, e.message(), Caption);
    }
    // The store is released before the database, because it was constructed from *m_db.
    m_store.reset();
    m_db.reset();
}

void frmRptHzb::cmdLoad_Click()
{
    if (!m_store)
        return;
    // The failure is held until the inner scope ends, so the message box appears only after the
    // title is restored and the WorkProgress is gone.
    struct Failure
    {
        QString text;
        QString caption;
    };
    std::optional<Failure> failure;
    {
        // The title counts the projects read, then those listed, then those written into 项目汇总表; it has its
        // text back, and the wait cursor is gone, before a failure is shown.
        enum class Step { Reading, Listing, Writing } step = Step::Reading;
        const QString title = windowTitle();
        // Restores the caption on every return from the lambda below, success or failure.
        const auto titleBack = qScopeGuard([this, title] { setWindowTitle(title); });
        // The callback uses step to pick the title text; while reading, only a count is shown,
        // since the total is not known until recommended() returns.
        WorkProgress work(this, [this, title, &step](int done, int total) {
            switch (step) {
            case Step::Reading:
                setWindowTitle(title + QStringLiteral(" - 正在载入：已读入 %1 个项目").arg(done));
                break;
            case Step::Listing:
                setWindowTitle(title + QStringLiteral(" - 正在列出项目：%1 / %2").arg(done).arg(total));
                break;
            case Step::Writing:
                setWindowTitle(title + QStringLiteral(" - 正在写入汇总表：%1 / %2").arg(done).arg(total));
                break;
            }
        });
        // An immediately invoked lambda lets each failure return early while work and titleBack
        // are still destroyed before the message is shown.
        failure = [&]() -> std::optional<Failure> {
            // The list is cleared first, so a failed load leaves it empty rather than showing the
            // previous year's rows.
            lvw->clear();
            const QString unit = txtUnit->text();
            const QString year = cboYear->currentText();
            QList<SummaryTableStore::Project> projects;
            try {
                projects = m_store->recommended(year, unit, [&work](int read) { work.setDone(read); });
            } catch (const db::DbError& e) {
                return Failure{e.message(), Caption};
            }
            // No projects is reported with the caption 提示 rather than as an error, and Print then
            // stays off.
            if (projects.isEmpty())
                return Failure{QStringLiteral("数据库中没有 ") + unit + u' ' + year + QStringLiteral(" 年度的记录 ！"),
                               QStringLiteral("提示")};
            QList<QTreeWidgetItem*> items;
            items.reserve(projects.size());
            step = Step::Listing;
            work.setTotal(int(projects.size()));
            int n = 0;
            for (const auto& p : std::as_const(projects)) {
                work.setDone(n);
                // The counter is reported before the increment, so with 3 projects setDone is
                // called with 0, 1 and 2 in the loop and with 3 after it; ++n makes 序号 start at 1.
                auto* item = new QTreeWidgetItem({QString::number(++n), p.name, p.level, p.kind});
                item->setTextAlignment(2, Qt::AlignHCenter);
                items.append(item);
            }
            work.setDone(n);
            // The items are added in one call instead of one at a time.
            lvw->addTopLevelItems(items);
            step = Step::Writing;
            work.setTotal(int(projects.size()));
            try {
                // fill writes the same projects, with the unit and the year, into 项目汇总表, which the
                // printed report reads.
                m_store->fill(projects, unit, year, [&work](int written) { work.setDone(written); });
            } catch (const db::DbError& e) {
                // The report prints from the scratch table: with the earlier rows still there it would print the
                // wrong ones.
                return Failure{e.message(), Caption};
            }
            return std::nullopt;
        }();
    }
    if (failure)
        m_dialogs.critical(this, failure->text, failure->caption);
    // Print is enabled only when nothing failed; a failed reload also turns it off, even if an
    // earlier load succeeded.
    cmdPrint->setEnabled(!failure);
}

report::TableReport frmRptHzb::summaryReport(const QList<SummaryTableStore::Row>& rows)
{
    report::TableReport r;
    r.titleLines = {Caption};
    // The unit and year line comes from the first row; with no rows, the report has only the
    // caption line and the column headers.
    if (!rows.isEmpty())
        r.titleLines.append(QStringLiteral("推荐单位：") + rows.first().unit + QStringLiteral("        年度：") +
                            rows.first().year);
    for (const ColumnSpec& c : Columns)
        r.columns.append({QString::fromUtf16(c.title), c.width, c.alignment});
    for (const auto& row : rows)
        r.rows.append({QString::number(row.number), row.name, row.level, row.kind});
    return r;
}

void frmRptHzb::cmdPrint_Click()
{
    if (!m_store)
        return;
    report::TableReport table;
    try {
        // The WorkProgress lives only while rows are read, so it is gone before either the error
        // message or the preview appears.
        const WorkProgress work(this);
        // The rows come from 项目汇总表, not from the on-screen list.
        table = summaryReport(m_store->rows());
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), PrintFailure);
        return;
    }
    report::ReportPreview preview(table, m_dialogs, this);
    // The lambda holds preview by reference; this is valid because the preview, and with it the
    // connection, lives only until this function returns.
    connect(&preview, &report::ReportPreview::savePdfRequested, this,
            [this, &preview] { savePdf(preview.report(), &preview); });
    // The preview runs modally through CommandGate::exec; PDF saving is requested from inside it.
    CommandGate::exec(preview, this);
}

void frmRptHzb::savePdf(const report::TableReport& table, QWidget* over)
{
    const QString path = m_dialogs.saveFile(over, QStringLiteral("另存为 PDF"),
                                            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                                .filePath(QStringLiteral("成果奖励项目汇总表.pdf")),
                                            QStringLiteral("PDF 文件 (*.pdf)"));
    // An empty path means the user cancelled the save dialog.
    if (path.isEmpty())
        return;
    // A name typed without an extension gets ".pdf", as the filter offers; the database is never written over.
    const QString target = QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".pdf") : path;
    if (db::isDatabaseFile(target, MyGlobal::DatabasePath)) {
        m_dialogs.critical(
            over, QStringLiteral("“%1”是本系统的数据库文件，不能用来保存报表！").arg(QDir::toNativeSeparators(target)),
            PrintFailure);
        return;
    }
    QString error;
    bool written = false;
    {
        // The pages laid out, then those written, show in the title of the window the command came from.
        const QString title = over->windowTitle();
        WorkProgress work(over, [over, title](int page, int pages) {
            over->setWindowTitle(report::countedPagesTitle(title, QStringLiteral("正在写入 PDF"), page, pages));
        });
        // A call with page 0 carries the page count, so the total is set before progress begins;
        // for 5 pages this is (0,5), then 1 to 5.
        written = report::writePdf(table, target, &error, [&work](int page, int pages) {
            if (page == 0)
                work.setTotal(pages);
            work.setDone(page);
        });
        over->setWindowTitle(title);
    }
    // error is filled in by writePdf when it returns false.
    if (!written)
        m_dialogs.critical(over, error, PrintFailure);
}
