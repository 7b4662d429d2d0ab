/*
 * Builds and drives the import dialog: the constructor lays out the controls, fills the year box,
 * hides the progress bar, opens its own database connection and then starts the engine's
 * preparation. The convert button hands the typed file path and the year text to an ImportRun that
 * has the progress bar attached, with every input and both buttons disabled until the run returns.
 * m_running makes a second click, Esc and the close box do nothing meanwhile. A connection that
 * fails to open leaves the convert button disabled, and cmdConvert_Click also returns at once
 * while m_db is null.
 */
#include "word_import/frmWordToDbs.h"

#include "core/MyGlobal.h"
#include "core/RecentYears.h"
#include "db/Database.h"
#include "platform/dialogs/CommandGate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/docengine/WordApplication.h"
#include "units/LimitedLineEdit.h"
#include "word_import/ImportRun.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Serves both as the window title and as the title of the error box shown when the database cannot
// be opened.
const QString Caption = QStringLiteral("文件转换：Word-->数据库");

// Every label is word-wrapped unless the caller turns it off, and carries an object name so it can
// be looked up with findChild.
QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    return l;
}

// The place of the progress bar in the row of buttons. The bar fills it and is shown and hidden inside it, so
// that showing it at the start of a conversion neither lays the window out anew nor repaints more than the bar.
class BarSlot : public QWidget
{
public:
    // The bar is reparented into the slot, and the slot takes the bar's size policy and size hints
    // so the layout gives it the bar's own room. The slot itself stays visible, so that room stays
    // reserved while the bar is hidden.
    BarSlot(QWidget* bar, QWidget* parent) : QWidget(parent), m_bar(bar)
    {
        bar->setParent(this);
        setSizePolicy(bar->sizePolicy());
    }
    QSize sizeHint() const override { return m_bar->sizeHint(); }
    QSize minimumSizeHint() const override { return m_bar->minimumSizeHint(); }

protected:
    // The bar is in no layout of its own, so it is stretched over the slot by hand at every
    // resize.
    void resizeEvent(QResizeEvent*) override { m_bar->setGeometry(rect()); }

private:
    QWidget* m_bar;
};
} // namespace

frmWordToDbs::frmWordToDbs(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmWordToDbs"));
    setWindowTitle(Caption);
    // Fixed border, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();

    // The first entry of the list is selected; an older year can still be typed, since the box is
    // editable.
    cboYear->addItems(recentYears(30));
    cboYear->setCurrentIndex(0);
    ProgressBar1->hide();
    // If the constructor throws, m_db stays null; if only the first statement throws, m_db is set,
    // but the convert button is disabled either way.
    try {
        m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
        // A connection reads the database's schema with its first statement: let that be now, while the
        // window opens, rather than in the middle of a conversion.
        m_db->hasTable(QStringLiteral("申报书"));
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), Caption);
        cmdConvert->setEnabled(false);
    }
    // Runs whether or not the connection opened.
    prepare();
}

frmWordToDbs::~frmWordToDbs() = default;

void frmWordToDbs::prepare()
{
    docengine::WordApplication::prepare();
}

void frmWordToDbs::buildControls()
{
    lblTips = label(this, "lblTips", QStringLiteral("功能：读取Word文档，提取相应数据存入数据库中。"));
    lblTip2 = label(this, "lblTip2",
                    QStringLiteral("申报书必须严格按Kestrun提供的模板文件格式填写，否则不能保证正确转换！！！"));
    lblTip2->setStyleSheet(QStringLiteral("color: #000080;"));
    Label1 = label(this, "Label1", QStringLiteral("提示：1、先输入“成果推荐书”Word文档文件名，再转换。"));
    Label2 = label(this, "Label2", QStringLiteral("请先关闭其他程序。"));
    Label3 =
        label(this, "Label3",
              QStringLiteral(
                  "2、如果有详细科学技术内容和附件内容文档，请将这两个文件放在与成果推荐书word文档同一个目录下。"));
    Label3->setStyleSheet(QStringLiteral("color: red;"));

    lblYear = label(this, "lblYear", QStringLiteral("申报项目所属年度："));
    lblYear->setWordWrap(false); // the labels of the inputs keep to one line beside their boxes
    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    cboYear->setEditable(true); // a year older than the list can be typed
    // A typed year is not added to the list, but currentText() still returns it, and that text is
    // what the conversion receives.
    cboYear->setInsertPolicy(QComboBox::NoInsert);
    LimitedLineEdit::limitYearList(cboYear);
    lblYear->setBuddy(cboYear);

    lblFile = label(this, "lblFile", QStringLiteral("请选取Word文档文件名："));
    lblFile->setWordWrap(false);
    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setToolTip(QStringLiteral("word文档文件名，请通过右侧“浏览”按钮选择！"));
    txtFile->setMinimumWidth(360);
    lblFile->setBuddy(txtFile);
    cmdBrowse = new QPushButton(QStringLiteral("浏览(&B)"), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setToolTip(QStringLiteral("打开“打开文件”对话框以便选择文件"));

    lblComment = label(this, "lblComment", QStringLiteral("切记：转换过程中请不要按动键盘或鼠标!!!"));
    QFont big = lblComment->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblComment->setFont(big);
    lblComment->setStyleSheet(QStringLiteral("color: red;"));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setMaximum(13);

    cmdConvert = new QPushButton(QStringLiteral("转换(&C)"), this);
    cmdConvert->setObjectName(QStringLiteral("cmdConvert"));
    // Enter starts the conversion; the other two buttons have auto-default off so that focus on
    // them does not take Enter over.
    cmdConvert->setDefault(true);
    cmdExit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);
    cmdBrowse->setAutoDefault(false);

    auto* inputs = new QGridLayout;
    inputs->addWidget(lblYear, 0, 0);
    inputs->addWidget(cboYear, 0, 1);
    inputs->addWidget(lblFile, 1, 0);
    inputs->addWidget(txtFile, 1, 1);
    inputs->addWidget(cmdBrowse, 1, 2);

    auto* buttons = new QHBoxLayout;
    // Stretch factor 1 lets the slot, and the bar in it, take the free width left of the two
    // buttons.
    buttons->addWidget(new BarSlot(ProgressBar1, this), 1);
    buttons->addStretch();
    buttons->addWidget(cmdConvert);
    buttons->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{lblTips, lblTip2, Label1, Label2, Label3})
        layout->addWidget(w);
    layout->addLayout(inputs);
    layout->addWidget(lblComment);
    layout->addLayout(buttons);
    // The dialog's size follows the layout's size hint and cannot be changed by dragging, in
    // keeping with the fixed border set in the constructor.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdBrowse, &QPushButton::clicked, this, &frmWordToDbs::cmdBrowse_Click);
    connect(cmdConvert, &QPushButton::clicked, this, &frmWordToDbs::cmdConvert_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmWordToDbs::cmdExit_Click);
}

void frmWordToDbs::cmdBrowse_Click()
{
    // Opens in the folder of the path already typed, or at the dialog's own default when the box
    // is blank or holds only spaces.
    const QString start =
        txtFile->text().trimmed().isEmpty() ? QString() : QFileInfo(txtFile->text().trimmed()).absolutePath();
    const QString path = m_dialogs.openFile(this, QStringLiteral("请选择Word文档文件名："), start,
                                            QStringLiteral("Word文件(*.doc *.docx);;所有类型(*.*);;Word文件(*.doc)"));
    // A cancelled dialog returns an empty path and leaves the typed name as it was.
    if (!path.isEmpty())
        txtFile->setText(QDir::toNativeSeparators(path));
}

void frmWordToDbs::cmdExit_Click()
{
    m_db.reset();
    reject();
}

void frmWordToDbs::reject()
{
    // Esc and the close box both end here, so they are ignored while a conversion is under way.
    if (!m_running)
        QDialog::reject();
}

void frmWordToDbs::cmdConvert_Click()
{
    if (m_running || !m_db)
        return;
    // The guard lives until this function returns, so it spans the whole run.
    const CommandGate::Busy busy(this);
    m_running = true;
    for (QWidget* w : std::initializer_list<QWidget*>{cboYear, txtFile, cmdBrowse, cmdConvert, cmdExit})
        w->setEnabled(false);
    // run() returns only when the import has finished, so the controls are enabled again and
    // m_running is cleared only afterwards.
    ImportRun run(*m_db, m_dialogs, this);
    run.progressBar = ProgressBar1;
    run.run(txtFile->text(), cboYear->currentText());
    // Kept so that idCheckPending() reports the last run after the ImportRun is gone.
    m_idCheckPending = run.idCheckPending();
    for (QWidget* w : std::initializer_list<QWidget*>{cboYear, txtFile, cmdBrowse, cmdConvert, cmdExit})
        w->setEnabled(true);
    m_running = false;
}
