// A small pull scanner for the XML parts of an .xlsx, several times faster than
// QXmlStreamReader on them and with memory bounded whatever the part holds: it keeps no stack
// of open elements, refuses nesting deeper than kMaxXmlDepth and elements with more than
// kMaxXmlAttributes attributes. It takes well-formed UTF-8 XML as spreadsheet programs write
// it: elements, attributes, character and the five predefined entity references, CDATA,
// comments and processing instructions. A document type declaration is refused (no entity
// definitions, so no entity expansion). Names are compared by their local part, without a
// namespace prefix.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace workbook {

// Spreadsheet parts nest a dozen levels at most.
inline constexpr int kMaxXmlDepth = 64;
// The elements of spreadsheet parts carry a few dozen attributes at most.
inline constexpr int kMaxXmlAttributes = 256;

class XmlScanner {
public:
    enum Token { StartElement, EndElement, Text, End, Error };

    explicit XmlScanner(const QByteArray &xml);

    // The next token. A self-closing element gives StartElement, then EndElement. Once End or
    // Error is returned, every further call returns it again.
    Token Next();

    // The local name of the current start or end element.
    std::string_view Name() const { return name_; }
    // The raw value of an attribute of the current start element, by local name; `found`
    // tells a missing attribute from an empty one.
    std::string_view Attribute(std::string_view localName, bool *found = nullptr) const;
    // The same, for an attribute with a namespace prefix only ("r:id", not "id").
    std::string_view PrefixedAttribute(std::string_view localName, bool *found = nullptr) const;
    // The decoded value of an attribute (with `prefixed`, of one with a namespace prefix only),
    // empty when it is missing or malformed.
    QString AttributeText(std::string_view localName, bool prefixed = false);
    // The decoded text of the current Text token.
    QString TextValue();
    // Reads to the end of the current start element and gives the text of its own and nested
    // elements' text, like QXmlStreamReader::readElementText(IncludeChildElements).
    QString ElementText();
    // The same text as UTF-8 bytes, in `out`; false on malformed input.
    bool ElementTextUtf8(std::string &out);
    // Skips to the end of the current start element.
    void SkipElement();

    bool HasError() const { return token_ == Error; }
    // The nesting depth: 1 inside the root element.
    int Depth() const { return depth_; }

private:
    Token Fail() { return token_ = Error; }
    bool ParseName(std::string_view &qualified);
    static std::string_view LocalPart(std::string_view qualified);
    bool AppendDecoded(std::string_view raw, std::string &out);

    const char *p_;
    const char *end_;
    Token token_ = Text;
    bool pendingEnd_ = false;
    bool cdata_ = false;
    int depth_ = 0;
    bool sawRoot_ = false;
    std::string_view name_;
    std::string_view text_;
    std::vector<std::pair<std::string_view, std::string_view>> attributes_;
    std::string buffer_;
};

// Parses the digits of an attribute or element value as a non-negative integer below
// 2^31; false for anything else.
bool ParseIndex(std::string_view digits, int &value);

} // namespace workbook
