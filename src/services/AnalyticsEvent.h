/*
 * Holds event names as shared constants, so that callers agree on one spelling. AnalyticsManager
 * passes a name on unchanged to both services, which makes the text, not the identifier, the part
 * that must stay stable for the reports. The two can differ: MainscreenScrollnoThx stands for
 * MainScreen_Scroll_NoThx.
 */
#pragma once
// Names of the analytics events the game sends.
#include <string>

// The strings are inline statics, so all source files that include the header share one object for
// each name, with no definition needed elsewhere.
class AnalyticsEvent {
public:
    inline static const std::string MainscreenSetting = "MainscreenSetting";
    inline static const std::string MainscreenRestart = "MainscreenRestart";
    inline static const std::string MainscreenScroll = "MainscreenScroll";
    inline static const std::string MainsreenScrollMulti = "MainScreenScrollMultiple";
    inline static const std::string MainscreenScrollnoThx = "MainScreen_Scroll_NoThx";
    inline static const std::string MainscreenSkin = "MainscreenSkin";
    inline static const std::string MainscreenColorball = "MainscreenColorball";
    inline static const std::string MainscreenMagenet = "MainscreenMagenet";
    inline static const std::string MainScreenCoinball = "MainScreenCoinball";
    inline static const std::string MainsreenCoinBox = "MainScreenCoinBox";
    inline static const std::string MainScreenCoinboxMulti = "MainScreen_Coinbox_Multiple";
    inline static const std::string MainscreenCoinboxNoThx = "MainScreen_Coinbox_NoThx";
    inline static const std::string Skin = "Skin";
    inline static const std::string SkinCoin = "SkinCoin";
    inline static const std::string SkinAd = "SkinAd";
    inline static const std::string GameSkin = "GameSkin";
    inline static const std::string GameSkinCoin = "GameSkinCoin";
    inline static const std::string SkinCancel = "SkinCancel";
    inline static const std::string ResultClear = "resultClear";
    inline static const std::string ResultCancel = "ResultCancel";
    inline static const std::string UserData = "UserData";
};
