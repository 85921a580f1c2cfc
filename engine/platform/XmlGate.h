#pragma once
// Every XML text passes this gate before TinyXML parses it: a size cap, valid UTF-8 and a
// bounded element nesting depth. TinyXML itself has no nesting limit and has had over-reads on
// malformed input, so nothing reaches it unchecked.
#include <memory>
#include <string>
#include <string_view>

#include <tinyxml.h>

namespace eng {

struct XmlGateLimits {
    size_t maxBytes = size_t(16) << 20;
    int maxDepth = 256;
};

// Empty string when text passes; otherwise why it does not.
std::string xmlGateCheck(std::string_view text, const XmlGateLimits& limits = {});

// Gate, then parse from memory. `what` names the source in log messages. Returns null (logged)
// when the gate or the parser rejects the text; a document with a root element otherwise.
std::unique_ptr<TiXmlDocument> parseXml(std::string_view text, const std::string& what,
                                        TiXmlEncoding encoding = TIXML_ENCODING_UNKNOWN,
                                        const XmlGateLimits& limits = {});

// Reads an asset or absolute file through FileUtils and parses it as above.
std::unique_ptr<TiXmlDocument> loadXmlFile(const std::string& name,
                                           TiXmlEncoding encoding = TIXML_ENCODING_UNKNOWN);

}  // namespace eng
