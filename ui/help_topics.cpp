// The status line as the source of the help topics.
#include "ui/help_topics.h"

#include "ui/status_line.h"

#include <map>

namespace {

struct StatusLineSource : HelpTopicSource {
    // Chapters opened or closed in the topic tree: the mark the tree shows instead of the
    // table's, so that opening a chapter changes neither the table nor the file it is written to.
    std::map<int16_t, std::string> marked;

    bool Available() override { return statusLine != nullptr; }
    const char *Text(int16_t topic) override {
        if (!statusLine) return nullptr;
        auto it = marked.find(topic);
        if (it != marked.end()) {
            const char *text = statusLine->TextOf(topic);
            if (text && it->second.substr(2) == text + 2) return it->second.c_str();
            marked.erase(it); // the table's text changed meanwhile
        }
        return statusLine->TextOf(topic);
    }
    bool SetText(int16_t topic, const char *text) override {
        if (!statusLine) return false;
        marked.erase(topic);
        StatusTextRequest request{topic, text};
        return statusLine->Information(STB_SET_TEXT, &request) != nullptr;
    }
    void SetMark(int16_t topic, char mark) override {
        const char *text = Text(topic);
        if (!text || text[0] < '1' || text[0] > '9' || (text[1] != '!' && text[1] != '%')) return;
        std::string changed = text;
        changed[1] = mark;
        marked[topic] = changed;
    }
    std::vector<std::pair<int16_t, const char *>> Entries() override {
        std::vector<std::pair<int16_t, const char *>> out;
        if (!statusLine) return out;
        for (const StatusHelpEntry &e : statusLine->Table()) {
            if (!e.text) break;
            out.emplace_back(e.id, Text(e.id));
        }
        return out;
    }
};

} // namespace

HelpTopicSource *StatusLineTopics() {
    static StatusLineSource source;
    return &source;
}

HelpTopicSource *helpTopicSource = StatusLineTopics();
