#pragma once
// The two sound switches, kept in "setting.xml" in the writable directory. Callers change the
// fields and then call writeData().
#include <string>
#include <string_view>

#include "engine/base/Singleton.h"
#include "engine/platform/SaveFile.h"

class SettingData {
public:
    // Created with both switches on at the first call, then init() reads the file (or writes it).
    static SettingData* sharedSettingData();
    static void releaseSettingData();
    // Empty until the first sharedSettingData() call.
    static eng::Singleton<SettingData> s_sharedSettingData;

    SettingData();  // the defaults; touches no file

    void init();
    void readData();
    bool writeData() const;  // atomic replace of the file

    std::string toXml() const;
    // Reads the attributes by name from the first element, whatever its name; an absent
    // attribute leaves its field unchanged. False (logged) when the text is not a document.
    bool parseXml(std::string_view text, const std::string& what = "setting.xml");

    static std::string filePath();  // writable directory + "setting.xml"
    // How the file is told good: its checksum and a parse into scratch values.
    static const eng::SaveFormat& saveFormat();

    int effectEnabled = 1;
    int musicEnabled = 1;

    // Calls visit(name, field) for each saved field of d (a SettingData, const or not) by its
    // saved name, in file order: the file's writer and reader and the state dump all go through it.
    template <class Self, class Visitor>
    static void visitFields(Self& d, Visitor&& visit) {
        visit("musicEnabled", d.musicEnabled);
        visit("effectEnabled", d.effectEnabled);
    }
};
