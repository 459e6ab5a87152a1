/*
 * Turns a SectionModel into the text of the list data file. Each tab becomes a "$" line with its
 * name, then one brace-delimited block of "Key=value" lines for each watch, then a blank line,
 * with every line ending in CRLF. BlockWriter collects text in a buffer and passes it to a sink on
 * Flush, which runs after each watch block and after each section. SaveData aims the sink at an
 * AtomicFile, which must be opened before writing and committed afterwards. DataFileText aims the
 * same sink at a string in memory.
 */
#include "core/base/AtomicFile.h"
#include "core/list/DataFile.h"

#include <algorithm>
#include <functional>

namespace zelmox {

namespace {

class BlockWriter {
public:
    using Sink = std::function<void(const std::string&)>;

    explicit BlockWriter(Sink sink) : sink_(std::move(sink)) {}

    void Line(std::string_view text) {
        buffer_.append(text);
        buffer_.append("\r\n");
    }

    // Only the value part is scanned, starting at the recorded offset, so the key text is never
    // altered. For example, the value "a\r\nb" is written as "a  b", with one space for each break
    // character.
    void Key(std::string_view key, const std::string& value) {
        buffer_.append(key);
        const std::size_t start = buffer_.size();
        buffer_.append(value);
        // A line break inside a value would split the watch's block and let a crafted page title
        // inject keys, watches or sections.
        std::replace_if(
            buffer_.begin() + static_cast<std::ptrdiff_t>(start), buffer_.end(),
            [](char c) { return c == '\r' || c == '\n'; }, ' ');
        buffer_.append("\r\n");
    }

    void Key(std::string_view key, std::int32_t value) { Key(key, std::to_string(value)); }

    void KeyIfSet(std::string_view key, const std::string& value) {
        if (!value.empty()) {
            Key(key, value);
        }
    }

    // Zero counts as unset, so a field that holds 0 produces no line at all. The output cannot
    // tell a 0 apart from a missing key.
    void KeyIfSet(std::string_view key, std::int32_t value) {
        if (value != 0) {
            Key(key, value);
        }
    }

    // Fields from Description to Manual are always written in this fixed order, even when empty.
    // List fields follow with one line per element, then the optional keys. The closing Flush
    // hands each block to the sink whole.
    void Watch(const TWatchObject& object) {
        const TWatch& w = object.Watch;
        Line("{");
        Key("Description=", w.Description);
        Key("Address=", w.Address);
        Key("AddressMD5=", w.AddressMD5);
        Key("ScanType=", w.ScanType);
        Key("Added=", w.Added);
        Key("LastScan=", w.LastScan);
        Key("LastChange=", w.LastChange);
        Key("BeforeChange=", w.BeforeChange);
        Key("MD5=", w.MD5);
        Key("OriginalSize=", w.OriginalSize);
        Key("BeforeSize=", w.BeforeSize);
        Key("AfterSize=", w.AfterSize);
        Key("Changed=", object.Changed);
        Key("Manual=", w.Manual);
        // An empty list writes no line, and duplicate entries are each written again.
        for (const std::string& keyword : w.Keyword) {
            Key("Keyword=", keyword);
        }
        for (const std::string& stamp : object.ChangeHistory) {
            Key("ChangeHistory=", stamp);
        }
        // Written only when set, so that a list that uses none of them saves as older versions
        // wrote it.
        KeyIfSet("Region=", w.Region);
        KeyIfSet("Exclude=", w.Exclude);
        for (const std::string& pattern : w.Ignore) {
            Key("Ignore=", pattern);
        }
        KeyIfSet("LinkTargets=", w.LinkTargets);
        KeyIfSet("Render=", w.Render);
        KeyIfSet("LastError=", w.LastError);
        KeyIfSet("Failures=", w.Failures);
        KeyIfSet("Interval=", w.Interval);
        KeyIfSet("ETag=", w.ETag);
        KeyIfSet("LastModified=", w.LastModified);
        KeyIfSet("NoConditional=", w.NoConditional);
        KeyIfSet("RetryAfter=", w.RetryAfter);
        KeyIfSet("SeenBefore=", w.SeenBefore);
        KeyIfSet("Session=", w.Session);
        KeyIfSet("MustContain=", w.MustContain);
        Line("}");
        Flush();
    }

    void Flush() {
        sink_(buffer_);
        buffer_.clear();
    }

private:
    Sink sink_;
    std::string buffer_;
};

// Tabs are written in model order. Rows start at 1 because section row numbers are grid numbers,
// and RowCount is the stored row count plus one, so the loop visits every stored row.
void WriteSections(const SectionModel& model, BlockWriter& writer) {
    for (int tab = 0; tab < model.TabCount(); ++tab) {
        const Section& section = model.Tab(tab);
        writer.Key("$", section.Name);
        for (int row = 1; row < section.RowCount(); ++row) {
            const TWatchObject& object = section.Row(row).Object;
            // An empty section's placeholder has an empty address, so that section writes only its
            // name line and the closing blank line.
            if (!object.Watch.Address.empty()) {
                writer.Watch(object);
            }
        }
        writer.Line("");
        writer.Flush();
    }
}

} // namespace

// If Open fails, the function returns before anything is written.
Result SaveData(SectionModel& model, const std::string& path) {
    AtomicFile file(path);
    if (!file.Open()) {
        return Result::Failure(file.Error());
    }
    BlockWriter writer([&file](const std::string& text) { file.Write(text); });
    WriteSections(model, writer);
    if (!file.Commit()) {
        return Result::Failure(file.Error());
    }
    // The model records the path only after a successful commit, so a failed save leaves the
    // previous file name in place.
    model.CurrentFileName = path;
    return {};
}

// Produces the same text SaveData writes, but builds it in memory and leaves the model untouched.
std::string DataFileText(const SectionModel& model) {
    std::string text;
    BlockWriter writer([&text](const std::string& part) { text += part; });
    WriteSections(model, writer);
    return text;
}

} // namespace zelmox
