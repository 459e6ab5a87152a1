#pragma once

class QWebEnginePage;

namespace zelmox {

// Refuses, for the life of the page, whatever a page may ask beyond its own content: feature
// permissions (camera, location, notifications), file system access, protocol handlers, full
// screen, storage quota and client certificates. Pages Zelmox loads have no one to grant them.
void RefusePageRequests(QWebEnginePage& page);

} // namespace zelmox
