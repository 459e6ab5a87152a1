/*
 * Splits a page into tokens, moving one position forward through it: runs of text, start and end
 * tags with up to MaxAttributes attribute views, comments and declarations. Every Source, Name and
 * attribute is a view into the page, so the page must outlive the tokens. After a raw-text start
 * tag the caller must take its contents with RawText, or with Rest for plaintext, before it calls
 * Next again, because Next alone would read a script's contents as markup. A tag that the page
 * ends inside is cut at the end and marked not Complete, while a comment or declaration left open
 * runs to the end of the page.
 */
#include "core/html/MarkupTokenizer.h"

#include "core/html/HtmlTagRoles.h"

namespace zelmox {

namespace {

constexpr auto npos = std::string_view::npos;

// Setting bit 0x20 lowers A to Z and leaves a to z as they are. No other byte lands in the range:
// '@' becomes '`', which is just below 'a'.
bool IsAsciiLetter(char c) {
    const char lower = static_cast<char>(c | 0x20);
    return lower >= 'a' && lower <= 'z';
}

bool IsTagSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool EndsTagName(char c) {
    return IsTagSpace(c) || c == '/' || c == '>';
}

// Whether text equals a lower-case name, letters compared without regard to case.
bool SameName(std::string_view text, std::string_view lowerName) {
    // Comparing sizes first keeps the loop within lowerName.
    if (text.size() != lowerName.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = IsAsciiLetter(text[i]) ? static_cast<char>(text[i] | 0x20) : text[i];
        if (c != lowerName[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

// The search for "=" starts at 1 because a name may itself begin with "=": "=x=y" has the value
// "y". For `href = "a b"` the spaces after "=" and the quotes are dropped, giving `a b`. If the
// quote is never closed, only the opening quote goes. An attribute with no "=" gives an empty
// view.
std::string_view AttributeValue(std::string_view attribute) {
    const std::size_t equals = attribute.find('=', 1);
    if (equals == npos) {
        return {};
    }
    std::string_view value = attribute.substr(equals + 1);
    while (!value.empty() && IsTagSpace(value.front())) {
        value.remove_prefix(1);
    }
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
        const char quote = value.front();
        value.remove_prefix(1);
        if (!value.empty() && value.back() == quote) {
            value.remove_suffix(1);
        }
    }
    return value;
}

bool IsHref(std::string_view attribute) {
    // The name ends at the first "=" or space after its first character. For example, `HREF="x"`
    // counts, while `hreflang=x` does not.
    return LowerTagName(attribute.substr(0, attribute.find_first_of("= \t\n\r\f", 1))) == "href";
}

bool MarkupTokenizer::StartsMarkup(std::size_t at) const {
    // A "<" that closes the page cannot start markup, so it stays text.
    if (at + 1 >= page_.size()) {
        return false;
    }
    const char next = page_[at + 1];
    // "</" starts an end tag, "</>" (which a parser drops) or a comment, once anything follows.
    return IsAsciiLetter(next) || next == '!' || next == '?' ||
           (next == '/' && at + 2 < page_.size());
}

MarkupToken MarkupTokenizer::Next() {
    const std::size_t start = at_;
    // A text token runs on past each "<" that starts no markup: "1<2 <b>" gives the text "1<2 "
    // and then the tag.
    if (page_[start] != '<' || !StartsMarkup(start)) {
        std::size_t end = page_.find('<', start + 1);
        while (end != npos && !StartsMarkup(end)) {
            end = page_.find('<', end + 1);
        }
        at_ = end == npos ? page_.size() : end;
        MarkupToken text;
        text.Source = page_.substr(start, at_ - start);
        return text;
    }
    const char next = page_[start + 1];
    MarkupToken token;
    if (IsAsciiLetter(next)) {
        token = Tag(start, false);
    } else if (next == '/' && IsAsciiLetter(page_[start + 2])) {
        token = Tag(start, true);
    } else if (next == '/' && page_[start + 2] == '>') {
        token = UpTo(MarkupKind::Declaration, start, start + 2);
    } else if (page_.compare(start, 4, "<!--") == 0) {
        // CommentEnd returns npos for a comment that is never closed, and UpTo then takes the rest
        // of the page.
        token = UpTo(MarkupKind::Comment, start, CommentEnd(start));
    } else {
        // A doctype or a bogus comment, which the first ">" ends whatever comes before it.
        token = UpTo(MarkupKind::Declaration, start, page_.find('>', start + 2));
    }
    // A token cut at the end of the page ends at the page's size, so this leaves at_ at the end.
    at_ = start + token.Source.size();
    return token;
}

MarkupToken MarkupTokenizer::UpTo(MarkupKind kind, std::size_t open, std::size_t close) const {
    MarkupToken token;
    token.Kind = kind;
    // The close argument indexes the ">" itself, so adding 1 keeps that ">" in the token.
    token.Source = page_.substr(open, close == npos ? npos : close + 1 - open);
    return token;
}

// The ">" that ends the comment opened at open: "<!-->" and "<!--->" end at once, any other at
// "-->" or "--!>".
std::size_t MarkupTokenizer::CommentEnd(std::size_t open) const {
    const std::size_t body = open + 4;
    if (page_.compare(body, 1, ">") == 0) {
        return body;
    }
    if (page_.compare(body, 2, "->") == 0) {
        return body + 1;
    }
    // The search steps forward one byte at a time, so in "<!-- x --->" it moves past the "--" that
    // a "-" follows and finds the next pair, the one before ">".
    for (std::size_t dashes = page_.find("--", body); dashes != npos;
         dashes = page_.find("--", dashes + 1)) {
        if (page_.compare(dashes + 2, 1, ">") == 0) {
            return dashes + 2;
        }
        if (page_.compare(dashes + 2, 2, "!>") == 0) {
            return dashes + 3;
        }
    }
    return npos;
}

MarkupToken MarkupTokenizer::Tag(std::size_t open, bool end) const {
    MarkupToken token;
    token.Kind = end ? MarkupKind::EndTag : MarkupKind::StartTag;
    const std::size_t size = page_.size();
    std::size_t at = open + (end ? 2 : 1);
    const std::size_t nameStart = at;
    // The name is never empty: Next calls this only when a letter follows "<" or "</".
    while (at < size && !EndsTagName(page_[at])) {
        ++at;
    }
    token.Name = page_.substr(nameStart, at - nameStart);
    const auto skipSpace = [&] {
        while (at < size && IsTagSpace(page_[at])) {
            ++at;
        }
    };
    for (;;) {
        skipSpace();
        if (at >= size) {
            token.Complete = false;
            break;
        }
        if (page_[at] == '>') {
            ++at;
            break;
        }
        // A "/" that no ">" follows is passed over like a space, as in "<a / href=x>".
        if (page_[at] == '/') {
            ++at;
            if (at < size && page_[at] == '>') {
                token.SelfClosing = true;
                ++at;
                break;
            }
            continue;
        }
        // An attribute: a name (whose first character may be "="), then perhaps "=" and a value.
        const std::size_t attributeStart = at++;
        while (at < size && !EndsTagName(page_[at]) && page_[at] != '=') {
            ++at;
        }
        std::size_t attributeEnd = at;
        skipSpace();
        if (at < size && page_[at] == '=') {
            ++at;
            skipSpace();
            const char quote = at < size ? page_[at] : '\0';
            if (quote == '"' || quote == '\'') {
                // A quoted value may hold ">", as in title="a>b". If its quote is never closed,
                // the value runs to the page's end and the next turn marks the tag not Complete.
                const std::size_t close = page_.find(quote, at + 1);
                at = close == npos ? size : close + 1;
            } else {
                // An unquoted value ends only at a space or ">", so the slashes in href=/x/ stay
                // part of it.
                while (at < size && !IsTagSpace(page_[at]) && page_[at] != '>') {
                    ++at;
                }
            }
            attributeEnd = at;
        }
        // Attributes past the limit are still read, so the tag's end is found, but they are only
        // flagged.
        if (token.AttributeCount < MarkupToken::MaxAttributes) {
            token.Attributes[token.AttributeCount++] =
                page_.substr(attributeStart, attributeEnd - attributeStart);
        } else {
            token.MoreAttributes = true;
        }
    }
    token.Source = page_.substr(open, std::min(at, size) - open);
    return token;
}

bool MarkupTokenizer::EndTagAt(std::size_t at, std::string_view name) const {
    // The name must be followed by a space, "/" or ">", so "</scripts" does not end a script. A
    // "</script" that closes the page does not count either, because after must fall inside it.
    const std::size_t after = at + 2 + name.size();
    return page_.compare(at, 2, "</") == 0 && after < page_.size() &&
           SameName(page_.substr(at + 2, name.size()), name) && EndsTagName(page_[after]);
}

bool MarkupTokenizer::ScriptTagAt(std::size_t at) const {
    constexpr std::string_view name = "script";
    const std::size_t after = at + 1 + name.size();
    return after < page_.size() && SameName(page_.substr(at + 1, name.size()), name) &&
           EndsTagName(page_[after]);
}

// Inside a script, "<!--" starts an escaped stretch in which "<script" starts a stretch that
// only "</script" ends, and the script's own end tag counts only outside that.
std::size_t MarkupTokenizer::ScriptEnd() const {
    // Example: in `<!--<script>x</script>--></script>`, "<!--" moves to Escaped, "<script" to
    // DoubleEscaped, the first "</script" back to Escaped, "-->" to Plain, and the second
    // "</script" is the end.
    enum class State { Plain, Escaped, DoubleEscaped };
    State state = State::Plain;
    std::size_t at = at_;
    while ((at = page_.find_first_of("<-", at)) != npos) {
        if (page_[at] == '-') {
            // Only "<" and "-" can change the state, so the search jumps from one of them to the
            // next. A "-->" in Plain changes nothing.
            if (state != State::Plain && page_.compare(at, 3, "-->") == 0) {
                state = State::Plain;
                at += 3;
            } else {
                ++at;
            }
        } else if (EndTagAt(at, "script")) {
            if (state != State::DoubleEscaped) {
                return at;
            }
            state = State::Escaped;
            at += 8;
        } else if (state == State::Plain && page_.compare(at, 4, "<!--") == 0) {
            // Its own dashes may end it at once: "<!-->".
            state = State::Escaped;
            // The scan moves past just "<!", so in "<!-->" the "-->" right after is still seen and
            // ends the stretch at once.
            at += 2;
        } else if (state == State::Escaped && ScriptTagAt(at)) {
            state = State::DoubleEscaped;
            // This moves past "<script", its seven bytes.
            at += 7;
        } else {
            ++at;
        }
    }
    return npos;
}

// The name must be in lower case, since SameName lowers only the page's side. at_ stops at the "<"
// of the end tag, so the next call to Next returns that tag. With no end tag, the contents run to
// the end of the page.
std::string_view MarkupTokenizer::RawText(std::string_view name) {
    const std::size_t start = at_;
    std::size_t end = npos;
    if (name == "script") {
        end = ScriptEnd();
    } else {
        // Other raw-text elements end at the first "</name" that a space, "/" or ">" follows,
        // whatever stands before it.
        for (std::size_t close = page_.find("</", start); close != npos && end == npos;
             close = page_.find("</", close + 2)) {
            if (EndTagAt(close, name)) {
                end = close;
            }
        }
    }
    at_ = end == npos ? page_.size() : end;
    return page_.substr(start, at_ - start);
}

std::string_view MarkupTokenizer::Rest() {
    // For <plaintext> everything after the tag is text, and at_ moves to the page's end.
    const std::string_view rest = page_.substr(at_);
    at_ = page_.size();
    return rest;
}

} // namespace zelmox
