/*
 * Reads number-and-text rows for a table: the base container makes an empty bean, has LoadData
 * fill it, then files it under t_id().
 */
#pragma once
// A free-form entry: a number and a text under an id.
#include <string>

#include "data/DataInputStream.h"
#include "data/TableContainer.h"

class t_anythingBean {
public:
    int t_id() const { return m_t_id; }
    float value() const { return m_value; }
    const std::string& text() const { return m_text; }

    // The stream is read by position, so these three reads must keep the row's field order.
    void LoadData(DataInputStream& stream) {
        m_t_id = stream.ReadInt();
        m_value = stream.ReadFloat();
        m_text = stream.ReadUTF();
    }

private:
    int m_t_id = 0;
    float m_value = 0;
    std::string m_text;
};

class t_anythingContainer : public TableContainer<t_anythingBean> {
public:
    static constexpr int TableId = 1963277387;
    t_anythingContainer() : TableContainer("t_anythingContainer", "t_anythingBean.bytes") {}
};
