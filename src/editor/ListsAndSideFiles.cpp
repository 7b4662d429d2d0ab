/*
 * Wires into the editor its three child-list tabs, the attachment command and the detailed-content
 * window, and makes it window-modal.
 */
#include "editor/ListsAndSideFiles.h"

#include "editor/AwardsPage.h"
#include "editor/EditorStore.h"
#include "editor/EvaluationsPage.h"
#include "editor/PatentsPage.h"
#include "editor/SideFileCommands.h"
#include "editor/frmQXTJ.h"
#include "editor/frmQXTJ_T3.h"
#include "platform/dialogs/CommandGate.h"

#include <QLabel>

void connectListsAndSideFiles(frmQXTJ& editor, Dialogs& dialogs)
{
    editor.setWindowModality(Qt::WindowModal);

    // An editor that is not loaded gets no bound pages, but still gets both commands.
    if (editor.isLoaded()) {
        auto* status = editor.findChild<QLabel*>(QStringLiteral("StatusBar1_Panel1"));
        for (ChildListPage* page :
             {static_cast<ChildListPage*>(editor.awardsPage()), static_cast<ChildListPage*>(editor.evaluationsPage()),
              static_cast<ChildListPage*>(editor.patentsPage())}) {
            page->bind(dialogs, editor.store().database(), editor.store().projectNo());
            // Without the status label the pages' hints are shown nowhere.
            if (status)
                QObject::connect(page, &ChildListPage::hintChanged, status, &QLabel::setText);
        }
    }

    // Both commands capture dialogs by reference, so it must outlive the editor.
    editor.setAttachmentFile([&dialogs](QWidget* parent) { SideFileCommands::openAttachmentFile(dialogs, parent); });
    editor.setDetailContent([&dialogs](QWidget* parent) {
        // The detail window lives on the stack only for this call.
        frmQXTJ_T3 detail(dialogs, parent);
        CommandGate::exec(detail, parent);
    });
}
