#pragma once

#include <QDate>
#include <QHash>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class Dialogs;
class EditorStore;
class LimitedLineEdit;
struct EditorChoices;
class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The editor's first tab, "基本情况": the project's basic data, its filling hints, the leaving checks and the
// investment amounts. The controls are public, as in a generated form, so that the window and its tests reach
// them by name; the page owns their behaviour and reports through its signals.
class BasicDataPage : public QWidget
{
    Q_OBJECT

public:
    explicit BasicDataPage(Dialogs& dialogs, QWidget* parent = nullptr);

    // Fills the pick lists from the reference tables and gives every list its default selection.
    void fillChoices(const EditorChoices& choices);
    // Shows the fields of the project's row. A stored value that is no entry of its pick list is added to that
    // list as an extra entry and selected, so that it is shown and saved back unchanged.
    void load(const EditorStore& store);
    // The basic data of the save, field name -> value to store (see EditorStore::basicFields()). An amount box
    // whose text holds no number gives no value: the save refuses it first (unreadAmount).
    QVariantMap basicData() const;
    // The first amount box (0 to 2) whose text gives no amount by the one amount rule (values::readAmount, in
    // 万元: no number, or one beyond the range); none when every box is empty or gives one.
    std::optional<int> unreadAmount() const;
    // Shows each amount box that holds an amount as the save stores it (two decimals of 万元: "123元" as 0.01), and
    // the total, so that the window shows what is saved even when the save comes before the box is left.
    void showAmountsAsStored();

    // The date of period box i (0 起始时间, 1 截止时间) as the save compares them: the box's date, or the date of the
    // stored text the box keeps; none for a kept text that is no date.
    std::optional<QDate> periodDate(int i) const;

    // The number of contributors that the recommended level allows: 15, 9, or 5 for any other level.
    int contributorLimit() const;
    // Selects the recommended level "1" and runs the list's own click handling, which marks the record changed.
    void selectRecommendedLevelOne();

    // Title line.
    QLineEdit* txtItemID;
    QLineEdit* txtQxKind;
    QLineEdit* txtGroup;
    // The frame of the basic data.
    QLineEdit* txtCName;
    QLineEdit* txtEName;
    QLineEdit* txtAuthors;
    QPushButton* cmdAddMan;
    QLineEdit* txtUnitComplete;
    QPushButton* cmdUnitComplete;
    QComboBox* cboUnitRecomment;
    QRadioButton* optPublish[2];
    QComboBox* cboSecretLevel;
    LimitedLineEdit* txtSecretPeriod;
    QComboBox* cbo推荐等级;
    QComboBox* cbo审定等级;
    QComboBox* cboJCsbdj;
    QComboBox* cboJcdj;
    LimitedLineEdit* txtKeyword;
    QComboBox* cboTaskSrc[3];
    QPlainTextEdit* txtPlanName;
    LimitedLineEdit* txtPlanCode;
    QComboBox* cboInvestUnit[3];
    QLineEdit* txtInvestFee[4];
    QDateEdit* txtStartDate;
    QDateEdit* txtEndDate;

Q_SIGNALS:
    // A change or click of an input that marks the record changed.
    void edited();
    // The text for the first panel of the status bar: a hint when a hinted input gets the focus, empty text
    // when it loses it.
    void hintChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void connectChanges();
    void left(QWidget* input);
    void leaveAmount(int i);
    // Box 3 (合计): the total of boxes 0 to 2.
    void showTotal();
    void warnMissingInvestingBody(int i);
    void jcdjClicked();
    // Amount box i (0 to 2) as stored: the amount its text gives in 万元 (values::readAmount: "1,234.5",
    // "12.5万元", "5000元"), within the two decimals shown; 0 for an empty box; none for a text that gives none or
    // one beyond the range.
    std::optional<double> amount(int i) const;
    QDateEdit* periodBox(int i) const { return i == 0 ? txtStartDate : txtEndDate; }
    // Shows the stored value of period box i; Null and blanks show the default.
    void loadPeriod(int i, const QVariant& stored, QDate byDefault);
    // Whether period box i still stands for the stored value it keeps, which the save then leaves as it is.
    bool keepsStored(int i) const;
    // A stored value that period box i keeps until the user picks a date: a text that is no date, or a date the
    // box cannot show, shown as it stands at the box's lowest date (shown invalid); or a date written otherwise
    // than the stored form (a time of day after it, one-digit month), shown as its date.
    struct KeptDate
    {
        QVariant stored;
        QDate shown;
    };
    std::optional<KeptDate> m_keptDates[2];
    QDate m_defaultDates[2];
    // A key typed into period box i while it shows a kept text that is no date: the box turns to dates.
    void typingOverKeptText(int i, const QKeyEvent* event);

    Dialogs& m_dialogs;
    QHash<QObject*, QString> m_hints;
};
