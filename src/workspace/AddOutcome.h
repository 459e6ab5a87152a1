#pragma once

#include <QByteArray>
#include <QMetaType>
#include <string>

namespace zelmox {

// How an add that waited for the watch's first fetch ended.
struct AddOutcome {
    // The watch's address, as the user gave it.
    std::string Address;
    bool Added = false;
    // Where the watch went, when it was added.
    int Tab = 0;
    int Row = 0;
    // Why the page could not be fetched, when nothing was added.
    std::string FailureReason;
    // The watch was added, but its first copies could not all be written in this folder.
    bool SnapshotsSaved = true;
    std::string SnapshotFolder;
    // What the first fetch brought, and the reply's Content-Type, for a second look at the page.
    QByteArray FirstContent;
    QByteArray ContentType;
};

} // namespace zelmox

Q_DECLARE_METATYPE(zelmox::AddOutcome)
