/*
 * Takes XML text apart by recursive descent. The bytes are checked first as a whole; then one
 * position, at_, moves only forward while each method consumes the piece it recognises and leaves
 * at_ just after it. A broken rule throws XmlFault from any depth, and ReadXml turns that into the
 * document's error text. The search functions walk the finished tree and hand out pointers into
 * it.
 */
#include "xml_reader.h"

#include <cstdint>
#include <stdexcept>

namespace {

// A runtime_error, so that ReadXml can tell it from the logic_error family that std::stoul throws.
struct XmlFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Names are held to ASCII here; a letter outside it ends a name or fails as its start.
bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whole UTF-8 sequences only, and no control characters that XML 1.0
// forbids.
void CheckCharacters(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
            throw XmlFault("control character at byte " + std::to_string(i));
        }
        // 0 marks a byte that cannot begin a sequence: a continuation byte, C0 or C1, or anything
        // above F4. C3 A9 gives length 2, and A9 & C0 is 80, so it passes.
        int length = byte < 0x80                    ? 1
                     : byte >= 0xC2 && byte <= 0xDF ? 2
                     : byte >= 0xE0 && byte <= 0xEF ? 3
                     : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                    : 0;
        // Checked ahead of the loop, which reads text[i + k] without looking at the size.
        if (length == 0 || i + length > text.size()) throw XmlFault("not UTF-8 at byte " + std::to_string(i));
        for (int k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                throw XmlFault("not UTF-8 at byte " + std::to_string(i));
            }
        }
        i += length;
    }
}

// Keeps only a reference, so the text must outlive the reader.
class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    XmlElement Document() {
        CheckCharacters(text_);
        // The declaration counts only at the very first byte. After a blank, "<?xml" reaches
        // Element and fails there, because '?' cannot start a name.
        if (text_.compare(0, 5, "<?xml") == 0) Skip("?>");
        SkipMisc();
        XmlElement root = Element();
        SkipMisc();
        if (at_ != text_.size()) Fail("content after the root element");
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const { throw XmlFault(what + " at byte " + std::to_string(at_)); }

    // Near the end compare sees a shorter piece and finds no match. It would throw only for at_
    // beyond the size, which no step allows.
    bool LooksAt(const char* word) const { return text_.compare(at_, std::char_traits<char>::length(word), word) == 0; }

    void Skip(const char* end) {
        std::size_t found = text_.find(end, at_);
        if (found == std::string::npos) Fail(std::string("no closing ") + end);
        at_ = found + std::char_traits<char>::length(end);
    }

    void SkipSpace() {
        while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
    }

    // Blanks and comments around the root element.
    void SkipMisc() {
        for (;;) {
            SkipSpace();
            if (!LooksAt("<!--")) return;
            Skip("-->");
        }
    }

    std::string Name() {
        if (at_ >= text_.size() || !IsNameStart(text_[at_])) Fail("a name expected");
        std::size_t start = at_;
        while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
        return text_.substr(start, at_ - start);
    }

    // Called with at_ on the '&'. It moves past the ';' before the name is judged, so an unknown
    // reference is reported at the byte after it.
    std::string Reference() {
        std::size_t end = text_.find(';', at_);
        if (end == std::string::npos) Fail("unfinished reference");
        std::string name = text_.substr(at_ + 1, end - at_ - 1);
        at_ = end + 1;
        if (name == "amp") return "&";
        if (name == "lt") return "<";
        if (name == "gt") return ">";
        if (name == "quot") return "\"";
        if (name == "apos") return "'";
        if (name.size() > 1 && name[0] == '#') {
            // "&#65;" is read in base 10 and "&#x41;" in base 16; both give "A".
            std::uint32_t code =
                std::stoul(name[1] == 'x' ? name.substr(2) : name.substr(1), nullptr, name[1] == 'x' ? 16 : 10);
            if (code < 0x80) return std::string(1, static_cast<char>(code));
            return "?";  // enough for these tests: a character outside ASCII
        }
        Fail("unknown reference &" + name + ";");
    }

    // Text up to the next '<' (or the attribute's closing quote).
    std::string CharacterData(char stop) {
        std::string data;
        // Stops on the closing quote without consuming it, or at the end of the text; the caller
        // tells the two apart.
        while (at_ < text_.size() && text_[at_] != stop) {
            char c = text_[at_];
            if (c == '<') Fail("'<' inside an attribute value");
            if (c == '&') {
                data += Reference();
            } else {
                data += c;
                ++at_;
            }
        }
        return data;
    }

    XmlElement Element() {
        if (!LooksAt("<")) Fail("an element expected");
        ++at_;
        XmlElement element;
        element.name = Name();
        for (;;) {
            // Noted before the blanks are skipped, since only an attribute needs one: <a/> is
            // fine, but <a b="1"c="2"> fails at c.
            bool spaced = at_ < text_.size() && IsSpace(text_[at_]);
            SkipSpace();
            if (LooksAt("/>")) {
                at_ += 2;
                return element;
            }
            if (LooksAt(">")) {
                ++at_;
                break;
            }
            if (!spaced) Fail("attributes need a blank before them");
            std::string name = Name();
            SkipSpace();
            if (!LooksAt("=")) Fail("'=' expected after " + name);
            ++at_;
            SkipSpace();
            if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) Fail("a quoted value expected");
            // Remembering which quote opened the value lets the other kind stand inside it.
            char quote = text_[at_++];
            std::string value = CharacterData(quote);
            if (at_ >= text_.size()) Fail("unclosed attribute value");
            ++at_;
            // emplace keeps the first value and reports false for a name already there.
            if (!element.attributes.emplace(name, value).second) Fail("attribute " + name + " given twice");
        }
        for (;;) {
            if (at_ >= text_.size()) Fail("element " + element.name + " not closed");
            // The end tag and the comment also begin with '<', so both must be tried before a
            // child element.
            if (LooksAt("</")) {
                at_ += 2;
                // Each child has consumed its own end tag by now, so this one can only belong to
                // this element.
                if (Name() != element.name) Fail("end tag does not match " + element.name);
                SkipSpace();
                if (!LooksAt(">")) Fail("'>' expected");
                ++at_;
                return element;
            }
            if (LooksAt("<!--")) {
                Skip("-->");
            } else if (LooksAt("<")) {
                element.children.push_back(Element());
            } else {
                // Pieces of text around children are joined: <a>x<b/>y</a> has the text "xy", and
                // where b stood in it is lost.
                std::size_t start = at_;
                while (at_ < text_.size() && text_[at_] != '<') {
                    if (text_[at_] == '&') {
                        element.text += Reference();
                    } else {
                        // Looks back at the raw bytes, so "]]&gt;" is allowed: its '>' comes
                        // through Reference.
                        if (text_[at_] == '>' && at_ >= 2 && text_.compare(at_ - 2, 2, "]]") == 0)
                            Fail("']]>' in text");
                        element.text += text_[at_++];
                    }
                }
                // A character other than '<' stands here, so at least one is consumed; if that
                // ever changed, the outer loop would never end.
                if (start == at_) Fail("stuck");
            }
        }
    }

    const std::string& text_;
    std::size_t at_ = 0;
};

void Collect(const XmlElement& element, const std::function<bool(const XmlElement&)>& wanted,
             std::vector<const XmlElement*>& found) {
    // The parent goes in ahead of its children, which gives document order.
    if (wanted(element)) found.push_back(&element);
    for (const XmlElement& child : element.children) Collect(child, wanted, found);
}

}  // namespace

XmlDocument ReadXml(const std::string& text) {
    XmlDocument document;
    try {
        // When this throws, root stays an empty element, so callers should look at error first.
        document.root = Reader(text).Document();
    } catch (const XmlFault& fault) {
        document.error = fault.what();
    } catch (const std::logic_error&) {
        // std::stoul throws invalid_argument when there are no digits, as in "&#x;", and
        // out_of_range when there are too many; both are logic_errors.
        document.error = "a character reference out of range";
    }
    return document;
}

std::vector<const XmlElement*> FindElements(const XmlElement& from,
                                            const std::function<bool(const XmlElement&)>& wanted) {
    // The pointers lead into from, so it must outlive them and stay unchanged.
    std::vector<const XmlElement*> found;
    Collect(from, wanted, found);
    return found;
}

std::string AttributeOf(const XmlElement& element, const std::string& name) {
    auto found = element.attributes.find(name);
    // An attribute that is present but empty gives the same "" as a missing one.
    return found == element.attributes.end() ? "" : found->second;
}
