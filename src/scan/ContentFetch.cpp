#include "scan/ContentFetch.h"

#include "core/list/Address.h"

namespace zelmox {

ContentSource& SourceFor(const QByteArray& address, bool runScripts, ContentSource& plain,
                         ContentSource* rendering) {
    const bool render = runScripts && rendering != nullptr && IsWebAddress(address.toStdString());
    return render ? *rendering : plain;
}

} // namespace zelmox
