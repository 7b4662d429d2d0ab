#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

// A scope in which this process can open no more files: its limit of descriptors is lowered to the lowest free
// number (every descriptor below it is open), and put back when the scope ends.
class NoFreeDescriptors
{
public:
    NoFreeDescriptors()
    {
        if (::getrlimit(RLIMIT_NOFILE, &m_usual) != 0)
            return;
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (lowestFree < 0)
            return;
        ::close(lowestFree);
        const rlimit none{rlim_t(lowestFree), m_usual.rlim_max};
        m_lowered = ::setrlimit(RLIMIT_NOFILE, &none) == 0;
    }
    ~NoFreeDescriptors()
    {
        if (m_lowered)
            ::setrlimit(RLIMIT_NOFILE, &m_usual);
    }
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

    bool lowered() const { return m_lowered; }

private:
    rlimit m_usual{};
    bool m_lowered = false;
};
