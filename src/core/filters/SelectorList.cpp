#include "core/filters/SelectorList.h"

#include "core/rules/Digest.h"

namespace zelmox {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Letters, digits, "-", "_" and every byte of a character past ASCII, as CSS names take them.
bool IsNameByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte >= 0x80;
}

// A character named in a message: printable ones in quotes, others by their code, so that a
// message never carries a control character to a label or a terminal.
std::string Quoted(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
        constexpr std::string_view digits = "0123456789ABCDEF";
        return std::string("character 0x") + digits[byte >> 4] + digits[byte & 0x0F];
    }
    return std::string("\"") + c + "\"";
}

// Reads a list left to right, once; each step is one compound in the form the CSS library reads.
class SelectorReader {
public:
    explicit SelectorReader(std::string_view text) : text_(text) {}

    SelectorList Read() {
        SelectorList list;
        if (text_.size() > MaxSelectorListLength) {
            list.Error =
                "the list is longer than " + std::to_string(MaxSelectorListLength) + " characters";
            return list;
        }
        if (ReadList(list.Selectors)) {
            return list;
        }
        list.Selectors.clear();
        list.Error = error_ + " at character " + std::to_string(errorAt_ + 1);
        return list;
    }

private:
    bool ReadList(std::vector<std::vector<SelectorStep>>& selectors) {
        SkipSpace();
        if (AtEnd()) {
            return true;
        }
        while (true) {
            if (selectors.size() == MaxSelectors) {
                return Fail("more than " + std::to_string(MaxSelectors) + " selectors");
            }
            std::vector<SelectorStep>& steps = selectors.emplace_back();
            if (!ReadSelector(steps)) {
                return false;
            }
            if (AtEnd()) {
                return true;
            }
            ++at_; // the comma that ended the selector
            SkipSpace();
        }
    }

    // One selector, up to a comma or the end.
    bool ReadSelector(std::vector<SelectorStep>& steps) {
        // The combinator written since the last step, if any.
        char written = '\0';
        while (true) {
            const bool spaced = SkipSpace();
            if (AtEnd() || Peek() == ',') {
                if (steps.empty()) {
                    return Fail("empty selector");
                }
                return written == '\0' || Fail("nothing after \"" + std::string(1, written) + "\"");
            }
            if (IsCombinator(Peek())) {
                if (steps.empty() || written != '\0') {
                    return Fail(Quoted(Peek()) + " without a selector before it");
                }
                written = Peek();
                ++at_;
                continue;
            }
            if (!steps.empty() && written == '\0' && !spaced) {
                return Fail("unexpected " + Quoted(Peek()));
            }
            if (steps.size() == MaxSelectorSteps) {
                return Fail("a selector of more than " + std::to_string(MaxSelectorSteps) +
                            " steps");
            }
            SelectorStep step;
            step.Relation = RelationOf(written);
            if (!ReadCompound(step.Compound, true)) {
                return false;
            }
            steps.push_back(std::move(step));
            written = '\0';
        }
    }

    // A type or "*" and what qualifies it: "#id", ".class", "[...]" and, outside ":not()",
    // ":not(...)".
    bool ReadCompound(std::string& compound, bool negationAllowed) {
        const std::size_t start = at_;
        if (!AtEnd() && Peek() == '*') {
            compound += '*';
            ++at_;
        } else {
            compound += AsciiLower(Name());
        }
        while (!AtEnd()) {
            const char c = Peek();
            if (c == '#' || c == '.') {
                ++at_;
                const std::string_view name = Name();
                if (name.empty()) {
                    return Fail(Quoted(c) + " without a name");
                }
                compound += c;
                compound += name;
            } else if (c == '[') {
                if (!ReadAttribute(compound, negationAllowed)) {
                    return false;
                }
            } else if (c == ':') {
                if (!ReadNegation(compound, negationAllowed)) {
                    return false;
                }
            } else if (c == '\\') {
                return Fail("escapes (\"\\\") are not supported");
            } else {
                break;
            }
        }
        if (at_ == start) {
            return Fail(AtEnd() ? std::string("a selector is missing")
                                : "unexpected " + Quoted(Peek()));
        }
        return true;
    }

    // "[name]" or "[name op value]", the value bare or in either kind of quotes.
    bool ReadAttribute(std::string& compound, bool negationAllowed) {
        const std::size_t open = at_++;
        SkipSpace();
        const std::string_view name = Name();
        if (name.empty()) {
            return AtEnd() ? FailAt(open, "unclosed \"[\"") : Fail("\"[\" without a name");
        }
        SkipSpace();
        compound += '[';
        compound += name;
        if (!AtEnd() && Peek() != ']') {
            if (!ReadOperator(compound)) {
                return false;
            }
            SkipSpace();
            std::string value;
            if (!ReadValue(value)) {
                return false;
            }
            // Inside ":not()" the CSS library finds the end of the argument by its last ")".
            if (!negationAllowed && value.find_first_of("()") != std::string::npos) {
                return Fail("a value inside \":not()\" cannot hold \"(\" or \")\"");
            }
            compound += '"' + value + '"';
            SkipSpace();
        }
        if (AtEnd()) {
            return FailAt(open, "unclosed \"[\"");
        }
        if (Peek() != ']') {
            return Fail("unexpected " + Quoted(Peek()) + " in \"[...]\"");
        }
        ++at_;
        compound += ']';
        return true;
    }

    // The CSS library reads "~=" and "|=" as plain substring and prefix tests and never matches
    // "$=", so those are refused rather than matched otherwise than a browser does.
    bool ReadOperator(std::string& compound) {
        const char c = Peek();
        if (c == '=') {
            compound += '=';
            ++at_;
            return true;
        }
        const bool pair = at_ + 1 < text_.size() && text_[at_ + 1] == '=';
        if (pair && (c == '^' || c == '*')) {
            compound += c;
            compound += '=';
            at_ += 2;
            return true;
        }
        if (pair && (c == '~' || c == '|' || c == '$')) {
            return Fail("\"" + std::string(1, c) + "=\" is not supported");
        }
        return Fail("unexpected " + Quoted(c) + " in \"[...]\"");
    }

    bool ReadValue(std::string& value) {
        if (AtEnd()) {
            return Fail("a value is missing");
        }
        const char quote = Peek();
        if (quote != '"' && quote != '\'') {
            value = Name();
            return !value.empty() || Fail("a value is missing");
        }
        const std::size_t open = at_++;
        const std::size_t close = text_.find(quote, at_);
        if (close == std::string_view::npos) {
            return FailAt(open, "unclosed quote");
        }
        value = text_.substr(at_, close - at_);
        // The CSS library reads values in double quotes only, without escapes.
        if (value.find_first_of("\"\\") != std::string::npos) {
            return FailAt(open, "a quoted value cannot hold a double quote or a backslash");
        }
        at_ = close + 1;
        return true;
    }

    // ":not(compound)"; every other pseudo-class or pseudo-element is refused: the position ones
    // make the CSS library count an element's siblings one by one for every element, the others
    // name states or parts of a drawn page that a fetched page has not.
    bool ReadNegation(std::string& compound, bool negationAllowed) {
        const std::size_t colon = at_++;
        if (!AtEnd() && Peek() == ':') {
            ++at_;
            return FailAt(colon, "\"::" + std::string(Name()) + "\" is not supported");
        }
        const std::string name = AsciiLower(Name());
        if (name != "not") {
            return FailAt(colon, "\":" + name + "\" is not supported");
        }
        if (!negationAllowed) {
            return FailAt(colon, "\":not()\" inside \":not()\" is not supported");
        }
        if (AtEnd() || Peek() != '(') {
            return Fail("\":not\" without \"(\"");
        }
        const std::size_t open = at_++;
        SkipSpace();
        compound += ":not(";
        if (!ReadCompound(compound, false)) {
            return false;
        }
        SkipSpace();
        if (AtEnd()) {
            return FailAt(open, "unclosed \"(\"");
        }
        if (Peek() != ')') {
            return Fail("unexpected " + Quoted(Peek()) + " in \":not()\"");
        }
        ++at_;
        compound += ')';
        return true;
    }

    std::string_view Name() {
        const std::size_t start = at_;
        while (!AtEnd() && IsNameByte(Peek())) {
            ++at_;
        }
        return text_.substr(start, at_ - start);
    }

    static bool IsCombinator(char c) { return c == '>' || c == '+' || c == '~'; }

    static Combinator RelationOf(char written) {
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

    // Whether any white space was passed.
    bool SkipSpace() {
        const std::size_t start = at_;
        while (!AtEnd() && IsSpace(Peek())) {
            ++at_;
        }
        return at_ > start;
    }

    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek() const { return text_[at_]; }

    bool Fail(std::string error) { return FailAt(at_, std::move(error)); }
    bool FailAt(std::size_t at, std::string error) {
        error_ = std::move(error);
        errorAt_ = at;
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string error_;
    std::size_t errorAt_ = 0;
};

} // namespace

SelectorList ParseSelectorList(std::string_view text) {
    return SelectorReader(text).Read();
}

std::string SelectorListError(std::string_view text) {
    return ParseSelectorList(text).Error;
}

} // namespace zelmox
