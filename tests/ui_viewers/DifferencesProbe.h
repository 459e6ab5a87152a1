#pragma once

#include "ui/viewers/TfrmDifferences.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace zelmox::test {

// Runs check on the differences window that opens modally next, once it has compared, and closes
// it. A window that does not come within the bound is a failure, and nothing is left waiting.
inline void OnDifferencesWindow(std::function<void(TfrmDifferences&)> check) {
    constexpr int TickMs = 20;
    constexpr int MaxTicks = 20000 / TickMs;
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, check = std::move(check)] {
        auto* window = qobject_cast<TfrmDifferences*>(QApplication::activeModalWidget());
        if ((window == nullptr || window->IsComparing()) && ++*ticks < MaxTicks) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        if (window == nullptr) {
            ADD_FAILURE() << "no differences window came";
            return;
        }
        check(*window);
        window->close();
    });
    timer->start(TickMs);
}

} // namespace zelmox::test
