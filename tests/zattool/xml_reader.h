// A strict reader for the XML that zattool writes (its SVG charts): it
// takes a document apart into elements and says where it breaks the rules
// of well-formed XML 1.0 that such a file can break. No DTDs, no
// namespaces resolved, no CDATA: zattool writes none of them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;  // references resolved
    std::vector<XmlElement> children;
    std::string text;  // the character data directly inside, joined
};

// The document's one root element; an empty error when the text is
// well-formed, otherwise what is wrong and where.
struct XmlDocument {
    XmlElement root;
    std::string error;
};

XmlDocument ReadXml(const std::string& text);

// Every element at or below from for which wanted holds, in document order.
std::vector<const XmlElement*> FindElements(const XmlElement& from,
                                            const std::function<bool(const XmlElement&)>& wanted);
// The attribute's value, or "" when the element has none of that name.
std::string AttributeOf(const XmlElement& element, const std::string& name);
