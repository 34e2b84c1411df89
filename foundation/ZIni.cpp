/*
 * Reads and writes single settings by scanning the text file from the top on each call; nothing is
 * kept in memory between calls. The typed readers and writers convert to and from text and leave
 * the file work to readString and writeString. Both find the section header first and then look
 * for the key up to the next header. Lines are compared with whitespace removed but the caller's
 * section and key are not, so these must be passed without blanks.
 */
#include "foundation/ZIni.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <sstream>

namespace {

std::string SectionHeader(const std::string& section)
{
    return "[" + section + "]";
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// As a text stream writes a double by default: six significant digits.
std::string DoubleText(double value)
{
    std::ostringstream os;
    // The classic locale keeps the decimal point a '.' whatever the global locale is. 1234567.0
    // becomes 1.23457e+06.
    os.imbue(std::locale::classic());
    os << value;
    return os.str();
}

} // namespace

std::string ZIni::eatSpace(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Also drops the '\r' that a CRLF file leaves at the end of a line read in binary mode.
        // The cast is needed because isspace is undefined for negative char values.
        if (!std::isspace(static_cast<unsigned char>(c)))
            out.push_back(c);
    }
    return out;
}

std::string ZIni::readString(const std::string& section, const std::string& key, const std::string& defaultValue,
                             const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return defaultValue;

    const std::string header = SectionHeader(section);
    std::string line;
    bool inSection = false;
    // inSection is tested before getline, so the line after the header is not swallowed.
    while (!inSection && std::getline(in, line))
        inSection = eatSpace(line) == header;
    if (!inSection)
        return defaultValue;

    // The '=' keeps key "vol" from matching "volume = 3". The line "vol = 7" shrinks to "vol=7"
    // and yields "7".
    const std::string keyEq = key + "=";
    while (std::getline(in, line)) {
        std::string bare = eatSpace(line);
        if (bare.empty())
            continue;
        // The next header ends the search, so a later section of the same name is not looked at.
        if (bare[0] == '[')
            return defaultValue;
        // A key with nothing after '=' counts as missing, and the search goes on.
        if (bare.size() > keyEq.size() && StartsWith(bare, keyEq))
            return bare.substr(keyEq.size());
    }
    return defaultValue;
}

int ZIni::readInt(const std::string& section, const std::string& key, int defaultValue, const std::string& path)
{
    // The default applies only when the key is missing. Text that does not start with a number
    // gives 0, and "12abc" gives 12.
    std::string text = readString(section, key, std::to_string(defaultValue), path);
    // atoi's result, without its undefined behaviour on out-of-range text.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

double ZIni::readDouble(const std::string& section, const std::string& key, double defaultValue,
                        const std::string& path)
{
    // The default passes through text as well, so it comes back with six significant digits:
    // 0.12345678 as 0.123457.
    std::string text = readString(section, key, DoubleText(defaultValue), path);
    return std::strtod(text.c_str(), nullptr);
}

bool ZIni::writeString(const std::string& section, const std::string& key, const std::string& value,
                       const std::string& path)
{
    // The new content is first built completely in the backup and then copied over the file, so a
    // failure in the first half leaves the file untouched.
    const std::string backupPath = path + kBackupSuffix;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        std::ofstream backup(backupPath, std::ios::binary | std::ios::trunc);
        if (!backup)
            return false;

        const std::string header = SectionHeader(section);
        const std::string entry = key + " = " + value;
        const std::string keyEq = key + "=";
        std::string line;

        bool inSection = false;
        while (!inSection && std::getline(in, line)) {
            backup << line << '\n';
            inSection = eatSpace(line) == header;
        }
        if (!inSection) {
            backup << header << '\n' << entry << '\n';
        } else {
            bool placed = false;
            while (!placed && std::getline(in, line)) {
                std::string bare = eatSpace(line);
                // The section ended without the key, so the entry goes in just before the next
                // header.
                if (!bare.empty() && bare[0] == '[') {
                    backup << entry << '\n' << line << '\n';
                    // This replaces a line with an empty value too, which readString would skip.
                    // Only the first match is replaced.
                    placed = true;
                } else if (bare.size() > key.size() && StartsWith(bare, keyEq)) {
                    backup << entry << '\n';
                    placed = true;
                } else {
                    backup << line << '\n';
                }
            }
            // The section was the last one in the file and lacked the key.
            if (!placed)
                backup << entry << '\n';
        }
        while (std::getline(in, line))
            backup << line << '\n';
        // Closing flushes, so a late write error shows in the stream state before the file is
        // truncated.
        backup.close();
        if (!backup)
            return false;
    }

    std::ifstream backup(backupPath, std::ios::binary);
    if (!backup)
        return false;
    // Truncates the file; until the copy is finished only the backup holds the full content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    std::string line;
    while (std::getline(backup, line))
        out << line << '\n';
    out.close();
    return bool(out);
}

bool ZIni::writeInt(const std::string& section, const std::string& key, int value, const std::string& path)
{
    return writeString(section, key, std::to_string(value), path);
}

bool ZIni::writeDouble(const std::string& section, const std::string& key, double value, const std::string& path)
{
    return writeString(section, key, DoubleText(value), path);
}
