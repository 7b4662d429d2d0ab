/*
 * Shows the contributor window's messages through the shared Dialogs, with the window as parent,
 * and switches the delete command on or off; each message has its own caption and icon, and the
 * save question defaults to Yes.
 */
#include "contributors/ContributorWindowContext.h"

#include <QPushButton>

void ContributorWindowContext::setDeleteEnabled(bool on)
{
    // The call is skipped while cmdDelete is still unset.
    if (cmdDelete)
        cmdDelete->setEnabled(on);
}

void ContributorWindowContext::reportSaveFailure(const QString& description)
{
    dialogs.message(window, {description, QStringLiteral("主要完成人情况表"), Dialogs::Icon::Warning,
                             Dialogs::Buttons::Ok, Dialogs::Button::Ok});
}

void ContributorWindowContext::reportEmptyName()
{
    dialogs.message(window, {QStringLiteral("姓名不能为空，请先选择或输入完成人的姓名！"), QStringLiteral("提示"),
                             Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
}

void ContributorWindowContext::reportPeriod()
{
    dialogs.critical(window, QStringLiteral("起始日期 或 截止日期 输入不正确，请检查！"), QStringLiteral("日期输入"));
}

bool ContributorWindowContext::askSaveBeforeMove()
{
    return dialogs.ask(window, QStringLiteral("数据已经被改变，是否保存？"), QStringLiteral("提示保存"),
                       Dialogs::Buttons::YesNo, Dialogs::Button::Yes) == Dialogs::Button::Yes;
}
