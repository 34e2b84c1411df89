#pragma once

// Zip packages for the asset manager tests, written with libzip. Entries are
// stored uncompressed so a test can find and damage an entry's bytes.

#include "net_test_util.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zvtest {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// A name ending in '/' makes a folder entry. Names are written as given,
// also the ones a safe unpacker must refuse.
inline std::string MakeZip(const std::string& path, const ZipEntries& entries)
{
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    if (!z)
        return {};
    for (const auto& [name, content] : entries) {
        if (!name.empty() && name.back() == '/') {
            EXPECT_GE(zip_dir_add(z, name.c_str(), ZIP_FL_ENC_RAW), 0) << name;
            continue;
        }
        zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
        zip_int64_t idx = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
        EXPECT_GE(idx, 0) << name << ": " << zip_strerror(z);
        if (idx >= 0)
            zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_STORE, 0);
    }
    EXPECT_EQ(zip_close(z), 0);
    return ReadWhole(path);
}

} // namespace zvtest
