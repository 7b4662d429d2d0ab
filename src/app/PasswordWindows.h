#pragma once

#include <QString>
#include <optional>

class Dialogs;
class QDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// What the password check and the password change share.
namespace PasswordWindows {

// Shown when 口令表 is empty and the installation has no initial password: there is no built-in one.
inline const QString NoInitialPasswordText =
    QStringLiteral("数据库中还没有管理员口令, 本系统的安装设置中也没有初始口令 (config/install.ini 中的 "
                   "InitialAdminPassword), 不能校验口令 !");

// The stored password; when 口令表 is empty, the installation's initial password is stored first.
// Nothing when it cannot be had; the reason has been shown under the window's caption.
std::optional<QString> readStored(Dialogs& dialogs, QWidget* window);

// The dark-blue hint label of both windows.
void makeHint(QLabel* label);

// A password box named name: letters and digits only, "*" for each character.
QLineEdit* passwordBox(QWidget* parent, const QString& name);

// The buttons of both windows.
struct Buttons
{
    QPushButton* ok;
    QPushButton* cancel;
};
// Lays the window out: its grid of inputs above a row of the default button okCaption (cmdOK) and 取消
// (cmdCancel, which rejects the window); the frame is fixed to the layout's size.
Buttons layOut(QDialog* window, QGridLayout* grid, const QString& okCaption);

} // namespace PasswordWindows
