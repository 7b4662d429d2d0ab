#include "catalogue/frmVELK.h"

#include "catalogue/CatalogueListModel.h"

#include "catalogue/CategoryStore.h"
#include "catalogue/InputLimits.h"
#include "catalogue/QueryConditionCompiler.h"
#include "catalogue/frmPScore.h"
#include "catalogue/frmQXkindSel.h"
#include "catalogue/frmQuery.h"
#include "core/MyGlobal.h"
#include "core/ProjectNumberRule.h"
#include "core/RecentYears.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "editor/PickLists.h"
#include "editor/frmQXTJ.h"
#include "platform/dialogs/BusyPointer.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/QuotedValue.h"
#include "platform/dialogs/Twips.h"
#include "platform/dialogs/WorkProgress.h"
#include "values/Gbk.h"
#include "values/NumberText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("Velk目录");
const QString AllYears = QStringLiteral("(全部)");
const QString FailureTitle = QStringLiteral("错误提示");

const QString NumberHint = QStringLiteral("成果编号由长度不超过9个数字组成, 不能与已有编号重复，并且必须填写 !");
const QString CnameHint =
    QStringLiteral("项目中文名称: 应当简明、准确地反映出项目的技术内容和特征，字数（含符号）不超过30个汉字.");
const QString EnameHint = QStringLiteral("项目英文名：应翻译准确，不超过200个英文字符.");

// List columns: header, width in twips, centred.
struct Column
{
    const char* header;
    int width;
    bool centred;
};
const Column Columns[] = {
    {"序号", 600, false},         {"项目编号", 1200, false},    {"成果类别", 2500, false},
    {"中文名称", 5000, false},    {"推荐局奖等级", 1400, true}, {"获局奖等级", 1200, true},
    {"基层申报等级", 1400, true}, {"基层获奖等级", 1400, true}, {"年度", 1000, false},
    {"英文名称", 7000, false},
};
enum Col {
    ColNo = CatalogueListModel::ColNo,
    ColNumber = CatalogueListModel::ColNumber,
    ColCategory = CatalogueListModel::ColCategory,
    ColCname = CatalogueListModel::ColCname,
    ColYear = CatalogueListModel::ColYear,
    ColEname = CatalogueListModel::ColEname,
};

QString stageText(CatalogueStore::Stage stage)
{
    switch (stage) {
    case CatalogueStore::Stage::MainRow:
        return QStringLiteral("正在删除申报书中的记录......");
    case CatalogueStore::Stage::Contributors:
        return QStringLiteral("正在删除'完成人员'数据库中的记录......");
    case CatalogueStore::Stage::Units:
        return QStringLiteral("正在删除'完成单位'数据库中的记录......");
    case CatalogueStore::Stage::AwardsAndEvaluations:
        return QStringLiteral("正在删除'曾获奖励情况'数据库中的记录......");
    case CatalogueStore::Stage::Patents:
        return QStringLiteral("正在删除'申请获得专利情况'数据库中的记录......");
    case CatalogueStore::Stage::ReviewSheets:
        return QStringLiteral("正在删除'审查表'数据库中的记录......");
    case CatalogueStore::Stage::Certificates:
        return QStringLiteral("正在删除'推广应用证明'中有关的记录......");
    }
    return {};
}

// The year written for a project: the number at the start of the year box's text, in digits, at most four
// characters ("2006年" gives 2006, a text without a number gives 0).
QString yearValue(const QString& text)
{
    const double v = textNumber(text);
    QString s;
    if (const auto whole = values::smallWholeNumber(v)) {
        s = QString::number(*whole);
    } else {
        s = QString::number(v, 'g', 15);
        if (s.startsWith(QLatin1String("0.")))
            s.remove(0, 1);
        else if (s.startsWith(QLatin1String("-0.")))
            s.remove(1, 1);
    }
    return s.left(4);
}

// Half a declared size as the Chinese-name message writes it: 40 for 80, 40.5 for 81.
QString halfSize(int size)
{
    return size % 2 == 0 ? QString::number(size / 2) : QString::number(size / 2) + QStringLiteral(".5");
}

} // namespace

frmVELK::frmVELK(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs),
      m_sortOrder(Qt::DescendingOrder) // flipped before the first sort: the first click sorts ascending
{
    setObjectName(QStringLiteral("frmVELK"));
    setWindowTitle(Caption);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    buildControls();
    m_editorFactory = [&dialogs](QWidget* parent) { return new frmQXTJ(dialogs, parent); };
    m_reviewScoreFactory = [&dialogs](QWidget* parent) { return new frmPScore(dialogs, parent); };
    loadWindow();
    // With its years listed, the year box keeps the width it needs, arrow included, at any window width.
    cboYear->setMinimumWidth(std::max(units::twipsX(this, 1100), cboYear->minimumSizeHint().width()));
    cboYear->parentWidget()->setMinimumWidth(cboYear->parentWidget()->minimumSizeHint().width());
    setWindowState(windowState() | Qt::WindowMaximized);
}

frmVELK::~frmVELK() = default;

void frmVELK::buildControls()
{
    const auto tw = [this](int twips) { return units::twipsX(this, twips); };
    const auto button = [this](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };

    auto* yearFrame = new QGroupBox(QStringLiteral("年度"), this);
    cboYear = new QComboBox(yearFrame);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    cboYear->setEditable(true);
    cboYear->setInsertPolicy(QComboBox::NoInsert);
    cboYear->setMinimumWidth(tw(1100));
    auto* yearLayout = new QHBoxLayout(yearFrame);
    yearLayout->addWidget(cboYear);

    cmdLoad = button(QStringLiteral("载入(&L)"), "cmdLoad");
    cmdQuery = button(QStringLiteral("查询(&Q)"), "cmdQuery");
    cmdAdd = button(QStringLiteral("添加(&A)"), "cmdAdd");
    cmdEdit = button(QStringLiteral("修改(&E)"), "cmdEdit");
    cmdDelete = button(QStringLiteral("删除(&D)"), "cmdDelete");
    cmdOK = button(QStringLiteral("确定(&O)"), "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = button(QStringLiteral("取消(&C)"), "cmdCancel");
    cmdClose = button(QStringLiteral("退出(&X)"), "cmdClose");
    cmdNext = button(QStringLiteral("继续(&N)..."), "cmdNext");

    txtQxID = new QLineEdit(this);
    txtQxID->setObjectName(QStringLiteral("txtQxID"));
    txtQxID->setMaxLength(9);
    new TypedTextValidator(9, true, txtQxID);
    txtQxID->setToolTip(QStringLiteral("编号规则：1-4位代表年，第五位表示类别，6-7位代表单位，8-9位为序号"));
    txtQxID->setFixedWidth(tw(1500));
    cboKind = new QComboBox(this);
    cboKind->setObjectName(QStringLiteral("cboKind"));
    cboKind->setMinimumWidth(tw(3000));
    cmdSel = button(QStringLiteral("选择类别..."), "cmdSel");
    cmdSel->setToolTip(QStringLiteral("查看成果类别分类信息"));
    auto* lblGroup = new QLabel(QStringLiteral("评审组:"), this);
    lblGroup->hide();
    cboGroup = new QComboBox(this);
    cboGroup->setObjectName(QStringLiteral("cboGroup"));
    cboGroup->hide();
    cmdPScore = button(QStringLiteral("评审情况(&C)..."), "cmdPScore");
    cmdPScore->hide();

    txtCname = new QLineEdit(this);
    txtCname->setObjectName(QStringLiteral("txtCname"));
    m_cnameLimit = new TypedTextValidator(80, false, txtCname);
    txtEname = new LimitedTextEdit(200, 255, this); // 英文名称 holds 255 bytes
    txtEname->setObjectName(QStringLiteral("txtEname"));
    txtEname->setTabChangesFocus(true);
    txtEname->setFixedHeight(txtCname->sizeHint().height() * 2);

    QStringList headers;
    QList<int> centred;
    for (int i = 0; i < int(std::size(Columns)); ++i) {
        headers.append(QString::fromUtf8(Columns[i].header));
        if (Columns[i].centred)
            centred.append(i);
    }
    m_list = new CatalogueListModel(headers, centred, this);
    lvw1 = new QTreeView(this);
    lvw1->setObjectName(QStringLiteral("lvw1"));
    lvw1->setRootIsDecorated(false);
    lvw1->setItemsExpandable(false);
    lvw1->setUniformRowHeights(true);
    lvw1->setAllColumnsShowFocus(true);
    lvw1->setSelectionMode(QAbstractItemView::SingleSelection);
    lvw1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvw1->setSortingEnabled(false);
    lvw1->setModel(m_list);
    for (int i = 0; i < int(std::size(Columns)); ++i)
        lvw1->header()->resizeSection(i, tw(Columns[i].width));
    lvw1->header()->setSectionsClickable(true);
    lvw1->header()->setStretchLastSection(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    // Hidden menus: each item clicks the button of the same name, so it is available exactly when that is.
    m_menuBar = new QMenuBar(this);
    m_menuBar->hide();
    const auto item = [](QMenu* menu, const QString& caption, const char* name, QPushButton* target) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        QObject::connect(a, &QAction::triggered, target, &QPushButton::click);
        return a;
    };
    mnuFile = m_menuBar->addMenu(QStringLiteral("文件(&F)"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileLoad = item(mnuFile, QStringLiteral("载入"), "mnuFileLoad", cmdLoad);
    mnuFileLoad->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    mnuFile->addSeparator();
    mnuFileExit = item(mnuFile, QStringLiteral("退出"), "mnuFileExit", cmdClose);
    mnuEdit = m_menuBar->addMenu(QStringLiteral("编辑(&E)"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditAdd = item(mnuEdit, QStringLiteral("添加"), "mnuEditAdd", cmdAdd);
    mnuEditModify = item(mnuEdit, QStringLiteral("修改"), "mnuEditModify", cmdEdit);
    mnuEditDelete = item(mnuEdit, QStringLiteral("删除"), "mnuEditDelete", cmdDelete);
    mnuQuery = m_menuBar->addMenu(QStringLiteral("查询(&Q)"));
    mnuQuery->setObjectName(QStringLiteral("mnuQuery"));
    mnuQueryFilter = item(mnuQuery, QStringLiteral("查询"), "mnuQueryFilter", cmdQuery);

    // Layout: the button strip, the number line, the two names, the list and the status bar.
    // The strip fits the window's minimum width: the buttons ask for their captions' width rather than the
    // style's wider default, so that the year box keeps the room it needs (see loadWindow).
    auto* strip = new QHBoxLayout;
    strip->setSpacing(tw(60));
    strip->addWidget(yearFrame);
    for (QPushButton* b : {cmdLoad, cmdQuery, cmdAdd, cmdEdit, cmdDelete, cmdOK, cmdCancel, cmdClose, cmdNext}) {
        QString caption = b->text();
        caption.remove(QLatin1Char('&'));
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(caption) + tw(150));
    }
    for (QPushButton* b : {cmdLoad, cmdQuery, cmdAdd, cmdEdit, cmdDelete, cmdOK, cmdCancel, cmdClose})
        strip->addWidget(b, 0, Qt::AlignBottom);
    strip->addStretch(1);
    strip->addWidget(cmdNext, 0, Qt::AlignBottom);

    auto* numberLine = new QHBoxLayout;
    numberLine->addWidget(new QLabel(QStringLiteral("项目编号:"), this));
    numberLine->addWidget(txtQxID);
    numberLine->addSpacing(tw(300));
    numberLine->addWidget(cboKind);
    numberLine->addWidget(cmdSel);
    numberLine->addWidget(lblGroup);
    numberLine->addWidget(cboGroup);
    numberLine->addWidget(cmdPScore);
    numberLine->addStretch(1);

    auto* names = new QGridLayout;
    names->addWidget(new QLabel(QStringLiteral("中文名称:"), this), 0, 0);
    names->addWidget(txtCname, 0, 1);
    names->addWidget(new QLabel(QStringLiteral("英文名称:"), this), 1, 0, Qt::AlignTop);
    names->addWidget(txtEname, 1, 1);
    names->setColumnStretch(1, 1);
    names->setContentsMargins(0, 0, tw(300), 0);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(nullptr);
    layout->addLayout(strip);
    layout->addLayout(numberLine);
    layout->addLayout(names);
    layout->addWidget(lvw1, 1);
    layout->addWidget(StatusBar1);

    setMinimumSize(tw(10500), units::twipsY(this, 5200));

    // Wiring.
    // Choosing an entry sets the working year, also when it is the entry the box is on: the box's text may show
    // the year of a listed row meanwhile, and picking the entry again must not leave that year working.
    const auto yearChosen = [this](int index) {
        if (index < 0)
            return;
        MyGlobal::CurrentItemYear = index == 0 ? QString() : cboYear->itemText(index).trimmed();
    };
    connect(cboYear, &QComboBox::currentIndexChanged, this, yearChosen);
    connect(cboYear, &QComboBox::activated, this, yearChosen);
    // The validator refuses any edit that is not digits; a number shown from the list may still hold other
    // characters (a project taken over from elsewhere), and the first edit of it keeps its digits only.
    connect(txtQxID, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.isEmpty() || isDigitsOnly(text))
            return;
        int cursor = txtQxID->cursorPosition();
        QString digits;
        for (int i = 0; i < text.size(); ++i) {
            if (text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))
                digits.append(text.at(i));
            else if (i < cursor)
                --cursor;
        }
        txtQxID->setText(digits);
        txtQxID->setCursorPosition(cursor);
    });
    connect(cmdLoad, &QPushButton::clicked, this, &frmVELK::loadList);
    connect(cmdQuery, &QPushButton::clicked, this, &frmVELK::queryList);
    connect(cmdAdd, &QPushButton::clicked, this, &frmVELK::addProject);
    connect(cmdEdit, &QPushButton::clicked, this, &frmVELK::editProject);
    connect(cmdDelete, &QPushButton::clicked, this, &frmVELK::deleteProject);
    connect(cmdOK, &QPushButton::clicked, this, &frmVELK::confirm);
    connect(cmdCancel, &QPushButton::clicked, this, &frmVELK::cancelEdit);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdNext, &QPushButton::clicked, this, &frmVELK::openEditor);
    connect(cmdSel, &QPushButton::clicked, this, &frmVELK::chooseCategory);
    connect(cmdPScore, &QPushButton::clicked, this, &frmVELK::reviewScore);
    connect(lvw1->header(), &QHeaderView::sectionClicked, this, &frmVELK::sortByColumn);
    connect(lvw1, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        setCurrentRow(index.row());
        listFocused();
    });
    connect(lvw1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && lvw1->hasFocus())
            listFocused();
    });
    lvw1->installEventFilter(this);
    lvw1->viewport()->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{txtQxID, txtCname, txtEname})
        w->installEventFilter(this);
}

void frmVELK::loadWindow()
{
    m_savedCaption = windowTitle();

    cboYear->addItem(AllYears);
    const int year = QDate::currentDate().year();
    if (year > 1995) {
        cboYear->addItems(recentYears(20, year));
    } else {
        cboYear->addItem(QString::number(year));
    }
    cboYear->setCurrentIndex(1);

    cboGroup->addItems({AllYears, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                        QStringLiteral("5")});
    cboGroup->setCurrentIndex(0);

    cboKind->addItem(QString());
    setEditing(false);
    for (QPushButton* b : {cmdEdit, cmdDelete, cmdNext, cmdPScore})
        b->setEnabled(false);

    // A database that another program holds is asked for again until it is free; any other failure is reported
    // and leaves the window with what it has (the commands report again when they need the database).
    for (;;) {
        try {
            m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
            m_store = std::make_unique<CatalogueStore>(*m_db, MyGlobal::ProgramFolder);
            const QStringList names = CategoryStore(*m_db).names();
            for (const QString& name : names)
                if (name.size() > 1)
                    cboKind->addItem(name);
            break;
        } catch (const db::DbError& e) {
            const int primary = e.code() & 0xff;
            if (primary == 5 /* SQLITE_BUSY */ || primary == 6 /* SQLITE_LOCKED */) {
                m_store.reset();
                m_db.reset();
                m_dialogs.message(this, {e.message() + QStringLiteral("\n请关闭数据库后重试 !"), windowTitle(),
                                         Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
                continue;
            }
            m_dialogs.critical(this, e.message(), windowTitle());
            break;
        }
    }
    cboKind->setCurrentIndex(0);
}

db::Database& frmVELK::database()
{
    if (!m_db) {
        m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
        m_store = std::make_unique<CatalogueStore>(*m_db, MyGlobal::ProgramFolder);
    }
    return *m_db;
}

CatalogueStore& frmVELK::store()
{
    database();
    return *m_store;
}

int frmVELK::exec()
{
    int result;
    do {
        m_handingOver = false;
        result = QDialog::exec();
    } while (m_handingOver);
    return result;
}

void frmVELK::setEditorFactory(WindowFactory factory)
{
    m_editorFactory = std::move(factory);
    if (!m_editorFactory)
        cmdNext->setEnabled(false);
}

void frmVELK::setReviewScoreFactory(WindowFactory factory)
{
    m_reviewScoreFactory = std::move(factory);
}

void frmVELK::setNextEnabled(bool enabled)
{
    cmdNext->setEnabled(enabled && m_editorFactory);
}

// ---------------------------------------------------------------------------------------------
// Listing

void frmVELK::loadList()
{
    if (m_rowsGuard.held())
        return;
    const QString text = cboYear->currentText();
    QString year;
    if (!text.isEmpty() && text != AllYears)
        year = text;
    MyGlobal::CurrentItemYear = year;
    const QString category = cboKind->currentIndex() > 0 ? cboKind->currentText() : QString();

    int n = 0;
    try {
        CatalogueStore::Listing listing;
        {
            WorkProgress work = countedRun(QStringLiteral("正在载入项目…… 已读入 %1 条记录"));
            listing = store().listByYearAndCategory(year, category, [&work](int read) { work.setDone(read); });
        }
        StatusBar1->clearMessage();
        n = FillRecordList(listing);
    } catch (const db::DbError& e) {
        StatusBar1->clearMessage();
        m_list->clear();
        reportFailure(e.message());
    }
    for (QPushButton* b : {cmdEdit, cmdDelete, cmdPScore})
        b->setEnabled(n > 0);
    setNextEnabled(n > 0);
    if (isVisible())
        focusList();
}

void frmVELK::queryList()
{
    if (m_rowsGuard.held())
        return;
    {
        frmQuery dialog(m_dialogs, this);
        dialog.exec();
    }
    if (!MyGlobal::QueryConfirmed)
        return;
    if (MyGlobal::QueryCondition.contains(QStringLiteral("年度"))) {
        cboYear->setCurrentIndex(0);
        MyGlobal::CurrentItemYear.clear();
    }

    int n = 0;
    try {
        QString error;
        const auto condition = QueryConditionCompiler(database()).compile(MyGlobal::QueryCondition, &error);
        if (!condition) {
            m_dialogs.critical(this, error, QStringLiteral("错误信息"));
            return;
        }
        CatalogueStore::Listing listing;
        {
            WorkProgress work = countedRun(QStringLiteral("正在查询…… 已找到 %1 条记录"));
            listing = store().listByCondition(*condition, MyGlobal::CurrentItemYear,
                                              [&work](int found) { work.setDone(found); });
        }
        StatusBar1->clearMessage();
        n = FillRecordList(listing);
    } catch (const db::DbError& e) {
        StatusBar1->clearMessage();
        m_list->clear();
        reportFailure(e.message());
    }
    cmdEdit->setEnabled(n > 0);
    cmdDelete->setEnabled(n > 0);
    setNextEnabled(n > 0);
    if (isVisible())
        focusList();
}

// A listing's run: the wait cursor, and the rows counted in the status bar as text (its %1) says.
WorkProgress frmVELK::countedRun(const QString& text)
{
    return WorkProgress(this, [this, text](int done, int) { StatusBar1->showMessage(text.arg(done)); });
}

int frmVELK::FillRecordList(const CatalogueStore::Listing& listing)
{
    m_list->clear();
    if (!listing.kindFailure.isEmpty())
        m_dialogs.inform(this, listing.kindFailure, QStringLiteral("查询类别编号"));

    if (listing.rows.isEmpty()) {
        m_dialogs.message(this,
                          {QStringLiteral("现在数据库中没有满足条件的申请记录, 您可以按 '添加' 按钮加入新记录 !\n\n"
                                          ">>> 您设置的条件：年度=%1,  成果类别='%2' <<<")
                               .arg(quotedValue(cboYear->currentText()), quotedValue(cboKind->currentText())),
                           m_savedCaption, Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        setWindowTitle(m_savedCaption);
        txtQxID->clear();
        txtCname->clear();
        txtEname->setTextByCode(QString());
        return 0;
    }

    m_list->setRows(listing.rows);
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete})
        b->setEnabled(true);
    setCurrentRow(0);
    return m_list->rowCount();
}

void frmVELK::setCurrentRow(int row)
{
    lvw1->setCurrentIndex(m_list->index(row, 0));
}

void frmVELK::sortByColumn(int column)
{
    if (!lvw1->isEnabled())
        return;
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    lvw1->header()->setSortIndicator(column, m_sortOrder);
    m_list->sort(column, m_sortOrder);
}

int frmVELK::selectedRow() const
{
    if (m_list->rowCount() == 0)
        return -1;
    const QModelIndex current = lvw1->currentIndex();
    return current.isValid() ? current.row() : 0;
}

void frmVELK::ShowSelectedRecord(bool fill)
{
    const int row = fill ? selectedRow() : -1;
    if (row < 0) {
        txtQxID->clear();
        txtCname->clear();
        txtEname->setTextByCode(QString());
        showCategory(QString());
        return;
    }
    txtQxID->setText(m_list->text(row, ColNumber));
    showCategory(m_list->text(row, ColCategory));
    m_cnameLimit->setTextByCode(m_list->text(row, ColCname));
    txtEname->setTextByCode(m_list->text(row, ColEname));
    cboYear->setEditText(m_list->text(row, ColYear));
}

void frmVELK::showCategory(const QString& stored)
{
    if (m_extraKind > 0) {
        cboKind->removeItem(m_extraKind);
        m_extraKind = -1;
    }
    const QString name = stored.trimmed();
    if (name.isEmpty()) {
        cboKind->setCurrentIndex(0);
        return;
    }
    const int entries = cboKind->count();
    PickLists::selectOrAppend(cboKind, name);
    if (cboKind->count() > entries)
        m_extraKind = cboKind->currentIndex();
}

void frmVELK::focusList()
{
    lvw1->setFocus();
    listFocused();
}

void frmVELK::listFocused()
{
    ShowSelectedRecord(true);
    const int row = selectedRow();
    if (row >= 0)
        setWindowTitle(QStringLiteral("%1 - %2/%3").arg(m_savedCaption).arg(row + 1).arg(m_list->rowCount()));
    else
        setWindowTitle(m_savedCaption);
}

// ---------------------------------------------------------------------------------------------
// Modes, creating and changing

void frmVELK::setEditing(bool editing)
{
    const bool rows = m_list->rowCount() > 0;
    for (QPushButton* b : {cmdLoad, cmdQuery, cmdAdd, cmdClose})
        b->setEnabled(!editing);
    cmdEdit->setEnabled(!editing && rows);
    cmdDelete->setEnabled(!editing && rows);
    setNextEnabled(!editing && rows);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdOK, cmdCancel, cmdSel, txtQxID, txtCname, txtEname})
        w->setEnabled(editing);
    cboKind->setEnabled(!editing);
    lvw1->setEnabled(!editing);
}

void frmVELK::addProject()
{
    if (m_rowsGuard.held())
        return;
    MyGlobal::EditMode = 1;
    setEditing(true);
    ShowSelectedRecord(false);
    txtQxID->setFocus();
}

void frmVELK::editProject()
{
    if (m_rowsGuard.held())
        return;
    const int row = selectedRow();
    if (row < 0)
        return;
    MyGlobal::EditMode = 2;
    m_oldNumber = m_list->text(row, ColNumber);
    setEditing(true);
    txtQxID->setFocus();
}

void frmVELK::cancelEdit()
{
    setEditing(false);
    if (m_list->rowCount() > 0)
        focusList();
}

void frmVELK::confirm()
{
    const QuestionGuard::Hold hold(m_rowsGuard);
    if (!hold)
        return;
    const auto refuse = [this](const QString& text, QWidget* input, Dialogs::Icon icon = Dialogs::Icon::Warning,
                               const QString& title = QString()) {
        m_dialogs.message(
            this, {text, title.isEmpty() ? m_savedCaption : title, icon, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        input->setFocus();
        if (input == txtQxID)
            txtQxID->selectAll();
    };

    const QString table = QStringLiteral("申报书");
    int numberSize = 0, cnameSize = 0, enameSize = 0;
    try {
        db::Database& db = database();
        numberSize = db.declaredSize(table, QStringLiteral("项目编号"));
        cnameSize = db.declaredSize(table, QStringLiteral("中文名称"));
        enameSize = db.declaredSize(table, QStringLiteral("英文名称"));
    } catch (const db::DbError& e) {
        reportFailure(e.message());
        return;
    }

    const QString yearText = cboYear->currentText();
    if (yearText.isEmpty() || yearText == AllYears)
        return refuse(QStringLiteral("请输入成果所属年度 !"), cboYear);
    const QString number = txtQxID->text().trimmed();
    if (number.isEmpty())
        return refuse(QStringLiteral("编号唯一地标识一条记录, 必须输入一个编号 !"), txtQxID);
    if (const QString why = ProjectNumberRule::refusal(number, numberSize); !why.isEmpty())
        return refuse(why + QStringLiteral("，请检查 ！"), txtQxID, Dialogs::Icon::None, QStringLiteral("VELK"));
    const QString cname = txtCname->text().trimmed();
    if (cname.isEmpty())
        return refuse(QStringLiteral("喂,您搞忘了输入成果的中文名称了吧 !"), txtCname);
    if (values::gbkSize(cname) > cnameSize)
        return refuse(QStringLiteral("项目中文名称字符太多，最多允许 %1个汉字，请检查 ！").arg(halfSize(cnameSize)),
                      txtCname);
    const QString ename = txtEname->toPlainText().trimmed();
    if (values::gbkSize(ename) > enameSize)
        return refuse(QStringLiteral("项目英文名称字符太多，最多允许输入 %1个英文字符，请检查 ！").arg(enameSize),
                      txtEname);

    CatalogueStore::Identity project;
    project.year = yearValue(yearText);
    project.number = number;
    project.category = cboKind->currentText().trimmed();
    const int changedRow = MyGlobal::EditMode == 1 ? -1 : selectedRow();
    if (changedRow >= 0 && m_extraKind > 0 && cboKind->currentIndex() == m_extraKind) {
        // The stored category, which the reference table no longer holds: its code is kept with it.
        project.categoryCode = m_list->rowAt(changedRow).categoryCode;
    } else {
        QString failure;
        project.categoryCode = MyGlobal::GetKindCode(project.category, &failure);
        if (!failure.isEmpty())
            m_dialogs.inform(this, failure, QStringLiteral("查询类别编号"));
    }
    MyGlobal::SelectedCategoryCode = project.categoryCode;
    project.reviewGroup = cboGroup->currentIndex() < 0 ? 0 : cboGroup->currentIndex();
    project.cname = cname;
    project.ename = ename;

    const QString duplicate = QStringLiteral("对不起, 编号 '%1' 的成果已经存在, 请重新输入编号 !").arg(number);
    QStringList filesLeft;
    try {
        const bool adding = MyGlobal::EditMode == 1;
        if ((adding || number != m_oldNumber) && store().exists(number))
            return refuse(duplicate, txtQxID);
        const BusyPointer busy;
        if (adding) {
            store().add(project);
            CatalogueStore::Row r;
            r.number = number;
            r.category = project.category;
            r.categoryCode = project.categoryCode;
            r.cname = cname;
            r.year = project.year;
            r.ename = ename;
            m_list->append(r);
            setCurrentRow(m_list->rowCount() - 1);
        } else {
            filesLeft = store().change(m_oldNumber, project);
            if (const int row = selectedRow(); row >= 0) {
                CatalogueStore::Row r = m_list->rowAt(row);
                r.number = number;
                r.category = project.category;
                r.categoryCode = project.categoryCode;
                r.cname = cname;
                r.ename = ename;
                r.year = project.year;
                m_list->replace(row, r);
            }
        }
    } catch (const db::DbError& e) {
        m_dialogs.message(this,
                          {e.message(), FailureTitle, Dialogs::Icon::None, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        return;
    } catch (const SideFileError& e) {
        m_dialogs.message(this,
                          {e.message(), FailureTitle, Dialogs::Icon::None, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        return;
    }
    if (!filesLeft.isEmpty())
        m_dialogs.warn(this,
                       QStringLiteral("项目编号已改为 '%1'，但下列文件未能改用新编号的文件名（可能正被其他程序打开），"
                                      "程序下次启动时会再试：\n%2")
                           .arg(number, filesLeft.join(QLatin1Char('\n'))),
                       m_savedCaption);
    cancelEdit();
}

void frmVELK::chooseCategory()
{
    {
        frmQXkindSel picker(m_dialogs, this);
        picker.exec();
    }
    const QString name = MyGlobal::SelectedCategoryName;
    const QString code = MyGlobal::SelectedCategoryCode;
    // A member category, or the group "40", which has no members and is chosen as a category in its own right.
    if (name.isEmpty() || (code != QLatin1String("40") && code.endsWith(QLatin1Char('0'))))
        return;
    const int index = cboKind->findText(name);
    if (index >= 0)
        cboKind->setCurrentIndex(index);
}

// ---------------------------------------------------------------------------------------------
// Deleting

void frmVELK::deleteProject()
{
    const QuestionGuard::Hold hold(m_rowsGuard);
    if (!hold)
        return;
    const int position = selectedRow();
    if (position < 0)
        return;
    const QString number = m_list->text(position, ColNumber);
    const auto answer = m_dialogs.ask(
        this, QStringLiteral("当前成果记录编号: '%1'\n记录删除后,不能再恢复, 请再次确认是否删除当前记录 ?").arg(number),
        QStringLiteral("删除记录"), Dialogs::Buttons::YesNo, Dialogs::Button::No);
    if (answer != Dialogs::Button::Yes)
        return;

    CatalogueStore::Deletion result;
    try {
        result = store().remove(number, [this](CatalogueStore::Stage stage) {
            StatusBar1->showMessage(stageText(stage));
            StatusBar1->repaint();
        });
    } catch (const db::DbError& e) {
        StatusBar1->clearMessage();
        m_dialogs.critical(this, QStringLiteral("删除没有完成, 该成果的记录都没有被删除 !\n") + e.message(),
                           FailureTitle);
        return;
    }

    if (!result.found) {
        m_dialogs.warn(this, QStringLiteral("好像有点不大对劲, 怎么在申报书中没有找到该编号的记录呢 !"),
                       QStringLiteral("删除记录"));
    } else {
        if (!result.filesLeft.isEmpty())
            m_dialogs.warn(
                this,
                QStringLiteral(
                    "成果记录已经删除，但下列文件未能删除（可能正被其他程序打开），程序下次启动时会再试：\n%1")
                    .arg(result.filesLeft.join(QLatin1Char('\n'))),
                QStringLiteral("删除记录"));
        m_list->removeAt(position);
        const int count = m_list->rowCount();
        if (count > 0) {
            setCurrentRow(qMin(position, count - 1));
            ShowSelectedRecord(true);
            focusList();
        } else {
            cmdEdit->setEnabled(false);
            cmdDelete->setEnabled(false);
            ShowSelectedRecord(false);
        }
    }
    if (m_list->rowCount() == 0)
        setWindowTitle(m_savedCaption);
    StatusBar1->clearMessage();
}

// ---------------------------------------------------------------------------------------------
// The editor and the review-score window

void frmVELK::openEditor()
{
    if (m_rowsGuard.held())
        return;
    if (!m_editorFactory)
        return;

    // Hiding ends the loop of a running QDialog::exec(); exec() sees the flag and enters it again.
    m_handingOver = true;
    hide();

    int opened = -1;
    if (const int row = selectedRow(); row >= 0) {
        MyGlobal::CurrentItemId = m_list->text(row, ColNumber);
        MyGlobal::CurrentItemName = txtCname->text();
        MyGlobal::CurrentReviewGroup = QString::number(qMax(0, cboGroup->currentIndex()));
        MyGlobal::CurrentCategory = cboKind->currentText();
        opened = row;
        std::unique_ptr<QDialog> editor(m_editorFactory(parentWidget()));
        if (editor)
            editor->exec();
        else
            m_dialogs.critical(this, QStringLiteral("无法打开编辑窗口。"), FailureTitle);
    }

    // Back from the editor: the year's projects of all categories, the same position selected. The catalogue
    // shows itself again in any case, so that the user is never left without a window.
    cboKind->setCurrentIndex(0);
    loadList();
    if (opened >= 0 && opened < m_list->rowCount())
        setCurrentRow(opened);
    show();
    activateWindow();
    focusList();
}

void frmVELK::reviewScore()
{
    if (m_rowsGuard.held())
        return;
    const int row = selectedRow();
    if (row < 0) {
        m_dialogs.message(this, {QStringLiteral("请先载入数据，然后执行本操作 ！"), windowTitle(), Dialogs::Icon::None,
                                 Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        return;
    }
    MyGlobal::CurrentItemId = m_list->text(row, ColNumber);
    if (!m_reviewScoreFactory) {
        m_dialogs.inform(this, QStringLiteral("对不起，你现在的版本没有安装该模块！"), QStringLiteral("评审情况"));
        return;
    }
    std::unique_ptr<QDialog> window(m_reviewScoreFactory(this));
    if (window)
        window->exec();
}

void frmVELK::reportFailure(const QString& description)
{
    m_dialogs.critical(this, description, FailureTitle);
}

// ---------------------------------------------------------------------------------------------
// Events

bool frmVELK::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvw1 && event->type() == QEvent::FocusIn) {
        listFocused();
    } else if (watched == lvw1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        if (m_editorFactory && lvw1->isEnabled()) {
            openEditor();
            return true;
        }
    } else if (watched == txtEname && event->type() == QEvent::KeyPress) {
        // The English-name box has two lines, but Enter belongs to the default button "确定(&O)", as in the
        // one-line boxes; a line break would only end up inside the stored name.
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            if (cmdOK->isEnabled())
                cmdOK->click();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        QString hint;
        if (watched == txtQxID)
            hint = NumberHint;
        else if (watched == txtCname)
            hint = CnameHint;
        else if (watched == txtEname)
            hint = EnameHint;
        else
            return QDialog::eventFilter(watched, event);
        if (event->type() == QEvent::FocusIn)
            StatusBar1->showMessage(hint);
        else
            StatusBar1->clearMessage();
    }
    return QDialog::eventFilter(watched, event);
}

void frmVELK::keyPressEvent(QKeyEvent* event)
{
    // Esc does not close the catalogue: it has no cancel button, and closing is "退出(&X)" or the close box.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
