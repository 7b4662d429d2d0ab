#pragma once

#include "db/Database.h"
#include "platform/dialogs/Dialogs.h"

#include <QStringList>
#include <functional>
#include <memory>

class QPushButton;
class QWidget;

// What frmQXTJ_T8 shares with its three tab pages: the window's own connection, the one unsaved-changes
// flag of the window (DataChanged: the active tab holds changes not yet saved), the contributors' names in
// rank order (ManNames) and the delete command, which the review-sheet tabs enable for the sheet on screen.
// The window owns it; the pages keep a reference.
struct ContributorWindowContext
{
    explicit ContributorWindowContext(Dialogs& d) : dialogs(d) {}

    Dialogs& dialogs;
    QWidget* window = nullptr; // parent of every box
    std::unique_ptr<db::Database> db;
    bool dataChanged = false;
    QStringList manNames;
    QPushButton* cmdDelete = nullptr;
    std::function<bool()> hasContributors;      // the contributor list has rows
    std::function<QString()> currentTabCaption; // the caption of the active tab

    void markChanged() { dataChanged = true; }
    void setDeleteEnabled(bool on);

    // A save that failed in the database: its description, exclamation icon, the window's caption.
    void reportSaveFailure(const QString& description);
    // A save refused because no name is chosen.
    void reportEmptyName();
    // A period whose start lies after its end.
    void reportPeriod();
    // The question before moving to another record: true for Yes.
    bool askSaveBeforeMove();
};
