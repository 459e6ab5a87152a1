#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace zelmox {

// Bytes from data files and pages, shown as UTF-8, or as Windows-1252 when they are not valid
// UTF-8.
QString ShowText(std::string_view bytes);

// What the user typed, stored as UTF-8.
std::string StoreText(const QString& text);

// A path or a name longer than a message can show, cut in the middle: its start and its end stay
// (the folder and the file name of a path).
inline constexpr qsizetype LongestShownName = 500;
QString ShortenedName(const QString& name);

// Menu items, tabs and buttons take a single "&" for the mark of their mnemonic letter. A name
// from a list or a path is shown as a caption with its "&" kept as it is.
QString LiteralCaption(const QString& text);
// A caption as shown: "&&" is one "&", a single "&" only marks the letter after it.
QString ShownCaption(const QString& caption);

} // namespace zelmox
