// Importing a list of addresses: one fetch each for the starting values and the snapshots.
#include "scan/Importer.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace zelmox::test {
namespace {

constexpr const char* ImportStamp = "2007/02/03 09:05.07";

class ImporterTest : public ::testing::Test {
protected:
    // An ASSERT in SetUp ends the test before its body runs, so no test fetches from a page server
    // that failed to start.
    void SetUp() override { ASSERT_TRUE(server.Started()); }

    // Imports the lines and waits for the end; the number of watches added.
    int Import(std::vector<std::string> lines, ImportOptions options = {}) {
        // The spy is made before Import is called, so a Finished signal sent from inside Import
        // itself is still recorded.
        QSignalSpy finished(&importer, &Importer::Finished);
        importer.Import(std::move(lines), options);
        // When the import has already finished within the call, waiting would only time out, so
        // the wait runs only when nothing was recorded yet, for at most 20 seconds.
        if (finished.count() == 0 && !finished.wait(20000)) {
            ADD_FAILURE() << "the import did not finish";
            return -1;
        }
        // The first argument of the first Finished signal is the number of watches the import
        // added.
        return finished.first().first().toInt();
    }

    // Row 0 of a section is its placeholder, so the data rows begin at 1.
    const TWatch& WatchAt(int tab, int row) const { return model.Tab(tab).Row(row).Object.Watch; }

    std::string Snapshot(const std::string& address, std::int32_t scanType,
                         const char* suffix) const {
        return ReadFile(folder + Md5Hex(address + std::to_string(scanType)) + suffix + ".html");
    }

    // Members are built in the order declared: folder reads dir after dir exists, and importer
    // comes last because it takes model, client, clock and snapshots.
    PageServer server;
    TempDir dir;
    std::string folder = dir.Folder();
    SectionModel model;
    FakeClock clock;
    HttpClient client;
    // The store asks for the folder through this lambda on each use rather than keeping a copy.
    SnapshotStore snapshots{[this] { return folder; }, clock};
    Importer importer{model, client, clock, snapshots};
};

TEST_F(ImporterTest, EveryNonEmptyLineBecomesAWatchOfTheShownSection) {
    const std::string first = "<html><title>First page</title><body>one</body></html>";
    // An upper-case TITLE tag with a CR LF inside it: each of the two line-break characters
    // becomes one space, hence the two spaces expected below.
    const std::string second = "<html><TITLE>Second\r\npage</TITLE>two</html>";
    server.SetBody("/one", first);
    server.SetBody("/two", second);
    QSignalSpy imported(&importer, &Importer::WatchImported);

    // Surrounding blanks go, and a line of nothing else counts as empty.
    EXPECT_EQ(Import({server.Url("/one"), "", " \t" + server.Url("/two") + "  ", " \t "}), 2);

    const Section& section = model.Tab(0);
    ASSERT_EQ(section.RowCount(), 3) << "the placeholder row is taken by the first watch";
    const TWatch& watch = WatchAt(0, 1);
    EXPECT_EQ(watch.Address, server.Url("/one"));
    EXPECT_EQ(watch.Description, "First page");
    EXPECT_EQ(watch.ScanType, 0);
    // The address hash is taken over the address with the scan type "0" appended, the same rule
    // Snapshot uses.
    EXPECT_EQ(watch.AddressMD5, Md5Hex(server.Url("/one") + "0"));
    EXPECT_EQ(watch.MD5, Md5Hex(first));
    EXPECT_EQ(watch.Added, ImportStamp);
    EXPECT_EQ(watch.LastScan, ImportStamp);
    EXPECT_EQ(watch.LastChange, "n/a");
    EXPECT_EQ(watch.BeforeChange, "n/a");
    EXPECT_EQ(watch.Manual, 0);
    // The original, before and after sizes all start at the byte length of the fetched page.
    for (const std::int32_t size : {watch.OriginalSize, watch.BeforeSize, watch.AfterSize}) {
        EXPECT_EQ(size, static_cast<int>(first.size()));
    }
    EXPECT_EQ(section.Row(1).Object.Changed, 0);
    EXPECT_FALSE(section.Row(1).Object.Highlighted);
    EXPECT_EQ(section.Row(1).Cells[ColSortKey], StatusSortKey::ForChangeLevel(0));
    EXPECT_EQ(section.Row(1).Cells[ColLastCheck], ImportStamp);
    EXPECT_EQ(WatchAt(0, 2).Address, server.Url("/two"));
    EXPECT_EQ(WatchAt(0, 2).Description, "Second  page") << "a title stays on one line";
    for (const char* suffix : {"_x", "_b", "_a"}) {
        // Each of the three copies holds the page followed by CR LF.
        EXPECT_EQ(Snapshot(server.Url("/one"), 0, suffix), first + "\r\n") << suffix;
    }
    // The three copies and the fields above all come from a single request.
    EXPECT_EQ(server.Hits("/one"), 1);
    ASSERT_EQ(imported.count(), 2);
    // The second WatchImported signal names tab 0 and row 2, the row of the second watch.
    EXPECT_EQ(imported.at(1), (QList<QVariant>{0, 2}));
}

TEST_F(ImporterTest, UnreadableAddressesBecomeManualWatchesAndTheImportGoesOn) {
    const std::string closed = ClosedPortUrl("/down");
    const std::string missingFile = dir.File("no-such-file.txt");
    server.SetBody("/next", "<title>Next</title>");

    // A closed port and a file that does not exist both still count as imported, so the count is
    // 3, and the page after them is fetched as usual.
    EXPECT_EQ(Import({closed, missingFile, server.Url("/next")}), 3);

    for (const int row : {1, 2}) {
        const TWatch& watch = WatchAt(0, row);
        SCOPED_TRACE(watch.Address);
        EXPECT_EQ(watch.Manual, 1);
        EXPECT_EQ(watch.OriginalSize, 0);
        EXPECT_EQ(watch.AfterSize, 0);
        EXPECT_EQ(watch.Description, "");
        for (const char* suffix : {"_x", "_b", "_a"}) {
            // A watch whose address could not be read gets copies that hold only CR LF.
            EXPECT_EQ(Snapshot(watch.Address, 0, suffix), "\r\n") << suffix;
        }
    }
    EXPECT_EQ(WatchAt(0, 3).Manual, 0);
    EXPECT_EQ(WatchAt(0, 3).Description, "Next");
}

// The first fetch's validators are kept as a scan keeps them, so that the first scan after an
// import already asks whether the page changed; a reply that failed leaves none.
TEST_F(ImporterTest, FetchedPagesKeepTheirValidators) {
    const std::string etag = "\"v1\"";
    const std::string lastModified = "Sat, 03 Feb 2007 09:00:00 GMT";
    server.SetReply("/tagged", PageReply::Ok("<title>Tagged</title>")
                                   .With("ETag", etag)
                                   .With("Last-Modified", lastModified));
    // A 404 reply that carries an ETag still leaves the watch with no validators, as checked
    // below.
    server.SetReply("/missing", PageReply::Error(404, "gone").With("ETag", etag));

    EXPECT_EQ(Import({server.Url("/tagged"), server.Url("/missing")}), 2);

    EXPECT_EQ(WatchAt(0, 1).ETag, etag);
    EXPECT_EQ(WatchAt(0, 1).LastModified, lastModified);
    EXPECT_EQ(WatchAt(0, 2).ETag, "");
    EXPECT_EQ(WatchAt(0, 2).LastModified, "");

    ScanLog log;
    // The scanner works on the same model, client, clock and copy store, so it scans exactly the
    // watches the import made.
    Scanner scanner(model, client, clock, log, snapshots);
    QSignalSpy finished(&scanner, &Scanner::ScanFinished);
    // From now on the server answers 304 to every request for this path.
    server.SetReply("/tagged", PageReply::Error(304, ""));
    ASSERT_TRUE(scanner.ScanAllTabs());
    ASSERT_TRUE(finished.wait(20000));
    // A 304 is an answer only to a request that asked whether the page changed.
    EXPECT_EQ(scanner.FailedFetches(), 0);
    // Two requests in all: one for the import and one for the scan.
    EXPECT_EQ(server.Hits("/tagged"), 2);
}

// Copies under the address's name belong to another watch (of this list or another using the
// folder): a new watch, fetched or not, is given copies of its own and never writes over them.
TEST_F(ImporterTest, NewWatchesNeverTakeOverCopiesThatExist) {
    server.SetReply("/gone", PageReply::Error(404, "<title>Not found</title>"));
    server.Route("/twice", [](int hit) { return PageReply::Ok("visit " + std::to_string(hit)); });
    const std::string gone = server.Url("/gone");
    // The name the copies of a type-0 watch of this address would get under the plain hash rule.
    const std::string stem = folder + Md5Hex(gone + "0");
    WriteFile(stem + "_x.html", "original copy");
    WriteFile(stem + "_a.html", "latest copy");

    EXPECT_EQ(Import({gone, server.Url("/twice"), server.Url("/twice")}), 3);

    EXPECT_EQ(WatchAt(0, 1).Manual, 1);
    EXPECT_EQ(WatchAt(0, 1).Description, "") << "an error page gives no description";
    // The new watch gets a different address hash, so its copies are written under another name
    // and the files already there stay as they were.
    EXPECT_NE(WatchAt(0, 1).AddressMD5, Md5Hex(gone + "0"));
    EXPECT_EQ(ReadFile(stem + "_x.html"), "original copy");
    EXPECT_EQ(ReadFile(stem + "_a.html"), "latest copy");
    // No before-copy is added next to the copies already present.
    EXPECT_FALSE(std::filesystem::exists(stem + "_b.html"));

    EXPECT_EQ(WatchAt(0, 2).AddressMD5, Md5Hex(server.Url("/twice") + "0"));
    // The same address imported twice gives two watches with different hashes, so the second does
    // not write over the copies of the first.
    EXPECT_NE(WatchAt(0, 3).AddressMD5, WatchAt(0, 2).AddressMD5);
    // The server numbers its visits, so "visit 1" shows the first watch's copy was written by the
    // first request and never replaced.
    EXPECT_EQ(Snapshot(server.Url("/twice"), 0, "_a"), "visit 1\r\n") << "the first kept its own";
    // The 2 files written beforehand plus 3 copies for each of the 3 watches give 11 files.
    EXPECT_EQ(FolderContents(folder).size(), 2u + 3u * 3u);
}

TEST_F(ImporterTest, ScanTypeAndDescriptionFollowTheOptions) {
    const std::string page = "<html><title>Shop</title>"
                             "<meta name=\"Description\" content=\"Cheap things\">"
                             "<p>Hello</p></html>";
    server.SetBody("/shop", page);
    // After this the imports below land in tab 1, the section just added.
    model.AddSection("Imported");

    // The options are given by position; only this first set yields the meta description, and the
    // other two sets give an empty one.
    Import({server.Url("/shop")}, {ScanTextBetweenTags, true, 2});
    Import({server.Url("/shop")}, {ScanSizeComparison, false, 1});
    Import({server.Url("/shop")}, {ScanEntireFile, true, 0});

    ASSERT_EQ(model.Tab(1).RowCount(), 4) << "watches go to the shown section";
    EXPECT_TRUE(model.Tab(0).IsEmpty());
    EXPECT_EQ(WatchAt(1, 1).Description, "Cheap things");
    // With text between tags the hash covers only the text outside tags: "Shop" from the title and
    // "Hello" from the paragraph.
    EXPECT_EQ(WatchAt(1, 1).MD5, Md5Hex("ShopHello")) << "the text outside tags";
    // The size is still the byte length of the whole page, not of the extracted text.
    EXPECT_EQ(WatchAt(1, 1).AfterSize, static_cast<int>(page.size()));
    EXPECT_EQ(WatchAt(1, 2).Description, "");
    EXPECT_EQ(WatchAt(1, 2).MD5, Md5Hex(page));
    EXPECT_EQ(WatchAt(1, 3).Description, "");
    // The scan type is part of the address hash, so one address under two types gets two separate
    // sets of copies.
    EXPECT_NE(WatchAt(1, 1).AddressMD5, WatchAt(1, 2).AddressMD5);
}

TEST_F(ImporterTest, LocalFileIsReadAsText) {
    const std::string path = dir.File("notes.txt");
    WriteFile(path, "<title>Not used</title>\nsecond line\n");

    EXPECT_EQ(Import({path}), 1);

    // Each LF of the file becomes CR LF, and the size counts those added bytes.
    const std::string text = "<title>Not used</title>\r\nsecond line\r\n";
    EXPECT_EQ(WatchAt(0, 1).Manual, 0);
    EXPECT_EQ(WatchAt(0, 1).AfterSize, static_cast<int>(text.size()));
    EXPECT_EQ(WatchAt(0, 1).Description, "") << "only web pages give a description";
    EXPECT_EQ(Snapshot(path, 0, "_x"), text + "\r\n");
}

TEST_F(ImporterTest, DescriptionOfAFloodedTitleIsCutAndOnOneLine) {
    // Two million characters of x follow a title prefix that contains two control characters.
    const std::string title = "\x1b]0;owned\x07" + std::string(2'000'000, 'x');
    server.SetBody("/flood", "<title>" + title + "</title>");

    EXPECT_EQ(Import({server.Url("/flood")}), 1);

    // The control characters come out as spaces, and the description is cut at 250 characters: the
    // 10 characters of " ]0;owned " and then 240 x.
    EXPECT_EQ(WatchAt(0, 1).Description, " ]0;owned " + std::string(240, 'x'));
}

TEST_F(ImporterTest, DescriptionIsReadInTheCharsetOfTheReply) {
    // "Новости" in windows-1251, as the header alone says.
    server.SetReply("/news", {200,
                              "<title>\xcd\xee\xe2\xee\xf1\xf2\xe8</title>",
                              0,
                              {},
                              "text/html; charset=windows-1251"});

    EXPECT_EQ(Import({server.Url("/news")}), 1);

    // The description comes back as UTF-8, converted from the charset the header names.
    EXPECT_EQ(WatchAt(0, 1).Description,
              "\xd0\x9d\xd0\xbe\xd0\xb2\xd0\xbe\xd1\x81\xd1\x82\xd0\xb8");
}

} // namespace
} // namespace zelmox::test
