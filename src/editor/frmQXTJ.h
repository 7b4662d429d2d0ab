#pragma once

#include "core/EditorLevelAccess.h"
#include "units/LongTexts.h"

#include <QDialog>
#include <functional>
#include <memory>

class AttachmentListPage;
class AwardsPage;
class BasicDataPage;
class Dialogs;
class EditorStore;
class EvaluationsPage;
class PatentsPage;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolBar;

// The recommendation-document editor "成果推荐书": one project (CurrentItemId) in ten tabs.
//
// The window loads while it is constructed: it opens its own connection, reads the project's 申报书 row and the
// reference lists and shows them. When the project cannot be opened, the reason has been shown and exec()
// returns Rejected at once without showing the window.
//
// DataChanged is set by every edit of a value that the save stores and cleared after loading and after a
// committed save; closing with it set asks whether to save. The pickers reach the recommended-level list only
// through EditorLevelAccess. The windows that the editor opens are shown through openers, so that the editor
// does not depend on how they are built; an opener that is not set leaves its button disabled.
class frmQXTJ : public QDialog, public EditorLevelAccess
{
    Q_OBJECT

public:
    // Shows a window modally over the editor and returns when it has closed.
    using WindowOpener = std::function<void(QWidget* parent)>;
    // Shows a ranked picker modally. Returns true when the picker ran to its exit, so that its result is in
    // MyGlobal::PickerResult; false when it could not be shown (its reason has been shown), which leaves the
    // editor's line and field as they are.
    using PickerOpener = std::function<bool(EditorLevelAccess* editor, QWidget* parent)>;

    explicit frmQXTJ(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmQXTJ() override;

    bool isLoaded() const { return m_loaded; }
    int exec() override;

    QString recommendedLevelText() const override;
    void selectRecommendedLevelOne() override;

    // True while the project has changes that have not been saved.
    bool dataChanged() const { return m_dataChanged; }

    // cmdAddMan: the contributor picker; its result goes into txtAuthors and 主要完成人.
    void setContributorPicker(PickerOpener open);
    // cmdUnitComplete: the unit picker; its result goes into txtUnitComplete and 主要完成单位.
    void setUnitPicker(PickerOpener open);
    // cmdTJ_8: the contributor details and review sheets. Nothing is read back.
    void setContributorDetails(WindowOpener open);
    // cmdTJ_9: the completing-unit details. Nothing is read back.
    void setUnitDetails(WindowOpener open);
    // cmdDetail: the detailed technical content; the editor is hidden while it is open.
    void setDetailContent(WindowOpener open);
    // cmdOther: the project's attachment file.
    void setAttachmentFile(WindowOpener open);
    // mnuHelpHelp: the filling instructions.
    void setHelpViewer(WindowOpener open);
    // The application-certificate editor, shown by OpenCertificateEditor(), which no command of the editor runs.
    void setCertificateEditor(WindowOpener open);
    void OpenCertificateEditor();

    // The connection and row of the open project, for the behaviour of the child-list tabs. Valid while
    // isLoaded().
    EditorStore& store() { return *m_store; }
    BasicDataPage* basicPage() const { return m_basic; }
    AwardsPage* awardsPage() const { return m_awards; }
    EvaluationsPage* evaluationsPage() const { return m_evaluations; }
    PatentsPage* patentsPage() const { return m_patents; }
    AttachmentListPage* attachmentListPage() const { return m_attachments; }

    QToolBar* Toolbar1;
    QTabWidget* SSTab1;
    QStatusBar* StatusBar1;
    QMenu* mnuFile;
    QAction* mnuFileSave;
    QAction* mnuFileExit;
    QMenu* mnuHelp;
    QAction* mnuHelpHelp;
    QPlainTextEdit* rtbBrief;
    QPushButton* cmdDetail;
    QPushButton* cmdTJ_8;
    QPushButton* cmdTJ_9;
    QPlainTextEdit* rtbTJComment;

public Q_SLOTS:
    // Closing (the toolbar's "Exit", 关闭, the close box, Escape) asks the closing question when there are
    // unsaved changes.
    void reject() override;

private:
    void buildWindow();
    QWidget* buildTextPage(const QString& title, const QString& hint, QPlainTextEdit* text, const QString& note);
    QWidget* buildButtonPage(QPushButton* button);
    bool openProject();
    void LoadRecord();
    bool ValidateBasicInfo();
    void save();
    void Toolbar1_ButtonClick(const QString& key);
    void takePickerResult(const PickerOpener& open, QLineEdit* line, const QString& field);
    void openOver(const WindowOpener& open);
    void openDetailContent();
    void focusBasic(QWidget* input);
    void markChanged() { m_dataChanged = true; }
    void showError(const QString& description);

    Dialogs& m_dialogs;
    std::unique_ptr<EditorStore> m_store;
    LongTexts m_longTexts; // the four texts of the row, those shown cut among them
    bool m_loaded = false;
    bool m_dataChanged = false;  // DataChanged
    bool m_saveSucceeded = true; // SaveSucceeded

    BasicDataPage* m_basic;
    AwardsPage* m_awards;
    EvaluationsPage* m_evaluations;
    PatentsPage* m_patents;
    AttachmentListPage* m_attachments;
    QLabel* m_statusPanel;

    PickerOpener m_contributorPicker;
    PickerOpener m_unitPicker;
    WindowOpener m_contributorDetails;
    WindowOpener m_unitDetails;
    WindowOpener m_detailContent;
    WindowOpener m_attachmentFile;
    WindowOpener m_helpViewer;
    WindowOpener m_certificateEditor;
};
