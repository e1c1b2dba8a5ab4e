// A stand-in for the screen's numbered messages in the tests of the layers below the screen:
// while a MessageLog lives, the document's message hooks record every message with its
// arguments (by spaces, as the screen shows them) and answer with `answer`. The hooks it found
// come back when it ends.
#pragma once

#include <cstdint>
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

    void Reset() { shown_.clear(); }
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
        return answer;
    }

    inline static MessageLog *active_ = nullptr;
    DocumentUi saved_;
    MessageLog *outer_;
    std::vector<Shown> shown_;
};
