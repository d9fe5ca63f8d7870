/*
 * Walks through an XML part held in memory and hands it out token by token. Next moves p_ towards
 * end_ and leaves the name, attributes and raw text in members as views into the caller's bytes,
 * so the array given to the constructor must outlive the scanner unchanged. References stay
 * undecoded until a caller asks for text, which then runs through AppendDecoded. A failure in Next
 * sticks in token_. ElementText, ElementTextUtf8 and SkipElement are called right after a
 * StartElement and read through its end tag.
 */
#include "XmlScanner.h"

#include <cstring>

namespace workbook {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The characters that end a name, by byte.
struct NameEnds {
    bool ends[256] = {};
    constexpr NameEnds() {
        for (unsigned char c : {' ', '\t', '\n', '\r', '>', '/', '=', '<', '"', '\''})
            ends[c] = true;
    }
};
// Built at compile time, so the test for a name character is one table lookup.
constexpr NameEnds kNameEnds;

bool IsNameChar(char c) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from becoming negative indexes where
    // char is signed.
    return !kNameEnds.ends[static_cast<unsigned char>(c)];
}

const char *Find(const char *from, const char *end, std::string_view what) {
    const std::string_view hay(from, size_t(end - from));
    const size_t at = hay.find(what);
    return at == std::string_view::npos ? nullptr : from + at;
}

// Expects a code point up to 0x10FFFF that is no surrogate; AppendDecoded checks this first.
// U+4E2D takes the three-byte branch and gives E4 B8 AD.
void AppendUtf8(char32_t c, std::string &out) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

bool ParseIndex(std::string_view digits, int &value) {
    // Ten digits are enough for 2147483647 and cannot overflow the long long below; longer input
    // is refused even when it is only leading zeros.
    if (digits.empty() || digits.size() > 10)
        return false;
    long long v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    // 2147483647 passes, 2147483648 does not. On failure value keeps what it held.
    if (v > 0x7FFFFFFF)
        return false;
    value = int(v);
    return true;
}

XmlScanner::XmlScanner(const QByteArray &xml)
    : p_(xml.constData()), end_(xml.constData() + xml.size()) {
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0)
        p_ += 3; // byte order mark
}

std::string_view XmlScanner::LocalPart(std::string_view qualified) {
    const size_t colon = qualified.rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// Leaves p_ on the first byte after the name, and fails when there is no name at all.
bool XmlScanner::ParseName(std::string_view &qualified) {
    const char *start = p_;
    while (p_ < end_ && IsNameChar(*p_))
        ++p_;
    qualified = std::string_view(start, size_t(p_ - start));
    return !qualified.empty();
}

XmlScanner::Token XmlScanner::Next() {
    if (token_ == End || token_ == Error)
        return token_;
    // The second half of a self-closing element: no input is read, and name_ still holds the name
    // from its start tag.
    if (pendingEnd_) {
        pendingEnd_ = false;
        --depth_;
        return token_ = EndElement;
    }
    for (;;) {
        if (p_ >= end_) {
            // Input that ends inside an open element, or without any root element, is an error and
            // not an End.
            if (depth_ != 0 || !sawRoot_)
                return Fail();
            return token_ = End;
        }
        // Text runs up to the next tag and is handed out raw, so white space between elements also
        // arrives as Text tokens.
        if (*p_ != '<') {
            const char *start = p_;
            const void *lt = std::memchr(p_, '<', size_t(end_ - p_));
            p_ = lt ? static_cast<const char *>(lt) : end_;
            text_ = std::string_view(start, size_t(p_ - start));
            cdata_ = false;
            return token_ = Text;
        }
        const std::string_view rest(p_, size_t(end_ - p_));
        // A '<' as the last byte gives '\0' here, falls through to the start tag code and fails
        // there for want of a name.
        const char next = rest.size() > 1 ? rest[1] : '\0';
        if (next == '?') {
            const char *close = Find(p_ + 2, end_, "?>");
            if (!close)
                return Fail();
            p_ = close + 2;
            continue;
        }
        if (next == '!') {
            if (rest.starts_with("<!--")) {
                // The search starts behind the opening four characters, so that "<!-->" does not
                // count as its own end.
                const char *close = Find(p_ + 4, end_, "-->");
                if (!close)
                    return Fail();
                p_ = close + 3;
                continue;
            }
            if (rest.starts_with("<![CDATA[")) {
                const char *start = p_ + 9;
                const char *close = Find(start, end_, "]]>");
                if (!close || depth_ == 0)
                    return Fail();
                text_ = std::string_view(start, size_t(close - start));
                p_ = close + 3;
                cdata_ = true;
                return token_ = Text;
            }
            return Fail(); // a document type declaration
        }
        // Open elements are only counted, so an end tag at depth 0 is refused here.
        if (next == '/') {
            p_ += 2;
            std::string_view qualified;
            if (!ParseName(qualified))
                return Fail();
            while (p_ < end_ && IsSpace(*p_))
                ++p_;
            if (p_ >= end_ || *p_ != '>' || depth_ == 0)
                return Fail();
            ++p_;
            name_ = LocalPart(qualified);
            --depth_;
            return token_ = EndElement;
        }
        ++p_;
        std::string_view qualified;
        if (!ParseName(qualified))
            return Fail();
        if (depth_ == 0 && sawRoot_)
            return Fail(); // a second root element
        name_ = LocalPart(qualified);
        attributes_.clear();
        for (;;) {
            while (p_ < end_ && IsSpace(*p_))
                ++p_;
            if (p_ >= end_)
                return Fail();
            if (*p_ == '>') {
                ++p_;
                break;
            }
            if (*p_ == '/') {
                if (p_ + 1 >= end_ || p_[1] != '>')
                    return Fail();
                p_ += 2;
                // The end token is owed to the next call; depth_ still rises below and falls again
                // there.
                pendingEnd_ = true;
                break;
            }
            std::string_view attrName;
            if (!ParseName(attrName))
                return Fail();
            while (p_ < end_ && IsSpace(*p_))
                ++p_;
            if (p_ >= end_ || *p_ != '=')
                return Fail();
            ++p_;
            while (p_ < end_ && IsSpace(*p_))
                ++p_;
            if (p_ >= end_ || (*p_ != '"' && *p_ != '\''))
                return Fail();
            const char quote = *p_++;
            // The value ends only at the same kind of quote that opened it, so "it's" in double
            // quotes stays whole.
            const void *close = std::memchr(p_, quote, size_t(end_ - p_));
            if (!close)
                return Fail();
            const char *valueEnd = static_cast<const char *>(close);
            // Namespace declarations are neither stored nor counted towards the attribute limit.
            if (!attrName.starts_with("xmlns")) {
                if (attributes_.size() >= size_t(kMaxXmlAttributes))
                    return Fail();
                attributes_.emplace_back(attrName, std::string_view(p_, size_t(valueEnd - p_)));
            }
            p_ = valueEnd + 1;
        }
        // Checked before counting up: the 64th nested element is accepted, the 65th refused.
        if (depth_ >= kMaxXmlDepth)
            return Fail();
        ++depth_;
        sawRoot_ = true;
        return token_ = StartElement;
    }
}

std::string_view XmlScanner::Attribute(std::string_view localName, bool *found) const {
    // The first match in document order wins.
    for (const auto &[name, value] : attributes_) {
        if (LocalPart(name) == localName) {
            if (found)
                *found = true;
            return value;
        }
    }
    if (found)
        *found = false;
    return {};
}

std::string_view XmlScanner::PrefixedAttribute(std::string_view localName, bool *found) const {
    for (const auto &[name, value] : attributes_) {
        // A longer name with the same local part must carry a prefix: "r:id" has 4 characters
        // against 2 for "id", while a plain "id" is not longer and is passed over.
        if (name.size() > localName.size() && LocalPart(name) == localName) {
            if (found)
                *found = true;
            return value;
        }
    }
    if (found)
        *found = false;
    return {};
}

QString XmlScanner::AttributeText(std::string_view localName, bool prefixed) {
    // Literal white space in an attribute value reads as spaces.
    std::string raw(prefixed ? PrefixedAttribute(localName) : Attribute(localName));
    // Done before decoding, so that a line break written as "&#10;" survives as a line break.
    for (char &c : raw)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    buffer_.clear();
    if (!AppendDecoded(raw, buffer_))
        return QString();
    return QString::fromUtf8(buffer_.data(), qsizetype(buffer_.size()));
}

// Decodes in a single pass, so "&amp;lt;" becomes "&lt;" and is not decoded again. On false, out
// may already hold the part before the bad reference.
bool XmlScanner::AppendDecoded(std::string_view raw, std::string &out) {
    size_t i = 0;
    while (i < raw.size()) {
        const size_t amp = raw.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(i));
            break;
        }
        out.append(raw.substr(i, amp - i));
        const size_t semi = raw.find(';', amp);
        // The longest usual form, "&#x10FFFF;", has its semicolon 9 after the ampersand; the limit
        // leaves room for a few leading zeros.
        if (semi == std::string_view::npos || semi - amp > 12)
            return false;
        const std::string_view ref = raw.substr(amp + 1, semi - amp - 1);
        if (ref == "lt") {
            out += '<';
        } else if (ref == "gt") {
            out += '>';
        } else if (ref == "amp") {
            out += '&';
        } else if (ref == "quot") {
            out += '"';
        } else if (ref == "apos") {
            out += '\'';
        } else if (ref.size() >= 2 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            if (digits.empty())
                return false;
            char32_t c = 0;
            for (char d : digits) {
                int v;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    v = d - 'A' + 10;
                else
                    return false;
                c = c * (hex ? 16 : 10) + char32_t(v);
                // Checked after each digit, which also keeps the next multiplication by 16 within
                // 32 bits.
                if (c > 0x10FFFF)
                    return false;
            }
            // Zero and the surrogate range are no characters that UTF-8 text may carry.
            if (c == 0 || (c >= 0xD800 && c <= 0xDFFF))
                return false;
            AppendUtf8(c, out);
        } else {
            return false;
        }
        i = semi + 1;
    }
    return true;
}

QString XmlScanner::TextValue() {
    // In CDATA an ampersand stands for itself, and text without one needs no decoding, so both
    // skip the buffer.
    if (cdata_ || text_.find('&') == std::string_view::npos)
        return QString::fromUtf8(text_.data(), qsizetype(text_.size()));
    buffer_.clear();
    if (!AppendDecoded(text_, buffer_)) {
        // Puts the scanner into the error state, so that HasError tells malformed text from empty
        // text.
        Fail();
        return QString();
    }
    return QString::fromUtf8(buffer_.data(), qsizetype(buffer_.size()));
}

bool XmlScanner::ElementTextUtf8(std::string &out) {
    out.clear();
    // The start tag has already been read, hence depth 1. A self-closing element gives its
    // EndElement at once and leaves out empty.
    for (int depth = 1; depth > 0;) {
        switch (Next()) {
        case StartElement:
            ++depth;
            break;
        case EndElement:
            --depth;
            break;
        case Text:
            if (cdata_)
                out.append(text_);
            else if (!AppendDecoded(text_, out))
                return Fail(), false;
            break;
        default:
            return false;
        }
    }
    return true;
}

QString XmlScanner::ElementText() {
    std::string utf8;
    if (!ElementTextUtf8(utf8))
        return QString();
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Stops early at End or Error, so callers learn of a failure from HasError. References in the
// skipped text are not decoded or checked.
void XmlScanner::SkipElement() {
    for (int depth = 1; depth > 0;) {
        switch (Next()) {
        case StartElement:
            ++depth;
            break;
        case EndElement:
            --depth;
            break;
        case Text:
            break;
        default:
            return;
        }
    }
}

} // namespace workbook
