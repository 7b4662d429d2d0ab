#pragma once

#include "contributors/ReviewSheetStore.h"
#include "units/LongTexts.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class RecordList;
class YearMonthEdit;
struct ContributorWindowContext;

// What the two review-sheet tabs of frmQXTJ_T8 have in common: a sheet above the list of the project's
// sheets, chosen through the list or through the name box, saved and deleted.
//
// The sheet on screen is either a stored sheet, known by its ID, or a new sheet that has no row yet. A save
// writes the sheet on screen by its ID while the name box still holds its name; a name box holding another
// name saves the sheet of that name, adding it when the name has none and asking before overwriting it when
// it has one. Delete removes the sheet on screen by its ID. Two sheets of one name thus stay apart.
class ReviewSheetPage : public QWidget
{
    Q_OBJECT

public:
    ReviewSheetPage(ContributorWindowContext& context, ReviewSheetStore::Kind kind, QWidget* parent = nullptr);

    // The contributors' names, in rank order, offered by the name box.
    void setNames(const QStringList& names);
    // The posts and titles offered by their pick-only lists, and the unit names offered by the unit box.
    void fillLists(const QStringList& posts, const QStringList& titles, const QStringList& unitNames);
    // Fills the list with the project's sheets, selects the first and puts its name into the name box.
    void LoadData();
    // Shows the sheet of the selected list row; the blank state of a new sheet when load is false or the
    // list is empty.
    void ShowData(bool load);
    // Saves the sheet on screen; mode becomes 1 when a row was added, 2 when one was changed. True only when
    // written; every refusal and failure has been reported.
    bool SaveData(qint16& mode);
    // Deletes the sheet on screen after the question; then shows the sheet selected in its place, or the
    // blank state when none is left.
    void deleteSheet();

    bool canDelete() const { return m_sheetId.has_value(); }
    QString nameText() const;

protected:
    // Set up by the tab: its name box, list, period pickers and delete question.
    virtual QComboBox* nameBox() const = 0;
    virtual RecordList* list() const = 0;
    virtual YearMonthEdit* periodStart() const = 0;
    virtual YearMonthEdit* periodEnd() const = 0;
    virtual QString deleteQuestion() const = 0;
    // The inputs every sheet has besides the name box and the period: post (职务) and title (职称) pick-only
    // lists, the typed or picked unit (the store's unitField()) and the locked project name. The page shows,
    // blanks and saves them; the tab handles only its own inputs in the four functions below.
    virtual QComboBox* postBox() const = 0;
    virtual QComboBox* titleBox() const = 0;
    virtual QComboBox* unitBox() const = 0;
    virtual QLineEdit* itemNameBox() const = 0;
    // Fills the tab's own inputs from a stored sheet.
    virtual void showSheet(const QVariantMap& sheet) = 0;
    // The blank state of the tab's own inputs for a new sheet.
    virtual void showBlank() = 0;
    // A picked name without a sheet starts one from what is on screen: the tab's texts emptied.
    virtual void startNewSheet() = 0;
    // The values of the tab's own inputs that a save writes on every save; nothing when an input refuses
    // (it has said so).
    virtual std::optional<QVariantMap> sheetValues() = 0;

    // To be called by the tab once its controls exist.
    void connectNavigation(QLineEdit* typedNameEdit);
    // Marks the window changed on every change of the shared inputs; called by the tab once they exist.
    void connectSharedInputs();
    // A long text of the tab: its box, its field and how the tab names it.
    struct SheetText
    {
        QPlainTextEdit* box;
        QString field;
        QString label;
    };
    // Shows the tab's long texts of a stored sheet in their boxes, each one longer than kept shown cut; the sheet
    // shown names that loss, and its save leaves such a text as stored while its box is unchanged.
    void showTexts(const QVariantMap& sheet, const QList<SheetText>& texts);
    // The heading above the sheet: a large centred title and its centred subtitle.
    static void styleHeading(QLabel* title, QLabel* subtitle);
    // Sets up the list's columns: 序号, the hidden ID, 姓名, 职务, 职称 and the unit, in the order the page reads
    // and writes them.
    static void setListColumns(RecordList* list, const QString& unitCaption, int unitTwips);
    ContributorWindowContext& m_ctx;

private:
    void showShared(const QVariantMap& sheet);
    // The blank state of a new sheet; with everything, also the unit, post and title.
    void blankShared(bool everything);
    void startShared();
    void addSharedValues(ReviewSheetStore& store, QVariantMap& values);
    void onNamePicked(int index);
    void onRowChosen(int row);
    bool saveAs(const QString& name, qint16& mode);
    void showById(qint64 id);
    void setNameBox(const QString& name);
    void restoreSelection();
    int rowOf(qint64 id) const;
    void appendListRow(const ReviewSheetStore::ListRow& row);

    ReviewSheetStore::Kind m_kind;
    std::optional<qint64> m_sheetId; // the stored sheet on screen
    QString m_sheetName;             // its stored name
    QString m_boxName;               // the name under which the sheet on screen would be saved
    int m_settledRow = -1;           // the list row selected before the user's last choice
    bool m_fromTyping = false;
    LongTexts m_longTexts; // the long texts of the stored sheet on screen
};
