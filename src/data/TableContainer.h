#pragma once
// One configuration table: its rows in file order and by id. Rows are read from a DataInputStream;
// a duplicate id or a damaged row stops the table, keeping the rows read so far.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/DataInputStream.h"
#include "engine/core/Log.h"

template <class Bean>
class TableContainer {
public:
    using BeanPtr = std::shared_ptr<const Bean>;

    const std::vector<BeanPtr>& getList() const { return list; }
    const std::map<int, BeanPtr>& getMap() const { return map; }
    // The row with this id, or null.
    const Bean* GetBean(int id) const {
        auto it = map.find(id);
        return it != map.end() ? it->second.get() : nullptr;
    }

    void loadDataFromBin(DataInputStream& stream, int count) {
        isLoad = true;
        list.clear();
        map.clear();
        try {
            for (int i = 0; i < count; ++i) {
                auto bean = std::make_shared<Bean>();
                bean->LoadData(stream);
                list.push_back(bean);
                if (map.count(bean->t_id())) {
                    engine::Log::Error(name_ + " same key:" + std::to_string(bean->t_id()));
                    throw std::runtime_error("an item with the same key has already been added: " +
                                             std::to_string(bean->t_id()));
                }
                map.emplace(bean->t_id(), bean);
            }
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("import data error: ") + e.what() + " " + fileName_);
        }
    }

    std::vector<BeanPtr> list;
    std::map<int, BeanPtr> map;
    bool isLoad = false;

protected:
    TableContainer(std::string name, std::string fileName) : name_(std::move(name)), fileName_(std::move(fileName)) {}

private:
    std::string name_;
    std::string fileName_;
};
