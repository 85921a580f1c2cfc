/*
 * Turns language XML into key and text pairs: readLangueFile fetches the asset's text and
 * parseLangueText walks the root's direct children. Either step can fail, and both do so before
 * the table is touched.
 */
#include "game/frame/LangueFile.h"

#include "engine/base/Log.h"
#include "engine/platform/XmlGate.h"
#include "game/data/DataText.h"

bool readLangueFile(const std::string& assetName, TiXmlEncoding enc,
                    std::map<std::string, std::string>& table) {
    auto text = readDataFile(assetName, "readLangueFile");
    if (!text) return false;
    return parseLangueText(*text, assetName, enc, table);
}

bool parseLangueText(std::string_view text, const std::string& what, TiXmlEncoding enc,
                     std::map<std::string, std::string>& table) {
    auto doc = eng::parseXml(text, what, enc);
    if (!doc) {
        eng::logError("readLangueFile: %s is not readable, no texts taken from it", what.c_str());
        return false;
    }
    for (const TiXmlElement* e = doc->RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* value = e->GetText();
        // GetText is null for an empty element and for one that starts with a nested element.
        table.emplace(e->ValueStr(), value ? value : "default");
    }
    return true;
}
