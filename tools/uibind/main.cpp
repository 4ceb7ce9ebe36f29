// uibind OUTDIR UIDIR: reads every interface package (UIDIR/<Package>/package.json) and writes, for
// each component, OUTDIR/UIExport_<Component>ByName.h: a class whose members are the component's
// named children (typed by kind), its controllers (name + "Ctr") and its transitions, looked up
// by name when the class is built from a component. Lists the files in OUTDIR/bindings.txt.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Turns JSON descriptions of interface components into C++ headers in three passes. The first
// parses every package into Generator::packages, the second registers the components in
// Generator::components, and the third has Header build the text for each one and WriteIfChanged
// store it. The order matters: Header calls Resolve for nested components, and Resolve needs both
// maps complete. Elements that cannot be bound are left out of the class and the run goes on,
// while broken packages and failed header writes are counted for the exit code.
struct Component {
    std::string package, name;
    // Points into Generator::packages, so that map must outlive this entry and its JSON must stay
    // in place.
    const Json* desc = nullptr;
};

bool IsIdentifier(const std::string& s) {
    // The cast is needed because isalpha and isalnum are undefined for negative char values, which
    // bytes outside ASCII can have. An empty string is refused before s[0] is read.
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

class Generator {
public:
    std::map<std::string, Json> packages;         // name -> package.json
    std::map<std::string, Component> components;  // component name -> the first package holding it
    std::map<std::string, std::string> warnings;

    void Warn(const std::string& where, const std::string& what) {
        std::fprintf(stderr, "uibind: %s: %s\n", where.c_str(), what.c_str());
    }

    const Component* Resolve(const std::string& pkg, const std::string& type) {
        std::string p = pkg, t = type;
        if (type.rfind("ui://", 0) == 0) {
            std::string rest = type.substr(5);
            size_t slash = rest.find('/');
            if (slash == std::string::npos) return nullptr;
            p = rest.substr(0, slash);
            t = rest.substr(slash + 1);
        }
        auto it = packages.find(p);
        if (it == packages.end()) return nullptr;
        const Json& comps = (*it).second.value("components", Json::object());
        if (!comps.is_object() || !comps.contains(t)) return nullptr;
        // The package was only checked for holding the name. The entry comes from the map keyed by
        // component name alone, and is absent if main did not register the component, for instance
        // because its name is no identifier.
        auto c = components.find(t);
        return c != components.end() ? &c->second : nullptr;
    }

    // Builds the whole header text in memory. Each bound element adds a line to members and a
    // matching one to lookups, which become the class fields and the constructor body, so a new
    // kind of element must add to both.
    std::string Header(const Component& c) {
        const std::string cls = "UIExport_" + c.name + "ByName";
        const std::string where = "UI/" + c.package + "/package.json: " + c.name;
        // Holds the member names already taken in the generated class. It starts with root because
        // the class declares that member itself.
        std::set<std::string> used{"root"};
        std::vector<std::string> includes, members, lookups;
        const Json& d = *c.desc;
        if (auto children = d.find("children"); children != d.end() && children->is_array()) {
            for (const Json& child : *children) {
                if (!child.is_object()) continue;
                std::string name = child.value("name", ""), kind = child.value("kind", "");
                // The name is reserved before the kind is known, so a child dropped further down
                // still blocks later elements of the same name. A bad name is not reserved, since
                // the identifier test comes first.
                if (!IsIdentifier(name) || !used.insert(name).second) {
                    if (!name.empty())
                        Warn(where + "/" + name, "not bound (not a C++ name, or a second element of that name)");
                    continue;
                }
                std::string type;
                if (kind == "image") type = "GImage";
                else if (kind == "text") type = "GTextField";
                else if (kind == "graph") type = "GGraph";
                else if (kind == "loader") type = "GLoader";
                else if (kind == "movieclip") type = "GMovieClip";
                else if (kind == "list") type = "GList";
                else if (kind == "component") {
                    const Component* nested = Resolve(c.package, child.value("type", ""));
                    if (!nested) {
                        Warn(where + "/" + name,
                             "component type '" + child.value("type", "") + "' does not exist; not bound");
                        continue;
                    }
                    // Buttons and progress bars are bound as plain engine pointers. Other
                    // components get their own binding class: a child bar of type HpBar becomes
                    // std::unique_ptr<UIExport_HpBarByName> bar, which owns the binding object and
                    // is created only if the child is found.
                    std::string extends = nested->desc->value("extends", "component");
                    if (extends == "button") type = "GButton";
                    else if (extends == "progressBar") type = "GProgressBar";
                    else {
                        std::string ncls = "UIExport_" + nested->name + "ByName";
                        includes.push_back("#include \"ui/bindings/" + ncls + ".h\"");
                        members.push_back("    std::unique_ptr<" + ncls + "> " + name + ";");
                        lookups.push_back("        if (auto* c = UIExportChild<engine::gui::GComponent>(ui, \"" + name +
                                          "\")) " + name + " = std::make_unique<" + ncls + ">(c);");
                        // The include, member and lookup are already added, so the shared lines
                        // for raw pointers below must be skipped.
                        continue;
                    }
                } else {
                    Warn(where + "/" + name, "unknown kind '" + kind + "'; not bound");
                    continue;
                }
                members.push_back("    engine::gui::" + type + "* " + name + " = nullptr;");
                lookups.push_back("        " + name + " = UIExportChild<engine::gui::" + type + ">(ui, \"" + name +
                                  "\");");
            }
        }
        if (auto ctrls = d.find("controllers"); ctrls != d.end() && ctrls->is_array())
            for (const Json& ctrl : *ctrls) {
                std::string name = ctrl.is_object() ? ctrl.value("name", "") : "";
                // The suffixed name is what gets reserved, so a child page and a controller page
                // can coexist as page and pageCtr. The lookup still uses the name without the
                // suffix.
                if (!IsIdentifier(name) || !used.insert(name + "Ctr").second) continue;
                members.push_back("    engine::gui::Controller* " + name + "Ctr = nullptr;");
                lookups.push_back("        " + name + "Ctr = ui->GetController(\"" + name + "\");");
            }
        if (auto trans = d.find("transitions"); trans != d.end() && trans->is_array())
            for (const Json& t : *trans) {
                std::string name = t.is_object() ? t.value("name", "") : "";
                // Transitions have no suffix and come last, so a child of the same name wins and
                // the transition is left out without a warning.
                if (!IsIdentifier(name) || !used.insert(name).second) continue;
                members.push_back("    engine::gui::Transition* " + name + " = nullptr;");
                lookups.push_back("        " + name + " = ui->GetTransition(\"" + name + "\");");
            }
        // Two children of the same type add the same include twice. unique drops only adjacent
        // duplicates, hence the sort before it.
        std::sort(includes.begin(), includes.end());
        includes.erase(std::unique(includes.begin(), includes.end()), includes.end());
        std::ostringstream out;
        out << "#pragma once\n// Generated by tools/uibind from UI/" << c.package
            << "/package.json: the elements of component \"" << c.name
            << "\".\n// A member whose element is missing (or of another kind) stays null.\n"
            << "#include <memory>\n\n#include \"ui/bindings/UIExportChild.h\"\n";
        for (auto& i : includes) out << i << "\n";
        out << "\nclass " << cls << " {\npublic:\n    engine::gui::GComponent* root = nullptr;\n";
        for (auto& m : members) out << m << "\n";
        // On a null component the constructor returns before the lookups, leaving the members at
        // their null initial values.
        out << "\n    explicit " << cls << "(engine::gui::GComponent* ui) : root(ui) {\n        if (!ui) return;\n";
        for (auto& l : lookups) out << l << "\n";
        out << "        InitLanguage(ui);\n    }\n    void InitLanguage(engine::gui::GComponent*) {}\n};\n";
        return out.str();
    }
};

// Text of UIExportChild.h, which the generated bindings include. Its template tests the child
// before calling As<T>, so a missing name gives null.
const char* kChildHelper =
    "#pragma once\n// Generated by tools/uibind: the lookup every binding uses.\n#include <string_view>\n\n"
    "#include \"engine/gui/GButton.h\"\n#include \"engine/gui/GComponent.h\"\n#include \"engine/gui/GGraph.h\"\n"
    "#include \"engine/gui/GImage.h\"\n#include \"engine/gui/GList.h\"\n#include \"engine/gui/GLoader.h\"\n"
    "#include \"engine/gui/GMovieClip.h\"\n#include \"engine/gui/GProgressBar.h\"\n#include "
    "\"engine/gui/GTextField.h\"\n\n"
    "template <class T>\nT* UIExportChild(engine::gui::GComponent* ui, std::string_view name) {\n"
    "    engine::gui::GObject* child = ui ? ui->GetChild(name) : nullptr;\n    return child ? child->As<T>() : "
    "nullptr;\n}\n";

// Writes only when the text changed, so unchanged bindings do not rebuild their users.
bool WriteIfChanged(const fs::path& file, const std::string& text) {
    std::ifstream in(file);
    std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Testing the stream tells a missing file from an empty one, so empty text still creates the
    // file.
    if (in && old == text) return true;
    std::ofstream out(file);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: uibind OUTDIR UIDIR\n");
        return 2;
    }
    const fs::path outDir = argv[1], uiDir = argv[2];
    Generator gen;
    std::vector<fs::path> folders;
    for (const auto& e : fs::directory_iterator(uiDir))
        if (e.is_directory() && fs::exists(e.path() / "package.json")) folders.push_back(e.path());
    // Directory iteration has no specified order; sorting keeps the order of error messages stable
    // between runs.
    std::sort(folders.begin(), folders.end());
    int failures = 0;
    for (const auto& folder : folders) {
        std::ifstream in(folder / "package.json");
        // With exceptions turned off, bad input comes back as a discarded value, so one broken
        // package is counted and the others are still processed.
        Json pkg = Json::parse(in, nullptr, false);
        if (pkg.is_discarded() || !pkg.is_object()) {
            std::fprintf(stderr, "uibind: %s: not JSON\n", (folder / "package.json").c_str());
            ++failures;
            continue;
        }
        gen.packages[folder.filename().string()] = std::move(pkg);
    }
    // Starts only once packages is complete, because the entries keep pointers into it. The map is
    // walked in name order, so if Common and Main both hold Panel, the one from Common is bound
    // and the other gets a warning.
    for (auto& [name, pkg] : gen.packages) {
        auto comps = pkg.find("components");
        if (comps == pkg.end() || !comps->is_object()) continue;
        for (auto& [comName, desc] : comps->items()) {
            // The name becomes part of a class name and a file name, so one that is no identifier
            // is passed over.
            if (!IsIdentifier(comName) || !desc.is_object()) continue;
            if (gen.components.count(comName)) {
                gen.Warn("UI/" + name + "/package.json: " + comName,
                         "a component of that name is already bound from package " + gen.components[comName].package);
                continue;
            }
            gen.components[comName] = {name, comName, &desc};
        }
    }
    std::error_code error;
    fs::create_directories(outDir, error);
    std::string list;
    if (!WriteIfChanged(outDir / "UIExportChild.h", kChildHelper)) ++failures;
    for (auto& [name, c] : gen.components) {
        std::string file = "UIExport_" + name + "ByName.h";
        if (!WriteIfChanged(outDir / file, gen.Header(c))) ++failures;
        // The file is listed whether it was rewritten, unchanged or failed to write.
        list += file + "\n";
    }
    WriteIfChanged(outDir / "bindings.txt", list);
    std::printf("uibind: %zu bindings in %s\n", gen.components.size(), outDir.c_str());
    // Warnings about unbound elements do not affect the exit code.
    return failures ? 1 : 0;
}
