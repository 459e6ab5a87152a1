/*
 * Checks a session name before it becomes a folder name, and trims the Must contain text to what a
 * watch may keep. Both walk the text one UTF-8 character at a time, so a multi-byte character is
 * judged and kept whole.
 */
#include "core/list/WatchChoices.h"

#include "core/base/LineText.h"
#include "core/html/PageCharset.h"

namespace zelmox {

std::string SessionNameProblem(std::string_view name) {
    if (name.empty()) {
        return "a session needs a name";
    }
    if (name.size() > LongestSessionName) {
        return "a session name has at most " + std::to_string(LongestSessionName) + " bytes";
    }
    // Checked before the walk below, which steps by character length.
    if (!IsValidUtf8(name)) {
        return "a session name must be UTF-8 text";
    }
    if (name.front() == '.') {
        return "a session name cannot begin with a dot";
    }
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = CharacterLength(name, at);
        const std::string_view character = name.substr(at, length);
        if (character == "/" || character == "\\") {
            return "a session name cannot hold a path separator";
        }
        if (IsControlCharacter(character)) {
            return "a session name cannot hold control characters";
        }
        at += length;
    }
    return {};
}

std::string MustContainText(std::string_view text) {
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharacterLength(text, at);
        const std::string_view character = text.substr(at, length);
        at += length;
        if (IsControlCharacter(character)) {
            continue;
        }
        // Stops at the first character that would pass 200 bytes, so no later character is kept
        // either. Dropped control characters do not count toward the limit.
        if (kept.size() + character.size() > LongestMustContain) {
            break;
        }
        kept.append(character);
    }
    return kept;
}

} // namespace zelmox
