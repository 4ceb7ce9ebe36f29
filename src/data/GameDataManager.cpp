#include "data/GameDataManager.h"

#include <algorithm>

#include "engine/core/Log.h"

using engine::Log;

void GameDataManager::loadAll(const uint8_t* bytes, size_t size) {
    DataInputStream stream(bytes, size);
    while (stream.Available() > 0) {
        int tableId = 0, byteLength = 0, count = 0;
        try {
            tableId = stream.ReadInt();
            byteLength = stream.ReadInt();
            count = stream.ReadInt();
        } catch (const std::exception& e) {
            Log::Error(std::string("loadAll: the data file ends inside a block header (") + e.what() + ")");
            break;
        }
        // A table reads its rows from its own block only: a row count larger than the block runs
        // into the end of the block, never into the next block's header.
        const int blockSize = std::clamp(byteLength, 0, stream.Available());
        DataInputStream block(bytes + (size - stream.Available()), blockSize);
        switch (tableId) {
            case ::t_skinContainer::TableId: t_skinContainer.loadDataFromBin(block, count); break;
            case ::t_backGroundContainer::TableId: t_backGroundContainer.loadDataFromBin(block, count); break;
            case ::t_anythingContainer::TableId: t_anythingContainer.loadDataFromBin(block, count); break;
            default: break;
        }
        if (stream.Skip(byteLength) < byteLength)
            Log::Error("loadAll: block " + std::to_string(tableId) + " says " + std::to_string(byteLength) +
                       " bytes but the data file ends sooner");
    }
    stream.Close();
}
