#include "platform/dialogs/QtDialogs.h"
#include "platform/dialogs/CommandGate.h"
#include "platform/dialogs/FileTypesByName.h"
#include "platform/dialogs/ListedBox.h"
#include "platform/dialogs/ScreenFit.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace {

// While a box or dialog is open, the window it asks for is busy (CommandGate): nothing else of it starts before the
// answer. A box shown in the middle of a run under the wait cursor is answered with the ordinary pointer; the wait
// cursor comes back when it closes.
class WhileAsked
{
public:
    explicit WhileAsked(QWidget* parent) : m_busy(parent), m_set(QApplication::overrideCursor() != nullptr)
    {
        if (m_set)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~WhileAsked()
    {
        if (m_set)
            QApplication::restoreOverrideCursor();
    }
    WhileAsked(const WhileAsked&) = delete;
    WhileAsked& operator=(const WhileAsked&) = delete;

private:
    const CommandGate::Busy m_busy;
    bool m_set;
};

struct ButtonInfo
{
    Dialogs::Button button;
    QMessageBox::StandardButton standard;
    const char* text;
};

QList<ButtonInfo> buttonsOf(Dialogs::Buttons set)
{
    using B = Dialogs::Button;
    switch (set) {
    case Dialogs::Buttons::Ok:
        return {{B::Ok, QMessageBox::Ok, "确定"}};
    case Dialogs::Buttons::OkCancel:
        return {{B::Ok, QMessageBox::Ok, "确定"}, {B::Cancel, QMessageBox::Cancel, "取消"}};
    case Dialogs::Buttons::YesNo:
        return {{B::Yes, QMessageBox::Yes, "是(&Y)"}, {B::No, QMessageBox::No, "否(&N)"}};
    case Dialogs::Buttons::YesNoCancel:
        return {{B::Yes, QMessageBox::Yes, "是(&Y)"},
                {B::No, QMessageBox::No, "否(&N)"},
                {B::Cancel, QMessageBox::Cancel, "取消"}};
    case Dialogs::Buttons::RetryCancel:
        return {{B::Retry, QMessageBox::Retry, "重试(&R)"}, {B::Cancel, QMessageBox::Cancel, "取消"}};
    case Dialogs::Buttons::AbortRetryIgnore:
        return {{B::Abort, QMessageBox::Abort, "中止(&A)"},
                {B::Retry, QMessageBox::Retry, "重试(&R)"},
                {B::Ignore, QMessageBox::Ignore, "忽略(&I)"}};
    }
    return {};
}

QMessageBox::Icon iconOf(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::None:
        return QMessageBox::NoIcon;
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// A message box that keeps to its screen: its text can be wrapped within a third of the screen's width whatever
// it quotes (ScreenFit::wrappable), and should the box still come out wider than the room its screen leaves it
// (a long title), it takes that room's width and its text wraps there.
class FittedBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

    void setFittedText(const QString& text)
    {
        const QLabel* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        setText(ScreenFit::wrappable(text, label ? label->fontMetrics() : fontMetrics(),
                                     ScreenFit::boxTextWidth(parentWidget() ? parentWidget() : this)));
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // sizes the box
        const QSize room = ScreenFit::room(this);
        if (width() > room.width()) {
            const int height = layout() && layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(room.width())
                                                                         : this->height();
            setFixedSize(room.width(), std::min(height, room.height()));
        }
        ScreenFit::keepOnScreen(this);
    }
};

// A file or folder dialog of our own, never the desktop's, whose list tells file types by name
// (FileTypesByName): the provider is in place before the dialog first lists a folder. dir is a folder, or a file
// name that the dialog starts on, selected in its folder.
QString askForPath(QWidget* parent, const QString& title, const QString& dir, const QString& filter,
                   QFileDialog::AcceptMode accept, QFileDialog::FileMode mode)
{
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(FileTypesByName::shared());
    dialog.setWindowTitle(title);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    const QFileInfo start(dir);
    if (start.isDir()) {
        dialog.setDirectory(dir);
    } else if (!dir.isEmpty()) {
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

Dialogs::Button QtDialogs::message(QWidget* parent, const Message& message)
{
    const WhileAsked asking(parent);
    FittedBox box(iconOf(message.icon), message.title.isEmpty() ? QStringLiteral("VELK") : message.title, QString(),
                  QMessageBox::NoButton, parent);
    box.setFittedText(message.text);
    const auto buttons = buttonsOf(message.buttons);
    for (const auto& info : buttons) {
        QPushButton* b = box.addButton(info.standard);
        b->setText(QString::fromUtf8(info.text));
        if (info.button == message.defaultButton ||
            (message.defaultButton == Button::None && &info == &buttons.front()))
            box.setDefaultButton(b);
    }
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& info : buttons)
        if (info.standard == clicked)
            return info.button;
    // Closed with Esc or the close box: the cancelling button of the set.
    for (const auto& info : buttons)
        if (info.button == Button::Cancel || info.button == Button::No)
            return message.buttons == Buttons::YesNoCancel ? Button::Cancel : info.button;
    return buttons.front().button;
}

Dialogs::Button QtDialogs::listed(QWidget* parent, const Message& message, ListedEntries entries)
{
    const WhileAsked asking(parent);
    ListedBox box(parent, message.title, message.text, std::move(entries), iconOf(message.icon));
    box.exec();
    return Button::Ok;
}

std::optional<QString> QtDialogs::input(QWidget* parent, const QString& prompt, const QString& title,
                                        const QString& defaultText)
{
    const WhileAsked asking(parent);
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtDialogs::openFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter)
{
    if (!roomForFiles(parent, FileDialogDescriptors, title))
        return {};
    const WhileAsked asking(parent);
    return askForPath(parent, title, dir, filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString QtDialogs::saveFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter)
{
    if (!roomForFiles(parent, FileDialogDescriptors, title))
        return {};
    const WhileAsked asking(parent);
    return askForPath(parent, title, dir, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString QtDialogs::folder(QWidget* parent, const QString& title, const QString& dir)
{
    if (!roomForFiles(parent, FileDialogDescriptors, title))
        return {};
    const WhileAsked asking(parent);
    return askForPath(parent, title, dir, QString(), QFileDialog::AcceptOpen, QFileDialog::Directory);
}

std::optional<QFont> QtDialogs::font(QWidget* parent, const QFont& initial, const QString& title)
{
    const WhileAsked asking(parent);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, parent, title);
    if (!ok)
        return std::nullopt;
    return f;
}
