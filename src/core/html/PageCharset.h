#pragma once

#include <string>
#include <string_view>

namespace zelmox {

enum class Charset { Utf8, Windows1252 };

bool IsValidUtf8(std::string_view bytes);
// Where the first byte that starts no valid character stands; npos in valid UTF-8.
std::size_t InvalidUtf8At(std::string_view bytes);

// Every byte read as Windows-1252 (its five unassigned bytes as the C1 controls of the same
// number), written as UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);

// The charset a page is read in when it declares none but UTF-8 or a Latin-1 family name: the
// one its <meta> declares in its first 1024 bytes when that is one of those, else UTF-8 when the
// bytes are valid UTF-8, else Windows-1252. A declared UTF-8 that is not valid UTF-8 is read as
// Windows-1252 too.
Charset PageCharset(std::string_view page);

// Whether the page's <meta> names a charset other than UTF-8 and the Latin-1 family: one that only
// a browser decodes, from the page's own declaration.
bool DeclaresOtherCharset(std::string_view page);

// The page's text as UTF-8, read in the first usable charset of: the one a reply's Content-Type
// header gave (its charset parameter, as written), the one the page's <meta> declares (charset=
// or an http-equiv content type, in its first 1024 bytes); else as PageCharset reads it. Any
// charset the system's converter knows is read; bytes that are not valid in it become U+FFFD.
std::string PageAsUtf8(std::string_view page, std::string_view headerCharset = {});

// The charset parameter of a Content-Type header value ("text/html; charset=ISO-8859-1" gives
// "ISO-8859-1"), as PageAsUtf8 takes it; empty when there is none.
std::string ContentTypeCharset(std::string_view contentType);

// The name a browser is given for the charset: "utf-8" or "windows-1252".
const char* CharsetName(Charset charset);

} // namespace zelmox
