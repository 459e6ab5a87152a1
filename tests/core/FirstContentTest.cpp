// What a new watch records of its first content, by its scan type.
#include "FakeClock.h"
#include "core/list/ImportedWatch.h"
#include "core/rules/Digest.h"

#include <gtest/gtest.h>

namespace zelmox {
namespace {

// Whole-file and size-comparison watches store the digest of the entire page, text-between-tags
// stores ProcessNonTaggedContent, and keyword watches store an empty MD5.
TEST(FirstContentTest, EachScanTypeKeepsItsDigestAndEveryTypeItsTimesAndSizes) {
    const std::string page = "<p>Shop <b>open</b></p>";
    const std::string pageDigest = MD5Print(MD5String(page));
    const struct {
        std::int32_t scanType;
        std::string digest;
    } cases[] = {
        {ScanEntireFile, pageDigest},
        {ScanTextBetweenTags, ProcessNonTaggedContent(page)},
        {ScanSizeComparison, pageDigest},
        {ScanKeywords, ""},
    };
    // A fixed clock makes the stamped Added and LastScan strings known in advance.
    const test::FakeClock clock({2007, 2, 1, 18, 30, 5});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scanType);
        TWatch watch;
        watch.Description = "mine";
        watch.Address = "http://shop/";
        watch.ScanType = c.scanType;
        watch.Keyword = {"open"};
        // A stale digest is set so the test shows RecordFirstContent overwrites it, even with an
        // empty one for keyword watches.
        watch.MD5 = "a digest of an earlier page";
        watch.Manual = 0;

        RecordFirstContent(watch, page, clock);

        EXPECT_EQ(watch.MD5, c.digest);
        // The address key digests the address followed by the scan type's decimal digits, so one
        // address under two scan types gets two keys.
        EXPECT_EQ(watch.AddressMD5,
                  MD5Print(MD5String("http://shop/" + std::to_string(c.scanType))));
        EXPECT_EQ(watch.Added, "2007/02/01 18:30.05");
        EXPECT_EQ(watch.LastScan, "2007/02/01 18:30.05");
        // No change has been seen yet, so both change stamps hold the placeholder.
        EXPECT_EQ(watch.LastChange, "n/a");
        EXPECT_EQ(watch.BeforeChange, "n/a");
        const auto size = static_cast<std::int32_t>(page.size());
        EXPECT_EQ(watch.OriginalSize, size);
        EXPECT_EQ(watch.BeforeSize, size);
        EXPECT_EQ(watch.AfterSize, size);
        EXPECT_EQ(watch.Description, "mine") << "what the user typed stays";
        EXPECT_EQ(watch.Keyword, std::vector<std::string>{"open"});
    }
}

} // namespace
} // namespace zelmox
