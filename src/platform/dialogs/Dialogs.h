#pragma once

#include "platform/dialogs/ListedEntries.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// Every message box, input box and file/folder/font dialog of the program goes through this
// interface, so that tests can answer them and read what was shown.
class Dialogs
{
public:
    enum class Icon { None, Information, Question, Warning, Critical };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
    enum class Button { None, Ok, Cancel, Yes, No, Retry, Abort, Ignore };

    struct Message
    {
        QString text;
        QString title;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        Button defaultButton = Button::None; // None: the first button of the set
    };

    virtual ~Dialogs() = default;

    virtual Button message(QWidget* parent, const Message& message) = 0;
    // A box whose text is followed by a list, one entry a line, in an area that scrolls and whose text can be
    // selected and copied (a 复制 button copies it whole); the box keeps to its screen however long the list.
    // The list is taken as it is handed over: a caller done with it moves it in (a list of strings is packed on the
    // way, each let go once packed), and the box makes its lines where the entries lie.
    virtual Button listed(QWidget* parent, const Message& message, ListedEntries entries) = 0;
    // Input box: the entered text, or nothing when cancelled.
    virtual std::optional<QString> input(QWidget* parent, const QString& prompt, const QString& title,
                                         const QString& defaultText) = 0;
    // File dialogs: the chosen path, or an empty text when cancelled. filter uses Qt's syntax.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString folder(QWidget* parent, const QString& title, const QString& dir) = 0;
    virtual std::optional<QFont> font(QWidget* parent, const QFont& initial, const QString& title) = 0;

    // Shorthands for the common boxes.
    void inform(QWidget* parent, const QString& text, const QString& title, Icon icon = Icon::Information)
    {
        message(parent, {text, title, icon, Buttons::Ok, Button::Ok});
    }
    void warn(QWidget* parent, const QString& text, const QString& title = QStringLiteral("警告"))
    {
        message(parent, {text, title, Icon::Warning, Buttons::Ok, Button::Ok});
    }
    void critical(QWidget* parent, const QString& text, const QString& title)
    {
        message(parent, {text, title, Icon::Critical, Buttons::Ok, Button::Ok});
    }
    // Whether the process has `needed` more file descriptors for a command about to open files (a file dialog, the
    // files of a load); without them the user is told that too many files are open, under the command's title, and
    // the command does not start.
    bool roomForFiles(QWidget* parent, int needed, const QString& title);
    // What a file dialog needs: it lists folders on a thread of its own, whose event loop takes a descriptor (two where
    // the system wakes it through a pipe) when it starts, and a thread that cannot have it ends the process; and one
    // for the folder being read.
    static constexpr int FileDialogDescriptors = 3;
    // The print dialog completes a file name as a file dialog does, and meanwhile, on this thread, tries the printing
    // system's connections and reads its settings: while the folder thread starts, two more may be open.
    static constexpr int PrintDialogDescriptors = FileDialogDescriptors + 2;

    Button ask(QWidget* parent, const QString& text, const QString& title, Buttons buttons = Buttons::YesNo,
               Button defaultButton = Button::None, Icon icon = Icon::Question)
    {
        return message(parent, {text, title, icon, buttons, defaultButton});
    }
};
