/*
 * A dialog that shows the categories from CategoryStore as a tree, with groups under one root and
 * their members under each group, and reports the node last clicked through
 * MyGlobal::SelectedCategoryName and SelectedCategoryCode. Building the tree clears the name, a
 * click on any node but the root sets both, and Cancel or Escape clears the name again, so a
 * caller can read an empty name as nothing chosen. The code is never cleared and may keep an
 * earlier value. OK accepts with whatever was last clicked.
 */
#include "catalogue/frmQXkindSel.h"

#include "catalogue/CategoryStore.h"
#include "core/MyGlobal.h"
#include "db/Database.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Twips.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("选择成果类别");

} // namespace

frmQXkindSel::frmQXkindSel(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmQXkindSel"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    // Icons from the current style, looked up by key when the tree below sets a node's image.
    ImageList1.insert(QStringLiteral("closed"), style()->standardIcon(QStyle::SP_DirClosedIcon));
    ImageList1.insert(QStringLiteral("leaf"), style()->standardIcon(QStyle::SP_FileIcon));
    ImageList1.insert(QStringLiteral("open"), style()->standardIcon(QStyle::SP_DirOpenIcon));
    ImageList1.insert(QStringLiteral("lt"), style()->standardIcon(QStyle::SP_FileLinkIcon));

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setMinimumSize(units::twipsX(this, 4600), units::twipsX(this, 4600));

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    lblTips = new QLabel(QStringLiteral("提示：选择每个类别的子类"), this);
    lblTips->setObjectName(QStringLiteral("lblTips"));
    QFont tipsFont(QStringLiteral("宋体"));
    tipsFont.setPointSizeF(10.5);
    lblTips->setFont(tipsFont);
    QPalette red = lblTips->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblTips->setPalette(red);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblTips);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TreeView1);
    layout->addLayout(buttons);
    // SetFixedSize pins the dialog to its layout's size hint, so the tree's minimum size sets the
    // window's size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    BuildKindTree();

    // Connected after the tree is built: the nodes keep the images they were added with.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { nodeClicked(node); });
    connect(TreeView1, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* node) { node->setIcon(0, ImageList1.value(QStringLiteral("open"))); });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* node) { node->setIcon(0, ImageList1.value(QStringLiteral("closed"))); });
    // OK accepts without checking that a node, or a member rather than a group, was clicked.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQXkindSel::cancel);
}

void frmQXkindSel::BuildKindTree()
{
    // Cleared before any node exists, so a window closed without a click reports no name.
    MyGlobal::SelectedCategoryName.clear();

    m_root = new QTreeWidgetItem(TreeView1, {QStringLiteral("成果类别")});
    // Qt::UserRole holds a node key: "Node 0" for the root, "Node" followed by the code for the
    // others.
    m_root->setData(0, Qt::UserRole, QStringLiteral("Node 0"));
    m_root->setIcon(0, ImageList1.value(QStringLiteral("closed")));
    m_root->setExpanded(true);

    try {
        // A short-lived connection: the tree is built once, and the connection closes when the try
        // block ends.
        db::Database db(MyGlobal::DatabasePath);
        CategoryStore store(db);
        const auto groups = store.groups();
        for (const auto& group : groups) {
            auto* groupNode = new QTreeWidgetItem(m_root, {group.code + QLatin1Char('.') + group.name});
            groupNode->setData(0, Qt::UserRole, QStringLiteral("Node") + group.code);
            groupNode->setIcon(0, ImageList1.value(QStringLiteral("closed")));
            groupNode->setExpanded(true);
            // Only the first character of the group code selects its members.
            const auto members = store.members(group.code.left(1));
            for (const auto& member : members) {
                auto* memberNode = new QTreeWidgetItem(groupNode, {member.code + QLatin1Char('.') + member.name});
                memberNode->setData(0, Qt::UserRole, QStringLiteral("Node") + member.code);
                memberNode->setIcon(0, ImageList1.value(QStringLiteral("leaf")));
                memberNode->setExpanded(true);
            }
        }
    } catch (const db::DbError& e) {
        // A failure leaves the nodes added before it in the tree, and the dialog stays open and
        // usable.
        m_dialogs.critical(this, e.message(), Caption);
    }
}

void frmQXkindSel::nodeClicked(QTreeWidgetItem* node)
{
    if (!node || node == m_root)
        return;
    // The node text is code, full stop, name; cut by position, as the codes have two characters.
    const QString text = node->text(0);
    // For the text "31.软件" the name is "软件" (from position 3 on) and the code is "31"; a group
    // node is cut the same way.
    MyGlobal::SelectedCategoryName = text.mid(3);
    MyGlobal::SelectedCategoryCode = text.left(2);
}

void frmQXkindSel::cancel()
{
    // Only the name is cleared; the code keeps the last click.
    MyGlobal::SelectedCategoryName.clear();
    reject();
}

void frmQXkindSel::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through the Cancel button so that it clears the name too; the base handler would
    // only reject.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
