/*
 * Holds background rows, either built from four values or filled from the stream by LoadData,
 * which the base container calls before it asks for t_id() as the map key.
 */
#pragma once
// A background: the skin folder the rooms and the backdrop take, its shop icon and its price.
#include <string>

#include "data/DataInputStream.h"
#include "data/TableContainer.h"

class t_backGroundBean {
public:
    // Needed because the constructor below suppresses the implicit one, and the container creates
    // each bean empty before loading it.
    t_backGroundBean() = default;
    t_backGroundBean(int id, std::string folder, std::string icon, int coin)
        : m_t_id(id), m_folder(std::move(folder)), m_icon(std::move(icon)), m_coin(coin) {}

    int t_id() const { return m_t_id; }
    const std::string& folder() const { return m_folder; }
    const std::string& icon() const { return m_icon; }
    int coin() const { return m_coin; }

    void LoadData(DataInputStream& stream) {
        m_t_id = stream.ReadInt();
        m_folder = stream.ReadUTF();
        m_icon = stream.ReadUTF();
        m_coin = stream.ReadInt();
    }

private:
    int m_t_id = 0;
    std::string m_folder;
    std::string m_icon;
    int m_coin = 0;
};

class t_backGroundContainer : public TableContainer<t_backGroundBean> {
public:
    static constexpr int TableId = 947346361;
    // Both strings serve only the base's error messages; no file is opened by them here.
    t_backGroundContainer() : TableContainer("t_backGroundContainer", "t_backGroundBean.bytes") {}
};
