#include "reference/frmHelp.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "platform/dialogs/Dialogs.h"
#include "reference/FontSettingsFile.h"
#include "reference/HelpTextStore.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A size outside this range is not taken from the settings file; the text keeps the size it has.
constexpr float MaxFontSize = 1000.0f;

QFont defaultTextFont()
{
    QFont f(QStringLiteral("楷体_GB2312"));
    f.setPointSizeF(14.25);
    return f;
}

} // namespace

frmHelp::frmHelp(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    buildUi();
    load();
}

frmHelp::~frmHelp() = default;

void frmHelp::buildUi()
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("帮助"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(9.75);
    setFont(font);

    auto* lblList = new QLabel(QStringLiteral("目录:"), this);
    cmdOpen = new QPushButton(QStringLiteral("打开"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setDefault(true);

    lvw1 = new QTreeWidget(this);
    lvw1->setObjectName(QStringLiteral("lvw1"));
    lvw1->setRootIsDecorated(false);
    lvw1->setSelectionMode(QAbstractItemView::SingleSelection);
    lvw1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvw1->setFixedWidth(3600 / 15 + 8);

    rtb = new QTextEdit(this);
    rtb->setObjectName(QStringLiteral("rtb"));
    rtb->setAcceptRichText(false);
    rtb->setFont(defaultTextFont());
    rtb->setMinimumSize(420, 380);
    rtb->setContextMenuPolicy(Qt::CustomContextMenu);

    // The menu is never shown in a menu bar; it only pops up over the text.
    mnuFile = new QMenu(QStringLiteral("&File"), this);
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileFont = mnuFile->addAction(QStringLiteral("字体"));
    mnuFileFont->setObjectName(QStringLiteral("mnuFileFont"));

    auto* top = new QHBoxLayout;
    top->addWidget(lblList);
    top->addStretch();
    top->addWidget(cmdOpen);
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(lvw1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(rtb, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOpen, &QPushButton::clicked, this, &frmHelp::onOpen);
    connect(lvw1, &QTreeWidget::itemClicked, this, &frmHelp::onItemClicked);
    connect(rtb, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { mnuFile->popup(rtb->viewport()->mapToGlobal(pos)); });
    connect(mnuFileFont, &QAction::triggered, this, &frmHelp::onChooseFont);
}

void frmHelp::load()
{
    m_fontFile = FontSettingsFile::pathIn(MyGlobal::ProgramFolder);
    try {
        m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), windowTitle());
        m_closeOnShow = true;
    }

    lvw1->clear();
    lvw1->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("目录")});
    lvw1->setColumnWidth(0, 600 / 15);
    lvw1->setColumnWidth(1, 3000 / 15);

    const auto record = FontSettingsFile::read(m_fontFile);
    if (!record)
        return;
    // A name or size that no font can take leaves that part of the font as it is.
    QFont f = rtb->font();
    if (!record->name.isEmpty())
        f.setFamily(record->name);
    if (std::isfinite(record->size) && record->size > 0 && record->size <= MaxFontSize)
        f.setPointSizeF(record->size);
    f.setBold(record->bold);
    f.setItalic(record->italic);
    f.setUnderline(record->underline);
    f.setStrikeOut(record->strikeOut);
    rtb->setFont(f);
}

void frmHelp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_closeOnShow)
        QTimer::singleShot(0, this, &QDialog::reject); // not from inside show(): exec() would never return
}

void frmHelp::keyPressEvent(QKeyEvent* event)
{
    // The window has no cancel button: Esc does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmHelp::onOpen()
{
    if (!m_db)
        return;
    try {
        // The list is not emptied first: every press adds all entries once more.
        for (const auto& h : HelpTextStore(*m_db).headings())
            lvw1->addTopLevelItem(new QTreeWidgetItem(QStringList{h.number, h.heading}));
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), windowTitle());
    }
}

void frmHelp::onItemClicked(QTreeWidgetItem* item)
{
    if (!item || !m_db)
        return;
    try {
        if (const auto text = HelpTextStore(*m_db).text(item->text(0)))
            rtb->setPlainText(*text);
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), windowTitle());
    }
}

void frmHelp::onChooseFont()
{
    const QFont current = rtb->font();
    const auto chosen = m_dialogs.font(this, current, QStringLiteral("字体"));
    if (!chosen)
        return;
    QFont f = current;
    f.setBold(chosen->bold());
    f.setFamily(chosen->family());
    f.setItalic(chosen->italic());
    if (chosen->pointSizeF() > 0)
        f.setPointSizeF(chosen->pointSizeF());
    // The dialog offers no underline or strikethrough choice: those keep what the text had.
    rtb->setFont(f);
}

void frmHelp::done(int result)
{
    unload();
    QDialog::done(result);
}

void frmHelp::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_db.reset();

    const QFont f = rtb->font();
    FontSettingsFile::Record record;
    record.name = f.family();
    record.size = float(f.pointSizeF());
    record.underline = f.underline();
    record.bold = f.bold();
    record.italic = f.italic();
    record.strikeOut = f.strikeOut();
    // Without a config folder the preference is not kept, silently. A file that cannot be written stays as it
    // was, and the user learns why.
    QString error;
    if (!FontSettingsFile::write(m_fontFile, record, &error) && !error.isEmpty())
        m_dialogs.warn(this, error, windowTitle());
}
