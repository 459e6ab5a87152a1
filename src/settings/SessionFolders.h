#pragma once

#include "core/base/Result.h"
#include "core/list/WatchChoices.h"

#include <string>
#include <vector>

namespace zelmox {

// The sessions kept under the data folder, one private folder each (<data folder>/sessions/<name>,
// mode 0700, its files 0600). A session holds what a site keeps to know a signed-in user, so its
// folder is never shared with other users, never reached through a link and never in the list.
class SessionFolders {
public:
    explicit SessionFolders(std::string sessionsFolder);

    const std::string& Folder() const { return sessionsFolder_; }

    // The names of the sessions kept, sorted; entries that are not private folders are left out.
    std::vector<std::string> Names() const;

    // The folder of a session, made (0700, parents too) when missing. Refused with a message: a
    // bad name, a link (at the session folder or the sessions folder), something not a folder, a
    // folder not owned by the user or open to group/others. Never follows a link. What the folder
    // holds is made private (files 0600, folders 0700) on every open.
    struct Opened {
        Result Outcome;
        std::string Folder;
    };
    Opened Open(const std::string& name) const;

    // Deletes the session's folder and everything in it, without following links; forgetting a
    // session that does not exist succeeds.
    Result Forget(const std::string& name) const;

private:
    std::string sessionsFolder_;
};

} // namespace zelmox
