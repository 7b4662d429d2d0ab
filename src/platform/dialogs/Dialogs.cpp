/*
 * Refuses a command, with a critical box, when too few descriptors are free.
 */
#include "platform/dialogs/Dialogs.h"

#include "platform/files/Descriptors.h"

bool Dialogs::roomForFiles(QWidget* parent, int needed, const QString& title)
{
    if (files::freeDescriptors(needed) >= needed)
        return true;
    critical(parent, files::tooManyFilesSentence(), title);
    return false;
}
