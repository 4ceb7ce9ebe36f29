#include "data/GameDataManager.h"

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
        stream.Mark(byteLength);
        switch (tableId) {
            case ::t_skinContainer::TableId:
                t_skinContainer.loadDataFromBin(stream, count);
                break;
            case ::t_backGroundContainer::TableId:
                t_backGroundContainer.loadDataFromBin(stream, count);
                break;
            case ::t_anythingContainer::TableId:
                t_anythingContainer.loadDataFromBin(stream, count);
                break;
            default:
                break;
        }
        // The next block starts where this one's byte length says, however far its rows were read.
        stream.Reset();
        if (stream.Skip(byteLength) < byteLength)
            Log::Error("loadAll: block " + std::to_string(tableId) + " says " + std::to_string(byteLength) +
                       " bytes but the data file ends sooner");
    }
    stream.Close();
}
