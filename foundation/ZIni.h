#pragma once

#include <string>

// Single values of a plain-text settings file of "[section]" header lines and
// "key = value" lines. Whitespace is never significant: every comparison is
// made on the line with all whitespace removed, so values read back without
// blanks. Writing goes through a backup copy at the file path + ".zbk", which
// stays next to the file.
class ZIni {
public:
    static std::string eatSpace(const std::string& text);

    static std::string readString(const std::string& section, const std::string& key,
                                  const std::string& defaultValue, const std::string& path);
    static int readInt(const std::string& section, const std::string& key, int defaultValue,
                       const std::string& path);
    static double readDouble(const std::string& section, const std::string& key, double defaultValue,
                             const std::string& path);

    // Sets the key, adding the section and the key when missing. False when
    // the file (which must exist) or its backup cannot be opened or written.
    static bool writeString(const std::string& section, const std::string& key, const std::string& value,
                            const std::string& path);
    static bool writeInt(const std::string& section, const std::string& key, int value, const std::string& path);
    static bool writeDouble(const std::string& section, const std::string& key, double value,
                            const std::string& path);

    static constexpr const char* kBackupSuffix = ".zbk";
};
