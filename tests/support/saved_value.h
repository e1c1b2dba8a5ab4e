// Keeps a global's value for the life of a test fixture and puts it back at the end, so that
// what one test sets does not reach the tests after it.
#pragma once

template <class T> class SavedValue {
public:
    explicit SavedValue(T &value) : value(value), saved(value) {}
    ~SavedValue() { value = saved; }
    SavedValue(const SavedValue &) = delete;
    SavedValue &operator=(const SavedValue &) = delete;

private:
    T &value;
    T saved;
};
