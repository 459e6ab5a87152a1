#include "core/html/ShownTitle.h"

#include "core/base/LineText.h"

#include <gumbo.h>
#include <memory>

namespace zelmox {

namespace {

// The longest named reference ("&CounterClockwiseContourIntegral;") is 33 bytes; a title cut
// past this many bytes for each wanted character still gives all of them.
constexpr std::size_t MostBytesPerCharacter = 40;

struct OutputFree {
    void operator()(GumboOutput* output) const {
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
};

const GumboNode* ChildElement(const GumboNode* parent, GumboTag tag) {
    if (parent == nullptr || parent->type != GUMBO_NODE_ELEMENT) {
        return nullptr;
    }
    const GumboVector& children = parent->v.element.children;
    for (unsigned int i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag) {
            return child;
        }
    }
    return nullptr;
}

} // namespace

std::string ShownTitle(std::string_view written, std::size_t maxCharacters) {
    // The title's contents are escapable raw text: the parser decodes their references and reads
    // no tag in them but the title's own end. It would read a control character as U+FFFD; a
    // label shows it as a space.
    std::string page = "<title>";
    page += ControlsToSpaces(written.substr(0, maxCharacters * MostBytesPerCharacter));
    page += "</title>";
    const std::unique_ptr<GumboOutput, OutputFree> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size()));
    const GumboNode* title =
        ChildElement(ChildElement(output->root, GUMBO_TAG_HEAD), GUMBO_TAG_TITLE);
    if (title == nullptr || title->v.element.children.length == 0) {
        return {};
    }
    const auto* text = static_cast<const GumboNode*>(title->v.element.children.data[0]);
    return text->type == GUMBO_NODE_TEXT ? std::string(text->v.text.text) : std::string();
}

} // namespace zelmox
