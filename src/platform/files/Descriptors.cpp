/*
 * Probes descriptor room by opening /dev/null up to upTo times and closing every probe afterwards;
 * also tells an errno of shortage apart.
 */
#include "platform/files/Descriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace files {

int freeDescriptors(int upTo)
{
    std::vector<int> opened;
    for (int i = 0; i < upTo; ++i) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        // Any failure ends the count, not only EMFILE: with upTo 10 and 3 left, 3 comes back.
        if (fd < 0)
            break;
        opened.push_back(fd);
    }
    for (const int fd : opened)
        ::close(fd);
    return int(opened.size());
}

bool outOfDescriptors(int err)
{
    return err == EMFILE || err == ENFILE;
}

QString tooManyFilesSentence()
{
    return QStringLiteral("打开的文件太多，系统不能再打开文件。请关闭其他程序后再试。");
}

} // namespace files
