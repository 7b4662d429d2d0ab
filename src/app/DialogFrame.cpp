/*
 * Both overloads give a dialog the same window flags: a title and a close button, with no minimise
 * or maximise button. One then fixes the size through the dialog's layout and does nothing more if
 * there is none; the other fixes the given pixel size.
 */
#include "app/DialogFrame.h"

#include <QDialog>
#include <QLayout>

namespace DialogFrame {

namespace {

void setFlags(QDialog* dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
}

} // namespace

void makeFixed(QDialog* dialog)
{
    setFlags(dialog);
    if (dialog->layout())
        dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void makeFixed(QDialog* dialog, int width, int height)
{
    setFlags(dialog);
    dialog->setFixedSize(width, height);
}

} // namespace DialogFrame
