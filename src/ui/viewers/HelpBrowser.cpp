/*
 * Shows help pages from the program's own qrc help folder and nothing else. A click goes through
 * FollowLink: web and mail addresses are handed to the shell opener, help pages load in place, and
 * any other link does nothing. loadResource applies the same rules to every load, including the
 * pictures and styles a page pulls in. A page outside the folder, or one that is missing, is
 * answered with a generated "not found" page that links to the index; other resources outside qrc
 * come back empty.
 */
#include "ui/viewers/HelpBrowser.h"

#include "ui/common/Ports.h"

#include <QFile>
#include <QTextDocument>

namespace zelmox {

// The trailing slash makes resolved() put a bare page name inside the folder, so "index.htm"
// becomes qrc:/help/index.htm.
const QUrl HelpBrowser::Folder(QStringLiteral("qrc:/help/"));

namespace {

// The requested name is HTML-escaped, so a link whose name holds mark-up shows as plain text.
QString NotFoundPage(const QUrl& page) {
    return QStringLiteral("<html><head><title>Page not found</title></head><body>"
                          "<h1>Page not found</h1><p>The help has no page \"%1\".</p>"
                          "<p><a href=\"%2\">Go to the index</a></p></body></html>")
        .arg(page.fileName().toHtmlEscaped(),
             HelpBrowser::PageUrl(QStringLiteral("index.htm")).toString().toHtmlEscaped());
}

bool ResourceExists(const QUrl& url) {
    // A qrc URL maps to a resource path by putting ':' before its path, so qrc:/help/a.htm is
    // looked up as ":/help/a.htm"; no other scheme is ever looked up.
    return url.scheme() == QLatin1String("qrc") && QFile::exists(QLatin1Char(':') + url.path());
}

} // namespace

HelpBrowser::HelpBrowser(ShellOpener& shell, QWidget* parent)
    : QTextBrowser(parent), shell_(shell) {
    // Links are followed here, by the rules of FollowLink, never by the browser itself.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::FollowLink);
}

QUrl HelpBrowser::PageUrl(const QString& pageName) {
    return Folder.resolved(QUrl(pageName));
}

bool HelpBrowser::IsHelpPage(const QUrl& url) {
    // Dot segments are removed first, so qrc:/help/../x.htm counts as qrc:/x.htm and falls outside
    // the folder. The length test turns away the bare folder address itself.
    const QUrl normal = url.adjusted(QUrl::NormalizePathSegments);
    return normal.scheme() == Folder.scheme() && normal.path().startsWith(Folder.path()) &&
           normal.path().size() > Folder.path().size();
}

bool HelpBrowser::IsWebAddress(const QUrl& url) {
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

void HelpBrowser::FollowLink(const QUrl& link) {
    // Resolving against the current page turns relative links such as "other.htm" or "#part" into
    // full qrc addresses before they are checked.
    const QUrl target = source().resolved(link);
    if (IsWebAddress(target)) {
        shell_.RunProgram(target.toString());
    } else if (IsHelpPage(target)) {
        // Links with any other scheme, such as file:, fall through both tests and are ignored.
        setSource(target);
    }
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    // This uses the same resolution and normalisation as IsHelpPage, so the checks and the load
    // both see one address.
    const QUrl url = source().resolved(name).adjusted(QUrl::NormalizePathSegments);
    if (type == QTextDocument::HtmlResource) {
        if (!IsHelpPage(url) || !ResourceExists(url)) {
            return NotFoundPage(url);
        }
    } else if (!ResourceExists(url)) {
        // Pictures and style sheets come from the program's own resources only.
        return {};
    }
    // The normalised address is passed on, not the raw name, so the base class loads exactly what
    // was checked.
    return QTextBrowser::loadResource(type, url);
}

} // namespace zelmox
