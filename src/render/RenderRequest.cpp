#include "render/RenderRequest.h"

namespace zelmox {

void RenderRequest::Abort() {
    if (done_) {
        return;
    }
    done_ = true;
    deleteLater();
}

void RenderRequest::Report(const RenderResult& result) {
    // Queued, so that a caller may delete the renderer from its slot: the engine's callbacks that
    // produced the result are then long over.
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            if (done_) {
                return;
            }
            done_ = true;
            emit Finished(result);
            deleteLater();
        },
        Qt::QueuedConnection);
}

} // namespace zelmox
