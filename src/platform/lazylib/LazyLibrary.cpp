/*
 * Loads a shared library and binds the named symbols only after every one was found, so a missing
 * symbol binds none and closes the library; returns empty on success, else a reinstall sentence
 * carrying dlerror's detail.
 */
#include "platform/lazylib/LazyLibrary.h"

#include <QList>

#include <dlfcn.h>

namespace lazylib {

QString load(const char* fileName, std::initializer_list<Binding> bindings)
{
    const auto failure = [fileName](const char* detail) {
        return QStringLiteral("无法载入本程序所需的库文件“%1”，请重新安装本程序。\n（%2）")
            .arg(QString::fromLocal8Bit(fileName), QString::fromLocal8Bit(detail ? detail : ""));
    };
    void* handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return failure(::dlerror());
    QList<void*> addresses;
    for (const Binding& b : bindings) {
        ::dlerror();
        void* address = ::dlsym(handle, b.name);
        if (!address) {
            const QString reason = failure(::dlerror());
            ::dlclose(handle);
            return reason;
        }
        addresses.append(address);
    }
    int i = 0;
    for (const Binding& b : bindings)
        b.take(addresses.at(i++));
    return {};
}

} // namespace lazylib
