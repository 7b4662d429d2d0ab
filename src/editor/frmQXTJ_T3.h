#pragma once

#include "units/LongTexts.h"

#include <QDialog>
#include <QVariant>
#include <memory>

class DetailContentStore;
class Dialogs;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolBar;

// The detailed technical content "项目详细技术内容及推荐理由" of one project (CurrentItemId): five texts of its
// 申报书 row on tabs of their own, the sixth (详细内容) carried along unseen, and on the tab
// "详细科学技术内容" the button cmdWord1 that opens the project's detailed-content file in the document
// window (SideFileCommands).
//
// The window loads while it is constructed; when the project cannot be read the reason has been shown and
// exec() returns Rejected at once. It is window-modal, so that a document window opened from it stays usable.
// Closing with unsaved changes asks whether to save; a save that fails is reported and keeps the window open.
class frmQXTJ_T3 : public QDialog
{
    Q_OBJECT

public:
    // Warnings of the save: texts (trimmed) above these sizes in bytes of the system code page are saved whole
    // after a warning.
    static constexpr int DiscoveryMaxBytes = 1000;
    static constexpr int SecrecyMaxBytes = 300;
    static constexpr int ComparisonMaxBytes = 1200;
    static constexpr int BenefitMaxBytes = 1300;

    explicit frmQXTJ_T3(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmQXTJ_T3() override;

    bool isLoaded() const { return m_loaded; }
    int exec() override;

    // True while a text has changes that have not been saved.
    bool dataChanged() const { return m_dataChanged; }

    QToolBar* Toolbar1;
    QPushButton* cmdSave;
    QPushButton* cmdClose;
    QTabWidget* SSTab2;
    QStatusBar* StatusBar1;
    // 立项背景, 详细内容 (never shown), 发现发明, 保密要点, 综合比较, 应用效益.
    QPlainTextEdit* rtbContent[6];
    QPushButton* cmdWord1;
    QPlainTextEdit* txtTip321;
    QPlainTextEdit* txtTip322;
    QPlainTextEdit* txtTip323;
    QLabel* lblTip322;
    QLabel* lblTip323;
    QLabel* lblTip324;
    QLabel* lblTip325;
    QLabel* lblTip326;

public Q_SLOTS:
    // The close box and Escape: the question titled "提示保存" when there are unsaved changes.
    void reject() override;

private:
    void buildWindow();
    QWidget* buildTextTab(int index, const QStringList& headings);
    QWidget* buildWordTab();
    bool openProject();
    void LoadDetailTexts();
    bool save();
    // Asks the closing question under title; true when the window may close.
    bool mayClose(const QString& title);
    void cmdClose_Click();

    Dialogs& m_dialogs;
    std::unique_ptr<DetailContentStore> m_store;
    bool m_loaded = false;
    bool m_dataChanged = false; // DataChanged
    LongTexts m_longTexts;      // the six texts, those shown cut among them
    QString m_loadedDetail;     // the unseen 详细内容 as it was put into its box
    QLabel* m_statusPanel;
};
