#pragma once

#include <QString>
#include <QWebEngineLoadingInfo>
#include <QtGlobal>

namespace zelmox {

// Why a render failed, in the plain words users see: the messages of the engine's own failures.
// Those a render shares with a plain fetch (no answer, too large) are the fetch's
// (scan/FetchReasons.h).

// The longest engine text passed on to users.
inline constexpr int MaxReasonLength = 200;

// The engine's own words made fit for a label or a terminal: control and format characters become
// spaces, runs of blanks one space, and the text is cut to MaxReasonLength characters.
QString PlainReason(const QString& text);

// "HTTP 404 Not Found" for the common codes, "HTTP <code>" for the others.
QString HttpStatusReason(int code);

// A load the engine reported as failed or stopped: the HTTP status of the page itself, the usual
// network failures in words, else the engine's error text.
QString LoadFailureReason(QWebEngineLoadingInfo::ErrorDomain domain, int code,
                          const QString& engineText);

QString RefusedAddressReason();
QString NotSettledReason(int limitMs);
QString NotReadReason(int limitMs);
QString NotSerialisedReason();
QString RendererEndedReason();
// "its renderer took more than 1024 MiB of memory"
QString TooMuchMemoryReason(qint64 limitBytes);

} // namespace zelmox
