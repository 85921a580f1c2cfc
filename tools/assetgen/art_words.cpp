// The words drawn into the art, in both languages. The generator draws every image that carries
// words twice: in Chinese for the default tree, in English for the "english/" folder that the
// game searches first when it runs in English.
#include <atomic>
#include <map>
#include <string>

#include "tools/assetgen/raster.h"

namespace ag {

namespace {

std::atomic<Lang> s_lang{Lang::Chinese};

// English word → Chinese word. A word missing here is drawn in English in both trees, which the
// asset test catches for every image that carries words.
const std::map<std::string, std::string>& chineseWords() {
  static const std::map<std::string, std::string> words = {
      // buttons
      {"START", "开始"}, {"RETRY", "重试"}, {"LEVELS", "选关"}, {"CONTINUE", "继续"},
      {"RESTART", "重新开始"}, {"GIVE UP", "放弃"}, {"UPGRADE", "升级"}, {"BUY", "购买"},
      {"MORE", "更多"}, {"STORY", "剧情模式"}, {"CHALLENGE", "挑战模式"}, {"ENDLESS", "无尽模式"},
      {"AGAIN", "再来一次"}, {"REVIVE", "复活"}, {"DASH", "冲刺"},
      // titles and banners
      {"RESULTS", "结算"}, {"PAUSED", "暂停"}, {"REVIVE?", "复活？"}, {"SELECT LEVEL", "选择关卡"},
      {"LUCKY DRAW", "幸运抽奖"}, {"MISSION COMPLETE", "任务完成"}, {"MISSION FAILED", "任务失败"},
      {"SPEED UP!", "加速！"}, {"COME BACK!", "快回来！"}, {"TIP", "提示"}, {"NEW", "新"},
      {"FREE", "免费"}, {"FREE DRAW", "免费抽奖"}, {"LEVEL %d", "第 %d 关"},
      {"%s  DRAW", "%s  抽奖"}, {"RUN  JUMP  SLASH", "奔跑  跳跃  斩击"},
      {"KWAFE TEAM", "KWAFE 团队"}, {"presents", "出品"},
      // captions
      {"COINS", "金币"}, {"FIRST CLEAR", "首次通关"}, {"BEST", "最高"}, {"SCORE", "分数"},
      {"KNIFE", "刀"}, {"COINS +", "金币 +"}, {"DAMAGE +", "伤害 +"}, {"NOW", "当前"},
      {"NEXT", "下级"}, {"LEVEL", "等级"}, {"2X JUMP", "二段跳"}, {"HP", "生命"},
      {"MAGNET %", "磁铁 %"}, {"SHIELD s", "护盾 秒"}, {"DASH s", "冲刺 秒"},
      {"SHIELD", "护盾"}, {"COVERS", "护盾"}, {"SPRINTS", "冲刺"},
      // names
      {"LILY", "莉莉"}, {"MIRA", "米拉"}, {"NANA", "娜娜"}, {"KIKO", "琪琪"}, {"RIN", "小凛"},
      {"STEEL", "精钢"}, {"FROST", "寒霜"}, {"EMBER", "余烬"}, {"TIDE", "潮汐"}, {"VIOLET", "紫电"},
      {"CRIMSON", "赤红"}, {"SUNBLADE", "烈阳"},
      // the about box
      {"Run, jump and slash through", "奔跑、跳跃、斩击，"},
      {"soldiers, tanks, jets and bosses.", "冲过士兵、坦克、战机和首领。"},
      {"Tap the button to jump,", "点按钮跳跃，"},
      {"swipe across enemies to cut them.", "划过敌人将其斩断。"},
      {"Made by the kwafe team.", "kwafe 团队出品。"},
  };
  return words;
}

}  // namespace

void setArtLanguage(Lang l) { s_lang = l; }
Lang artLanguage() { return s_lang; }

std::string tr(const std::string& english) {
  if (s_lang == Lang::English) return english;
  const auto& words = chineseWords();
  auto it = words.find(english);
  return it == words.end() ? english : it->second;
}

}  // namespace ag
