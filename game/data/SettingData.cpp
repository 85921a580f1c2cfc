/*
 * Loads, checks and saves the two sound switches as attributes of one small XML element. The first
 * access to the shared object runs init, which reads the file through the save-file layer and
 * writes it when only defaults are available. Writer and reader both go through visitFields, so a
 * saved name cannot differ between them.
 */
#include "game/data/SettingData.h"

#include <tinyxml.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SaveFile.h"
#include "engine/platform/XmlGate.h"
#include "game/data/DataText.h"

eng::Singleton<SettingData> SettingData::s_sharedSettingData;

SettingData* SettingData::sharedSettingData() {
    // Created on the engine thread; lives for the process.
    return s_sharedSettingData.get([] {
        auto* d = new SettingData();
        d->init();
        return d;
    });
}

void SettingData::releaseSettingData() { s_sharedSettingData.release(); }

SettingData::SettingData() = default;

void SettingData::init() { readData(); }

std::string SettingData::filePath() { return eng::FileUtils::instance().getWritablePath() + "setting.xml"; }

// The document takes ownership of each linked node, so nothing is deleted here. A field added to
// visitFields is written without a change to this function.
std::string SettingData::toXml() const {
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    doc.LinkEndChild(new TiXmlComment("shoppingRecord"));
    auto* e = new TiXmlElement("shoppingRecord");
    visitFields(*this, [e](const char* name, int value) { e->SetAttribute(name, value); });
    doc.LinkEndChild(e);
    return printSaveXml(doc);
}

// The check parses into a scratch object, so testing a candidate text cannot alter the live
// switches.
const eng::SaveFormat& SettingData::saveFormat() {
    static const eng::SaveFormat format{"SettingData", eng::kXmlChecksumAt, [](std::string_view text) {
                                            SettingData scratch;
                                            return scratch.parseXml(text);
                                        }};
    return format;
}

bool SettingData::writeData() const { return eng::writeSaveFile(filePath(), toXml(), saveFormat()); }

void SettingData::readData() {
    eng::log("SettingData::readData()");
    const std::string path = filePath();
    const eng::SaveLoad got = eng::loadSaveFile(path, saveFormat(), [&](std::string_view text) { return parseXml(text, path); });
    // Only the defaults result is written back, which creates the file at a first start.
    if (got == eng::SaveLoad::Defaults) writeData();
}

bool SettingData::parseXml(std::string_view text, const std::string& what) {
    // The text is parsed completely before a field is touched, so a failure leaves both switches
    // as they were.
    auto doc = eng::parseXml(text, what);
    if (!doc) {
        eng::logError("SettingData: %s is not a settings file, keeping the current values", what.c_str());
        return false;
    }
    const TiXmlElement* e = doc->RootElement();
    // A stored "5" becomes 1.
    visitFields(*this, [e](const char* name, int& field) {
        // A switch is off or on: any other number counts as on.
        if (const char* v = e->Attribute(name)) field = dataTextToInt(v) != 0 ? 1 : 0;
    });
    return true;
}
