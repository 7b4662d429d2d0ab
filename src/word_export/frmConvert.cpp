/*
 * Lists the projects of a chosen year from the database and runs a ConversionRun on the selected
 * one. The constructor builds the controls, then loadWindow opens the database and fills m_ctx,
 * then the templates are prepared. m_ctx is shared with m_writers, which read it during a run. A
 * conversion sets m_running and disables every input until the run returns, and reject is ignored
 * meanwhile.
 */
#include "word_export/frmConvert.h"

#include "core/MyGlobal.h"
#include "core/RecentYears.h"
#include "db/Database.h"
#include "platform/dialogs/CommandGate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/docengine/WordApplication.h"
#include "word_export/ConversionRun.h"
#include "word_export/ExportStore.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString Caption = QStringLiteral("申请书记录—>Word文档");

// Converts twips to pixels at the widget's horizontal DPI; at 96 DPI, 600 twips gives 600 * 96 /
// 1440 = 40 pixels.
int twips(const QWidget* widget, int value)
{
    return qRound(value * widget->logicalDpiX() / 1440.0);
}
} // namespace

frmConvert::frmConvert(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmConvert"));
    setWindowTitle(Caption);
    // Fixed dialog border without control box, minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_ctx.dialogs = &m_dialogs;
    m_ctx.parent = this;
    // The lambda reads the radio button whenever the run asks, so the kind is the one checked at
    // that moment, not at construction.
    m_ctx.grassroots = [this] { return OptKind[1]->isChecked(); };
    buildControls();
    loadWindow();
    // Runs after loadWindow, because loadWindow is what sets m_ctx.programFolder.
    prepare(m_ctx.programFolder);
}

void frmConvert::prepare(const QString& programFolder)
{
    // The main template and the two sheet templates, numbered 1 and 2.
    docengine::WordApplication::prepare({ConversionRun::mainTemplatePath(programFolder),
                                         ConversionRun::sheetTemplatePath(programFolder, 1),
                                         ConversionRun::sheetTemplatePath(programFolder, 2)});
}

frmConvert::~frmConvert() = default;

void frmConvert::buildControls()
{
    lvw = new QTreeWidget(this);
    lvw->setObjectName(QStringLiteral("lvw"));
    lvw->setRootIsDecorated(false);
    lvw->setUniformRowHeights(true);
    lvw->setSelectionMode(QAbstractItemView::SingleSelection);
    lvw->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvw->header()->setSectionsClickable(true);
    lvw->header()->setSortIndicatorShown(false);
    lvw->setMinimumSize(twips(this, 9200), twips(this, 4200));

    lblConvert = new QLabel(QStringLiteral("年度："), this);
    lblConvert->setObjectName(QStringLiteral("lblConvert"));
    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    cboYear->setEditable(false);
    lblConvert->setBuddy(cboYear);

    Frame1 = new QGroupBox(QStringLiteral("格式:"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    OptKind[0] = new QRadioButton(QStringLiteral("局奖"), Frame1);
    OptKind[0]->setObjectName(QStringLiteral("OptKind_0"));
    OptKind[1] = new QRadioButton(QStringLiteral("基层奖"), Frame1);
    OptKind[1]->setObjectName(QStringLiteral("OptKind_1"));
    auto* kinds = new QHBoxLayout(Frame1);
    kinds->addWidget(OptKind[0]);
    kinds->addWidget(OptKind[1]);

    cmdLoad = new QPushButton(QStringLiteral("载入(&L)"), this);
    cmdLoad->setObjectName(QStringLiteral("cmdLoad"));
    cmdConvert = new QPushButton(QStringLiteral("转换(&C)"), this);
    cmdConvert->setObjectName(QStringLiteral("cmdConvert"));
    // Conversion stays unavailable until a load lists at least one project.
    cmdConvert->setEnabled(false);
    cmdExit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // No button becomes the default when it takes focus, so Enter does not click a button.
    for (QPushButton* b : {cmdLoad, cmdConvert, cmdExit})
        b->setAutoDefault(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblConvert);
    bottom->addWidget(cboYear);
    bottom->addSpacing(twips(this, 200));
    bottom->addWidget(Frame1);
    bottom->addStretch();
    bottom->addWidget(cmdLoad);
    bottom->addWidget(cmdConvert);
    bottom->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvw);
    layout->addLayout(bottom);
    // The dialog is held at its layout's size hint, in keeping with the fixed border.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdLoad, &QPushButton::clicked, this, &frmConvert::cmdLoad_Click);
    connect(cmdConvert, &QPushButton::clicked, this, &frmConvert::cmdConvert_Click);
    // Closing goes through the overridden reject, which does nothing during a run.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvw->header(), &QHeaderView::sectionClicked, this, &frmConvert::lvw_ColumnClick);
}

void frmConvert::loadWindow()
{
    cboYear->addItems(recentYears(30));
    cboYear->setCurrentIndex(0);

    lvw->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("项目编号"), QStringLiteral("项目名称")});
    lvw->setColumnWidth(0, twips(this, 600));
    lvw->setColumnWidth(1, twips(this, 1200));
    lvw->setColumnWidth(2, twips(this, 7000));
    OptKind[1]->setChecked(true);

    m_ctx.programFolder = MyGlobal::ProgramFolder;
    // When the connection fails, m_db stays null and m_ctx.db is left unset. Loading is disabled,
    // and openProject, cmdLoad_Click and cmdConvert_Click return early on a null m_db.
    try {
        m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
        m_ctx.db = m_db.get();
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), Caption);
        cmdLoad->setEnabled(false);
    }
}

bool frmConvert::openProject(const QString& projectNo)
{
    if (!m_db)
        return false;
    const auto row = ExportStore::project(*m_db, projectNo);
    // No project with that number leaves the context unchanged.
    if (!row)
        return false;
    m_ctx.projectNo = projectNo;
    // The current item id in the program-wide globals follows the opened project too.
    MyGlobal::CurrentItemId = projectNo;
    m_ctx.exportRow = *row;
    m_ctx.exportCategory = row->text(QStringLiteral("成果类别"));
    return true;
}

void frmConvert::cmdLoad_Click()
{
    if (!m_db)
        return;
    // The list is cleared before the query, so a failing or empty year leaves an empty list with
    // conversion disabled.
    lvw->clear();
    const QString year = cboYear->currentText();
    QList<ExportStore::ListRow> rows;
    try {
        rows = ExportStore::projectsOfYear(*m_db, year);
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), Caption);
        cmdConvert->setEnabled(false);
        return;
    }
    if (rows.isEmpty()) {
        m_dialogs.critical(this, year + QStringLiteral("年度还没有成果申请记录 !"), QStringLiteral("提示"));
        cmdConvert->setEnabled(false);
        return;
    }
    int n = 0;
    // Rows are numbered from 1 in the order the query returned them.
    for (const auto& r : rows)
        new QTreeWidgetItem(lvw, {QString::number(++n), r.projectNo, r.name});
    // The first row is made current so that a conversion has a project to work on.
    lvw->setCurrentItem(lvw->topLevelItem(0));
    cmdConvert->setEnabled(true);
}

void frmConvert::lvw_ColumnClick(int column)
{
    // The number column is not sortable; it is rewritten by renumber after every sort.
    if (column == 0 || lvw->topLevelItemCount() == 0)
        return;
    // One direction is shared by all columns and flips on every click. Since it starts false, the
    // first click sorts descending, and a click on another column flips it again.
    m_sortDescending = !m_sortDescending;
    QTreeWidgetItem* current = lvw->currentItem();
    QList<QTreeWidgetItem*> items;
    // Items are taken out, sorted and re-added; the current item is remembered so it can be made
    // current again.
    while (lvw->topLevelItemCount() > 0)
        items.append(lvw->takeTopLevelItem(0));
    // A stable sort keeps rows with equal texts in their previous order; comparison follows the
    // locale.
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int c = QString::localeAwareCompare(a->text(column), b->text(column));
        return m_sortDescending ? c > 0 : c < 0;
    });
    lvw->addTopLevelItems(items);
    if (current)
        lvw->setCurrentItem(current);
    renumber();
}

void frmConvert::renumber()
{
    for (int i = 0; i < lvw->topLevelItemCount(); ++i)
        lvw->topLevelItem(i)->setText(0, QString::number(i + 1));
}

void frmConvert::setInputsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lvw, cboYear, Frame1, cmdLoad, cmdConvert, cmdExit})
        w->setEnabled(enabled);
}

void frmConvert::reject()
{
    if (!m_running)
        QDialog::reject();
}

// m_running stops a second run from starting if a click gets through while a heading search lets
// events through.
void frmConvert::cmdConvert_Click()
{
    if (m_running || !m_db)
        return;
    QTreeWidgetItem* item = lvw->currentItem();
    if (!item)
        return;
    // The run works on the project captured here; the inputs stay disabled while it runs, so that nothing that
    // is let through during a heading search can change which project is written.
    const QString projectNo = item->text(1);
    const CommandGate::Busy busy(this);
    m_running = true;
    setInputsEnabled(false);
    ConversionRun(m_ctx, m_writers).run(projectNo);
    // Inputs are re-enabled and the running flag cleared only after the run returns, so Esc and
    // the close box work again from here.
    setInputsEnabled(true);
    m_running = false;
}
