/*
 * Edits the 推广应用证明 certificates of the project in MyGlobal::CurrentItemId through a
 * CertificateStore. load puts them into lvwApp with the ID in hidden column 1. Choosing a row
 * makes ShowAppCertificate read that certificate from the store into the inputs and keep its
 * values in m_shown. 添加 and 修改 set MyGlobal::EditMode to 1 or 2 and unlock the inputs. save writes
 * the values, reads the row back into the list and ends editing through cancel. Text that is still
 * as it was shown, and dates the user left alone, are written back exactly as stored.
 */
#include "units/frmQXTJ_T11.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/ScreenFit.h"
#include "platform/dialogs/Twips.h"
#include "units/CertificateStore.h"
#include "units/DetailWindowParts.h"
#include "units/LeaveCheckGuard.h"
#include "units/LimitedLineEdit.h"
#include "units/ReportList.h"
#include "units/YearMonthEdit.h"

#include <QDate>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Caption is also the title of every warning that failed shows.
const QString Caption = QStringLiteral("附件：推广应用证明");
const QString NoCurrentRecord = QStringLiteral("无当前记录。");

// Positions in CertificateStore::fields().
enum Field { ItemName, AppUnit, Address, Start, End, Year, Tax, Production, TotalFee, Situation };

// The list's columns after 序号 and ID show these fields.
const Field ListedFields[] = {AppUnit, Start, End, Address, Year, Tax, Production, TotalFee};

// Reads the hidden ID column; a text that is not a number gives 0, which matches no stored row.
qint64 idOf(const QTreeWidgetItem* item)
{
    return item->text(1).toLongLong();
}

} // namespace

// The list is filled here, before the first show; showEvent then shows the first certificate.
frmQXTJ_T11::frmQXTJ_T11(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmQXTJ_T11"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();
    load();
}

frmQXTJ_T11::~frmQXTJ_T11() = default;

void frmQXTJ_T11::buildControls()
{
    Toolbar1 = new QWidget(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    auto* bar = new QHBoxLayout(Toolbar1);
    bar->setContentsMargins(0, 0, 0, 0);
    QFont buttonFont(QStringLiteral("宋体"));
    buttonFont.setPointSizeF(10.5);
    // The buttons are not auto-default, so Enter in an input presses none of them.
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, Toolbar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(buttonFont);
        b->setAutoDefault(false);
        return b;
    };
    cmdAdd = button("cmdAdd", QStringLiteral("添加"));
    cmdEdit = button("cmdEdit", QStringLiteral("修改"));
    cmdDelete = button("cmdDelete", QStringLiteral("删除"));
    cmdOK = button("cmdOK", QStringLiteral("确定"));
    cmdCancel = button("cmdCancel", QStringLiteral("取消"));
    cmdClose = button("cmdClose", QStringLiteral("退出(&X)"));
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdOK, cmdCancel})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(cmdClose);

    Picture5 = new QFrame(this);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    Picture5->setFrameShape(QFrame::Box);
    txtItemName = new QLineEdit(Picture5);
    txtItemName->setObjectName(QStringLiteral("txtItemName"));
    txtItemName->setReadOnly(true);
    units::styleLockedName(txtItemName);
    // Each box takes no more than its field holds in GBK bytes; some are also held to a number of characters.
    auto box = [this](const char* name, int maxChars, int fieldBytes) {
        auto* e = new LimitedLineEdit(maxChars, LimitedLineEdit::Unit::Characters, Picture5);
        e->setFieldBytes(fieldBytes);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    txtAppUnit = box("txtAppUnit", 50, 50);
    txtAddress = box("txtAddress", 50, 50);
    txtYear = box("txtYear", 10, 10);
    txtProduction = box("txtProduction", 0, 20);
    txtTax = box("txtTax", 20, 20);
    txtTotalFee = box("txtTotalFee", 0, 20);
    txtDate1 = new YearMonthEdit(Picture5);
    txtDate1->setObjectName(QStringLiteral("txtDate1"));
    // The two pickers have different earliest dates; both start on the same fixed date, and since
    // clearing keeps the pickers' dates, a new certificate gets that date unless the user changes
    // it.
    txtDate1->setDateRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
    txtDate1->setFullDate(QDate(2002, 3, 12));
    txtDate2 = new YearMonthEdit(Picture5);
    txtDate2->setObjectName(QStringLiteral("txtDate2"));
    txtDate2->setDateRange(QDate(1980, 1, 1), QDate(9999, 12, 31));
    txtDate2->setFullDate(QDate(2002, 3, 12));
    rtbSituation = new QPlainTextEdit(Picture5);
    rtbSituation->setObjectName(QStringLiteral("rtbSituation"));

    auto label = [this](const QString& text) { return new QLabel(text, Picture5); };
    auto* grid = new QGridLayout(Picture5);
    grid->addWidget(label(QStringLiteral("推广应用证明")), 0, 0, 6, 1);
    grid->addWidget(label(QStringLiteral("项目名称")), 0, 1);
    grid->addWidget(txtItemName, 0, 2, 1, 3);
    grid->addWidget(label(QStringLiteral("推广应用单位")), 1, 1);
    grid->addWidget(txtAppUnit, 1, 2);
    grid->addWidget(label(QStringLiteral("推广应用起始时间")), 1, 3);
    grid->addWidget(txtDate1, 1, 4);
    grid->addWidget(label(QStringLiteral("通讯地址")), 2, 1);
    grid->addWidget(txtAddress, 2, 2);
    grid->addWidget(label(QStringLiteral("推广应用截止时间")), 2, 3);
    grid->addWidget(txtDate2, 2, 4);
    auto* band = new QGridLayout;
    band->addWidget(label(QStringLiteral("经济效益（万元）")), 0, 0, 2, 1);
    band->addWidget(label(QStringLiteral("年度")), 0, 1);
    band->addWidget(txtYear, 0, 2);
    band->addWidget(label(QStringLiteral("新增产值(产量)")), 0, 3);
    band->addWidget(txtProduction, 0, 4);
    band->addWidget(label(QStringLiteral("新增利税(纯收入)")), 1, 1);
    band->addWidget(txtTax, 1, 2);
    band->addWidget(label(QStringLiteral("年增收节支总额")), 1, 3);
    band->addWidget(txtTotalFee, 1, 4);
    grid->addLayout(band, 3, 1, 1, 4);
    grid->addWidget(label(QStringLiteral("推广应用情况及产生的社会和经济效益")), 4, 1, 1, 4);
    grid->addWidget(rtbSituation, 5, 1, 1, 4);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(4, 1);

    lvwApp = new QTreeWidget(this);
    lvwApp->setObjectName(QStringLiteral("lvwApp"));
    // Widths are in twips; columns 2 to 9 must stay in the order of ListedFields, which
    // fillListRow writes into them one after another.
    units::setupReportList(lvwApp, {{QStringLiteral("序号"), 600},
                                    {QStringLiteral("ID"), 1},
                                    {QStringLiteral("推广单位"), 2600},
                                    {QStringLiteral("起始时间"), 1200},
                                    {QStringLiteral("截止时间"), 1200},
                                    {QStringLiteral("通讯地址"), 3200},
                                    {QStringLiteral("年度"), 1200},
                                    {QStringLiteral("新增利税"), 1200},
                                    {QStringLiteral("新增产值"), 1200},
                                    {QStringLiteral("增收节支总额"), 1200}});
    // setupReportList made the headers clickable; here clicks are turned off again.
    lvwApp->header()->setSectionsClickable(false);
    // The event filter reloads the current certificate when the list gets the focus.
    lvwApp->installEventFilter(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    m_statusPanel = units::addStatusPanel(StatusBar1);

    // The sheet and the list scroll between the toolbar and the status bar where the screen has less room than the
    // window's designed size.
    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(Picture5, 3);
    bodyLayout->addWidget(lvwApp, 2);
    auto* root = new QVBoxLayout(this);
    root->addWidget(Toolbar1);
    root->addWidget(ScreenFit::scrolling(body), 1);
    root->addWidget(StatusBar1);
    // The window keeps one fixed size, converted from twips; the scroll area gives room where the
    // screen is smaller.
    setFixedSize(units::twipsX(this, 12015), units::twipsY(this, 8865));
    ScreenFit::fitWhenShown(this);

    m_guard = new LeaveCheckGuard(m_dialogs, this);
    // The byte limits here are the same as the field bytes given to the boxes above.
    const struct
    {
        LimitedLineEdit* box;
        int bytes;
        const char* hint; // boxes with a hint clear the status bar on leaving
    } checked[] = {
        {txtAppUnit, 50, "推广应用单位：可输入50个英文字符，或25个中文字符。"},
        {txtAddress, 50, "通讯地址：可输入50个英文字符，或25个中文字符。"},
        {txtYear, 10, "年度：可输入10个英文字符，或5个中文字符。"},
        {txtProduction, 20, nullptr},
        {txtTax, 20, nullptr},
        {txtTotalFee, 20, nullptr},
    };
    for (const auto& c : checked) {
        if (c.hint)
            m_guard->watchBytesWithHint(c.box, c.bytes, QString::fromUtf8(c.hint),
                                        [this](const QString& h) { setHint(h); });
        else
            m_guard->watchBytes(c.box, c.bytes);
    }

    connect(cmdAdd, &QPushButton::clicked, this, &frmQXTJ_T11::beginAdd);
    connect(cmdEdit, &QPushButton::clicked, this, &frmQXTJ_T11::beginEdit);
    connect(cmdDelete, &QPushButton::clicked, this, &frmQXTJ_T11::deleteCertificate);
    connect(cmdOK, &QPushButton::clicked, this, &frmQXTJ_T11::save);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQXTJ_T11::cancel);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Both signals show the row. A null current item is ignored, and selectListRow blocks these
    // signals, so code that selects a row must call ShowAppCertificate itself.
    connect(lvwApp, &QTreeWidget::itemClicked, this, [this] { ShowAppCertificate(true); });
    connect(lvwApp, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            ShowAppCertificate(true);
    });
}

void frmQXTJ_T11::load()
{
    // The flag is reset so that the first show focuses the list and shows the first certificate.
    m_activated = false;
    setHint(QStringLiteral("项目编号：") + MyGlobal::CurrentItemId + QStringLiteral("， 项目名称：") +
            MyGlobal::CurrentItemName);
    QList<CertificateStore::Certificate> rows;
    // If opening the database or making the store fails, m_store stays null, which
    // ShowAppCertificate, save and deleteCertificate check; if only the read fails, the store
    // exists and the list stays empty.
    try {
        m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
        m_store = std::make_unique<CertificateStore>(*m_db);
        rows = m_store->certificates(MyGlobal::CurrentItemId);
    } catch (const db::DbError& e) {
        failed(e.message());
    }
    // 序号 counts from 1 in list order; it is not a stored value.
    int number = 0;
    for (const auto& c : rows) {
        auto* item = units::appendListRow(lvwApp, {QString::number(++number), QString::number(c.id)});
        fillListRow(item, c.values);
    }
    // The first row is selected with the signals blocked, so the inputs are filled only later, in
    // showEvent.
    if (lvwApp->topLevelItemCount() > 0)
        units::selectListRow(lvwApp, lvwApp->topLevelItem(0));
    // The window starts in browse mode with the inputs locked.
    setEditing(false);
    SetInputEnabled(false);
}

void frmQXTJ_T11::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show focuses the list and fills the inputs; later shows leave them as they
    // are.
    if (m_activated)
        return;
    m_activated = true;
    if (lvwApp->topLevelItemCount() > 0) {
        lvwApp->setFocus();
        ShowAppCertificate(true);
    }
}

// QList::value gives an empty QVariant past the end, so a short values list leaves the remaining
// cells empty.
void frmQXTJ_T11::fillListRow(QTreeWidgetItem* item, const QVariantList& values)
{
    int column = 2;
    for (Field f : ListedFields)
        item->setText(column++, values.value(f).toString());
}

void frmQXTJ_T11::setHint(const QString& hint)
{
    m_statusPanel->setText(hint);
}

void frmQXTJ_T11::SetInputEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{txtAppUnit, txtAddress, txtYear, txtTax, txtProduction,
                                                      txtTotalFee, txtDate1, txtDate2, rtbSituation})
        w->setEnabled(enabled);
}

void frmQXTJ_T11::setEditing(bool editing)
{
    const bool rows = lvwApp->topLevelItemCount() > 0;
    cmdAdd->setEnabled(!editing);
    // 修改 and 删除 need at least one row.
    cmdEdit->setEnabled(!editing && rows);
    cmdDelete->setEnabled(!editing && rows);
    cmdOK->setEnabled(editing);
    cmdCancel->setEnabled(editing);
    cmdClose->setEnabled(!editing);
    // The list is locked during editing, so the current row that save reads cannot change while
    // text is typed.
    lvwApp->setEnabled(!editing);
}

void frmQXTJ_T11::ShowAppCertificate(bool show)
{
    // The project name is always shown, even when the other inputs are cleared.
    txtItemName->setText(MyGlobal::CurrentItemName);
    QTreeWidgetItem* selected = lvwApp->currentItem();
    // With show false or no current row, the text inputs are emptied and m_shown is dropped, so
    // save treats every text as new.
    if (!show || lvwApp->topLevelItemCount() == 0 || !selected) {
        for (LimitedLineEdit* box : {txtAppUnit, txtAddress, txtYear, txtTax, txtProduction, txtTotalFee})
            box->setText(QString());
        rtbSituation->clear();
        // The pickers keep their dates; whatever they show is what a new certificate gets.
        txtDate1->forgetStored();
        txtDate2->forgetStored();
        m_shown.reset();
        return;
    }
    std::optional<CertificateStore::Certificate> c;
    // A read failure or a missing row leaves the inputs and m_shown as they were.
    try {
        if (m_store)
            c = m_store->certificate(idOf(selected), MyGlobal::CurrentItemId);
    } catch (const db::DbError&) {
        // Showing reports nothing: the inputs keep what they show.
    }
    if (!c)
        return;
    const QVariantList& v = c->values;
    txtAppUnit->setText(v.at(AppUnit).toString());
    // A stored date that is Null or shorter than 6 characters is not shown. It is remembered
    // instead, so it is written back unchanged unless the user changes it, and the picker's year
    // becomes the current year minus 3 for the start and minus 1 for the end.
    const int year = QDate::currentDate().year();
    const struct
    {
        YearMonthEdit* picker;
        Field field;
        int yearsBack;
    } pickers[] = {{txtDate1, Start, 3}, {txtDate2, End, 1}};
    for (const auto& p : pickers) {
        const QVariant stored = v.at(p.field);
        if (!stored.isNull() && stored.toString().size() >= 6) {
            p.picker->loadStored(stored); // an unreadable text leaves the picker as it was
        } else {
            p.picker->rememberStored(stored);
            p.picker->setYear(year - p.yearsBack);
        }
    }
    txtAddress->setText(v.at(Address).toString());
    txtYear->setText(v.at(Year).toString());
    txtTax->setText(v.at(Tax).toString());
    txtProduction->setText(v.at(Production).toString());
    txtTotalFee->setText(v.at(TotalFee).toString());
    rtbSituation->setPlainText(v.at(Situation).toString());
    // m_shown holds the values as read, and textToStore compares what the user typed against them.
    m_shown = v;
}

void frmQXTJ_T11::beginAdd()
{
    // EditMode is a global value that save reads: 1 adds and 2 changes.
    MyGlobal::EditMode = 1;
    setEditing(true);
    txtItemName->setText(MyGlobal::CurrentItemName);
    SetInputEnabled(true);
    // Empties the text inputs and drops m_shown; the pickers keep their dates.
    ShowAppCertificate(false);
    txtAppUnit->setFocus();
}

void frmQXTJ_T11::beginEdit()
{
    // With no current row there is nothing to change.
    if (!lvwApp->currentItem())
        return;
    MyGlobal::EditMode = 2;
    setEditing(true);
    SetInputEnabled(true);
    txtAppUnit->setFocus();
}

void frmQXTJ_T11::cancel()
{
    setEditing(false);
    if (lvwApp->topLevelItemCount() > 0) {
        lvwApp->setFocus();
        ShowAppCertificate(true); // changes not saved are dropped
    }
    SetInputEnabled(false);
}

void frmQXTJ_T11::failed(const QString& description)
{
    m_dialogs.warn(this, description, Caption);
}

QVariant frmQXTJ_T11::textToStore(int field, const QString& text, bool cut)
{
    // Text equal to what was shown gives back the stored value itself: a Null field shown as empty
    // and left empty is written back as Null, not as empty text.
    if (m_shown && text == m_shown->at(field).toString())
        return m_shown->at(field); // untouched: as stored
    if (!cut)
        return text;
    return m_store->fitField(CertificateStore::fields().at(field), text);
}

void frmQXTJ_T11::save()
{
    // 推广应用单位 is required; nothing is written without it.
    if (txtAppUnit->text().isEmpty()) {
        m_dialogs.warn(this, QStringLiteral("请输入推广应用单位 !"), Caption);
        txtAppUnit->setFocus();
        return;
    }
    // Compares the whole dates, including the days the pickers hold, not only the year and month
    // shown.
    if (txtDate1->fullDate() > txtDate2->fullDate()) {
        m_dialogs.critical(this, QStringLiteral("推广应用起止时间输入错误，请检查 ！"), QStringLiteral("日期输入"));
        txtDate1->setFocus();
        return;
    }
    if (!m_store)
        return failed(NoCurrentRecord);
    // Whether save adds or changes depends only on the global EditMode set by beginAdd or
    // beginEdit.
    const bool adding = MyGlobal::EditMode == 1;
    QTreeWidgetItem* selected = lvwApp->currentItem();
    if (!adding && !selected)
        return failed(NoCurrentRecord);
    // When adding, no field may reuse a value of the certificate shown before.
    if (adding)
        m_shown.reset();

    try {
        QVariantList values(CertificateStore::fields().size());
        // The item name is always rewritten from the current project's name.
        values[ItemName] = m_store->fitField(CertificateStore::fields().at(ItemName), MyGlobal::CurrentItemName);
        values[AppUnit] = textToStore(AppUnit, txtAppUnit->text(), true);
        values[Address] = textToStore(Address, txtAddress->text(), true);
        values[Start] = txtDate1->valueToStore();
        values[End] = txtDate2->valueToStore();
        values[Year] = textToStore(Year, txtYear->text(), true);
        // These four go in as typed, without fitField.
        values[Tax] = textToStore(Tax, txtTax->text(), false);
        values[Production] = textToStore(Production, txtProduction->text(), false);
        values[TotalFee] = textToStore(TotalFee, txtTotalFee->text(), false);
        values[Situation] = textToStore(Situation, rtbSituation->toPlainText(), false);

        qint64 id = 0;
        if (adding) {
            id = m_store->add(MyGlobal::CurrentItemId, values);
        } else {
            id = idOf(selected);
            if (!m_store->update(id, MyGlobal::CurrentItemId, values))
                return failed(NoCurrentRecord);
        }
        // Reading the row back makes the list show what the database holds after the write.
        const auto stored = m_store->certificate(id, MyGlobal::CurrentItemId);
        if (!stored)
            return failed(NoCurrentRecord);
        if (adding) {
            // A new row gets the next 序号 after the rows already in the list.
            const QString number = QString::number(lvwApp->topLevelItemCount() + 1);
            auto* item = units::appendListRow(lvwApp, {number, QString::number(id)});
            fillListRow(item, stored->values);
            units::selectListRow(lvwApp, item);
        } else {
            // A changed row keeps its place and its 序号.
            fillListRow(selected, stored->values);
        }
    } catch (const db::DbError& e) {
        return failed(e.message());
    }
    // cancel ends editing and shows the current row again as the store now holds it.
    cancel();
}

void frmQXTJ_T11::deleteCertificate()
{
    // No is the default answer, so Enter does not delete.
    const auto answer = m_dialogs.ask(this, QStringLiteral("删除记录不可恢复, 请再次确认是否删除当前记录 ?"),
                                      QStringLiteral("删除"), Dialogs::Buttons::YesNo, Dialogs::Button::No);
    if (answer != Dialogs::Button::Yes)
        return;
    QTreeWidgetItem* selected = lvwApp->currentItem();
    // The current row is checked again after the question.
    if (lvwApp->topLevelItemCount() == 0 || !selected || !m_store)
        return;
    // The position is taken before the delete, to choose the neighbouring row afterwards.
    const int position = lvwApp->indexOfTopLevelItem(selected);
    try {
        // false means no row of this project has that ID.
        if (!m_store->remove(idOf(selected), MyGlobal::CurrentItemId)) {
            m_dialogs.warn(this, QStringLiteral("我在数据库中未找到这么一条记录,好像不对头 !"), QStringLiteral("删除"));
            return;
        }
    } catch (const db::DbError& e) {
        return failed(e.message());
    }
    {
        // The inputs keep showing the deleted certificate until another one is shown.
        const QSignalBlocker block(lvwApp);
        // Deleting the item removes it from the list; the blocker keeps the current-item change it
        // causes from reaching ShowAppCertificate.
        delete selected;
    }
    const int count = lvwApp->topLevelItemCount();
    // When the list becomes empty only the buttons change; the list stays enabled.
    if (count == 0) {
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(false);
        return;
    }
    // Selects the row above the deleted one: deleting position 3 selects position 2, and deleting
    // position 0 selects the new first row.
    units::selectListRow(lvwApp, lvwApp->topLevelItem(std::max(position - 1, 0)));
    lvwApp->setFocus();
    ShowAppCertificate(true);
}

bool frmQXTJ_T11::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvwApp && event->type() == QEvent::FocusIn && lvwApp->topLevelItemCount() > 0) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus that comes back from another window or from a popup leaves the inputs as they are;
        // a click or Tab into the list reloads the current certificate.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ShowAppCertificate(true);
    }
    // The event always goes on to QDialog; the filter never consumes it.
    return QDialog::eventFilter(watched, event);
}
