// The help file from its text source: one page per topic, each a title and lines of text; beside
// it the status-help file, whose texts are the topics' titles in the order of the pages (the
// help's topic tree and the status line's short help).
//
// Source (UTF-8): '#' at the start of a line begins a comment line; "[N] TITLE" opens the page of
// topic N; the lines that follow, up to the next page, are its text (blank lines at either end
// are dropped). A name of the windows written between the quotes » and « (a menu, a menu item, a
// button) must be the text of one of them in the resource sources given. The file is written
// through the program's own help-file code, in the layout the program reads: header, index, and
// the pages appended one by one.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/rescomp/rescomp.h"
#include "ui/help_file.h"
#include "ui/status_help_file.h"

#include <set>

namespace rescomp {

namespace {

constexpr int16_t kPageLeft = 8;
constexpr int16_t kPageTop = 8;
constexpr int16_t kPageRight = 530;
constexpr int16_t kLineHeight = 15;
// The characters of a line that the help window shows whole.
constexpr size_t kLineWidth = 58;
// The contents, the topic every other page belongs to in the topic tree.
constexpr int kContentsTopic = 100;

struct SourcePage {
    Place place;
    int topic = 0;
    std::string title;
    std::vector<std::string> lines;
};

void TrimBlankLines(std::vector<std::string> &lines) {
    while (!lines.empty() && lines.back().find_first_not_of(" \t\r") == std::string::npos)
        lines.pop_back();
    size_t first = 0;
    while (first < lines.size() && lines[first].find_first_not_of(" \t\r") == std::string::npos)
        ++first;
    lines.erase(lines.begin(), lines.begin() + long(first));
}

bool ReadPages(const std::string &sourceName, std::vector<SourcePage> *pages,
               Diagnostics *diagnostics) {
    std::ifstream in(sourceName, std::ios::binary);
    if (!in) {
        diagnostics->errors.push_back(sourceName + ": cannot be read");
        return false;
    }
    std::string utf8;
    int lineNumber = 0;
    std::vector<bool> seen(HELP_TOPIC_COUNT, false);
    while (std::getline(in, utf8)) {
        ++lineNumber;
        Place place{sourceName, lineNumber};
        if (!utf8.empty() && utf8.back() == '\r') utf8.pop_back();
        if (!utf8.empty() && utf8[0] == '#') continue;
        std::string line;
        size_t bad = 0;
        if (!Utf8ToLatin1(utf8, &line, &bad)) {
            diagnostics->Error(place,
                               "character beyond Latin-1 at column " + std::to_string(bad + 1));
            continue;
        }
        if (!line.empty() && line[0] == '[') {
            size_t close = line.find(']');
            char *end = nullptr;
            long topic = std::strtol(line.c_str() + 1, &end, 10);
            if (close == std::string::npos || end != line.c_str() + close || topic < 0 ||
                topic >= HELP_TOPIC_COUNT) {
                diagnostics->Error(place, "a page begins with [TOPIC] and a title");
                continue;
            }
            if (seen[size_t(topic)])
                diagnostics->Error(place, "topic " + std::to_string(topic) + " has a page already");
            seen[size_t(topic)] = true;
            SourcePage page;
            page.place = place;
            page.topic = int(topic);
            page.title = line.substr(close + 1);
            page.title.erase(0, page.title.find_first_not_of(' '));
            if (page.title.empty() || page.title.size() >= size_t(HELP_TITLE_SIZE))
                diagnostics->Error(place, "the title is empty or longer than " +
                                              std::to_string(HELP_TITLE_SIZE - 1));
            pages->push_back(page);
            continue;
        }
        if (pages->empty()) {
            if (line.find_first_not_of(" \t") != std::string::npos)
                diagnostics->Error(place, "text before the first page");
            continue;
        }
        if (line.size() > kLineWidth)
            diagnostics->Error(place, "the line is longer than " + std::to_string(kLineWidth) +
                                          " characters");
        pages->back().lines.push_back(line);
    }
    for (SourcePage &page : *pages) {
        TrimBlankLines(page.lines);
        size_t length = 0;
        for (const std::string &l : page.lines)
            length += l.size() + 1;
        if (page.lines.empty()) diagnostics->Error(page.place, "the page has no text");
        if (length >= size_t(HELP_TEXT_SIZE))
            diagnostics->Error(page.place, "the text is longer than " +
                                               std::to_string(HELP_TEXT_SIZE - 1) + " bytes");
    }
    return diagnostics->errors.empty();
}

std::vector<uint8_t> EncodePage(const SourcePage &source) {
    HelpPageContent page;
    std::snprintf(page.title, sizeof page.title, "%s", source.title.c_str());
    auto *text = new hlp_element(HELP_REC_TEXT);
    std::string joined;
    for (const std::string &l : source.lines)
        joined += (joined.empty() ? "" : "\n") + l;
    std::snprintf(text->text, sizeof text->text, "%s", joined.c_str());
    text->left = kPageLeft;
    text->top = kPageTop;
    text->right = kPageRight;
    text->lineHeight = kLineHeight;
    text->bottom = int16_t(kPageTop + kLineHeight * int(source.lines.size()) + 2);
    page.elements.Add(text);
    std::vector<uint8_t> records = HelpEncodePage(page);
    page.Clear();
    return records;
}

// A control's text as the user reads it: without the hot-key marks and a closing "...".
std::string ShownName(const std::string &text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != '&' || (i + 1 < text.size() && text[i + 1] == '&' && ++i)) shown += text[i];
    if (shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "...") == 0)
        shown.resize(shown.size() - 3);
    return shown;
}

bool NamesAControl(const std::string &className) {
    return className.find("BUTTON") != std::string::npos ||
           className.find("PULL_DOWN") != std::string::npos ||
           className.find("POP_UP_ITEM") != std::string::npos;
}

void CollectNames(const std::vector<Statement> &statements, std::set<std::string> *names) {
    for (const Statement &s : statements) {
        if (!s.tokens.empty() && NamesAControl(s.tokens[0].value))
            for (const Token &t : s.tokens)
                if (t.key == "text") names->insert(ShownName(t.value));
        CollectNames(s.children, names);
    }
}

// The texts of the menus, menu items and buttons of the resource sources.
bool ReadControlNames(const std::vector<std::string> &resources, std::set<std::string> *names,
                      Diagnostics *diagnostics) {
    for (const std::string &name : resources) {
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            diagnostics->errors.push_back(name + ": cannot be read");
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        CollectNames(ParseSource(name, text.str(), diagnostics), names);
    }
    return diagnostics->errors.empty();
}

constexpr char kNameOpen = '\xBB', kNameClose = '\xAB'; // » and « in Latin-1

void CheckNames(const std::vector<SourcePage> &pages, const std::set<std::string> &names,
                Diagnostics *diagnostics) {
    for (const SourcePage &page : pages)
        for (size_t l = 0; l < page.lines.size(); ++l) {
            const std::string &line = page.lines[l];
            for (size_t open = line.find(kNameOpen); open != std::string::npos;
                 open = line.find(kNameOpen, open + 1)) {
                const size_t close = line.find(kNameClose, open + 1);
                if (close == std::string::npos) {
                    diagnostics->Error(page.place, "a name opened with \u00bb is not closed");
                    break;
                }
                const std::string name = line.substr(open + 1, close - open - 1);
                if (!names.count(name))
                    diagnostics->Error(page.place, "page " + std::to_string(page.topic) +
                                                       " names \"" + name +
                                                       "\", which no menu, item or button has");
            }
        }
}

// The status-help texts: the contents first as the open chapter, every other page in it.
std::vector<uint8_t> StatusHelpOf(const std::vector<SourcePage> &pages) {
    std::vector<StatusHelpText> texts;
    for (const SourcePage &page : pages)
        if (page.topic == kContentsTopic) texts.push_back({int16_t(page.topic), "1%" + page.title});
    for (const SourcePage &page : pages)
        if (page.topic != kContentsTopic) texts.push_back({int16_t(page.topic), "2" + page.title});
    uint8_t header[STATUS_HELP_HEADER_SIZE];
    StandardStatusHelpHeader(header);
    return EncodeStatusHelp(header, texts);
}

// Writes the bytes beside the output and puts them in its place only when whole.
bool WriteWhole(const std::string &outputName, const std::vector<uint8_t> &bytes) {
    const std::string temp = outputName + ".new";
    std::error_code ignored;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        if (!out.good()) {
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::filesystem::rename(temp, outputName, ignored);
    if (ignored) std::filesystem::remove(temp, ignored);
    return !ignored;
}

} // namespace

bool CompileHelp(const std::string &sourceName, const std::string &outputName,
                 const std::string &statusName, const std::vector<std::string> &resources) {
    Diagnostics diagnostics;
    std::vector<SourcePage> pages;
    std::set<std::string> names;
    const bool read = ReadPages(sourceName, &pages, &diagnostics);
    if (read && !resources.empty() && ReadControlNames(resources, &names, &diagnostics))
        CheckNames(pages, names, &diagnostics);
    if (!diagnostics.errors.empty()) {
        for (const std::string &e : diagnostics.errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        return false;
    }
    // Made beside the output and put in its place only when whole.
    std::string temp = outputName + ".new";
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    bool ok = HelpOpenFile(temp) == HELP_OPEN_CREATED;
    for (const SourcePage &page : pages)
        ok = ok && HelpAppendPage(page.topic, EncodePage(page));
    HelpCloseFile();
    if (ok) {
        std::filesystem::rename(temp, outputName, ignored);
        ok = !ignored;
    }
    if (!ok) {
        std::filesystem::remove(temp, ignored);
        std::fprintf(stderr, "rescomp: %s could not be written\n", outputName.c_str());
        return false;
    }
    if (!statusName.empty() && !WriteWhole(statusName, StatusHelpOf(pages))) {
        std::fprintf(stderr, "rescomp: %s could not be written\n", statusName.c_str());
        return false;
    }
    return true;
}

} // namespace rescomp
