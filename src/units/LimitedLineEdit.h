#pragma once

#include <QLineEdit>

#include <optional>

class QComboBox;
class QValidator;

// A single-line box whose user input is limited to n characters, or n bytes of the system code page (GBK), and
// besides to the size of the field it is saved into (GBK bytes, setFieldBytes), so that a box never takes more
// than its field holds, whatever characters are typed or pasted into it.
// Typing beyond the limit is refused; pasted or dropped text is cut to what still fits. Text set by code
// through LimitedLineEdit::setText is never cut, so a stored value longer than the limit is shown whole and
// written back unchanged; the user can shorten it, but not lengthen it.
//
// The limit works through the box's validator: do not set another validator, and set text by code through a
// LimitedLineEdit pointer (QLineEdit::setText would be validated as user input). maxLength is not used (the box sets
// it far beyond any limit: Qt cuts a paste to it slowly).
//
// With typed digits only, typed printable characters other than 0-9 are discarded, and pasted, dropped or composed
// text keeps its digits 0-9 only; editing keys and shortcuts are not filtered.
class LimitedLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    enum class Unit { Characters, Bytes };

    explicit LimitedLineEdit(QWidget* parent = nullptr);
    LimitedLineEdit(int limit, Unit unit, QWidget* parent = nullptr);

    // 0: no limit.
    void setLimit(int limit, Unit unit = Unit::Characters);
    int limit() const { return m_limit; }
    Unit unit() const { return m_unit; }
    // The length of text in the box's unit.
    int measure(const QString& text) const;
    // The size of the field the box is saved into, in GBK bytes; 0: none. It holds beside the limit.
    void setFieldBytes(int bytes) { m_fieldBytes = bytes; }
    int fieldBytes() const { return m_fieldBytes; }
    // True when text is within the limit and the field's size.
    bool fits(const QString& text) const;
    // The longest beginning of inserted that fits beside rest, the text around it, never cut inside a character.
    QString fittingInsertion(const QString& rest, const QString& inserted) const;

    // Gives an editable list a box of this kind limited to fieldBytes GBK bytes, the size of the field its text is
    // saved into, and returns it. The list's completer stays as it was (none stays none).
    static LimitedLineEdit* limitList(QComboBox* list, int fieldBytes);
    // The same for a year's editable list: no more than 年度 holds (10 bytes), so that no longer text names or stores
    // a year.
    static LimitedLineEdit* limitYearList(QComboBox* list);
    // Sets the text of an editable list by code: a list limited by limitList shows a longer stored text whole.
    static void setListTextByCode(QComboBox* list, const QString& text);

    void setTypedDigitsOnly(bool on) { m_digitsOnly = on; }
    bool typedDigitsOnly() const { return m_digitsOnly; }

public Q_SLOTS:
    void setText(const QString& text);
    // The box's undo and redo (Ctrl+Z, Ctrl+Y and its menu's 撤销, 重做), with the one step that QLineEdit forgets:
    // an edit the limit changed (a paste cut to fit, the digits of a paste kept) is undone to the text before it.
    void undoEdit();
    void redoEdit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class LimitValidator;
    static constexpr int MaxLength = 1 << 24;
    int m_limit = 0;
    Unit m_unit = Unit::Characters;
    int m_fieldBytes = 0;
    bool m_digitsOnly = false;
    bool m_byCode = false;
    QString m_last; // the text before the edit being validated
    // The last edit that the limit changed: QLineEdit takes it as a text set anew and forgets its undo steps, so
    // the box keeps the text before it, where the edit replaced what (replaced characters at `at`), and, once it
    // is undone, the text to redo.
    struct ChangedEdit
    {
        QString before;
        int at = 0;
        int replaced = 0;
        bool undone = false;
        QString after;
    };
    std::optional<ChangedEdit> m_changedEdit;
    QString m_editedText;         // the text after the user's last edit
    bool m_changedByUser = false; // whether the text is still the one of the user's last edit
    void setTextByCode(const QString& text);
    bool canUndoChangedEdit() const;
    bool canRedoChangedEdit() const;
};
