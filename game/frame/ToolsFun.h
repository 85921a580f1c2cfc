#pragma once
// What every screen shares and must load once: the scene size, the language tables, the lottery's
// widget tree, the monster action time, and two small numeric helpers.
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"
#include "engine/base/Types.h"
#include "engine/core/Node.h"
#include "engine/effects/UIWidget.h"
#include "game/frame/StringKey.h"

class ToolsFun : public eng::Node {
public:
    static ToolsFun* sharedTools();
    static void releaseTools();
    // The frame sheets the tools load when they are made, shared by every later screen.
    static const std::vector<std::string>& sharedSheets();

    eng::Size getSceneSize() const { return sceneSize_; }
    // Static: the contact pass compares off the engine thread, without the singleton.
    static bool floatEquals(float a, float b);
    float getAngleByPos(const eng::Vec2& p) const;

    // The lottery's widget tree, loaded at construction; the same object every call.
    eng::UIWidget* getGambleWidget() const { return gambleWidget_.get(); }

    float getActionTime() const;
    void subActionTime(float dt);

    std::string getLangueValue(SK::StringKey key) const;
    void readLangueValue();

    static eng::Singleton<ToolsFun> m_singleObject;

private:
    ToolsFun();
    void readChinesValue();
    void readEnglishValue();

    eng::Size sceneSize_;
    std::map<std::string, std::string> english_;
    std::map<std::string, std::string> chinese_;
    eng::RefPtr<eng::UIWidget> gambleWidget_;
    float actionTime_ = 1.5f;
};

std::string gLgeValue(SK::StringKey key);
// A printf pattern with up to two integers ("monster%d_%d.png"); a pattern taking one ignores b.
std::string formatInts(const char* pattern, int a, int b = 0);
// The design screen's size (ToolsFun::getSceneSize).
eng::Size sceneSize();

// The language the game shows, chosen by the host before start-up. Chinese is the fixed code
// "CHINES" and the default asset tree; English is any other code ("ENGLISH") and the images of the
// "english/" folder in place of the default ones, so texts and art always agree.
enum class GameLanguage { Chinese, English };
void setGameLanguage(GameLanguage language);
GameLanguage gameLanguage();
// The code the text lookup compares with "CHINES".
const std::string& languageCode();
