#include "editor/SideFileCommands.h"

#include "core/MyGlobal.h"
#include "core/ProgramFolder.h"
#include "core/SideFiles.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/docengine/WordApplication.h"

#include <QDir>
#include <QFileInfo>

namespace SideFileCommands {

namespace {

using namespace docengine;

const QString AttachmentTitle = QStringLiteral("附件内容...");
const QString DetailTitle = QStringLiteral("录入详细技术内容");
const QString WordNeeded = QStringLiteral(". 需要Word支持，请检查是否已安装！");

// The side file of the current project, or nothing when its number cannot name a file; the reason has then
// been shown.
std::optional<QString> sideFile(Dialogs& dialogs, QWidget* parent, SideFiles::Kind kind, const QString& title)
{
    const QString projectNo = MyGlobal::CurrentItemId;
    const auto path = SideFiles::path(MyGlobal::ProgramFolder, projectNo, kind);
    if (!path)
        dialogs.critical(parent,
                         QStringLiteral("项目编号 '%1' 不能用作文件名（%2），不能打开它的文件！")
                             .arg(projectNo, SideFiles::refusal(projectNo)),
                         title);
    return path;
}

} // namespace

void openAttachmentFile(Dialogs& dialogs, QWidget* parent)
{
    const auto path = sideFile(dialogs, parent, SideFiles::Kind::Attachment, AttachmentTitle);
    if (!path)
        return;
    try {
        const RunScope run; // the window shows the document once it is open and saved
        WordApplication word;
        if (QFileInfo::exists(*path)) {
            word.documents().open(*path);
        } else {
            // Saved at once: from now on the file exists, whether the user edits it or not.
            Document document = word.documents().add();
            word.setVisible(true);
            Selection selection = word.selection();
            selection.typeText(QStringLiteral("在此输入附件内容"));
            selection.typeParagraph();
            document.saveAs(*path, SaveFormat::Document);
        }
        word.setVisible(true);
    } catch (const WordError& e) {
        // A document window that was already shown stays open; no file is deleted.
        dialogs.critical(parent, e.description() + WordNeeded, AttachmentTitle);
    }
}

void openDetailContentFile(Dialogs& dialogs, QWidget* parent)
{
    const auto path = sideFile(dialogs, parent, SideFiles::Kind::DetailContent, DetailTitle);
    if (!path)
        return;
    const QString templatePath =
        ProgramFolder::resolve(MyGlobal::ProgramFolder, QStringLiteral("doc/详细科学技术内容.dot"));
    try {
        const RunScope run;
        WordApplication word;
        if (QFileInfo::exists(*path)) {
            word.documents().open(*path);
        } else {
            if (!QFileInfo::exists(templatePath)) {
                // The application is let go unseen, which ends it.
                dialogs.critical(parent,
                                 QStringLiteral("对不起，模板文件 '") + QDir::toNativeSeparators(templatePath) +
                                     QStringLiteral("' 未找到，不能进行编辑！"),
                                 QStringLiteral("提示"));
                return;
            }
            Document document = word.documents().add(templatePath);
            word.setVisible(true);
            document.saveAs(*path, SaveFormat::Document);
        }
        word.selection().moveDown(Unit::Line, 2);
        word.setVisible(true);
    } catch (const WordError& e) {
        dialogs.critical(parent, e.description() + WordNeeded, DetailTitle);
    }
}

} // namespace SideFileCommands
