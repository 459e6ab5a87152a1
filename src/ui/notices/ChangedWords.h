#pragma once

#include "core/list/Watch.h"

#include <QString>
#include <string>

namespace zelmox {

// The first words a change added to a watch's page, as its differences view marks them: the
// inserted words of the visible-text difference of its previous and current copies (narrowed by
// its filters for the visible-text rule), in reading order, joined by single spaces and cut to one
// short line. Empty when the change only took words away, or the copies give no text to compare.
// Reads and compares both copies: for a worker thread.
QString FirstAddedWords(const TWatch& watch, const std::string& before, const std::string& after);

} // namespace zelmox
