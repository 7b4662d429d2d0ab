/*
 * Lists the projects of the 申报书 store, filtered by year and review group, each row with a check
 * box, and writes the ticked ones into a new Word document. The constructor builds the widgets,
 * fills the year and group boxes, and opens a database connection that lasts as long as the
 * dialog. A failure to open is kept in m_openFailure and reported when a load or a conversion
 * needs the connection. Load turns the two combo boxes into a Filter, and the list is filled
 * through FillBriefList. Convert takes the project numbers of the checked rows from column 1,
 * starts Word, and writes one block per project with the chosen font.
 */
#include "word_export/frmPrtBrief.h"

#include "core/MyGlobal.h"
#include "core/RecentYears.h"
#include "db/Database.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/docengine/WordApplication.h"
#include "units/LimitedLineEdit.h"
#include "word_export/BriefBlock.h"
#include "word_export/BriefStore.h"
#include "word_export/ExportContext.h"
#include "word_export/ExportStore.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using docengine::WordApplication;
using docengine::WordError;

namespace {
// The first entry of both combo boxes, meaning no filter on that field.
const QString All = QStringLiteral("(全部)");

// Converts twips (1440 per inch) to pixels at the widget's logical horizontal DPI. For example,
// 200 twips at 96 dpi gives qRound(13.33) = 13 px.
int twips(const QWidget* widget, int value)
{
    return qRound(value * widget->logicalDpiX() / 1440.0);
}
} // namespace

frmPrtBrief::frmPrtBrief(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmPrtBrief"));
    setWindowTitle(QStringLiteral("成果项目(简要格式)-->Word文件"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();
    // loadWindow fills controls that buildControls creates, so the two calls must stay in this
    // order.
    loadWindow();
}

frmPrtBrief::~frmPrtBrief() = default;

void frmPrtBrief::buildControls()
{
    Toolbar1 = new QFrame(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setFrameShape(QFrame::StyledPanel);
    Picture1 = new QWidget(Toolbar1);
    Picture1->setObjectName(QStringLiteral("Picture1"));

    lblYear = new QLabel(QStringLiteral("年度："), Picture1);
    lblYear->setObjectName(QStringLiteral("lblYear"));
    cboYear = new QComboBox(Picture1);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    cboYear->setEditable(true);
    cboYear->setInsertPolicy(QComboBox::NoInsert);
    LimitedLineEdit::limitYearList(cboYear);
    lblYear->setBuddy(cboYear);
    lblGroup = new QLabel(QStringLiteral("评审组："), Picture1);
    lblGroup->setObjectName(QStringLiteral("lblGroup"));
    cboGroup = new QComboBox(Picture1);
    cboGroup->setObjectName(QStringLiteral("cboGroup"));
    cboGroup->setEditable(true);
    cboGroup->setInsertPolicy(QComboBox::NoInsert);
    lblGroup->setBuddy(cboGroup);
    cmdLoad = new QPushButton(QStringLiteral("载入(&L)"), Picture1);
    cmdLoad->setObjectName(QStringLiteral("cmdLoad"));
    cmdConvert = new QPushButton(QStringLiteral("转换(&O)"), Picture1);
    cmdConvert->setObjectName(QStringLiteral("cmdConvert"));

    auto* strip = new QHBoxLayout(Picture1);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addWidget(lblYear);
    strip->addWidget(cboYear);
    strip->addSpacing(twips(this, 200));
    strip->addWidget(lblGroup);
    strip->addWidget(cboGroup);
    strip->addWidget(cmdLoad);
    strip->addStretch();
    strip->addWidget(cmdConvert);
    auto* toolbar = new QHBoxLayout(Toolbar1);
    toolbar->setContentsMargins(4, 4, 4, 4);
    toolbar->addWidget(Picture1);

    lvw = new QTreeWidget(this);
    lvw->setObjectName(QStringLiteral("lvw"));
    lvw->setRootIsDecorated(false);
    lvw->setUniformRowHeights(true);
    lvw->setAllColumnsShowFocus(true);
    lvw->setSelectionMode(QAbstractItemView::SingleSelection);
    lvw->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvw->header()->setSectionsClickable(false);
    lvw->setMinimumSize(twips(this, 9600), twips(this, 4800));

    cmdFont = new QPushButton(QStringLiteral("字体(&F)"), this);
    cmdFont->setObjectName(QStringLiteral("cmdFont"));
    cmdCheckAll = new QPushButton(QStringLiteral("全选(&A)"), this);
    cmdCheckAll->setObjectName(QStringLiteral("cmdCheckAll"));
    cmdCheckClear = new QPushButton(QStringLiteral("全清(&C)"), this);
    cmdCheckClear->setObjectName(QStringLiteral("cmdCheckClear"));
    cmdExit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Auto-default is off on every button, so Enter does not go to whichever button has the focus;
    // only cmdLoad is the default.
    for (QPushButton* b : {cmdLoad, cmdConvert, cmdFont, cmdCheckAll, cmdCheckClear, cmdExit})
        b->setAutoDefault(false);
    cmdLoad->setDefault(true); // Enter loads; Esc closes (QDialog's reject)

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdFont);
    bottom->addStretch();
    bottom->addWidget(cmdCheckAll);
    bottom->addWidget(cmdCheckClear);
    bottom->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Toolbar1);
    layout->addWidget(lvw);
    layout->addLayout(bottom);
    // The dialog takes the size of its layout, and the list's minimum size sets how large the list
    // area is.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdLoad, &QPushButton::clicked, this, &frmPrtBrief::cmdLoad_Click);
    connect(cmdConvert, &QPushButton::clicked, this, &frmPrtBrief::cmdConvert_Click);
    connect(cmdFont, &QPushButton::clicked, this, &frmPrtBrief::cmdFont_Click);
    connect(cmdCheckAll, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(cmdCheckClear, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPrtBrief::loadWindow()
{
    // Captured once the constructor has set the title; every message box of the dialog uses it as
    // its title.
    m_caption = windowTitle();

    const int year = QDate::currentDate().year();
    cboYear->addItem(All);
    if (year > 1995) {
        cboYear->addItems(recentYears(20, year));
    } else {
        cboYear->addItem(QString::number(year));
    }
    // Index 1 is the first entry after (全部), so the first load filters by a year rather than
    // showing all years.
    cboYear->setCurrentIndex(1);

    lvw->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("项目编号"), QStringLiteral("成果类别"),
                          QStringLiteral("评审组"), QStringLiteral("中文名称"), QStringLiteral("年度")});
    // Widths in twips, one for each of the six header labels above.
    const int widths[] = {700, 1200, 2500, 1000, 7000, 1000};
    for (int c = 0; c < 6; ++c)
        lvw->setColumnWidth(c, twips(this, widths[c]));

    // Each group's index equals its number, from "1" at index 1 to "5" at index 5; cmdLoad_Click
    // relies on this to turn the text into a group.
    cboGroup->addItems(
        {All, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    cboGroup->setCurrentIndex(0);

    // These buttons stay disabled until a load returns rows.
    for (QPushButton* b : {cmdConvert, cmdCheckAll, cmdCheckClear})
        b->setEnabled(false);
    m_font = QFont(QStringLiteral("宋体"));
    m_font.setPointSizeF(10);

    // This may show a retry message box before the dialog is shown.
    openDatabase();
}

void frmPrtBrief::openDatabase()
{
    // A database that another program holds is asked for again as long as the user chooses to retry; any
    // other failure is kept and reported when the list is loaded.
    for (;;) {
        try {
            m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
            // A failure in touch is handled the same way as a failure to open.
            BriefStore::touch(*m_db);
            return;
        } catch (const db::DbError& e) {
            // A null m_db is how FillBriefList and cmdConvert_Click learn that the connection
            // failed.
            m_db.reset();
            m_openFailure = e.message();
            // The low byte of an extended result code is its primary code. For example, 261 & 0xff
            // = 5, which is busy, so the retry is offered.
            const int primary = e.code() & 0xff;
            if (primary != 5 /* SQLITE_BUSY */ && primary != 6 /* SQLITE_LOCKED */)
                return;
            const Dialogs::Button b = m_dialogs.message(this, {e.message() + QStringLiteral("\n请关闭数据库后重试 !"),
                                                               m_caption, Dialogs::Icon::Warning,
                                                               Dialogs::Buttons::RetryCancel, Dialogs::Button::Retry});
            if (b != Dialogs::Button::Retry)
                return;
        }
    }
}

void frmPrtBrief::cmdLoad_Click()
{
    Filter filter;
    const QString yearText = cboYear->currentText();
    // An empty box or (全部) leaves the year unset, so no year filter applies.
    if (!yearText.isEmpty() && yearText != All)
        filter.year = yearText;

    // The group box takes "(全部)" (or nothing) for every group and "1" to "5" for one; anything else typed
    // into it is refused rather than compared with a group that cannot exist.
    const QString groupText = cboGroup->currentText().trimmed();
    if (!groupText.isEmpty() && groupText != All) {
        const int index = cboGroup->findText(groupText, Qt::MatchExactly);
        // Index 0 is (全部), which is already excluded, and -1 means the text was not found. For
        // example, " 3 " trims to "3", giving group 3, while "6" gives -1 and the warning.
        if (index < 1) {
            m_dialogs.message(this, {QStringLiteral("评审组只能是 1 至 5，或者选择“(全部)” ！"), m_caption,
                                     Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
            cboGroup->setFocus();
            cboGroup->lineEdit()->selectAll();
            return;
        }
        filter.group = index;
    }

    // Set to an empty string when all years are loaded.
    MyGlobal::CurrentItemYear = filter.year.value_or(QString());
    // All three buttons follow the row count, so a load with no rows disables them again.
    const bool any = FillBriefList(filter) > 0;
    for (QPushButton* b : {cmdCheckAll, cmdCheckClear, cmdConvert})
        b->setEnabled(any);
    // Each load resets the body font's family and size, so a font chosen before the load is
    // replaced.
    m_font.setFamily(QStringLiteral("宋体"));
    m_font.setPointSizeF(10);
}

int frmPrtBrief::FillBriefList(const Filter& filter)
{
    // The list is cleared first, so a failed load leaves it empty and Convert reports that there
    // is no data.
    lvw->clear();
    if (!m_db) {
        m_dialogs.critical(this, m_openFailure, m_caption);
        return 0;
    }
    QList<BriefStore::ListRow> rows;
    try {
        rows = BriefStore::projects(*m_db, filter.year, filter.group);
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), m_caption);
        return 0;
    }
    if (rows.isEmpty()) {
        m_dialogs.warn(this, QStringLiteral("现在数据库中没有满足条件的申请记录 !"), m_caption);
        return 0;
    }
    int n = 0;
    for (const BriefStore::ListRow& r : rows) {
        // Column 0 numbers the rows from 1, and column 1 holds the project number that
        // cmdConvert_Click reads.
        auto* item = new QTreeWidgetItem(lvw, {QString::number(++n), r.projectNo, r.category, r.group, r.name, r.year});
        item->setCheckState(0, Qt::Unchecked);
    }
    cmdCheckAll->setEnabled(true);
    cmdCheckClear->setEnabled(true);
    // The first row becomes current so that the keyboard starts on the list.
    lvw->setCurrentItem(lvw->topLevelItem(0));
    lvw->setFocus();
    return n;
}

void frmPrtBrief::setAllChecked(bool checked)
{
    // Only column 0 carries a check box.
    for (int i = 0; i < lvw->topLevelItemCount(); ++i)
        lvw->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void frmPrtBrief::cmdFont_Click()
{
    // Bold and strikeout of the dialog are never used; a cancelled dialog leaves the font as it was.
    if (const std::optional<QFont> f = m_dialogs.font(this, m_font, QStringLiteral("字体")))
        m_font = *f;
}

void frmPrtBrief::cmdConvert_Click()
{
    const QString title = m_caption + QStringLiteral("[转换]");
    if (lvw->topLevelItemCount() == 0) {
        m_dialogs.inform(this, QStringLiteral("请先载入数据 ！"), title);
        return;
    }
    QStringList projects;
    // Rows are collected in list order, and documents are written in that order.
    for (int i = 0; i < lvw->topLevelItemCount(); ++i)
        if (lvw->topLevelItem(i)->checkState(0) == Qt::Checked)
            projects.append(lvw->topLevelItem(i)->text(1));
    if (projects.isEmpty()) {
        m_dialogs.inform(this, QStringLiteral("请先选中需要转换的数据记录！"), title);
        return;
    }
    // The selection is checked before the connection, so the user learns that nothing is ticked
    // before any database failure is reported.
    if (!m_db) {
        m_dialogs.critical(this, m_openFailure, m_caption);
        return;
    }

    // Held in an optional so that a failure to start Word is caught apart from failures while
    // writing; in that case it warns and returns before any document exists.
    std::optional<WordApplication> word;
    try {
        word.emplace();
    } catch (const WordError& e) {
        m_dialogs.warn(this, e.description() + QStringLiteral("\n系统不能文件进行转换 ！"), QStringLiteral("警告"));
        return;
    }
    // What is written before a failure stays in the document, which is shown in any case.
    try {
        // Word is shown before writing, so the partial document stays in view if the loop stops.
        word->setVisible(true);
        word->documents().add();
        docengine::Selection sel = word->selection();
        for (const QString& projectNo : projects) {
            // Holds the number of the project being written, including the one at which an
            // exception stops the loop.
            MyGlobal::CurrentItemId = projectNo;
            const std::optional<ExportRecord> row = ExportStore::project(*m_db, projectNo);
            if (row) // a project deleted since the load has no block
                BriefBlock::write(sel, *row, m_font);
        }
    } catch (const std::exception& e) {
        // An exception ends the loop, so the remaining checked projects are not written.
        const ExportFailure failure = describeFailure(e);
        m_dialogs.critical(this, runFailureText(failure), title);
    }
}
