/*
 * Builds the window that writes the rows matching MyGlobal::QueryCondition to a file. Fields move
 * between the offered list (List1) and the chosen list (List2), a radio button picks the format,
 * and the file name is typed or browsed for. save completes the name with an extension and a
 * folder and passes it to SaveQueryResult. preview writes a spreadsheet to the temporary folder
 * and opens it with the system's handler. Both take their columns from List2 through chosenColumns
 * and stream rows from QuerySaveStore into a QueryResultFile::Writer through selectRows, while
 * SavingShown reports progress in the tips label.
 */
#include "query/frmQuerySave.h"

#include "core/LeftTemporaries.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "db/DatabaseFile.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Twips.h"
#include "platform/dialogs/WorkProgress.h"
#include "platform/files/AtomicFile.h"
#include "query/QuerySaveStore.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// While the rows are read and written: the wait cursor, and the tips line says what goes on and how many rows are
// written; its text comes back afterwards.
class SavingShown
{
public:
    // Keeps the label's current text for the destructor and starts a WorkProgress on the label.
    // The formatter ignores the total: it shows a waiting text at 0 rows and the running count
    // after that.
    explicit SavingShown(QLabel* tips)
        : m_tips(tips), m_text(tips->text()), m_work(tips, [](int done, int) {
              return done == 0 ? QStringLiteral("正在读取并写入查询结果，请稍候……")
                               : QStringLiteral("正在读取并写入查询结果，已写入 %1 条记录……").arg(done);
          })
    {
    }
    // Restoring the text in the destructor brings the tips back on every return path of save and
    // preview, failures included.
    ~SavingShown() { m_tips->setText(m_text); }
    void rowsWritten(int rows) { m_work.setDone(rows); }
    // Copying is deleted so that only one object restores the text and owns the progress.
    SavingShown(const SavingShown&) = delete;
    SavingShown& operator=(const SavingShown&) = delete;

private:
    QLabel* m_tips;
    QString m_text;
    WorkProgress m_work;
};

const QString Caption = QStringLiteral("保存查询结果");
const QString SaveErrorTitle = QStringLiteral("错误 - 保存查询结果");
const QString AppTitle = QStringLiteral("VELK");

// This helper takes the name as a QString, so names built at run time, such as OptMode_0 to
// OptMode_3, can be set.
template <typename T> T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// With auto-default off, none of these buttons becomes the dialog's default. The tooltip is set
// only when one is given.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip = {})
{
    auto* b = named(new QPushButton(text, parent), QString::fromLatin1(name));
    b->setAutoDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

} // namespace

frmQuerySave::frmQuerySave(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmQuerySave"));
    setWindowTitle(Caption);
    // A fixed-size dialog with a title and a close button only. MSWindowsFixedSizeDialogHint has
    // an effect only on Windows.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    lvlTips = named(new QLabel(QStringLiteral("请选择要保存的字段"), this), QStringLiteral("lvlTips"));
    List1 = named(new QListWidget(this), QStringLiteral("List1"));
    List2 = named(new QListWidget(this), QStringLiteral("List2"));
    cmdAddAll =
        button(this, "cmdAddAll", QStringLiteral(">>"), QStringLiteral("将左边的字段全部选中，移到右边的列表框中"));
    cmdAdd = button(this, "cmdAdd", QStringLiteral(">"), QStringLiteral("将选中的字段移到右边的列表框中"));
    cmdDel = button(this, "cmdDel", QStringLiteral("<"), QStringLiteral("从右边的列表框中移走一个字段"));
    cmdDelAll = button(this, "cmdDelAll", QStringLiteral("<<"), QStringLiteral("全部移走"));
    lblName = named(new QLabel(QStringLiteral("保存结果文件名："), this), QStringLiteral("lblName"));
    txtFilename = named(new QLineEdit(this), QStringLiteral("txtFilename"));
    cmdFileName = button(this, "cmdFileName", QStringLiteral("浏览..."));
    auto* frame = new QGroupBox(QStringLiteral("保存格式"), this);
    const QString modes[4] = {QStringLiteral("Excel"), QStringLiteral("DBASE"), QStringLiteral("CSV(文本，逗号分隔值)"),
                              QStringLiteral("SDF(文本，逗号引号分隔)")};
    // The index order of OptMode is the order format() checks: 0 Format::Excel, 1 Dbase, 2 Csv, 3
    // Sdf.
    for (int i = 0; i < 4; ++i)
        OptMode[i] = named(new QRadioButton(modes[i], frame), QStringLiteral("OptMode_%1").arg(i));
    cmdExcel = button(frame, "cmdExcel", QStringLiteral("预览..."));
    cmdOK = button(this, "cmdOK", QStringLiteral("确定(&O)"));
    cmdExit = button(this, "cmdExit", QStringLiteral("取消(&C)"));

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* b : {cmdAddAll, cmdAdd, cmdDel, cmdDelAll})
        moves->addWidget(b);
    moves->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(List1, 1);
    lists->addLayout(moves);
    lists->addWidget(List2, 1);

    auto* name = new QHBoxLayout;
    name->addWidget(lblName);
    name->addWidget(txtFilename, 1);
    name->addWidget(cmdFileName);

    auto* frameLayout = new QGridLayout(frame);
    for (int i = 0; i < 4; ++i)
        frameLayout->addWidget(OptMode[i], i / 2, i % 2);
    frameLayout->addWidget(cmdExcel, 0, 2, 2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvlTips);
    layout->addLayout(lists, 1);
    layout->addLayout(name);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    setFixedSize(units::twipsX(this, 7590), units::twipsY(this, 5475));

    // Loading: every field on the left with the first chosen, Excel, the default file name.
    for (const QueryField& f : QueryFieldTable::entries())
        List1->addItem(f.shownName);
    List1->setCurrentRow(0);
    OptMode[0]->setChecked(true);
    txtFilename->setText(defaultFileName());
    updateButtons();
    try {
        m_store = std::make_unique<QuerySaveStore>(MyGlobal::DatabasePath);
    } catch (const db::DbError& e) {
        // Reported when the window is asked to read; the field lists work without the database.
        m_openError = e.message();
    }

    connect(cmdAdd, &QPushButton::clicked, this, &frmQuerySave::addOne);
    connect(cmdAddAll, &QPushButton::clicked, this, &frmQuerySave::addAll);
    connect(cmdDel, &QPushButton::clicked, this, &frmQuerySave::removeOne);
    connect(cmdDelAll, &QPushButton::clicked, this, &frmQuerySave::removeAll);
    connect(cmdFileName, &QPushButton::clicked, this, &frmQuerySave::chooseFile);
    connect(cmdOK, &QPushButton::clicked, this, &frmQuerySave::save);
    connect(cmdExcel, &QPushButton::clicked, this, &frmQuerySave::preview);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

frmQuerySave::~frmQuerySave() = default;

// The proposed name is the file Untility under work in the program folder. It has no extension, so
// save adds the one for the chosen format.
QString frmQuerySave::defaultFileName() const
{
    return QDir(MyGlobal::ProgramFolder).filePath(QStringLiteral("work/Untility"));
}

// Each move button is enabled only while the list it takes from has rows.
void frmQuerySave::updateButtons()
{
    cmdAdd->setEnabled(List1->count() > 0);
    cmdAddAll->setEnabled(List1->count() > 0);
    cmdDel->setEnabled(List2->count() > 0);
    cmdDelAll->setEnabled(List2->count() > 0);
}

// Moves the current row to the end of List2. List1 keeps the same position selected, or its new
// last row when the last one was taken: taking index 4 of 5 selects index 3.
void frmQuerySave::addOne()
{
    const int row = List1->currentRow();
    if (row < 0)
        return;
    // takeItem hands over the item itself, so the same item object moves between the lists.
    List2->addItem(List1->takeItem(row));
    if (List1->count() > 0)
        List1->setCurrentRow(qMin(row, List1->count() - 1));
    List2->setCurrentRow(List2->count() - 1);
    updateButtons();
}

// Mirrors addOne. A returned field goes to the end of List1, not back to its place in table order,
// and becomes current there.
void frmQuerySave::removeOne()
{
    const int row = List2->currentRow();
    if (row < 0)
        return;
    List1->addItem(List2->takeItem(row));
    if (List2->count() > 0)
        List2->setCurrentRow(qMin(row, List2->count() - 1));
    List1->setCurrentRow(List1->count() - 1);
    updateButtons();
}

void frmQuerySave::addAll()
{
    // Taking from the front keeps the left-hand order in List2.
    while (List1->count() > 0)
        List2->addItem(List1->takeItem(0));
    List2->setCurrentRow(0);
    updateButtons();
}

void frmQuerySave::removeAll()
{
    while (List2->count() > 0)
        List1->addItem(List2->takeItem(0));
    List1->setCurrentRow(List1->count() - 1);
    updateButtons();
}

// Checks the radio buttons in turn. The first option, Format::Excel, is also the result when none
// of the others is checked.
QueryResultFile::Format frmQuerySave::format() const
{
    using F = QueryResultFile::Format;
    if (OptMode[1]->isChecked())
        return F::Dbase;
    if (OptMode[2]->isChecked())
        return F::Csv;
    if (OptMode[3]->isChecked())
        return F::Sdf;
    return F::Excel;
}

// Csv and Sdf share the text-file filter. The dialog starts at the default name, and a chosen path
// is shown with native separators, which save converts back.
void frmQuerySave::chooseFile()
{
    QString filter;
    switch (format()) {
    case QueryResultFile::Format::Excel:
        filter = QStringLiteral("Microsoft Excel表格 (*.xlsx)");
        break;
    case QueryResultFile::Format::Dbase:
        filter = QStringLiteral("DataBase 数据库 (*.dbf)");
        break;
    default:
        filter = QStringLiteral("文本文件(逗号分隔) (*.txt)");
        break;
    }
    const QString chosen = m_dialogs.saveFile(this, QStringLiteral("另存为"), defaultFileName(), filter);
    if (!chosen.isEmpty())
        txtFilename->setText(QDir::toNativeSeparators(chosen));
}

void frmQuerySave::save()
{
    // The checks run in order: a name first, then at least one chosen field. Each failure is
    // reported and nothing is written.
    QString fileName = txtFilename->text();
    if (fileName.trimmed().isEmpty()) {
        m_dialogs.critical(this, QStringLiteral("请输入保存文件名！"), QStringLiteral("提示"));
        return;
    }
    if (List2->count() == 0) {
        m_dialogs.critical(this, QStringLiteral("请选择要保存的字段名！"), QStringLiteral("提示"));
        return;
    }
    // A name with no full stop anywhere, its folders included, gets the format's extension.
    if (!fileName.contains(QLatin1Char('.'))) {
        switch (format()) {
        case QueryResultFile::Format::Excel:
            fileName += QStringLiteral(".xlsx");
            break;
        case QueryResultFile::Format::Dbase:
            fileName += QStringLiteral(".dbf");
            break;
        default:
            fileName += QStringLiteral(".txt");
            break;
        }
    }
    // A name without a folder goes where the proposed one does, not into the folder the program was started in.
    if (QFileInfo(QDir::fromNativeSeparators(fileName)).isRelative())
        fileName = QFileInfo(defaultFileName()).dir().filePath(QDir::fromNativeSeparators(fileName));
    // For example, typing result with the CSV option gives result.txt in the work folder under the
    // program folder.
    SaveQueryResult(fileName);
}

// Columns follow List2's order. A name QueryFieldTable does not know is skipped. A text column
// carries the size the database declares for the field when the store is open, otherwise 0.
QList<QueryResultFile::Column> frmQuerySave::chosenColumns() const
{
    QList<QueryResultFile::Column> columns;
    for (int i = 0; i < List2->count(); ++i) {
        const QueryField* f = QueryFieldTable::byShownName(List2->item(i)->text());
        if (!f)
            continue;
        QueryResultFile::Column c{*f, 0};
        if (f->type == QueryField::Type::Text && m_store)
            c.textSize = m_store->declaredSize(f->field);
        columns.append(c);
    }
    return columns;
}

// The selected rows go to the writer as they are read. False (the user told) when they could not be read; a
// failure of the writer is left to its finish().
bool frmQuerySave::selectRows(const QList<QueryResultFile::Column>& columns, QueryResultFile::Writer& writer,
                              const QString& title, const std::function<void(int rows)>& written)
{
    // The open error kept by the constructor is reported here, on the first read, under the
    // caller's title.
    if (!m_store) {
        m_dialogs.critical(this, m_openError, title);
        return false;
    }
    QList<QueryField> fields;
    for (const QueryResultFile::Column& c : columns)
        fields.append(c.field);
    QString error;
    // Each row goes to the writer as it arrives, and the progress receives the writer's row count.
    // The result of writer.add is returned to the store's select.
    const auto take = [&writer, &written](const QVariantList& row, const QString& projectNo) {
        const bool ok = writer.add(row, projectNo);
        written(int(writer.rowCount()));
        return ok;
    };
    // select runs the saved condition text, not a compiled condition, and fills error when it
    // fails.
    if (!m_store->select(fields, MyGlobal::QueryCondition, take, &error)) {
        m_dialogs.critical(this, error, title);
        return false;
    }
    return true;
}

void frmQuerySave::SaveQueryResult(const QString& fileName)
{
    const QString path = QDir::fromNativeSeparators(fileName);
    // The database itself is never a target, whatever name leads to it.
    if (db::isDatabaseFile(path, MyGlobal::DatabasePath)) {
        m_dialogs.critical(this,
                           QStringLiteral("“%1”是系统数据库文件，不能用来保存查询结果，请另选文件名！")
                               .arg(QDir::toNativeSeparators(path)),
                           SaveErrorTitle);
        return;
    }
    // Started before the columns and the writer are made, so the progress also covers reading the
    // declared text sizes.
    SavingShown saving(lvlTips);
    const QueryResultFile::Format fmt = format();
    const QList<QueryResultFile::Column> columns = chosenColumns();
    // What a killed export, backup or save left goes first; this save's temporary is recorded until it is renamed
    // into place or gone, so that a kill leaves nothing after the next start.
    const files::TemporaryWatch recorded = LeftTemporaries::recordTemporaries(MyGlobal::ProgramFolder);
    // recorded lives until this function returns, so it covers the writer from its creation
    // through finish().
    QueryResultFile::Writer writer(fmt, path, columns);
    if (!selectRows(columns, writer, SaveErrorTitle, [&saving](int rows) { saving.rowsWritten(rows); }))
        return;
    // An empty result is refused only for the two text formats. Format::Excel and Dbase still go
    // on to finish().
    if (writer.rowCount() == 0 && (fmt == QueryResultFile::Format::Csv || fmt == QueryResultFile::Format::Sdf)) {
        m_dialogs.critical(this, QStringLiteral("没有满足查询条件的记录，文件没有保存。"), SaveErrorTitle);
        return;
    }
    const QueryResultFile::Outcome out = writer.finish();
    if (!out.ok) {
        m_dialogs.critical(this, out.error, SaveErrorTitle);
        return;
    }
    QString text = QStringLiteral("OK,查询结果数据保存完成 ！");
    // Truncated values and date losses reported by the writer are added to the success message.
    // Line breaks in dateLosses become CRLF to match the rest of the text.
    if (out.truncated > 0)
        text += QStringLiteral("\r\n\r\n有%1个值超出了文件所能容纳的长度，已截断。").arg(out.truncated);
    if (!out.dateLosses.isEmpty())
        text += QStringLiteral("\r\n\r\n") + QString(out.dateLosses).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    m_dialogs.inform(this, text, Caption);
}

// Ignores the format option: it always writes a spreadsheet with shown names as headers, from the
// chosen fields and the saved condition. Without chosen fields it does nothing.
void frmQuerySave::preview()
{
    if (List2->count() == 0)
        return;
    SavingShown saving(lvlTips);
    const QList<QueryResultFile::Column> columns = chosenColumns();
    // A workbook of its own in the temporary folder, left for the spreadsheet program that shows it.
    QTemporaryFile name(QDir(QDir::tempPath()).filePath(QStringLiteral("查询结果预览-XXXXXX.xlsx")));
    // Auto-remove is off so the file outlives the QTemporaryFile. It is opened only to reserve a
    // unique name, then closed before the writer uses the path.
    name.setAutoRemove(false);
    if (!name.open()) {
        m_dialogs.critical(this, QStringLiteral("无法在临时文件夹中建立预览文件：%1").arg(name.errorString()),
                           AppTitle);
        return;
    }
    const QString path = name.fileName();
    name.close();
    QueryResultFile::Writer writer(QueryResultFile::Format::Excel, path, columns, QueryResultFile::Header::ShownNames);
    if (!selectRows(columns, writer, AppTitle, [&saving](int rows) { saving.rowsWritten(rows); })) {
        // When reading or writing fails, the reserved file is deleted. After a successful write it
        // is kept, even when no program opens it, in which case the message gives its path.
        QFile::remove(path);
        return;
    }
    const QueryResultFile::Outcome out = writer.finish();
    if (!out.ok) {
        QFile::remove(path);
        m_dialogs.critical(this, out.error, AppTitle);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        m_dialogs.critical(this,
                           QStringLiteral("没有找到可以打开Excel表格（.xlsx）的程序，无法预览。\r\n"
                                          "请在系统中为.xlsx文件设置打开它的程序。预览的表格已保存为：\r\n%1")
                               .arg(QDir::toNativeSeparators(path)),
                           AppTitle);
    }
}
