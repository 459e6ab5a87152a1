/*
 * Classifies tags by how they shape visible text, each as a stateless switch or test over
 * GumboTag. OpensBlock is derived from EndsLine, so a tag added to EndsLine also opens a block
 * unless it is excluded there.
 */
#include "core/filters/TextLayout.h"

namespace zelmox {

bool HidesText(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_NOSCRIPT:
    // The head is hidden as a whole, so text that lands in it shows nowhere.
    case GUMBO_TAG_HEAD:
        return true;
    default:
        return false;
    }
}

bool EndsLine(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_OL:
    // An option ends a line, so each choice of a list reads on a line of its own.
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_P:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_UL:
        return true;
    default:
        return false;
    }
}

bool OpensBlock(GumboTag tag) {
    // <br> and <hr> end a line but hold nothing, so no block stays open after them and nothing
    // waits for their end.
    return EndsLine(tag) && tag != GUMBO_TAG_BR && tag != GUMBO_TAG_HR;
}

bool IsCell(GumboTag tag) {
    // Only data and header cells; a row ends lines through EndsLine instead.
    return tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH;
}

bool KeepsLineBreaks(GumboTag tag) {
    return tag == GUMBO_TAG_PRE || tag == GUMBO_TAG_TEXTAREA;
}

} // namespace zelmox
