// Shared parts of the resource compiler: the parsed source, the class table, text conversion and
// the argument signatures of printf formats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

// Where a diagnostic points.
struct Place {
    std::string file;
    int line = 0;
    std::string Text() const { return file + ":" + std::to_string(line); }
};

// One word of a source line: a bare word or quoted string, or key=value. Values are already in
// the file's code page (Latin-1).
struct Token {
    std::string key; // empty for a positional token
    std::string value;
    bool quoted = false;
};

// One source line with the block that followed it, if any.
struct Statement {
    Place place;
    std::vector<Token> tokens;
    bool hasBlock = false;
    std::vector<Statement> children;
};

// Collects errors; the compiler reports them all and writes nothing when there is one.
struct Diagnostics {
    std::vector<std::string> errors;
    void Error(const Place &place, const std::string &text) {
        errors.push_back(place.Text() + ": error: " + text);
    }
};

// Parses one source text (UTF-8) into statements.
std::vector<Statement> ParseSource(const std::string &fileName, const std::string &text,
                                   Diagnostics *diagnostics);

// UTF-8 to Latin-1; false (with the offending position in *bad) for characters beyond U+00FF or
// broken UTF-8.
bool Utf8ToLatin1(const std::string &in, std::string *out, size_t *bad);
// Latin-1 to UTF-8 for the dump, as a quoted source string with escapes.
std::string QuoteLatin1(const std::string &text);

// Argument types of a printf format: one letter per argument, 's' text, 'i' 16-bit int,
// 'l' 32-bit long, 'd' double. False with a reason for conversions the program cannot pass.
bool FormatSignature(const std::string &format, std::string *signature, std::string *why);
// "text int" <-> "si"; false for an unknown word.
bool ParseArgs(const std::string &words, std::string *signature, std::string *bad);
std::string ArgsText(const std::string &signature);

// Writes the help file from its page source; false (with the errors on stderr) when the source
// is faulty or the file cannot be written, and then the output is left as it was.
// With a status name, the status-help file of the topics' titles is written there as well; the
// names that the pages quote are checked against the controls of the resource sources given.
bool CompileHelp(const std::string &sourceName, const std::string &outputName,
                 const std::string &statusName = "",
                 const std::vector<std::string> &resources = {});

// The loadable classes: name to number and back (null / -1 when unknown).
int ClassNumber(const std::string &name);
const char *ClassName(int number);

// Parses a decimal or 0x hexadecimal number, optionally negative.
bool ParseNumber(const std::string &text, long *value);

// Compiles the sources into a resource file; returns false after printing the errors.
bool Compile(const std::vector<std::string> &sources, const std::string &output);
// Writes a resource file back as source text.
bool Dump(const std::string &file, std::string *text, std::string *error);

} // namespace rescomp
