/*
 * Draws CSS selectors from the elements of one parsed page, as probes that pair each selector with
 * the kind it is tallied under. Draw runs the families in a fixed order, all sharing one random
 * generator, so one seed always yields the same list; it then drops repeated selector texts. The
 * families pick elements through ElementWhere and AnyElement and build compounds with CompoundOf.
 * Names go through Ident and values through Quoted, so that each selector parses. Most probes are
 * plain, through Add; :has(), nth-of and s-flag attribute probes also carry a structured query
 * beside the text.
 */
#include "SelectorSampler.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_set>

namespace zelmox::test {

namespace {

using Node = const GumboNode*;
using Elements = DocumentElements;

// How often each family draws from the page: enough that every kind meets the page's own names
// several times, few enough that a page costs well under a second.
constexpr int Draws = 6;

// An+B as written, and the a and b it means.
struct Step {
    const char* Text;
    int A;
    int B;
};
// Spellings of An+B with the a and b each means, including signs, zero factors, upper case and
// inner spaces, e.g. " 3n - 1 " means a = 3, b = -1.
constexpr Step Steps[] = {
    {"odd", 2, 1},   {"even", 2, 0},   {"3", 0, 3},      {"2n+1", 2, 1}, {"-n+3", -1, 3},
    {"n", 1, 0},     {"0n+2", 0, 2},   {"-2n+5", -2, 5}, {"+5", 0, 5},   {" 3n - 1 ", 3, -1},
    {"2N+1", 2, 1},  {"-n-1", -1, -1}, {"4n", 4, 0},     {"n+4", 1, 4},  {"1", 0, 1},
    {"-0n+1", 0, 1}, {"EVEN", 2, 0},
};

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Writes a backslash, the byte's lowercase hex digits and a space that ends the escape, e.g. '1'
// (0x31) becomes "\31 "; the longest, "\ff ", fits the 8-byte buffer with its terminator.
std::string HexEscape(char c) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\%x ", static_cast<unsigned char>(c));
    return escaped;
}

// A name as CSS writes it, escaped wherever it must be; with escapeLetter, its first ASCII letter
// is escaped too, though it need not be: as a hex code where the letter is a hex digit, else as
// itself after a backslash.
std::string Ident(std::string_view name, bool escapeLetter = false) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const auto byte = static_cast<unsigned char>(c);
        // A digit cannot start an identifier, even after one leading hyphen, so "2col" becomes
        // "\32 col" and "-1x" becomes "-\31 x".
        const bool leadingDigit = IsDigit(c) && (i == 0 || (i == 1 && name[0] == '-'));
        // Only the first ASCII letter is escaped, because the flag is cleared here, e.g. "box"
        // gives "\62 ox" and "nav" gives "\nav".
        if (escapeLetter && IsAsciiLetter(c)) {
            const bool hex = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            out += hex ? HexEscape(c) : std::string("\\") + c;
            escapeLetter = false;
        } else if (byte < 0x20 || byte == 0x7F || leadingDigit) {
            out += HexEscape(c);
        } else if (byte >= 0x80 || IsAsciiLetter(c) || IsDigit(c) || c == '_' ||
                   (c == '-' && name.size() > 1)) {
            out += c;
        } else {
            // Any other ASCII punctuation gets a plain backslash, e.g. "a:b" becomes "a\:b".
            out += '\\';
            out += c;
        }
    }
    return out;
}

// A value in quotes, escaped where it must be; with escapeLetter, as Ident.
std::string Quoted(std::string_view value, char quote, bool escapeLetter = false) {
    std::string out(1, quote);
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // The chosen quote and backslash are always escaped; the other quote character needs no
        // escape inside the string.
        if (c == quote || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F || (escapeLetter && IsAsciiLetter(c))) {
            out += HexEscape(c);
            // Clears the flag once a letter has been escaped, so a control byte before it leaves
            // the flag set; e.g. "ok" gives "\6f k".
            escapeLetter = escapeLetter && !IsAsciiLetter(c);
        } else {
            out += c;
        }
    }
    return out + quote;
}

// Where a cut at or before `at` leaves whole characters: a value cut inside one is not UTF-8,
// which a selector list may not hold.
std::size_t CharacterStart(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    // Steps back over continuation bytes (10xxxxxx) to the lead byte, e.g. in "é" (C3 A9) a cut at
    // 1 moves to 0; a cut at the end stays there.
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        --at;
    }
    return at;
}

// Both ends are snapped to character starts, so the result can be shorter than length, e.g. "aé"
// from 0 with length 2 gives "a".
std::string WholeCharacters(std::string_view text, std::size_t from, std::size_t length) {
    const std::size_t start = CharacterStart(text, from);
    return std::string(text.substr(start, CharacterStart(text, start + length) - start));
}

std::string OtherCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Splits on CSS whitespace, skipping runs of it; empty or all-space text gives no words.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsSpace(text[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < text.size() && !IsSpace(text[at])) {
            ++at;
        }
        if (at > start) {
            words.emplace_back(text.substr(start, at - start));
        }
    }
    return words;
}

std::vector<std::string> ClassesOf(Node element) {
    const char* value = Elements::Attribute(element, "class");
    return value == nullptr ? std::vector<std::string>{} : Words(value);
}

bool HasId(Node element) {
    const char* id = Elements::Attribute(element, "id");
    return id != nullptr && *id != '\0';
}

// Element siblings before this one, in document order; empty for a first child or an element
// without a parent element.
std::vector<Node> SiblingsBefore(Node element) {
    std::vector<Node> before;
    if (const Node parent = Elements::ParentElement(element)) {
        for (const Node sibling : Elements::ChildElements(parent)) {
            if (sibling == element) {
                break;
            }
            before.push_back(sibling);
        }
    }
    return before;
}

// Returns nullptr when there are fewer than levels element ancestors, and the element itself for
// zero levels; as a predicate it means "has that many ancestors".
Node AncestorAbove(Node element, int levels) {
    Node at = element;
    for (int i = 0; i < levels && at != nullptr; ++i) {
        at = Elements::ParentElement(at);
    }
    return at;
}

} // namespace

SelectorSampler::SelectorSampler(const DocumentElements& elements, std::uint32_t seed)
    : elements_(elements), random_(seed) {}

std::vector<SelectorProbe> SelectorSampler::Draw() {
    probes_.clear();
    // Below needs a nonzero bound, and AnyElement and ElementWhere pass the element count, so an
    // empty page returns before any family runs.
    if (elements_.All().empty()) {
        return {};
    }
    // Every family draws from random_, so reordering these calls changes every later selector for
    // a given seed.
    Types();
    Ids();
    Classes();
    Attributes();
    Escapes();
    Combinators();
    Positions();
    Logic();
    Has();
    Lists();
    // A page with few names draws the same selector more than once; it counts once.
    std::unordered_set<std::string> seen;
    // Keeps the first probe with each selector text, so a text drawn under two kinds counts under
    // the earlier family.
    std::erase_if(probes_, [&seen](const SelectorProbe& probe) {
        return !seen.insert(probe.Selector).second;
    });
    // The moved-from probes_ is cleared at the start of the next Draw.
    return std::move(probes_);
}

void SelectorSampler::Types() {
    Add("type", "*");
    Add("type", "no-such-element");
    for (int i = 0; i < Draws; ++i) {
        const std::string name = Elements::NameOf(AnyElement());
        // Alternate draws flip the letter case of the name.
        Add("type", i % 2 == 0 ? name : OtherCase(name));
    }
}

void SelectorSampler::Ids() {
    for (int i = 0; i < Draws; ++i) {
        // Stops the family once no element has a non-empty id.
        const Node element = ElementWhere(&HasId);
        if (element == nullptr) {
            return;
        }
        const std::string id = Elements::Attribute(element, "id");
        Add("#id", "#" + Ident(id));
        Add("#id", Elements::NameOf(element) + "#" + Ident(id));
        // The id in the other case is kept as a near miss.
        Add("#id", "#" + Ident(OtherCase(id)));
    }
}

void SelectorSampler::Classes() {
    for (int i = 0; i < Draws; ++i) {
        const Node element = ElementWhere([](Node each) { return !ClassesOf(each).empty(); });
        if (element == nullptr) {
            return;
        }
        const std::vector<std::string> classes = ClassesOf(element);
        const std::string& one = classes[Below(classes.size())];
        Add(".class", "." + Ident(one));
        Add(".class", "*." + Ident(one));
        Add(".class", Elements::NameOf(element) + "." + Ident(one));
        Add(".class", "." + Ident(OtherCase(one)));
        // The second class is drawn separately and may be the same one, giving e.g. ".a.a".
        Add(".class", "." + Ident(one) + "." + Ident(classes[Below(classes.size())]));
    }
}

void SelectorSampler::Attributes() {
    // Draws twice as often as the other families; each draw takes one random attribute of an
    // element that has any.
    for (int i = 0; i < 2 * Draws; ++i) {
        const Node element =
            ElementWhere([](Node each) { return each->v.element.attributes.length > 0; });
        if (element == nullptr) {
            return;
        }
        const GumboVector& attributes = element->v.element.attributes;
        AttributeMatches(element, *static_cast<const GumboAttribute*>(
                                      attributes.data[Below(attributes.length)]));
    }
}

void SelectorSampler::AttributeMatches(Node element, const GumboAttribute& attribute) {
    // The escaped name is used in every written selector, while the raw attribute.name goes to the
    // structured s-flag probes.
    const std::string name = Ident(attribute.name);
    const std::string value = attribute.value;
    // One quote character is chosen per attribute and used by every quoted value below.
    const char quote = Coin() ? '"' : '\'';
    const auto with = [&](const char* op, std::string_view text, const char* flag = "") {
        return "[" + name + op + Quoted(text, quote) + flag + "]";
    };
    Add("[attr]", "[" + name + "]");
    Add("[attr]", "[" + OtherCase(name) + "]");
    Add("[attr]", Elements::NameOf(element) + "[" + name + "]");
    // Values over 200 bytes get only the presence probes above.
    if (value.size() > 200) {
        return;
    }
    Add("[attr=v]", with("=", value));
    if (!value.empty()) {
        // The unquoted form is tried only for a non-empty value, because Ident of an empty value
        // writes nothing and "[a=]" does not parse.
        Add("[attr=v]", "[" + name + "=" + Ident(value) + "]");
    }
    Add("[attr=v]", with("=", OtherCase(value)));
    Add("[attr=v i]", with("=", OtherCase(value), " i"));
    Add("[attr=v i]", with("=", value, " I"));
    // Adds the written selector with the s flag, together with the subject, raw name, operator and
    // text it tests.
    const auto sensitive = [&](const char* op, const std::string& text) {
        probes_.push_back(
            CaseSensitiveProbe(with(op, text, " s"), "[" + name + "]", attribute.name, op, text));
    };
    sensitive("=", value);
    sensitive("=", OtherCase(value));

    const std::vector<std::string> words = Words(value);
    // Uses a random word of the value, or the whole value when it has no words.
    Add("[attr~=v]", with("~=", words.empty() ? value : words[Below(words.size())]));
    Add("[attr~=v]", with("~=", value));
    // An empty ~=, |= or substring value gives a probe that matches nothing.
    Add("[attr~=v]", with("~=", ""));
    // Takes the text before the first hyphen, or the whole value when there is none, e.g. "en-US"
    // gives "en".
    const std::string lead = value.substr(0, value.find('-'));
    Add("[attr|=v]", with("|=", lead));
    Add("[attr|=v]", with("|=", OtherCase(lead), " i"));
    Add("[attr|=v]", with("|=", ""));

    // Substring parts come from the first 40 bytes, cut on whole characters; cut runs from 1 to
    // that length, or is 0 when the value is empty.
    const std::string shown = WholeCharacters(value, 0, 40);
    const std::size_t cut = shown.empty() ? 0 : 1 + Below(shown.size());
    const std::string head = WholeCharacters(shown, 0, cut);
    // The tail is the last cut bytes of the full value, moved back to a character start, so it may
    // be longer than cut.
    const std::string tail =
        value.substr(CharacterStart(value, value.size() - std::min(cut, value.size())));
    // Starts at a random offset and is clipped at the end, e.g. in "hello-world" with cut 3, a
    // start of 7 gives "orl" and a start of 10 gives "d".
    const std::string middle =
        shown.empty() ? "" : WholeCharacters(shown, Below(shown.size()), cut);
    const struct {
        const char* kind;
        const char* op;
        std::string part;
    } parts[] = {{"[attr^=v]", "^=", head}, {"[attr$=v]", "$=", tail}, {"[attr*=v]", "*=", middle}};
    for (const auto& each : parts) {
        Add(each.kind, with(each.op, each.part));
        Add(each.kind, with(each.op, OtherCase(each.part)));
        Add(each.kind, with(each.op, OtherCase(each.part), " i"));
        Add(each.kind, with(each.op, ""));
    }
    // Case-sensitive prefix and substring probes, paired with the other-case prefix so one of the
    // two misses.
    sensitive("^=", OtherCase(head));
    sensitive("*=", middle);
}

void SelectorSampler::Escapes() {
    for (int i = 0; i < Draws; ++i) {
        // Each draw tries an id, a class, a name and a first attribute, skipping what the page
        // lacks; each escapes one letter it need not.
        if (const Node element = ElementWhere(&HasId)) {
            Add("escape", "#" + Ident(Elements::Attribute(element, "id"), true));
        }
        if (const Node element = ElementWhere([](Node each) { return !ClassesOf(each).empty(); })) {
            Add("escape", "." + Ident(ClassesOf(element).front(), true));
        }
        const Node element = AnyElement();
        Add("escape", Ident(Elements::NameOf(element), true));
        if (element->v.element.attributes.length > 0) {
            const auto* attribute =
                static_cast<const GumboAttribute*>(element->v.element.attributes.data[0]);
            // The value is cut to 60 bytes on whole characters, so the ^= prefix still matches the
            // element.
            const std::string value = WholeCharacters(attribute->value, 0, 60);
            const std::string written = Quoted(value, '"', true);
            Add("escape", "[" + Ident(attribute->name, true) + "^=" + written + "]");
        }
    }
}

void SelectorSampler::Combinators() {
    for (int i = 0; i < 2 * Draws; ++i) {
        // Needs a grandparent, so that parent exists and the descendant probes usually have an
        // ancestor.
        const Node element = ElementWhere([](Node each) { return AncestorAbove(each, 2); });
        if (element == nullptr) {
            return;
        }
        const std::string self = CompoundOf(element);
        const Node parent = Elements::ParentElement(element);
        // Goes 2 to 4 levels up, which is nullptr when the element is not that deep.
        const Node ancestor = AncestorAbove(element, 2 + static_cast<int>(Below(3)));
        Add("A > B", CompoundOf(parent) + " > " + self);
        Add("A > B", CompoundOf(parent) + ">" + self);
        if (ancestor != nullptr) {
            Add("A B", CompoundOf(ancestor) + " " + self);
            // A tab works as the descendant combinator here, and ">" without spaces is written
            // above.
            Add("A B", CompoundOf(ancestor) + "\t" + CompoundOf(parent) + " > " + self);
            // A child combinator from an ancestor two or more levels up is a near miss.
            Add("A > B", CompoundOf(ancestor) + " > " + self);
        }
        const std::vector<Node> before = SiblingsBefore(element);
        if (before.empty()) {
            continue;
        }
        const Node earlier = before[Below(before.size())];
        // "+" with the nearest earlier sibling matches, while the random earlier one below misses
        // unless it is that sibling.
        Add("A + B", CompoundOf(before.back()) + " + " + self);
        Add("A + B", CompoundOf(earlier) + "+" + self);
        Add("A ~ B", CompoundOf(earlier) + " ~ " + self);
        Add("A ~ B", CompoundOf(parent) + " > " + CompoundOf(earlier) + " ~ " + self);
        // Only matches when the earlier sibling lies before the last one; when both are the same
        // element it is a near miss.
        Add("A ~ B", CompoundOf(earlier) + " ~ " + CompoundOf(before.back()) + " + " + self);
    }
}

void SelectorSampler::Positions() {
    const char* const whole[] = {":first-child",   ":last-child",   ":only-child",
                                 ":first-of-type", ":last-of-type", ":only-of-type"};
    const char* const counted[] = {":nth-child", ":nth-last-child", ":nth-of-type",
                                   ":nth-last-of-type"};
    for (int i = 0; i < Draws; ++i) {
        // ParentElement as the predicate selects elements that have a parent element, as the
        // structural pseudo-classes need.
        const Node element = ElementWhere(&Elements::ParentElement);
        if (element == nullptr) {
            return;
        }
        const std::string name = Elements::NameOf(element);
        for (const char* pseudo : whole) {
            Add(pseudo, name + pseudo);
        }
        Add(whole[Below(std::size(whole))], whole[Below(std::size(whole))]);
        for (const char* pseudo : counted) {
            const Step& step = Steps[Below(std::size(Steps))];
            Add(std::string(pseudo) + "()", name + pseudo + "(" + step.Text + ")");
        }
        const std::vector<std::string> classes = ClassesOf(element);
        // The "of" list names the element's first class, or its type when it has no class.
        const std::string of = classes.empty() ? name : "." + Ident(classes.front());
        const std::string subject = Coin() ? name : "*";
        for (const bool last : {false, true}) {
            const Step& step = Steps[Below(std::size(Steps))];
            // One nth-of probe counts from the front and one from the back, each with its own
            // drawn step and its a and b.
            probes_.push_back(NthOfProbe(subject, step.Text, step.A, step.B, of, last));
        }
    }
}

void SelectorSampler::Logic() {
    Add(":root", ":root");
    Add(":root", "html:root");
    // Near misses: body is never the root, and the empty-element test names no type.
    Add(":root", "body:root");
    Add(":root", ":root > body");
    Add(":empty", ":empty");
    for (int i = 0; i < Draws; ++i) {
        const Node element = ElementWhere(&Elements::ParentElement);
        if (element == nullptr) {
            return;
        }
        const Node parent = Elements::ParentElement(element);
        const std::string self = CompoundOf(element);
        // A second random element, used as the alternative in the selector lists below.
        const std::string other = CompoundOf(AnyElement());
        Add(":empty", Elements::NameOf(element) + ":empty");
        Add(":empty", ":not(:empty) > " + self);
        Add(":not()", Elements::NameOf(element) + ":not(" + self + ")");
        Add(":not()", ":not(" + self + ", " + other + ")");
        Add(":not()", self + ":not(" + CompoundOf(parent) + " > *)");
        Add(":is()", ":is(" + self + ", " + other + ")");
        Add(":is()", ":is(" + CompoundOf(parent) + ", " + other + ") > " + self);
        Add(":is()", Elements::NameOf(element) + ":is(" + CompoundOf(parent) + " *)");
        Add(":where()", ":where(" + CompoundOf(parent) + ") " + self);
        Add(":where()", ":where(" + self + ", " + other + "):not(" + other + ")");
    }
}

void SelectorSampler::Has() {
    for (int i = 0; i < Draws; ++i) {
        const Node element = ElementWhere([](Node each) { return AncestorAbove(each, 2); });
        if (element == nullptr) {
            return;
        }
        const Node parent = Elements::ParentElement(element);
        const std::string self = CompoundOf(element);
        // The parent is tried with ">", the grandparent with a descendant relation, the previous
        // sibling with "+" and the first sibling with "~"; a first child has neither sibling.
        const struct {
            Node subject;
            const char* relation;
        } relations[] = {
            {parent, ">"},
            {AncestorAbove(element, 2), " "},
            {SiblingsBefore(element).empty() ? nullptr : SiblingsBefore(element).back(), "+"},
            {SiblingsBefore(element).empty() ? nullptr : SiblingsBefore(element).front(), "~"},
        };
        for (const auto& each : relations) {
            if (each.subject == nullptr) {
                continue;
            }
            // The subject is written as its type name or as "*", chosen by a coin.
            const std::string subject = Coin() ? Elements::NameOf(each.subject) : "*";
            probes_.push_back(HasProbe(subject, each.relation, self));
        }
    }
}

void SelectorSampler::Lists() {
    for (int i = 0; i < Draws; ++i) {
        const std::string one = CompoundOf(AnyElement());
        const std::string two = CompoundOf(AnyElement());
        Add("A, B", one + ", " + two);
        // Repeats one compound and mixes spacing around the commas.
        Add("A, B", one + "," + one + " , " + Elements::NameOf(AnyElement()));
    }
}

void SelectorSampler::Add(const std::string& kind, const std::string& selector) {
    probes_.push_back(Plain(kind, selector));
}

// Needs a non-empty element list, which Draw checks first.
Node SelectorSampler::AnyElement() {
    return elements_.All()[Below(elements_.All().size())];
}

template <typename Predicate> Node SelectorSampler::ElementWhere(Predicate predicate) {
    const std::vector<Node>& all = elements_.All();
    // Scans from a random start and wraps, so each element is tested once; the result is the first
    // match after the start, which favours elements that follow a run of non-matches.
    const std::size_t start = Below(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Node element = all[(start + i) % all.size()];
        if (predicate(element)) {
            return element;
        }
    }
    return nullptr;
}

std::string SelectorSampler::CompoundOf(Node element) {
    std::string compound = Elements::NameOf(element);
    const std::vector<std::string> classes = ClassesOf(element);
    // Adds a class with chance one half when the element has classes; otherwise an id with chance
    // one quarter when it has one, never both.
    if (!classes.empty() && Coin()) {
        compound += "." + Ident(classes[Below(classes.size())]);
    } else if (HasId(element) && Below(4) == 0) {
        compound += "#" + Ident(Elements::Attribute(element, "id"));
    }
    return compound;
}

std::size_t SelectorSampler::Below(std::size_t bound) {
    // Uniform in 0 to bound - 1; bound must be at least 1.
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
}

bool SelectorSampler::Coin() {
    return Below(2) == 0;
}

} // namespace zelmox::test
