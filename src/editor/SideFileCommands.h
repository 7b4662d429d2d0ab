#pragma once

class Dialogs;
class QWidget;

// The two commands that open a project's side files in the document engine's window, the program's word
// processor: the attachment file (the editor's cmdOther) and the detailed-content file (cmdWord1 of the
// detailed-content window). Both act on MyGlobal::CurrentItemId, create the file on first use, leave the
// document window open and visible for the user, and keep no link to it; the window that was clicked stays
// usable. Nothing in the database changes.
namespace SideFileCommands {

// Opens work/<项目编号>_附件内容.wrd, or first creates it as a blank document holding the line
// "在此输入附件内容". A failure is shown with the title "附件内容...".
void openAttachmentFile(Dialogs& dialogs, QWidget* parent);

// Opens work/<项目编号>_详细科学技术内容.wrd, or first creates it from the template
// doc/详细科学技术内容.dot (no file is made when the template is missing), and moves the cursor two lines
// down. A failure is shown with the title "录入详细技术内容".
void openDetailContentFile(Dialogs& dialogs, QWidget* parent);

} // namespace SideFileCommands
