// Reading and changing the machine settings file "D8IVU.POS" of a scenario's folder: the lines
// "KEY = a,b,..." of its sections.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// The values of the line "KEY = a,b,..." of a settings text, as whole numbers.
inline std::vector<long> Values(const std::string &settings, const std::string &key) {
    std::istringstream lines(settings);
    for (std::string line; std::getline(lines, line);) {
        size_t eq = line.find('=');
        if (eq == std::string::npos || line.compare(0, key.size(), key) != 0) continue;
        if (line.find_first_not_of(' ', key.size()) != eq) continue;
        std::vector<long> values;
        std::istringstream list(line.substr(eq + 1));
        for (std::string item; std::getline(list, item, ',');)
            values.push_back(std::strtol(item.c_str(), nullptr, 10));
        return values;
    }
    return {};
}

// Replaces the value of the line "KEY = ..." of a settings text.
inline std::string WithValue(std::string settings, const std::string &key,
                             const std::string &value) {
    size_t at = settings.find("\n" + key + " ");
    if (at == std::string::npos) return settings;
    size_t eq = settings.find('=', at);
    size_t end = settings.find_first_of("\r\n", eq);
    return settings.replace(eq + 2, end - eq - 2, value);
}
