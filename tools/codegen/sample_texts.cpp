// Build tool: writes the text viewer's generated sample files from our own source tree.
//
//   zelmo_sample_texts <source folder> <output folder>
//
//   RUNTALLY.TXT  the application's statistics: procedures, windows, data files, lines of code
//   VAULTMAP.TXT  the global data and the data files with their fields and keys
//   ZELMO002.ZMS  a commented listing of one source module (the calendar, tools/date_select.cpp)
//
// Everything is read from the declarations as they are written (program/procedures.h,
// program/globals.h, data/records.h, data/records.cpp, windows/definitions, and the opening
// comment of each procedure's source file), so the files stay true to the build they come with. No dates or paths go in: the same tree gives the same files.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Binary mode returns the bytes unchanged, which Write needs for its comparison. A file that
// cannot be opened throws, and main turns that into exit code 1.
std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    // An empty file sets the fail bit on s here, which does not matter because s is only asked for
    // its string, and that is empty as it should be.
    s << in.rdbuf();
    return s.str();
}

// Takes off the carriage return, so a tree with CRLF line ends gives the same lines as one with
// LF. A newline at the very end of the text adds no empty last line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

std::string Trim(std::string s)
{
    auto b = s.find_first_not_of(" \t");
    auto e = s.find_last_not_of(" \t");
    // Both searches fail together when the string is empty or all blanks, so testing b is enough.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Text that fills or overruns its column still gets one space, so it cannot run into the next
// column; the rest of that row shifts right instead. The size test also keeps n - s.size() from
// wrapping round, as both are unsigned.
std::string Pad(const std::string& s, std::size_t n)
{
    return s.size() >= n ? s + " " : s + std::string(n - s.size(), ' ');
}
// Unlike Pad, this adds no space when the text is as wide as the column, so the widths given for
// numbers have to leave room for the gap.
std::string Right(const std::string& s, std::size_t n)
{
    return s.size() >= n ? s : std::string(n - s.size(), ' ') + s;
}
std::string Rule(std::size_t n, char c = '-') { return std::string(n, c); }

void Write(const fs::path& p, const std::string& text)
{
    // Only when changed, so a rebuild does not touch what the install copies.
    if (fs::exists(p) && Read(p) == text)
        return;
    // Text mode on Windows would write \r\n for each \n, and the comparison above would then find
    // a difference on every build.
    std::ofstream out(p, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + p.string());
}

// ---- what the declarations say --------------------------------------------------------------

struct Procedure {
    // The folder comes from a heading in procedures.h and is also used as a path below the source
    // folder. The note is the declaration's own until a source file supplies a better one.
    std::string name, folder, note;
};

// Works in two passes: the header gives the names, folders and first notes in declaration order,
// then each procedure's folder is searched for a source file that opens with its name.
std::vector<Procedure> Procedures(const fs::path& src)
{
    // Main is entered by hand rather than read from the header; its note can still be replaced in
    // the second pass.
    std::vector<Procedure> out{{"Main", "shell", "the application frame and its menus"}};
    std::string folder;
    // A line such as "// ---- browse/" sets the folder for all declarations up to the next
    // heading.
    std::regex heading(R"(^// ---- (\w+)/)");
    // The closing parenthesis is optional so that a declaration whose parameters run on to the
    // next line is still found by its first line. Only void and std::int32_t return types with a
    // capitalised name are taken.
    std::regex decl(R"(^(?:void|std::int32_t)\s+([A-Z]\w*)\(([^)]*)\)?[^/]*(?://\s*(.*))?$)");
    for (const auto& line : Lines(Read(src / "program/procedures.h"))) {
        std::smatch m;
        if (std::regex_search(line, m, heading))
            folder = m[1];
        else if (std::regex_match(line, m, decl))
            out.push_back({m[1], folder, Trim(m[3])});
    }
    // What each does, in the first sentence of its own source file ("// PeoView: every person in
    // name order, ..."); the declaration's note when no file opens with the procedure's name.
    for (auto& p : out) {
        fs::path dir = src / p.folder;
        if (!fs::exists(dir))
            continue;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".cpp")
                files.push_back(e.path());
        // Directory order is not specified. Sorting makes the first match below, and so the
        // output, the same on every machine.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            auto lines = Lines(Read(f));
            // The colon and space are part of the test, so a procedure whose name merely begins
            // with this one does not match.
            const std::string opening = "// " + p.name + ": ";
            if (lines.empty() || lines[0].rfind(opening, 0) != 0)
                continue;
            std::string text = lines[0].substr(opening.size());
            // Joins the rest of the opening comment into one line of text. A bare "//" or a line
            // of code ends it.
            for (std::size_t i = 1; i < lines.size() && lines[i].rfind("// ", 0) == 0; ++i)
                text += " " + Trim(lines[i].substr(3));
            // For DateSelect the text begins "the monthly calendar. Called with a date", and the
            // note becomes "the monthly calendar", without its full stop. A single sentence that
            // ends the comment has no space after its stop, so the next test looks for that case.
            std::size_t end = text.find(". ");
            if (end == std::string::npos && !text.empty() && text.back() == '.')
                end = text.size() - 1;
            if (end != std::string::npos)
                text = text.substr(0, end);
            p.note = text;
            break;
        }
    }
    return out;
}

// `text` in lines of at most `width` characters, the second and later indented by `indent`.
std::string Wrapped(const std::string& text, std::size_t width, std::size_t indent)
{
    std::istringstream words(text);
    std::string out, line;
    for (std::string word; words >> word;) {
        // The 1 is the space that would join the word to the line. An empty line never breaks, so
        // a word longer than the width gets a line of its own instead of being cut.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n" + std::string(indent, ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
}

struct Structure {
    std::string module, label, kind;
    int controls = 0;
};

// Scans the JSON as text instead of parsing it, so it depends on "label" being followed directly
// by "kind" in each structure. Results are in file name order, then in order of appearance.
std::vector<Structure> Structures(const fs::path& src)
{
    std::vector<Structure> out;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(src / "windows/definitions"))
        if (e.path().extension() == ".json")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::regex structure(R"re("label":\s*"([^"]+)",\s*"kind":\s*"(\w+)")re");
    // Counts objects that open with "kind". A structure has its "label" in front of "kind", so it
    // does not count itself.
    std::regex control(R"re(\{\s*"kind":\s*")re");
    for (const auto& f : files) {
        std::string text = Read(f);
        std::vector<std::pair<std::size_t, Structure>> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), structure); it != std::sregex_iterator(); ++it)
            found.push_back({static_cast<std::size_t>(it->position()), {f.stem().string(), (*it)[1], (*it)[2]}});
        // A structure's part of the file runs from its label to the next structure's label, or to
        // the end of the text for the last one. Nested controls are counted too, since the pattern
        // ignores depth.
        for (std::size_t i = 0; i < found.size(); ++i) {
            std::size_t from = found[i].first;
            std::size_t to = i + 1 < found.size() ? found[i + 1].first : text.size();
            std::string part = text.substr(from, to - from);
            found[i].second.controls = static_cast<int>(
                std::distance(std::sregex_iterator(part.begin(), part.end(), control), std::sregex_iterator()));
            out.push_back(found[i].second);
        }
    }
    return out;
}

struct Field {
    std::string name, type, note;
    // Bytes in the record. It stays 0 for a type that TypeOf does not know.
    int size = 0;
};

struct Record {
    std::string name;
    std::vector<Field> fields;
};

// "zrt::FixedString<20>" -> ("STRING(20)", 20), "zrt::PackedLong" -> ("LONG", 4) ...
std::pair<std::string, int> TypeOf(const std::string& cxx)
{
    std::smatch m;
    static const std::regex text(R"(FixedString<(\d+)>)");
    static const std::regex ctext(R"(CString<(\d+)>)");
    static const std::regex dec(R"(Decimal<(\d+),\s*(\d+)>)");
    if (std::regex_search(cxx, m, text))
        return {"STRING(" + m[1].str() + ")", std::stoi(m[1])};
    if (std::regex_search(cxx, m, ctext))
        return {"CSTRING(" + m[1].str() + ")", std::stoi(m[1])};
    // Two digits go in a byte, with half a byte for the sign: DECIMAL(7,2) takes 7 / 2 + 1 = 4
    // bytes.
    if (std::regex_search(cxx, m, dec))
        return {"DECIMAL(" + m[1].str() + "," + m[2].str() + ")", std::stoi(m[1]) / 2 + 1};
    if (cxx.find("PackedLong") != std::string::npos || cxx.find("int32_t") != std::string::npos)
        return {"LONG", 4};
    if (cxx.find("PackedShort") != std::string::npos || cxx.find("int16_t") != std::string::npos)
        return {"SHORT", 2};
    if (cxx.find("uint8_t") != std::string::npos)
        return {"BYTE", 1};
    // An unknown type is shown as it is spelled and adds nothing to record sizes or offsets.
    return {cxx, 0};
}

// Keyed by struct name, which is how DataFile::record refers to it. Fields keep their declaration
// order, and VaultMap relies on that to work out offsets.
std::map<std::string, Record> Records(const fs::path& src)
{
    std::map<std::string, Record> out;
    std::regex open(R"(^struct (\w+) \{)");
    // The name has to stand directly before the semicolon, so function declarations and members
    // with an initialiser are passed over.
    std::regex member(R"(^\s+([\w:<>, ]+?)\s+(\w+);\s*(?://\s*(.*))?$)");
    Record* current = nullptr;
    for (const auto& line : Lines(Read(src / "data/records.h"))) {
        std::smatch m;
        if (std::regex_search(line, m, open)) {
            // The pointer stays good because a std::map does not move its entries when others are
            // added.
            current = &out[m[1]];
            current->name = m[1];
        } else if (current && line.rfind("};", 0) == 0) {
            current = nullptr;
        } else if (current && std::regex_match(line, m, member)) {
            auto [type, size] = TypeOf(m[1]);
            current->fields.push_back({m[2], type, Trim(m[3]), size});
        }
    }
    return out;
}

struct DataFile {
    // object is the C++ variable, label the file's name in the reports, and record the struct type
    // of its buffer, the key into what Records returns.
    std::string object, label, prefix, driver, record, memo;
    int memoSize = 0;
    std::vector<std::pair<std::string, std::string>> keys;  // name, "COMPONENTS (unique)"
};

std::vector<DataFile> DataFiles(const fs::path& src)
{
    std::vector<DataFile> out;
    std::string text = Read(src / "data/records.cpp");
    // The members have to be written in this order with single spaces between them; only after the
    // opening brace may the text go on to a new line.
    std::regex file(
        R"re(zrt::File (\w+)\{\s*\.label = "(\w+)", \.prefix = "(\w+)", \.driver = zrt::DriverKind::(\w+), \.buffer = &(\w+))re");
    std::regex key(R"re(\{"(\w+)", \{([^}]*)\}, (true|false)\})re");
    std::regex memo(R"re(\.memoSize = sizeof (\w+), \.memoName = "(\w+)")re");
    // Picks up buffer definitions that start in the first column, "Type name;", so that a file's
    // .buffer can be traced to its struct.
    std::regex buffers(R"re(^(\w+) (\w+);)re");
    std::map<std::string, std::string> bufferType;
    for (const auto& line : Lines(text)) {
        std::smatch m;
        if (std::regex_search(line, m, buffers))
            bufferType[m[2]] = m[1];
    }
    auto begin = std::sregex_iterator(text.begin(), text.end(), file);
    // The matches hold iterators into text, so text must stay alive and unchanged while they are
    // used.
    std::vector<std::smatch> matches(begin, std::sregex_iterator());
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const auto& m = matches[i];
        // A buffer with no definition found gives an empty record name, and the reports then show
        // the file with no fields.
        DataFile d{m[1], m[2], m[3], m[4], bufferType[m[5]], "", 0, {}};
        std::size_t from = static_cast<std::size_t>(m.position() + m.length());
        // The body ends at the first closing brace in the first column, which keeps the key and
        // memo searches below inside this one file's definition.
        std::size_t to = text.find("\n};", from);
        std::string body = text.substr(from, to - from);
        for (auto k = std::sregex_iterator(body.begin(), body.end(), key); k != std::sregex_iterator(); ++k) {
            // The list "LASTNAME", "FIRSTNAME" loses its quotes and spaces here, and the comma
            // becomes a plus below: LASTNAME+FIRSTNAME.
            std::string comps = std::regex_replace((*k)[2].str(), std::regex(R"([" ])"), "");
            std::replace(comps.begin(), comps.end(), ',', '+');
            d.keys.push_back({(*k)[1], comps + ((*k)[3] == "true" ? "  (unique)" : "  (duplicates allowed)")});
        }
        std::smatch mm;
        if (std::regex_search(body, mm, memo)) {
            d.memo = mm[2];
            // Stands when records.h has no FixedString of the name found after sizeof; otherwise
            // the length declared there replaces it.
            d.memoSize = 1200;
            std::smatch size;
            std::string h = Read(src / "data/records.h");
            if (std::regex_search(h, size, std::regex("FixedString<(\\d+)> " + mm[1].str())))
                d.memoSize = std::stoi(size[1]);
        }
        out.push_back(d);
    }
    return out;
}

struct Global {
    std::string name, type, note;
};

// Two kinds of global are collected: members of GlobalData, with the note from the end of their
// own line, and separate extern variables, with the note from the comment above them. The extern
// for GLO itself is left out, since its members are listed one by one.
std::vector<Global> Globals(const fs::path& src)
{
    std::vector<Global> out;
    std::regex ext(R"(^extern ([\w:<>, ]+?) (\w+);)");
    std::regex member(R"(^\s+([\w:<>, ]+?)\s+(\w+);\s*(?://\s*(.*))?$)");
    std::string pending;  // the comment lines above an extern
    bool inStruct = false;
    for (const auto& line : Lines(Read(src / "program/globals.h"))) {
        std::smatch m;
        if (line.rfind("struct GlobalData", 0) == 0) {
            inStruct = true;
        } else if (inStruct && line.rfind("};", 0) == 0) {
            inStruct = false;
        } else if (inStruct && std::regex_match(line, m, member)) {
            out.push_back({"GLO:" + m[2].str(), TypeOf(m[1]).first, Trim(m[3])});
        } else if (std::regex_search(line, m, ext) && m[2] != "GLO") {
            // The note is used up here, so a second extern under the same comment gets an empty
            // one.
            out.push_back({m[2], TypeOf(m[1]).first, pending});
            pending.clear();
        } else if (line.rfind("// ", 0) == 0) {
            std::string c = Trim(line.substr(3));
            pending = pending.empty() ? c : pending + " " + c;
            // Keeps the first sentence with its full stop. Later comment lines are still joined
            // on, but the same stop is found again and they are cut off each time.
            if (auto dot = pending.find(". "); dot != std::string::npos)
                pending = pending.substr(0, dot + 1);
        } else {
            // A blank line or other code parts a comment from what follows, so it does not become
            // the note of a later extern.
            pending.clear();
        }
    }
    return out;
}

struct Tally {
    int files = 0, lines = 0, blank = 0, comments = 0;
};

// Goes through subfolders as well. A folder that does not exist gives all zeros, which RunTally
// leaves out of its table.
Tally Count(const fs::path& folder)
{
    Tally t;
    if (!fs::exists(folder))
        return t;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        auto ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".sh" && ext != ".py" && ext != ".cmake"))
            continue;
        ++t.files;
        for (const auto& line : Lines(Read(e.path()))) {
            // Each line is blank, comment or code, and code is what remains after the other two. A
            // statement with a comment behind it is code, and so is a # line in a .cpp or .h file,
            // where it is a preprocessor directive.
            std::string s = Trim(line);
            ++t.lines;
            if (s.empty())
                ++t.blank;
            else if (s.rfind("//", 0) == 0 ||
                     (s.rfind("#", 0) == 0 && (ext == ".sh" || ext == ".py" || ext == ".cmake")))
                ++t.comments;
        }
    }
    return t;
}

// ---- the three files --------------------------------------------------------------------------

std::string RunTally(const fs::path& src)
{
    std::ostringstream o;
    o << "ZELMORAN APPLICATION STATISTICS\n" << Rule(31, '=') << "\n\n";
    o << "Counted from the program's own source tree when this copy was built.\n\n";

    auto procs = Procedures(src);
    o << "PROCEDURES (" << procs.size() << ")\n" << Rule(72) << "\n";
    o << Pad("Procedure", 16) << Pad("Folder", 10) << "What it does\n";
    for (const auto& p : procs)
        o << Pad(p.name, 16) << Pad(p.folder, 10) << Wrapped(p.note, 72 - 26, 26) << "\n";

    auto structs = Structures(src);
    // A map, so the kinds are listed in alphabetical order.
    std::map<std::string, int> kinds;
    int controls = 0;
    for (const auto& s : structs) {
        ++kinds[s.kind];
        controls += s.controls;
    }
    o << "\nWINDOWS, DIALOGS AND REPORTS (" << structs.size() << ", with " << controls << " controls)\n"
      << Rule(72) << "\n";
    o << Pad("Module", 10) << Pad("Label", 34) << Pad("Kind", 8) << "Controls\n";
    for (const auto& s : structs)
        o << Pad(s.module, 10) << Pad(s.label, 34) << Pad(s.kind, 8) << Right(std::to_string(s.controls), 8) << "\n";
    o << "\n";
    for (const auto& [kind, n] : kinds)
        o << "  " << Pad(kind + ":", 8) << Right(std::to_string(n), 3) << "\n";

    auto files = DataFiles(src);
    o << "\nDATA FILES (" << files.size() << ")\n" << Rule(72) << "\n";
    auto records = Records(src);
    o << Pad("File", 12) << Pad("Prefix", 8) << Pad("Driver", 8) << Pad("Fields", 8) << Pad("Keys", 6)
      << "Record bytes\n";
    for (const auto& f : files) {
        // Indexing adds an empty record when the name is not found, so such a file shows 0 fields
        // and 0 bytes. This is also why records is not const.
        const auto& r = records[f.record];
        int bytes = 0;
        for (const auto& fld : r.fields)
            bytes += fld.size;
        o << Pad(f.label, 12) << Pad(f.prefix, 8) << Pad(f.driver, 8) << Right(std::to_string(r.fields.size()), 6)
          << "  " << Right(std::to_string(f.keys.size()), 4) << "  " << Right(std::to_string(bytes), 12)
          << (f.memo.empty() ? "" : "  + memo " + std::to_string(f.memoSize)) << "\n";
    }

    o << "\nLINES OF CODE BY FOLDER\n" << Rule(72) << "\n";
    o << Pad("Folder", 18) << Right("Files", 6) << Right("Lines", 9) << Right("Code", 9) << Right("Comment", 9)
      << Right("Blank", 8) << "\n";
    Tally total;
    // Count descends into subfolders, so a folder listed here together with one of its own
    // subfolders would be counted twice in the total. That is why the runtime folders are named
    // one by one and runtime itself is not.
    for (const char* folder :
         {"shell", "browse", "forms", "reports", "tools", "data", "program", "runtime/core", "runtime/files",
          "runtime/ui", "runtime/report", "runtime/robot", "tests", "bench", "fuzz", "scripts", "cmake"}) {
        Tally t = Count(src / folder);
        if (t.files == 0)
            continue;
        total.files += t.files;
        total.lines += t.lines;
        total.blank += t.blank;
        total.comments += t.comments;
        o << Pad(folder, 18) << Right(std::to_string(t.files), 6) << Right(std::to_string(t.lines), 9)
          << Right(std::to_string(t.lines - t.blank - t.comments), 9) << Right(std::to_string(t.comments), 9)
          << Right(std::to_string(t.blank), 8) << "\n";
    }
    o << Rule(59) << "\n"
      << Pad("all", 18) << Right(std::to_string(total.files), 6) << Right(std::to_string(total.lines), 9)
      << Right(std::to_string(total.lines - total.blank - total.comments), 9)
      << Right(std::to_string(total.comments), 9) << Right(std::to_string(total.blank), 8) << "\n";
    o << "\nComment lines are those that begin with // (or # in scripts); code is every other\n"
         "line that is not blank.\n";
    return o.str();
}

// Shares the readers with RunTally but prints each file in full. Only the fields' order and sizes
// go into the offsets.
std::string VaultMap(const fs::path& src)
{
    std::ostringstream o;
    o << "ZELMORAN GLOBAL DATA AND FILES\n" << Rule(30, '=') << "\n\n";
    o << "Taken from the program's own declarations (program/globals.h, data/records.h,\n"
         "data/records.cpp) when this copy was built.\n\n";
    o << "GLOBAL DATA\n" << Rule(72) << "\n";
    o << Pad("Name", 18) << Pad("Type", 14) << "Use\n";
    for (const auto& g : Globals(src))
        o << Pad(g.name, 18) << Pad(g.type, 14) << g.note << "\n";

    auto records = Records(src);
    for (const auto& f : DataFiles(src)) {
        const auto& r = records[f.record];
        o << "\n"
          << f.label << " (prefix " << f.prefix << ", "
          << (f.driver == "Keyed" ? "keyed file " + f.label + ".db" : "text file") << ", record " << f.record << ")\n"
          << Rule(72) << "\n";
        o << Pad("Field", 20) << Pad("Type", 12) << Right("Offset", 6) << Right("Size", 6) << "  Use\n";
        // Each field starts where the one before it ends, with no padding: after fields of 4 and
        // 20 bytes the next offset is 24.
        int offset = 0;
        for (const auto& fld : r.fields) {
            o << Pad(f.prefix + ":" + fld.name, 20) << Pad(fld.type, 12) << Right(std::to_string(offset), 6)
              << Right(std::to_string(fld.size), 6) << "  " << fld.note << "\n";
            offset += fld.size;
        }
        // The 32 blanks span the Field and Type columns and the next 6 the Offset column, so the
        // total stands under Size.
        o << Pad("", 32) << Right("", 6) << Right(std::to_string(offset), 6) << "  bytes in all\n";
        // Printed after the total because the memo's bytes are not part of the record; its row
        // leaves Offset and Size blank.
        if (!f.memo.empty())
            o << Pad(f.prefix + ":" + f.memo, 20) << Pad("MEMO(" + std::to_string(f.memoSize) + ")", 12)
              << "              the memo, kept beside the record\n";
        if (!f.keys.empty()) {
            o << "Keys:\n";
            for (const auto& [name, comps] : f.keys)
                o << "  " << Pad(f.prefix + ":" + name, 20) << comps << "\n";
        } else {
            o << "Keys: none (read from start to end)\n";
        }
    }
    return o.str();
}

// The heading describes the calendar in fixed words, so listing a different module needs a new
// heading too.
std::string Listing(const fs::path& src, const std::string& module)
{
    auto lines = Lines(Read(src / module));
    std::ostringstream o;
    o << "PROGRAMMER COMMENTS IN SOURCE CODE\n" << Rule(34, '=') << "\n\n";
    o << "A listing of " << module
      << ", the monthly calendar of the Date Selection\n"
         "demonstration, as it was when this copy was built. The lines that begin with //\n"
         "are the programmer's comments: they say why the code is as it is, not what each\n"
         "line does. Comment lines are marked with a star after the line number.\n\n";
    int comments = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bool comment = Trim(lines[i]).rfind("//", 0) == 0 || lines[i].find(" // ") != std::string::npos;
        comments += comment;
        // Line numbers start at 1 and are right-aligned to 4; the star or space after them keeps
        // the source text in the same column.
        o << Right(std::to_string(i + 1), 4) << (comment ? "* " : "  ") << lines[i] << "\n";
    }
    o << "\n" << lines.size() << " lines, " << comments << " of them with comments.\n";
    return o.str();
}

}  // namespace

// Returns 0 on success, 1 when a file cannot be read or written, and 2 for a wrong number of
// arguments. The files are written one after another, so a failure leaves the earlier ones in
// place.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: zelmo_sample_texts <source folder> <output folder>\n";
        return 2;
    }
    try {
        fs::path src = argv[1], out = argv[2];
        fs::create_directories(out);
        Write(out / "RUNTALLY.TXT", RunTally(src));
        Write(out / "VAULTMAP.TXT", VaultMap(src));
        Write(out / "ZELMO002.ZMS", Listing(src, "tools/date_select.cpp"));
    } catch (const std::exception& e) {
        std::cerr << "zelmo_sample_texts: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
