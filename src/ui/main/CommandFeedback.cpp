/*
 * Maps an operation's Result to what the user sees. When the result is a busy refusal, only the
 * notice is shown, never the error box.
 */
#include "ui/main/CommandFeedback.h"

#include "core/base/Result.h"
#include "ui/common/DisplayText.h"
#include "ui/common/Ports.h"
#include "ui/main/MainView.h"

namespace zelmox {

bool ReportResult(const Result& result, UserPrompts& prompts, MainView& view) {
    if (result.RefusedWhileBusy) {
        view.RefuseWhileBusy();
    } else if (!result.Ok) {
        prompts.Error(ShowText(result.Error));
    }
    return result.Ok;
}

} // namespace zelmox
