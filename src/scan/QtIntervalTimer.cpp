/*
 * Wraps a QTimer; each timeout calls the stored tick handler.
 */
#include "scan/QtIntervalTimer.h"

namespace zelmox {

QtIntervalTimer::QtIntervalTimer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // A tick before SetTickHandler, or with an empty handler, does nothing.
        if (handler_) {
            handler_();
        }
    });
}

void QtIntervalTimer::SetTickHandler(std::function<void()> handler) {
    handler_ = std::move(handler);
}

void QtIntervalTimer::Start(std::int32_t milliseconds) {
    timer_.start(milliseconds);
}

} // namespace zelmox
