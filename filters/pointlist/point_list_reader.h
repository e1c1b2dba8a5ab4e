// The point-list filter's reader, on text held in memory; the module and its fuzz target share
// it.
//
// Two forms are read:
// - A plain list of coordinates, as other programs and spreadsheets write it: one point a line
//   as two numbers separated by blanks or tabs, by one comma, or by one semicolon (then a comma
//   inside a number is its decimal point); an optional first line that is not a point is the
//   list's name; a blank line ends a contour; a line starting with '#' is a comment.
// - The module's own form, first line "J8PTS 1": "contour LAYER" starts a contour on the layer,
//   points as above, "end" finishes the contour; blank lines and '#' comments are passed over.
// Anything else is refused, naming the line.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>

// Where the reader hands the contours.
class PointListSink {
public:
    virtual ~PointListSink() = default;
    // A contour begins with its first point.
    virtual void Begin(float x, float y, int layer) = 0;
    virtual void Add(float x, float y) = 0;
    virtual void End() = 0;
    // Told now and then how far the reader is; true cancels the reading.
    virtual bool Progress(size_t done, size_t total) {
        (void)done;
        (void)total;
        return false;
    }
};

namespace point_list {

inline std::string Trimmed(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r\x1a");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\x1a");
    return s.substr(b, e - b + 1);
}

// One number that fills the whole text; finite.
inline bool Number(const std::string &text, bool decimalComma, float &value) {
    std::string t = Trimmed(text);
    if (t.empty()) return false;
    if (decimalComma)
        for (char &c : t)
            if (c == ',') c = '.';
    // Only the plain decimal forms: no hexadecimal numbers, no "inf" or "nan".
    if (t.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    errno = 0;
    char *end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || errno != 0 || !std::isfinite(v) || std::fabs(v) > 3.0e38)
        return false;
    value = float(v);
    return true;
}

// Two numbers separated by one semicolon, one comma, or blanks and tabs.
inline bool Point(const std::string &line, float &x, float &y) {
    size_t semicolon = line.find(';');
    if (semicolon != std::string::npos) {
        return line.find(';', semicolon + 1) == std::string::npos &&
               Number(line.substr(0, semicolon), true, x) &&
               Number(line.substr(semicolon + 1), true, y);
    }
    size_t comma = line.find(',');
    if (comma != std::string::npos) {
        return line.find(',', comma + 1) == std::string::npos &&
               Number(line.substr(0, comma), false, x) && Number(line.substr(comma + 1), false, y);
    }
    size_t gap = line.find_first_of(" \t");
    if (gap == std::string::npos) return false;
    size_t second = line.find_first_not_of(" \t", gap);
    if (second == std::string::npos) return false;
    return Number(line.substr(0, gap), false, x) && Number(line.substr(second), false, y);
}

} // namespace point_list

// Reads the text. Returns 0 when all of it was taken, -1 when the sink cancelled, else the
// number of the line refused (from 1) with the reason in error. Contours finished before a
// refused line have gone to the sink; the open one is not finished.
inline long ReadPointList(const char *text, size_t size, PointListSink &sink, std::string &error) {
    using point_list::Trimmed;
    long lineNumber = 0;
    size_t at = 0;
    bool headerForm = false;
    bool firstLine = true; // no line other than blank lines and comments yet
    bool open = false;
    bool anyPoint = false;
    int layer = 1;
    while (at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n')
            ++end;
        std::string line = Trimmed(std::string(text + at, end - at));
        at = end + 1;
        ++lineNumber;
        if (lineNumber % 64 == 0 && sink.Progress(at < size ? at : size, size)) return -1;
        if (!line.empty() && line[0] == '#') continue;
        if (line.empty()) {
            if (!headerForm && open) {
                sink.End();
                open = false;
            }
            continue;
        }
        bool first = firstLine;
        firstLine = false;
        if (first && line.compare(0, 7, "J8PTS 1") == 0) {
            headerForm = true;
            continue;
        }
        if (headerForm && line.compare(0, 7, "contour") == 0) {
            if (open) {
                error = "Kontur ohne Ende";
                return lineNumber;
            }
            char *rest = nullptr;
            long n = std::strtol(line.c_str() + 7, &rest, 10);
            if (Trimmed(rest).size() || n < 0 || n > 255) {
                error = "keine Ebene von 0 bis 255";
                return lineNumber;
            }
            layer = int(n);
            continue;
        }
        if (headerForm && line == "end") {
            if (open) sink.End();
            open = false;
            continue;
        }
        float x = 0, y = 0;
        if (!point_list::Point(line, x, y)) {
            if (first) continue; // the list's name
            error = headerForm ? "kein Punkt"
                               : "kein Punkt aus zwei Zahlen (Trenner: Leerzeichen, Tabulator, "
                                 "Komma, Semikolon)";
            return lineNumber;
        }
        anyPoint = true;
        if (!open)
            sink.Begin(x, y, layer);
        else
            sink.Add(x, y);
        open = true;
    }
    if (!anyPoint) {
        error = "keine Punkte in der Datei";
        return lineNumber > 0 ? lineNumber : 1;
    }
    if (open) sink.End();
    return 0;
}
