#pragma once

#include "contributors/ReviewSheetPage.h"

#include <QVariant>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class LimitedLineEdit;
class RecordList;
class YearMonthEdit;

// Tab 1 of frmQXTJ_T8: the review sheet for staff of the administration's organs (审查表1).
class ReviewSheet1Page : public ReviewSheetPage
{
    Q_OBJECT

public:
    ReviewSheet1Page(ContributorWindowContext& context, QWidget* parent = nullptr);

    // The project's category, written into the locked box when the tab becomes the active one.
    void showCategory(const QString& category);

protected:
    QComboBox* nameBox() const override { return cboName2; }
    RecordList* list() const override { return lvw2; }
    YearMonthEdit* periodStart() const override { return txtDate21; }
    YearMonthEdit* periodEnd() const override { return txtDate22; }
    QComboBox* postBox() const override { return cboRank21; }
    QComboBox* titleBox() const override { return cboRank22; }
    QComboBox* unitBox() const override { return cboDepart; }
    QLineEdit* itemNameBox() const override { return txtItemName2; }
    QString deleteQuestion() const override;
    void showSheet(const QVariantMap& sheet) override;
    void showBlank() override;
    void startNewSheet() override;
    std::optional<QVariantMap> sheetValues() override;

private:
    void buildLayout();
    void wireInputs();
    // The leaving date as a save writes it; nothing when the box holds a text that is no date.
    std::optional<QVariant> leavingDate() const;
    void refuseLeavingDate();

    std::optional<QVariant> m_leavingStored; // 进入时间2 as stored, while the box is untouched
    bool m_leavingTyped = false;

    QLabel* Label72;
    QLabel* Label73;
    QFrame* Picture2;
    QComboBox* cboName2;
    QComboBox* cboRank21;
    QComboBox* cboRank22;
    YearMonthEdit* txtDate23;
    LimitedLineEdit* txtDate24;
    QComboBox* cboDepart;
    QLineEdit* txtQxKind;
    YearMonthEdit* txtDate21;
    YearMonthEdit* txtDate22;
    QLineEdit* txtItemName2;
    QPlainTextEdit* txtComment21;
    QPlainTextEdit* txtComment22;
    QPlainTextEdit* txtComment23;
    RecordList* lvw2;
    QLabel* Label57;
    QLabel* Label58;
    QLabel* Label59;
    QLabel* Label60;
    QLabel* Label4;
};
