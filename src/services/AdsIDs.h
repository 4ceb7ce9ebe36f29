#pragma once
// Ad placement names and the remote-configuration keys of the ad chances.
#include <string>

class AdsIDs {
public:
    inline static const std::string InterstitialID = "DefaultInterstitial";
    inline static const std::string BannerID = "DefaultBanner";
    inline static const std::string RewardedID = "DefaultRewardedVideo";
    inline static const std::string RewardedID2 = "Turn_Complete";

    // Remote-configuration keys: whole-percent chances of an interstitial.
    inline static const std::string Ball50Probability = "Ball50AdProbability";
    inline static const std::string PlayerLevelUpProbability = "PlayerLevelUpAdProbability";
    inline static const std::string CancelClearProbability = "CancelClearProbability";
    inline static const std::string LuckyNoThanksProbability = "LuckyNoThanksProbability";

    inline static const std::string AdScene_reward_spin = "reward_spin";
    inline static const std::string AdScene_reward_shopcoin = "reward_shopcoin";
    inline static const std::string AdScene_reward_clear = "reward_clear";
    inline static const std::string AdScene_reward_ball = "reward_ball";
    inline static const std::string AdScene_reward_magnet = "reward_magnet";
    inline static const std::string AdScene_inters_50balls = "inters_50balls";
    // The space is part of the placement name the ad account knows.
    inline static const std::string AdScene_inters_levelup = "inters_level up";
    inline static const std::string AdScene_inters_clear = "inters_clear";
    inline static const std::string AdScene_inters_nomorecoin = "inters_nomorecoin";
    inline static const std::string AdScene_inters_failclear = "inters_failclear";
};
