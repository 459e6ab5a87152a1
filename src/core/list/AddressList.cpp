#include "core/list/AddressList.h"

#include "core/base/AtomicFile.h"
#include "core/base/LineText.h"
#include "core/list/Address.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zelmox {

namespace {

// Far more than a list of the pages a person watches: a larger file is no such list, and is not
// read into memory to find that out.
constexpr std::size_t LongestImportList = 16 * 1024 * 1024;

std::string AfterLast(const std::string& text, const char* separators) {
    const std::size_t found = text.find_last_of(separators);
    return found == std::string::npos ? text : text.substr(found + 1);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Cannot read \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

enum class ListRead { Read, NotAList, Failed };

// Reads up to the longest list; a device or a folder is no list at all.
ListRead ReadListFile(const std::string& path, std::string& bytes, std::string& error) {
    std::error_code ignored;
    const auto status = std::filesystem::status(path, ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return ListRead::NotAList;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Cannot read \"" + path + "\": " + std::strerror(errno);
        return ListRead::Failed;
    }
    std::array<char, 65536> chunk;
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > LongestImportList) {
            return ListRead::NotAList;
        }
    }
    return ListRead::Read;
}

// Binary data, not text: a NUL or another control character than a tab. Line ends are LF or CR LF.
bool HoldsOnlyTextLines(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::string_view character = bytes.substr(at, CharacterLength(bytes, at));
        at += character.size();
        const bool lineEnd =
            character == "\n" || (character == "\r" && at < bytes.size() && bytes[at] == '\n');
        if (IsControlCharacter(character) && character != "\t" && !lineEnd) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string ExportLine(const std::string& address, bool includeFullPath) {
    if (includeFullPath) {
        return address;
    }
    if (HasHttpScheme(address)) {
        return AfterLast(address, "/");
    }
    // A local path's file name ends at "/" as well; an address that only holds "www." does not
    // split there, so it comes out whole.
    return AfterLast(address, IsWebAddress(address) ? "\\:" : "\\:/");
}

std::string ExportList(const SectionModel& model, bool includeFullPath) {
    std::string text;
    for (int tab = 0; tab < model.TabCount(); ++tab) {
        const Section& section = model.Tab(tab);
        for (int row = 1; row < section.RowCount(); ++row) {
            text += ExportLine(section.Row(row).Object.Watch.Address, includeFullPath);
            text += "\r\n";
        }
    }
    return text;
}

Result WriteExportFile(const std::string& path, const std::string& text, bool append) {
    std::string existing;
    std::string error;
    if (append && !ReadWholeFile(path, existing, error) && errno != ENOENT) {
        return Result::Failure(error);
    }
    AtomicFile file(path);
    if (!file.Open()) {
        return Result::Failure(file.Error());
    }
    file.Write(existing);
    file.Write(text);
    if (!file.Commit()) {
        return Result::Failure(file.Error());
    }
    return {};
}

Result ReadImportList(const std::string& path, std::vector<std::string>& lines) {
    std::string bytes;
    std::string error;
    const ListRead read = ReadListFile(path, bytes, error);
    if (read == ListRead::Failed) {
        return Result::Failure(error);
    }
    if (read == ListRead::NotAList || !HoldsOnlyTextLines(bytes)) {
        return Result::Failure("\"" + path + "\" is not an address list.");
    }
    lines.clear();
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return Result::Success();
}

} // namespace zelmox
