/*
 * Keeps a settings file as its raw lines, so comments, blank lines, unknown keys and the file's
 * spelling of names survive a load, write and save. Lookups parse lines as needed: FindSection
 * finds a header by ASCII case-insensitive name, SectionEnd bounds that section at the next
 * header, and FindKey searches only between the two. Typed reads and writes all go through
 * ReadString and WriteString. Save writes the whole text to a private temporary file beside the
 * target, then renames it over the target.
 */
#include "settings/IniFile.h"

#include "settings/PrivateFolder.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmox {

namespace {

// Skipped only on the first line when looking for section headers; the stored line keeps it, so
// Save writes it back.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Other covers blank lines, comments and malformed lines alike: they are kept as they are but
// never matched.
enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only A to Z are folded, so any other byte, UTF-8 included, must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

ParsedLine ParseLine(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') {
        return {};
    }
    if (line.front() == '[') {
        // Text after the first ']' is ignored, so "[ Net ] x" names the section "Net"; a '[' line
        // with no ']' counts as Other.
        const std::size_t close = line.find(']');
        if (close == std::string_view::npos) {
            return {};
        }
        return {LineKind::Section, TrimBlanks(line.substr(1, close - 1)), {}};
    }
    // Splits at the first '=': "a = b=c" gives the name "a" and the value "b=c"; a line without
    // '=' is Other.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    return {LineKind::Key, TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1))};
}

std::string WriteFailure(const std::string& path, int errorNumber) {
    return "Unable to write to " + path + ": " + std::strerror(errorNumber);
}

// Writing through a symbolic link keeps the link (a settings file kept elsewhere and linked in
// stays where the user put it); renaming over the link itself would replace it.
std::string ResolveLinkedTarget(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) {
        return path;
    }
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

// Loops until every byte is written, since write may take only part of them; EINTR retries, and
// any other error returns false with errno left set.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The rename is only durable once the folder's entry is on disk; failing that is not worth
// reporting, since the new file is complete either way.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

Result IniFile::Load(const std::string& path) {
    // Cleared first so a second Load does not append; a new file gets LF line endings.
    lines_.clear();
    lineEnd_ = "\n";

    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        // A missing file is no failure: the lines stay empty, and writes then build the file from
        // scratch.
        if (errno == ENOENT || errno == ENOTDIR) {
            return {};
        }
        return Result::Failure("Unable to read " + path + ": " + std::strerror(errno));
    }
    std::string bytes;
    char buffer[8192];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, count);
    }
    const bool failed = std::ferror(file) != 0;
    // Taken before fclose, which may change errno.
    const int readError = errno;
    std::fclose(file);
    if (failed) {
        return Result::Failure("Unable to read " + path + ": " + std::strerror(readError));
    }

    std::size_t start = 0;
    // "a\r\nb\r\n" gives the lines "a" and "b"; a final newline adds no empty line, because start
    // then moves past the end.
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool terminated = end != std::string::npos;
        if (!terminated) {
            end = bytes.size();
        }
        std::string line = bytes.substr(start, end - start);
        const bool crlf = terminated && !line.empty() && line.back() == '\r';
        if (crlf) {
            line.pop_back();
        }
        // Only the first line decides the ending used for every line on save.
        if (lines_.empty() && crlf) {
            lineEnd_ = "\r\n";
        }
        lines_.push_back(std::move(line));
        start = end + 1;
    }
    return {};
}

Result IniFile::Save(const std::string& path) const {
    namespace fs = std::filesystem;
    const std::string target = ResolveLinkedTarget(path);
    std::string folder = fs::path(target).parent_path().string();
    if (folder.empty()) {
        folder = ".";
    }
    int errorNumber = 0;
    // On failure errorNumber holds the errno of the step that failed.
    if (!MakePrivateFolderTree(folder, errorNumber)) {
        return Result::Failure(WriteFailure(path, errorNumber));
    }

    // The temporary file sits in the target's own folder, so the rename stays on one filesystem
    // and replaces the target in one step.
    std::string temporary = folder + "/." + fs::path(target).filename().string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return Result::Failure(WriteFailure(path, errno));
    }
    // The file may hold a proxy password, so it is never readable by others, whatever the umask.
    bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, Text()) && ::fsync(fd) == 0;
    // errno here is that of whichever of fchmod, write or fsync failed first.
    errorNumber = ok ? 0 : errno;
    // A failing close can mean data was not written, so it fails the save too.
    if (::close(fd) != 0 && ok) {
        ok = false;
        errorNumber = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        errorNumber = errno;
    }
    // On any failure the temporary file is removed and the target stays as it was.
    if (!ok) {
        ::unlink(temporary.c_str());
        return Result::Failure(WriteFailure(path, errorNumber));
    }
    SyncFolder(folder);
    return {};
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
    const std::optional<std::size_t> header = FindSection(section);
    // The key must lie in the first section of that name; a later section spelled the same is
    // never searched.
    return header && FindKey(*header, key);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                const std::string& fallback) const {
    const std::optional<std::size_t> header = FindSection(section);
    if (!header) {
        return fallback;
    }
    const std::optional<std::size_t> line = FindKey(*header, key);
    if (!line) {
        return fallback;
    }
    return std::string(ParseLine(lines_[*line]).value);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t fallback) const {
    // A missing key reads as empty and so gives the fallback.
    const std::string text = ReadString(section, key, {});
    std::string_view digits = text;
    // from_chars rejects a leading '+', so one is stripped; "+-3" still gives the fallback.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') {
            return fallback;
        }
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // "42" gives 42, while "4x", an empty value and "3000000000" (out of range) give the fallback.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return fallback;
    }
    return value;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    // Any nonzero integer reads as true; text that is not a number gives the fallback.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // Cut at the first line break, so one value cannot turn into several lines: "a\nb" is stored
    // as "a".
    value = value.substr(0, value.find_first_of("\r\n"));
    const std::optional<std::size_t> header = FindSection(section);
    if (!header) {
        // A blank line goes before a new section unless the file is empty or already ends in a
        // blank line.
        if (!lines_.empty() && !TrimBlanks(lines_.back()).empty()) {
            lines_.emplace_back();
        }
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(std::string(key) + "=" + std::string(value));
        return;
    }
    if (const std::optional<std::size_t> line = FindKey(*header, key)) {
        // Keep the key as the file spells it; only the value is ours.
        const std::string name(ParseLine(lines_[*line]).name);
        lines_[*line] = name + "=" + std::string(value);
        return;
    }
    // After the section's last key rather than its last line, so that the blank line and any
    // comment that introduce the next section stay in front of it.
    std::size_t insertAt = *header + 1;
    const std::size_t end = SectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        if (ParseLine(lines_[i]).kind == LineKind::Key) {
            insertAt = i + 1;
        }
    }
    // A section with no keys gets its first one right below its header.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  std::string(key) + "=" + std::string(value));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

// A line ending follows every line, the last one included.
std::string IniFile::Text() const {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += lineEnd_;
    }
    return text;
}

std::string_view IniFile::LineForParsing(std::size_t index) const {
    std::string_view line = lines_[index];
    if (index == 0 && line.starts_with(kUtf8Bom)) {
        line.remove_prefix(kUtf8Bom.size());
    }
    return line;
}

std::optional<std::size_t> IniFile::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const ParsedLine parsed = ParseLine(LineForParsing(i));
        if (parsed.kind == LineKind::Section && SameName(parsed.name, section)) {
            return i;
        }
    }
    return std::nullopt;
}

std::size_t IniFile::SectionEnd(std::size_t header) const {
    for (std::size_t i = header + 1; i < lines_.size(); ++i) {
        if (ParseLine(lines_[i]).kind == LineKind::Section) {
            return i;
        }
    }
    return lines_.size();
}

// The first match wins, so with duplicate keys only the first is read or rewritten.
std::optional<std::size_t> IniFile::FindKey(std::size_t header, std::string_view key) const {
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const ParsedLine parsed = ParseLine(lines_[i]);
        if (parsed.kind == LineKind::Key && SameName(parsed.name, key)) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace zelmox
