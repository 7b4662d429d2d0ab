#include "catalogue/frmVELK.h"

#include "catalogue/frmVELKParts.h"

#include "catalogue/CategoryStore.h"
#include "catalogue/InputLimits.h"
#include "catalogue/frmPScore.h"
#include "core/MyGlobal.h"
#include "core/RecentYears.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "editor/frmQXTJ.h"
#include "platform/dialogs/CommandGate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Twips.h"
#include "units/LimitedLineEdit.h"

#include <QAction>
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

using namespace CatalogueWindow;

namespace {

const QString Caption = QStringLiteral("Velk目录");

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
    LimitedLineEdit::limitYearList(cboYear);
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
// The editor and the review-score window

void frmVELK::openEditor()
{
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
        // Hidden, the catalogue is busy all the same: a second 继续 or a 删除 (a delayed click) does nothing beside
        // the editor of the project.
        if (editor)
            CommandGate::exec(*editor, this);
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
        CommandGate::exec(*window, this);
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
