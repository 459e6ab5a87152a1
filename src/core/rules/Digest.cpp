/*
 * Computes MD5 digests through OpenSSL's EVP interface, prints them as hexadecimal text, and
 * applies two scan rules: the digest of the text outside tags and a case-blind keyword search.
 * MD5String and ProcessNonTaggedContent both end in MD5Print, so every digest text they give is 32
 * lower-case digits.
 */
#include "core/rules/Digest.h"

#include <memory>
#include <openssl/evp.h>

namespace zelmox {

struct MD5Stream::Context {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> Handle{EVP_MD_CTX_new(),
                                                                   &EVP_MD_CTX_free};
    // Ok turns false when the context cannot be made or set up, and Add and Finish then leave
    // OpenSSL alone.
    bool Ok = Handle && EVP_DigestInit_ex(Handle.get(), EVP_md5(), nullptr) == 1;
};

MD5Stream::MD5Stream() : context_(std::make_unique<Context>()) {}

MD5Stream::~MD5Stream() = default;

void MD5Stream::Add(std::string_view part) {
    // Once an update fails, the short-circuit skips every later one, so a partial digest is never
    // finished.
    context_->Ok =
        context_->Ok && EVP_DigestUpdate(context_->Handle.get(), part.data(), part.size()) == 1;
}

Digest MD5Stream::Finish() {
    Digest digest{};
    unsigned int length = 0;
    if (context_->Ok) {
        EVP_DigestFinal_ex(context_->Handle.get(), digest.data(), &length);
        // Cleared so that a second Finish or a later Add does nothing. When Ok was already false,
        // the digest comes back as initialised.
        context_->Ok = false;
    }
    return digest;
}

Digest MD5String(std::string_view text) {
    MD5Stream stream;
    stream.Add(text);
    return stream.Finish();
}

std::string MD5Print(const Digest& digest) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (const unsigned char byte : digest) {
        // High half first: the byte 0xa5 prints as "a5".
        text.push_back(hexDigits[byte >> 4]);
        text.push_back(hexDigits[byte & 0x0f]);
    }
    return text;
}

namespace {

// Appends the text without its ">" bytes, which are never kept.
void AppendWithoutClosers(std::string& kept, std::string_view text) {
    for (std::size_t closer = text.find('>'); closer != std::string_view::npos;
         closer = text.find('>')) {
        kept.append(text.substr(0, closer));
        text.remove_prefix(closer + 1);
    }
    kept.append(text);
}

} // namespace

std::string ProcessNonTaggedContent(std::string_view content) {
    // Copied span by span into room reserved once: from each ">" that ends a tag to the next "<".
    std::string kept;
    kept.reserve(content.size());
    // Bytes before the first ">" are never kept. For "x<a>b>c<d>e", the spans after a ">" are
    // "b>c" and "e", which are kept as "bce".
    std::size_t closer = content.find('>');
    while (closer != std::string_view::npos) {
        const std::size_t start = closer + 1;
        const std::size_t opener = content.find('<', start);
        if (opener == std::string_view::npos) {
            AppendWithoutClosers(kept, content.substr(start));
            break;
        }
        AppendWithoutClosers(kept, content.substr(start, opener - start));
        closer = content.find('>', opener + 1);
    }
    return MD5Print(MD5String(kept));
}

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

bool ProcessKeywords(std::string_view content, const std::vector<std::string>& keywords) {
    const std::string text = AsciiUpper(content);
    bool found = false;
    for (const std::string& keyword : keywords) {
        // Empty keywords are skipped, since an empty search would match any content. Both sides
        // are upper-cased, so only ASCII letters fold.
        if (!keyword.empty() && text.find(AsciiUpper(keyword)) != std::string::npos) {
            found = true;
        }
    }
    return found;
}

} // namespace zelmox
