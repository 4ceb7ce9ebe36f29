#pragma once
// The configuration tables read from the data file "Data/data": ball skins, backgrounds and free-form
// entries, each a block of big-endian rows. Read-only once loaded.
#include <cstdint>
#include <string>
#include <vector>

#include "data/t_anythingBean.h"
#include "data/t_backGroundBean.h"
#include "data/t_skinBean.h"
#include "framework/SingletonTemplate.h"

class GameDataManager : public SingletonTemplate<GameDataManager> {
public:
    static GameDataManager* Instance() { return Singleton(); }

    ::t_anythingContainer t_anythingContainer;
    ::t_skinContainer t_skinContainer;
    ::t_backGroundContainer t_backGroundContainer;

    // Reads every block of the file. A table that stops early is logged; reading goes on with the next
    // block, found by the block's byte length.
    void loadAll(const uint8_t* bytes, size_t size);
    void loadAll(const std::vector<uint8_t>& bytes) { loadAll(bytes.data(), bytes.size()); }
};

enum class LanguageType { EN = 0, CH = 1 };

class GameDataManagerExtension {
public:
    inline static std::string curLaung = "cn";
    // Localised texts are not part of the tables yet: every id reads as the empty string.
    static std::string getLanguage(const GameDataManager& manager, int textId) { return ""; }
};
