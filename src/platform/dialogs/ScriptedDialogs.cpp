/*
 * Records each request for a box or dialog as a Shown in m_shown, then answers it from a queue
 * kept for its kind. Each method calls onShown, if set, while the parent window is held busy
 * through CommandGate::Busy, and only then takes its answer. When a queue is empty, each kind
 * falls back as follows: a message gets its default or first button, an input gets its default
 * text, file and folder dialogs get an empty path, and a font gets no value. messages, texts and
 * pendingAnswers query what was recorded and what remains queued, and clear resets everything.
 */
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/dialogs/CommandGate.h"

namespace {

// The button a set puts first, used when the message names no default. An unknown set falls back
// to Ok.
Dialogs::Button firstButton(Dialogs::Buttons set)
{
    switch (set) {
    case Dialogs::Buttons::Ok:
    case Dialogs::Buttons::OkCancel:
        return Dialogs::Button::Ok;
    case Dialogs::Buttons::YesNo:
    case Dialogs::Buttons::YesNoCancel:
        return Dialogs::Button::Yes;
    case Dialogs::Buttons::RetryCancel:
        return Dialogs::Button::Retry;
    case Dialogs::Buttons::AbortRetryIgnore:
        return Dialogs::Button::Abort;
    }
    return Dialogs::Button::Ok;
}

} // namespace

Dialogs::Button ScriptedDialogs::message(QWidget* parent, const Message& message)
{
    // A plain message is recorded as a listed box with no entries, so both share one queue and one
    // record format.
    return listed(parent, message, {});
}

Dialogs::Button ScriptedDialogs::listed(QWidget* parent, const Message& message, ListedEntries entries)
{
    Shown s;
    s.kind = Kind::Message;
    s.message = message;
    // The entries are unpacked into a string list, so a recorded box no longer depends on the
    // packed storage.
    s.list = entries.toList();
    m_shown.append(s);
    if (onShown) {
        const CommandGate::Busy asking(parent); // as while a real box is open
        onShown(s);
    }
    // A queued button is returned even if the set does not contain it.
    if (!m_buttons.isEmpty())
        return m_buttons.takeFirst();
    return message.defaultButton != Button::None ? message.defaultButton : firstButton(message.buttons);
}

std::optional<QString> ScriptedDialogs::input(QWidget* parent, const QString& prompt, const QString& title,
                                              const QString& defaultText)
{
    Shown s;
    s.kind = Kind::Input;
    s.message.text = prompt;
    s.message.title = title;
    s.defaultText = defaultText;
    m_shown.append(s);
    if (onShown) {
        const CommandGate::Busy asking(parent); // as while a real box is open
        onShown(s);
    }
    if (!m_inputs.isEmpty())
        return m_inputs.takeFirst();
    // With nothing queued, the input counts as accepted with its default text unchanged.
    return defaultText;
}

QString ScriptedDialogs::openFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter)
{
    Shown s;
    s.kind = Kind::OpenFile;
    s.message.title = title;
    s.dir = dir;
    s.filter = filter;
    m_shown.append(s);
    if (onShown) {
        const CommandGate::Busy asking(parent); // as while a real box is open
        onShown(s);
    }
    // openFile and saveFile take from the same m_files queue, so answers are consumed in call
    // order across both kinds.
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString ScriptedDialogs::saveFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter)
{
    Shown s;
    s.kind = Kind::SaveFile;
    s.message.title = title;
    s.dir = dir;
    s.filter = filter;
    m_shown.append(s);
    if (onShown) {
        const CommandGate::Busy asking(parent); // as while a real box is open
        onShown(s);
    }
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString ScriptedDialogs::folder(QWidget* parent, const QString& title, const QString& dir)
{
    Shown s;
    s.kind = Kind::Folder;
    s.message.title = title;
    s.dir = dir;
    m_shown.append(s);
    if (onShown) {
        const CommandGate::Busy asking(parent); // as while a real box is open
        onShown(s);
    }
    return m_folders.isEmpty() ? QString() : m_folders.takeFirst();
}

std::optional<QFont> ScriptedDialogs::font(QWidget* parent, const QFont& initial, const QString& title)
{
    Shown s;
    s.kind = Kind::Font;
    s.message.title = title;
    m_shown.append(s);
    if (onShown) {
        const CommandGate::Busy asking(parent); // as while a real box is open
        onShown(s);
    }
    if (!m_fonts.isEmpty())
        return m_fonts.takeFirst();
    // With nothing queued, the font dialog counts as cancelled.
    return std::nullopt;
}

QList<ScriptedDialogs::Shown> ScriptedDialogs::messages() const
{
    QList<Shown> out;
    for (const auto& s : m_shown)
        if (s.kind == Kind::Message)
            out.append(s);
    return out;
}

// Only message records are included. A listed box becomes its text followed by one line per entry,
// for example "Removed\na\nb".
QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const auto& s : m_shown)
        if (s.kind == Kind::Message)
            out.append(s.list.isEmpty() ? s.message.text
                                        : s.message.text + QLatin1Char('\n') + s.list.join(QLatin1Char('\n')));
    return out;
}

int ScriptedDialogs::pendingAnswers() const
{
    // Counts answers still queued across all five queues. A nonzero result after a run means some
    // answer was never asked for.
    return int(m_buttons.size() + m_inputs.size() + m_files.size() + m_folders.size() + m_fonts.size());
}

void ScriptedDialogs::clear()
{
    // Also drops recorded boxes, but leaves onShown in place.
    m_shown.clear();
    m_buttons.clear();
    m_inputs.clear();
    m_files.clear();
    m_folders.clear();
    m_fonts.clear();
}
