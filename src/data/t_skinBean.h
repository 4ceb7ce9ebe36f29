/*
 * Holds ball skin rows for lookup by id; once loaded, the container hands them out as const, so
 * the getters are the way to read them.
 */
#pragma once
// A ball skin: the model resource under "Model/", its shop icon and its price in coins.
#include <string>

#include "data/DataInputStream.h"
#include "data/TableContainer.h"

class t_skinBean {
public:
    t_skinBean() = default;
    t_skinBean(int id, std::string model, std::string icon, int coin)
        : m_t_id(id), m_model(std::move(model)), m_icon(std::move(icon)), m_coin(coin) {}

    int t_id() const { return m_t_id; }
    const std::string& model() const { return m_model; }
    const std::string& icon() const { return m_icon; }
    int coin() const { return m_coin; }

    // Model comes before icon: both are strings, so swapping the reads would mix them up without
    // an error. If a read throws, the half-filled bean is dropped, since the container lists it
    // only afterwards.
    void LoadData(DataInputStream& stream) {
        m_t_id = stream.ReadInt();
        m_model = stream.ReadUTF();
        m_icon = stream.ReadUTF();
        m_coin = stream.ReadInt();
    }

private:
    int m_t_id = 0;
    std::string m_model;
    std::string m_icon;
    int m_coin = 0;
};

class t_skinContainer : public TableContainer<t_skinBean> {
public:
    static constexpr int TableId = 1308269664;
    t_skinContainer() : TableContainer("t_skinContainer", "t_skinBean.bytes") {}
};
