#pragma once

#include "platform/dialogs/Dialogs.h"

#include <QList>
#include <QVariant>
#include <functional>

// Test double: records every box and dialog that the program shows and answers from a queue.
// A box shown with nothing queued for it is answered with its default button (or the first),
// an input box with its default text, a file dialog with "" (cancelled).
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind { Message, Input, OpenFile, SaveFile, Folder, Font };

    struct Shown
    {
        Kind kind = Kind::Message;
        Message message; // text, title, icon, buttons, default (prompt and title for the others)
        QString dir;     // file and folder dialogs
        QString filter;  // file dialogs
        QString defaultText;
        QStringList list; // the list of a listed box
    };

    Button message(QWidget* parent, const Message& message) override;
    // Recorded as a message box; texts() gives its text and its list below it, a line an entry.
    Button listed(QWidget* parent, const Message& message, ListedEntries entries) override;
    std::optional<QString> input(QWidget* parent, const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    QString openFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) override;
    QString folder(QWidget* parent, const QString& title, const QString& dir) override;
    std::optional<QFont> font(QWidget* parent, const QFont& initial, const QString& title) override;

    // Answers, taken in order by the dialogs of their kind.
    void answer(Button button) { m_buttons.append(button); }
    void answerInput(std::optional<QString> text) { m_inputs.append(text); }
    void answerFile(const QString& path) { m_files.append(path); }
    void answerFolder(const QString& path) { m_folders.append(path); }
    void answerFont(std::optional<QFont> font) { m_fonts.append(font); }

    // Called each time a box or dialog is shown, before it is answered (for example to look at a window); the window
    // it asks for is busy meanwhile, as while a real one is open.
    std::function<void(const Shown&)> onShown;

    const QList<Shown>& shown() const { return m_shown; }
    QList<Shown> messages() const;
    const Shown& last() const { return m_shown.last(); }
    QStringList texts() const;
    int pendingAnswers() const;
    void clear();

private:
    QList<Shown> m_shown;
    QList<Button> m_buttons;
    QList<std::optional<QString>> m_inputs;
    QList<QString> m_files;
    QList<QString> m_folders;
    QList<std::optional<QFont>> m_fonts;
};
