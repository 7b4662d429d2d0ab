/*
 * A window that edits the expert review of the current project through ReviewScoreStore. The
 * constructor builds the controls, then load() opens its own database connection, fills the name
 * and verdict lists and reads the row; the connection and rowid stay held until done() closes the
 * window. Every edit sets m_changed through markChanged(); load() clears it last, a successful
 * save() clears it, and done() asks about saving while it is set. When load() fails or finds no
 * project, saving is disabled and showEvent() closes the window as soon as it is shown.
 */
#include "catalogue/frmPScore.h"

#include "core/MyGlobal.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "platform/dialogs/Dialogs.h"
#include "units/LimitedLineEdit.h"
#include "values/SingleText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const int ReviewerFieldBytes = 20; // 主审1..3, 副审

} // namespace

frmPScore::frmPScore(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    buildUi();
    load();
}

frmPScore::~frmPScore()
{
    // The controls outlive this part of the object (QWidget deletes them later), and an editable combo box
    // commits its text as it goes: nothing of theirs may reach markChanged() any more.
    for (QObject* control : findChildren<QObject*>())
        control->disconnect(this);
}

void frmPScore::buildUi()
{
    setObjectName(QStringLiteral("frmPScore"));
    setWindowTitle(QStringLiteral("专家评审情况"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);

    lblItemID = new QLabel(QStringLiteral("项目编号："), this);
    lblItemID->setObjectName(QStringLiteral("lblItemID"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("主审"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("姓  名"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("等   级"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("评  分"), this), 0, 3);
    const QString rowLabels[] = {QStringLiteral("1、"), QStringLiteral("2、"), QStringLiteral("3、"),
                                 QStringLiteral("副审")};
    for (int i = 0; i < ReviewScoreStore::ReviewerCount; ++i) {
        cboMan[i] = new QComboBox(this);
        cboMan[i]->setObjectName(QStringLiteral("cboMan_%1").arg(i));
        cboMan[i]->setEditable(true);
        cboMan[i]->setInsertPolicy(QComboBox::NoInsert);
        cboMan[i]->setCompleter(nullptr); // a typed name is kept as typed, never completed to a longer one
        LimitedLineEdit::limitList(cboMan[i], ReviewerFieldBytes);
        cboLevel[i] = new QComboBox(this);
        cboLevel[i]->setObjectName(QStringLiteral("cboLevel_%1").arg(i));
        txtScore[i] = new QLineEdit(this);
        txtScore[i]->setObjectName(QStringLiteral("txtScore_%1").arg(i));
        grid->addWidget(new QLabel(rowLabels[i], this), i + 1, 0);
        grid->addWidget(cboMan[i], i + 1, 1);
        grid->addWidget(cboLevel[i], i + 1, 2);
        grid->addWidget(txtScore[i], i + 1, 3);
    }
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);

    txtComment = new QPlainTextEdit(this);
    txtComment->setObjectName(QStringLiteral("txtComment"));
    txtComment->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtComment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    cmdSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setDefault(true);
    cmdExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblItemID);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("评审意见："), this));
    layout->addWidget(txtComment, 1);
    layout->addLayout(buttons);
    resize(520, 420);

    // Connected before load() fills the controls; load() clears m_changed at its end, so the fill
    // itself does not count as an edit.
    for (int i = 0; i < ReviewScoreStore::ReviewerCount; ++i) {
        connect(cboMan[i], &QComboBox::editTextChanged, this, &frmPScore::markChanged);
        connect(cboMan[i], &QComboBox::currentIndexChanged, this, &frmPScore::markChanged);
        connect(cboLevel[i], &QComboBox::currentIndexChanged, this, &frmPScore::markChanged);
        connect(txtScore[i], &QLineEdit::textChanged, this, &frmPScore::markChanged);
    }
    connect(txtComment, &QPlainTextEdit::textChanged, this, &frmPScore::markChanged);
    // The result of save() is ignored here: the button only writes and never closes the window.
    connect(cmdSave, &QPushButton::clicked, this, [this] { save(); });
    // reject() goes through done(), where unsaved edits are asked about.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPScore::load()
{
    // Appends the number to the caption set in buildUi(), so load() must run only once.
    lblItemID->setText(lblItemID->text() + MyGlobal::CurrentItemId);
    try {
        // Kept for the window's life, so that save() writes through the same connection.
        m_db = std::make_unique<db::Database>(MyGlobal::DatabasePath);
        ReviewScoreStore store(*m_db);
        const QStringList names = store.expertNames();
        for (QComboBox* c : cboMan)
            c->addItems(names);
        m_rowId = store.findProject(MyGlobal::CurrentItemId);
        // Filled even when the project is missing, so every level box holds exactly the entries of
        // verdicts() and LevelIndexOf's positions match.
        for (QComboBox* c : cboLevel)
            c->addItems(ReviewScoreStore::verdicts());
        if (!m_rowId) {
            m_dialogs.warn(this,
                           QStringLiteral("在数据库中没有找到项目编号为 '%1' 的项目 !").arg(MyGlobal::CurrentItemId),
                           windowTitle());
            // Not closed here, because the constructor is still running; the close waits for
            // showEvent().
            m_closeOnShow = true;
        } else {
            const auto review = store.read(*m_rowId);
            txtComment->setPlainText(review.opinion);
            for (int i = 0; i < ReviewScoreStore::ReviewerCount; ++i) {
                const auto& r = review.reviewers[i];
                LimitedLineEdit::setListTextByCode(cboMan[i], r.name);
                // A stored verdict outside the list shows as the empty entry, and saving then
                // writes the empty text back.
                cboLevel[i]->setCurrentIndex(ReviewScoreStore::LevelIndexOf(r.verdict));
                // A Null score shows as an empty box; otherwise values::storedScoreText gives the
                // shown form.
                txtScore[i]->setText(r.score.isNull() ? QString() : values::storedScoreText(r.score.toDouble()));
            }
        }
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), windowTitle());
        m_closeOnShow = true;
    }
    // Without a connection and rowid save() returns at once, and the disabled button is no longer
    // offered.
    if (m_closeOnShow) {
        m_rowId.reset();
        m_db.reset();
        cmdSave->setEnabled(false);
    }
    // Cleared last, because filling the controls above fired markChanged().
    m_changed = false;
}

void frmPScore::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_closeOnShow)
        QTimer::singleShot(0, this, &QDialog::reject); // not from inside show(): exec() would never return
}

bool frmPScore::save()
{
    // Returns false without writing when load() failed.
    if (!m_db || !m_rowId)
        return false;
    for (int i = 0; i < ReviewScoreStore::ReviewerCount; ++i) {
        // A verdict without a name is refused before anything is written; a name without a
        // verdict, or both empty, passes, and focus goes to the first offending name box.
        if (cboMan[i]->currentText().isEmpty() && !cboLevel[i]->currentText().isEmpty()) {
            m_dialogs.message(this, {QStringLiteral("请输入评审专家的姓名 ！"), windowTitle(), Dialogs::Icon::None,
                                     Dialogs::Buttons::Ok, Dialogs::Button::Ok});
            cboMan[i]->setFocus();
            return false;
        }
    }

    ReviewScoreStore::Review review;
    review.opinion = txtComment->toPlainText();
    for (int i = 0; i < ReviewScoreStore::ReviewerCount; ++i) {
        review.reviewers[i].name = cboMan[i]->currentText();
        review.reviewers[i].verdict = cboLevel[i]->currentText();
        review.reviewers[i].score = textNumber(txtScore[i]->text());
    }
    try {
        // A too-long name, a score out of range and a deleted row all arrive as DbError, and
        // m_changed stays set.
        ReviewScoreStore(*m_db).write(*m_rowId, review);
    } catch (const db::DbError& e) {
        m_dialogs.message(this, {e.message(), windowTitle() + QStringLiteral("[保存]"), Dialogs::Icon::None,
                                 Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        return false;
    }
    m_changed = false;
    return true;
}

void frmPScore::done(int result)
{
    if (m_changed) {
        const auto answer = m_dialogs.ask(this, QStringLiteral("数据已经改变，是否需要保存？"), windowTitle(),
                                          Dialogs::Buttons::YesNoCancel);
        if (answer == Dialogs::Button::Cancel)
            return;
        // A refused or failed save keeps the window open, so that nothing typed is lost unasked.
        if (answer == Dialogs::Button::Yes && !save())
            return;
    }
    // Released once closing is decided; from here on save() would return false.
    m_rowId.reset();
    m_db.reset();
    QDialog::done(result);
}
