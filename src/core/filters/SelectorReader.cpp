/*
 * Reads a selector list from text into the structures of SelectorList by recursive descent over
 * one cursor, at_. Read checks length and UTF-8, then ReadList reads comma-separated selectors
 * through ReadComplex, each made of compounds from ReadCompound with ReadAttribute and
 * ReadPseudoClass; ReadArguments reads the "(...)" of functional pseudo-classes, and its selector
 * arguments enter ReadList again one nesting level deeper. Each reader returns false on failure
 * once Fail or FailAt has recorded the first message and position, and every caller returns false
 * in turn. The count of compounds across all levels and whether reading is inside ":has()" are
 * kept in members through the recursion. Names and values are decoded from CSS escapes into UTF-8.
 */
#include "core/filters/SelectorReader.h"

#include "core/html/PageCharset.h"
#include "core/rules/Digest.h"

#include <algorithm>
#include <array>

namespace zelmox {

namespace {

// The white space CSS knows: space, tab, line feed, carriage return and form feed.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Any byte from 0x80 counts, so a UTF-8 character enters a name whole; Read has already refused
// text that is not valid UTF-8.
bool IsNameStartByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_' ||
           byte >= 0x80;
}

bool IsNameByte(char c) {
    return IsNameStartByte(c) || IsDigit(c) || c == '-';
}

bool IsCombinator(char c) {
    return c == '>' || c == '+' || c == '~';
}

// Anything else, including '\0' for no written combinator, stands for white space: Descendant.
Combinator RelationOf(char written) {
    switch (written) {
    case '>':
        return Combinator::Child;
    case '+':
        return Combinator::NextSibling;
    case '~':
        return Combinator::LaterSibling;
    default:
        return Combinator::Descendant;
    }
}

// A character named in a message: printable ones in quotes, others by their code, so that a
// message never carries a control character to a label or a terminal.
std::string Quoted(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes are named by their code: a tab reads "character 0x09".
    if (byte < 0x20 || byte == 0x7F) {
        constexpr std::string_view digits = "0123456789ABCDEF";
        return std::string("character 0x") + digits[byte >> 4] + digits[byte & 0x0F];
    }
    return std::string("\"") + c + "\"";
}

void AppendUtf8(std::string& out, unsigned long code) {
    // What CSS reads in place of a code point that no character has.
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        code = 0xFFFD;
    }
    // One to four bytes by range: U+00E9 gives 0xC3 0xA9.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Pseudo-classes that are An+B positions under a name of their own.
struct PositionAlias {
    std::string_view Name;
    PseudoClass Kind;
    PositionRule Rule;
};

// The "only-" entries hold the rule counted from the start; ReadPseudoClass adds the same rule
// counted from the end.
constexpr std::array<PositionAlias, 6> PositionAliases{{
    {"first-child", PseudoClass::NthChild, {0, 1}},
    {"last-child", PseudoClass::NthLastChild, {0, 1}},
    {"first-of-type", PseudoClass::NthOfType, {0, 1}},
    {"last-of-type", PseudoClass::NthLastOfType, {0, 1}},
    {"only-child", PseudoClass::NthChild, {0, 1}},
    {"only-of-type", PseudoClass::NthOfType, {0, 1}},
}};

// The largest number of An+B that is kept; larger ones mean the same on any page.
constexpr long LargestNumber = 1'000'000'000;

} // namespace

SelectorList SelectorReader::Read() {
    SelectorList list;
    // Checked before anything else, so an overlong text costs no reading.
    if (text_.size() > MaxSelectorListLength) {
        list.Error =
            "the list is longer than " + std::to_string(MaxSelectorListLength) + " characters";
        return list;
    }
    // A hand-edited list may hold any bytes; a value cut inside a character would match what
    // a browser never does.
    if (const std::size_t invalid = InvalidUtf8At(text_); invalid != std::string_view::npos) {
        FailAt(invalid, "a byte that is not UTF-8");
    } else {
        SkipSpace();
        // White space only: an empty list and no error.
        if (AtEnd()) {
            return list;
        }
    }
    // A list read whole must end the text; anything left over is reported as unexpected.
    if (error_.empty() && ReadList(list.Selectors, 0, false) && !AtEnd()) {
        Fail(Unexpected());
    }
    if (error_.empty()) {
        return list;
    }
    // A failed list holds no selectors, and its message counts positions from 1.
    list.Selectors.clear();
    list.Error = error_ + " at character " + std::to_string(errorAt_ + 1);
    return list;
}

// Selectors separated by commas, up to the end or, nested, up to the ")" that ends the list.
bool SelectorReader::ReadList(std::vector<ComplexSelector>& selectors, std::size_t nesting,
                              bool relative) {
    while (true) {
        SkipSpace();
        // The selector count is bounded only at the top level; nested lists are bounded by
        // MaxCompounds and MaxSelectorNesting.
        if (nesting == 0 && selectors.size() == MaxSelectors) {
            return Fail("more than " + std::to_string(MaxSelectors) + " selectors");
        }
        if (!ReadComplex(selectors.emplace_back(), nesting, relative)) {
            return false;
        }
        if (!PeekIs(',')) {
            return true;
        }
        // Past the comma; a trailing comma then fails as an empty selector.
        ++at_;
    }
}

// One selector, up to a comma, a ")" or the end.
bool SelectorReader::ReadComplex(ComplexSelector& selector, std::size_t nesting, bool relative) {
    std::vector<CompoundSelector>& compounds = selector.Compounds;
    // The combinator written since the last compound, if any.
    char written = '\0';
    while (true) {
        // Whether white space came just before: between two compounds it is the descendant
        // combinator.
        const bool spaced = SkipSpace();
        if (AtEnd() || Peek() == ',' || (nesting > 0 && Peek() == ')')) {
            // For example, "a,,b" gives "empty selector" and "a >" gives "nothing after ">"".
            if (compounds.empty() && written == '\0') {
                return Fail("empty selector");
            }
            return written == '\0' || Fail("nothing after \"" + std::string(1, written) + "\"");
        }
        if (IsCombinator(Peek())) {
            // A leading combinator is allowed only in a relative selector of ":has()"; two in a
            // row, as in "a > > b", are refused.
            if ((compounds.empty() && !relative) || written != '\0') {
                return Fail(Quoted(Peek()) + " without a selector before it");
            }
            written = Peek();
            ++at_;
            continue;
        }
        // Two compounds must be separated by white space or a combinator; anything ReadCompound
        // stopped at without either, like ")" at the top level, is unexpected.
        if (!compounds.empty() && written == '\0' && !spaced) {
            return Fail(Unexpected());
        }
        if (compounds.size() == MaxSelectorSteps) {
            return Fail("a selector of more than " + std::to_string(MaxSelectorSteps) + " steps");
        }
        // compounds_ counts across the whole list, nested arguments included.
        if (++compounds_ > MaxCompounds) {
            return Fail("more than " + std::to_string(MaxCompounds) + " steps in all");
        }
        CompoundSelector& compound = compounds.emplace_back();
        // No written combinator gives Descendant, which for the first compound of ":has()" means a
        // descendant of the anchor.
        compound.Relation = RelationOf(written);
        if (!ReadCompound(compound, nesting)) {
            return false;
        }
        // Cleared so that the next compound again needs a combinator or white space before it.
        written = '\0';
    }
}

// A type or "*" and what qualifies it: "#id", ".class", "[...]" and pseudo-classes.
bool SelectorReader::ReadCompound(CompoundSelector& compound, std::size_t nesting) {
    const std::size_t start = at_;
    // A "*" leaves Tag empty, the same as having no type.
    if (PeekIs('*')) {
        ++at_;
    } else if (StartsIdentifier()) {
        compound.Tag = AsciiLower(Identifier());
    }
    // Catches "ns|a" and "*|a".
    if (PeekIs('|')) {
        return Fail("namespaces (\"|\") are not supported");
    }
    while (!AtEnd()) {
        const char c = Peek();
        if (c == '#') {
            ++at_;
            if (!StartsIdentifier()) {
                return Fail(Quoted(c) + " without a name");
            }
            compound.Ids.push_back(Identifier());
        } else if (c == '.') {
            ++at_;
            if (!StartsIdentifier()) {
                return Fail(Quoted(c) + " without a name");
            }
            compound.Classes.push_back(Identifier());
        } else if (c == '[') {
            if (!ReadAttribute(compound)) {
                return false;
            }
        } else if (c == ':') {
            if (!ReadPseudoClass(compound, nesting)) {
                return false;
            }
        } else {
            break;
        }
    }
    // Nothing was read, as at "=" in "a > =", which is then reported as unexpected.
    if (at_ == start) {
        return Fail(AtEnd() ? std::string("a selector is missing") : Unexpected());
    }
    return true;
}

// "[name]" or "[name op value flag]", the value bare or in either kind of quotes.
bool SelectorReader::ReadAttribute(CompoundSelector& compound) {
    // The position of "[" is kept so that an unclosed bracket is reported there.
    const std::size_t open = at_++;
    SkipSpace();
    if (AtEnd()) {
        return FailAt(open, "unclosed \"[\"");
    }
    if (!StartsIdentifier()) {
        return Peek() == '|' || Peek() == '*' ? Fail("namespaces (\"|\") are not supported")
                                              : Fail("\"[\" without a name");
    }
    AttributeTest& test = compound.Attributes.emplace_back();
    test.Name = AsciiLower(Identifier());
    // A "|" followed by "=" is the DashMatch operator, not a namespace: "[lang|=en]".
    if (PeekIs('|') && !(at_ + 1 < text_.size() && text_[at_ + 1] == '=')) {
        return Fail("namespaces (\"|\") are not supported");
    }
    SkipSpace();
    if (!AtEnd() && Peek() != ']') {
        if (!ReadOperator(test.Operator)) {
            return false;
        }
        SkipSpace();
        // Noted before reading, since a flag may follow a closing quote directly, as in [a="b"i].
        const bool quoted = PeekIs('"') || PeekIs('\'');
        if (!ReadValue(test.Value)) {
            return false;
        }
        const bool spaced = SkipSpace();
        if ((spaced || quoted) && !AtEnd() && Peek() != ']') {
            // ORing 0x20 folds letter case; the flag must stand alone, so in "[a=b ix]" the "i" is
            // no flag and is reported as unexpected.
            const char flag = static_cast<char>(Peek() | 0x20);
            const bool flagOnly = at_ + 1 >= text_.size() || !IsNameByte(text_[at_ + 1]);
            if ((flag == 'i' || flag == 's') && flagOnly) {
                test.Case = flag == 'i' ? ValueCase::Insensitive : ValueCase::Sensitive;
                ++at_;
                SkipSpace();
            }
        }
    }
    if (AtEnd()) {
        return FailAt(open, "unclosed \"[\"");
    }
    if (Peek() != ']') {
        return Fail(Unexpected() + " in \"[...]\"");
    }
    ++at_;
    return true;
}

bool SelectorReader::ReadOperator(AttributeOperator& op) {
    const char c = Peek();
    if (c == '=') {
        op = AttributeOperator::Equals;
        ++at_;
        return true;
    }
    // Every operator but "=" is two characters, the second one "=".
    if (at_ + 1 >= text_.size() || text_[at_ + 1] != '=') {
        return Fail(Unexpected() + " in \"[...]\"");
    }
    switch (c) {
    case '~':
        op = AttributeOperator::Includes;
        break;
    case '|':
        op = AttributeOperator::DashMatch;
        break;
    case '^':
        op = AttributeOperator::Prefix;
        break;
    case '$':
        op = AttributeOperator::Suffix;
        break;
    case '*':
        op = AttributeOperator::Substring;
        break;
    default:
        return Fail(Unexpected() + " in \"[...]\"");
    }
    at_ += 2;
    return true;
}

bool SelectorReader::ReadValue(std::string& value) {
    if (AtEnd()) {
        return Fail("a value is missing");
    }
    const char quote = Peek();
    if (quote != '"' && quote != '\'') {
        value = NameCharacters();
        // An unquoted value is read as name characters; "[a=]" has none and fails.
        return !value.empty() || Fail("a value is missing");
    }
    const std::size_t open = at_++;
    while (true) {
        // A quoted string may not hold a raw line break; the failure points at the opening quote.
        if (AtEnd() || Peek() == '\n' || Peek() == '\r' || Peek() == '\f') {
            return FailAt(open, "unclosed quote");
        }
        const char c = Peek();
        if (c == quote) {
            ++at_;
            return true;
        }
        if (c != '\\') {
            value += c;
            ++at_;
        } else if (at_ + 1 < text_.size() && (text_[at_ + 1] == '\n' || text_[at_ + 1] == '\f')) {
            at_ += 2; // an escaped line break continues the string
        } else if (at_ + 2 < text_.size() && text_[at_ + 1] == '\r' && text_[at_ + 2] == '\n') {
            at_ += 3;
        } else if (at_ + 1 >= text_.size()) {
            // A backslash ending the text is dropped, and the next turn fails as an unclosed
            // quote.
            ++at_;
        } else {
            AppendEscape(value);
        }
    }
}

bool SelectorReader::ReadPseudoClass(CompoundSelector& compound, std::size_t nesting) {
    const std::size_t colon = at_++;
    // Pseudo-elements are refused by name: "::before" is not supported.
    if (PeekIs(':')) {
        ++at_;
        return FailAt(colon, "\"::" + AsciiLower(Identifier()) + "\" is not supported");
    }
    if (!StartsIdentifier()) {
        return FailAt(colon, "\":\" without a name");
    }
    const std::string name = AsciiLower(Identifier());
    const bool opens = PeekIs('(');
    PseudoClassTest test;
    // "root" and "empty" take no parentheses; ":root()" falls through to the unsupported message.
    if (!opens && (name == "root" || name == "empty")) {
        test.Kind = name == "root" ? PseudoClass::Root : PseudoClass::Empty;
        compound.PseudoClasses.push_back(std::move(test));
        return true;
    }
    for (const PositionAlias& alias : PositionAliases) {
        if (!opens && name == alias.Name) {
            test.Kind = alias.Kind;
            test.Position = alias.Rule;
            // Pushed as a copy, since for "only-" names the same test is pushed again below with
            // the kind counted from the end.
            compound.PseudoClasses.push_back(test);
            // "only" is first counted from either end.
            if (name.starts_with("only")) {
                test.Kind = alias.Kind == PseudoClass::NthChild ? PseudoClass::NthLastChild
                                                                : PseudoClass::NthLastOfType;
                compound.PseudoClasses.push_back(std::move(test));
            }
            return true;
        }
    }
    static constexpr std::array<std::pair<std::string_view, PseudoClass>, 8> functions{{
        {"nth-child", PseudoClass::NthChild},
        {"nth-last-child", PseudoClass::NthLastChild},
        {"nth-of-type", PseudoClass::NthOfType},
        {"nth-last-of-type", PseudoClass::NthLastOfType},
        {"not", PseudoClass::Not},
        {"is", PseudoClass::Is},
        {"where", PseudoClass::Is},
        {"has", PseudoClass::Has},
    }};
    for (const auto& [functionName, kind] : functions) {
        if (opens && name == functionName) {
            test.Kind = kind;
            // at_ is still on "(", which ReadArguments keeps as the place of its errors.
            if (!ReadArguments(test, name, at_, nesting)) {
                return false;
            }
            compound.PseudoClasses.push_back(std::move(test));
            return true;
        }
    }
    // Reached also by a functional name written without "(" or a plain one written with it.
    return FailAt(colon, "\":" + name + "\" is not supported");
}

// The "(...)" of a functional pseudo-class; at_ is on the "(".
bool SelectorReader::ReadArguments(PseudoClassTest& test, std::string_view name, std::size_t open,
                                   std::size_t nesting) {
    ++at_;
    SkipSpace();
    const bool position = name.starts_with("nth-");
    if (position && !ReadPosition(test.Position)) {
        return false;
    }
    const bool spaced = SkipSpace();
    bool selectors = !position;
    // Only the child-counting functions take "of S", and only with white space on both sides of an
    // "of" in any letter case: ":nth-child(2n+1 of .a)".
    if (position && name.ends_with("child") && spaced && at_ + 2 < text_.size() &&
        AsciiLower(text_.substr(at_, 2)) == "of" && IsSpace(text_[at_ + 2])) {
        at_ += 2;
        selectors = true;
    }
    if (selectors) {
        // The top list is at nesting 0, so argument lists may go down to nesting 7 and one more
        // level is refused.
        if (nesting + 1 >= MaxSelectorNesting) {
            return FailAt(open, "selectors nested more than " + std::to_string(MaxSelectorNesting) +
                                    " deep");
        }
        const bool has = test.Kind == PseudoClass::Has;
        if (has && insideHas_) {
            return FailAt(open, "\":has()\" inside \":has()\" is not supported");
        }
        // Set while a ":has()" list is read and cleared after it; other pseudo-classes leave it as
        // found, so a ":has()" anywhere inside another, even under ":is()", is refused.
        insideHas_ = insideHas_ || has;
        const bool read = ReadList(test.Arguments, nesting + 1, has);
        insideHas_ = insideHas_ && !has;
        if (!read) {
            return false;
        }
    }
    if (AtEnd()) {
        return FailAt(open, "unclosed \"(\"");
    }
    // For example, ":nth-child(2n x)" ends with unexpected "x" in ":nth-child()".
    if (Peek() != ')') {
        return Fail(Unexpected() + " in \":" + std::string(name) + "()\"");
    }
    ++at_;
    return true;
}

// "odd", "even", "B", "An", "An+B" with the white space CSS allows around the sign of B.
bool SelectorReader::ReadPosition(PositionRule& rule) {
    // A word not starting with "-" or "n" can only be "odd" or "even"; "n+1" and "-n+3" go on to
    // the numeric reading.
    if (StartsIdentifier() && !PeekIs('-') && (Peek() | 0x20) != 'n') {
        const std::size_t start = at_;
        const std::string word = AsciiLower(Identifier());
        if (word == "odd" || word == "even") {
            // odd is 2n+1, even is 2n+0.
            rule = {2, word == "odd" ? 1 : 0};
            return true;
        }
        return FailAt(start, "\"" + word + "\" is not An+B");
    }
    long sign = 1;
    if (PeekIs('+') || PeekIs('-')) {
        sign = Peek() == '-' ? -1 : 1;
        ++at_;
    }
    const bool digits = !AtEnd() && IsDigit(Peek());
    // A sign or nothing before "n" means a coefficient of 1: "-n+3" gives A=-1, B=3.
    const long number = digits ? ReadNumber() : 1;
    if (!PeekIs('n') && !PeekIs('N')) {
        if (!digits) {
            return AtEnd() ? Fail("An+B is missing") : Fail(Unexpected() + " in An+B");
        }
        // A plain number: "5" gives A=0, B=5.
        rule = {0, sign * number};
        return true;
    }
    ++at_;
    rule.A = sign * number;
    rule.B = 0;
    const std::size_t afterN = at_;
    SkipSpace();
    if (!PeekIs('+') && !PeekIs('-')) {
        // No B: the cursor goes back before the white space, which ReadArguments needs to see
        // before "of".
        at_ = afterN;
        return true;
    }
    const long bSign = Peek() == '-' ? -1 : 1;
    ++at_;
    SkipSpace();
    // "2n+" or "2n + x" has a sign without a number.
    if (AtEnd() || !IsDigit(Peek())) {
        return Fail("a number is missing in An+B");
    }
    rule.B = bSign * ReadNumber();
    return true;
}

long SelectorReader::ReadNumber() {
    long number = 0;
    while (!AtEnd() && IsDigit(Peek())) {
        // Clamped at LargestNumber, so a long run of digits cannot overflow.
        number = std::min(LargestNumber, number * 10 + (Peek() - '0'));
        ++at_;
    }
    return number;
}

bool SelectorReader::StartsEscape(std::size_t at) const {
    // A backslash before a line break is no escape.
    return at < text_.size() && text_[at] == '\\' &&
           (at + 1 >= text_.size() ||
            (text_[at + 1] != '\n' && text_[at + 1] != '\r' && text_[at + 1] != '\f'));
}

bool SelectorReader::StartsIdentifier() const {
    if (AtEnd()) {
        return false;
    }
    std::size_t at = at_;
    // "--" starts an identifier whatever follows; a single "-" needs a name start or an escape
    // after it, so "-a" does and "-1" does not.
    if (text_[at] == '-') {
        ++at;
        if (at < text_.size() && text_[at] == '-') {
            return true;
        }
    }
    return at < text_.size() && (IsNameStartByte(text_[at]) || StartsEscape(at));
}

std::string SelectorReader::Identifier() {
    // Empty when no identifier starts here; a message like ""::" is not supported" then shows the
    // bare colons.
    return StartsIdentifier() ? NameCharacters() : std::string();
}

std::string SelectorReader::NameCharacters() {
    std::string name;
    while (!AtEnd()) {
        if (IsNameByte(Peek())) {
            name += Peek();
            ++at_;
        } else if (StartsEscape(at_)) {
            AppendEscape(name);
        } else {
            break;
        }
    }
    return name;
}

// At a backslash that starts an escape: up to six hex digits and one white space after them, or
// any one character as itself.
void SelectorReader::AppendEscape(std::string& out) {
    ++at_;
    // A backslash ending the text stands for U+FFFD.
    if (AtEnd()) {
        AppendUtf8(out, 0xFFFD);
        return;
    }
    if (!IsHexDigit(Peek())) {
        // Any other escaped byte is taken as it is: "\." gives ".".
        out += Peek();
        ++at_;
        return;
    }
    unsigned long code = 0;
    // At most six hex digits: "\31 23" gives U+0031, then, its space consumed, "23", so "123".
    for (int digits = 0; digits < 6 && !AtEnd() && IsHexDigit(Peek()); ++digits, ++at_) {
        const char c = Peek();
        code = code * 16 + static_cast<unsigned long>(IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    AppendUtf8(out, code);
    // One white space after the hex digits ends the escape and is dropped; CR LF counts as one.
    if (at_ + 1 < text_.size() && Peek() == '\r' && text_[at_ + 1] == '\n') {
        at_ += 2;
    } else if (!AtEnd() && IsSpace(Peek())) {
        ++at_;
    }
}

bool SelectorReader::SkipSpace() {
    const std::size_t start = at_;
    while (!AtEnd() && IsSpace(Peek())) {
        ++at_;
    }
    // Tells whether anything was skipped, which callers use for the descendant combinator, the
    // attribute flag and "of".
    return at_ > start;
}

std::string SelectorReader::Unexpected() const {
    return "unexpected " + Quoted(Peek());
}

bool SelectorReader::FailAt(std::size_t at, std::string error) {
    // The first failure is the one to tell: an outer reader failing after it adds nothing.
    if (error_.empty()) {
        error_ = std::move(error);
        errorAt_ = at;
    }
    return false;
}

} // namespace zelmox
