/*
 * Builds the starting state of a watch created from one imported address. MakeImportedWatch sets
 * the address, scan type, render flag and session. It then either marks an unreadable address as
 * manual or, when asked, takes a description from the page. Finally RecordFirstContent fills in
 * the digest, timestamps and sizes from the same content. PageDescription decodes the whole page
 * to UTF-8 before it extracts a title or meta description.
 */
#include "core/list/ImportedWatch.h"

#include "core/base/LineText.h"
#include "core/html/PageCharset.h"
#include "core/html/PageText.h"
#include "core/html/ShownTitle.h"
#include "core/list/Address.h"
#include "core/rules/Digest.h"
#include "core/rules/ScanRules.h"

namespace zelmox {

std::string PageDescription(std::string_view content, std::int32_t type,
                            std::string_view contentType) {
    // Any type other than 1 or 2 returns an empty string without decoding the page.
    if (type != 1 && type != 2) {
        return {};
    }
    // The whole page is read in its charset: the title's bytes alone cannot tell it, and a
    // charset such as UTF-16 hides even where the title is.
    const std::string page = PageAsUtf8(content, ContentTypeCharset(contentType));
    // A title goes through ShownTitle with the length limit, while a meta description is copied as
    // it is. Both are then cut to LongestPageDescription characters, with control characters
    // turned into spaces.
    const std::string described = type == 1 ? ShownTitle(GetPageTitle(page), LongestPageDescription)
                                            : std::string(GetMetaDescription(page));
    return ControlsToSpaces(FirstCharacters(described, LongestPageDescription));
}

void RecordFirstContent(TWatch& watch, std::string_view content, const Clock& clock,
                        std::string_view contentType) {
    watch.AddressMD5 = ComputeAddressMD5(watch);
    // The two rule-based scans keep CheckRule's digest, the keyword scan stores none, and every
    // other scan type hashes the raw bytes.
    switch (watch.ScanType) {
    case ScanTextBetweenTags:
    case ScanVisibleText:
        watch.MD5 = CheckRule(watch, content, contentType).Digest;
        break;
    case ScanKeywords:
        watch.MD5.clear();
        break;
    default:
        watch.MD5 = MD5Print(MD5String(content));
        break;
    }
    watch.Added = GetTimeStamp(clock);
    watch.LastScan = GetTimeStamp(clock);
    // "n/a" stands in both change fields until a first change is found.
    watch.LastChange = "n/a";
    watch.BeforeChange = "n/a";
    // The byte count is cast to int32, and all three sizes start out equal. Unread content is an
    // empty view, so it gives 0.
    const auto size = static_cast<std::int32_t>(content.size());
    watch.OriginalSize = size;
    watch.BeforeSize = size;
    watch.AfterSize = size;
}

TWatchObject MakeImportedWatch(const std::string& address, const ImportContent& content,
                               const ImportOptions& options, const Clock& clock) {
    TWatchObject object;
    TWatch& watch = object.Watch;
    watch.Address = address;
    watch.ScanType = options.ScanType;
    // The && binds before ?:, so a file path gives Render 0 even when options.Render is set. The
    // session is copied only when rendering is on.
    watch.Render = options.Render && IsWebAddress(address) ? 1 : 0;
    if (watch.Render != 0) {
        watch.Session = options.Session;
    }
    const std::string_view bytes =
        content.Ok ? std::string_view(content.Bytes) : std::string_view();
    // A failed read makes the watch manual and skips the description. RecordFirstContent still
    // runs on the empty bytes.
    if (!content.Ok) {
        watch.Manual = 1;
    } else if (IsWebAddress(address) && options.AutoDescription) {
        watch.Description =
            PageDescription(bytes, options.AutoDescriptionType, content.ContentType);
    }
    RecordFirstContent(watch, bytes, clock, content.ContentType);
    return object;
}

} // namespace zelmox
