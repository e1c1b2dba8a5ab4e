// The help topics: their titles, order and tree levels are the status line's table of
// status-help texts, reached through the status line while it exists. Tests put their own
// table in place through helpTopicSource.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Where the topic texts come from.
struct HelpTopicSource {
    virtual ~HelpTopicSource() = default;
    // Whether there is a topic list at all (the status line exists).
    virtual bool Available() = 0;
    // The text of the topic, null when it has none.
    virtual const char *Text(int16_t topic) = 0;
    // Stores a text under the topic (null removes it); false when the table is full or the
    // status line does not take texts.
    virtual bool SetText(int16_t topic, const char *text) = 0;
    // Changes the chapter mark of a topic's text ('!' closed, '%' open) as the tree shows it;
    // the tree opens and closes chapters so, in every mode.
    virtual void SetMark(int16_t topic, char mark) = 0;
    // The entries in table order (id, text), for the topic tree.
    virtual std::vector<std::pair<int16_t, const char *>> Entries() = 0;
};

// The status line's table; never null.
extern HelpTopicSource *helpTopicSource;
HelpTopicSource *StatusLineTopics();
