// Build tool: writes the header of control and menu numbers from the window definitions, through
// the same loader (and so the same numbering rule) the program uses at run time. A control that is
// renamed or removed in a definition then breaks the build of every procedure that addresses it,
// instead of leaving a stale number behind.
//
//   zelmo_controls_header <definition folder> <output header>
#include "runtime/ui/definition.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

using namespace zrt;

namespace {

// "?PEO:LASTNAME" -> "PEO_LASTNAME", "PEOVIEW$BROWSEWINDOW" -> "PEOVIEW_BROWSEWINDOW".
std::string Identifier(std::string name)
{
    if (!name.empty() && name.front() == '?')
        name.erase(0, 1);
    std::string out;
    for (char c : name)
        out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out.front())))
        out = "_" + out;
    return out;
}

struct Names {
    std::map<std::string, std::pair<std::string, int>> byIdentifier;  // identifier -> (name, number)
    std::string clash;
    void add(const std::string& name, int number)
    {
        std::string id = Identifier(name);
        auto [it, added] = byIdentifier.emplace(id, std::make_pair(name, number));
        if (!added && it->second.second != number && clash.empty())
            clash = it->second.first + " and " + name + " both become " + id;
    }
};

void AddMenu(Names& names, const std::vector<MenuItemDef>& items)
{
    for (const MenuItemDef& item : items) {
        if (item.number != 0 && !item.name.empty())
            names.add(item.name, item.number);
        AddMenu(names, item.items);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: zelmo_controls_header <definition folder> <output header>\n";
        return 2;
    }
    SetDefinitionFolder(argv[1]);
    std::ostringstream out;
    out << "#pragma once\n"
           "// Generated from windows/definitions by program/codegen/controls_header.cpp: do not edit.\n"
           "// One namespace per structure (its label, '$' and ':' written '_'), one constant per named\n"
           "// control or menu item, holding the number the loader gives it.\n\n"
           "namespace ctl {\n";
    for (const std::string& module : AllModules()) {
        DefinitionError error;
        auto structures = LoadModule(module, &error);
        if (!structures) {
            std::cerr << error.text() << "\n";
            return 1;
        }
        for (const StructureDef& s : *structures) {
            Names names;
            for (const ControlDef* c : s.numbered())
                if (!c->name.empty())
                    names.add(c->name, c->number);
            AddMenu(names, s.menuBar);
            if (!names.clash.empty()) {
                std::cerr << module << ": " << s.label << ": " << names.clash << "\n";
                return 1;
            }
            out << "\n// " << module << ": " << s.label << "\nnamespace " << Identifier(s.label) << " {\n"
                << "inline constexpr const char* Module = \"" << module << "\";\n"
                << "inline constexpr const char* Label = \"" << s.label << "\";\n";
            std::map<int, std::string> byNumber;  // by |number|: menus read in menu order
            for (const auto& [id, named] : names.byIdentifier)
                byNumber.emplace(named.second < 0 ? -named.second : named.second, id);
            for (const auto& [order, id] : byNumber)
                out << "inline constexpr int " << id << " = " << names.byIdentifier[id].second << ";  // "
                    << names.byIdentifier[id].first << "\n";
            out << "}  // namespace " << Identifier(s.label) << "\n";
        }
    }
    out << "\n}  // namespace ctl\n";

    // Rewritten only when it changes, so a definition edit rebuilds only what it must.
    std::string text = out.str();
    std::ifstream previous(argv[2]);
    std::stringstream old;
    old << previous.rdbuf();
    if (old.str() != text) {
        std::ofstream file(argv[2], std::ios::trunc);
        file << text;
        if (!file) {
            std::cerr << "cannot write " << argv[2] << "\n";
            return 1;
        }
    }
    return 0;
}
