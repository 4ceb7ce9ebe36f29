/*
 * Converts the game's tables between editable JSON and the binary form the game loads. Compile
 * checks each field, stops with an exception at the first problem and writes one block per table
 * through DataOutputStream. Dump goes the other way by running the game's own GameDataManager over
 * the bytes, so it shows what the game would really see, including the errors it logs. The
 * TableSpec constants tie a JSON list name to its table id and drive the shared WriteTable.
 */
#include "tools/tables/TableSource.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

#include "data/GameDataManager.h"
#include "engine/core/Log.h"
#include "tools/tables/DataOutputStream.h"

using engine::Json;

namespace tables {
namespace {

struct TableSpec {
    const char* list;
    int32_t tableId;
    bool numberedInOrder;  // the game addresses row n as id n+1
};

// WriteTable tells these constants apart by address, so they must be passed by reference and not
// copied.
const TableSpec kSkins{"skins", t_skinContainer::TableId, true};
const TableSpec kBackgrounds{"backgrounds", t_backGroundContainer::TableId, true};
const TableSpec kAnything{"anything", t_anythingContainer::TableId, false};

// Marked noreturn so that functions such as FloatField may end in this call without a return
// value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

// The result refers into `row`, which must outlive it.
const Json& Field(const Json& row, const std::string& where, const char* name) {
    if (!row.contains(name)) Fail(where, std::string("missing field \"") + name + "\"");
    return row[name];
}

int32_t IntField(const Json& row, const std::string& where, const char* name) {
    const Json& value = Field(row, where, name);
    if (!value.is_number_integer()) Fail(where, std::string("\"") + name + "\" is not a whole number");
    // Unsigned values are tested as unsigned, because a huge one such as 2^64 - 1 would read as -1
    // in a signed type and pass the range test.
    const bool fits = value.is_number_unsigned()
                          ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                          : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (!fits) Fail(where, std::string("\"") + name + "\" does not fit 32 bits");
    const int64_t wide = value.get<int64_t>();
    return static_cast<int32_t>(wide);
}

std::string TextField(const Json& row, const std::string& where, const char* name) {
    const Json& value = Field(row, where, name);
    if (!value.is_string()) Fail(where, std::string("\"") + name + "\" is not a text");
    auto text = value.get<std::string>();
    // The same limit as in WriteUTF, tested here so that the message can name the row and the
    // field.
    if (text.size() > 0xFFFF) Fail(where, std::string("\"") + name + "\" is longer than 65535 bytes");
    return text;
}

float FloatField(const Json& row, const std::string& where, const char* name) {
    const Json& value = Field(row, where, name);
    if (value.is_number()) return value.get<float>();
    // JSON has no number for these values, so they travel as texts. FloatJson writes the same
    // three spellings, which lets a dump be compiled again.
    if (value == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (value == "Infinity") return std::numeric_limits<float>::infinity();
    if (value == "-Infinity") return -std::numeric_limits<float>::infinity();
    Fail(where, std::string("\"") + name + "\" is not a number");
}

// A float as the shortest decimal that reads back as the same float.
Json FloatJson(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char text[32];
    // Widening 0.1f directly would show as 0.10000000149. Printing it as a float gives "0.1", and
    // reading that as a double keeps the short form.
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double wide = 0;
    std::from_chars(text, end, wide);
    return wide;
}

void WriteTable(DataOutputStream& out, const Json& source, const TableSpec& spec) {
    const Json empty = Json::array();
    // A table left out of the source counts as empty and still gets its header, with size 0 and no
    // rows.
    const Json& rows = source.contains(spec.list) ? source[spec.list] : empty;
    if (!rows.is_array()) Fail(spec.list, "is not a list of rows");
    // Rows go into a separate stream first, because their total size has to be written ahead of
    // them.
    DataOutputStream block;
    std::set<int32_t> ids;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Json& row = rows[i];
        const std::string where = std::string(spec.list) + "[" + std::to_string(i) + "]";
        if (!row.is_object()) Fail(where, "is not an object");
        const int32_t id = IntField(row, where, "t_id");
        // Row 0 must have id 1, row 1 id 2, and so on. A gap or a swap is refused because the game
        // finds these rows by position.
        if (spec.numberedInOrder && id != static_cast<int32_t>(i + 1))
            Fail(where, "t_id is " + std::to_string(id) + "; rows of this table are numbered 1, 2, 3 … in order");
        // Matters for the "anything" table, whose ids may come in any order; the other two are
        // already unique by the check above.
        if (!ids.insert(id).second) Fail(where, "t_id " + std::to_string(id) + " appears twice");
        block.WriteInt(id);
        // The order of the writes is the file layout and has to match what the game's loader
        // reads. Skins and backgrounds differ only in the name of their first text field.
        if (&spec == &kAnything) {
            block.WriteFloat(FloatField(row, where, "value"));
            block.WriteUTF(TextField(row, where, "text"));
        } else {
            block.WriteUTF(TextField(row, where, &spec == &kSkins ? "model" : "folder"));
            block.WriteUTF(TextField(row, where, "icon"));
            block.WriteInt(IntField(row, where, "coin"));
        }
    }
    if (block.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) Fail(spec.list, "is too large");
    out.WriteInt(spec.tableId);
    // The size covers the rows only, not these three header numbers. One "anything" row with the
    // text "ab" takes 4 + 4 + 2 + 2 = 12 bytes, so the header holds the table id, 12 and 1.
    out.WriteInt(static_cast<int32_t>(block.size()));
    out.WriteInt(static_cast<int32_t>(rows.size()));
    out.WriteBytes(block.bytes());
}

}  // namespace

std::vector<uint8_t> Compile(const Json& source) {
    if (!source.is_object()) Fail("source", "is not an object");
    // Since a missing list is allowed, a misspelt name would otherwise produce an empty table
    // without a word.
    for (auto& [key, value] : source.items())
        if (key != kSkins.list && key != kBackgrounds.list && key != kAnything.list)
            Fail("source", "unknown table \"" + key + "\" (the tables are skins, backgrounds, anything)");
    DataOutputStream out;
    // The order in the file is fixed here and does not depend on the order in the source.
    WriteTable(out, source, kSkins);
    WriteTable(out, source, kBackgrounds);
    WriteTable(out, source, kAnything);
    return out.bytes();
}

Json Dump(const std::vector<uint8_t>& bytes) {
    Json log = Json::array();
    // Keeps only errors. The listener writes into the local `log`, so it is removed as soon as
    // loading is done.
    int listener = engine::Log::AddListener([&log](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) log.push_back(std::string(line));
    });
    GameDataManager manager;
    manager.loadAll(bytes);
    engine::Log::RemoveListener(listener);

    Json out = Json::object();
    Json& skins = out["skins"] = Json::array();
    for (const auto& row : manager.t_skinContainer.getList())
        skins.push_back({{"t_id", row->t_id()}, {"model", row->model()}, {"icon", row->icon()}, {"coin", row->coin()}});
    Json& backgrounds = out["backgrounds"] = Json::array();
    for (const auto& row : manager.t_backGroundContainer.getList())
        backgrounds.push_back(
            {{"t_id", row->t_id()}, {"folder", row->folder()}, {"icon", row->icon()}, {"coin", row->coin()}});
    Json& anything = out["anything"] = Json::array();
    for (const auto& row : manager.t_anythingContainer.getList())
        anything.push_back({{"t_id", row->t_id()}, {"value", FloatJson(row->value())}, {"text", row->text()}});
    // An empty list here means that loading logged no errors.
    out["log"] = std::move(log);
    return out;
}

}  // namespace tables
