#include "word_export/frmPrtTable.h"

#include "core/MyGlobal.h"
#include "core/ProgramFolder.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/docengine/WordApplication.h"
#include "word_export/ExportContext.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

using docengine::Movement;
using docengine::Unit;
using docengine::WordApplication;

namespace {
const QString Caption = QStringLiteral("打印推荐书（空表）");
} // namespace

frmPrtTable::frmPrtTable(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmPrtTable"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblTips1 = new QLabel(QStringLiteral("提示：两种推荐书类型的区别只是表头不同。"), this);
    lblTips1->setObjectName(QStringLiteral("lblTips1"));
    Frame1 = new QGroupBox(QStringLiteral("选择推荐书类型"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    OptKind[0] = new QRadioButton(QStringLiteral("OstrelHalvor成果奖励推荐书"), Frame1);
    OptKind[0]->setObjectName(QStringLiteral("OptKind_0"));
    OptKind[1] = new QRadioButton(QStringLiteral("基层单位Halvor成果奖励推荐书（供参考）"), Frame1);
    OptKind[1]->setObjectName(QStringLiteral("OptKind_1"));
    auto* kinds = new QVBoxLayout(Frame1);
    kinds->addWidget(OptKind[0]);
    kinds->addWidget(OptKind[1]);

    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTips1);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The first option is the first control that takes the focus, and with it the one selected on opening.
    OptKind[0]->setChecked(true);
    OptKind[0]->setFocus();
    setTabOrder(OptKind[0], OptKind[1]);
    setTabOrder(OptKind[1], cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this, &frmPrtTable::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString frmPrtTable::mainFormPath(const QString& programFolder)
{
    return ProgramFolder::resolve(programFolder, QStringLiteral("doc/Halvor成果奖励推荐书.doc"));
}

QString frmPrtTable::supplementPath(const QString& programFolder)
{
    return ProgramFolder::resolve(programFolder, QStringLiteral("doc/Halvor成果奖励推荐书附表.doc"));
}

void frmPrtTable::cmdOK_Click()
{
    // Each press starts its own instance with its own pair of new documents. It stays invisible while the
    // forms are made, and is shown at the end.
    std::optional<WordApplication> word;
    try {
        word.emplace();
        word->documents().add(supplementPath(MyGlobal::ProgramFolder));
        word->documents().add(mainFormPath(MyGlobal::ProgramFolder));
        if (!OptKind[0]->isChecked()) {
            docengine::Selection sel = word->selection();
            sel.endKey(Unit::Line);
            sel.homeKey(Unit::Line, Movement::Extend);
            sel.typeText(MyGlobal::UserUnitName);
        }
        word->setPrintPreview(true);
        word->setVisible(true);
    } catch (const std::exception& e) {
        // What was opened before the failure is shown to the user, never left behind in an instance that
        // nobody can see; an instance without documents is closed.
        if (word && word->isRunning()) {
            try {
                if (word->documents().count() > 0)
                    word->setVisible(true);
                else
                    word->quit();
            } catch (const std::exception&) {
            }
        }
        m_dialogs.critical(this, describeFailure(e).description, Caption);
    }
}
