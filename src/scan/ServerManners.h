#pragma once

#include "core/base/Clock.h"
#include "core/list/Watch.h"
#include "scan/ContentFetch.h"

#include <string>

namespace zelmox {

// What a scan owes the servers it asks: to ask whether a page changed rather than fetch it whole
// again, and to leave a server alone for as long as it asked to be.
class ServerManners {
public:
    // The conditions a request for the watch's page sends; none for a watch that asks plainly,
    // and none for a page whose scripts run (the browser engine keeps its own cache).
    static FetchConditions ConditionsFor(const TWatch& watch, bool runsScripts);
    // Whether the server of the watch asked not to be asked again before a time still to come.
    static bool Waits(const TWatch& watch, const Clock& clock);
    // A page fetched whole and taken up: its validators replace the ones kept.
    static void KeepValidators(TWatch& watch, const FetchResult& reply);
    // A failed fetch whose server asked for a pause: the watch keeps until when, and the reason
    // says it. Returns the reason to record.
    static std::string KeepRetryAfter(TWatch& watch, const FetchResult& reply,
                                      const std::string& reason, const Clock& clock);
};

} // namespace zelmox
