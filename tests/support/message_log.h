// A stand-in for the screen's numbered messages in the tests of the layers below the screen:
// while a MessageLog lives, the document's message hooks record every message with its
// arguments (by spaces, as the screen shows them) and answer with the scripted answers, then
// with `answer`. The hooks it found come back when it ends.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "document/answers.h"
#include "document/document_ui.h"

class MessageLog {
public:
    struct Shown {
        int16_t number;
        std::string text;
    };

    MessageLog() : saved_(documentUi), outer_(active_) {
        active_ = this;
        documentUi.messageText = [](int n, const char *argument) {
            return active_->Record(n, argument ? argument : "");
        };
        documentUi.messageNumber = [](int n, int argument) {
            return active_->Record(n, std::to_string(argument));
        };
        documentUi.messageNumberText = [](int n, int number, const char *text) {
            return active_->Record(n, std::to_string(number) + " " + (text ? text : ""));
        };
        documentUi.messageTextNumber = [](int n, const char *text, int number) {
            return active_->Record(n, std::string(text ? text : "") + " " + std::to_string(number));
        };
        documentUi.messagePlain = [](int n) { return active_->Record(n, ""); };
    }
    ~MessageLog() {
        documentUi = saved_;
        active_ = outer_;
    }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    // Forgets what was shown and the answers still to come.
    void Reset() {
        shown_.clear();
        script_.clear();
    }
    // The next answers, in order; then `answer` again.
    void Script(std::initializer_list<int16_t> answers) { script_.insert(script_.end(), answers); }
    const std::vector<Shown> &Transcript() const { return shown_; }
    int Count(int16_t n) const {
        int count = 0;
        for (const Shown &s : shown_)
            count += s.number == n;
        return count;
    }

    int16_t answer = ANSWER_CANCEL;

private:
    int16_t Record(int n, std::string text) {
        shown_.push_back({int16_t(n), std::move(text)});
        if (script_.empty()) return answer;
        int16_t next = script_.front();
        script_.pop_front();
        return next;
    }

    inline static MessageLog *active_ = nullptr;
    DocumentUi saved_;
    MessageLog *outer_;
    std::vector<Shown> shown_;
    std::deque<int16_t> script_;
};
