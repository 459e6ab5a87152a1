#pragma once

#include "scan/ContentFetch.h"

#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelmox::test {

// A fetch that reports only what the test tells it, when the test says so.
class ScriptedFetch final : public ContentFetch {
public:
    explicit ScriptedFetch(bool& aborted) : aborted_(aborted) {}

    void Receive(qint64 bytes) { emit Received(bytes); }
    void Finish(const FetchResult& result) {
        emit Finished(result);
        deleteLater();
    }
    void Abort() override {
        aborted_ = true;
        deleteLater();
    }

private:
    bool& aborted_;
};

// A content source whose fetches the test drives by hand; it remembers every fetch it started. It
// must outlive them.
class ScriptedContentSource : public ContentSource {
public:
    struct Started {
        QByteArray Address;
        QPointer<ScriptedFetch> Fetch;
        bool Aborted = false;
    };

    ContentFetch* FetchContent(const QByteArray& address) override {
        auto& started = started_.emplace_back(std::make_unique<Started>());
        started->Address = address;
        started->Fetch = new ScriptedFetch(started->Aborted);
        return started->Fetch;
    }

    // How many fetches of the address were started.
    int Count(const QByteArray& address) const {
        int count = 0;
        for (const auto& started : started_) {
            count += started->Address == address ? 1 : 0;
        }
        return count;
    }

    // The latest fetch of the address, or null when none was started.
    const Started* Latest(const QByteArray& address) const {
        for (auto it = started_.rbegin(); it != started_.rend(); ++it) {
            if ((*it)->Address == address) {
                return it->get();
            }
        }
        return nullptr;
    }

    // A session's pages come from a scripted source of their own.
    ContentSource& InSession(const std::string& session) override {
        std::unique_ptr<ScriptedContentSource>& source = sessions_[session];
        if (!source) {
            source = std::make_unique<ScriptedContentSource>();
        }
        return *source;
    }
    // The source of the session, or null when nothing was asked of it.
    ScriptedContentSource* Session(const std::string& session) const {
        const auto source = sessions_.find(session);
        return source == sessions_.end() ? nullptr : source->second.get();
    }

private:
    std::vector<std::unique_ptr<Started>> started_;
    std::map<std::string, std::unique_ptr<ScriptedContentSource>> sessions_;
};

} // namespace zelmox::test
