#pragma once

class Dialogs;
class frmQXTJ;

// Plugs into a loaded editor its tabs of earlier awards, evaluations and patents (bound to the editor's own
// connection and project, their hints shown in its status bar), the attachment file of cmdOther and the
// detailed-content window of cmdDetail. The editor becomes window-modal instead of application-modal, so that
// the document windows these commands leave open for the user stay usable while it is open.
void connectListsAndSideFiles(frmQXTJ& editor, Dialogs& dialogs);
