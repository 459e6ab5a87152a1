#pragma once

#include "core/filters/SelectorList.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zelmox {

// Reads a selector list left to right, once, as CSS tokenizes it: names and strings with their
// escapes, An+B, the arguments of the pseudo-classes that take selectors. Nesting is bounded by
// MaxSelectorNesting and the whole list by MaxSelectorListLength and MaxCompounds.
class SelectorReader {
public:
    explicit SelectorReader(std::string_view text) : text_(text) {}

    SelectorList Read();

private:
    bool ReadList(std::vector<ComplexSelector>& selectors, std::size_t nesting, bool relative);
    bool ReadComplex(ComplexSelector& selector, std::size_t nesting, bool relative);
    bool ReadCompound(CompoundSelector& compound, std::size_t nesting);
    bool ReadAttribute(CompoundSelector& compound);
    bool ReadOperator(AttributeOperator& op);
    bool ReadValue(std::string& value);
    bool ReadPseudoClass(CompoundSelector& compound, std::size_t nesting);
    bool ReadArguments(PseudoClassTest& test, std::string_view name, std::size_t open,
                       std::size_t nesting);
    bool ReadPosition(PositionRule& rule);
    long ReadNumber();

    // A CSS identifier with its escapes decoded; empty when none starts here.
    std::string Identifier();
    // Letters, digits, "-", "_", bytes past ASCII and escapes, as after "#" or in a bare value.
    std::string NameCharacters();
    bool StartsIdentifier() const;
    bool StartsEscape(std::size_t at) const;
    void AppendEscape(std::string& out);

    // Whether any white space was passed.
    bool SkipSpace();
    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek() const { return text_[at_]; }
    bool PeekIs(char c) const { return !AtEnd() && Peek() == c; }
    std::string Unexpected() const;

    bool Fail(std::string error) { return FailAt(at_, std::move(error)); }
    bool FailAt(std::size_t at, std::string error);

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t compounds_ = 0;
    bool insideHas_ = false;
    std::string error_;
    std::size_t errorAt_ = 0;
};

} // namespace zelmox
